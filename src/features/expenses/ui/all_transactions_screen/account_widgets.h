#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dashboard_account_tx_mixin.h"
#include "core/database/tables/paycheck_presets_table.h"
#include "features/expenses/ui/components/snapshot_activity_banner.h"

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace cw {

// What the account rows of the ledger start; an empty action hides its chip.
struct AccountLedgerActions {
  std::function<void()> expense, income, snapshot, transfer, batch;
  std::function<void(const std::vector<PaycheckPreset>&)> paycheck;
};

// The action chips: "Paycheck" while an active preset exists, "Expense",
// "Income", "Snapshot", "Transfer" and, when given, "Batch". Wrapped or in
// one scrolling row.
class AccountActionChips : public QWidget {
  Q_OBJECT
 public:
  AccountActionChips(AccountLedgerActions actions, bool wrap, QWidget* parent = nullptr);
  QStringList labels() const;
  QPushButton* chip(const QString& label) const;

 private:
  void rebuild();
  AccountLedgerActions actions_;
  bool wrap_;
  std::vector<PaycheckPreset> active_;
  Subscription presets_;
  QWidget* host_;
};

// The snapshot, income, expenses and pending amounts that lead to the
// available balance, in one scrolling row.
// The account's estimate as its sum: first snapshot + income - expenses
// - pending = available (the pending chunk only above 0).
QWidget* makeBalanceBreakdown(const AccountBalanceTerms& t);
// The chunk texts of a breakdown, in order ("amount|label").
QStringList balanceBreakdownTexts(const QWidget* breakdown);

// The narrow one-account top: the available balance with its breakdown (or
// the hint to take a first snapshot) and the action chips.
class AccountTopSection : public AccountSummaryView {
  Q_OBJECT
 public:
  AccountTopSection(QString accountId, AccountLedgerActions actions, QWidget* parent = nullptr);
  QString headline() const;

 protected:
  void rebuild() override;

 private:
  AccountLedgerActions actions_;
  QWidget* body_ = nullptr;
  QLabel* headline_ = nullptr;
};

// The wide one-account header: the available balance ("--" without a
// snapshot), the snapshot status, "Edit Account" and the breakdown.
class BalanceSummaryHeader : public AccountSummaryView {
  Q_OBJECT
 public:
  BalanceSummaryHeader(QString accountId, std::function<void()> onEdit, QWidget* parent = nullptr);
  QString headline() const;
  QPushButton* editButton() const { return edit_; }

 protected:
  void rebuild() override;

 private:
  std::function<void()> onEdit_;
  QWidget* body_ = nullptr;
  QLabel* headline_ = nullptr;
  QPushButton* edit_ = nullptr;
};

// The month's money of one account: the month switcher, "In", "Out" with
// the pending badge (above 0.005) and "Net" (in − out − pending).
class MonthStatsBar : public QWidget {
  Q_OBJECT
 public:
  MonthStatsBar(int year, int month, std::function<void()> onPrevious, std::function<void()> onNext,
                QWidget* parent = nullptr);
  void setStats(double moneyIn, double moneyOut, double pending);
  QString monthLabel() const;
  QString pillText(const QString& label) const;
  QString pendingBadge() const;  // empty while hidden
  QToolButton* previousButton() const { return previous_; }
  QToolButton* nextButton() const { return next_; }

 private:
  QLabel* month_;
  QToolButton* previous_;
  QToolButton* next_;
  QLabel* in_;
  QLabel* out_;
  QLabel* net_;
  QLabel* badge_;
};

// "Tag filter active" and the total of the shown expenses.
class TagFilterHeader : public QWidget {
  Q_OBJECT
 public:
  explicit TagFilterHeader(double total, QWidget* parent = nullptr);
  QString totalText() const;

 private:
  QLabel* total_;
};

}  // namespace cw
