// The all-transactions screen's reads over the ten-year seed (see
// insights_seed.h): the recent 100 expenses of one account and of all, next
// to the balance summary and the snapshot reconciliation the account rows
// read. Each should stay under a frame (16 ms).
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "core/database/app_database_daos.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

// The live query's first list, as the expense list waits for it.
void BM_RecentExpensesFirstList(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const std::optional<QString> account =
      state.range(0) == 0 ? std::optional<QString>(QString::fromLatin1(kBusiestAccount)) : std::nullopt;
  size_t rows = 0;
  for (auto _ : state) {
    bool done = false;
    Subscription sub = expensesDao(db).watchRecentExpenses(account, [&](const std::vector<ExpenseWithCategory>& list) {
      rows = list.size();
      done = true;
    });
    pumpUntil([&] { return done; });
  }
  state.SetLabel((state.range(0) == 0 ? std::string("one account, ") : std::string("all accounts, ")) +
                 std::to_string(rows) + " rows");
}

void BM_AccountRowsReads(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const QString id = QString::fromLatin1(kBusiestAccount);
  for (auto _ : state) {
    if (state.range(0) == 0)
      benchmark::DoNotOptimize(dashboardAccountTx(db).snapshotSummary(id));
    else
      benchmark::DoNotOptimize(dashboardSnapshotReport(db).reconcileAccountSnapshots(id).verdict);
  }
  state.SetLabel(state.range(0) == 0 ? "snapshotSummary" : "reconcileAccountSnapshots");
}

}  // namespace

BENCHMARK(BM_RecentExpensesFirstList)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountRowsReads)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return cw::bench::runBenchmarks(argc, argv); }
