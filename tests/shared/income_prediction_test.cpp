#include <gtest/gtest.h>

#include "qt_print.h"

#include "core/clock.h"
#include "shared/utils/income_prediction_cache.h"
#include "core/utils/income_prediction_service.h"
#include "support/local_time.h"

using namespace cw;
using test::kDayMs;
using test::local;
using test::localMs;

using Dates = QList<QDateTime>;

namespace {

struct DateCase {
  const char* name;
  Dates dates;
  std::optional<QDateTime> expected;
};

}  // namespace

TEST(IncomePrediction, SalaryNeedsARegularCycle) {
  const DateCase cases[] = {
      {"gaps 14 and 14", {local(2025, 1, 29), local(2025, 1, 1), local(2025, 1, 15)}, local(2025, 2, 12)},
      {"gaps 14 and 20 are irregular", {local(2025, 1, 1), local(2025, 1, 15), local(2025, 2, 4)}, std::nullopt},
      {"gaps 14 and 16 still agree", {local(2025, 1, 1), local(2025, 1, 15), local(2025, 1, 31)}, local(2025, 2, 15)},
      {"mean 14.5 rounds up to 15", {local(2025, 1, 1), local(2025, 1, 15), local(2025, 1, 30)}, local(2025, 2, 14)},
      {"two dates always agree", {local(2025, 1, 1), local(2025, 1, 8)}, local(2025, 1, 15)},
      {"one date", {local(2025, 1, 1)}, std::nullopt},
      // 13 days and 20 hours count as 13.
      {"partial days are dropped", {local(2025, 1, 1), local(2025, 1, 14, 20)}, local(2025, 1, 27, 20)},
      // Days are 24-hour periods: 14 of them after 9 March 00:00 end at 01:00 once clocks went forward.
      {"24-hour days across the spring change", {local(2025, 2, 23), local(2025, 3, 9)}, local(2025, 3, 23, 1)},
  };
  for (const auto& c : cases) EXPECT_EQ(IncomePredictionService::predictNextSalaryDate(c.dates), c.expected) << c.name;
}

TEST(IncomePrediction, RetirementOnAFixedDayOfMonth) {
  const DateCase cases[] = {
      {"3rd and 3rd", {local(2025, 1, 3, 9), local(2025, 2, 3, 9)}, local(2025, 3, 3)},
      {"2nd and 3rd give the 2nd", {local(2025, 1, 3), local(2025, 2, 2)}, local(2025, 3, 2)},
      {"1st and 3rd", {local(2025, 1, 1), local(2025, 2, 3)}, std::nullopt},
      {"1st, 2nd and 3rd", {local(2025, 1, 1), local(2025, 2, 2), local(2025, 3, 3)}, std::nullopt},
      {"31 April is 1 May", {local(2025, 3, 31), local(2025, 1, 31)}, local(2025, 5, 1)},
      {"December rolls into January", {local(2024, 10, 31), local(2024, 12, 31)}, local(2025, 1, 31)},
      {"one date", {local(2025, 1, 3)}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(IncomePredictionService::predictRetirementDate(c.dates), c.expected) << c.name;
}

TEST(IncomePrediction, SeasonalUsesOnlyLongGaps) {
  const DateCase cases[] = {
      {"30 days apart only", {local(2025, 4, 1), local(2025, 5, 1), local(2025, 5, 31)}, std::nullopt},
      {"the short gap is ignored", {local(2025, 7, 5), local(2025, 4, 1), local(2025, 7, 1)}, local(2025, 10, 4)},
      // Mean 91.5 rounds to 92 days of 24 hours, ending an hour early after the autumn change.
      {"mean rounds half up", {local(2025, 4, 1), local(2025, 7, 1), local(2025, 10, 1)}, local(2025, 12, 31, 23)},
      {"46 days is long", {local(2025, 4, 1), local(2025, 5, 17)}, local(2025, 7, 2)},
      {"45 days is not", {local(2025, 4, 1), local(2025, 5, 16)}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(IncomePredictionService::predictSeasonalDate(c.dates), c.expected) << c.name;
}

TEST(IncomePrediction, GigRangeFromTheLast90Days) {
  const qint64 now = localMs(2025, 6, 1, 12);
  ScopedClockOverride clock(now);
  auto daysAgo = [&](double d) { return QDateTime::fromMSecsSinceEpoch(now - static_cast<qint64>(d * kDayMs)); };
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(now);

  auto range = IncomePredictionService::predictGigRange({daysAgo(10), daysAgo(30), daysAgo(20)});
  ASSERT_TRUE(range);
  EXPECT_EQ(range->first, at.addMSecs(-5 * kDayMs));
  EXPECT_EQ(range->second, at.addMSecs(5 * kDayMs));

  // Older dates do not count, neither for the mean nor towards the two needed.
  range = IncomePredictionService::predictGigRange({daysAgo(200), daysAgo(30), daysAgo(20), daysAgo(10)});
  ASSERT_TRUE(range);
  EXPECT_EQ(range->first, at.addMSecs(-5 * kDayMs));
  EXPECT_FALSE(IncomePredictionService::predictGigRange({daysAgo(200), daysAgo(150), daysAgo(10)}));
  EXPECT_FALSE(IncomePredictionService::predictGigRange({daysAgo(90), daysAgo(95), daysAgo(10)}));
  EXPECT_FALSE(IncomePredictionService::predictGigRange({daysAgo(20), daysAgo(10)}));  // fewer than 3 in all

  // Gaps of 9.5 and 10.5 days count as 9 and 10: mean 9.5 rounds to 10.
  range = IncomePredictionService::predictGigRange({daysAgo(30), daysAgo(20.5), daysAgo(10)});
  ASSERT_TRUE(range);
  EXPECT_EQ(range->first, at.addMSecs(-5 * kDayMs));
}

TEST(IncomePrediction, PredictByType) {
  const qint64 now = localMs(2025, 2, 1, 12);
  ScopedClockOverride clock(now);
  const Dates salary{local(2025, 1, 1), local(2025, 1, 15), local(2025, 1, 29)};

  auto r = IncomePredictionService::predict(QStringLiteral("salary"), salary);
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (IncomePredictionResult{local(2025, 2, 12), std::nullopt, 0.8}));

  r = IncomePredictionService::predict(QStringLiteral("retirement"), {local(2024, 12, 3), local(2025, 1, 3)});
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (IncomePredictionResult{local(2025, 2, 3), std::nullopt, 0.9}));

  r = IncomePredictionService::predict(QStringLiteral("seasonal"), {local(2024, 6, 1), local(2024, 9, 1)});
  ASSERT_TRUE(r);
  EXPECT_DOUBLE_EQ(r->confidence, 0.6);
  EXPECT_FALSE(r->rangeEnd);

  r = IncomePredictionService::predict(QStringLiteral("gig"), salary);  // within 90 days of 1 February
  ASSERT_TRUE(r);
  EXPECT_EQ(r->predictedDate, local(2025, 2, 7));
  EXPECT_EQ(r->rangeEnd, local(2025, 2, 17));
  EXPECT_DOUBLE_EQ(r->confidence, 0.4);

  EXPECT_FALSE(IncomePredictionService::predict(QStringLiteral("bonus"), salary));
  EXPECT_FALSE(IncomePredictionService::predict(QString(), salary));
  EXPECT_FALSE(IncomePredictionService::predict(QStringLiteral("salary"), {local(2025, 1, 1)}));
  EXPECT_FALSE(IncomePredictionService::predict(QStringLiteral("salary"),
                                                {local(2025, 1, 1), local(2025, 1, 15), local(2025, 2, 4)}));
  EXPECT_FALSE(IncomePredictionService::predict(QStringLiteral("gig"), {local(2025, 1, 1), local(2025, 1, 15)}));
}

// The millisecond form the income screen and the save path use gives the same
// dates as the date form, across the November clock change and month ends.
TEST(IncomePrediction, FromMillisecondsAcrossClockChangesAndMonthEnds) {
  ScopedClockOverride clock(localMs(2025, 11, 20, 12));
  struct Case {
    const char* name;
    const char* type;
    Dates dates;
    std::optional<QDateTime> expected;
    std::optional<QDateTime> rangeEnd = std::nullopt;
  } cases[] = {
      // 168 hours after 00:30 on 1 November end at 23:30 the day before once clocks went back.
      {"weekly salary over the autumn change", "salary",
       {local(2025, 11, 1, 0, 30), local(2025, 10, 18, 0, 30), local(2025, 10, 25, 0, 30)},
       local(2025, 11, 7, 23, 30)},
      {"30-day salary over a month end and the spring change", "salary",
       {local(2025, 1, 1), local(2025, 1, 31), local(2025, 3, 2)}, local(2025, 4, 1, 1)},
      {"irregular salary", "salary", {local(2025, 1, 31), local(2025, 2, 28), local(2025, 4, 10)}, std::nullopt},
      {"31 November is 1 December", "retirement", {local(2025, 8, 31, 9), local(2025, 10, 31, 9)}, local(2025, 12, 1)},
      // 23:30 on the 30th is already the 31st in UTC: the local day counts.
      {"late on the 30th", "retirement", {local(2025, 9, 30, 23, 30), local(2025, 10, 30, 23, 30)},
       local(2025, 11, 30)},
      {"the 31st and the 1st are no neighbours", "retirement", {local(2025, 10, 31), local(2025, 12, 1)},
       std::nullopt},
      {"the 30th and 31st give the 30th", "retirement",
       {local(2025, 10, 31), local(2025, 9, 30), local(2025, 10, 31)}, local(2025, 11, 30)},
      {"a day set broken early stays broken", "retirement",
       {local(2025, 1, 1), local(2025, 2, 5), local(2025, 3, 1), local(2025, 4, 1)}, std::nullopt},
      {"seasonal over the autumn change", "seasonal", {local(2025, 5, 1), local(2025, 8, 2, 0, 30)},
       local(2025, 11, 2, 23, 30)},
      {"gig with a gap over the autumn change", "gig", {local(2025, 10, 20, 12), local(2025, 10, 30, 12), local(2025, 11, 9, 12)},
       local(2025, 11, 14, 12), local(2025, 11, 24, 12)},
  };
  for (const auto& c : cases) {
    std::vector<qint64> ms;
    for (const QDateTime& d : c.dates) ms.push_back(d.toMSecsSinceEpoch());
    const QString type = QString::fromLatin1(c.type);
    const auto fromMs = IncomePredictionService::predictFromMs(type, ms);
    EXPECT_EQ(fromMs, IncomePredictionService::predict(type, c.dates)) << c.name;
    ASSERT_EQ(fromMs.has_value(), c.expected.has_value()) << c.name;
    if (!fromMs) continue;
    EXPECT_EQ(fromMs->predictedDate, *c.expected) << c.name;
    EXPECT_EQ(fromMs->predictedDate.timeSpec(), Qt::LocalTime) << c.name;
    EXPECT_EQ(fromMs->rangeEnd, c.rangeEnd) << c.name;
  }
}

TEST(IncomePrediction, CacheHoldsTheLatestPrediction) {
  auto& cache = IncomePredictionCache::instance();
  EXPECT_EQ(&cache, &IncomePredictionCache::instance());
  cache.set(QStringLiteral("salary"), IncomePredictionResult{local(2025, 2, 12), std::nullopt, 0.8});
  EXPECT_EQ(cache.incomeType(), QStringLiteral("salary"));
  ASSERT_TRUE(cache.result());
  EXPECT_EQ(cache.result()->predictedDate, local(2025, 2, 12));
  cache.set(std::nullopt, std::nullopt);
  EXPECT_FALSE(cache.incomeType());
  EXPECT_FALSE(cache.result());
}
