#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <functional>

#include "core/database/daos/cc_models.h"

class QProgressBar;
class QPushButton;

namespace cw {

class IconView;

// A small bold label on a light tint of its colour.
class BillChip : public QLabel {
  Q_OBJECT
 public:
  BillChip(const QString& label, const QColor& color, QWidget* parent = nullptr);
  QColor color() const { return color_; }

 private:
  QColor color_;
};

// The head of a card's overview: balance with its state chip, issuer, alert
// limit, due day, "Edit Card", the limit bar and the APR / auto-pay line.
class CardSummaryStrip : public QFrame {
  Q_OBJECT
 public:
  CardSummaryStrip(const CreditCardWithStats& card, bool isPastDue, std::function<void()> onEdit,
                   QWidget* parent = nullptr);

  // The chip, or null when owed is 0 or less.
  BillChip* chip() const { return chip_; }
  QLabel* balanceLabel() const { return balance_; }
  bool danger() const { return danger_; }
  // The APR line, its bank icon (null when not past due), and the bar.
  QLabel* aprLine() const { return aprLine_; }
  IconView* aprIcon() const { return aprIcon_; }
  QProgressBar* bar() const { return bar_; }
  QLabel* usedLabel() const { return used_; }
  QLabel* limitLabel() const { return limit_; }
  QPushButton* editButton() const { return edit_; }

 private:
  BillChip* chip_ = nullptr;
  QLabel* balance_ = nullptr;
  QLabel* aprLine_ = nullptr;
  IconView* aprIcon_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* used_ = nullptr;
  QLabel* limit_ = nullptr;
  QPushButton* edit_ = nullptr;
  bool danger_ = false;
};

// "Balance exceeds your $X limit -- consider paying this down".
class SpendingAlertBanner : public QFrame {
  Q_OBJECT
 public:
  explicit SpendingAlertBanner(double limit, QWidget* parent = nullptr);
  QString text() const { return text_->text(); }

 private:
  QLabel* text_;
};

// What carrying the balance may cost, with "Learn more" (the interest
// screen with the card's APR).
class EarlyPayoffNudge : public QFrame {
  Q_OBJECT
 public:
  EarlyPayoffNudge(double balance, double monthlyInterest, const CreditCardWithStats& card, QWidget* parent = nullptr);
  QString text() const { return text_->text(); }
  void learnMore();

 private:
  std::optional<double> apr_;
  QLabel* text_;
};

}  // namespace cw
