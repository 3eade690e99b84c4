// Investment account reads over the seeded ten-year history (see
// insights_seed.h): "inv0" has 120 monthly check-ins, 261 bi-weekly payroll
// pairs and 24 withdrawals. What the account page computes per frame (the
// ledger, the performance figures) and the first results of its streams
// should each stay under a frame (16 ms).
#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "features/investments/investment_page_provider.h"
#include "features/investments/investment_performance_data.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

AppDatabase& db() { return *seeded().db; }

struct AccountRows {
  std::vector<Expense> contributions = expensesDao(db()).expensesForInvestmentAccount("inv0");
  std::vector<InvestmentSnapshot> snapshots =
      db().select<InvestmentSnapshot>("WHERE account_id = 'inv0' AND is_hidden = 0 ORDER BY snapshot_date DESC");
  std::vector<MoneyReceivedWithTransfer> withdrawals = incomeDao(db()).moneyReceivedForInvestmentAccount("inv0");
};

const AccountRows& rows() {
  static const AccountRows r;
  return r;
}

// arg 0: all years; 1: one year.
void BM_InvestmentLedger(benchmark::State& state) {
  const AccountRows& r = rows();
  const std::optional<int> year =
      state.range(0) ? std::optional(QDateTime::fromMSecsSinceEpoch(seeded().end).date().year() - 5) : std::nullopt;
  size_t entries = 0;
  for (auto _ : state) {
    const InvLedger ledger = buildInvestmentLedger(r.contributions, r.snapshots, r.withdrawals, year);
    entries = ledger.pending.size() + ledger.posted.size();
  }
  state.counters["entries"] = double(entries);
  state.SetLabel(state.range(0) ? "one year" : "all years");
}

void BM_InvestmentPerformance(benchmark::State& state) {
  const AccountRows& r = rows();
  const auto flows = investmentFlows(r.contributions, r.withdrawals);
  for (auto _ : state)
    benchmark::DoNotOptimize(InvestmentPerformanceData::compute(r.contributions, flows, r.snapshots, 80000, 60000));
}

// The accounts stream's first list: it sums every account's money by
// investment account over the 100,000 expenses.
void BM_InvestmentAccountsFirstResult(benchmark::State& state) {
  db();
  for (auto _ : state) {
    bool delivered = false;
    auto sub = investmentsDao(db()).watchAccountsWithSnapshot([&](const auto&) { delivered = true; });
    pumpUntil([&] { return delivered; });
  }
}

// A page made for the account until all six streams have delivered.
void BM_InvestmentPageFirstResults(benchmark::State& state) {
  db();
  for (auto _ : state) {
    InvestmentPageProvider page(db(), "inv0");
    pumpUntil([&] {
      return page.account() && !page.snapshots().empty() && !page.contributions().empty() &&
             !page.withdrawals().empty() && !page.bankAccounts().empty();
    });
    benchmark::DoNotOptimize(page.ledger());
  }
}

// What one rebuild of the account page reads from a loaded view-model: the
// ledger of the chosen year, the years, the all-years lookup of the
// selected entry, the year's check-ins and flows, the totals and the
// performance figures.
void BM_InvestmentPageRebuildReads(benchmark::State& state) {
  db();
  InvestmentPageProvider page(db(), "inv0");
  pumpUntil([&] {
    return page.account() && !page.snapshots().empty() && !page.contributions().empty() &&
           !page.withdrawals().empty() && !page.bankAccounts().empty();
  });
  const std::optional<int> year = QDateTime::fromMSecsSinceEpoch(seeded().end).date().year() - 1;
  const QString selected = page.contributions().back().id;
  for (auto _ : state) {
    benchmark::DoNotOptimize(page.ledger(year));
    benchmark::DoNotOptimize(page.years());
    benchmark::DoNotOptimize(page.ledger(std::nullopt).find(selected));
    const auto checkins = page.snapshotsIn(year);
    const auto flows = page.flowsIn(year);
    const auto totals = page.totals();
    benchmark::DoNotOptimize(InvestmentPerformanceData::compute(
        page.contributions(), page.flows(), page.snapshots(), totals->currentValue.value_or(0.0),
        totals->investedBase()));
    benchmark::DoNotOptimize(checkins.size() + flows.size());
  }
}

}  // namespace

BENCHMARK(BM_InvestmentLedger)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvestmentPerformance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvestmentAccountsFirstResult)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvestmentPageFirstResults)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvestmentPageRebuildReads)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
