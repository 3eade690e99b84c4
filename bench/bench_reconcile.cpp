// Reconcile-and-pay's load for one card over the ten-year seed: the billed
// charges, the accounts with their estimated balances and the last-used
// account, then the allocation preview of the billed sum. Under 16 ms.
#include "bench_main.h"
#include <benchmark/benchmark.h>

#include "features/credit_cards/reconcile_logic.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

void BM_ReconcileLoadAndPreview(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const QString card = QStringLiteral("card3");
  for (auto _ : state) {
    ReconcileLoad load = loadReconcile(db, card);
    double billed = 0.0;
    for (const CcChargeRow& c : load.charges) billed += c.amount;
    benchmark::DoNotOptimize(creditCardsDao(db).allocatePayment(card, billed));
    benchmark::DoNotOptimize(load);
  }
}

}  // namespace

BENCHMARK(BM_ReconcileLoadAndPreview)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
