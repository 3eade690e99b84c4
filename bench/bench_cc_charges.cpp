// The card charges screen's live reads over the ten-year seed: the all-cards
// tab's newest 100 charges with the count of all, and the active total. Each
// must stay under 16 ms. Every card's full charge list is timed for comparison.
#include "bench_main.h"
#include <benchmark/benchmark.h>

#include "core/database/app_database_daos.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

void BM_AllCardsCharges(benchmark::State& state) {
  CreditCardsDao& cards = creditCardsDao(*seeded().db);
  for (auto _ : state) benchmark::DoNotOptimize(cards.charges());
}

void BM_AllCardsNewestCharges(benchmark::State& state) {
  CreditCardsDao& cards = creditCardsDao(*seeded().db);
  for (auto _ : state) benchmark::DoNotOptimize(cards.newestCharges(100));
}

void BM_ActiveTotalAll(benchmark::State& state) {
  CreditCardsDao& cards = creditCardsDao(*seeded().db);
  for (auto _ : state) benchmark::DoNotOptimize(cards.activeTotalAll());
}

}  // namespace

BENCHMARK(BM_AllCardsCharges)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AllCardsNewestCharges)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ActiveTotalAll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return cw::bench::runBenchmarks(argc, argv); }
