// The settings pages' reads over the ten-year seed: the transfer finder's
// candidates, the retirement figures and the first list of each of the
// accounts page's six streams. Each under 16 ms.
#include "bench_main.h"
#include <benchmark/benchmark.h>

#include "insights_seed.h"
#include "features/settings/snapshot_check_report.h"

using namespace cw;
using namespace cw::bench;

namespace {

// The seed is made on first use, before any timing starts.
AppDatabase& db() { return *seeded().db; }

void BM_FindTransferCandidates(benchmark::State& state) {
  AppDatabase& d = db();
  for (auto _ : state) benchmark::DoNotOptimize(transfersDao(d).findTransferCandidates());
}

void BM_FireExpenseData(benchmark::State& state) {
  AppDatabase& d = db();
  for (auto _ : state) benchmark::DoNotOptimize(analyticsDao(d).getFireExpenseData());
}

void BM_AccountsPageBankAccounts(benchmark::State& state) {
  AppDatabase& d = db();
  for (auto _ : state) benchmark::DoNotOptimize(bankAccountsDao(d).accountsWithSnapshots());
}

void BM_AccountsPageCards(benchmark::State& state) {
  AppDatabase& d = db();
  for (auto _ : state) benchmark::DoNotOptimize(creditCardsDao(d).cardsWithStats());
}

void BM_AccountsPageInvestments(benchmark::State& state) {
  AppDatabase& d = db();
  for (auto _ : state) benchmark::DoNotOptimize(investmentsDao(d).accountsWithSnapshot());
}

void BM_AccountsPageLoans(benchmark::State& state) {
  AppDatabase& d = db();
  for (auto _ : state) {
    benchmark::DoNotOptimize(loansDao(d).loansWithPayments());
    benchmark::DoNotOptimize(loansDao(d).activeLoansGiven());
  }
}

// The goal stream's first delivery (it computes every goal's progress).
void BM_AccountsPageGoalsFirstList(benchmark::State& state) {
  AppDatabase& d = db();
  for (auto _ : state) {
    bool delivered = false;
    auto watch = savingsDao(d).watchGoalsWithProgress({}, [&](const auto&) { delivered = true; });
    pumpUntil([&] { return delivered; });
  }
}

// The data location page's diagnostic over every seeded account (target under 1 s).
void BM_SnapshotCheckReport(benchmark::State& state) {
  AppDatabase& d = db();
  for (auto _ : state) benchmark::DoNotOptimize(buildSnapshotCheckReport(d));
}

}  // namespace

BENCHMARK(BM_FindTransferCandidates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FireExpenseData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountsPageBankAccounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountsPageCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountsPageInvestments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountsPageLoans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountsPageGoalsFirstList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotCheckReport)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
