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
