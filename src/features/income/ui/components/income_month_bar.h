#pragma once

#include <QWidget>
#include <functional>

#include "features/income/income_entry.h"

class QLabel;
class QToolButton;

namespace cw {

// "March 2025" between the previous- and next-month arrows; without a next
// action that arrow is disabled.
class IncomeMonthBar : public QWidget {
  Q_OBJECT
 public:
  explicit IncomeMonthBar(QWidget* parent = nullptr);
  void setMonth(const income::IncomeMonth& month, std::function<void()> onPrevious, std::function<void()> onNext);
  QLabel* title() const { return title_; }
  QToolButton* previousButton() const { return previous_; }
  QToolButton* nextButton() const { return next_; }

 private:
  QLabel* title_;
  QToolButton* previous_;
  QToolButton* next_;
  std::function<void()> onPrevious_, onNext_;
};

}  // namespace cw
