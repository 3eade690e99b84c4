// The reads of the spending-by-category view on the ten-year seed: one load
// of a month and of a year (spending, the monthly trend, every category's
// last use), the selected category's detail and a transactions page deep in
// the list. Each should stay under a frame (16 ms).
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "features/analytics/analytics_period.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

AnalyticsPeriod periodOf(int kind) {
  const QDateTime end = QDateTime::fromMSecsSinceEpoch(seeded().end);
  return kind == 0 ? AnalyticsPeriod::month(end) : AnalyticsPeriod::year(end.date().year());
}

void BM_CategoryLoad(benchmark::State& state) {
  AppDatabase& db = seeded().of(0);
  const AnalyticsPeriod p = periodOf(int(state.range(0)));
  const auto trend = p.trendRange();
  for (auto _ : state) {
    AnalyticsDao& dao = analyticsDao(db);
    benchmark::DoNotOptimize(dao.getCategorySpending(p.fromMs(), p.toMs(), p.priorFromMs(), p.fromMs()));
    benchmark::DoNotOptimize(
        dao.getCategoryMonthlyTrend(trend.first.toMSecsSinceEpoch(), trend.second.toMSecsSinceEpoch()));
    benchmark::DoNotOptimize(dao.getCategoryLastUsed());
  }
}

void BM_CategoryMonthlyTrend12Months(benchmark::State& state) {
  AppDatabase& db = seeded().of(0);
  const auto trend = periodOf(1).trendRange();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        analyticsDao(db).getCategoryMonthlyTrend(trend.first.toMSecsSinceEpoch(), trend.second.toMSecsSinceEpoch()));
}

void BM_CategoryLastUsed(benchmark::State& state) {
  AppDatabase& db = seeded().of(0);
  for (auto _ : state) benchmark::DoNotOptimize(analyticsDao(db).getCategoryLastUsed());
}

void BM_CategoryDetail(benchmark::State& state) {
  AppDatabase& db = seeded().of(0);
  const AnalyticsPeriod p = periodOf(int(state.range(0)));
  const std::optional<QString> id = QStringLiteral("groceries");
  for (auto _ : state) {
    AnalyticsDao& dao = analyticsDao(db);
    benchmark::DoNotOptimize(dao.getCategoryTopMerchants(id, p.fromMs(), p.toMs()));
    benchmark::DoNotOptimize(dao.getCategoryRecentTransactions(id, p.fromMs(), p.toMs()));
    benchmark::DoNotOptimize(dao.countCategoryTransactions(id, p.fromMs(), p.toMs()));
  }
}

// The whole seeded history, so the page at offset 1,000 exists.
void BM_CategoryTransactionsPageAt1000(benchmark::State& state) {
  AppDatabase& db = seeded().of(0);
  const std::optional<QString> id = QStringLiteral("groceries");
  for (auto _ : state)
    benchmark::DoNotOptimize(
        analyticsDao(db).getCategoryRecentTransactions(id, seeded().start, seeded().end + 1, 10, 1000));
}

}  // namespace

BENCHMARK(BM_CategoryLoad)->ArgName("year")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryMonthlyTrend12Months)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryLastUsed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryDetail)->ArgName("year")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryTransactionsPageAt1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return cw::bench::runBenchmarks(argc, argv); }
