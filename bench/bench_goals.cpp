// Savings-goal reads over the seeded ten-year history (see insights_seed.h):
// what the goal page binds to, the inputs of goal progress, the goals list's
// first lists with one pace run, the all-activity view's first results and
// one goal-progress recompute after an expense. Each single read should stay
// under a frame (16 ms); the first-results cases add up several of them
// (among them the start-up passes of the estimated balances).
#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "core/database/daos/balance_dao.h"
#include "features/goals/goal_page_provider.h"
#include "features/goals/goals_list_provider.h"
#include "features/goals/savings_activity_provider.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

AppDatabase& db() { return *seeded().db; }

// The reads a bank goal's page binds to, one benchmark each (arg = read).
void BM_GoalPageBoundReadsBank(benchmark::State& state) {
  db();  // the seed is built once, before any timing
  const QString account = QString::fromLatin1(kBusiestAccount);
  static const char* names[] = {"goalsForAccount", "allAccountTransactions(200)", "transfersForAccount",
                                "monthlyNetForAccount", "monthlyInterestForAccount", "snapshotHistory"};
  CountedInstructions counted(state, "BM_GoalPageBoundReadsBank", 1);
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    switch (state.range(0)) {
      case 0: benchmark::DoNotOptimize(savingsDao(db()).goalsForAccount(account)); break;
      case 1: benchmark::DoNotOptimize(dashboardAccountTx(db()).allAccountTransactions(account, 200)); break;
      case 2: benchmark::DoNotOptimize(recurringBillsDao(db()).transfersForAccount(account)); break;
      case 3: benchmark::DoNotOptimize(dashboardDao(db()).getMonthlyNetForAccount(account)); break;
      case 4: benchmark::DoNotOptimize(dashboardDao(db()).getMonthlyInterestForAccount(account)); break;
      default: benchmark::DoNotOptimize(bankAccountsDao(db()).getSnapshotHistory(account)); break;
    }
  }
  state.SetLabel(names[state.range(0)]);
}

void BM_GoalPageBoundReadsInvestment(benchmark::State& state) {
  static const char* names[] = {"expensesForInvestmentAccount", "moneyReceivedForInvestmentAccount"};
  for (auto _ : state) {
    if (state.range(0) == 0) benchmark::DoNotOptimize(expensesDao(db()).expensesForInvestmentAccount("inv0"));
    else benchmark::DoNotOptimize(incomeDao(db()).moneyReceivedForInvestmentAccount("inv0"));
  }
  state.SetLabel(names[state.range(0)]);
}

void BM_GoalPageBoundReadsManual(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(savingsDao(db()).entriesForGoal("goal-manual"));
}

// What a page frame reads of a bound view-model: rows, ledger and pace.
void BM_GoalPageDerivedValues(benchmark::State& state) {
  static const char* goals[] = {"goal-bank0", "goal-invest", "goal-manual"};
  GoalPageProvider page(db(), QString::fromLatin1(goals[state.range(0)]));
  pumpUntil([&] { return page.loaded() && page.progress() && !page.items().empty(); });
  for (auto _ : state) {
    benchmark::DoNotOptimize(page.ledger());
    benchmark::DoNotOptimize(page.pace());
    benchmark::DoNotOptimize(page.finishDate());
    benchmark::DoNotOptimize(page.pendingAmount());
  }
  state.SetLabel(goals[state.range(0)]);
}

// The inputs goal progress and the goals list read, one benchmark each.
void BM_GoalProgressInputs(benchmark::State& state) {
  static const char* names[] = {"accountsWithSnapshots", "estimatedBalances", "investmentAccountsWithSnapshot",
                                "goalEarmarks", "activeGoalsByDate", "completedGoals"};
  db();  // the seed is built once, before any timing
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0: benchmark::DoNotOptimize(bankAccountsDao(db()).accountsWithSnapshots()); break;
      case 1: {
        BalanceDao& b = db().dao<BalanceDao>();
        benchmark::DoNotOptimize(b.computeEstimatedBalances(bankAccountsDao(db()).accountsWithSnapshots()));
        break;
      }
      case 2: benchmark::DoNotOptimize(db().dao<InvestmentsDao>().accountsWithSnapshot()); break;
      case 3: benchmark::DoNotOptimize(savingsDao(db()).goalEarmarks()); break;
      case 4: benchmark::DoNotOptimize(savingsDao(db()).activeGoalsByDate()); break;
      default: benchmark::DoNotOptimize(savingsDao(db()).completedGoals()); break;
    }
  }
  state.SetLabel(names[state.range(0)]);
}

void BM_GoalsListFirstListsAndPaceRun(benchmark::State& state) {
  for (auto _ : state) {
    GoalsListProvider list(db());
    pumpUntil([&] { return list.activeLoaded() && list.completedLoaded() && !list.paces().empty(); });
    benchmark::DoNotOptimize(list.summary());
  }
}

void BM_GoalsPaceRun(benchmark::State& state) {
  std::vector<GoalWithProgress> goals;
  for (const FinanceGoal& g : savingsDao(db()).activeGoalsByDate()) goals.push_back({g, 0});
  for (auto _ : state)
    benchmark::DoNotOptimize(GoalsListProvider::computePaces(db(), goals, QDateTime::currentDateTime()));
}

void BM_SavingsActivityFirstResults(benchmark::State& state) {
  db();  // the seed is built once, before any timing
  CountedInstructions counted(state, "BM_SavingsActivityFirstResults");
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    SavingsActivityProvider activity(db());
    pumpUntil([&] { return activity.loaded() && activity.items().size() >= 200 + 522; });
    benchmark::DoNotOptimize(activity.earlierEntries());
    benchmark::DoNotOptimize(activity.yearTotals());
  }
}

void BM_GoalProgressRecomputeAfterExpense(benchmark::State& state) {
  int deliveries = 0;
  auto watch = savingsDao(db()).watchGoalsWithProgress({}, [&](const auto&) { ++deliveries; });
  pumpUntil([&] { return deliveries > 0; });
  int n = 0;
  for (auto _ : state) {
    const int before = deliveries;
    auto e = ExpensesCompanion::insert(QStringLiteral("bench-goal-e%1").arg(n++), "Coffee", 4.5,
                                       seeded().end - kDay, seeded().end);
    e.bankAccountId = QString::fromLatin1(kBusiestAccount);
    db().insert(e);
    pumpUntil([&] { return deliveries > before; });
  }
  db().customStatement(QStringLiteral("DELETE FROM expenses WHERE id LIKE 'bench-goal-e%'"), {}, {"expenses"});
}

}  // namespace

BENCHMARK(BM_GoalPageBoundReadsBank)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalPageBoundReadsInvestment)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalPageBoundReadsManual)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalPageDerivedValues)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalProgressInputs)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalsListFirstListsAndPaceRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalsPaceRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavingsActivityFirstResults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoalProgressRecomputeAfterExpense)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return cw::bench::runBenchmarks(argc, argv); }
