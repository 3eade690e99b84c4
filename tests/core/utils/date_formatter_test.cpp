#include <gtest/gtest.h>

#include "../../shared/qt_print.h"

#include "core/clock.h"
#include "core/utils/date_formatter.h"
#include "support/local_time.h"
#include "support/new_york_time.h"

using namespace cw;
using test::local;
using test::localMs;

TEST(DateFormatter, FixedEnglishForms) {
  const QDateTime d = local(2025, 1, 5, 9, 5);  // a Sunday
  const qint64 ms = d.toMSecsSinceEpoch();
  EXPECT_EQ(formatDate(ms), "Jan 5, 2025");
  EXPECT_EQ(formatShortDate(ms), "1/5");
  EXPECT_EQ(formatMonthYear(ms), "Jan 2025");
  EXPECT_EQ(formatTime(ms), "9:05 AM");
  EXPECT_EQ(formatDayMonth(d), "Jan 5");
  EXPECT_EQ(formatDateKey(d), "2025-01-05");
  EXPECT_EQ(formatMonthLong(d), "January");
  EXPECT_EQ(formatMonthShort(d), "Jan");
  EXPECT_EQ(formatMonthYearLong(d), "January 2025");
  EXPECT_EQ(formatWeekdayLong(d), "Sunday, January 5");

  const QDateTime late = local(2025, 11, 9, 23, 59);
  EXPECT_EQ(formatDateKey(late), "2025-11-09");
  EXPECT_EQ(formatDate(late.toMSecsSinceEpoch()), "Nov 9, 2025");
  EXPECT_EQ(formatShortDate(local(2025, 12, 31).toMSecsSinceEpoch()), "12/31");
  EXPECT_EQ(formatMonthShort(local(2025, 9, 1)), "Sep");
  EXPECT_EQ(formatWeekdayLong(local(2025, 9, 1)), "Monday, September 1");
}

TEST(DateFormatter, ReadsDateTimesByTheirLocalFields) {
  // 03:30 UTC on 5 January is still 4 January in New York.
  const QDateTime utc(QDate(2025, 1, 5), QTime(3, 30), Qt::UTC);
  EXPECT_EQ(formatDateKey(utc), "2025-01-04");
  EXPECT_EQ(formatDayMonth(utc), "Jan 4");
  EXPECT_EQ(formatTime(utc.toMSecsSinceEpoch()), "10:30 PM");
}

TEST(DateFormatter, TwelveHourClock) {
  const std::pair<QTime, const char*> cases[] = {{QTime(0, 0), "12:00 AM"},   {QTime(0, 30), "12:30 AM"},
                                                 {QTime(11, 59), "11:59 AM"}, {QTime(12, 0), "12:00 PM"},
                                                 {QTime(13, 7), "1:07 PM"},   {QTime(23, 5), "11:05 PM"}};
  for (const auto& [t, expected] : cases) {
    EXPECT_EQ(formatTime(QDateTime(QDate(2025, 3, 1), t).toMSecsSinceEpoch()), expected) << expected;
  }
}

TEST(DayChipLabel, CountsCalendarDaysAcrossDaylightSaving) {
  // Today is Monday 10 March 2025, 00:30, the day after clocks went forward:
  // less than 24 hours after Sunday 01:00, which is still "Yesterday".
  ScopedClockOverride clock(localMs(2025, 3, 10, 0, 30));
  EXPECT_EQ(dayChipLabel(local(2025, 3, 10, 23, 0)), "Today");
  EXPECT_EQ(dayChipLabel(local(2025, 3, 9, 1, 0)), "Yesterday");
  EXPECT_EQ(dayChipLabel(local(2025, 3, 8, 23, 59)), "Mar 8");
  EXPECT_EQ(dayChipLabel(local(2025, 3, 11, 0, 0)), "Mar 11");  // future dates get their date

  clock.set(localMs(2025, 11, 3, 23, 30));  // the day after clocks went back
  EXPECT_EQ(dayChipLabel(local(2025, 11, 2, 0, 0)), "Yesterday");
  EXPECT_TRUE(isToday(local(2025, 11, 3)));
  EXPECT_FALSE(isToday(local(2025, 11, 4)));
  EXPECT_FALSE(isToday(local(2024, 11, 3)));
}

TEST(DateWithDefaultTime, TodayIsTheTimeEnteredOrNowAnotherDayNoon) {
  ScopedClockOverride clock(localMs(2025, 6, 15, 10, 0));
  const QDateTime current = local(2025, 6, 15, 8, 15, 42);
  // Today keeps the form's time of today to the millisecond.
  EXPECT_EQ(dateWithDefaultTime(local(2025, 6, 15), current), current);
  EXPECT_EQ(dateWithDefaultTime(local(2025, 6, 14, 19, 45), current), local(2025, 6, 14, 12, 0));
  EXPECT_EQ(dateWithDefaultTime(local(2025, 6, 16, 3, 0), current), local(2025, 6, 16, 12, 0));
  // A date on the day clocks change still gets noon on that calendar day.
  EXPECT_EQ(dateWithDefaultTime(local(2025, 3, 9, 5, 0), current), local(2025, 3, 9, 12, 0));
  // Back to today from another day: now, not that day's time.
  clock.set(localMs(2025, 3, 9, 10) + 1234);
  EXPECT_EQ(dateWithDefaultTime(local(2025, 3, 9), local(2025, 3, 8, 12, 0)),
            QDateTime::fromMSecsSinceEpoch(localMs(2025, 3, 9, 10) + 1234));
  EXPECT_FALSE(todayStamp(QDate(2025, 3, 8), local(2025, 3, 9, 9, 0)));
}
