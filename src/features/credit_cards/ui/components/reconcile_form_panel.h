#pragma once

#include <QFrame>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace cw {

// One line of the overdraft warning: the label at the left, the amount at
// the right (in the error colour when below zero).
class ReconcileOverdraftRow : public QWidget {
  Q_OBJECT
 public:
  ReconcileOverdraftRow(const QString& label, double amount, bool bold, QWidget* parent = nullptr);
  QString amountText() const;
  QColor amountColor() const;

 private:
  QLabel* amount_;
  QColor amountColor_;
};

// Shown by the card reconcile form when the payment would take the paying
// account below zero: the balances before and after, and a button with
// which the user accepts the overdraft.
class ReconcileOverdraftWarning : public QFrame {
  Q_OBJECT
 public:
  ReconcileOverdraftWarning(double currentBalance, double paymentAmount, bool acknowledged,
                            std::function<void()> onAcknowledge, QWidget* parent = nullptr);
  double projectedBalance() const { return projected_; }
  // Null once acknowledged.
  QPushButton* acknowledgeButton() const { return button_; }

 private:
  double projected_;
  QPushButton* button_ = nullptr;
};

}  // namespace cw
