// The expense save's reads over the ten-year seed (see insights_seed.h) with
// a learned category for every merchant: each should stay under a frame.
#include "bench_main.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "core/database/app_database_daos.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

// The upserts share one transaction, so they commit together instead of 300 times. Names run from
// "Merchant 0" to "Merchant 299"; the merchants looked up below must stay in that range to have a
// learned row.
AppDatabase& learnedSeed() {
  static AppDatabase& db = [] () -> AppDatabase& {
    AppDatabase& d = seeded().of(0);
    d.transaction([&] {
      for (int m = 0; m < 300; ++m)
        expensesDao(d).upsertMerchantCategory(QStringLiteral("Merchant %1").arg(m), QStringLiteral("grocery-food"),
                                              std::nullopt, std::nullopt);
    });
    return d;
  }();
  return db;
}

// The date lies three days before the seed's end, so the search falls within the seeded history,
// not past it.
void BM_FindPotentialDuplicates(benchmark::State& state) {
  AppDatabase& db = learnedSeed();
  const qint64 day = seeded().end - 3 * kDay;
  for (auto _ : state)
    benchmark::DoNotOptimize(expensesDao(db).findPotentialDuplicates(day, QStringLiteral("Merchant 17"), 22.0));
}

void BM_MerchantHistoryForDetection(benchmark::State& state) {
  AppDatabase& db = learnedSeed();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        expensesDao(db).getMerchantHistoryForDetection(QStringLiteral("new-id"), QStringLiteral("Merchant 17")));
}

// 171 is below 300, so this times a lookup whose row was learned, not a miss.
void BM_LookupMerchantCategory(benchmark::State& state) {
  AppDatabase& db = learnedSeed();
  for (auto _ : state) benchmark::DoNotOptimize(expensesDao(db).lookupMerchantCategory(QStringLiteral("Merchant 171")));
}

}  // namespace

BENCHMARK(BM_FindPotentialDuplicates)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MerchantHistoryForDetection)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LookupMerchantCategory)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// No seeding hook is passed: the first benchmark to call learnedSeed() pays for the upserts,
// before its timed loop starts.
int main(int argc, char** argv) { return cw::bench::runBenchmarks(argc, argv); }
