#pragma once

#include <QObject>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/balance_dao.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/goal_progress.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/daos/savings_dao.h"
#include "core/database/tables/savings_goal_categories_table.h"
#include "features/goals/goal_activity_logic.h"
#include "features/goals/goals_logic.h"

namespace cw {

class AppDatabase;

// The view-model of one goal's page. Made by the goal page with the goal id
// and disposed with it: it subscribes at construction, binds to the goal's
// source of money (bank account, investment account or the goal's own
// savings entries) and rebinds only when that source changes (tracking,
// kind or account id; a rename keeps the binding). `changed` is emitted
// after every stored update, never after dispose. Derived values are
// computed on each read with the clock's "now". Actions write through the
// data access and throw its errors; the streams then update the page.
class GoalPageProvider : public QObject {
  Q_OBJECT
 public:
  // Runs the one awaited job (the account history load); the default runs
  // it at once. Tests defer it to make it finish late.
  using Runner = GoalProgressWatch::Runner;

  GoalPageProvider(AppDatabase& db, QString goalId, Runner runner = {}, QObject* parent = nullptr);
  ~GoalPageProvider() override;

  // State ---------------------------------------------------------------------
  const QString& goalId() const { return goalId_; }
  bool loaded() const { return loaded_; }  // the goal stream has delivered (even "no goal")
  const std::optional<FinanceGoal>& goal() const { return goal_; }
  // None for a completed goal (the progress stream holds open goals only).
  const std::optional<GoalWithProgress>& progress() const { return progress_; }
  // Open goals on this goal's account; 1 when not account-tracked.
  int goalsOnAccount() const { return goalsOnAccount_; }
  const std::vector<RecurringBill>& transfers() const { return transfers_; }  // into the bank account
  const std::vector<MonthlyNet>& monthlyInterest() const { return monthlyInterest_; }
  const std::vector<BankSnapshotEntry>& snapshots() const { return snapshots_; }  // newest first
  bool disposed() const { return disposed_; }

  // Derived -------------------------------------------------------------------
  bool hasAccount() const;  // present and tracked by one account
  bool isInvestment() const;
  std::optional<BankAccountWithSnapshot> account() const;  // bank goals only
  std::optional<InvestmentAccountWithSnapshot> investment() const;  // investment goals only
  std::optional<QString> investmentType() const;
  // The account's name, else the progress's, else "Goal account".
  QString accountName() const;
  // Investment: latest check-in plus the flows after it; bank: the estimate.
  double accountBalance() const;
  std::optional<double> apy() const;  // only when above 0
  std::optional<SavingsGoalCategory> category() const;
  std::map<QString, QString> goalsHere() const;  // open goals on the account: id -> name
  std::vector<GoalActivityItem> items() const;   // source order, tags filled in
  GoalLedger ledger() const;
  // The goal's share of its account holding `accountBalance`, split by the
  // account's mode as the goal's progress is.
  double shareOf(double accountBalance) const;
  double pendingAmount() const;
  double current() const;  // the progress's amount, else the goal's, else 0
  double target() const;   // 0 without a goal
  double pct() const;        // 0..1
  double remaining() const;  // at least 0
  std::optional<double> neededPerMonth() const;
  double scheduledPerMonth() const;
  std::vector<MonthlyNet> monthlyNet() const;
  double avgPerMonth() const;
  double pacePerMonth() const;  // scheduled when above 0, else the average
  GoalPace pace() const;
  std::optional<QDate> finishDate() const;

  // Actions -------------------------------------------------------------------
  // Earmarks the row's transaction to a goal (none clears it); rows without
  // a tag key (paychecks, entries) are left alone.
  void setRowTag(const GoalActivityItem& item, const std::optional<QString>& goalId);
  void removeEntry(const QString& entryId);
  void archive();
  void markComplete();
  void reopen();
  // Cancels every subscription; later results are dropped.
  void dispose();

 Q_SIGNALS:
  void changed();

 private:
  struct BindingKey {
    bool tracked = false;
    QString kind;
    std::optional<QString> accountId;
    bool operator==(const BindingKey&) const = default;
  };

  void onGoal(const std::optional<FinanceGoal>& goal);
  void bind();
  void loadAccountHistory(const QString& accountId);
  void notify();
  std::optional<QString> linkedId() const;
  std::optional<QString> bankOrInvestmentName(const std::optional<QString>& id) const;
  QDateTime now() const;

  AppDatabase& db_;
  QString goalId_;
  Runner runner_;
  bool loaded_ = false;
  bool disposed_ = false;
  std::optional<FinanceGoal> goal_;
  std::optional<GoalWithProgress> progress_;
  int goalsOnAccount_ = 1;
  std::vector<FinanceGoal> completedOnAccount_;
  std::vector<RecurringBill> transfers_;
  std::vector<MonthlyNet> monthlyInterest_;
  std::vector<BankSnapshotEntry> snapshots_;

  std::map<QString, AccountEstimatedBalance> balances_;
  std::map<QString, InvestmentAccountWithSnapshot> investments_;
  std::map<QString, SavingsGoalCategory> categories_;
  std::map<QString, QString> tags_;
  std::map<QString, QString> activeNames_;
  std::vector<AccountTransaction> transactions_;
  std::vector<Expense> contributions_;
  std::vector<MoneyReceivedData> withdrawals_;
  std::vector<SavingsEntryWithGoal> entries_;
  std::vector<MonthlyNet> accountNets_;
  std::map<QString, std::optional<QString>> accountOfGoal_;  // open goals on the account
  std::optional<BindingKey> bindingKey_;
  quint64 bindGeneration_ = 0;  // a history load started for an older binding is dropped

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<Subscription> permanent_;
  EstimatedBalancesListener balanceListener_;
  std::unique_ptr<GoalProgressWatch> progressWatch_;
  std::vector<Subscription> bound_;
};

}  // namespace cw
