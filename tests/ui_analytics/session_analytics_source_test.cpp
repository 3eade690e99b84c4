// The session's analytics reads over a real database.
#include "analytics_ui_fixture.h"
#include "features/analytics/analytics_provider.h"

namespace cw {
namespace {

using test::nyMs;

class SessionAnalyticsSourceTest : public test::AnalyticsUiTest {
 protected:
  std::vector<MonthlyExpenseTotal> monthly(AnalyticsSource& s, qint64 from, qint64 to) {
    std::vector<MonthlyExpenseTotal> out;
    s.loadMonthlyTotals(from, to, [&](std::vector<MonthlyExpenseTotal> m) { out = std::move(m); }, {});
    return out;
  }
  std::vector<MonthlyExpenseTotal> trend(AnalyticsSource& s, const AnalyticsPeriod& period) {
    std::vector<MonthlyExpenseTotal> out;
    s.loadPeriod(period, [&](AnalyticsPeriodData d) { out = std::move(d.monthlyTotals); }, {});
    return out;
  }
};

// The year so far and the period's trend share months: a trend read after
// the year, on the same turn or a later one, sees every write between.
TEST_F(SessionAnalyticsSourceTest, TrendAfterTheYearSeesEveryWrite) {
  struct Case {
    const char* name;
    bool writeBetween;
    bool nextTurn;
  };
  const Case cases[] = {
      {"same turn, no write", false, false},
      {"same turn, a write in between", true, false},
      {"a later turn, no write", false, true},
  };
  const AnalyticsPeriod june = AnalyticsPeriod::month(QDateTime::fromMSecsSinceEpoch(nyMs(2025, 6, 15)));
  const auto range = june.trendRange();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expense(QStringLiteral("a%1").arg(n), 40, nyMs(2025, 3, 10), "");
    expense(QStringLiteral("b%1").arg(n), 15, nyMs(2025, 6, 2), "");
    std::shared_ptr<AnalyticsSource> source = sessionAnalyticsSource();
    const auto year = monthly(*source, nyMs(2025, 1, 1, 0), nyMs(2026, 1, 1, 0));
    ASSERT_EQ(year.size(), 12u);
    if (c.writeBetween) expense(QStringLiteral("c%1").arg(n), 7, nyMs(2025, 3, 20), "");
    if (c.nextTurn) test::pumpEvents();
    const auto shown = trend(*source, june);
    // As read on its own, straight from the tables.
    const auto fresh = analyticsDao(db()).getMonthlyTotals(range.first.toMSecsSinceEpoch(),
                                                           range.second.toMSecsSinceEpoch());
    EXPECT_EQ(shown, fresh);
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_TRUE(shown[5].isCurrentMonth);
    ++n;
  }
}

// A period's load reads the year so far with its trend where they share
// months: each month as the sum of its rows, worked out here from the rows.
TEST_F(SessionAnalyticsSourceTest, TheYearSoFarReadWithThePeriodIsEachMonthsSumOfItsRows) {
  const double amounts[] = {40, 15.25, 7, 0.1, 0.2, 1200, 33.33};
  const qint64 days[] = {nyMs(2024, 11, 3), nyMs(2024, 12, 31, 23), nyMs(2025, 1, 1, 0), nyMs(2025, 2, 14),
                         nyMs(2025, 2, 28, 23), nyMs(2025, 6, 2), nyMs(2025, 12, 31, 23)};
  for (int i = 0; i < 7; ++i) expense(QStringLiteral("x%1").arg(i), amounts[i], days[i], "");
  const auto monthSum = [&](int year, int month) {
    const QueryRows r = db().customSelect(
        "SELECT COALESCE(SUM(amount), 0.0) FROM expenses WHERE is_hidden = 0 AND date >= ?1 AND date < ?2",
        {periodDate(year, month).toMSecsSinceEpoch(), periodDate(year, month + 1).toMSecsSinceEpoch()});
    return r.front().at(0).toReal();
  };
  const int thisYear = clockNow().date().year();
  struct Case {
    const char* name;
    AnalyticsPeriod period;
    bool withYear;
  };
  const Case cases[] = {
      {"a month whose trend starts the year before",
       AnalyticsPeriod::month(QDateTime::fromMSecsSinceEpoch(nyMs(thisYear, 2, 10))), true},
      {"the current month", AnalyticsPeriod::month(clockNow()), true},
      {"the year", AnalyticsPeriod::year(thisYear), true},
      {"a month two years back", AnalyticsPeriod::month(QDateTime::fromMSecsSinceEpoch(nyMs(thisYear - 2, 6, 10))),
       false},
  };
  std::shared_ptr<AnalyticsSource> source = sessionAnalyticsSource();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(source->readsYearWithPeriod(c.period), c.withYear);
    std::optional<AnalyticsPeriodData> d;
    source->loadPeriod(c.period, [&](AnalyticsPeriodData got) { d = std::move(got); }, {});
    ASSERT_TRUE(d);
    // The trend: its months, each the sum of its rows.
    const auto trend = c.period.trendRange();
    std::vector<double> want;
    for (QDate m = trend.first.date(); periodDate(m.year(), m.month()) < trend.second; m = m.addMonths(1))
      want.push_back(monthSum(m.year(), m.month()));
    std::vector<double> got;
    for (const MonthlyExpenseTotal& m : d->monthlyTotals) got.push_back(m.total);
    EXPECT_EQ(got, want);
    ASSERT_EQ(d->yearMonths.has_value(), c.withYear);
    if (!c.withYear) continue;
    EXPECT_EQ(d->year, thisYear);
    ASSERT_EQ(d->yearMonths->size(), 12u);
    for (int m = 1; m <= 12; ++m) {
      EXPECT_EQ((*d->yearMonths)[m - 1].total, monthSum(thisYear, m)) << m;
      EXPECT_EQ((*d->yearMonths)[m - 1].isCurrentMonth, m == clockNow().date().month()) << m;
    }
  }

  // The provider's year so far comes with the figures, the sum of the year's rows.
  AnalyticsProvider p(source);
  ASSERT_TRUE(p.yearSoFar());
  double total = 0;
  int months = 0;
  for (int m = 1; m <= 12; ++m) {
    total += monthSum(thisYear, m);
    if (monthSum(thisYear, m) > 0) ++months;
  }
  EXPECT_DOUBLE_EQ(p.yearSoFar()->total, total);
  EXPECT_EQ(p.yearSoFar()->monthsWithSpending, months);
  p.dispose();
}

// Read at once, whether a tag exists agrees with the live list's answer.
TEST_F(SessionAnalyticsSourceTest, TagsReadAtOnceAgreeWithTheLiveList) {
  std::shared_ptr<AnalyticsSource> source = sessionAnalyticsSource();
  const auto live = [&] {
    std::optional<bool> any;
    Subscription s = source->firstHasTags([&](bool a) { any = a; }, {});
    test::pumpEvents();
    return any;
  };
  // The fixture's database starts with the default tags.
  EXPECT_EQ(source->hasTagsNow(), std::optional<bool>(true));
  EXPECT_EQ(live(), std::optional<bool>(true));
  for (const Tag& t : tagsDao(db()).getAllTags()) tagsDao(db()).softDeleteTag(t.id);
  EXPECT_EQ(source->hasTagsNow(), std::optional<bool>(false));
  EXPECT_EQ(live(), std::optional<bool>(false));
  tagsDao(db()).createTag(QStringLiteral("Trip"), QStringLiteral("all"), std::nullopt);
  EXPECT_EQ(source->hasTagsNow(), std::optional<bool>(true));
  EXPECT_EQ(live(), std::optional<bool>(true));
}

}  // namespace
}  // namespace cw
