#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

namespace cw {

// The month switcher above a month ledger: previous, "<Month> <year>",
// next (disabled without onNext, so no later month can be reached).
class MonthBar : public QWidget {
  Q_OBJECT
 public:
  MonthBar(int year, int month, std::function<void()> onPrevious, std::function<void()> onNext,
           QWidget* parent = nullptr);
  void setMonth(int year, int month, std::function<void()> onPrevious, std::function<void()> onNext);
  QString label() const;
  QToolButton* previousButton() const { return previous_; }
  QToolButton* nextButton() const { return next_; }

 private:
  QLabel* label_;
  QToolButton* previous_;
  QToolButton* next_;
  std::function<void()> onPrevious_, onNext_;
};

// The bills checklist's compact bar over a ready label; a missing callback
// disables its button.
class LabelMonthBar : public QWidget {
  Q_OBJECT
 public:
  LabelMonthBar(QString label, std::function<void()> onPrevious, std::function<void()> onNext,
                QWidget* parent = nullptr);
  QString label() const;
  QToolButton* previousButton() const { return previous_; }
  QToolButton* nextButton() const { return next_; }

 private:
  QLabel* label_;
  QToolButton* previous_;
  QToolButton* next_;
};

}  // namespace cw
