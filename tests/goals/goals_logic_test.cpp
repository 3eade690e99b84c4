/*
 * Checks the arithmetic behind savings goals with plain values and no database: averages, months
 * left, pace verdicts, finish dates, transfer dates and the summary. Functions that depend on the
 * date take the present moment as an argument, so each case sets its own clock through at(). Small
 * builders fill in bills and goals, and most rules are laid out as tables whose case names appear
 * when a check fails.
 */
#include <gtest/gtest.h>

#include "core/database/daos/savings_dao.h"
#include "daos_accounts/dao_fixture.h"
#include "features/goals/goals_logic.h"

namespace cw::test {
namespace {

// Local time, at noon unless an hour is given. Late hours such as 22 or 23 show that the time of
// day does not push a date due today to the next one.
QDateTime at(int y, int m, int d, int h = 12) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

std::vector<MonthlyNet> months(int n, double each) {
  std::vector<MonthlyNet> out;
  for (int i = 0; i < n; ++i) out.push_back({2024, i + 1, each});
  return out;
}

// The divisor is six however many months are passed: one month of 600 gives 100, and seven of 60
// give 420 / 6 = 70. The function does not cut the list to six, so the caller has to pass the
// right months.
TEST(GoalArithmetic, AveragePerMonthAlwaysDividesBySix) {
  EXPECT_DOUBLE_EQ(averagePerMonth({}), 0);
  EXPECT_DOUBLE_EQ(averagePerMonth(months(1, 600)), 100);
  EXPECT_DOUBLE_EQ(averagePerMonth(months(7, 60)), 70);
}

// Only year and month are compared, so 15 March to 1 April is one month and March 2024 to February
// 2025 is eleven. This month and past dates count as 1, which keeps the division by months left
// away from zero. No date gives no value.
TEST(GoalArithmetic, MonthsUntilIgnoresTheDayAndIsAtLeastOne) {
  const QDateTime now = at(2024, 3, 15);
  struct Case {
    const char* name;
    std::optional<qint64> target;
    std::optional<int> months;
  } cases[] = {
      {"no date", std::nullopt, std::nullopt},
      {"this month", localMs(2024, 3, 31), 1},
      {"past date", localMs(2023, 11, 2), 1},
      {"next month, earlier day", localMs(2024, 4, 1), 1},
      {"across a year", localMs(2025, 2, 28), 11},
  };
  for (const Case& c : cases) EXPECT_EQ(monthsUntil(c.target, now), c.months) << c.name;
  // The whole remaining amount falls due this month.
  EXPECT_DOUBLE_EQ(*goalNeededPerMonth(now, localMs(2024, 1, 5), 200, 1000), 800);
  // Saved is 200 above the target; the need stops at 0 and does not turn negative.
  EXPECT_DOUBLE_EQ(*goalNeededPerMonth(now, localMs(2024, 7, 5), 1200, 1000), 0);
}

TEST(GoalArithmetic, PaceVerdicts) {
  const QDateTime now = at(2024, 3, 15);
  const qint64 inOneMonth = localMs(2024, 4, 10);  // need = remaining
  // Reached is settled before the date is looked at, and 999.99 of 1000 is not reached. With a
  // date, the pace may fall short of the need by a fraction of a cent: 0.004 passes and 0.006 does
  // not. A target of 0 is not taken as reached even with 50 saved, so it falls through to the date
  // and pace rules, where a need of 0 is met by a pace of 0 but not by -0.01.
  struct Case {
    const char* name;
    std::optional<qint64> date;
    double pace, current, target;
    GoalPace expected;
  } cases[] = {
      {"reached without date", std::nullopt, 0, 1000, 1000, GoalPace::reached},
      {"a cent short, no date", std::nullopt, 500, 999.99, 1000, GoalPace::noDate},
      {"need 100.004 at pace 100", inOneMonth, 100, 899.996, 1000, GoalPace::onTrack},
      {"need 100.006 at pace 100", inOneMonth, 100, 899.994, 1000, GoalPace::behind},
      {"target 0 with date", inOneMonth, 0, 0, 0, GoalPace::onTrack},
      {"target 0 with date, falling", inOneMonth, -0.01, 0, 0, GoalPace::behind},
      {"target 0 without date", std::nullopt, 0, 50, 0, GoalPace::noDate},
  };
  for (const Case& c : cases) EXPECT_EQ(goalPace(now, c.date, c.pace, c.current, c.target), c.expected) << c.name;
}

TEST(GoalArithmetic, ProjectedFinish) {
  const QDateTime now = at(2024, 3, 15);
  // 1000 / 300 is 3.33, rounded up to 4 whole months: March becomes July, given as the first of
  // the month.
  EXPECT_EQ(projectedFinish(now, 300, 0, 1000), QDate(2024, 7, 1));
  EXPECT_EQ(projectedFinish(now, 0, 0, 1000), std::nullopt);
  EXPECT_EQ(projectedFinish(now, -5, 0, 1000), std::nullopt);
  // A goal already reached finishes in the current month even at pace 0, so that check has to come
  // before the one that turns away paces of zero or less.
  EXPECT_EQ(projectedFinish(now, 0, 1000, 1000), QDate(2024, 3, 1));
  // 250 / 100 rounds up to 3 months, which carries November over into February of the next year.
  EXPECT_EQ(projectedFinish(at(2024, 11, 3), 100, 0, 250), QDate(2025, 2, 1));
}

// Weekday and month stay unset unless given, which some cases rely on. The bill is active, so
// scheduledPerMonth counts it until a test clears the flag.
RecurringBill bill(const QString& frequency, int due, std::optional<qint64> weekday = {},
                   std::optional<qint64> month = {}) {
  RecurringBill b{};
  b.id = "t";
  b.frequency = frequency;
  b.dueDayOfMonth = due;
  b.dayOfWeek = weekday;
  b.monthOfYear = month;
  b.isActive = 1;
  return b;
}

TEST(GoalArithmetic, NextTransferDate) {
  // 2024-05-15 is a Wednesday.
  struct Case {
    // The result is the first due date on or after today. A day too large for its month is cut to
    // that month's length afresh each time, so the 31st is 30 June and not a date in July.
    // Weekdays count from Monday as 1, with both 0 and 7 for Sunday: from Wednesday the 15th that
    // is the 19th. A weekly bill without a weekday falls today, and a yearly one without a month
    // is dated here in the current month.
    const char* name;
    RecurringBill bill;
    QDateTime now;
    QDate expected;
  } cases[] = {
      // A day the month lacks is its last day, as the schedule dates it.
      {"monthly 31st in May", bill("monthly", 31), at(2024, 5, 15), QDate(2024, 5, 31)},
      {"monthly 31st on the 31st", bill("monthly", 31), at(2024, 5, 31, 22), QDate(2024, 5, 31)},
      {"monthly 31st once May's is past: June has 30", bill("monthly", 31), at(2024, 6, 1), QDate(2024, 6, 30)},
      {"monthly 30th in February: leap 29th", bill("monthly", 30), at(2024, 2, 10), QDate(2024, 2, 29)},
      {"monthly 29th past on 31 January: 29 February", bill("monthly", 29), at(2024, 1, 31), QDate(2024, 2, 29)},
      {"monthly 30th past on 31 December: 30 January", bill("monthly", 30), at(2024, 12, 31), QDate(2025, 1, 30)},
      {"monthly today counts", bill("monthly", 15), at(2024, 5, 15, 23), QDate(2024, 5, 15)},
      {"29 Dec, due the 5th", bill("monthly", 5), at(2024, 12, 29), QDate(2025, 1, 5)},
      {"monthly day 0 is the 1st", bill("monthly", 0), at(2024, 5, 15), QDate(2024, 6, 1)},
      {"daily", bill("daily", 9), at(2024, 5, 15), QDate(2024, 5, 15)},
      {"weekly without weekday", bill("weekly", 1), at(2024, 5, 15), QDate(2024, 5, 15)},
      {"weekly stored 0 is Sunday", bill("weekly", 1, 0), at(2024, 5, 15), QDate(2024, 5, 19)},
      {"weekly stored 7 is Sunday", bill("weekly", 1, 7), at(2024, 5, 15), QDate(2024, 5, 19)},
      {"weekly Monday", bill("weekly", 1, 1), at(2024, 5, 15), QDate(2024, 5, 20)},
      {"weekly today", bill("weekly", 1, 3), at(2024, 5, 15), QDate(2024, 5, 15)},
      {"weekly Sunday on a Sunday", bill("weekly", 1, 0), at(2024, 5, 19), QDate(2024, 5, 19)},
      {"yearly ahead", bill("yearly", 30, std::nullopt, 2), at(2024, 1, 10), QDate(2024, 2, 29)},
      {"yearly 29 February passed: next year's last day", bill("yearly", 29, std::nullopt, 2), at(2024, 3, 1),
       QDate(2025, 2, 28)},
      {"yearly 31 April is the 30th", bill("yearly", 31, std::nullopt, 4), at(2024, 4, 30, 18), QDate(2024, 4, 30)},
      {"yearly passed", bill("yearly", 3, std::nullopt, 2), at(2024, 5, 15), QDate(2025, 2, 3)},
      {"yearly without month", bill("yearly", 20), at(2024, 5, 15), QDate(2024, 5, 20)},
  };
  for (const Case& c : cases) EXPECT_EQ(nextTransferDate(c.bill, c.now), c.expected) << c.name;
}

TEST(GoalArithmetic, ScheduledPerMonthCountsActiveTransfers) {
  auto weekly = bill("weekly", 1);
  weekly.expectedAmount = 100;
  auto yearly = bill("yearly", 1);
  yearly.expectedAmount = 1200;
  auto daily = bill("daily", 1);
  daily.expectedAmount = 2;
  auto paused = bill("monthly", 1);
  paused.expectedAmount = 999;
  paused.isActive = 0;
  // Weekly 100 is 100 * 52 / 12 = 433.33 and yearly 1200 is 100 a month. The paused 999 adds
  // nothing. The sum does not end in whole cents, hence the tolerance.
  EXPECT_NEAR(scheduledPerMonth({weekly, yearly, paused}), 533.33, 0.005);
  // A daily amount counts for 30 days: 2 * 30 = 60.
  EXPECT_DOUBLE_EQ(scheduledPerMonth({daily}), 60);
  EXPECT_DOUBLE_EQ(scheduledPerMonth({paused}), 0);
}

// The name repeats the id. What the goal has saved is not a field here but is paired with it in
// GoalWithProgress.
FinanceGoal goal(const QString& id, double target, std::optional<qint64> date,
                 std::optional<QString> account = std::nullopt) {
  FinanceGoal g{};
  g.id = id;
  g.name = id;
  g.targetAmount = target;
  g.targetDate = date;
  g.goalAccountId = account;
  return g;
}

TEST(GoalArithmetic, SagTracking) {
  EXPECT_TRUE(goalIsSagTracked(goal("a", 1, {}, QString("acct"))));
  // The account field may also hold kAllGoalAccounts, which is not tracked, so it is not enough to
  // test that the field is set.
  EXPECT_FALSE(goalIsSagTracked(goal("b", 1, {}, QString(kAllGoalAccounts))));
  EXPECT_FALSE(goalIsSagTracked(goal("c", 1, {})));
}

TEST(GoalsSummaryOf, EmptyAndMissingPace) {
  const QDateTime now = at(2024, 3, 15);
  const GoalsSummary empty = GoalsSummary::of({}, {}, now);
  EXPECT_EQ(empty.savedTotal, 0);
  EXPECT_EQ(empty.targetTotal, 0);
  EXPECT_EQ(empty.onTrackCount, 0);
  EXPECT_EQ(empty.pacedCount, 0);
  EXPECT_EQ(empty.neededPerMonth, 0);
  // With no targets the share is 0 and not the result of 0 / 0.
  EXPECT_EQ(empty.pct(), 0);

  // "late" is due in 4 months with 400 missing (100 a month) and has no pace
  // entry: judged at 0, behind. "paced" keeps up; "open" has no date.
  std::vector<GoalWithProgress> goals{{goal("late", 1000, localMs(2024, 7, 1)), 600},
                                      {goal("paced", 500, localMs(2024, 5, 1)), 300},
                                      {goal("open", 300, std::nullopt), 300.0 - 1},
                                      {goal("done", 100, std::nullopt), 150}};
  // The pace for "stranger" matches no goal in the list and must change nothing.
  const GoalsSummary s = GoalsSummary::of(goals, {{"paced", 100}, {"stranger", 5}}, now);
  // Savings above the target count in full: "done" adds 150 to the total though its target is 100.
  EXPECT_DOUBLE_EQ(s.savedTotal, 600 + 300 + 299 + 150);
  EXPECT_DOUBLE_EQ(s.targetTotal, 1900);
  EXPECT_EQ(s.onTrackCount, 2);  // paced, done
  // "done" has no date but is reached, so it is counted both as paced and as on track.
  EXPECT_EQ(s.pacedCount, 3);    // all but "open"
  // "late" needs 400 over 4 months and "paced" 200 over 2, so 100 each. "open" has no date and
  // "done" nothing missing, so they add none.
  EXPECT_DOUBLE_EQ(s.neededPerMonth, 100 + 100);
  EXPECT_DOUBLE_EQ(s.pct(), 1349.0 / 1900);
}

}  // namespace
}  // namespace cw::test
