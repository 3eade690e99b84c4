// The settings pages' reads over the ten-year seed: the transfer finder's
// candidates, the retirement figures and the first list of each of the
// accounts page's six streams. Each under 16 ms.
#include "bench_main.h"
#include <benchmark/benchmark.h>

#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

AppDatabase& db() { return *seeded().db; }

void BM_FindTransferCandidates(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(transfersDao(db()).findTransferCandidates());
}

void BM_FireExpenseData(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(analyticsDao(db()).getFireExpenseData());
}

void BM_AccountsPageBankAccounts(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(bankAccountsDao(db()).accountsWithSnapshots());
}

void BM_AccountsPageCards(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(creditCardsDao(db()).cardsWithStats());
}

void BM_AccountsPageInvestments(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(investmentsDao(db()).accountsWithSnapshot());
}

void BM_AccountsPageLoans(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(loansDao(db()).loansWithPayments());
    benchmark::DoNotOptimize(loansDao(db()).activeLoansGiven());
  }
}

// The goal stream's first delivery (it computes every goal's progress).
void BM_AccountsPageGoalsFirstList(benchmark::State& state) {
  for (auto _ : state) {
    bool delivered = false;
    auto watch = savingsDao(db()).watchGoalsWithProgress({}, [&](const auto&) { delivered = true; });
    pumpUntil([&] { return delivered; });
  }
}

}  // namespace

BENCHMARK(BM_FindTransferCandidates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FireExpenseData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountsPageBankAccounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountsPageCards)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountsPageInvestments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountsPageLoans)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountsPageGoalsFirstList)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
