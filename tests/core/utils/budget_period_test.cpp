/*
 * Sends each table row through windowFor and labelFor with the same arguments, then compares the
 * window's bounds as moments and the label as text. Expected bounds are built as local dates, so a
 * window that crosses a clock change must still begin and end at local midnight. The rows around 9
 * March and 2 November 2025 rest on New York's clock changes. A separate test measures the length
 * of the week in which clocks go forward.
 */
#include <gtest/gtest.h>

#include "../../shared/qt_print.h"

#include "core/utils/budget_period_calculator.h"
#include "support/local_time.h"
#include "support/new_york_time.h"

using namespace cw;
using test::local;
using test::localMs;

namespace {

// Rows are filled by position, so the field order is part of the table. resetDay and resetNth have
// the same type: swapping them would still compile and quietly test something else.
struct BudgetCase {
  const char* name;
  QString period;
  QDateTime reference;
  // Read according to the period. Weekly counts from Monday = 0, so 6 starts the week on Sunday;
  // monthly takes it as a day of the month. The yearly row sets it to 5 and still gets 1 January.
  std::optional<int> resetDay;
  // Counts for the nth weekday type. When the month has no such weekday, as with a fifth Friday in
  // February 2025, the window starts on the 1st while the label keeps the ordinal.
  std::optional<int> resetNth;
  QString resetType;
  // Without it the nth type falls back to resetDay. An out-of-range 9 windows as 9 mod 7 = 2, a
  // Wednesday, but is labelled "day".
  std::optional<int> resetWeekday;
  // Inclusive: a reference exactly on the start already belongs to this window.
  QDateTime start;
  // Exclusive, and the start of the next window. Range labels therefore name the day before it: an
  // end of 28 March reads "Mar 27".
  QDateTime end;
  const char* label;
};

const QString kWeekly = QStringLiteral("weekly");
const QString kYearly = QStringLiteral("yearly");
const QString kMonthly = QStringLiteral("monthly");
const QString kDayOfMonth = QStringLiteral("day_of_month");
const QString kNth = QStringLiteral("nth_weekday");
// Not the same as 0 in the reset day column: with none a monthly label reads "November 2025", with
// 0 it spells out the range, "Mar 1 - Mar 31".
constexpr std::nullopt_t none = std::nullopt;

}  // namespace

// Monthly windows start at the latest anchor not after the reference. The second Sunday of
// November 2025 is the 9th, so a reference on the 5th gets 12 October to 9 November, yet the label
// still names the reference's month, November.
TEST(BudgetPeriodCalculator, WindowsAndLabels) {
  const BudgetCase cases[] = {
      // Weekly: 5 March 2025 is a Wednesday; the week crosses the spring change.
      {"weekly from Monday", kWeekly, local(2025, 3, 5, 15), 0, none, kDayOfMonth, none, local(2025, 3, 3),
       local(2025, 3, 10), "Week of Mar 3"},
      {"weekly, no reset day is Monday",
       kWeekly,
       local(2025, 3, 5, 15),
       none,
       none,
       {},
       none,
       local(2025, 3, 3),
       local(2025, 3, 10),
       "Week of Mar 3"},
      {"weekly on the start day",
       kWeekly,
       local(2025, 3, 3, 0, 0),
       0,
       none,
       {},
       none,
       local(2025, 3, 3),
       local(2025, 3, 10),
       "Week of Mar 3"},
      {"weekly from Sunday on a Saturday",
       kWeekly,
       local(2025, 3, 8, 23, 59),
       6,
       none,
       {},
       none,
       local(2025, 3, 2),
       local(2025, 3, 9),
       "Week of Mar 2"},
      {"weekly from Sunday on the change day",
       kWeekly,
       local(2025, 3, 9, 12),
       6,
       none,
       {},
       none,
       local(2025, 3, 9),
       local(2025, 3, 16),
       "Week of Mar 9"},
      {"weekly across the year",
       kWeekly,
       local(2025, 1, 1, 9),
       0,
       none,
       {},
       none,
       local(2024, 12, 30),
       local(2025, 1, 6),
       "Week of Dec 30"},
      // Yearly.
      {"yearly", kYearly, local(2025, 6, 15, 10), 5, 2, kNth, 4, local(2025, 1, 1), local(2026, 1, 1), "Year 2025"},
      // Day of month: the anchor is clamped to 28.
      {"reset 31 on 28 Feb", kMonthly, local(2025, 2, 28, 10), 31, none, kDayOfMonth, none, local(2025, 2, 28),
       local(2025, 3, 28), "Feb 28 - Mar 27"},
      {"reset 31 on 27 Feb", kMonthly, local(2025, 2, 27, 10), 31, none, kDayOfMonth, none, local(2025, 1, 28),
       local(2025, 2, 28), "Jan 28 - Feb 27"},
      {"reset 15 in January", kMonthly, local(2025, 1, 10), 15, none, kDayOfMonth, none, local(2024, 12, 15),
       local(2025, 1, 15), "Dec 15 - Jan 14"},
      {"reset 1 is the calendar month", kMonthly, local(2025, 3, 20), 1, none, kDayOfMonth, none, local(2025, 3, 1),
       local(2025, 4, 1), "March 2025"},
      {"no reset day is the calendar month",
       {},
       local(2025, 11, 2, 1, 30),
       none,
       none,
       {},
       none,
       local(2025, 11, 1),
       local(2025, 12, 1),
       "November 2025"},
      {"reset 0 windows from the 1st but labels the range",
       kMonthly,
       local(2025, 3, 20),
       0,
       none,
       {},
       none,
       local(2025, 3, 1),
       local(2025, 4, 1),
       "Mar 1 - Mar 31"},
      {"nth type without a weekday uses the day of month", kMonthly, local(2025, 3, 20), 10, 2, kNth, none,
       local(2025, 3, 10), local(2025, 4, 10), "Mar 10 - Apr 9"},
      // Nth weekday (Monday = 0): second Sunday around the autumn change on 2 November 2025.
      {"2nd Sunday after the anchor", kMonthly, local(2025, 11, 15), 1, 2, kNth, 6, local(2025, 11, 9),
       local(2025, 12, 14), "2nd Sun -- November 2025"},
      {"2nd Sunday before the anchor", kMonthly, local(2025, 11, 5), 1, 2, kNth, 6, local(2025, 10, 12),
       local(2025, 11, 9), "2nd Sun -- November 2025"},
      {"the anchor day opens the new window", kMonthly, local(2025, 11, 9, 8), none, 2, kNth, 6, local(2025, 11, 9),
       local(2025, 12, 14), "2nd Sun -- November 2025"},
      {"just before the anchor", kMonthly, local(2025, 11, 8, 23, 59), none, 2, kNth, 6, local(2025, 10, 12),
       local(2025, 11, 9), "2nd Sun -- November 2025"},
      {"2nd Friday", kMonthly, local(2025, 3, 20), none, 2, kNth, 4, local(2025, 3, 14), local(2025, 4, 11),
       "2nd Fri -- March 2025"},
      // February and March 2025 have four Fridays: the fifth falls back to the 1st.
      {"5th Friday falls back", kMonthly, local(2025, 2, 10), none, 5, kNth, 4, local(2025, 2, 1), local(2025, 3, 1),
       "5th Fri -- February 2025"},
      {"5th Friday exists in May", kMonthly, local(2025, 5, 31), none, 5, kNth, 4, local(2025, 5, 30),
       local(2025, 6, 1), "5th Fri -- May 2025"},
      {"ordinal 6 and weekday 9", kMonthly, local(2025, 3, 20), none, 6, kNth, 9, local(2025, 3, 1), local(2025, 4, 1),
       "6th day -- March 2025"},
      {"weekday 9 windows as Wednesday", kMonthly, local(2025, 3, 20), none, 1, kNth, 9, local(2025, 3, 5),
       local(2025, 4, 2), "1st day -- March 2025"},
      {"nth weekday across the year", kMonthly, local(2025, 1, 2), none, 1, kNth, 0, local(2024, 12, 2),
       local(2025, 1, 6), "1st Mon -- January 2025"},
  };
  for (const auto& c : cases) {
    const BudgetWindow w =
        BudgetPeriodCalculator::windowFor(c.period, c.reference, c.resetDay, c.resetNth, c.resetType, c.resetWeekday);
    // Converted back from milliseconds so that a mismatch prints as a date; the comparison is
    // still between moments.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(w.start), c.start) << c.name;
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(w.end), c.end) << c.name;
    EXPECT_EQ(
        BudgetPeriodCalculator::labelFor(c.period, c.reference, c.resetDay, c.resetNth, c.resetType, c.resetWeekday),
        QString::fromLatin1(c.label))
        << c.name;
  }
}

TEST(BudgetPeriodCalculator, WeekAcrossSpringChangeIsSevenCalendarDays) {
  const BudgetWindow w = BudgetPeriodCalculator::windowFor(kWeekly, local(2025, 3, 5), 0, none, {}, none);
  // 168 hours less the one skipped on 9 March. Adding a fixed 168 hours to the start would end the
  // week at 01:00 on the 10th.
  EXPECT_EQ(w.end - w.start, 7 * test::kDayMs - test::kHourMs);  // 167 hours, midnight to midnight
  EXPECT_EQ(w.end, localMs(2025, 3, 10));
}
