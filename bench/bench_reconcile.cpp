// Reconcile-and-pay's load for one card over the ten-year seed: the billed
// charges, the accounts with their estimated balances and the last-used
// account, then the allocation preview of the billed sum. Under 16 ms.
#include "bench_main.h"
#include <benchmark/benchmark.h>

#include "core/clock.h"
#include "core/schedule/schedule_dates.h"
#include "features/credit_cards/reconcile_logic.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

void BM_ReconcileLoadAndPreview(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const QString card = QStringLiteral("card3");
  for (auto _ : state) {
    ReconcileLoad load = loadReconcile(db, card, localDate(nowMs()));
    double billed = 0.0;
    for (const CcChargeRow& c : load.charges) billed += c.amount;
    benchmark::DoNotOptimize(creditCardsDao(db).allocatePayment(card, billed));
    benchmark::DoNotOptimize(load);
  }
}

// The parts, to see where the time goes.
void BM_ReconcileBilledCharges(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  for (auto _ : state) benchmark::DoNotOptimize(creditCardsDao(db).getBilledChargesForCard(QStringLiteral("card3")));
}

void BM_ReconcileAccountsAndEstimates(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  for (auto _ : state) {
    const auto accounts = bankAccountsDao(db).accountsWithSnapshots();
    benchmark::DoNotOptimize(balanceDao(db).computeEstimatedBalances(accounts));
  }
}

void BM_ReconcileLastUsedAccount(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  for (auto _ : state) benchmark::DoNotOptimize(creditCardsDao(db).getLastUsedAccountIdForCard(QStringLiteral("card3")));
}

}  // namespace

BENCHMARK(BM_ReconcileBilledCharges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReconcileAccountsAndEstimates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReconcileLastUsedAccount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReconcileLoadAndPreview)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
