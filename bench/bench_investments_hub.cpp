// The investments hub's first list over the seeded ten-year history (see
// insights_seed.h) with 15 more investment accounts, each with a year of
// monthly check-ins: the accounts stream's first result plus the summary
// strip's figures should stay under a frame (16 ms).
#include <benchmark/benchmark.h>

#include "bench_main.h"

#include "features/investments/investment_page_logic.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

AppDatabase& db() {
  static AppDatabase* ready = [] {
    AppDatabase* d = seeded().db.get();
    const qint64 end = seeded().end;
    const char* types[] = {"401k", "roth_ira", "brokerage", "crypto", "hsa"};
    for (int a = 0; a < 15; ++a) {
      const QString id = QStringLiteral("hub%1").arg(a);
      auto row = InvestmentAccountsCompanion::insert(id, QStringLiteral("Hub account %1").arg(a), end);
      row.accountType = QString::fromLatin1(types[a % 5]);
      d->insert(row);
      for (int m = 0; m < 12; ++m)
        investmentsDao(*d).insertSnapshot(id, 1000.0 * (a + 1) + 25 * m, end - qint64(12 - m) * 30 * 86'400'000);
    }
    return d;
  }();
  return *ready;
}

void BM_InvestmentHubFirstList(benchmark::State& state) {
  db();
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(seeded().end);
  size_t accounts = 0;
  for (auto _ : state) {
    bool delivered = false;
    auto sub = investmentsDao(db()).watchAccountsWithSnapshot([&](const std::vector<InvestmentAccountWithSnapshot>& list) {
      accounts = list.size();
      benchmark::DoNotOptimize(InvestmentListSummary::of(list, now));
      delivered = true;
    });
    pumpUntil([&] { return delivered; });
  }
  state.counters["accounts"] = double(accounts);
}

}  // namespace

BENCHMARK(BM_InvestmentHubFirstList)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
