// The Bills provider over the benchmarks' ten-year seed (bench/bills_seed.h)
// gives the same items whichever way the local dates of its rows are worked
// out: by Qt's local time for each row, as its reads did before, or by the
// C library's conversion that localDate reads now.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "bills_seed.h"
#include "core/clock.h"
#include "core/schedule/schedule_dates.h"
#include "features/bills/bills_overview_provider.h"
#include "support/temp_dir.h"

using namespace cw;

namespace {

// One line per item, so a difference reads as one.
QStringList linesOf(const QList<schedule::ScheduleItem>& items) {
  QStringList out;
  for (const schedule::ScheduleItem& i : items)
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
               .arg(int(i.kind))
               .arg(i.sourceId, i.name, i.date.toString(Qt::ISODateWithMs))
               .arg(i.date.toMSecsSinceEpoch())
               .arg(i.amount, 0, 'g', 17)
               .arg(int(i.status))
               .arg(i.note.value_or(QStringLiteral("-")), i.presetId.value_or(QStringLiteral("-")));
  return out;
}

struct Month {
  QList<schedule::ScheduleItem> items;
  double subscriptionsNextMonth = 0;
  QList<schedule::ScheduleSource> subscriptionsNotThisMonth;
};

Month monthOf(AppDatabase& db, int offset) {
  BillsOverviewProvider p(db, {.createPendingTransfers = false, .monthOffset = offset});
  EXPECT_TRUE(test::waitFor([&] { return p.bills() && p.transfersLoaded() && p.trackingMoment(); }, 60'000));
  test::pumpEvents(6);
  return {p.items(), p.subscriptionsNextMonth(), p.notThisMonth(schedule::ScheduleKind::subscription)};
}

// Far from UTC, with daylight-saving changes, so a date worked out in
// another zone lands on another day.
class FarFromUtc {
 public:
  FarFromUtc() : before_(qgetenv("TZ")) { zone("Pacific/Auckland"); }
  ~FarFromUtc() { zone(before_); }

 private:
  static void zone(const QByteArray& tz) {
    qputenv("TZ", tz);
    tzset();
  }
  QByteArray before_;
};

TEST(BillsProviderOnTheSeed, ItemsAsWhenEachDateAskedQt) {
  const FarFromUtc zone;
  const ScopedClockOverride clock(QDateTime::currentMSecsSinceEpoch());
  bench::Seeded& s = bench::seeded();
  bench::seedSchedule(*s.db, s.start, s.end);
  // Due and closing days on the cards, so their open charges' dates decide
  // what each card's items ask for.
  s.db->customStatement(QStringLiteral("UPDATE credit_cards SET due_day = 3 + (rowid * 7) % 26, "
                                       "statement_day = 1 + (rowid * 11) % 28"),
                        {}, {QStringLiteral("credit_cards")});
  qsizetype cards = 0;
  for (int offset = -13; offset <= 2; ++offset) {
    localDateThroughQt() = true;
    const Month before = monthOf(*s.db, offset);
    localDateThroughQt() = false;
    const Month after = monthOf(*s.db, offset);
    ASSERT_FALSE(before.items.isEmpty()) << offset;
    cards += std::count_if(before.items.begin(), before.items.end(),
                           [](const auto& i) { return i.kind == schedule::ScheduleKind::cardPayment; });
    EXPECT_EQ(linesOf(after.items), linesOf(before.items)) << "month offset " << offset;
    EXPECT_EQ(after.subscriptionsNextMonth, before.subscriptionsNextMonth) << offset;
    EXPECT_EQ(after.subscriptionsNotThisMonth, before.subscriptionsNotThisMonth) << offset;
  }
  EXPECT_GT(cards, 0);
}

}  // namespace
