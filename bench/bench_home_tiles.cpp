// The reads the home screen's pinned tiles and alert cards make once on the
// ten-year seed (see insights_seed.h); each should stay under a frame (16 ms).
// The dashboard's live bill and balance streams are timed in bench_insights.
#include <benchmark/benchmark.h>

#include <QDateTime>

#include "bench_main.h"
#include "core/database/daos/analytics_dao.h"
#include "core/database/daos/balance_dao.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/dashboard_dao.h"
#include "core/database/daos/goal_progress.h"
#include "core/database/daos/income_dao.h"
#include "core/database/daos/savings_dao.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

// Seeded on first use: each bench calls it before its timing loop.
AppDatabase& db() { return seeded().of(0); }

void BM_TabBreakdown(benchmark::State& state) {
  // A filter can make any one of these benchmarks the first to run, so each calls db() itself;
  // without this line the first iteration would also time the building of the seed.
  db();
  for (auto _ : state) benchmark::DoNotOptimize(dashboardDao(db()).getTabBreakdown());
}

void BM_NudgeInfo(benchmark::State& state) {
  db();
  for (auto _ : state) benchmark::DoNotOptimize(dashboardDao(db()).getNudgeInfo());
}

void BM_DueReminders(benchmark::State& state) {
  db();
  for (auto _ : state) benchmark::DoNotOptimize(creditCardsDao(db()).getDueReminders());
}

void BM_MissingSubscriptions(benchmark::State& state) {
  db();
  for (auto _ : state) benchmark::DoNotOptimize(creditCardsDao(db()).getMissingSubscriptions());
}

void BM_LatestPrediction(benchmark::State& state) {
  db();
  for (auto _ : state) benchmark::DoNotOptimize(incomeDao(db()).getLatestPrediction());
}

void BM_ActiveCcChargesTotal(benchmark::State& state) {
  db();
  for (auto _ : state) benchmark::DoNotOptimize(balanceDao(db()).getActiveCcChargesTotal());
}

// The open goals, from which the home view-model knows whether any exists.
void BM_ActiveGoalsFirstValue(benchmark::State& state) {
  db();
  for (auto _ : state) {
    // The flag starts false in each iteration and is declared before the subscription: locals are
    // destroyed in reverse order, so it outlives the handle whose callback refers to it.
    bool delivered = false;
    auto sub = savingsDao(db()).watchActiveGoals([&](const auto&) { delivered = true; });
    // The wait is timed too, so the figure covers everything up to the callback and not just the
    // call that subscribes.
    pumpUntil([&] { return delivered; });
  }
}

// From subscribing to the first list of goals with their progress.
void BM_GoalsWithProgressFirstValue(benchmark::State& state) {
  db();
  for (auto _ : state) {
    bool delivered = false;
    // The source of estimated balances is asked for inside the loop, so the cost of that call
    // counts towards the first value.
    auto watch = savingsDao(db()).watchGoalsWithProgress(GoalProgressWatch::estimatedBalances(db()),
                                                         [&](const auto&) { delivered = true; });
    pumpUntil([&] { return delivered; });
  }
}

// The summary tiles' first reads.
void BM_SafeZone(benchmark::State& state) {
  db();
  for (auto _ : state) benchmark::DoNotOptimize(incomeDao(db()).computeSafeZone());
}

void BM_NetWorthFirstValue(benchmark::State& state) {
  db();
  for (auto _ : state) {
    bool delivered = false;
    auto sub = analyticsDao(db()).watchNetWorth([&](const auto&) { delivered = true; });
    pumpUntil([&] { return delivered; });
  }
}

void BM_NetWorthLast6Months(benchmark::State& state) {
  db();
  for (auto _ : state) benchmark::DoNotOptimize(analyticsDao(db()).getNetWorthLast6Months());
}

// The spending tiles' first values: this month against last month.
struct TwoMonths {
  // Starts of last month, this month and next month, in milliseconds since the epoch. Three values
  // describe two adjoining ranges, because `first` ends the earlier one and begins the later one.
  qint64 last, first, next;
};
TwoMonths twoMonths() {
  // The month comes from the end of the seed and not from the clock, so the ranges stay on seeded
  // history whenever this runs.
  const QDate d = QDateTime::fromMSecsSinceEpoch(seeded().end).date();
  const QDate first(d.year(), d.month(), 1);
  // A seed ending on 15 March gives 1 February, 1 March and 1 April, each at local midnight.
  // Stepping from day 1 avoids the clamping addMonths does in short months, and in January the
  // first value falls in December of the year before.
  return {first.addMonths(-1).startOfDay().toMSecsSinceEpoch(), first.startOfDay().toMSecsSinceEpoch(),
          first.addMonths(1).startOfDay().toMSecsSinceEpoch()};
}

void BM_RadarComparisonFirstValue(benchmark::State& state) {
  db();
  const TwoMonths m = twoMonths();
  for (auto _ : state) {
    bool delivered = false;
    // The earlier month goes first here, while watchAnalyticsBreakdown below is given the current
    // month first. All four arguments are plain qint64 values, so a swapped pair would still
    // compile.
    auto sub = analyticsDao(db()).watchRadarComparison(m.last, m.first, m.first, m.next,
                                                       [&](const auto&) { delivered = true; });
    pumpUntil([&] { return delivered; });
  }
}

void BM_AnalyticsBreakdownFirstValue(benchmark::State& state) {
  db();
  const TwoMonths m = twoMonths();
  for (auto _ : state) {
    bool delivered = false;
    auto sub = analyticsDao(db()).watchAnalyticsBreakdown(m.first, m.next, m.last, m.first,
                                                          [&](const auto&) { delivered = true; });
    pumpUntil([&] { return delivered; });
  }
}

void BM_GoalAccountNetFlowFirstValue(benchmark::State& state) {
  db();
  const TwoMonths m = twoMonths();
  for (auto _ : state) {
    bool delivered = false;
    auto sub = savingsDao(db()).watchGoalAccountNetFlow(m.first, m.next, [&](double) { delivered = true; });
    pumpUntil([&] { return delivered; });
  }
}

}  // namespace

// Each benchmark is repeated five times and only the aggregates, such as mean and median, are
// reported. The macro leaves off the semicolon, so each use supplies its own.
#define CW_HOME_BENCH(fn) BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)

CW_HOME_BENCH(BM_TabBreakdown);
CW_HOME_BENCH(BM_NudgeInfo);
CW_HOME_BENCH(BM_DueReminders);
CW_HOME_BENCH(BM_MissingSubscriptions);
CW_HOME_BENCH(BM_LatestPrediction);
CW_HOME_BENCH(BM_ActiveCcChargesTotal);
CW_HOME_BENCH(BM_ActiveGoalsFirstValue);
CW_HOME_BENCH(BM_GoalsWithProgressFirstValue);
CW_HOME_BENCH(BM_SafeZone);
CW_HOME_BENCH(BM_NetWorthFirstValue);
CW_HOME_BENCH(BM_NetWorthLast6Months);
CW_HOME_BENCH(BM_RadarComparisonFirstValue);
CW_HOME_BENCH(BM_AnalyticsBreakdownFirstValue);
CW_HOME_BENCH(BM_GoalAccountNetFlowFirstValue);

int main(int argc, char** argv) { return cw::bench::runBenchmarks(argc, argv); }
