/*
 * Checks the pure functions behind the category spending view: grouping, highlights, filtering and
 * sorting, change tones, trend averages and date labels. Rows go in through spendRow and results
 * are compared by name or id, so no source or provider takes part. Two rules recur across the
 * tests: ties keep the order of the input, and edges are strict, so a change of exactly the
 * threshold does not count. The tests that build local dates first assert the New York zone flag.
 */
#include <gtest/gtest.h>

#include "category_fake_source.h"
#include "features/analytics/category_spending_logic.h"
#include "support/new_york_time.h"

namespace cw {
namespace {

using test::spendRow;

QStringList names(const std::vector<CategorySpend>& rows) {
  QStringList out;
  for (const auto& r : rows) out << r.name;
  return out;
}

TEST(CategoryGroups, SplitsBySpendingAndPickerFlag) {
  // Spending above zero wins over the hidden flag, so E counts as spent although it is flagged. D
  // is flagged and negative, so it lands with the hidden rows and its -5 stays out of the spent
  // total, 120 + 40. Prior spending takes in all five rows: 10 + 5 + 7 + 3 + 0.
  const std::vector<CategorySpend> rows = {
      spendRow("a", "A", 120, 10),       spendRow("b", "B", 0, 5),
      spendRow("c", "C", 0, 7, true),    spendRow("d", "D", -5, 3, true),
      spendRow("e", "E", 40, 0, true),
  };
  const auto g = CategoryGroups::of(rows);
  EXPECT_EQ(names(g.spent), (QStringList{"A", "E"}));
  EXPECT_EQ(names(g.zero), (QStringList{"B"}));
  EXPECT_EQ(names(g.hidden), (QStringList{"C", "D"}));
  EXPECT_DOUBLE_EQ(g.spentTotal(), 160);
  EXPECT_DOUBLE_EQ(g.priorTotal(), 25);  // hidden rows' prior spending counts
}

TEST(CategoryGroups, CollapsedExpandedAndOverflow) {
  // Collapsed shows at most five spent rows and no zero rows. Expanded adds the zero rows up to
  // ten in all, and the overflow is what remains: 7 + 6 = 13 visible rows leave 3 over. Hidden
  // rows are in none of these counts, so 3 spent and 5 hidden leave nothing to expand.
  struct Case {
    int spent, zero, hidden;
    std::size_t collapsed, expanded;
    bool canExpand;
    int overflow;
  } cases[] = {
      {7, 6, 4, 5, 10, true, 3},
      {3, 0, 5, 3, 3, false, 0},
      {0, 0, 3, 0, 0, false, 0},
      {4, 2, 0, 4, 6, true, 0},
      {12, 0, 0, 5, 10, true, 2},
  };
  for (const Case& c : cases) {
    std::vector<CategorySpend> rows;
    // Amounts fall from 50 and stay positive for the twelve rows of the largest case, so each of
    // these rows counts as spent.
    for (int i = 0; i < c.spent; ++i) rows.push_back(spendRow(QString("s%1").arg(i), QString("S%1").arg(i), 50 - i));
    for (int i = 0; i < c.zero; ++i) rows.push_back(spendRow(QString("z%1").arg(i), QString("Z%1").arg(i), 0));
    for (int i = 0; i < c.hidden; ++i)
      rows.push_back(spendRow(QString("h%1").arg(i), QString("H%1").arg(i), 0, 0, true));
    const auto g = CategoryGroups::of(rows);
    SCOPED_TRACE(testing::Message() << c.spent << "/" << c.zero << "/" << c.hidden);
    EXPECT_EQ(g.collapsed().size(), c.collapsed);
    EXPECT_EQ(g.expanded().size(), c.expanded);
    EXPECT_EQ(g.canExpand(), c.canExpand);
    EXPECT_EQ(g.overflowCount(), c.overflow);
    for (const auto& r : g.expanded()) EXPECT_FALSE(r.name.startsWith('H'));
  }
  // Spent rows come first, then zero rows.
  std::vector<CategorySpend> rows = {spendRow("z", "Z", 0), spendRow("s", "S", 9)};
  EXPECT_EQ(names(CategoryGroups::of(rows).expanded()), (QStringList{"S", "Z"}));
}

TEST(CategoryHighlights, StrictEdgesAndEarlierRowWins) {
  struct Case {
    const char* what;
    std::vector<CategorySpend> rows;
    std::optional<QString> biggest, jump, drop;
  };
  // A jump or drop must exceed half a cent, while the biggest category only needs spending above
  // zero; that is why the first case has a biggest but no jump. In the second case A and B both
  // rise by 20 and C and D both fall by 20, and the earlier of each pair is named.
  const Case cases[] = {
      {"half a cent is no change",
       {spendRow("a", "A", 0.005, 0), spendRow("b", "B", 0, 0.005)},
       QString("a"), std::nullopt, std::nullopt},
      {"ties keep the earlier row",
       {spendRow("a", "A", 30, 10), spendRow("b", "B", 30, 10), spendRow("c", "C", 0, 20),
        spendRow("d", "D", 5, 25)},
       QString("a"), QString("a"), QString("c")},
      {"a hidden category can be the biggest drop",
       {spendRow("a", "A", 40, 35), spendRow("h", "H", 0, 80, true)},
       QString("a"), QString("a"), QString("h")},
      {"nothing qualifies", {spendRow("a", "A", 0, 0)}, std::nullopt, std::nullopt, std::nullopt},
      {"a later strictly larger row replaces",
       {spendRow("a", "A", 20, 0), spendRow("b", "B", 21, 20)},
       QString("b"), QString("a"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto h = CategoryHighlights::of(c.rows);
    // A missing highlight and a row without an id both come out empty here, so the rows in the
    // table all carry ids.
    auto idOf = [](const std::optional<CategorySpend>& r) { return r ? r->id : std::nullopt; };
    EXPECT_EQ(idOf(h.biggest), c.biggest);
    EXPECT_EQ(idOf(h.biggestJump), c.jump);
    EXPECT_EQ(idOf(h.biggestDrop), c.drop);
  }
}

TEST(FilterAndSort, QueryAndKeys) {
  const std::vector<CategorySpend> rows = {
      spendRow("1", "Groceries", 80, 100), spendRow("2", "Fast food", 50, 0), spendRow("3", "Food", 50, 45),
      spendRow("4", "food", 10, 70),       spendRow("5", "Travel", 5, 5),
  };
  // The query is trimmed, ignores case and matches anywhere in the name. Sorting by change uses
  // the size of the change, not its sign: food fell by 60 and so comes before Fast food, which
  // rose by 50. Food and food are the same key by name and keep their input order.
  struct Case {
    QString query;
    CategorySort sort;
    QStringList want;
  } cases[] = {
      {"", CategorySort::amount, {"Groceries", "Fast food", "Food", "food", "Travel"}},
      {"   ", CategorySort::amount, {"Groceries", "Fast food", "Food", "food", "Travel"}},
      {"  FOOD ", CategorySort::amount, {"Fast food", "Food", "food"}},
      {"", CategorySort::change, {"food", "Fast food", "Groceries", "Food", "Travel"}},
      {"", CategorySort::name, {"Fast food", "Food", "food", "Groceries", "Travel"}},
      {"zzz", CategorySort::name, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.query.toStdString() << "' " << categorySortName(c.sort).toStdString());
    EXPECT_EQ(names(filterAndSort(rows, c.query, c.sort)), c.want);
  }
  EXPECT_EQ(rows.front().name, "Groceries");  // the input is left alone
}

TEST(FilterAndSort, EqualKeysKeepInputOrderBeyondThirtyThreeRows) {
  std::vector<CategorySpend> rows;
  // Common sort routines handle short inputs by insertion, which keeps ties in order even when the
  // sort as a whole is not stable, so a small table would prove little. Here 30 rows share each
  // amount, all 60 share a change of 20, and 40 share the name "cat" apart from case.
  for (int i = 0; i < 60; ++i) {
    // Equal amounts, equal changes and names equal apart from case.
    const QString name = (i % 2 ? QString("cat") : QString("CAT")) + QString(i % 3 ? "" : "s");
    rows.push_back(spendRow(QString::number(i), name, i % 2 ? 25 : 10, i % 2 ? 5 : 30));
  }
  for (CategorySort sort : {CategorySort::amount, CategorySort::change, CategorySort::name}) {
    SCOPED_TRACE(categorySortName(sort).toStdString());
    const auto out = filterAndSort(rows, "", sort);
    ASSERT_EQ(out.size(), rows.size());
    // Equal keys sit next to each other after sorting, so comparing neighbours is enough. Only the
    // order within ties is checked here.
    for (std::size_t i = 1; i < out.size(); ++i) {
      const auto& a = out[i - 1];
      const auto& b = out[i];
      const bool equalKey = sort == CategorySort::amount   ? a.thisTotal == b.thisTotal
                            : sort == CategorySort::change ? std::abs(a.thisTotal - a.priorTotal) ==
                                                                 std::abs(b.thisTotal - b.priorTotal)
                                                           : a.name.toLower() == b.name.toLower();
      if (equalKey) {
        // The id is the input position. It is compared as a number, because as text "10" would
        // come before "9".
        EXPECT_LT(a.id->toInt(), b.id->toInt()) << i;
      }
    }
  }
}

TEST(DeltaTone, Classes) {
  // A category is new when it had no positive prior spending and has some now, so -5 to 3 is new
  // but -5 to 0 is merely up. A change of 0.009 is still flat, while 0.25 is not. The table lists
  // prior first, the reverse of spendRow.
  struct Case {
    double prior, spent;
    DeltaTone want;
  } cases[] = {
      {0, 10, DeltaTone::isNew},    {10, 10.004, DeltaTone::flat}, {10, 10.25, DeltaTone::up},
      {10, 9.75, DeltaTone::down},  {0, 0, DeltaTone::flat},       {-5, 0, DeltaTone::up},
      {-5, 3, DeltaTone::isNew},    {50, 0, DeltaTone::down},      {10, 9.991, DeltaTone::flat},
  };
  for (const Case& c : cases)
    EXPECT_EQ(deltaToneName(deltaTone(spendRow("x", "X", c.spent, c.prior))), deltaToneName(c.want))
        << c.prior << " -> " << c.spent;
}

TEST(TrendAverage, RunningMonthLeftOutUnlessAlone) {
  // The flag says that the last value is a month still running. It is then left out, (100 + 200) /
  // 2 = 150, unless it is the only value; otherwise all three count, 360 / 3 = 120. An empty list
  // gives 0 instead of dividing by zero.
  struct Case {
    std::vector<double> values;
    bool current;
    double want;
  } cases[] = {
      {{100, 200, 60}, true, 150}, {{100, 200, 60}, false, 120}, {{60}, true, 60}, {{}, true, 0}, {{}, false, 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(trendAverage(c.values, c.current), c.want);
}

TEST(TrendMonths, FirstDaysAcrossTheYearEnd) {
  ASSERT_TRUE(test::kNewYorkTimeZone);
  // The end is exclusive: November up to March 1 gives four months, the last being February.
  const auto months = trendMonthsOf(QDate(2024, 11, 1).startOfDay(), QDate(2025, 3, 1).startOfDay());
  ASSERT_EQ(months.size(), 4u);
  EXPECT_EQ(months[1].date(), QDate(2024, 12, 1));
  EXPECT_EQ(months[2].date(), QDate(2025, 1, 1));
  EXPECT_EQ(months[3].time(), QTime(0, 0));
}

TEST(LastUsedLabel, NowsYearOnlyGetsTheDay) {
  ASSERT_TRUE(test::kNewYorkTimeZone);
  const QDateTime now(QDate(2025, 6, 15), QTime(12, 0));
  // Only the year decides the form, not whether the date is past: December 31, 2025 lies after now
  // yet still shows its day, while January 2026 shows month and year.
  struct Case {
    std::optional<QDateTime> date;
    QString want;
  } cases[] = {
      {std::nullopt, "never used"},
      {QDateTime(QDate(2025, 3, 5), QTime(9, 0)), "last used Mar 5"},
      {QDateTime(QDate(2023, 11, 14), QTime(9, 0)), "last used Nov 2023"},
      {QDateTime(QDate(2026, 1, 2), QTime(9, 0)), "last used Jan 2026"},
      {QDateTime(QDate(2025, 12, 31), QTime(23, 0)), "last used Dec 31"},
  };
  for (const Case& c : cases) EXPECT_EQ(lastUsedLabel(c.date, now), c.want);
}

}  // namespace
}  // namespace cw
