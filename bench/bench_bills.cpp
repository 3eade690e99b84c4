// The Bills schedule over the ten-year seed (insights_seed.h plus
// bills_seed.h): a provider's first item list — the ten first query results
// and the engine — must stay under a frame (16 ms), and so must a month shift.
#include "bench_main.h"

#include <QCoreApplication>

#include "bills_seed.h"
#include "core/schedule/bills_overview_logic.h"
#include "features/bills/bills_overview_provider.h"

using namespace cw;
using namespace cw::bench;

namespace {

// Seeding runs inside a static's initializer, so it happens once per process whichever caller
// comes first, and later calls only return the reference. The schedule rows go into the shared
// seed and stay there.
AppDatabase& scheduleDb() {
  static AppDatabase& db = [] () -> AppDatabase& {
    Seeded& s = seeded();
    seedSchedule(*s.db, s.start, s.end);
    return *s.db;
  }();
  return db;
}

// Ten query results, the dismissed explainers and the tracking moment.
constexpr int kFirstArrivals = 12;

// `arrived` is a reference because the caller's listener raises it while events are processed
// here. There is no timeout: a `count` above the notifications that really come loops forever.
void waitForArrivals(const int& arrived, int count) {
  while (arrived < count) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The provider is built and destroyed inside the timed loop, so each pass pays for a cold start.
void BM_BillsProviderFirstItems(benchmark::State& state) {
  AppDatabase& db = scheduleDb();
  size_t items = 0;
  for (auto _ : state) {
    BillsOverviewProvider p(db, BillsOverviewProvider::Options{.createPendingTransfers = false});
    int arrived = 0;
    p.addListener([&arrived] { ++arrived; });
    waitForArrivals(arrived, kFirstArrivals);
    items = size_t(p.items().size());
    benchmark::DoNotOptimize(items);
  }
  state.counters["items"] = double(items);
}

// The six month queries again, then the engine.
void BM_BillsProviderMonthShift(benchmark::State& state) {
  AppDatabase& db = scheduleDb();
  // One provider serves all passes. Its first twelve arrivals are drained before timing, or a late
  // one would be counted towards the first shift.
  BillsOverviewProvider p(db, BillsOverviewProvider::Options{.createPendingTransfers = false});
  int arrived = 0;
  p.addListener([&arrived] { ++arrived; });
  waitForArrivals(arrived, kFirstArrivals);
  int step = -1;
  for (auto _ : state) {
    // Reset before the shift, so a notification sent during the call itself still counts towards
    // the seven.
    arrived = 0;
    // The sign flips each pass, so the shown month alternates: starting in July it goes June,
    // July, June, and never drifts away from the seeded range.
    step < 0 ? p.prevMonth() : p.nextMonth();
    step = -step;
    waitForArrivals(arrived, 7);  // the shift itself and six month queries
    benchmark::DoNotOptimize(p.items().size());
  }
}

// The engine alone over a month of the seeded inputs' size.
void BM_BuildScheduleItems(benchmark::State& state) {
  namespace sc = cw::schedule;
  // Taken once, so each pass builds the same month from the same inputs.
  const QDateTime now = QDateTime::currentDateTime();
  QList<sc::BillInput> bills;
  // Days run from 1 to 31 (b = 30 gives 31), so short months are covered too; odd bills are
  // posted, even ones have no status.
  for (int b = 0; b < kBills; ++b)
    bills.append({QStringLiteral("bill%1").arg(b), QStringLiteral("Bill"), 40.0 + b, 1 + b % 31,
                  now.addYears(-10), QStringLiteral("Debit"), b % 2 ? std::optional<QString>("posted") : std::nullopt,
                  40.0});
  QList<sc::SubscriptionInput> subs;
  for (int s = 0; s < kSubscriptions; ++s)
    subs.append({QStringLiteral("sub%1").arg(s), QStringLiteral("Service"), 9.99,
                 QString::fromLatin1(s % 3 ? "monthly" : "custom"), 1 + s % 28, now.date().addYears(-3), 9 + s,
                 s % 2 == 0});
  QList<sc::TransferInput> transfers;
  for (int t = 0; t < kScheduledTransfers; ++t)
    transfers.append({QStringLiteral("plan%1").arg(t), QStringLiteral("Plan"), 100, {now.addDays(-t), now.addDays(-30)},
                      QString::fromLatin1(t % 2 ? "weekly" : "monthly"), 1 + t * 4, 1 + t, std::nullopt});
  QList<sc::PaycheckPresetInput> presets;
  for (int p = 0; p < kPresets; ++p)
    presets.append({QStringLiteral("preset%1").arg(p), QStringLiteral("Employer"), 1800, QStringLiteral("biweekly"),
                    now.addYears(-10).addDays(p)});
  // Forty consecutive days from today, so some keys always fall outside the month being built.
  QSet<QString> skips;
  for (int k = 0; k < 40; ++k) skips.insert(sc::skipKey(QStringLiteral("sub%1").arg(k % kSubscriptions), now.date().addDays(k)));
  for (auto _ : state)
    benchmark::DoNotOptimize(sc::buildScheduleItems(now.date().year(), now.date().month(), now, bills, subs, transfers, {},
                                                presets, skips, now.addYears(-1)));
}

}  // namespace

BENCHMARK(BM_BillsProviderFirstItems)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BillsProviderMonthShift)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BuildScheduleItems)->Unit(benchmark::kMicrosecond);

// The last argument hands the seeding to the runner; the static makes a repeated call harmless.
int main(int argc, char** argv) { return cw::bench::runBenchmarks(argc, argv, nullptr, [] { scheduleDb(); }); }
