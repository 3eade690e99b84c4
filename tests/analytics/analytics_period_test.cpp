/*
 * Checks the calendar arithmetic behind the analytics periods: how out-of-range month and day
 * numbers turn into dates, and which bounds, labels and trend ranges each kind of period gives.
 * Table rows hold expectations written out by hand, and one loop compares them getter by getter.
 * The expected instants are built in local time, so each test first asserts the New York zone flag
 * and stops there if it is not set. The later tests cover stepping, the limit on moving forward,
 * and equality.
 */
#include <gtest/gtest.h>

#include "features/analytics/analytics_period.h"
#include "support/new_york_time.h"

namespace cw {
namespace {

// Local wall-clock time. The hours passed in the tables are noise on purpose: a period has to drop
// them and start at midnight.
QDateTime at(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }
QDateTime day(int y, int m, int d) { return QDate(y, m, d).startOfDay(); }

TEST(PeriodDate, CarriesMonthsAndDaysBothWays) {
  ASSERT_TRUE(test::kNewYorkTimeZone);
  // Month 0 is December of the year before, so month -8 of 2025 counts back eight more to April
  // 2024. Day 0 is the last day of the month before, so day -89 of January 2025 is December 31
  // less 89 days, October 3.
  struct Case {
    int y, m, d;
    QDate want;
  } cases[] = {
      {2025, 0, 1, {2024, 12, 1}},   {2025, 13, 1, {2026, 1, 1}},  {2025, -8, 1, {2024, 4, 1}},
      {2025, -12, 1, {2023, 12, 1}}, {2025, 25, 1, {2027, 1, 1}},  {2025, 3, 0, {2025, 2, 28}},
      {2024, 3, 0, {2024, 2, 29}},   {2025, 1, -89, {2024, 10, 3}}, {2025, 12, 32, {2026, 1, 1}},
  };
  for (const Case& c : cases) {
    const QDateTime got = periodDate(c.y, c.m, c.d);
    EXPECT_EQ(got.date(), c.want) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(got.time(), QTime(0, 0));
  }
}

// One row per period: its bounds and words.
struct Row {
  const char* name;
  AnalyticsPeriod period;
  // The end is exclusive, the midnight after the last day, while lastDay is the inclusive date
  // that people read. The prior span runs from priorStart up to start, so it needs no end of its
  // own.
  QDateTime start, end, lastDay, priorStart;
  QString label, priorLabel, priorChip;
  // Whole months with an exclusive end. A month period looks back over six months including
  // itself: December 2025 gives July 1 to January 1.
  QDateTime trendFrom, trendTo;
};

TEST(AnalyticsPeriod, BoundsLabelsAndTrendRanges) {
  ASSERT_TRUE(test::kNewYorkTimeZone);
  // A last-90-days period starts 90 days before its last day and counts both ends, so it covers 91
  // dates: December 2 to March 1 is 30 + 31 + 29 + 1. Its prior span has the same length and
  // starts on September 2. A custom period moves back by its own number of days, not by a month:
  // 31 days before May 1 is March 31. Its trend covers the months it touches, cut to the last
  // twelve.
  const Row rows[] = {
      {"December", AnalyticsPeriod::month(at(2025, 12, 17, 15, 30)), day(2025, 12, 1), day(2026, 1, 1),
       day(2025, 12, 31), day(2025, 11, 1), "December 2025", "November", "Nov", day(2025, 7, 1), day(2026, 1, 1)},
      {"December stepped into January", AnalyticsPeriod::month(at(2025, 12, 3)).step(1), day(2026, 1, 1),
       day(2026, 2, 1), day(2026, 1, 31), day(2025, 12, 1), "January 2026", "December", "Dec", day(2025, 8, 1),
       day(2026, 2, 1)},
      {"leap February", AnalyticsPeriod::month(at(2024, 2, 10)), day(2024, 2, 1), day(2024, 3, 1), day(2024, 2, 29),
       day(2024, 1, 1), "February 2024", "January", "Jan", day(2023, 9, 1), day(2024, 3, 1)},
      {"plain February", AnalyticsPeriod::month(at(2025, 2, 10)), day(2025, 2, 1), day(2025, 3, 1),
       day(2025, 2, 28), day(2025, 1, 1), "February 2025", "January", "Jan", day(2024, 9, 1), day(2025, 3, 1)},
      {"year", AnalyticsPeriod::year(2025), day(2025, 1, 1), day(2026, 1, 1), day(2025, 12, 31), day(2024, 1, 1),
       "2025", "2024", "2024", day(2025, 1, 1), day(2026, 1, 1)},
      {"90 days over leap day", AnalyticsPeriod::last90Days(at(2024, 3, 1, 22, 15)), day(2023, 12, 2),
       day(2024, 3, 2), day(2024, 3, 1), day(2023, 9, 2), "Last 90 days", "the 90 days before", "prior",
       day(2023, 12, 1), day(2024, 4, 1)},
      {"90 days in January", AnalyticsPeriod::last90Days(at(2025, 1, 15, 9)), day(2024, 10, 17), day(2025, 1, 16),
       day(2025, 1, 15), day(2024, 7, 18), "Last 90 days", "the 90 days before", "prior", day(2024, 10, 1),
       day(2025, 2, 1)},
      {"one-day custom", AnalyticsPeriod::custom(at(2025, 6, 3, 18), at(2025, 6, 3, 7)), day(2025, 6, 3),
       day(2025, 6, 4), day(2025, 6, 3), day(2025, 6, 2), "Jun 3 - Jun 3", "the 1 day before", "prior",
       day(2025, 6, 1), day(2025, 7, 1)},
      {"May custom goes back 31 days", AnalyticsPeriod::custom(at(2025, 5, 1), at(2025, 5, 31)), day(2025, 5, 1),
       day(2025, 6, 1), day(2025, 5, 31), day(2025, 3, 31), "May 1 - May 31", "the 31 days before", "prior",
       day(2025, 5, 1), day(2025, 6, 1)},
      {"long custom keeps the last 12 months", AnalyticsPeriod::custom(at(2023, 6, 10), at(2025, 3, 5)),
       day(2023, 6, 10), day(2025, 3, 6), day(2025, 3, 5), day(2021, 9, 13), "Jun 10 - Mar 5",
       "the 635 days before", "prior", day(2024, 4, 1), day(2025, 4, 1)},
      {"custom within a month", AnalyticsPeriod::custom(at(2025, 3, 3), at(2025, 3, 20)), day(2025, 3, 3),
       day(2025, 3, 21), day(2025, 3, 20), day(2025, 2, 13), "Mar 3 - Mar 20", "the 18 days before", "prior",
       day(2025, 3, 1), day(2025, 4, 1)},
      // 2025-03-09 is 23 hours long in New York; the span still counts calendar days.
      {"custom over the spring change", AnalyticsPeriod::custom(at(2025, 3, 1), at(2025, 3, 31)), day(2025, 3, 1),
       day(2025, 4, 1), day(2025, 3, 31), day(2025, 1, 29), "Mar 1 - Mar 31", "the 31 days before", "prior",
       day(2025, 3, 1), day(2025, 4, 1)},
      {"custom over the autumn change", AnalyticsPeriod::custom(at(2024, 11, 1), at(2024, 11, 30)),
       day(2024, 11, 1), day(2024, 12, 1), day(2024, 11, 30), day(2024, 10, 2), "Nov 1 - Nov 30",
       "the 30 days before", "prior", day(2024, 11, 1), day(2024, 12, 1)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const AnalyticsPeriod& p = r.period;
    EXPECT_EQ(p.start(), r.start);
    EXPECT_EQ(p.end(), r.end);
    EXPECT_EQ(p.lastDay(), r.lastDay);
    EXPECT_EQ(p.priorStart(), r.priorStart);
    // The millisecond bounds must name the same instants as the dates, because range queries take
    // milliseconds, not dates.
    EXPECT_EQ(p.fromMs(), r.start.toMSecsSinceEpoch());
    EXPECT_EQ(p.toMs(), r.end.toMSecsSinceEpoch());
    EXPECT_EQ(p.priorFromMs(), r.priorStart.toMSecsSinceEpoch());
    EXPECT_EQ(p.label(), r.label);
    EXPECT_EQ(p.priorLabel(), r.priorLabel);
    EXPECT_EQ(p.priorChipLabel(), r.priorChip);
    EXPECT_EQ(p.trendRange().first, r.trendFrom);
    EXPECT_EQ(p.trendRange().second, r.trendTo);
    EXPECT_EQ(p.start().time(), QTime(0, 0));
    EXPECT_EQ(p.end().time(), QTime(0, 0));
  }
}

TEST(AnalyticsPeriod, DaylightSavingSpansAreNotMultiplesOf24Hours) {
  ASSERT_TRUE(test::kNewYorkTimeZone);
  const AnalyticsPeriod march = AnalyticsPeriod::month(at(2025, 3, 15));
  // March loses one hour, leaving 743. The LL matters: 743 hours are 2,674,800,000 ms, more than a
  // 32-bit int can hold.
  EXPECT_EQ(march.toMs() - march.fromMs(), (31LL * 24 - 1) * 3600 * 1000);
  const AnalyticsPeriod oneDay = AnalyticsPeriod::custom(at(2024, 11, 3), at(2024, 11, 3));
  EXPECT_EQ(oneDay.toMs() - oneDay.fromMs(), 25LL * 3600 * 1000);
  // The day count comes from calendar dates, so a 25-hour day is still one day.
  EXPECT_EQ(oneDay.priorLabel(), "the 1 day before");
}

TEST(AnalyticsPeriod, ShortLabelsDependOnTheCurrentYear) {
  ASSERT_TRUE(test::kNewYorkTimeZone);
  const AnalyticsPeriod march = AnalyticsPeriod::month(at(2025, 3, 4));
  // The argument is the current time, not part of the period. A month drops its year only while
  // that year is the current one, so the same March gains "2025" once January 2026 arrives.
  EXPECT_EQ(march.shortLabel(at(2025, 11, 2)), "March");
  EXPECT_EQ(march.shortLabel(at(2026, 1, 2)), "March 2025");
  EXPECT_EQ(AnalyticsPeriod::last90Days(at(2025, 3, 4)).shortLabel(at(2025, 3, 4)), "90 days");
  EXPECT_EQ(AnalyticsPeriod::year(2024).shortLabel(at(2025, 3, 4)), "2024");
  EXPECT_EQ(AnalyticsPeriod::custom(at(2025, 3, 3), at(2025, 3, 20)).shortLabel(at(2025, 3, 4)), "Mar 3 - Mar 20");
}

TEST(AnalyticsPeriod, SteppingAndForwardLimit) {
  ASSERT_TRUE(test::kNewYorkTimeZone);
  const QDateTime now = at(2025, 6, 15, 12);
  const AnalyticsPeriod june = AnalyticsPeriod::month(now);
  // The running month is the last one reachable; stepping back one month makes a step forward
  // possible again.
  EXPECT_FALSE(june.canStepForward(now));
  EXPECT_TRUE(june.step(-1).canStepForward(now));
  EXPECT_EQ(june.step(-1).step(1), june);
  EXPECT_EQ(june.step(-18).label(), "December 2023");  // no lower limit
  EXPECT_FALSE(AnalyticsPeriod::year(2025).canStepForward(now));
  EXPECT_TRUE(AnalyticsPeriod::year(2024).canStepForward(now));
  EXPECT_EQ(AnalyticsPeriod::year(2025).step(-3), AnalyticsPeriod::year(2022));

  const AnalyticsPeriod last90 = AnalyticsPeriod::last90Days(now);
  const AnalyticsPeriod custom = AnalyticsPeriod::custom(at(2024, 1, 1), at(2024, 1, 9));
  // Only months and years can be stepped. The other kinds return themselves unchanged, even the
  // custom range that lies wholly in the past, and so never offer a step forward.
  EXPECT_EQ(last90.step(1), last90);
  EXPECT_EQ(custom.step(-1), custom);
  EXPECT_FALSE(last90.canStepForward(now));
  EXPECT_FALSE(custom.canStepForward(now));
}

TEST(AnalyticsPeriod, EqualityComparesKindAndBounds) {
  ASSERT_TRUE(test::kNewYorkTimeZone);
  EXPECT_EQ(AnalyticsPeriod::month(at(2025, 5, 2, 8)), AnalyticsPeriod::month(at(2025, 5, 30, 23, 59)));
  // Both sides run from May 1 to June 1, so only the kind tells them apart.
  EXPECT_NE(AnalyticsPeriod::month(at(2025, 5, 2)), AnalyticsPeriod::custom(at(2025, 5, 1), at(2025, 5, 31)));
  EXPECT_EQ(AnalyticsPeriod::custom(at(2025, 5, 1, 9), at(2025, 5, 31, 1)),
            AnalyticsPeriod::custom(at(2025, 5, 1), at(2025, 5, 31, 23)));
  EXPECT_EQ(periodKindName(PeriodKind::last90Days), "PeriodKind.last90Days");
}

}  // namespace
}  // namespace cw
