// The card charges screen's live reads over the ten-year seed: every card's
// charges (the all-cards tab lists the newest 100 of them), the cards with
// their totals and the active total. Each must stay under 16 ms.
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

void BM_ActiveTotalAll(benchmark::State& state) {
  CreditCardsDao& cards = creditCardsDao(*seeded().db);
  for (auto _ : state) benchmark::DoNotOptimize(cards.activeTotalAll());
}

}  // namespace

BENCHMARK(BM_AllCardsCharges)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ActiveTotalAll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return cw::bench::runBenchmarks(argc, argv); }
