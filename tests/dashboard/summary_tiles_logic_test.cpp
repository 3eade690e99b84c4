/*
 * Checks the calculations and texts behind the dashboard's summary tiles: budgets, safe-to-spend,
 * next paycheck, goals, month comparison, savings rate and the sparkline. Most tests run a table
 * of cases chosen at the edges, where a ratio is capped, a divisor is zero or a value is absent.
 * Date cases build their instants from local calendar fields, so they also cover days and months
 * of unusual length. The sparkline cases compare exact points, for which the slot count and size
 * are picked to give whole coordinates.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "features/dashboard/summary_tiles_logic.h"
#include "support/local_time.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace {

// An empty limit means the item has no budget at all, which is a different input from a limit of
// zero.
BudgetProgressItem budget(const QString& name, double spent, std::optional<double> limit) {
  BudgetProgressItem i;
  i.id = name;
  i.name = name;
  i.spent = spent;
  i.budgetAmount = limit;
  return i;
}

TEST(SummaryTiles, BudgetStatesAndRows) {
  struct Case {
    double spent;
    std::optional<double> limit;
    double ratio;
    bool over;
    bool near;
  };
  // Near the limit covers 80% up to and including 100%; over begins above 100%. The ratio is
  // capped at 2, so 500 of 100 gives 2.0 and not 5.0. A missing or zero limit gives ratio 0 and
  // neither state, which avoids a division by zero.
  for (const Case& c : {Case{80, 100, 0.8, false, true}, Case{100, 100, 1.0, false, true},
                        Case{120, 100, 1.2, true, false}, Case{74, 100, 0.74, false, false},
                        Case{500, 100, 2.0, true, false}, Case{50, std::nullopt, 0, false, false},
                        Case{50, 0.0, 0, false, false}}) {
    const BudgetProgressItem item = budget("x", c.spent, c.limit);
    EXPECT_DOUBLE_EQ(item.ratio(), c.ratio) << c.spent;
    EXPECT_EQ(item.isOverBudget(), c.over) << c.spent;
    EXPECT_EQ(item.isNearLimit(), c.near) << c.spent;
  }
  // Largest spending first as the query gives it; no budget never shows.
  std::vector<BudgetProgressItem> items{budget("no budget", 9000, std::nullopt)};
  // Odd items are far over their limit of 50 and even ones well under 5000, so the expected list
  // shows that being over budget does not move a row up. Eight items qualify and the first five
  // are kept.
  for (int i = 8; i >= 1; --i) items.push_back(budget(QStringLiteral("b%1").arg(i), i * 100, i % 2 ? 50.0 : 5000.0));
  QStringList names;
  for (const BudgetProgressItem& r : summary::budgetRows(items)) names << r.name;
  EXPECT_EQ(names, (QStringList{"b8", "b7", "b6", "b5", "b4"}));
}

TEST(SummaryTiles, SafeToSpendStatusAndShare) {
  using S = summary::SafeStatus;
  // Sets hasIncome throughout, so the cases differ only in the three amounts.
  const auto zone = [](double income, double safe, double spent) {
    SafeZoneResult r;
    r.income = income;
    r.safeToSpend = safe;
    r.spentThisMonth = spent;
    r.hasIncome = true;
    return r;
  };
  EXPECT_EQ(summary::safeStatus(zone(3000, 600, 0)), S::healthy);  // exactly 20%
  // 599 of 3000 is about 19.97%, just under the healthy threshold. Nothing left at all counts as
  // over, not tight.
  EXPECT_EQ(summary::safeStatus(zone(3000, 599, 0)), S::tight);
  EXPECT_EQ(summary::safeStatus(zone(3000, 0, 0)), S::over);
  // 900 spent of 600 would be 1.5; the share is capped at 1, and the text then says 100%.
  EXPECT_DOUBLE_EQ(summary::safeUsedShare(zone(3000, 600, 900)), 1.0);
  EXPECT_EQ(summary::safeUsedText(zone(3000, 600, 900)), "You have used 100% of your safe-to-spend budget this period.");
  // 3 of 600 is 0.5%, which rounds up to 1%.
  EXPECT_EQ(summary::safeUsedText(zone(3000, 600, 3)), "You have used 1% of your safe-to-spend budget this period.");
  // With nothing safe to spend the share is 0 rather than a division by zero, and the text
  // switches to the reason instead of showing a misleading 0%.
  EXPECT_DOUBLE_EQ(summary::safeUsedShare(zone(3000, 0, 50)), 0.0);
  EXPECT_EQ(summary::safeUsedText(zone(3000, 0, 50)), "Bills and savings target exceed your income.");
}

TEST(SummaryTiles, DaysAwayByCalendarDate) {
  const qint64 now = localMs(2025, 3, 7, 22);  // the clocks spring forward on 9 March
  struct Case {
    const char* name;
    qint64 pay;
    const char* text;
  };
  // Calendar dates decide, not elapsed hours. Midnight on the 8th is two hours off and 23:00 that
  // day is 25 hours off, yet both are "Tomorrow". The last case is only 49.5 hours away because
  // one hour is skipped, so dividing by 24 hours would give 2 days instead of 3.
  for (const Case& c : {Case{"earlier today", localMs(2025, 3, 7, 8), "Due today or overdue"},
                        Case{"later today", localMs(2025, 3, 7, 23, 30), "Due today or overdue"},
                        Case{"yesterday", localMs(2025, 3, 6, 12), "Due today or overdue"},
                        Case{"tomorrow, two hours away", localMs(2025, 3, 8, 0), "Tomorrow"},
                        Case{"tomorrow night", localMs(2025, 3, 8, 23), "Tomorrow"},
                        Case{"three days over the change", localMs(2025, 3, 10, 0, 30), "3 days away"}}) {
    EXPECT_EQ(summary::daysAwayText(c.pay, now), c.text) << c.name;
  }
  // The amount gets thousands separators and two decimals; the time of day is dropped.
  EXPECT_EQ(summary::paycheckLine({2450, localMs(2026, 3, 14, 9), "Work"}), "~$2,450.00 on Mar 14, 2026");
}

TEST(SummaryTiles, GoalProgress) {
  FinanceGoal g;
  g.name = "Trip";
  // A zero target must give progress 0 and not infinity, while the amounts are still printed.
  g.targetAmount = 0;
  g.currentAmount = 250;
  EXPECT_DOUBLE_EQ(summary::goalProgress(g), 0);
  EXPECT_EQ(summary::goalAmounts(g), "$250.00 / $0.00");
  g.targetAmount = 1000;
  EXPECT_DOUBLE_EQ(summary::goalProgress(g), 0.25);
  // Saving past the target, here 1500 of 1000, stays at full progress.
  g.currentAmount = 1500;
  EXPECT_DOUBLE_EQ(summary::goalProgress(g), 1.0);
}

}  // namespace
}  // namespace cw::test

#include "features/dashboard/sparkline_geometry.h"

namespace cw::test {
namespace {

using Slots = std::vector<std::optional<double>>;
using Points = std::vector<QPointF>;

TEST(SummaryTiles, MonthBoundsAtLocalMidnights) {
  struct Case {
    const char* name;
    qint64 now;
    // Here "last" is the start of the previous month, not the end of the current one.
    qint64 last, first, next;
  };
  for (const Case& c : {Case{"January looks back to December", localMs(2025, 1, 10, 9), localMs(2024, 12, 1),
                             localMs(2025, 1, 1), localMs(2025, 2, 1)},
                        Case{"December runs into January", localMs(2024, 12, 31, 23, 59), localMs(2024, 11, 1),
                             localMs(2024, 12, 1), localMs(2025, 1, 1)},
                        Case{"the month of a clock change", localMs(2025, 3, 20, 12), localMs(2025, 2, 1),
                             localMs(2025, 3, 1), localMs(2025, 4, 1)}}) {
    // All three bounds are local midnights. March 2025 lasts 743 hours instead of 744 with the
    // clock change, so adding 31 fixed days to its start would miss the next bound by an hour.
    const auto b = summary::MonthBounds::of(c.now);
    EXPECT_EQ(b.lastStart, c.last) << c.name;
    EXPECT_EQ(b.thisStart, c.first) << c.name;
    EXPECT_EQ(b.nextStart, c.next) << c.name;
  }
}

TEST(SummaryTiles, ComparisonChangeAndSavingsRate) {
  struct Change {
    double now, last;
    std::optional<QString> text;
  };
  // Without spending last month there is nothing to compare with, so the result is empty even
  // though 50 is a rise. Equal months give "$0.00" with no sign.
  for (const Change& c : {Change{50, 0, std::nullopt}, Change{50, 20, QString("+$30.00")},
                          Change{0, 20, QString("-$20.00")}, Change{20, 20, QString("$0.00")}}) {
    EXPECT_EQ(summary::comparisonChange(c.now, c.last), c.text) << c.now << " vs " << c.last;
  }
  struct Rate {
    const char* name;
    std::optional<double> saved, income, rate;
    const char* percent;
  };
  // The rate is held between 0 and 1. Zero income and missing income both give no rate, whereas
  // saving nothing out of a real income is a true 0%. 25 of 200 is 12.5%, shown as 13%.
  for (const Rate& r : {Rate{"saved above income", 5000, 3000, 1.0, "100%"},
                        Rate{"a negative flow", -40, 3000, 0.0, "0%"},
                        Rate{"a half rounds up", 25, 200, 0.125, "13%"},
                        Rate{"no income", 100, 0, std::nullopt, ""},
                        Rate{"income not arrived", 100, std::nullopt, std::nullopt, ""},
                        Rate{"nothing saved", 0, 3000, 0.0, "0%"}}) {
    const auto rate = summary::savingsRate(r.saved, r.income);
    EXPECT_EQ(rate, r.rate) << r.name;
    // Cases without a rate leave their percent text empty, and it is not compared.
    if (rate) EXPECT_EQ(summary::ratePercent(*rate), r.percent) << r.name;
  }
}

TEST(Sparkline, SlotPatterns) {
  // Stands for an empty slot, so the slot lists below read like a picture of the gaps.
  const std::nullopt_t _ = std::nullopt;
  // Seven slots over 60 × 10: x steps of 10, lowest at y 9, highest at y 1.
  {
    const SparklineGeometry g = sparklineGeometry(Slots{_, _, _, _, _, 100.0, 200.0}, 60, 10);
    // An assertion that stops the test, because the next lines index into the list.
    ASSERT_EQ(g.lines.size(), 1u);
    EXPECT_EQ(g.lines[0], (Points{{50, 9}, {60, 1}}));
    EXPECT_EQ(g.fills[0], (Points{{50, 10}, {50, 9}, {60, 1}, {60, 10}}));  // drops straight down at the end
  }
  {
    // Both runs share one vertical scale: 100 is the lowest value overall and 200 the highest,
    // though each stands alone in its run.
    const SparklineGeometry g = sparklineGeometry(Slots{_, _, _, 100.0, _, 200.0, _}, 60, 10);
    ASSERT_EQ(g.lines.size(), 2u);  // two single points: nothing visible, and no bridge
    EXPECT_EQ(g.lines[0], (Points{{30, 9}}));
    EXPECT_EQ(g.lines[1], (Points{{50, 1}}));
  }
  {
    const SparklineGeometry g = sparklineGeometry(Slots{100.0, 300.0, _, 200.0, 100.0, _, _}, 60, 10);
    ASSERT_EQ(g.lines.size(), 2u);
    EXPECT_EQ(g.lines[0], (Points{{0, 9}, {10, 1}}));
    // The scale runs from 100 to 300, so 200 lies halfway between y 9 and y 1, at 5.
    EXPECT_EQ(g.lines[1], (Points{{30, 5}, {40, 9}}));
    // Neither segment ends in the last slot: each closes back to its start.
    EXPECT_EQ(g.fills[0], (Points{{0, 10}, {0, 9}, {10, 1}}));
    EXPECT_EQ(g.fills[1], (Points{{30, 10}, {30, 5}, {40, 9}}));
  }
  {
    // Three slots make the step 30. Equal values have no range to scale by, so the height is fixed
    // instead of divided by zero.
    const SparklineGeometry g = sparklineGeometry(Slots{50.0, 50.0, 50.0}, 60, 10);
    EXPECT_EQ(g.lines[0], (Points{{0, 5}, {30, 5}, {60, 5}}));  // flat: half height
  }
  // One value in the whole series draws nothing, unlike the two lone points above, which still
  // return lines.
  EXPECT_TRUE(sparklineGeometry(Slots{_, 5.0, _}, 60, 10).lines.empty());
}

}  // namespace
}  // namespace cw::test
