#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/daos/investments_dao.h"
#include "core/database/tables/finance_goals_table.h"

namespace cw {

class SavingsDao;
class AccountEstimatedBalancesStream;

// One open goal with its share of its account's balance.
struct GoalWithProgress {
  FinanceGoal goal;
  double currentAmount = 0;
  std::optional<QString> accountName;
  bool hasAccount = false;
  double earmarkedAmount = 0;

  // Progress towards the target, 0..1; 0 without a positive target.
  double pct() const;
};

// What goal progress reads of one bank account's estimated balance.
struct GoalBankBalance {
  QString accountId;
  QString name;
  bool isGoalAccount = false;
  QString goalDistributionMode = QStringLiteral("sequential");
  double estimatedBalance = 0;
};

// One goal as the balance split sees it.
struct GoalShareInput {
  QString goalId;
  double targetAmount = 0;
  int goalPriority = 0;
  qint64 lastModified = 0;
  bool keepsShare = true;  // completion claim mode "lock"
  double earmarkedAmount = 0;
};

// The goal as the split sees it, with its net tagged amount.
GoalShareInput goalShareInput(const FinanceGoal& goal, double earmarkedAmount);

using GoalAmounts = std::vector<std::pair<QString, double>>;

// Splits one account's balance among its open goals: earmarked shares first,
// then the remainder by mode ("sequential" in priority order with completed
// "lock" goals keeping their target, "proportional", "full_balance").
// Returns every open goal's amount in the order given. Pure.
GoalAmounts distributeGoalBalance(const std::vector<GoalShareInput>& openGoals,
                                  const std::vector<GoalShareInput>& completedGoals, const QString& mode,
                                  double balance);

// Progress of every goal in list order from the four inputs; completed goals
// of an account are asked for through `completedGoalsFor`.
std::vector<GoalWithProgress> buildGoalProgress(
    const std::vector<FinanceGoal>& goals, const std::vector<GoalBankBalance>& balances,
    const std::vector<InvestmentAccountWithSnapshot>& investments, const std::map<QString, double>& earmarks,
    const std::function<std::vector<FinanceGoal>(const QString&)>& completedGoalsFor);

// The live stream of goal progress: subscribes to the open goals, the bank
// balances, the investment accounts and the earmarks, and recomputes on each
// of their deliveries once all four have delivered. Errors are logged, and
// the last list stays. A computation that finishes after a newer one has
// delivered is dropped. Cancel by destroying it.
class GoalProgressWatch {
 public:
  // Starts delivering bank balances; the returned handle stops them when
  // released (a live-query subscription, a stream listener, ...).
  using BalanceSource = std::function<std::shared_ptr<void>(dao::OnData<std::vector<GoalBankBalance>>,
                                                            std::function<void(const std::exception&)>)>;
  // Runs one computation; the default runs it at once. Tests defer them to
  // make computations overlap.
  using Runner = std::function<void(std::function<void()>)>;

  // No source reads the estimated balances of the goals' accounts
  // (goalAccountBalances).
  GoalProgressWatch(AppDatabase& db, BalanceSource balances, dao::OnData<std::vector<GoalWithProgress>> onData,
                    Runner runner = {});

  // The bank balances of the estimated-balance stream.
  static BalanceSource estimatedBalances(AppDatabase& db);
  // The estimated balances of just the accounts goal progress reads: the
  // goal accounts and those a goal follows (the progress is the same as from
  // every account's). A change to one of the estimates' tables or to a goal
  // reads them again.
  static BalanceSource goalAccountBalances(AppDatabase& db);
  // The bank balances of a stream the caller also listens to, so one pass
  // of the estimates serves both.
  static BalanceSource balancesOf(std::shared_ptr<AccountEstimatedBalancesStream> stream);
  GoalProgressWatch(const GoalProgressWatch&) = delete;
  GoalProgressWatch& operator=(const GoalProgressWatch&) = delete;

 private:
  void recompute();
  void compute(quint64 seq, const std::vector<FinanceGoal>& goals, const std::vector<GoalBankBalance>& balances,
               const std::vector<InvestmentAccountWithSnapshot>& investments, const std::map<QString, double>& earmarks);

  AppDatabase& db_;
  dao::OnData<std::vector<GoalWithProgress>> onData_;
  std::optional<std::vector<FinanceGoal>> goals_;
  std::optional<std::vector<GoalBankBalance>> balances_;
  std::optional<std::vector<InvestmentAccountWithSnapshot>> investments_;
  std::optional<std::map<QString, double>> earmarks_;
  quint64 started_ = 0;    // computations begun
  quint64 delivered_ = 0;  // the newest computation whose result went out
  Runner runner_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // deferred computations check it
  std::vector<Subscription> inputs_;
  std::shared_ptr<void> balanceInput_;
};

}  // namespace cw
