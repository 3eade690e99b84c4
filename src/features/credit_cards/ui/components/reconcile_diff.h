#pragma once

#include <QFrame>
#include <QWidget>
#include <functional>

class QColor;

class QLabel;
class QPushButton;

namespace cw {

// The style sheet of the reconcile panels' texts on their tinted cards.
QString reconcileInkStyle(const QColor& color, bool bold = false);

// One line of the difference card: the label, and the amount signed ("+"
// before amounts of 0 and more).
class ReconcileDiffRow : public QWidget {
  Q_OBJECT
 public:
  ReconcileDiffRow(const QString& label, double amount, bool bold, QWidget* parent = nullptr);
  QString amountText() const;

 private:
  QLabel* amount_;
};

// "+$20.00" for 20, "-$12.50" for -12.5.
QString signedDiffAmount(double amount);

// Shown when the statement and the logged charges differ by a cent or more:
// both sums, the difference, and what the user can do about it.
class ReconcileDiffSection : public QFrame {
  Q_OBJECT
 public:
  ReconcileDiffSection(double difference, double loggedSum, double statementAmount,
                       std::function<void()> onAddAdjustment, std::function<void()> onIgnoreDifference,
                       QWidget* parent = nullptr);
  // Null unless the statement is above the logged charges.
  QPushButton* addButton() const { return add_; }
  QPushButton* ignoreButton() const { return ignore_; }

 private:
  QPushButton* add_ = nullptr;
  QPushButton* ignore_ = nullptr;
};

class ReconcileMatchBanner : public QFrame {
  Q_OBJECT
 public:
  explicit ReconcileMatchBanner(QWidget* parent = nullptr);
};

// The selected paying account has no recorded balance: the payment cannot
// be checked against it until one is recorded.
class ReconcileNoSnapshotWarning : public QFrame {
  Q_OBJECT
 public:
  ReconcileNoSnapshotWarning(const QString& accountId, const QString& accountName, std::function<void()> onRecorded,
                             QWidget* parent = nullptr);
  // Opens the balance form; the callback runs once it closes.
  void recordBalance();

 private:
  QString accountId_;
  QString accountName_;
  std::function<void()> onRecorded_;
};

}  // namespace cw
