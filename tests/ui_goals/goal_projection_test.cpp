// The goal projection: the twelve-month projection, compound growth, the
// balance chart's points and labels, and the Projection tab's views.
#include <QChartView>
#include <QLineSeries>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "features/goals/goal_page_provider.h"
#include "features/goals/goal_projection_logic.h"
#include "features/goals/ui/components/compound_interest_card.h"
#include "features/goals/ui/components/goal_projection_tab.h"
#include "features/goals/ui/components/hysa_projection_chart.h"
#include "features/goals/ui/components/hysa_projection_panel.h"
#include "features/goals/ui/components/hysa_projection_table.h"
#include "goal_forms_fixture.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"

using namespace cw;
using namespace cw::test;

namespace {

// The monthly rate of an APY: twelve months of it compound to the year's growth.
double apyMonthly(double apyPercent) { return std::pow(1 + apyPercent / 100, 1.0 / 12) - 1; }

// Months of adding `c` at each month's start, the month's interest on top,
// until `target` is reached: the balance after n months is
// (B + K)(1 + r)^n − K with K = c(1 + r)/r (B + c·n at 0 %). None when 600
// months do not reach it.
std::optional<int> goalMonths(double apyPercent, double balance, double c, double target) {
  // A goal already met takes no months. Returning here also keeps the steps below from working
  // with a negative distance to the target.
  if (balance >= target) return 0;
  const double r = apyMonthly(apyPercent);
  double n = 0;
  // At 0 % the power is exactly 1, so r is exactly 0. K divides by r, so this case needs the
  // straight-line count instead.
  if (r == 0) {
    // With neither interest nor contributions the balance stands still. The negated comparison
    // also turns away a NaN contribution before the division.
    if (!(c > 0)) return std::nullopt;
    n = std::ceil((target - balance) / c);
  } else {
    // For 5 %, 10,000 saved, 100 a month and a target of 20,000, r is about 0.004074 and K about
    // 24,645. The logarithm of 44,645 / 34,645 over log1p(r) is 62.37, which rounds up to 63
    // months.
    const double k = c * (1 + r) / r;
    // A balance and contribution that are both zero make this sum 0, and the logarithm below would
    // divide by it.
    if (!(balance + k > 0)) return std::nullopt;
    n = std::ceil(std::log((target + k) / (balance + k)) / std::log1p(r));
  }
  // The limit is inclusive: a goal reached in exactly 600 months counts as reached. The test comes
  // before the conversion to int, so a huge n is never converted.
  if (n > 600) return std::nullopt;
  return int(n);
}

// `months` calendar months after `from`, counted by hand: the month index
// moves on and a day the month lacks becomes its last day.
QDate calendarMonthsOn(const QDate& from, int months) {
  // The month counts from zero so that division and remainder split the index cleanly. One month
  // after 31 January 2024 is 24,288 + 0 + 1 = 24,289, which gives year 2024 and month 2, and the
  // day is then cut from 31 to 29.
  const int index = from.year() * 12 + (from.month() - 1) + months;
  const int year = index / 12, month = index % 12 + 1;
  return QDate(year, month, std::min(from.day(), QDate(year, month, 1).daysInMonth()));
}

// Rounds the test's fixed instant down to the start of its local day, the zero of the chart's x
// axis.
qint64 todayMidnight() { return QDateTime::fromMSecsSinceEpoch(kJune10).date().startOfDay().toMSecsSinceEpoch(); }
// The chart's x of a date's local midnight: days from today's midnight, an
// hour of a daylight-saving change as a 24th of a day.
double daysFromToday(const QDate& date) {
  return double(date.startOfDay().toMSecsSinceEpoch() - todayMidnight()) / double(kDayMs);
}
BankSnapshotEntry snap(const QString& id, double balance, qint64 date) { return {id, balance, date}; }
// Counts in days of exactly 24 hours from today's midnight, without regard to daylight saving, so
// a snapshot 100 days ago sits at x = -100 exactly. Fractions are allowed, and a negative value
// lies after midnight: -0.5 is today at noon.
BankSnapshotEntry snapDaysAgo(const QString& id, double balance, double days) {
  return {id, balance, todayMidnight() - qint64(std::llround(days * kDayMs))};
}

}  // namespace

// --- Twelve-month projection -------------------------------------------------

TEST(GoalProjectionLogic, ProjectionEarnsOnStartBalanceOnly) {
  // In this projection a month's contribution earns nothing until the next month. The first month
  // adds 500 and 36.75 of interest on 10,000 to give 10,536.75. The goal estimate tested further
  // down differs: it adds the contribution first and pays interest on it in the same month.
  const double r = apyMonthly(4.5);
  const auto m = buildProjections(4.5, 500, 10000, QDate(2024, 6, 10));
  ASSERT_EQ(m.size(), 12u);
  EXPECT_EQ(m[0].label, "Jul 2024");
  EXPECT_DOUBLE_EQ(m[0].interest, 10000 * r);
  EXPECT_DOUBLE_EQ(m[0].balance, 10500 + 10000 * r);
  EXPECT_DOUBLE_EQ(m[1].interest, m[0].balance * r);  // not cut to cents
  EXPECT_DOUBLE_EQ(m[1].balance, m[0].balance + 500 + m[0].balance * r);
  EXPECT_EQ(formatCurrency(m[0].interest), "$36.75");
  for (const auto& p : m) EXPECT_DOUBLE_EQ(p.contribution, 500);
}

// An APY is what a year earns: 5 % on 10,000 is 500, whatever the months do.
TEST(GoalProjectionLogic, AYearOfTheApyEarnsTheApy) {
  for (double apy : {0.0, 0.5, 4.5, 5.0, 24.99}) {
    // Without contributions, all growth is interest, so the final balance and the sum of the
    // monthly interest can each be checked against the yearly rate. The tolerance covers the
    // rounding gathered over twelve steps.
    const auto m = buildProjections(apy, 0, 10000, QDate(2024, 6, 10));
    double interest = 0;
    for (const auto& p : m) interest += p.interest;
    EXPECT_NEAR(m.back().balance, 10000 * (1 + apy / 100), 1e-8) << apy;
    EXPECT_NEAR(interest, 10000 * apy / 100, 1e-8) << apy;
  }
  const auto five = buildProjections(5, 0, 10000, QDate(2024, 6, 10));
  double interest = 0;
  for (const auto& p : five) interest += p.interest;
  EXPECT_EQ(formatCurrency(interest), "$500.00");
}

TEST(GoalProjectionLogic, ProjectionMonthsRollIntoNextYear) {
  struct Case {
    QDate today;
    const char* first;
    const char* last;
  } cases[] = {{QDate(2024, 11, 15), "Dec 2024", "Nov 2025"},
               {QDate(2024, 12, 31), "Jan 2025", "Dec 2025"},
               {QDate(2024, 1, 31), "Feb 2024", "Jan 2025"}};
  for (const Case& c : cases) {
    // The labels start with the month after today's and depend on the month alone. From 31 January
    // the first is February, although February has no 31st, so adding 30 or 31 days to the date
    // would skip it.
    const auto m = buildProjections(5, 100, 0, c.today);
    EXPECT_EQ(m.front().label, c.first) << qPrintable(c.today.toString());
    EXPECT_EQ(m.back().label, c.last) << qPrintable(c.today.toString());
  }
}

TEST(GoalProjectionLogic, ZeroContributionCompoundsAlone) {
  const auto m = buildProjections(6, 0, 1000, QDate(2024, 6, 10));
  EXPECT_DOUBLE_EQ(m[0].contribution, 0);
  EXPECT_DOUBLE_EQ(m[0].balance, 1000 * (1 + apyMonthly(6)));
  EXPECT_NEAR(m[11].balance, 1060, 1e-9);
}

TEST(GoalProjectionLogic, TimeToDoubleByRuleOf72) {
  // The text is 72 divided by the APY, to one decimal: 72 / 4.5 = 16.0 and 72 / 7 = 10.29, shown
  // as 10.3. A zero rate has no doubling time and shows dashes.
  EXPECT_EQ(timeToDoubleText(4.5), "~16.0 yrs");
  EXPECT_EQ(timeToDoubleText(7), "~10.3 yrs");
  EXPECT_EQ(timeToDoubleText(0), "--");
}

TEST(GoalProjectionLogic, FirstGoalMonthNeedsPositiveTarget) {
  const auto m = buildProjections(4.5, 500, 10000, QDate(2024, 6, 10));
  // A target of zero means no goal, even though every balance exceeds it.
  EXPECT_EQ(firstGoalMonth(m, 0), std::nullopt);
  // The result is a zero-based index into the projection. The first month ends at 10,536.75, so a
  // target of 5,000 gives 0. A target of 10,600 needs the second month, which ends at 11,075.47,
  // and gives 1.
  EXPECT_EQ(firstGoalMonth(m, 5000), 0u);
  EXPECT_EQ(firstGoalMonth(m, 10600), 1u);
  EXPECT_EQ(firstGoalMonth(m, 1e9), std::nullopt);
}

// --- Projected interest of a recorded month ---------------------------------

TEST(GoalProjectionLogic, ProjectedInterestPicksRecordedBalance) {
  // The interest is the picked balance at the monthly rate of a 12 % APY.
  const double r = apyMonthly(12);
  // The snapshots are out of date order, with two pairs sharing a date, so the choice has to come
  // from comparing dates and the tie rules become visible.
  const std::vector<BankSnapshotEntry> list = {
      snap("a", 1000, localMs(2024, 3, 1)),  snap("b", 2000, localMs(2024, 3, 1)),
      snap("c", 3000, localMs(2024, 4, 15)), snap("d", 4000, localMs(2024, 2, 10)),
      snap("e", 5000, localMs(2024, 2, 10)),
  };
  // The cut-off is the month's first day. For April, the snapshots of 1 March are the latest that
  // qualify and the first of them, 1,000, wins. January has none before it, so the earliest date
  // is used, and there the later of the two equal entries, 5,000, wins.
  struct Case {
    int year, month;
    double interest;
    const char* why;
  } cases[] = {
      {2024, 3, 1000 * r, "at the month's first day; the first found of equal dates"},
      {2024, 4, 1000 * r, "latest at or before the 1st; the 15th is later"},
      {2024, 5, 3000 * r, "latest before"},
      {2024, 1, 5000 * r, "before every snapshot: the earliest, the later found of equal dates"},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(projectedInterestForMonth(list, c.year, c.month, 12), c.interest) << c.why;
  // Without snapshots there is no balance to earn on, and the result is zero, not an error.
  EXPECT_DOUBLE_EQ(projectedInterestForMonth({}, 2024, 3, 12), 0);
}

TEST(GoalProjectionLogic, RecentInterestKeepsLastSix) {
  std::vector<MonthlyNet> eight;
  for (int m = 1; m <= 8; ++m) eight.push_back({2024, m, double(m)});
  // The last six entries are kept in their order, here March to August. A shorter list comes back
  // whole, as the four-month case below shows.
  const auto six = recentInterestMonths(eight);
  ASSERT_EQ(six.size(), 6u);
  EXPECT_EQ(six.front().month, 3);
  EXPECT_EQ(six.back().month, 8);
  EXPECT_EQ(recentInterestMonths({eight.begin(), eight.begin() + 4}).size(), 4u);
}

// --- Compound growth ----------------------------------------------------------

TEST(GoalProjectionLogic, CompoundGrowthCases) {
  struct Case {
    double apy, balance, contribution, target;
    const char* why;
  } cases[] = {
      {5, 10000, 100, 20000, "ordinary"},
      {0, 1000, 100, 2000, "0 %: ten contributions"},
      {6, 1000, 100, 2000, "as fast as without interest"},
      {5, 10000, 0, 20000, "no comparison without a contribution"},
      {3, 5000, 200, 5200, "one contribution away"},
      {4, 0, 500, 343000, "about 30 years"},
      {4, 0, 100, 186000, "about 50 years"},
      {4, 0, 100, 200000, "a little past 50 years: not reached"},
      {24.99, 1000, 50, 5000, "24.99 %"},
      {5, 0, 0, 1000, "never grows"},
      {0, 0, 1, 1000, "1,000 months of 1: not reached"},
      {5, 2000, 100, 1000, "already there"},
  };
  for (const Case& c : cases) {
    const auto r = calculateCompoundGrowth(c.apy, c.balance, c.contribution, c.target);
    // The expected count comes from the closed formula, independent of the month-by-month
    // calculation it checks.
    const std::optional<int> months = goalMonths(c.apy, c.balance, c.contribution, c.target);
    EXPECT_EQ(r.reached, months.has_value()) << c.why;
    // An unreached goal reports the 600-month limit as its count. A goal reached in month 600
    // reports the same number, so callers must look at `reached` to tell them apart.
    EXPECT_EQ(r.months, months.value_or(600)) << c.why;
    // Without interest the same contributions take ceil((target − balance) / c).
    std::optional<int> saved;
    // A saving exists only when the goal is reached, there is a contribution to compare with, and
    // interest really shortens the wait. The ordinary case saves 100 - 63 = 37 months. The goal
    // already met gives -10 months without interest, which is not more than 0, so nothing is
    // reported.
    if (months && c.contribution > 0) {
      const int without = int(std::ceil((c.target - c.balance) / c.contribution));
      if (without > *months) saved = without - *months;
    }
    EXPECT_EQ(r.monthsSaved, saved) << c.why;
    // The current interest depends only on balance and rate, so it is filled in even when the goal
    // is already met or never reached.
    EXPECT_DOUBLE_EQ(r.currentMonthlyInterest, c.balance * apyMonthly(c.apy)) << c.why;
  }
  EXPECT_EQ(goalMonths(5, 10000, 100, 20000), 63);  // 62.37: one month more than a plain 5 % / 12 gave
  // Fixed results guard the formula itself, since the loop above would accept an error that both
  // calculations share.
  EXPECT_EQ(goalMonths(0, 1000, 100, 2000), 10);
  EXPECT_EQ(goalMonths(4, 0, 500, 343000), 360);
  EXPECT_EQ(goalMonths(4, 0, 100, 186000), 599);
  // A NaN target ends the loop at once and reaches nothing.
  const auto nan = calculateCompoundGrowth(5, 1000, 100, std::nan(""));
  // The count is 0 here, not the 600 of a target that is out of reach, so only `reached` separates
  // this from a goal already met.
  EXPECT_EQ(nan.months, 0);
  EXPECT_FALSE(nan.reached);
  EXPECT_EQ(nan.monthsSaved, std::nullopt);
  // The monthly rate is the twelfth root of the yearly growth. A plain twelfth of 5 % would show
  // $41.67 instead.
  EXPECT_EQ(formatCurrency(calculateCompoundGrowth(5, 10000, 100, 20000).currentMonthlyInterest), "$40.74");
}

TEST(GoalProjectionLogic, MonthWords) {
  EXPECT_EQ(monthCountText(1), "1 month");
  EXPECT_EQ(monthCountText(62), "62 months");
  EXPECT_EQ(monthCountText(0), "0 months");
}

// --- Balance chart points and labels -----------------------------------------

class HysaChartLogic : public ::testing::Test {
 protected:
  ScopedClockOverride clock{kJune10};
  // Passes the fixed instant as the current time, so x = 0 is the midnight of 10 June in every
  // test of this fixture.
  HysaChartData chart(const std::vector<BankSnapshotEntry>& s, double current, double apy) {
    return buildHysaChart(s, current, apy, kJune10);
  }
  static std::vector<double> xs(const std::vector<ChartPoint>& pts) {
    std::vector<double> out;
    for (const auto& p : pts) out.push_back(p.x);
    return out;
  }
};

// A snapshot 183 days old is just outside the window, so neither entry is drawn. The actual line
// and the projection both start from the current amount at x = 0.
TEST_F(HysaChartLogic, SnapshotsOutsideWindowGiveCurrentPointOnly) {
  const auto d = chart({snapDaysAgo("old", 500, 183), snapDaysAgo("older", 400, 300)}, 1200, 6);
  EXPECT_EQ(d.todayMs, todayMidnight());
  ASSERT_EQ(d.actual, (std::vector<ChartPoint>{{0, 1200}}));
  // The 10th of each month from today, 10 June, until the window's end is
  // passed: 10 December (x = 183 and the hour the clocks went back).
  std::vector<double> want;
  // Each date is counted from the start, not from the date before. The seventh point lies beyond
  // the 182-day window on purpose: the line runs on until it has passed the edge, so it fills the
  // chart.
  for (int k = 0; k <= 6; ++k) want.push_back(daysFromToday(calendarMonthsOn(QDate(2024, 6, 10), k)));
  EXPECT_DOUBLE_EQ(want.back(), 183 + 1.0 / 24);
  EXPECT_EQ(xs(d.projected), want);
  // The axis leaves 8 % below the lowest value and 5 % above the highest. Here that is 1,104 at
  // the bottom and about 1,297 at the top, from a projected end of about 1,235.
  EXPECT_DOUBLE_EQ(d.minY, 0.92 * 1200);
  EXPECT_DOUBLE_EQ(d.maxY, 1.05 * d.projected.back().y);
}

TEST_F(HysaChartLogic, RecentSnapshotDecidesAppendedPoint) {
  struct Case {
    double daysAgo;
    bool appended;
    const char* why;
  } cases[] = {
      {-0.5, false, "dated today (noon): the last point"},
      {0.9, false, "less than a day ago"},
      {2, true, "two days ago: the current amount is appended"},
  };
  for (const Case& c : cases) {
    // The snapshots go in newest first, so the order checked below comes from sorting. Their
    // amounts differ from the current 1,000, which shows that a recent snapshot keeps its own 900
    // and is not overwritten.
    const auto d = chart({snapDaysAgo("now", 900, c.daysAgo), snapDaysAgo("x", 800, 100)}, 1000, 5);
    ASSERT_EQ(d.actual.size(), c.appended ? 3u : 2u) << c.why;
    EXPECT_DOUBLE_EQ(d.actual[0].x, -100) << "sorted oldest first";
    EXPECT_DOUBLE_EQ(d.actual[1].y, 900) << c.why;
    if (c.appended) EXPECT_EQ(d.actual.back(), (ChartPoint{0, 1000})) << c.why;
  }
}

// The projection steps calendar months from the oldest point, 31 December:
// each month's last day where it has no 31st (29 February, 30 April), never
// a 30-day step, until the window's end (182 days on) is passed.
TEST_F(HysaChartLogic, ProjectionStepsCalendarMonthsFromOldestPoint) {
  // The projection grows from the oldest snapshot, 10,000, and ignores both the later snapshot and
  // the current 10,600.
  const auto d = chart({snapDaysAgo("b", 10500, 20), snap("a", 10000, localMs(2023, 12, 31))}, 10600, 6);
  // The day of the start date must be remembered over short months: after 29 February comes 31
  // March. Stepping from the previous date would stay on the 29th from then on.
  const QDate dates[] = {{2023, 12, 31}, {2024, 1, 31}, {2024, 2, 29}, {2024, 3, 31}, {2024, 4, 30},
                         {2024, 5, 31},  {2024, 6, 30}, {2024, 7, 31}, {2024, 8, 31}, {2024, 9, 30},
                         {2024, 10, 31}, {2024, 11, 30}, {2024, 12, 31}};
  std::vector<double> want;
  for (const QDate& date : dates) want.push_back(daysFromToday(date));
  EXPECT_DOUBLE_EQ(want.front(), -162 + 1.0 / 24) << "in winter time";
  EXPECT_DOUBLE_EQ(want[want.size() - 2], 173 + 1.0 / 24) << "30 November, the last point inside the window";
  EXPECT_EQ(xs(d.projected), want);
  // Growth goes by the number of months, not by days, so February earns as much as a longer month.
  // No contributions enter: the twelfth step ends at 10,600, exactly 6 % up.
  for (size_t i = 0; i < d.projected.size(); ++i)
    EXPECT_NEAR(d.projected[i].y, 10000 * std::pow(1.06, double(i) / 12), 1e-6) << i;
  EXPECT_DOUBLE_EQ(d.minY, 0.92 * 10000);
  EXPECT_DOUBLE_EQ(d.maxY, 1.05 * d.projected.back().y);
}

TEST(HysaChartLabels, MoneyAndDates) {
  struct Money {
    double value;
    const char* text;
  } money[] = {{950, "$950"}, {12000, "$12k"}, {1000, "$1k"}, {12500, "$13k"}, {0, "$0"}, {99.5, "$100"}};
  // Amounts from 1,000 up are shown in whole thousands and smaller ones in whole dollars. Halves
  // round up, so 12,500 reads "$13k" and 99.5 reads "$100".
  for (const Money& m : money) EXPECT_EQ(hysaAxisMoney(m.value), m.text) << m.value;
  const qint64 t = todayMidnight();
  // The label takes its month from today's midnight plus the offset: 180 days back is 13 December
  // 2023 and 180 days on is 7 December 2024.
  EXPECT_EQ(hysaAxisDate(t, 0), "Jun '24");
  EXPECT_EQ(hysaAxisDate(t, -180), "Dec '23");
  EXPECT_EQ(hysaAxisDate(t, 180), "Dec '24");
}

// --- Views ---------------------------------------------------------------------

class GoalProjectionViews : public GoalFormsTest {
 protected:
  // A goal of that target on a savings account at 4.5 % APY whose newest
  // snapshot holds `balance`.
  std::unique_ptr<GoalPageProvider> goalOnHysa(double target, double balance, bool withSnapshots = true) {
    // The counter gives each account its own id, so one test can set up several goals in the same
    // database.
    const QString acct = addBank(QStringLiteral("hy%1").arg(++accounts_), "High-Yield Savings", QString("savings"));
    db().customStatement("UPDATE bank_accounts SET apy = 4.5 WHERE id = ?", {acct}, {});
    if (withSnapshots) {
      // Both snapshots fall inside the chart's window. The older one holds 90 % of the balance, so
      // the actual line rises.
      bankAccountsDao(db()).insertSnapshot(acct, balance * 0.9, kJune10 - 120 * kDayMs);
      bankAccountsDao(db()).insertSnapshot(acct, balance, kJune10 - 5 * kDayMs);
    }
    GoalInput in;
    in.name = "Emergency Fund";
    in.targetAmount = target;
    in.goalAccountId = acct;
    in.goalAccountKind = "bank";
    const QString id = savingsDao(db()).insertGoal(in);
    auto p = std::make_unique<GoalPageProvider>(db(), id);
    // Lets queued events run before the provider is handed over, so callers can read its values at
    // once.
    pumpEvents();
    return p;
  }
  int accounts_ = 0;
};

TEST_F(GoalProjectionViews, CompoundCardTexts) {
  // The card takes balance, target, APY and contribution in that order, while
  // calculateCompoundGrowth takes APY, balance, contribution and target. All are plain numbers, so
  // the compiler does not notice a mix-up.
  CompoundInterestCard card(10000, 20000, 5, 100);
  const int months = *goalMonths(5, 10000, 100, 20000);
  EXPECT_EQ(card.estimateText(),
            QString("Est. goal in %1 months -- by ").arg(months) +
                formatDate(QDateTime(calendarMonthsOn(QDate(2024, 6, 10), months), QTime(8, 0)).toMSecsSinceEpoch()));
  EXPECT_EQ(card.interestText(), "~" + formatCurrency(10000 * apyMonthly(5)) + "/mo in interest at current balance");
  // Without interest the missing 10,000 takes 100 contributions of 100, against 63 months with it,
  // so the card names 37.
  EXPECT_EQ(card.savesText(), QString("Interest saves you ~%1 months vs no APY").arg(100 - months));

  CompoundInterestCard one(5000, 5200, 3, 200);
  EXPECT_EQ(one.estimateText(), "Est. goal in 1 month -- by Jul 10, 2024");
  // The saving is left out when it would be zero: one month either way here, ten either way in the
  // next card. The third card has no contribution to compare with.
  EXPECT_TRUE(one.savesText().isEmpty());
  EXPECT_TRUE(CompoundInterestCard(1000, 2000, 6, 100).savesText().isEmpty());
  EXPECT_TRUE(CompoundInterestCard(10000, 20000, 5, 0).savesText().isEmpty());

  // A goal that never grows, or grows too slowly, has no date.
  for (const auto& [balance, contribution, target] :
       std::vector<std::tuple<double, double, double>>{{0, 0, 1000}, {0, 100, 200000}}) {
    // The second goal is only a little too far: 100 a month at 4 % would need 618 months to reach
    // 200,000, past the limit of 600.
    CompoundInterestCard never(balance, target, balance > 0 ? 5 : 4, contribution);
    EXPECT_EQ(never.estimateText(), "At this pace the goal is not reached within 50 years.");
    EXPECT_TRUE(never.savesText().isEmpty());
  }
}

// The finish date is the same day that many calendar months on, as the loans'
// payoff dates count (30.44-day months would put a month after 31 January on
// 1 or 2 March and drift days off over decades).
TEST_F(GoalProjectionViews, TheFinishDateCountsCalendarMonths) {
  struct Case {
    const char* name;
    QDate today;
    double apy, balance, contribution, target;
    int months;    // by the closed form above
    QDate finish;  // by hand
  } cases[] = {
      {"one month from 31 January, leap year", {2024, 1, 31}, 3, 5000, 200, 5200, 1, {2024, 2, 29}},
      {"one month from 31 January", {2025, 1, 31}, 3, 5000, 200, 5200, 1, {2025, 2, 28}},
      {"the ordinary case", {2024, 6, 10}, 5, 10000, 100, 20000, 63, {2029, 9, 10}},
      {"interest alone", {2024, 8, 31}, 5, 10000, 0, 20000, 171, {2038, 11, 30}},
      {"0 %: 30 years from 29 February", {2024, 2, 29}, 0, 1000, 10, 4600, 360, {2054, 2, 28}},
      {"0 %: 50 years to the month", {2024, 3, 31}, 0, 0, 10, 6000, 600, {2074, 3, 31}},
      {"24.99 % doubling", {2024, 11, 30}, 24.99, 1000, 0, 2000, 38, {2028, 1, 30}},
  };
  // With no contribution K is 0 and only the rate counts. Doubling at 5 % takes 170.48 months, so
  // 171, and 14 years and 3 months after 31 August 2024 is 30 November 2038. The last case keeps
  // the 30th in January: the day of the start date counts, not the end of the month.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The hand-written months and dates are checked against the helpers first, so a mistake in the
    // table stops the test before the card is blamed for it.
    ASSERT_EQ(goalMonths(c.apy, c.balance, c.contribution, c.target), c.months);
    ASSERT_EQ(calendarMonthsOn(c.today, c.months), c.finish);
    // The card is given no date and reads the clock, so the clock must be set before the card is
    // built.
    clock->set(QDateTime(c.today, QTime(8, 0)).toMSecsSinceEpoch());
    CompoundInterestCard card(c.balance, c.target, c.apy, c.contribution);
    EXPECT_EQ(card.estimateText(), QStringLiteral("Est. goal in %1 -- by %2")
                                       .arg(monthCountText(c.months),
                                            formatDate(QDateTime(c.finish, QTime(8, 0)).toMSecsSinceEpoch())));
  }
  clock->set(kJune10);
}

TEST_F(GoalProjectionViews, TableBadgeAndColours) {
  const auto months = buildProjections(4.5, 500, 10000, QDate(2024, 6, 10));
  const QColor tertiary = appColors().tertiary, primary = appColors().primary;
  {
    // Without a goal no row carries the badge, and all balances use the colour of a reached goal.
    HysaProjectionTable t(months, 0);
    EXPECT_EQ(t.badgeRow(), std::nullopt);
    EXPECT_FALSE(t.findChild<QLabel*>("goalBadge"));
    for (int i = 0; i < t.rowCount(); ++i) EXPECT_EQ(t.balanceColor(i), tertiary) << i;
  }
  {
    HysaProjectionTable t(months, 5000);  // below the start balance
    EXPECT_EQ(t.badgeRow(), 0);
    EXPECT_EQ(t.findChildren<QLabel*>("goalBadge").size(), 1);
  }
  {
    // The first balance, 10,536.75, is still short of the goal and stays in the primary colour.
    // From the badge's row on, every balance checked is tertiary.
    HysaProjectionTable t(months, 10600);
    EXPECT_EQ(t.badgeRow(), 1);
    EXPECT_EQ(t.balanceColor(0), primary);
    EXPECT_EQ(t.balanceColor(1), tertiary);
    EXPECT_EQ(t.balanceColor(11), tertiary);
    const double r = apyMonthly(4.5);
    const double first = 10000 + 500 + 10000 * r;
    EXPECT_EQ(t.balanceLabel(1)->text(), formatCurrency(first + 500 + first * r));
  }
}

TEST_F(GoalProjectionViews, SummaryStripValues) {
  const auto months = buildProjections(4.5, 0, 10000, QDate(2024, 6, 10));
  HysaSummaryStrip strip(4.5, 0, months);
  // The strip shows the first month's interest, $36.75 here, not an average of the growing
  // amounts. With an empty projection there is no first month, hence the dashes below.
  EXPECT_EQ(strip.valueOf("Monthly Interest"), formatCurrency(10000 * apyMonthly(4.5)));
  EXPECT_EQ(strip.valueOf("Time to Double"), "~16.0 yrs");
  EXPECT_EQ(strip.valueOf("Year Contributions"), "$0.00");
  EXPECT_EQ(HysaSummaryStrip(4.5, 0, {}).valueOf("Monthly Interest"), "--");
}

TEST_F(GoalProjectionViews, ActualVsProjectedShowsLastSix) {
  std::vector<MonthlyNet> eight;
  for (int m = 1; m <= 8; ++m) eight.push_back({2024, m, 10.0 * m});
  // Every month lies before the only snapshot: the earliest one is used.
  const std::vector<BankSnapshotEntry> snaps = {snap("s", 12000, localMs(2024, 10, 1))};
  // The panel keeps March to August of the eight months, so the first row shows the 30.00 earned
  // in March. Its projected interest comes from 12,000 at the monthly rate of 12 %, about 113.87.
  HysaProjectionPanel panel(12000, 20000, 12, 100, eight, snaps);
  ASSERT_TRUE(panel.actualVsProjected());
  EXPECT_EQ(panel.actualVsProjected()->rowCount(), 6);
  const auto earned = panel.actualVsProjected()->findChildren<QLabel*>("earnedInterest");
  ASSERT_EQ(earned.size(), 6);
  EXPECT_EQ(earned.front()->text(), "earned: $30.00");
  const auto projected = panel.actualVsProjected()->findChildren<QLabel*>("projectedInterest");
  EXPECT_EQ(projected.front()->text(), "projected: " + formatCurrency(12000 * apyMonthly(12)));

  HysaProjectionPanel bare(12000, 20000, 12, 100, {}, {});
  EXPECT_FALSE(bare.actualVsProjected());
  EXPECT_FALSE(bare.chart()) << "no snapshots, no chart";
}

TEST_F(GoalProjectionViews, TooltipOnlyForActualLine) {
  QWidget* w = showWindow(800, 400);
  auto* chart = new HysaBalanceChart({snapDaysAgo("a", 950, 100), snapDaysAgo("b", 1000, 10)}, 1020, 6, w);
  chart->resize(800, 240);
  chart->show();
  // The chart needs its final size before the tooltip is placed, because the checks below compare
  // the tooltip's edges with the view's width.
  pumpEvents();
  // The signals are emitted directly, so the test does not depend on where the mouse would meet a
  // line on the screen.
  Q_EMIT chart->projectedSeries()->hovered(QPointF(20, 1030), true);
  EXPECT_TRUE(chart->tooltip()->isHidden());
  // The hovered position is slightly off the snapshot at x = -100. The tooltip must snap to that
  // snapshot and show its date and exact amount, not the 951 under the pointer.
  Q_EMIT chart->actualSeries()->hovered(QPointF(-99, 951), true);
  ASSERT_FALSE(chart->tooltip()->isHidden());
  EXPECT_EQ(chart->tooltip()->text(), hysaAxisDate(todayMidnight(), -100) + "\n$950.00");
  const QRect tip = chart->tooltip()->geometry();
  EXPECT_GE(tip.left(), 0);
  EXPECT_LE(tip.right(), chart->chartView()->width());
  // At the right end a tooltip placed beside the point could run out of the view, so its right
  // edge must stay inside.
  Q_EMIT chart->actualSeries()->hovered(QPointF(0, 1020), true);  // the rightmost point
  EXPECT_LE(chart->tooltip()->geometry().right(), chart->chartView()->width());
  Q_EMIT chart->actualSeries()->hovered(QPointF(0, 1020), false);
  EXPECT_TRUE(chart->tooltip()->isHidden());
}

TEST_F(GoalProjectionViews, TabShowsCardWhileOpenAndSentenceWhenReached) {
  {
    // The provider is declared before the tab built on it, so it is destroyed after the tab.
    auto open = goalOnHysa(5000, 2000);
    ASSERT_TRUE(open->apy());
    GoalProjectionTab tab(*open);
    EXPECT_TRUE(tab.compoundCard());
    EXPECT_TRUE(tab.reachedText().isEmpty());
    ASSERT_TRUE(tab.panel()->chart());
  }
  auto reached = goalOnHysa(1000, 2000);
  GoalProjectionTab tab(*reached);
  EXPECT_FALSE(tab.compoundCard());
  EXPECT_EQ(tab.reachedText(),
            "Goal reached. At 4.50% APY it earns about " + formatCurrency(reached->current() * apyMonthly(4.5)) +
                " a month.");
  // Reaching the goal swaps only the card for the sentence. The projection table stays, since the
  // savings go on earning.
  EXPECT_TRUE(tab.panel()->table()) << "the rest of the tab is unchanged";
}

TEST_F(GoalProjectionViews, ProjectionTabGallery) {
  struct Shot {
    const char* name;
    int width;
    bool snapshots;
  } shots[] = {{"goals_10_projection_wide", 1280, true},
               {"goals_11_projection_narrow", 600, true},
               {"goals_12_projection_wide_no_history", 1280, false},
               {"goals_13_projection_narrow_no_history", 600, false}};
  for (const Shot& s : shots) {
    auto provider = goalOnHysa(12000, 9500, s.snapshots);
    QWidget* w = showWindow(s.width, 1600);
    auto* lay = new QVBoxLayout(w);
    lay->setContentsMargins(20, 20, 20, 20);
    // The tab starts without a parent. Adding it to the layout makes it a child of the window,
    // which then owns it.
    auto* tab = new GoalProjectionTab(*provider);
    lay->addWidget(tab);
    // Measured once the tab is shown and laid out: before, the layout knows
    // no height for a width, and a window of its minimum height (which
    // leaves out what the wrapped texts need) squeezes the table's rows
    // below their text.
    pumpEvents();
    // Wrapped labels grow taller as the width shrinks, so the height is asked for at this exact
    // width. The size hint serves only when nothing in the layout depends on width.
    const int h = lay->hasHeightForWidth() ? lay->totalHeightForWidth(s.width) : lay->totalSizeHint().height();
    w->resize(s.width, std::max(h, lay->totalMinimumSize().height()));
    // The resize takes effect in the layout only after events run again, and the row heights are
    // measured after that.
    pumpEvents();
    QTest::qWait(250);  // the chart's animation
    // Every row of the projection table is as tall as its text.
    ASSERT_TRUE(tab->panel()->table());
    EXPECT_EQ(clippedTextFaults(tab->panel()->table()), QStringList()) << s.name;
    for (const QLabel* l : tab->panel()->table()->findChildren<QLabel*>())
      EXPECT_GE(l->height(), QFontMetrics(l->font()).height()) << s.name << " " << l->text().toStdString();
    saveGalleryShot(w, QString::fromLatin1(s.name));
    // The window is closed while this round's provider still exists, and the next width starts
    // with a fresh window.
    closeWindow();
  }
}
