/*
 * Works out how much of its account's balance each open goal holds and keeps that list live.
 * distributeGoalBalance splits one account's balance, and buildGoalProgress groups the goals by
 * account, calls it once per group and puts the results back in list order. GoalProgressWatch
 * feeds them: each delivery replaces one cached input and calls recompute, which hands copies of
 * all four inputs to the runner. compute then builds the list and passes it on unless a newer one
 * has already gone out.
 */
#include "core/database/daos/goal_progress.h"

#include <QSet>
#include <algorithm>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/balance_dao.h"
#include "core/database/daos/investment_figures.h"
#include "core/database/daos/savings_dao.h"
#include "core/error_logger.h"

namespace cw {

namespace {

// A goal without an entry has nothing tagged to it and counts as 0.
double earmarkOf(const std::map<QString, double>& earmarks, const QString& goalId) {
  const auto it = earmarks.find(goalId);
  return it == earmarks.end() ? 0.0 : it->second;
}

GoalShareInput shareInput(const FinanceGoal& g, const std::map<QString, double>& earmarks) {
  return goalShareInput(g, earmarkOf(earmarks, g.id));
}

}  // namespace

// The values are matched to GoalShareInput's fields by position, so a change to that struct's
// field order must be followed here. Any claim mode other than "lock" gives keepsShare false.
GoalShareInput goalShareInput(const FinanceGoal& g, double earmarkedAmount) {
  return {g.id, g.targetAmount, int(g.goalPriority), g.lastModified, g.completionClaimMode == u"lock", earmarkedAmount};
}

double GoalWithProgress::pct() const {
  // Keeps a zero target out of the division. Otherwise 150 of 200 gives 0.75, and 250 of 200 is
  // held at 1.
  if (goal.targetAmount <= 0) return 0.0;
  return dao::clampTo(currentAmount / goal.targetAmount, 0.0, 1.0);
}

GoalAmounts distributeGoalBalance(const std::vector<GoalShareInput>& openGoals,
                                  const std::vector<GoalShareInput>& completedGoals, const QString& mode,
                                  double balance) {
  // An overdrawn account shares out nothing rather than giving its goals negative amounts.
  balance = dao::atLeastZero(balance);
  const size_t n = openGoals.size();
  std::vector<double> share(n), room(n);
  double shareSum = 0;
  for (size_t i = 0; i < n; ++i) {
    // An earmark above the target counts only up to the target, and the excess falls back into the
    // remainder: 300 tagged on a target of 200 gives a share of 200.
    share[i] = dao::clampTo(openGoals[i].earmarkedAmount, 0.0, dao::atLeastZero(openGoals[i].targetAmount));
    shareSum += share[i];
  }
  if (shareSum > balance && shareSum > 0) {
    // Earmarks that exceed the balance shrink by the same factor. With a balance of 100 and shares
    // of 150 and 50, the scale is 0.5 and the shares become 75 and 25. The sum is rebuilt from the
    // scaled shares so that the remainder below fits them.
    const double scale = balance / shareSum;
    shareSum = 0;
    for (double& s : share) shareSum += (s *= scale);
  }
  double remainder = dao::atLeastZero(balance - shareSum);
  // What each goal can still take before it reaches its target; no mode below adds more than this.
  for (size_t i = 0; i < n; ++i) room[i] = dao::atLeastZero(openGoals[i].targetAmount - share[i]);

  std::vector<double> amount = share;
  if (mode == u"proportional") {
    // Every open goal is offered an equal part, whatever its target. A part that doesn't fit isn't
    // passed on: a remainder of 300 over rooms of 50, 200 and 200 adds 50, 100 and 100. The check
    // on n avoids dividing by zero when no goal is open.
    const double part = n ? remainder / double(n) : 0.0;
    for (size_t i = 0; i < n; ++i) amount[i] += std::min(part, room[i]);
  } else if (mode == u"full_balance") {
    // Each goal is measured against the whole remainder, so the amounts may add up to more than
    // the balance: a remainder of 300 with rooms of 200 and 500 adds 200 and 300.
    for (size_t i = 0; i < n; ++i) amount[i] += std::min(remainder, room[i]);
  } else {
    // Completed goals first, then open ones; the stable sort keeps that
    // order among goals equal on priority and age.
    struct Slot {
      // Points into the caller's vectors, which outlive this call.
      const GoalShareInput* goal;
      // Index into share, room and amount; empty for a completed goal, which gets no amount of its
      // own.
      std::optional<size_t> openIndex;
    };
    std::vector<Slot> order;
    for (const GoalShareInput& g : completedGoals) order.push_back({&g, std::nullopt});
    for (size_t i = 0; i < n; ++i) order.push_back({&openGoals[i], i});
    std::stable_sort(order.begin(), order.end(), [](const Slot& a, const Slot& b) {
      // The lower priority number is served first, then the goal with the earlier lastModified.
      if (a.goal->goalPriority != b.goal->goalPriority) return a.goal->goalPriority < b.goal->goalPriority;
      return a.goal->lastModified < b.goal->lastModified;
    });
    for (const Slot& s : order) {
      if (s.openIndex) {
        // Example: 500 remains, a completed "lock" goal with a target of 200 comes first, then
        // open goals with rooms of 250 and 100. The completed goal leaves 300, the first open goal
        // takes 250 and the second gets the last 50.
        const double take = remainder > 0 ? std::min(remainder, room[*s.openIndex]) : 0.0;
        amount[*s.openIndex] += take;
        remainder -= take;
      } else if (s.goal->keepsShare) {
        // The full target is set aside, down to an empty remainder. Completed goals without
        // keepsShare set nothing aside.
        remainder = dao::atLeastZero(remainder - s.goal->targetAmount);
      }
    }
  }
  GoalAmounts out;
  for (size_t i = 0; i < n; ++i) out.emplace_back(openGoals[i].goalId, amount[i]);
  return out;
}

std::vector<GoalWithProgress> buildGoalProgress(
    const std::vector<FinanceGoal>& goals, const std::vector<GoalBankBalance>& balances,
    const std::vector<InvestmentAccountWithSnapshot>& investments, const std::map<QString, double>& earmarks,
    const std::function<std::vector<FinanceGoal>(const QString&)>& completedGoalsFor) {
  // Both maps point into the arguments, so they are valid only during this call. emplace keeps the
  // first entry if an id occurs twice.
  std::map<QString, const GoalBankBalance*> bankById;
  for (const GoalBankBalance& b : balances) bankById.emplace(b.accountId, &b);
  std::map<QString, const InvestmentAccountWithSnapshot*> investmentById;
  for (const InvestmentAccountWithSnapshot& a : investments) investmentById.emplace(a.account.id, &a);

  // Remembers the accounts in the order their first goal appears, since the map itself sorts by
  // id.
  QStringList groupOrder;
  std::map<QString, std::vector<const FinanceGoal*>> groups;
  for (const FinanceGoal& g : goals) {
    // Goals with no account, or with all goal accounts, need no split and are filled in by the
    // last loop.
    if (!g.goalAccountId || *g.goalAccountId == QLatin1String(kAllGoalAccounts)) continue;
    auto& members = groups[*g.goalAccountId];
    if (members.empty()) groupOrder.push_back(*g.goalAccountId);
    members.push_back(&g);
  }

  std::map<QString, GoalWithProgress> byGoal;
  for (const QString& accountId : groupOrder) {
    const auto& members = groups[accountId];
    std::optional<QString> name;
    QString mode = QStringLiteral("sequential");
    double amount = 0;
    // The first goal's kind decides for the whole group where the account is looked up.
    if (members.front()->goalAccountKind == u"investment") {
      if (const auto it = investmentById.find(accountId); it != investmentById.end()) {
        const InvestmentAccountWithSnapshot& a = *it->second;
        name = a.account.name;
        // An investment account without an estimate counts as 0. Its mode stays "sequential", as
        // only bank accounts bring their own.
        amount = estimatedInvestmentValue(a).value_or(0.0);
      }
    } else if (const auto it = bankById.find(accountId); it != bankById.end()) {
      name = it->second->name;
      amount = it->second->estimatedBalance;
      mode = it->second->goalDistributionMode;
    }
    std::vector<GoalShareInput> open, completed;
    for (const FinanceGoal* g : members) open.push_back(shareInput(*g, earmarks));
    if (mode == u"sequential")
      for (const FinanceGoal& g : completedGoalsFor(accountId)) completed.push_back(shareInput(g, earmarks));
    // A name is set only when the account was found, so an account missing from the inputs splits
    // a balance of 0. The result has one entry per member in the same order, which the index
    // pairing below relies on.
    const GoalAmounts split = distributeGoalBalance(open, completed, mode, name ? amount : 0.0);
    for (size_t i = 0; i < members.size(); ++i)
      byGoal[members[i]->id] = {*members[i], split[i].second, name, true, earmarkOf(earmarks, members[i]->id)};
  }

  // This sum isn't split: each goal on all goal accounts shows the whole of it.
  double allGoalAccounts = 0;
  bool anyGoalAccount = false;
  for (const GoalBankBalance& b : balances) {
    if (!b.isGoalAccount) continue;
    anyGoalAccount = true;
    allGoalAccounts += b.estimatedBalance;
  }

  std::vector<GoalWithProgress> out;
  // Walks the original list again to keep its order. A goal without an account shows its own
  // stored amount; one that reaches the last branch was given its byGoal entry above.
  for (const FinanceGoal& g : goals) {
    if (!g.goalAccountId) out.push_back({g, g.currentAmount, std::nullopt, false, 0.0});
    else if (*g.goalAccountId == QLatin1String(kAllGoalAccounts))
      out.push_back({g, allGoalAccounts, QStringLiteral("All savings accounts"), anyGoalAccount, 0.0});
    else out.push_back(byGoal[g.id]);
  }
  return out;
}

// The stream is requested only when the source is called. The source holds db by reference, so db
// must outlive it.
GoalProgressWatch::BalanceSource GoalProgressWatch::estimatedBalances(AppDatabase& db) {
  return [&db](dao::OnData<std::vector<GoalBankBalance>> onData, std::function<void(const std::exception&)> onError) {
    return balancesOf(db.dao<BalanceDao>().watchAccountEstimatedBalances())(std::move(onData), std::move(onError));
  };
}

GoalProgressWatch::BalanceSource GoalProgressWatch::goalAccountBalances(AppDatabase& db) {
  return [&db](dao::OnData<std::vector<GoalBankBalance>> onData, std::function<void(const std::exception&)> onError) {
    QStringList tables = BalanceDao::estimateTables();
    // The followed accounts are read from this table, so a goal edit must rerun the query too.
    tables << QStringLiteral("finance_goals");
    return std::make_shared<Subscription>(db.watch<std::vector<GoalBankBalance>>(
        tables,
        [&db] {
          // Every visible goal's account, open or not: a superset of what
          // the open goals and their completed neighbours read.
          QSet<QString> followed;
          for (const QueryRow& r : db.customSelect(QStringLiteral(
                   "SELECT DISTINCT goal_account_id AS id FROM finance_goals "
                   "WHERE is_hidden = 0 AND goal_account_id IS NOT NULL")))
            followed.insert(r.text("id"));
          std::vector<GoalBankBalance> out;
          // Goal accounts are kept even if no goal names them, because buildGoalProgress adds them
          // all up for goals on all goal accounts.
          for (const AccountEstimatedBalance& e : db.dao<BalanceDao>().estimatedBalancesOf(
                   bankAccountsDao(db).accountsWithSnapshots(), [&](const BankAccountWithSnapshot& a) {
                     return a.isGoalAccount || followed.contains(a.id);
                   }))
            out.push_back({e.account.id, e.account.name, e.account.isGoalAccount, e.account.goalDistributionMode,
                           e.estimatedBalance});
          return out;
        },
        std::move(onData), std::move(onError)));
  };
}

// The returned source shares ownership of the stream, and the handle it gives out is the listener,
// so releasing that handle ends the listening.
GoalProgressWatch::BalanceSource GoalProgressWatch::balancesOf(std::shared_ptr<AccountEstimatedBalancesStream> stream) {
  return [stream = std::move(stream)](dao::OnData<std::vector<GoalBankBalance>> onData,
                                      std::function<void(const std::exception&)>) {
    // The stream never fails: a failed pass is dropped and the next change retries.
    return std::make_shared<EstimatedBalancesListener>(
        stream->listen([onData = std::move(onData)](const std::vector<AccountEstimatedBalance>& estimates) {
          std::vector<GoalBankBalance> out;
          out.reserve(estimates.size());
          for (const AccountEstimatedBalance& e : estimates)
            out.push_back({e.account.id, e.account.name, e.account.isGoalAccount, e.account.goalDistributionMode,
                           e.estimatedBalance});
          onData(out);
        }));
  };
}

GoalProgressWatch::GoalProgressWatch(AppDatabase& db, BalanceSource balances,
                                     dao::OnData<std::vector<GoalWithProgress>> onData, Runner runner)
    : db_(db), onData_(std::move(onData)), runner_(std::move(runner)) {
  // Must be in place before the first subscription, since a delivery leads through recompute to
  // runner_.
  if (!runner_) runner_ = [](std::function<void()> run) { run(); };
  const auto logError = [](const char* input) {
    return [input](const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Goal progress (%1)").arg(QLatin1String(input)), e);
    };
  };
  SavingsDao& savings = db_.dao<SavingsDao>();
  // The balances subscribe first: after a goal edit they run before the
  // goals do, so no list goes out with the new goals and the old accounts.
  if (!balances) balances = goalAccountBalances(db_);
  balanceInput_ = balances(
      [this](const std::vector<GoalBankBalance>& v) {
        balances_ = v;
        recompute();
      },
      logError("balances"));
  inputs_.push_back(savings.watchActiveGoals(
      [this](const std::vector<FinanceGoal>& v) {
        goals_ = v;
        recompute();
      },
      logError("goals")));
  inputs_.push_back(db_.dao<InvestmentsDao>().watchAccountsWithSnapshot(
      [this](const std::vector<InvestmentAccountWithSnapshot>& v) {
        investments_ = v;
        recompute();
      },
      logError("investments")));
  inputs_.push_back(savings.watchGoalEarmarks(
      [this](const std::map<QString, double>& v) {
        earmarks_ = v;
        recompute();
      },
      logError("earmarks")));
}

void GoalProgressWatch::recompute() {
  // Waits until every input has delivered once; an empty list counts as delivered.
  if (!goals_ || !balances_ || !investments_ || !earmarks_) return;
  const quint64 seq = ++started_;
  // A deferred run may start after the watch is destroyed. The token has expired by then, so the
  // lambda returns without touching this. The inputs are copied so that later deliveries can't
  // change a run that is waiting.
  std::weak_ptr<int> alive = alive_;
  runner_([this, alive, seq, goals = *goals_, balances = *balances_, investments = *investments_,
           earmarks = *earmarks_] {
    if (!alive.expired()) compute(seq, goals, balances, investments, earmarks);
  });
}

void GoalProgressWatch::compute(quint64 seq, const std::vector<FinanceGoal>& goals,
                                const std::vector<GoalBankBalance>& balances,
                                const std::vector<InvestmentAccountWithSnapshot>& investments,
                                const std::map<QString, double>& earmarks) {
  std::vector<GoalWithProgress> result;
  try {
    SavingsDao& savings = db_.dao<SavingsDao>();
    // Completed goals are not among the copied inputs; they are queried while the computation
    // runs.
    result = buildGoalProgress(goals, balances, investments, earmarks,
                               [&](const QString& id) { return savings.completedGoalsForAccount(id); });
  } catch (const std::exception& e) {
    // Leaves delivered_ unchanged, so a failed run doesn't keep an older one that is still pending
    // from delivering.
    AppErrorLogger::log(QStringLiteral("Goal progress"), e);
    return;
  }
  // An older computation never replaces a newer one's list.
  if (seq < delivered_) return;
  // If run 2 finishes before run 1, this becomes 2 and run 1 is then dropped, as 1 is less than 2.
  delivered_ = seq;
  onData_(result);
}

}  // namespace cw
