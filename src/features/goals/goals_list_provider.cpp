/*
 * Holds the data behind the goals list: open goals, completed goals, categories and each account's
 * distribution mode, announcing changes through changed(). Deliveries from the shared feed and
 * from its own subscriptions replace the stored copies. A delivery of open goals also starts a
 * pace run through runner_, whose result arrives as a second update. Summary and pace status are
 * worked out on each read from the stored goals and paces, and actions write to the database
 * without touching the stored lists.
 */
#include "features/goals/goals_list_provider.h"

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "shared/utils/provider_support.h"
#include "features/goals/goal_activity_logic.h"

namespace cw {

namespace {

std::function<void(const std::exception&)> logGoalsListError(const char* what) {
  return logStreamError("Goals list", what);
}

}  // namespace

GoalsListProvider::GoalsListProvider(AppDatabase& db, Runner runner, QObject* parent)
    : QObject(parent), db_(db), runner_(std::move(runner)) {
  // Must be set before the feed is joined, because a delivery of open goals calls it.
  if (!runner_) runner_ = [](std::function<void()> run) { run(); };
  SavingsDao& savings = savingsDao(db_);
  // Shared with the sidebar's goals block beside the list: one read of both.
  feed_ = GoalsProgressFeed::join(
      db_, {.goals = [this](const std::vector<GoalWithProgress>& list) { onActive(list); },
            .categories = [this](const std::map<QString, SavingsGoalCategory>& c) { onCategories(c); }});
  // Applies what the shared feed already holds. Signals sent during construction reach no
  // listener, so a new listener has to read the state itself.
  if (const auto& goals = feed_.feed()->goals()) onActive(*goals);
  if (const auto& categories = feed_.feed()->categories()) onCategories(*categories);
  subscriptions_.push_back(savings.watchCompletedGoals(
      [this](const std::vector<FinanceGoal>& list) {
        completed_ = list;
        completedLoaded_ = true;
        notify();
      },
      logGoalsListError("completed goals")));
  subscriptions_.push_back(bankAccountsDao(db_).watchGoalDistributionModes(
      [this](const std::map<QString, QString>& modes) {
        // Rebuilt from scratch so that accounts missing from the new delivery drop out.
        distributionModes_.clear();
        for (const auto& [id, mode] : modes)
          distributionModes_.emplace(id, mode.isEmpty() ? QStringLiteral("sequential") : mode);
        notify();
      },
      logGoalsListError("accounts")));
}

GoalsListProvider::~GoalsListProvider() { dispose(); }

// The list is announced first with the paces of the previous run; loadPaces announces again once
// new ones are stored.
void GoalsListProvider::onActive(const std::vector<GoalWithProgress>& list) {
  active_ = list;
  activeLoaded_ = true;
  notify();
  loadPaces(list);
}

void GoalsListProvider::onCategories(const std::map<QString, SavingsGoalCategory>& categories) {
  categories_ = categories;
  notify();
}

// Can be called repeatedly, and the destructor relies on that. The flags are set before the
// subscriptions go, so a pace run still pending stops and nothing more is emitted.
void GoalsListProvider::dispose() {
  if (disposed_) return;
  disposed_ = true;
  *alive_ = false;
  feed_.reset();
  subscriptions_.clear();
}

void GoalsListProvider::notify() {
  if (!disposed_) Q_EMIT changed();
}

// Scheduled transfers win over history: with 200 scheduled and an average of 150 the pace is 200.
// Zero or less falls back to the average.
double GoalsListProvider::accountPace(AppDatabase& db, const QString& accountId) {
  const double scheduled = scheduledPerMonth(recurringBillsDao(db).transfersForAccount(accountId));
  if (scheduled > 0) return scheduled;
  return averagePerMonth(dashboardDao(db).getMonthlyNetForAccount(accountId));
}

// Contributions and withdrawals are turned into activity rows, then netted by month and averaged.
// The read floor and the netting must use the same now, so that both cover the same months.
double GoalsListProvider::investmentPace(AppDatabase& db, const QString& accountId, const QDateTime& now) {
  std::vector<GoalActivityItem> rows;
  // The pace reads six months: the years before them are not read.
  const qint64 since = monthlyNetFloorMs(now);
  for (const Expense& e : expensesDao(db).expensesForInvestmentAccount(accountId, since))
    rows.push_back(itemFromInvestmentContribution(e, accountId, QString()));
  for (const MoneyReceivedWithTransfer& m : incomeDao(db).moneyReceivedForInvestmentAccount(accountId, since))
    rows.push_back(itemFromInvestmentWithdrawal(m.received, accountId, QString()));
  return averagePerMonth(monthlyNetFromItems(rows, now));
}

std::map<QString, double> GoalsListProvider::computePaces(AppDatabase& db, const std::vector<GoalWithProgress>& goals,
                                                          const QDateTime& now) {
  std::map<QString, double> paces;
  // Caches the pace by account, so goals sharing an account cost one computation. Each gets the
  // whole account's pace, not a share of it.
  std::map<QString, double> byAccount;
  for (const GoalWithProgress& g : goals) {
    const auto account = linkedAccountId(g.goal);
    if (!account) {
      double sum = 0;
      for (const MonthlyNet& n : savingsDao(db).getMonthlyNetForGoal(g.goal.id)) sum += n.amount;
      // Divides by six however many months come back: 300 saved over two months gives 50.
      paces[g.goal.id] = sum / 6.0;
      continue;
    }
    auto it = byAccount.find(*account);
    if (it == byAccount.end()) {
      const bool investment = g.goal.goalAccountKind == QLatin1String("investment");
      it = byAccount.emplace(*account, investment ? investmentPace(db, *account, now) : accountPace(db, *account))
               .first;
    }
    paces[g.goal.id] = it->second;
  }
  return paces;
}

void GoalsListProvider::loadPaces(const std::vector<GoalWithProgress>& goals) {
  // Each run takes a new number, which makes every earlier unfinished run outdated.
  const quint64 generation = ++paceGeneration_;
  std::weak_ptr<bool> alive = alive_;
  // The runner may run this late, so the goals are captured by value and the weak pointer tells
  // whether the provider is still there.
  runner_([this, alive, generation, goals] {
    const auto current = [&] {
      const auto a = alive.lock();
      // The alive flag has to be tested first, since reading paceGeneration_ goes through this.
      return a && *a && paceGeneration_ == generation;
    };
    if (!current()) return;  // a newer run has started, or the list is gone
    try {
      auto paces = computePaces(db_, goals, clockNow());
      // Checked again because a newer run or a dispose may have come during the computation.
      if (!current()) return;
      // Replaces the whole map, so goals that are no longer open lose their entry.
      paces_ = std::move(paces);
      notify();
    } catch (const std::exception& e) {
      // After a failure the previous paces stay in place and no change is announced.
      AppErrorLogger::log(QStringLiteral("Goals list (paces)"), e);
    }
  });
}

GoalsSummary GoalsListProvider::summary() const { return GoalsSummary::of(active_, paces_, clockNow()); }

std::optional<double> GoalsListProvider::neededOf(const GoalWithProgress& goal) const {
  return goalNeededPerMonth(clockNow(), goal.goal.targetDate, goal.currentAmount, goal.goal.targetAmount);
}

GoalPace GoalsListProvider::paceOf(const GoalWithProgress& goal) const {
  const auto it = paces_.find(goal.goal.id);
  // A goal without a stored pace counts as 0 per month, as happens before the first run has
  // finished.
  return goalPace(clockNow(), goal.goal.targetDate, it == paces_.end() ? 0.0 : it->second, goal.currentAmount,
                  goal.goal.targetAmount);
}

// These three only write, and errors pass to the caller; the lists change when the streams deliver
// the new rows.
void GoalsListProvider::archive(const QString& goalId) { savingsDao(db_).archiveGoal(goalId); }
void GoalsListProvider::reopen(const QString& goalId) { savingsDao(db_).reopenGoal(goalId); }
void GoalsListProvider::complete(const QString& goalId) { savingsDao(db_).completeGoal(goalId); }

}  // namespace cw
