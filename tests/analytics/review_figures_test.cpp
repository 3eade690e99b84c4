/*
 * Checks the numbers and texts of the net worth trend, the monthly summary and the year review by
 * calling free functions with fixed inputs and comparing exact results. Cases sit in tables whose
 * rows mark the thresholds where a result changes. Where a result depends on the present moment,
 * the test passes it in, so the real clock plays no part. Tests that turn local dates into
 * milliseconds first assert the New York time zone.
 */
#include <gtest/gtest.h>

#include "features/analytics/analytics_period.h"
#include "features/analytics/review_figures.h"
#include "support/new_york_time.h"

namespace cw {
namespace {

// A fixed 24 hours, not a calendar day, which is 23 or 25 hours long when the clocks change. The
// 64-bit type is needed because 400 of these come to 34,560,000,000 ms, more than a 32-bit int
// holds.
constexpr qint64 kDay = 24LL * 60 * 60 * 1000;

QDateTime reviewDay(int y, int m, int d) { return QDate(y, m, d).startOfDay(); }

// Places the values on consecutive local days, by default from 7 March 2025, which is where the
// legend's "Since 3/7/2025" comes from.
std::vector<NetWorthPoint> points(std::initializer_list<double> values, QDateTime first = reviewDay(2025, 3, 7)) {
  std::vector<NetWorthPoint> out;
  int i = 0;
  for (double v : values) out.push_back({first.addDays(i++), v});
  return out;
}


TEST(NetWorthTrend, RangesKeepPointsStrictlyAfterTheCutoffAndFallBackToAll) {
  ASSERT_TRUE(test::kNewYorkTimeZone);
  const qint64 now = reviewDay(2025, 6, 15).toMSecsSinceEpoch();
  const QDateTime nowAt = QDateTime::fromMSecsSinceEpoch(now);
  // 400, 200, exactly 90 and 10 days back.
  const std::vector<NetWorthPoint> history{{nowAt.addMSecs(-400 * kDay), 1},
                                           {nowAt.addMSecs(-200 * kDay), 2},
                                           {nowAt.addMSecs(-90 * kDay), 3},
                                           {nowAt.addMSecs(-10 * kDay), 4}};
  // The range is an index into kNetWorthRanges. Index 1 drops the point 400 days back, index 2
  // also the one at 200, and index 3 also the one at exactly 90, since a point on the cutoff is
  // left out.
  struct Case {
    int range;
    std::vector<double> want;
  } cases[] = {{0, {1, 2, 3, 4}}, {1, {2, 3, 4}}, {2, {3, 4}}, {3, {4}}};
  for (const Case& c : cases) {
    std::vector<double> got;
    for (const auto& p : filterNetWorthHistory(history, c.range, now)) got.push_back(p.netWorth);
    EXPECT_EQ(got, c.want) << kNetWorthRanges[std::size_t(c.range)].label;
  }
  // Everything older than 90 days: "3mo" shows the whole history, not an empty chart.
  const std::vector<NetWorthPoint> old{{nowAt.addMSecs(-200 * kDay), 1}, {nowAt.addMSecs(-120 * kDay), 2}};
  EXPECT_EQ(filterNetWorthHistory(old, 3, now), old);
  EXPECT_TRUE(filterNetWorthHistory({}, 3, now).empty());
}

TEST(NetWorthTrend, VerticalSpanPadsBySpreadOrByHundredWhenFlat) {
  EXPECT_EQ(netWorthValueSpan(points({5000})), (ValueSpan{4900, 5100}));
  EXPECT_EQ(netWorthValueSpan(points({-300, -300, -300})), (ValueSpan{-400, -200}));
  // The spread is 3000 - 1000 = 2000 and 15% of it, 300, is added at each end. Equal values have
  // no spread, so they get a fixed 100 instead, whatever their size or sign.
  EXPECT_EQ(netWorthValueSpan(points({1000, 3000, 2000})), (ValueSpan{700, 3300}));
}

TEST(NetWorthTrend, LabelStepsDotsAndTexts) {
  // Rows sit on both sides of each change: steps switch after 6, 15, 30 and 90 points, dots stop
  // after 12. Beyond 90 the steps match a sixth of the count rounded to the nearest whole: 95 / 6
  // = 15.83 gives 16.
  struct Case {
    int count, step;
    bool dots;
  } cases[] = {{1, 1, true},    {6, 1, true},   {7, 2, true},    {12, 2, true},   {13, 2, false},  {15, 2, false},
               {16, 5, false},  {30, 5, false}, {31, 10, false}, {90, 10, false}, {91, 15, false}, {95, 16, false},
               {3650, 608, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(netWorthLabelStep(c.count), c.step) << c.count;
    EXPECT_EQ(netWorthShowsDots(c.count), c.dots) << c.count;
  }
  // A lone point gets no label although its step is 1. Otherwise the positions are multiples of
  // the step from 0, so 31 points with step 10 give 0, 10, 20 and 30.
  EXPECT_TRUE(netWorthLabelPositions(1).empty());
  EXPECT_EQ(netWorthLabelPositions(2), (std::vector<int>{0, 1}));
  EXPECT_EQ(netWorthLabelPositions(31), (std::vector<int>{0, 10, 20, 30}));
  EXPECT_EQ(netWorthLabelPositions(91), (std::vector<int>{0, 15, 30, 45, 60, 75, 90}));
  // Month and day up to 30 points, the month's abbreviation beyond.
  EXPECT_EQ(netWorthDateLabel(reviewDay(2025, 3, 7), 30), "3/7");
  EXPECT_EQ(netWorthDateLabel(reviewDay(2025, 3, 7), 31), "Mar");
  EXPECT_EQ(netWorthDateLabel(reviewDay(2025, 12, 25), 2), "12/25");
  EXPECT_EQ(netWorthTooltip({reviewDay(2025, 3, 7), -1234.5}), "3/7/2025\n-$1,234.50");
}

TEST(NetWorthTrend, LegendChangeAndPercent) {
  struct Case {
    double first, last;
    const char* text;
    bool rising;
  } cases[] = {
      {30000, 31250, "+$1,250.00 (4.2%)", true},
      {20000, 19700, "-$300.00 (-1.5%)", false},
      {0, 500, "+$500.00 (0.0%)", true},        // a first value of 0 gives no percent
      {-1000, -500, "+$500.00 (50.0%)", true},  // the percent follows the change's sign
      {-1000, -1500, "-$500.00 (-50.0%)", false},
      {800, 800, "+$0.00 (0.0%)", true},
  };
  for (const Case& c : cases) {
    // The middle value 123 must not matter, as only the first and last points count: 31250 - 30000
    // = 1250, and 1250 / 30000 is 4.2%. An unchanged value counts as rising.
    const auto legend = netWorthLegend(points({c.first, 123, c.last}));
    ASSERT_TRUE(legend) << c.text;
    EXPECT_EQ(legend->changeText, c.text);
    EXPECT_EQ(legend->rising, c.rising) << c.text;
    EXPECT_EQ(legend->sinceText, "Since 3/7/2025");
  }
  // One point has nothing to compare with, so there is no legend.
  EXPECT_FALSE(netWorthLegend(points({100})));
}

// The order of the checks matters: a prior of 0 gives "New" even when the total is 0 too, then a
// difference under half a cent gives "-", and only then is a signed amount shown.
TEST(MonthlySummaryFigures, ChangeLabelsInOrder) {
  struct Case {
    double total, prior;
    ChangeLabel want;
  } cases[] = {
      {40, 0, {"New", ChangeTone::Muted}},
      {0, 0, {"New", ChangeTone::Muted}},
      {10.004, 10, {"-", ChangeTone::Muted}},  // half a cent
      {10, 10, {"-", ChangeTone::Muted}},
      {15.5, 10, {"+$5.50", ChangeTone::Rise}},
      {0, 25, {"-$25.00", ChangeTone::Fall}},  // spent only the month before
      {1000, 1234.56, {"-$234.56", ChangeTone::Fall}},
  };
  for (const Case& c : cases) EXPECT_EQ(breakdownChangeLabel(c.total, c.prior), c.want) << c.total << " vs " << c.prior;
}

TEST(MonthlySummaryFigures, MonthsStepAcrossYearsAndStopAtTheCurrentOne) {
  ASSERT_TRUE(test::kNewYorkTimeZone);
  // Half past eleven at night on the month's last day: in UTC it is already 1 April, so comparing
  // UTC months would wrongly allow a step beyond March.
  const qint64 now = QDateTime(QDate(2026, 3, 31), QTime(23, 30)).toMSecsSinceEpoch();
  EXPECT_FALSE(monthCanGoForward(reviewDay(2026, 3, 1), now));
  EXPECT_TRUE(monthCanGoForward(reviewDay(2026, 2, 1), now));
  EXPECT_TRUE(monthCanGoForward(reviewDay(2025, 12, 1), now));
  EXPECT_EQ(monthSummaryLabel(reviewDay(2026, 3, 1)), "March 2026");
  // Month 0 rolls back to December of the year before, which lets callers subtract from a month
  // number without handling January.
  EXPECT_EQ(monthSummaryLabel(periodDate(2026, 0)), "December 2025");
}

// The end is the next year's first moment, and the prior year starts one calendar year earlier
// rather than 365 days, which matters as 2024 is a leap year.
TEST(YearReviewFigures, RangesAreLocalNewYears) {
  ASSERT_TRUE(test::kNewYorkTimeZone);
  const YearRange r = yearRange(2025);
  EXPECT_EQ(r.start, reviewDay(2025, 1, 1).toMSecsSinceEpoch());
  EXPECT_EQ(r.end, reviewDay(2026, 1, 1).toMSecsSinceEpoch());
  EXPECT_EQ(r.priorStart, reviewDay(2024, 1, 1).toMSecsSinceEpoch());
}

TEST(YearReviewFigures, TopCategoriesDropZeroAndKeepFiveLargest) {
  std::vector<CategoryBreakdown> all;
  // c1 falls out for its zero and c5, with 10, for being sixth; the rest come back largest first.
  const double totals[] = {30, 0, 120, 45, 80, 10, 60};
  for (int i = 0; i < 7; ++i) all.push_back({QStringLiteral("c%1").arg(i), std::nullopt, totals[i], 5});
  std::vector<QString> names;
  for (const auto& b : topSpendingCategories(all)) names.push_back(b.catName);
  EXPECT_EQ(names, (std::vector<QString>{"c2", "c4", "c6", "c3", "c0"}));
  EXPECT_TRUE(topSpendingCategories({{"only prior", std::nullopt, 0, 90}}).empty());
}

TEST(YearReviewFigures, GlanceRateAndIncomeChange) {
  // The rate is what is left of income: (1000 - 875) / 1000 = 12.5%, or "--" without income. The
  // change compares with the previous year, (1000 - 800) / 800 = +25%, and is absent when that
  // year had none.
  struct Case {
    double income, spending, previous;
    const char* rate;
    std::optional<QString> change;
  } cases[] = {
      {0, 0, 0, "--", std::nullopt},
      {0, 250, 900, "--", QString("-100.0% vs 2024")},
      {1000, 1200, 0, "0.0%", std::nullopt},  // a deficit clamps to 0
      {1000, 875, 800, "12.5%", QString("+25.0% vs 2024")},
      {1000, 0, 1000, "100.0%", QString("+0.0% vs 2024")},
      {900, 450, 1000, "50.0%", QString("-10.0% vs 2024")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(glanceSavingsRateText(c.income, c.spending), c.rate) << c.income << "/" << c.spending;
    EXPECT_EQ(incomeChangeText(c.income, c.previous, 2025), c.change) << c.income << "/" << c.previous;
  }
}

TEST(YearReviewFigures, SavingsMessagesDebtTitlesAndBarScale) {
  // Income of 0 is decided first, so 500 saved still asks for income to be logged. The 20% and 10%
  // rows sit exactly on their limits and belong to the better message.
  struct Case {
    double saved, income;
    const char* message;
  } cases[] = {
      {0, 0, "Log income to see your savings rate."},
      {500, 0, "Log income to see your savings rate."},
      {200, 1000, "Excellent! Saving 20%+ of income is a strong financial habit."},
      {100, 1000, "Good start. Aim for 20% to build real financial security faster."},
      {50, 1000, "Every dollar saved counts. Try to save a bit more each month."},
      {0, 1000, "No savings logged this year yet. Even a small amount per month adds up."},
  };
  for (const Case& c : cases) EXPECT_EQ(savingsMessage(c.saved, c.income), c.message) << c.saved << "/" << c.income;
  // Saving three times the income is capped at a full share of 1.
  EXPECT_DOUBLE_EQ(savedShareOfIncome(3000, 1000), 1.0);
  EXPECT_EQ(loanPaymentsTitle(1), "1 loan payment made");
  EXPECT_EQ(loanPaymentsTitle(12), "12 loan payments made");
  EXPECT_DOUBLE_EQ(monthlyBarsMaximum(std::vector<MonthlyExpenseTotal>(12)), 100.0);
  // The scale leaves a fifth of headroom above the tallest bar, 500 * 1.2 = 600; the twelve
  // default months above fall back to 100.
  EXPECT_DOUBLE_EQ(monthlyBarsMaximum({{"Jan", 200, false}, {"Feb", 500, true}}), 600.0);
  // A zero total gives a share of 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(categoryShare(50, 0), 0.0);
  EXPECT_DOUBLE_EQ(categoryShare(50, 150), 1.0 / 3);
}

}  // namespace
}  // namespace cw
