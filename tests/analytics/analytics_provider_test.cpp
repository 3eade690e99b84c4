/*
 * Drives the analytics provider against a source that holds every read open, so each test controls
 * which answer arrives, when, and in what order. Building the provider starts its reads; the test
 * then answers recorded calls by index and checks the stored figures, the loading and error state,
 * and the number of changed signals. Period figures are read again on each load, while net worth,
 * tags and the monthly totals are read once. The last test needs no provider and checks the
 * year-so-far sums directly.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "analytics_fake_source.h"
#include "category_fake_source.h"
#include "core/clock.h"
#include "features/analytics/analytics_provider.h"
#include "support/new_york_time.h"

namespace cw {
namespace {

using test::FakeAnalyticsSource;
using test::periodData;
using test::spendRow;

class AnalyticsProviderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::kNewYorkTimeZone); }
  // The provider takes the current month and year from the clock when it is built, so the override
  // has to be in place before make() runs.
  ScopedClockOverride clock{QDateTime(QDate(2025, 3, 14), QTime(12, 0)).toMSecsSinceEpoch()};
  // Shared with the provider, so the test can still reach the recorded calls and answer them.
  std::shared_ptr<FakeAnalyticsSource> source = std::make_shared<FakeAnalyticsSource>();
  std::unique_ptr<AnalyticsProvider> make() { return std::make_unique<AnalyticsProvider>(source); }
};

TEST_F(AnalyticsProviderTest, StartsEveryLoadOnTheCurrentMonthAndTheCurrentYear) {
  auto p = make();
  ASSERT_EQ(source->periods.size(), 1u);
  EXPECT_EQ(source->periods[0].period, AnalyticsPeriod::month(QDateTime::fromMSecsSinceEpoch(clock.now())));
  EXPECT_EQ(source->netWorths.size(), 1u);
  EXPECT_EQ(source->tags.size(), 1u);
  ASSERT_EQ(source->totals.size(), 1u);
  // The totals cover the whole calendar year with an exclusive end, although the clock stands in
  // the middle of March.
  EXPECT_EQ(source->totals[0].from, QDate(2025, 1, 1).startOfDay().toMSecsSinceEpoch());
  EXPECT_EQ(source->totals[0].to, QDate(2026, 1, 1).startOfDay().toMSecsSinceEpoch());
  EXPECT_TRUE(p->loading());
  EXPECT_FALSE(p->summary());
}

TEST_F(AnalyticsProviderTest, OnlyTheLatestLoadStoresItsFiguresOrItsFailure) {
  auto p = make();
  const AnalyticsPeriod march = p->period();
  p->setPeriod(AnalyticsPeriod::year(2025));
  p->setPeriod(march);
  // Calls 0 and 2 both ask for March and call 1 for the year. Telling answers apart by period
  // alone would therefore let the late failure of call 0 overwrite the result of call 2.
  ASSERT_EQ(source->periods.size(), 3u);
  // The month load ends first, then the overtaken year load answers late.
  source->periods[2].done(periodData(100, 40));
  source->periods[1].done(periodData(9999, 9999));
  FakeAnalyticsSource::failWith(source->periods[0].fail);
  ASSERT_TRUE(p->summary());
  EXPECT_EQ(p->summary()->income, 100);
  EXPECT_FALSE(p->error());
  EXPECT_FALSE(p->loading());
  EXPECT_EQ(p->period(), march);
}

TEST_F(AnalyticsProviderTest, AnEqualPeriodStartsNoLoad) {
  auto p = make();
  const auto custom = AnalyticsPeriod::custom(QDate(2025, 2, 3).startOfDay(), QDate(2025, 2, 9).startOfDay());
  p->setPeriod(custom);
  // The start differs only by its time of day, which a custom period drops, so this equals the
  // period already set. The two loads counted below are the one from construction and the first
  // custom range.
  p->setPeriod(AnalyticsPeriod::custom(QDateTime(QDate(2025, 2, 3), QTime(15, 0)), QDate(2025, 2, 9).startOfDay()));
  p->setPeriod(p->period());
  EXPECT_EQ(source->periods.size(), 2u);
}

TEST_F(AnalyticsProviderTest, AFailedFirstLoadThenARetry) {
  auto p = make();
  // Attached after construction, so signals from the first load's start are not counted.
  QSignalSpy spy(p.get(), &AnalyticsProvider::changed);
  FakeAnalyticsSource::failWith(source->periods[0].fail);
  EXPECT_EQ(p->error(), AnalyticsProvider::kLoadError);
  EXPECT_FALSE(p->loading());
  EXPECT_FALSE(p->summary());
  p->load();
  EXPECT_FALSE(p->error());
  EXPECT_TRUE(p->loading());
  source->periods[1].done(periodData(10, 5));
  EXPECT_FALSE(p->loading());
  EXPECT_EQ(p->summary()->spending, 5);
  // One signal each for the failure, the start of the retry and its result.
  EXPECT_EQ(spy.count(), 3);
}

TEST_F(AnalyticsProviderTest, AFailedReloadKeepsTheFiguresBeforeIt) {
  auto p = make();
  // After the name come this period's spending and the prior one's, then the hidden flag. Prior
  // spending is 7 + 3 = 10, a separate figure from the income that is also 10.
  source->periods[0].done(periodData(10, 5, 0, 0, {spendRow("food", "Food", 5, 7), spendRow("gas", "Gas", 0, 3, true)}));
  p->load();
  FakeAnalyticsSource::failWith(source->periods[1].fail);
  EXPECT_TRUE(p->error());
  EXPECT_EQ(p->summary()->income, 10);
  // Prior spending counts every row, hidden ones too.
  EXPECT_EQ(p->priorSpent(), 10);
}

TEST_F(AnalyticsProviderTest, ReloadsLeaveTheOnceReadFiguresAlone) {
  auto p = make();
  AnalyticsNetWorth n;
  n.netWorth.netWorth = 500;
  // The leading empty point is a gap in the series; it is kept and counted, which gives the size
  // of 2 below.
  n.series = {std::nullopt, NetWorthPoint{QDate(2025, 3, 14).startOfDay(), 500}};
  source->netWorths[0](n);
  source->tags[0](true);
  source->totals[0].done({{"Jan", 5}, {"Feb", 0}, {"Mar", 8}});
  p->load();
  // Even a move to another year leaves the totals alone: they belong to the clock's year, and 5 +
  // 0 + 8 = 13 still stands.
  p->setPeriod(AnalyticsPeriod::year(2024));
  EXPECT_EQ(source->netWorths.size(), 1u);
  EXPECT_EQ(source->totals.size(), 1u);
  EXPECT_EQ(source->tags.size(), 1u);
  EXPECT_EQ(p->netWorth()->netWorth, 500);
  EXPECT_EQ(p->netWorthSeries().size(), 2u);
  EXPECT_TRUE(p->hasTags());
  EXPECT_EQ(p->yearSoFar()->total, 13);
}

// Whether tags exist is known at once where the source can read it: the live
// list's first answer then announces a change only when it differs.
TEST_F(AnalyticsProviderTest, TheLiveTagAnswerAnnouncesOnlyWhatItChanges) {
  struct Case {
    const char* name;
    std::optional<bool> now;
    bool answer;
    bool announced;
  };
  const Case cases[] = {
      {"read at once, answered alike", true, true, false},
      {"none at once, none answered", false, false, false},
      {"read at once, answered otherwise", false, true, true},
      {"not readable at once", std::nullopt, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh source per case keeps tags[0] the call of this case's provider, and tagsNow must be
    // filled in before make() reads it.
    source = std::make_shared<FakeAnalyticsSource>();
    source->tagsNow = c.now;
    auto p = make();
    // Not known yet reads as no tags, so the last case goes from false to true and is announced.
    EXPECT_EQ(p->hasTags(), c.now.value_or(false));
    QSignalSpy spy(p.get(), &AnalyticsProvider::changed);
    source->tags[0](c.answer);
    EXPECT_EQ(p->hasTags(), c.answer);
    EXPECT_EQ(spy.count(), c.announced ? 1 : 0);
  }
}

TEST_F(AnalyticsProviderTest, NothingIsAnnouncedAfterDispose) {
  auto p = make();
  QSignalSpy spy(p.get(), &AnalyticsProvider::changed);
  // The provider object still exists after dispose, so the pending callbacks can run and store;
  // only the signal is held back.
  p->dispose();
  source->periods[0].done(periodData(10, 5));
  source->netWorths[0](AnalyticsNetWorth{});
  EXPECT_EQ(spy.count(), 0);
  // Results are still stored.
  EXPECT_TRUE(p->summary());
}

TEST(YearSoFarTest, SumsMonthsWithSpendingAndNamesTheEarliestPeak) {
  struct Case {
    const char* what;
    std::vector<MonthlyExpenseTotal> months;
    double total;
    int monthsWithSpending;
    std::optional<QString> peak;
  };
  // Only months above zero count towards the sum, the month count and the peak: -20 and 3 give a
  // total of 3, not -17. With March and July both at 40, the peak stays with March.
  const Case cases[] = {
      {"no spending yet", {{"Jan", 0}, {"Feb", 0}}, 0, 0, std::nullopt},
      {"tie keeps the earlier month", {{"Jan", 5}, {"Mar", 40}, {"Jul", 40}, {"Aug", 10}}, 95, 4, QString("Mar")},
      {"a later larger month wins", {{"Jan", 5}, {"Feb", 6}}, 11, 2, QString("Feb")},
      {"negative months are left out", {{"Jan", -20}, {"Feb", 3}}, 3, 1, QString("Feb")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const YearSoFar y = yearSoFarOf(2025, c.months);
    EXPECT_EQ(y.year, 2025);
    EXPECT_DOUBLE_EQ(y.total, c.total);
    EXPECT_EQ(y.monthsWithSpending, c.monthsWithSpending);
    EXPECT_EQ(y.peakMonth, c.peak);
  }
}

}  // namespace
}  // namespace cw
