/*
 * Checks how the next income date is worked out from past deposits of the types salary,
 * retirement, seasonal and gig. Each type has its own rule as a static method on date-times;
 * predict picks the rule by type name and adds a confidence, and predictFromMs does so from epoch
 * milliseconds. Deposits may arrive out of order, and gaps and days are read from the local
 * calendar, which is why so many cases sit on month ends and clock changes. The gig rule looks
 * back from the current time, so its tests fix the clock first. The last test covers the shared
 * cache of the latest result.
 */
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

// An empty expected value means that no prediction may be made. Several rows list their dates out
// of order on purpose, so a rule must not take the last element for the latest deposit.
struct DateCase {
  const char* name;
  Dates dates;
  std::optional<QDateTime> expected;
};

// The date form and the millisecond form the app stores with both give the
// expected date.
void expectBothForms(const QString& type, std::optional<QDateTime> (*dateForm)(const Dates&), const DateCase& c) {
  EXPECT_EQ(dateForm(c.dates), c.expected) << c.name;
  std::vector<qint64> ms;
  for (const QDateTime& d : c.dates) ms.push_back(d.toMSecsSinceEpoch());
  const auto fromMs = IncomePredictionService::predictFromMs(type, ms);
  // A missing prediction is mapped to a missing date before the comparison, because reading
  // predictedDate from an empty optional is undefined. The explicit optional also gives both
  // branches of the conditional a common type.
  EXPECT_EQ(fromMs ? std::optional<QDateTime>(fromMs->predictedDate) : std::nullopt, c.expected) << c.name;
}

}  // namespace

// Each gap is held against the mean of the gaps, and the rounded mean is then added to the latest
// date. Gaps of 14 and 16 lie 1 day from their mean of 15, so 31 January leads to 15 February; 14
// and 20 lie 3 days from 17 and give nothing. Two dates have a single gap, which equals its own
// mean.
TEST(IncomePrediction, SalaryNeedsARegularCycle) {
  // The row ending at 20:00 separates calendar days from elapsed time: 13 days and 20 hours would
  // round to 14, but the calendar says 13, which gives 27 January. In the spring row, adding 14
  // times 24 hours would shift the hour once the clocks have moved.
  const DateCase cases[] = {
      {"gaps 14 and 14", {local(2025, 1, 29), local(2025, 1, 1), local(2025, 1, 15)}, local(2025, 2, 12)},
      {"gaps 14 and 20 are irregular", {local(2025, 1, 1), local(2025, 1, 15), local(2025, 2, 4)}, std::nullopt},
      {"gaps 14 and 16 still agree", {local(2025, 1, 1), local(2025, 1, 15), local(2025, 1, 31)}, local(2025, 2, 15)},
      {"mean 14.5 rounds up to 15", {local(2025, 1, 1), local(2025, 1, 15), local(2025, 1, 30)}, local(2025, 2, 14)},
      {"two dates always agree", {local(2025, 1, 1), local(2025, 1, 8)}, local(2025, 1, 15)},
      {"one date", {local(2025, 1, 1)}, std::nullopt},
      // 1 January to 14 January at 20:00 is 13 calendar days.
      {"days are calendar days", {local(2025, 1, 1), local(2025, 1, 14, 20)}, local(2025, 1, 27, 20)},
      // Across the spring change a day is still a day, at the same time.
      {"calendar days across the spring change", {local(2025, 2, 23), local(2025, 3, 9)}, local(2025, 3, 23)},
  };
  for (const auto& c : cases) EXPECT_EQ(IncomePredictionService::predictNextSalaryDate(c.dates), c.expected) << c.name;
}

// Pay on days of the month comes before pay every so many days; the dates
// below are read off a calendar.
TEST(IncomePrediction, SalaryOnDaysOfTheMonth) {
  // The monthly rule has to come first because intervals cannot describe such pay. In the first
  // row the gaps are 14, 17, 14 and 14 with a mean of 14.75; the 17 is 2.25 days off, more than
  // the 2 allowed, so intervals alone would give no date. The exception is an unbroken run of 14
  // days, which counts as bi-weekly even when its days could pass for a monthly pair.
  const DateCase cases[] = {
      {"twice a month, the 1st and 15th",
       {local(2025, 1, 1, 9), local(2025, 1, 15, 9), local(2025, 2, 1, 9), local(2025, 2, 15, 9), local(2025, 3, 1, 9)},
       local(2025, 3, 15, 9)},
      {"the 1st and 15th, after the 15th", {local(2025, 1, 15), local(2025, 2, 1), local(2025, 2, 15)},
       local(2025, 3, 1)},
      {"the 15th and the last day, after the 15th",
       {local(2025, 1, 15), local(2025, 1, 31), local(2025, 2, 15), local(2025, 2, 28), local(2025, 3, 15)},
       local(2025, 3, 31)},
      {"the 15th and the last day, after a 30-day month's end", {local(2025, 4, 15), local(2025, 4, 30),
                                                                 local(2025, 5, 15)},
       local(2025, 5, 31)},
      {"the 15th and the last day, after February's", {local(2024, 2, 15), local(2024, 2, 29), local(2024, 3, 15),
                                                       local(2024, 3, 31), local(2024, 4, 15), local(2024, 4, 30)},
       local(2024, 5, 15)},
      {"monthly on the last day",
       {local(2025, 1, 31), local(2025, 2, 28), local(2025, 3, 31), local(2025, 4, 30)}, local(2025, 5, 31)},
      {"monthly on the last day, from a 31st", {local(2025, 4, 30), local(2025, 5, 31)}, local(2025, 6, 30)},
      {"monthly on the 30th, February on the 28th", {local(2025, 1, 30), local(2025, 2, 28), local(2025, 3, 30)},
       local(2025, 4, 30)},
      {"monthly on the 31st over a leap February", {local(2024, 1, 31), local(2024, 2, 29)}, local(2024, 3, 31)},
      // Across the spring change (9 March): a month is a month.
      {"monthly on the 15th", {local(2025, 1, 15), local(2025, 2, 15), local(2025, 3, 15), local(2025, 4, 15)},
       local(2025, 5, 15)},
      {"two monthly dates keep the day and the time", {local(2025, 1, 15, 12), local(2025, 2, 15, 12)},
       local(2025, 3, 15, 12)},
      {"December to January", {local(2024, 11, 20), local(2024, 12, 20)}, local(2025, 1, 20)},
      // Not days of the month: intervals, in calendar days.
      {"weekly", {local(2025, 1, 3), local(2025, 1, 10), local(2025, 1, 17)}, local(2025, 1, 24)},
      {"bi-weekly over a month end", {local(2025, 1, 3), local(2025, 1, 17), local(2025, 1, 31)}, local(2025, 2, 14)},
      {"bi-weekly over the spring change", {local(2025, 2, 21, 8), local(2025, 3, 7, 8), local(2025, 3, 21, 8)},
       local(2025, 4, 4, 8)},
      {"two dates in one month are an interval", {local(2025, 1, 1), local(2025, 1, 15)}, local(2025, 1, 29)},
      // 15 January to 15 March is 59 days.
      {"a skipped month is an interval", {local(2025, 1, 15), local(2025, 3, 15)}, local(2025, 5, 13)},
      // 21 February, 7 and 21 March could be the 7th and 21st; every 14 days they are bi-weekly.
      {"bi-weekly over February", {local(2025, 2, 7), local(2025, 2, 21), local(2025, 3, 7), local(2025, 3, 21)},
       local(2025, 4, 4)},
      // 1st, 15th, 1st, 16th: no pair of days; gaps 14, 17, 15 agree within 2, mean 15.3.
      {"a broken pair of days is an interval",
       {local(2025, 1, 1), local(2025, 1, 15), local(2025, 2, 1), local(2025, 2, 16)}, local(2025, 3, 3)},
  };
  // The type name must belong to the method passed with it, since predictFromMs chooses its rule
  // by that name alone.
  for (const auto& c : cases)
    expectBothForms(QStringLiteral("salary"), IncomePredictionService::predictNextSalaryDate, c);
}

TEST(IncomePrediction, RetirementOnAFixedDayOfMonth) {
  // Days of the month may differ by one, and the lower one is used. The spread over the whole set
  // counts, not the step between neighbours: 1, 2 and 3 span two days and are refused. The result
  // falls in the month after the latest deposit, whatever the gap before it, and the 09:00 of the
  // first row is not carried over, unlike for salary.
  const DateCase cases[] = {
      {"3rd and 3rd", {local(2025, 1, 3, 9), local(2025, 2, 3, 9)}, local(2025, 3, 3)},
      {"2nd and 3rd give the 2nd", {local(2025, 1, 3), local(2025, 2, 2)}, local(2025, 3, 2)},
      {"1st and 3rd", {local(2025, 1, 1), local(2025, 2, 3)}, std::nullopt},
      {"1st, 2nd and 3rd", {local(2025, 1, 1), local(2025, 2, 2), local(2025, 3, 3)}, std::nullopt},
      {"the 31st in April is its last day", {local(2025, 3, 31), local(2025, 1, 31)}, local(2025, 4, 30)},
      {"December rolls into January", {local(2024, 10, 31), local(2024, 12, 31)}, local(2025, 1, 31)},
      {"one date", {local(2025, 1, 3)}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(IncomePredictionService::predictRetirementDate(c.dates), c.expected) << c.name;
}

// A deposit on a day some months lack falls on their last day, and one on
// the last day of every month stays there; the expected dates are read off a
// calendar.
TEST(IncomePrediction, RetirementOnTheLastDayOrADayAMonthLacks) {
  // A deposit on the last day of a short month may stand for a later day. 28 February thus fits
  // between 30 January and 30 March, although as a plain 28 it would be two days off and break the
  // set. 27 February gets no such allowance. The day found is then cut to the target month's
  // length, so 31 becomes 30 in April.
  const DateCase cases[] = {
      {"the last day of each month", {local(2025, 1, 31), local(2025, 2, 28), local(2025, 3, 31)}, local(2025, 4, 30)},
      {"the last day through a leap February", {local(2024, 1, 31), local(2024, 2, 29)}, local(2024, 3, 31)},
      {"the last day into a short month", {local(2025, 3, 31), local(2025, 4, 30), local(2025, 5, 31)},
       local(2025, 6, 30)},
      {"the last day over the year's end", {local(2024, 11, 30), local(2024, 12, 31)}, local(2025, 1, 31)},
      {"the 31st into February", {local(2024, 12, 31), local(2025, 1, 31)}, local(2025, 2, 28)},
      {"the 31st into a leap February", {local(2027, 12, 31), local(2028, 1, 31)}, local(2028, 2, 29)},
      {"the 30th into February", {local(2024, 12, 30), local(2025, 1, 30)}, local(2025, 2, 28)},
      {"the 30th through February", {local(2025, 1, 30), local(2025, 2, 28), local(2025, 3, 30)}, local(2025, 4, 30)},
      {"the 29th through February", {local(2025, 1, 29), local(2025, 2, 28), local(2025, 3, 29)}, local(2025, 4, 29)},
      {"the 30th, once a day late", {local(2025, 1, 30), local(2025, 2, 28), local(2025, 3, 31)}, local(2025, 4, 30)},
      {"the 3rd, once a day early", {local(2025, 1, 3), local(2025, 2, 2), local(2025, 3, 3)}, local(2025, 4, 2)},
      {"27 February is not February's last day", {local(2025, 1, 31), local(2025, 2, 27)}, std::nullopt},
      {"the last day and the 15th", {local(2025, 1, 31), local(2025, 2, 15)}, std::nullopt},
  };
  for (const auto& c : cases)
    expectBothForms(QStringLiteral("retirement"), IncomePredictionService::predictRetirementDate, c);
}

TEST(IncomePrediction, SeasonalUsesOnlyLongGaps) {
  // Gaps of 45 days or less are left out of the mean but do not break the pattern, and the mean is
  // added to the latest date even if that date ended a short gap. In the second row 1 April to 1
  // July is 91 days, the 4 days to 5 July are ignored, and 5 July plus 91 days is 4 October.
  const DateCase cases[] = {
      {"30 days apart only", {local(2025, 4, 1), local(2025, 5, 1), local(2025, 5, 31)}, std::nullopt},
      {"the short gap is ignored", {local(2025, 7, 5), local(2025, 4, 1), local(2025, 7, 1)}, local(2025, 10, 4)},
      // Gaps of 91 and 92 days: the mean 91.5 rounds to 92, 1 October to 1 January.
      {"mean rounds half up", {local(2025, 4, 1), local(2025, 7, 1), local(2025, 10, 1)}, local(2026, 1, 1)},
      {"46 days is long", {local(2025, 4, 1), local(2025, 5, 17)}, local(2025, 7, 2)},
      {"45 days is not", {local(2025, 4, 1), local(2025, 5, 16)}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(IncomePredictionService::predictSeasonalDate(c.dates), c.expected) << c.name;
}

TEST(IncomePrediction, GigRangeFromTheLast90Days) {
  const qint64 now = localMs(2025, 6, 1, 12);
  // The 90-day window is counted back from the current time. Fixing the clock to the same moment
  // that daysAgo counts from keeps the ages exact.
  ScopedClockOverride clock(now);
  // Counts elapsed milliseconds, not calendar days, so fractions such as 20.5 are possible.
  auto daysAgo = [&](double d) { return QDateTime::fromMSecsSinceEpoch(now - static_cast<qint64>(d * kDayMs)); };
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(now);

  auto range = IncomePredictionService::predictGigRange({daysAgo(10), daysAgo(30), daysAgo(20)});
  ASSERT_TRUE(range);
  // The gaps are 10 and 10, so the latest date, 10 days ago, plus 10 is the present moment, and
  // the range reaches 5 days to each side. It may therefore begin in the past.
  EXPECT_EQ(range->first, at.addMSecs(-5 * kDayMs));
  EXPECT_EQ(range->second, at.addMSecs(5 * kDayMs));

  // Older dates do not count, neither for the mean nor towards the two needed.
  range = IncomePredictionService::predictGigRange({daysAgo(200), daysAgo(30), daysAgo(20), daysAgo(10)});
  // Had the oldest date counted, the gaps would be 170, 10 and 10 with a mean of 63.3, and the
  // range would lie weeks later.
  ASSERT_TRUE(range);
  EXPECT_EQ(range->first, at.addMSecs(-5 * kDayMs));
  EXPECT_FALSE(IncomePredictionService::predictGigRange({daysAgo(200), daysAgo(150), daysAgo(10)}));
  // A date exactly 90 days old is already outside the window. That leaves one usable date here,
  // too few for a gap.
  EXPECT_FALSE(IncomePredictionService::predictGigRange({daysAgo(90), daysAgo(95), daysAgo(10)}));
  EXPECT_FALSE(IncomePredictionService::predictGigRange({daysAgo(20), daysAgo(10)}));  // fewer than 3 in all

  // 2 May 12:00, 12 May 00:00 and 22 May 12:00 are 10 and 10 calendar days apart.
  range = IncomePredictionService::predictGigRange({daysAgo(30), daysAgo(20.5), daysAgo(10)});
  ASSERT_TRUE(range);
  EXPECT_EQ(range->first, at.addMSecs(-5 * kDayMs));
}

// Of the four types, gig alone fills rangeEnd, and its predictedDate is then the start of the
// range and not the likeliest day. The others give a single date.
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

  // The salary dates are reused with another rule: 29 January plus the mean of 14 is 12 February,
  // and 5 days to each side give 7 and 17 February. The margin stays at 5 and is not half the gap,
  // which would be 7.
  r = IncomePredictionService::predict(QStringLiteral("gig"), salary);  // within 90 days of 1 February
  ASSERT_TRUE(r);
  EXPECT_EQ(r->predictedDate, local(2025, 2, 7));
  EXPECT_EQ(r->rangeEnd, local(2025, 2, 17));
  EXPECT_DOUBLE_EQ(r->confidence, 0.4);

  // An unknown or empty type gives no result, just like too few or irregular dates, so a caller
  // cannot tell these cases apart.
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
  // The gig row is the one that needs this moment: its dates, from 20 October on, must lie within
  // the last 90 days. The other rows may predict dates before it, such as 1 April, because a past
  // result is not moved forward.
  ScopedClockOverride clock(localMs(2025, 11, 20, 12));
  // The rows mix unsorted dates, one repeated date and deposits near midnight. In the first row,
  // 168 hours after 00:30 on 1 November would be 23:30 on the 7th once the clocks have gone back,
  // which is why seven calendar days are expected instead.
  struct Case {
    const char* name;
    const char* type;
    Dates dates;
    std::optional<QDateTime> expected;
    // The default lets the rows with a single date leave this out; the gig row sets it.
    std::optional<QDateTime> rangeEnd = std::nullopt;
  } cases[] = {
      // A week after 00:30 on 1 November is 00:30 on the 8th, whatever the clocks did.
      {"weekly salary over the autumn change", "salary",
       {local(2025, 11, 1, 0, 30), local(2025, 10, 18, 0, 30), local(2025, 10, 25, 0, 30)},
       local(2025, 11, 8, 0, 30)},
      {"30-day salary over a month end and the spring change", "salary",
       {local(2025, 1, 1), local(2025, 1, 31), local(2025, 3, 2)}, local(2025, 4, 1)},
      {"irregular salary", "salary", {local(2025, 1, 31), local(2025, 2, 28), local(2025, 4, 10)}, std::nullopt},
      {"the 31st in November is its last day", "retirement", {local(2025, 8, 31, 9), local(2025, 10, 31, 9)},
       local(2025, 11, 30)},
      // 23:30 on the 30th is already the 31st in UTC: the local day counts.
      {"late on the 30th", "retirement", {local(2025, 9, 30, 23, 30), local(2025, 10, 30, 23, 30)},
       local(2025, 11, 30)},
      {"the 31st and the 1st are no neighbours", "retirement", {local(2025, 10, 31), local(2025, 12, 1)},
       std::nullopt},
      {"the 30th and 31st give the 30th", "retirement",
       {local(2025, 10, 31), local(2025, 9, 30), local(2025, 10, 31)}, local(2025, 11, 30)},
      {"a day set broken early stays broken", "retirement",
       {local(2025, 1, 1), local(2025, 2, 5), local(2025, 3, 1), local(2025, 4, 1)}, std::nullopt},
      // 1 May to 2 August is 93 days; 93 days after 2 August is 3 November.
      {"seasonal over the autumn change", "seasonal", {local(2025, 5, 1), local(2025, 8, 2, 0, 30)},
       local(2025, 11, 3, 0, 30)},
      {"gig with a gap over the autumn change", "gig", {local(2025, 10, 20, 12), local(2025, 10, 30, 12), local(2025, 11, 9, 12)},
       local(2025, 11, 14, 12), local(2025, 11, 24, 12)},
  };
  for (const auto& c : cases) {
    std::vector<qint64> ms;
    for (const QDateTime& d : c.dates) ms.push_back(d.toMSecsSinceEpoch());
    const QString type = QString::fromLatin1(c.type);
    const auto fromMs = IncomePredictionService::predictFromMs(type, ms);
    // Compares the complete results, confidence included, so the two entry points cannot drift
    // apart even where the table names only a date.
    EXPECT_EQ(fromMs, IncomePredictionService::predict(type, c.dates)) << c.name;
    // Must be fatal: if one side were empty and the other not, the lines below could dereference
    // an empty optional. When both are empty the row is finished.
    ASSERT_EQ(fromMs.has_value(), c.expected.has_value()) << c.name;
    if (!fromMs) continue;
    EXPECT_EQ(fromMs->predictedDate, *c.expected) << c.name;
    // QDateTime compares moments, so a UTC value would pass the comparison above. The time spec
    // needs its own check because the screen's day depends on local time.
    EXPECT_EQ(fromMs->predictedDate.timeSpec(), Qt::LocalTime) << c.name;
    EXPECT_EQ(fromMs->rangeEnd, c.rangeEnd) << c.name;
  }
}

TEST(IncomePrediction, CacheHoldsTheLatestPrediction) {
  // The instance is shared by the whole process and outlives this test, so what is stored here
  // stays visible to later code until it is replaced.
  auto& cache = IncomePredictionCache::instance();
  EXPECT_EQ(&cache, &IncomePredictionCache::instance());
  cache.set(QStringLiteral("salary"), IncomePredictionResult{local(2025, 2, 12), std::nullopt, 0.8});
  EXPECT_EQ(cache.incomeType(), QStringLiteral("salary"));
  ASSERT_TRUE(cache.result());
  EXPECT_EQ(cache.result()->predictedDate, local(2025, 2, 12));
  // Setting both parts to empty is how the cache is cleared. It also keeps this test from leaving
  // a salary result behind.
  cache.set(std::nullopt, std::nullopt);
  EXPECT_FALSE(cache.incomeType());
  EXPECT_FALSE(cache.result());
}
