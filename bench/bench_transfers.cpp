// The transfers list over the seeded ten-year history (see insights_seed.h)
// plus 2,000 logged transfers: the first list of the live query the list
// screen binds to, and the list model's grouping of it. Each should stay
// under a frame (16 ms).
#include <benchmark/benchmark.h>

#include "bench_main.h"

#include "features/transfers/transfer_logic.h"
#include "features/transfers/transfers_list_model.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

constexpr int kTransfers = 2'000;

AppDatabase& db() {
  static bool logged = [] {
    Seeded& s = seeded();
    TransfersDao dao(*s.db);
    for (int i = 0; i < kTransfers; ++i)
      dao.logTransfer(25 + (i % 400), QStringLiteral("acct%1").arg(i % kAccounts),
                      QStringLiteral("acct%1").arg((i + 1) % kAccounts), s.start + qint64(i) * (3650 * kDay / kTransfers));
    return true;
  }();
  (void)logged;
  return *seeded().db;
}

void BM_TransfersFirstList(benchmark::State& state) {
  db();
  for (auto _ : state) {
    bool delivered = false;
    Subscription sub = TransfersDao(db()).watchAllTransfersWithAccounts(
        [&](const std::vector<TransferWithAccounts>& list) {
          delivered = true;
          benchmark::DoNotOptimize(list.size());
        });
    pumpUntil([&] { return delivered; });
  }
}

void BM_TransfersListModelFirstList(benchmark::State& state) {
  db();
  for (auto _ : state) {
    TransfersListModel model(db());
    pumpUntil([&] { return model.isLoaded(); });
    benchmark::DoNotOptimize(model.rowCount());
  }
}

void BM_TransfersGrouping(benchmark::State& state) {
  const auto list = TransfersDao(db()).allTransfersWithAccounts();
  for (auto _ : state) benchmark::DoNotOptimize(groupTransfersByMonth(list));
}

}  // namespace

BENCHMARK(BM_TransfersFirstList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransfersListModelFirstList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransfersGrouping)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return cw::bench::runBenchmarks(argc, argv); }
