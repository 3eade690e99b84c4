// The arithmetic of the investment charts and the monthly breakdown, apart
// from the drawing.
#include <gtest/gtest.h>

#include "features/investments/ui/components/investment_activity_chart.h"
#include "shared/widgets/chart_rules.h"
#include "features/investments/ui/components/investment_dual_chart.h"
#include "features/investments/ui/components/journey_chart.h"
#include "features/investments/ui/components/monthly_breakdown_table.h"
#include "features/investments/ui/components/performance_monthly_chart.h"
#include "investments/investment_rows.h"

namespace cw::test {
namespace {

// Takes balances oldest first and returns check-ins newest first, with the index as id. The step
// is 30 days, not a calendar month: {1000, 2000, 1500} gives 1500 on March 1, 2000 on January 31
// and 1000 on January 1. The LL matters, since 30 days in milliseconds do not fit a 32-bit int.
std::vector<InvestmentSnapshot> balances(const std::vector<double>& values) {
  std::vector<InvestmentSnapshot> out;  // newest first, a month apart
  for (int i = int(values.size()) - 1; i >= 0; --i)
    out.push_back(checkin(QString::number(i), values[i], localMs(2024, 1, 1, 12) + i * 30LL * 86'400'000));
  return out;
}

// The date is noon on the first of the month in 2024, so the default month reads "Mar '24" in the
// tooltips.
MonthlyReturn ret(double pct, int month = 3) { return {QDateTime::fromMSecsSinceEpoch(localMs(2024, month, 1, 12)), pct}; }

TEST(InvestmentChartRules, BarWidthByGroups) {
  // The pairs sit on both sides of each limit: bars narrow after 6, after 12 and after 24 groups.
  const std::pair<int, int> cases[] = {{1, 14}, {6, 14}, {7, 10}, {12, 10}, {13, 7}, {24, 7}, {25, 5}, {60, 5}};
  for (auto [groups, width] : cases) EXPECT_EQ(chartBarWidth(groups), width) << groups;
}

TEST(InvestmentChartRules, LabelPositions) {
  // The step matches the count over the divisor, rounded up: 9 / 4 gives 3 and 7 / 5 gives 2. Here
  // the last index, 8, is added although it is off the step; in the 13-point case below, 12 is
  // reached by the step itself.
  EXPECT_EQ(chartLabelPositions(9, true, 4), (std::vector<int>{0, 3, 6, 8}));  // journey: step 3
  EXPECT_EQ(chartLabelPositions(13, false, 5), (std::vector<int>{0, 3, 6, 9, 12}));
  EXPECT_EQ(chartLabelPositions(6, false, 5), (std::vector<int>{0, 1, 2, 3, 4, 5}));  // 6 or fewer: all
  EXPECT_EQ(chartLabelPositions(7, false, 5), (std::vector<int>{0, 2, 4, 6}));
  // A value on the axis is first turned into an index, by rounding or truncating, and gets a label
  // only if that index is one of the label positions. Thus 2.6 becomes 3 or 2, and with a step of
  // 3 only the 3 is labelled. Values that land below 0 or past the last point give no index.
  struct Case {
    double value;
    int count;
    bool rounded;
    int divisor;
    std::optional<int> index;
  } cases[] = {
      {2.6, 9, true, 4, 3},      // the journey chart rounds
      {2.6, 13, false, 5, std::nullopt},  // the others truncate to 2
      {3.9, 13, false, 5, 3},
      {8.6, 9, true, 4, std::nullopt},  // rounds past the last
      {-0.6, 5, true, 4, std::nullopt},
      {4.0, 5, false, 5, 4},
      {5.0, 5, false, 5, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(chartLabelIndex(c.value, c.count, c.rounded, c.divisor), c.index) << c.value << " of " << c.count;
}

TEST(InvestmentChartRules, MonthLabel) {
  EXPECT_EQ(chartMonthLabel(localMs(2024, 3, 15, 12)), "Mar '24");
  EXPECT_EQ(chartMonthLabel(localMs(2005, 1, 1, 0)), "Jan '05");  // local midnight stays in its month
  // Late on December 31 must not become January of the next year, as a reading in UTC would make
  // it west of Greenwich.
  EXPECT_EQ(chartMonthLabel(localMs(2025, 12, 31, 23, 30)), "Dec '25");
}

TEST(InvestmentJourneyChartData, RangeFromBalancesOnly) {
  // The padding is a tenth of the spread on each side: 1000 to 2000 gives 900 to 2100. For 10 and
  // 10.5 the spread is under 1, so 100 is used: the top is 110.5, and the bottom would be -89.5 or
  // lower but stops at 0.
  struct Case {
    std::vector<double> balances;
    ChartRange range;
  } cases[] = {
      {{5000, 5000}, {4900, 5100}},  // spread under 1: pad 100
      {{0, 50}, {0, 55}},            // never below 0
      {{1000, 2000, 1500}, {900, 2100}},
      {{10, 10.5}, {0, 110.5}},
  };
  for (const auto& c : cases) {
    const auto d = InvestmentJourneyChart::buildData(balances(c.balances), {});
    EXPECT_NEAR(d.range.bottom, c.range.bottom, 1e-9);
    EXPECT_NEAR(d.range.top, c.range.top, 1e-9);
    EXPECT_TRUE(d.running.empty());  // no flows: one line
  }
}

TEST(InvestmentJourneyChartData, RunningNetPutInCountsFlowsUpToEachCheckin) {
  const qint64 jan = localMs(2024, 1, 1, 12), feb = localMs(2024, 2, 1, 12), mar = localMs(2024, 3, 1, 12);
  // Each point sums the flows dated up to and including its check-in: 100, then 100 + 50 + 25 =
  // 175, then 175 - 30 = 145.
  const std::vector<InvestmentFlow> flows = {
      {100, localMs(2023, 12, 1, 12)},  // before the first check-in
      {50, localMs(2024, 1, 15, 12)},
      {25, feb},                         // on a check-in belongs to it
      {-30, localMs(2024, 2, 20, 12)},
      {999, localMs(2024, 3, 5, 12)},    // after the last: left out
  };
  // The check-ins are passed newest first and the points come out oldest first, so running[0]
  // belongs to January.
  const auto d = InvestmentJourneyChart::buildData(
      {checkin("c", 1200, mar), checkin("b", 1100, feb), checkin("a", 1000, jan)}, flows);
  ASSERT_EQ(d.running.size(), 3u);
  EXPECT_EQ(d.running[0], (ChartPoint{0, 100}));
  EXPECT_EQ(d.running[1], (ChartPoint{1, 175}));
  EXPECT_EQ(d.running[2], (ChartPoint{2, 145}));
  EXPECT_EQ(d.values[0], (ChartPoint{0, 1000}));  // oldest first
}

TEST(InvestmentJourneyChartData, Tooltips) {
  const auto d = InvestmentJourneyChart::buildData(
      {checkin("c", 1050.5, localMs(2024, 3, 1, 12)), checkin("b", 1100, localMs(2024, 2, 1, 12)),
       checkin("a", 1000, localMs(2024, 1, 5, 12))},
      {});
  EXPECT_EQ(InvestmentJourneyChart::tooltip(d, 0), "$1,000.00\nJan 5, 2024");  // no change line
  EXPECT_EQ(InvestmentJourneyChart::tooltip(d, 1), "$1,100.00\nFeb 1, 2024\n+$100.00");
  // The change is taken from the check-in just before, 1050.50 - 1100, not from the first one,
  // which would give a gain.
  EXPECT_EQ(InvestmentJourneyChart::tooltip(d, 2), "$1,050.50\nMar 1, 2024\n-$49.50");
  // An index past the last point gives an empty text.
  EXPECT_EQ(InvestmentJourneyChart::tooltip(d, 3), "");
}

TEST(PerformanceMonthlyChartData, ScaleAndTooltip) {
  // The scale follows the largest return by size, with 1 in its place when all are zero or there
  // are none. The top is 1.35 times that size, and the bottom is 0 unless there is a loss, when it
  // is 0.6 times the size below zero. For 2 and -4 that gives 5.4 and -2.4.
  struct Case {
    std::vector<MonthlyReturn> returns;
    ChartRange range;
  } cases[] = {
      {{ret(2), ret(-4)}, {-2.4, 5.4}},  // the -4 bar runs past the bottom
      {{ret(0), ret(0)}, {0, 1.35}},
      {{ret(3), ret(1)}, {0, 4.05}},
      {{}, {0, 1.35}},
  };
  for (const auto& c : cases) {
    const auto r = PerformanceMonthlyChart::range(c.returns);
    EXPECT_NEAR(r.bottom, c.range.bottom, 1e-9);
    EXPECT_NEAR(r.top, c.range.top, 1e-9);
  }
  EXPECT_EQ(PerformanceMonthlyChart::tooltip(ret(-4)), "Mar '24\n-4.00%");
  // Percentages are rounded to two decimals and carry a sign, with zero counted as positive.
  EXPECT_EQ(PerformanceMonthlyChart::tooltip(ret(2.346, 7)), "Jul '24\n+2.35%");
  EXPECT_EQ(PerformanceMonthlyChart::tooltip(ret(0)), "Mar '24\n+0.00%");
}

TEST(InvestmentDualChartData, PointsRangeAndDots) {
  // A single check-in makes no line, so no points are built.
  EXPECT_TRUE(InvestmentDualChart::buildData(balances({1000}), {}, 1000).values.empty());

  const qint64 jan = localMs(2024, 1, 1, 12);
  // The last argument is the amount already put in by the oldest check-in. Only later flows are
  // added: 1000, then + 200 by January 31, then - 50 by March 1. The 500 has the oldest check-in's
  // own time and so is not added a second time.
  const auto d = InvestmentDualChart::buildData(
      balances({1000, 1300, 1200}),
      {{500, jan},                          // on the oldest check-in: in the base already
       {200, localMs(2024, 1, 20, 12)},
       {-50, localMs(2024, 2, 28, 12)}},
      1000);
  ASSERT_EQ(d.netPutIn.size(), 3u);
  EXPECT_EQ(d.netPutIn[0].y, 1000);
  EXPECT_EQ(d.netPutIn[1].y, 1200);
  EXPECT_EQ(d.netPutIn[2].y, 1150);
  // The top is 15 % above the highest point of either line, here the balance of 1300.
  EXPECT_NEAR(d.range.top, 1.15 * 1300, 1e-9);
  EXPECT_EQ(d.range.bottom, 0);
  EXPECT_TRUE(d.valueDots);

  // Dots are drawn for up to 12 points and left out from 13 on.
  std::vector<double> twelve(12, 100), thirteen(13, 100);
  EXPECT_TRUE(InvestmentDualChart::buildData(balances(twelve), {}, 100).valueDots);
  EXPECT_FALSE(InvestmentDualChart::buildData(balances(thirteen), {}, 100).valueDots);
  // With no point above zero the top stays at 0 and does not go negative.
  EXPECT_EQ(InvestmentDualChart::buildData(balances({0, -5}), {}, 0).range.top, 0);
}

TEST(InvestmentDualChartData, CompactLabels) {
  // Below a thousand the amount is in whole dollars. Thousands are rounded to a whole K, so 1500
  // reads "$2K", and millions keep one decimal.
  const std::pair<double, const char*> cases[] = {
      {0, "$0"},          {999, "$999"},      {999.4, "$999"},       {1500, "$2K"},    {1000, "$1K"},
      {12345, "$12K"},    {1000000, "$1.0M"},    {2340000, "$2.3M"},
  };
  for (auto [amount, text] : cases) EXPECT_EQ(InvestmentDualChart::compact(amount), QString(text)) << amount;
}

TEST(InvestmentActivityChartData, FlowsGoByTheLaterCheckinsCalendarMonth) {
  const auto jan10 = checkin("a", 1000, localMs(2024, 1, 10, 12)), feb10 = checkin("b", 1200, localMs(2024, 2, 10, 12));
  const std::vector<InvestmentFlow> jan20 = {{150, localMs(2024, 1, 20, 12)}};
  // Each group compares a check-in with the one before it and is named after the later one. Market
  // is the change in balance less the money of that later month: 1200 - 1000 - 0 = 200.
  const auto groups = InvestmentActivityChart::buildData({feb10, jan10}, jan20);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].label, "Feb '24");
  EXPECT_EQ(groups[0].contributed, 0);  // the January money is in no later check-in's month
  EXPECT_EQ(groups[0].market, 200);

  // Two check-ins in one month share its net flows.
  const auto two = InvestmentActivityChart::buildData(
      {checkin("a", 1000, localMs(2024, 1, 5, 12)), checkin("b", 1300, localMs(2024, 1, 25, 12)),
       checkin("c", 1500, localMs(2024, 2, 10, 12))},
      {{100, localMs(2024, 1, 15, 12)}, {-40, localMs(2024, 1, 30, 12)}});
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].label, "Jan '24");
  // January's flows are 100 - 40 = 60. The withdrawal on January 30 counts although it comes after
  // the check-in of January 25, because only the calendar month decides. The market part is then
  // 300 - 60 = 240.
  EXPECT_EQ(two[0].contributed, 60);
  EXPECT_EQ(two[0].market, 240);
  EXPECT_EQ(two[1].contributed, 0);
  EXPECT_EQ(two[1].market, 200);

  // One check-in has nothing to be compared with, so there is no group.
  EXPECT_TRUE(InvestmentActivityChart::buildData({jan10}, jan20).empty());
}

TEST(InvestmentActivityChartData, ScaleAndTooltips) {
  using G = InvestmentActivityChart::Group;
  // When every bar is zero, a size of 100 is assumed, which makes the top 135 and keeps the range
  // from being empty.
  const auto zero = InvestmentActivityChart::range({G{"Jan '24", 0, 0}});
  EXPECT_EQ(zero, (ChartRange{0, 135}));
  const auto mixed = InvestmentActivityChart::range({G{"Jan '24", 100, -500}, G{"Feb '24", 200, 300}});
  // The largest bar by size is the -500: the top is 1.35 times 500 and the bottom 0.6 times 500
  // below zero.
  EXPECT_NEAR(mixed.bottom, -300, 1e-9);
  EXPECT_NEAR(mixed.top, 675, 1e-9);

  const std::vector<G> groups = {G{"Jan '24", -50, 200}, G{"Feb '24", 100, -30}, G{"Mar '24", 0, 0}};
  // The last argument picks the bar: 0 for the contributions, 1 for the market.
  EXPECT_EQ(InvestmentActivityChart::tooltip(groups, 0, 0), "Jan '24\nContributed: $50.00");  // unsigned
  EXPECT_EQ(InvestmentActivityChart::tooltip(groups, 0, 1), "Jan '24\nMarket gain: +$200.00");
  // The word "loss" carries the sign, so the amount has none. A zero counts as a gain and, unlike
  // other gains, gets no plus.
  EXPECT_EQ(InvestmentActivityChart::tooltip(groups, 1, 1), "Feb '24\nMarket loss: $30.00");
  EXPECT_EQ(InvestmentActivityChart::tooltip(groups, 2, 1), "Mar '24\nMarket gain: $0.00");
  // An index past the last group gives an empty label and a zero amount.
  EXPECT_EQ(InvestmentActivityChart::tooltip(groups, 5, 0), "\nContributed: $0.00");
}

TEST(InvestmentMonthlyBreakdownRows, ThePartsExample) {
  // Rows come out newest first. The 150 paid in January belongs to January's row, so February
  // shows no money in and its whole rise of 200 on 1000 as gain. January has no earlier check-in,
  // so its start, gain and percent are dashes.
  const auto rows = InvestmentMonthlyBreakdown::buildRows(
      {checkin("a", 1000, localMs(2024, 1, 10, 12)), checkin("b", 1200, localMs(2024, 2, 10, 12))},
      {{150, localMs(2024, 1, 20, 12)}});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(InvestmentMonthlyBreakdown::cells(rows[0], false),
            (QStringList{"Feb 2024", "$1,000.00", "--", "$1,200.00", "+$200.00", "+20.0%"}));
  EXPECT_EQ(InvestmentMonthlyBreakdown::cells(rows[1], false),
            (QStringList{"Jan 2024", "--", "$150.00", "$1,000.00", "--", "--"}));
  // The compact form keeps four cells: month, end, money in and gain.
  EXPECT_EQ(InvestmentMonthlyBreakdown::cells(rows[0], true), (QStringList{"Feb 2024", "$1,200.00", "--", "+$200.00"}));
}

TEST(InvestmentMonthlyBreakdownRows, Cases) {
  const qint64 jan5 = localMs(2024, 1, 5, 12), jan25 = localMs(2024, 1, 25, 12), feb10 = localMs(2024, 2, 10, 12);
  struct Case {
    const char* name;
    std::vector<InvestmentSnapshot> checkins;
    std::vector<InvestmentFlow> flows;
    // newest row
    double end, netIn;
    // Empty when the row has no such figure. The gain leaves out the money moved, but the percent
    // is the whole change over the previous balance: in the first case the gain is 1300 - 1000 -
    // 100 = 200, while the percent is 300 / 1000 = 30.
    std::optional<double> gain, pct;
  } cases[] = {
      {"two check-ins in one month share its flows",
       {checkin("a", 1000, jan5), checkin("b", 1300, jan25)},
       {{100, localMs(2024, 1, 15, 12)}},
       1300, 100, 200, 30},
      {"a withdrawal after the newest, in a later month",
       {checkin("a", 4000, jan5), checkin("b", 5000, feb10)},
       {{-300, localMs(2024, 3, 2, 12)}},
       4700, -300, 1000, 17.5},  // the gain as without the withdrawal
      {"a same-month flow after the newest counts once",
       {checkin("a", 4000, jan5), checkin("b", 5000, feb10)},
       {{100, localMs(2024, 2, 20, 12)}},
       5100, 100, 1000, 27.5},
      {"both kinds after the newest",
       {checkin("a", 4000, jan5), checkin("b", 5000, feb10)},
       {{100, localMs(2024, 2, 20, 12)}, {-300, localMs(2024, 3, 2, 12)}, {50, localMs(2024, 2, 1, 12)}},
       4800, -150, 950, 20},
      {"a previous balance of 0 has a gain but no percent",
       {checkin("a", 0, jan5), checkin("b", 500, feb10)},
       {{400, localMs(2024, 2, 1, 12)}},
       500, 400, 100, std::nullopt},
  };
  // Flows after the newest check-in are added to its end. With both kinds, 5000 + 100 - 300 =
  // 4800; the 50 from before it is already in the balance but still counts in the money in, -150.
  // The gain is 4800 - 4000 + 150 = 950 and the percent 800 / 4000 = 20.
  for (const auto& c : cases) {
    const auto rows = InvestmentMonthlyBreakdown::buildRows(c.checkins, c.flows);
    // There is one row for each check-in, so a flow in a later month joins the newest row and
    // makes none of its own.
    ASSERT_EQ(rows.size(), c.checkins.size()) << c.name;
    EXPECT_NEAR(rows[0].end, c.end, 1e-9) << c.name;
    EXPECT_NEAR(rows[0].netIn, c.netIn, 1e-9) << c.name;
    // Presence is compared first, and a mismatch ends the test, so the values below are only read
    // when both exist.
    ASSERT_EQ(rows[0].gainLoss.has_value(), c.gain.has_value()) << c.name;
    if (c.gain) {
      EXPECT_NEAR(*rows[0].gainLoss, *c.gain, 1e-9) << c.name;
    }
    ASSERT_EQ(rows[0].pct.has_value(), c.pct.has_value()) << c.name;
    if (c.pct) {
      EXPECT_NEAR(*rows[0].pct, *c.pct, 1e-9) << c.name;
    }
  }
  // The previous balance of 0 cannot be divided by, so the percent cell is a dash while the gain
  // still shows.
  const auto zero = InvestmentMonthlyBreakdown::buildRows(
      {checkin("a", 0, jan5), checkin("b", 500, feb10)}, {{400, localMs(2024, 2, 1, 12)}});
  EXPECT_EQ(InvestmentMonthlyBreakdown::cells(zero[0], false).last(), "--");
  EXPECT_EQ(InvestmentMonthlyBreakdown::cells(zero[0], false)[4], "+$100.00");
  EXPECT_TRUE(InvestmentMonthlyBreakdown::buildRows({}, {}).empty());
  // Before a first check-in: each month's money in, and what was put in by its end.
  const auto before = InvestmentMonthlyBreakdown::buildRows(
      {}, {{5, jan5}, {40, localMs(2024, 3, 2, 12)}, {-10, localMs(2024, 3, 20, 12)}});
  // February had no flows and gets no row. March starts from January's 5, takes in 40 - 10 = 30
  // and ends at 35.
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(InvestmentMonthlyBreakdown::cells(before[0], false),
            (QStringList{"Mar 2024", "$5.00", "$30.00", "$35.00", "--", "--"}));
  EXPECT_EQ(InvestmentMonthlyBreakdown::cells(before[1], false),
            (QStringList{"Jan 2024", "--", "$5.00", "$5.00", "--", "--"}));
}

TEST(InvestmentMonthlyBreakdownRows, InLabelAndLosses) {
  // Money in shows no plus when positive, unlike the gain cells, and a zero is a dash.
  EXPECT_EQ(InvestmentMonthlyBreakdown::inLabel(0), "--");
  EXPECT_EQ(InvestmentMonthlyBreakdown::inLabel(150), "$150.00");
  EXPECT_EQ(InvestmentMonthlyBreakdown::inLabel(-300), "-$300.00");
  // A fall from 1000 to 900 without flows is a loss of 100, so the amount and the percent both
  // carry a minus.
  const auto rows = InvestmentMonthlyBreakdown::buildRows(
      {checkin("a", 1000, localMs(2024, 1, 10, 12)), checkin("b", 900, localMs(2024, 2, 10, 12))}, {});
  const auto cells = InvestmentMonthlyBreakdown::cells(rows[0], false);
  EXPECT_EQ(cells[4], "-$100.00");
  EXPECT_EQ(cells[5], "-10.0%");
}

}  // namespace
}  // namespace cw::test
