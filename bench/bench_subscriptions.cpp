// The subscription screens' reads over the ten-year seed (see insights_seed.h)
// with 30 subscriptions, every 20th expense and card charge linked to one:
// the list's paid set and live query, the spending charts and the
// suggestions' detection, each under a frame (16 ms).
#include "bench_main.h"
#include <benchmark/benchmark.h>

#include "core/database/daos/subscriptions_dao.h"
#include "features/subscriptions/subscriptions_list_logic.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

// Reads of SubscriptionsDao are timed over the shared seeded database, once subscriptionsSeeded()
// has added subscriptions and linked existing expenses and charges to them. That setup sits in a
// static initializer, so it runs once, and each benchmark triggers it before its loop. Dates and
// years are also worked out before the loops, leaving only the DAO's work inside.
constexpr int kSubscriptions = 30;

AppDatabase& subscriptionsSeeded() {
  static AppDatabase& db = []() -> AppDatabase& {
    AppDatabase& d = *seeded().db;
    const qint64 end = seeded().end;
    d.transaction([&] {
      const char* cycles[] = {"monthly", "monthly", "weekly", "annual", "custom", "quarterly"};
      for (int i = 0; i < kSubscriptions; ++i) {
        auto s = SubscriptionsCompanion::insert(QStringLiteral("sub%1").arg(i), QStringLiteral("Service %1").arg(i),
                                                5 + i, end);
        // Monthly stands twice among the six cycles, so 10 of the 30 subscriptions are monthly and
        // each other cycle gets 5.
        s.billingCycle = QString::fromLatin1(cycles[i % 6]);
        // Days stay within 1 to 28, which every month has; i = 28 starts again at day 1.
        s.billingDay = std::optional<qint64>(1 + i % 28);
        // Index 4 is the "custom" cycle, the one given an interval in days: i = 4, 10, 16, 22 and
        // 28 get 14, 20, 26, 32 and 38.
        if (i % 6 == 4) s.repeatIntervalDays = std::optional<qint64>(10 + i);
        // Five are inactive: sub0, sub7, sub14, sub21 and sub28.
        if (i % 7 == 0) s.isActive = qint64(0);
        d.insert(s);
      }
      // substr(id, 2) drops the first character of the id and the rest is read as a number. Number
      // 40 is linked to sub2 (40 / 20 % 30), and number 600 wraps round to sub0. The space in "%
      // 20" matters, since QString::arg would take "%20" for a place marker.
      for (const char* table : {"expenses", "cc_charges"})
        d.customStatement(QStringLiteral("UPDATE %1 SET subscription_id = 'sub' || (CAST(substr(id, 2) AS INTEGER) "
                                         "/ 20 % %2) WHERE CAST(substr(id, 2) AS INTEGER) % 20 = 0")
                              .arg(QLatin1String(table))
                              .arg(kSubscriptions),
                          {}, {QString::fromLatin1(table)});
    });
    return d;
  }();
  return db;
}

void BM_PaidSubscriptionIdsThisMonth(benchmark::State& state) {
  SubscriptionsDao dao(subscriptionsSeeded());
  const auto [start, end] = subscriptionMonthWindow(QDateTime::currentDateTime());
  for (auto _ : state) benchmark::DoNotOptimize(dao.getPaidSubscriptionIds(start, end));
}

void BM_SubscriptionsWatchAllFirstResult(benchmark::State& state) {
  SubscriptionsDao dao(subscriptionsSeeded());
  for (auto _ : state) {
    bool arrived = false;
    // The callback writes to arrived by reference. sub is declared after the flag and so destroyed
    // before it, at the end of each pass, and the next pass subscribes anew.
    Subscription sub = dao.watchAll([&](const std::vector<SubscriptionRow>& rows) {
      arrived = true;
      benchmark::DoNotOptimize(rows.size());
    });
    pumpUntil([&] { return arrived; });
  }
}

// The spending charts and the suggestions.
void BM_MonthlyLinkedSpendThisYear(benchmark::State& state) {
  SubscriptionsDao dao(subscriptionsSeeded());
  const int year = QDate::currentDate().year();
  for (auto _ : state) benchmark::DoNotOptimize(dao.monthlyLinkedSpend(year));
}

void BM_YoyComparison(benchmark::State& state) {
  SubscriptionsDao dao(subscriptionsSeeded());
  const int year = QDate::currentDate().year();
  // Compares last year with the current one, both taken from today's date and not from the end of
  // the seed.
  for (auto _ : state) benchmark::DoNotOptimize(dao.yoyComparison(year - 1, year));
}

// sub0 has links across all ten years.
void BM_PerSubscriptionMonthly(benchmark::State& state) {
  SubscriptionsDao dao(subscriptionsSeeded());
  for (auto _ : state) benchmark::DoNotOptimize(dao.perSubscriptionMonthly(QStringLiteral("sub0")));
}

// About 5,000 expenses and the card charges of the last 180 days.
void BM_DetectRecurringPatterns(benchmark::State& state) {
  SubscriptionsDao dao(subscriptionsSeeded());
  for (auto _ : state) benchmark::DoNotOptimize(dao.detectRecurringPatterns());
}

}  // namespace

BENCHMARK(BM_MonthlyLinkedSpendThisYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YoyComparison)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerSubscriptionMonthly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetectRecurringPatterns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaidSubscriptionIdsThisMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubscriptionsWatchAllFirstResult)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
