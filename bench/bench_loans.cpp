// The loans list's three streams over the ten-year seed (see insights_seed.h)
// with 40 loans owed, 3,600 of their payments and 60 loans given added: each
// first result should stay under a frame (16 ms).
#include "bench_main.h"
#include <benchmark/benchmark.h>

#include "features/loans/loans_list_provider.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

// Adds the loans to the shared seeded database on the first call only. The benchmark library may
// enter a benchmark function several times while it settles on an iteration count, and the static
// flag keeps those calls from inserting the same ids again.
AppDatabase& loansSeeded() {
  static bool added = false;
  AppDatabase& db = *seeded().db;
  if (!added) {
    added = true;
    const qint64 end = seeded().end;
    db.transaction([&] {
      for (int i = 0; i < 40; ++i) {
        const QString id = QStringLiteral("bench-loan%1").arg(i);
        auto l = LoansCompanion::insert(id, QStringLiteral("Loan %1").arg(i), 20000, 1000.0 * (i + 1), end);
        l.apr = 0.05;
        l.minPayment = 250.0;
        db.insert(l);
        // Payments step back 30 days at a time from the seed's end: p = 0 falls on it, p = 89 is
        // 2,670 days earlier.
        for (int p = 0; p < 90; ++p)
          db.insert(LoanPaymentsCompanion::insert(QStringLiteral("%1-p%2").arg(id).arg(p), id, 250,
                                                  end - qint64(p) * 30 * kDay, end));
      }
      for (int i = 0; i < 60; ++i) {
        auto g = LoansGivenCompanion::insert(QStringLiteral("bench-given%1").arg(i), QStringLiteral("Friend %1").arg(i),
                                             500, 100.0 * (i % 5), end - i * kDay, end, end);
        // Every third row is inactive (i = 0, 3, 6...), giving 20 inactive and 40 active.
        g.isActive = qint64(i % 3 == 0 ? 0 : 1);
        db.insert(g);
      }
    });
  }
  return db;
}

void BM_LoansListStreams(benchmark::State& state) {
  // Seeding happens before the loop, so it isn't timed.
  AppDatabase& db = loansSeeded();
  size_t rows = 0;
  for (auto _ : state) {
    LoansListProvider provider(db);
    // Waits for both given lists to fill; if one stayed empty, each iteration would run to
    // pumpUntil's time limit.
    pumpUntil([&] { return provider.loaded() && !provider.activeGiven().empty() && !provider.settledGiven().empty(); });
    rows = provider.items(LoansSide::owe).size() + provider.items(LoansSide::owedToMe).size();
  }
  state.counters["rows"] = double(rows);
}

}  // namespace

BENCHMARK(BM_LoansListStreams)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
