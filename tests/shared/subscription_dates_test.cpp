/*
 * Checks, in New York local time, when a subscription is next billed, what its cycle costs per
 * month and whether a payment counts as still pending. The table tests loop over rows of input and
 * expected result, so a new case is a new row. Code that depends on the current time runs under a
 * clock override set first in the test, while previewDates is handed its start. Rows around 9
 * March 2025 rely on that day's daylight-saving change.
 */
#include <gtest/gtest.h>

#include "qt_print.h"

#include "core/clock.h"
#include "shared/utils/pending_date_rule.h"
#include "core/utils/subscription_date_utils.h"
#include "support/local_time.h"

using namespace cw;
using test::kDayMs;
using test::kHourMs;
using test::local;
using test::localMs;

namespace {

struct PreviewCase {
  const char* name;
  // A day of the month for monthly cycles, a weekday from 1 (Monday) to 7 (Sunday) for weekly and
  // bi-weekly ones. The anchored rows leave it at 1 and take their day from the anchor.
  int billingDay;
  int count;
  const char* cycle;
  // Anchored dates are whole intervals counted from this instant, not from the date before: 31
  // January gives 30 April, then 31 July again, where stepping on from 30 April would lose the
  // 31st. Its time of day is dropped.
  std::optional<qint64> anchor;
  // A monthly or weekly date on this very day is left out, but an anchored one counts. Weekly
  // dates keep this time of day; monthly ones are at midnight.
  QDateTime start;
  // May hold a date before start: 500 quarters from 1800 are 125 years, so that row ends at 1925.
  QList<QDateTime> expected;
};

}  // namespace

TEST(SubscriptionDateUtils, PreviewDates) {
  const PreviewCase cases[] = {
      {"monthly on the 31st clamps to short months",
       31,
       3,
       "monthly",
       std::nullopt,
       local(2025, 1, 20),
       {local(2025, 1, 31), local(2025, 2, 28), local(2025, 3, 31)}},
      {"leap February",
       31,
       2,
       "monthly",
       std::nullopt,
       local(2024, 1, 31, 12),
       {local(2024, 2, 29), local(2024, 3, 31)}},
      {"the billing day itself is not after start",
       15,
       2,
       "monthly",
       std::nullopt,
       local(2025, 1, 15),
       {local(2025, 2, 15), local(2025, 3, 15)}},
      {"the day before the billing day", 15, 1, "monthly", std::nullopt, local(2025, 1, 14, 22), {local(2025, 1, 15)}},
      {"monthly over the spring change keeps midnight",
       9,
       2,
       "monthly",
       std::nullopt,
       local(2025, 3, 1),
       {local(2025, 3, 9), local(2025, 4, 9)}},
      {"unknown cycles are monthly",
       1,
       2,
       "fortnightly",
       std::nullopt,
       local(2025, 12, 5),
       {local(2026, 1, 1), local(2026, 2, 1)}},
      {"billing day 0 is the 1st", 0, 1, "monthly", std::nullopt, local(2025, 4, 10), {local(2025, 5, 1)}},
      {"weekly from a Monday starts the following Monday",
       1,
       3,
       "weekly",
       std::nullopt,
       local(2025, 3, 3, 10),
       {local(2025, 3, 10, 10), local(2025, 3, 17, 10), local(2025, 3, 24, 10)}},
      {"bi-weekly on Fridays",
       5,
       3,
       "bi_weekly",
       std::nullopt,
       local(2025, 3, 3, 8),
       {local(2025, 3, 7, 8), local(2025, 3, 21, 8), local(2025, 4, 4, 8)}},
      // 02:30 does not exist on 9 March; only that date moves to 03:30.
      {"weekly through a skipped hour",
       7,
       3,
       "weekly",
       std::nullopt,
       local(2025, 3, 8, 2, 30),
       {local(2025, 3, 9, 3, 30), local(2025, 3, 16, 2, 30), local(2025, 3, 23, 2, 30)}},
      {"weekly day 9 is Sunday", 9, 1, "weekly", std::nullopt, local(2025, 3, 3), {local(2025, 3, 9)}},
      {"weekly day 0 is Monday", 0, 1, "weekly", std::nullopt, local(2025, 3, 4), {local(2025, 3, 10)}},
      {"quarterly without an anchor", 1, 3, "quarterly", std::nullopt, local(2025, 1, 1), {}},
      {"quarterly from the 31st",
       1,
       3,
       "quarterly",
       localMs(2025, 1, 31, 15),
       local(2025, 3, 1),
       {local(2025, 4, 30), local(2025, 7, 31), local(2025, 10, 31)}},
      {"annual from 29 February",
       1,
       4,
       "annual",
       localMs(2024, 2, 29),
       local(2025, 1, 1),
       {local(2025, 2, 28), local(2026, 2, 28), local(2027, 2, 28), local(2028, 2, 29)}},
      {"semi-annual anchor after start",
       1,
       3,
       "semi_annual",
       localMs(2024, 8, 31),
       local(2024, 1, 1),
       {local(2024, 8, 31), local(2025, 2, 28), local(2025, 8, 31)}},
      {"the anchor day itself is on or after start",
       1,
       1,
       "quarterly",
       localMs(2025, 1, 10),
       local(2025, 4, 10),
       {local(2025, 4, 10)}},
      {"far anchors stop after 500 intervals",
       1,
       1,
       "quarterly",
       localMs(1800, 1, 1),
       local(2025, 1, 1),
       {local(1925, 1, 1)}},
      {"count 0", 1, 0, "monthly", std::nullopt, local(2025, 1, 1), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        SubscriptionDateUtils::previewDates(c.billingDay, c.count, QString::fromLatin1(c.cycle), c.anchor, c.start),
        c.expected)
        << c.name;
  }
}

// The arguments are the count, the interval in days and the start. In the daily case the start
// works out at 8 March 02:30; the shifted 9 March 03:30 lies before the cutoff, and the listed
// dates show that the shift does not carry over.
TEST(SubscriptionDateUtils, CustomPreviewKeepsDatesFromTheLastDay) {
  // Fixes the cutoff, 24 hours before now, so the expected dates hold on whatever day the test
  // runs.
  ScopedClockOverride clock(localMs(2025, 3, 10, 12));
  // Every third day from 1 March 09:00; the cutoff is 9 March 12:00.
  EXPECT_EQ(SubscriptionDateUtils::customPreviewDates(3, 3, local(2025, 3, 1, 9)),
            (QList<QDateTime>{local(2025, 3, 10, 9), local(2025, 3, 13, 9), local(2025, 3, 16, 9)}));
  // Only the date inside the skipped hour is shifted.
  EXPECT_EQ(SubscriptionDateUtils::customPreviewDates(3, 1, local(2025, 3, 9, 12).addDays(-1).addSecs(-34200)),
            (QList<QDateTime>{local(2025, 3, 10, 2, 30), local(2025, 3, 11, 2, 30), local(2025, 3, 12, 2, 30)}));
  // Exactly 24 hours ago is not after the cutoff.
  EXPECT_EQ(SubscriptionDateUtils::customPreviewDates(1, 1, local(2025, 3, 9, 12)),
            (QList<QDateTime>{local(2025, 3, 10, 12)}));
  // A start long ago with a short interval runs out of steps.
  EXPECT_TRUE(SubscriptionDateUtils::customPreviewDates(2, 1, local(2020, 1, 1)).isEmpty());
  // An interval of zero days would never move past the start, so the list is empty although three
  // dates are asked for.
  EXPECT_TRUE(SubscriptionDateUtils::customPreviewDates(3, 0, local(2025, 1, 1)).isEmpty());
}

TEST(SubscriptionDateUtils, DateMatchIsUnderFourWholeDays) {
  // Elapsed time decides, not the calendar: 95 hours on from here is 12 March 12:00, four calendar
  // days later, and still a match.
  const QDateTime a = local(2025, 3, 8, 12);  // the spring change lies in between
  const std::pair<qint64, bool> cases[] = {{0, true},
                                           {95 * kHourMs, true},
                                           {96 * kHourMs, false},
                                           {-95 * kHourMs, true},
                                           {-96 * kHourMs, false},
                                           {96 * kHourMs - 1, true},
                                           {30 * kDayMs, false}};
  for (const auto& [offset, match] : cases) {
    EXPECT_EQ(SubscriptionDateUtils::isDateMatch(a, a.addMSecs(offset)), match) << offset;
    // Swapping the dates must not change the answer.
    EXPECT_EQ(SubscriptionDateUtils::isDateMatch(a.addMSecs(offset), a), match) << offset;
  }
}

// An unknown cycle keeps its text as the label and its amount as the monthly figure, so "yearly"
// leaves 120 at 120 where "annual" gives 10.
TEST(SubscriptionDateUtils, CycleLabelsAndMonthlyEquivalents) {
  const std::pair<const char*, const char*> labels[] = {{"monthly", "Monthly"},
                                                        {"weekly", "Weekly"},
                                                        {"bi_weekly", "Bi-weekly"},
                                                        {"quarterly", "Quarterly"},
                                                        {"semi_annual", "Semi-annual"},
                                                        {"annual", "Annual"},
                                                        {"custom", "Custom"},
                                                        {"every_other_tuesday", "every_other_tuesday"},
                                                        {"", ""}};
  for (const auto& [cycle, label] : labels) {
    EXPECT_EQ(SubscriptionDateUtils::cycleLabel(QString::fromLatin1(cycle)), QString::fromLatin1(label));
  }

  struct Eq {
    const char* cycle;
    int customDays;
    double amount;
    double expected;
  };
  // Weekly is 365 / 7 / 12 payments a month, but custom counts a month as 30 days: 10 every 15
  // days is 20. A custom interval of zero or less leaves the amount as it is.
  const Eq cases[] = {{"monthly", 0, 100, 100},
                      {"weekly", 0, 100, 434.5238095238096},
                      {"bi_weekly", 0, 100, 217.2619047619048},
                      {"quarterly", 0, 90, 30},
                      {"semi_annual", 0, 60, 10},
                      {"annual", 0, 120, 10},
                      {"custom", 15, 10, 20},
                      {"custom", 0, 90, 90},
                      {"custom", -3, 90, 90},
                      {"yearly", 0, 120, 120}};
  for (const auto& c : cases) {
    EXPECT_NEAR(SubscriptionDateUtils::monthlyEquivalent(QString::fromLatin1(c.cycle), c.customDays, c.amount),
                c.expected, 1e-9)
        << c.cycle;
  }
}

TEST(PendingDateRule, LikelyPendingByCalendarDays) {
  // 10 March 2025 08:00, the day after clocks went forward.
  ScopedClockOverride clock(localMs(2025, 3, 10, 8));
  // The limit is midnight two calendar days back, 8 March 00:00, which is 55 elapsed hours ago; a
  // minute earlier is no longer pending. Future dates have no limit.
  const std::pair<QDateTime, bool> cases[] = {{local(2025, 3, 10, 23), true}, {local(2025, 3, 9, 0), true},
                                              {local(2025, 3, 8, 0), true},   {local(2025, 3, 7, 23, 59), false},
                                              {local(2025, 3, 11), true},     {local(2026, 1, 1), true},
                                              {local(2024, 3, 10), false}};
  for (const auto& [date, pending] : cases) EXPECT_EQ(likelyPending(date), pending) << date.toString().toStdString();
}

TEST(PendingDateRule, FollowsTheDateUntilSetByHand) {
  ScopedClockOverride clock(localMs(2025, 3, 10, 8));
  // The starting value does not count as set by hand, so the first date change may replace it.
  PendingDateRule rule(false);
  EXPECT_FALSE(rule.pending());
  EXPECT_FALSE(rule.manual());
  rule.onDateChanged(local(2025, 3, 10));
  EXPECT_TRUE(rule.pending());
  rule.onDateChanged(local(2025, 3, 1));
  EXPECT_FALSE(rule.pending());

  // Setting the value it already has still switches to manual; today's date, which gave true
  // above, now changes nothing.
  rule.setManually(false);
  EXPECT_TRUE(rule.manual());
  rule.onDateChanged(local(2025, 3, 10));
  EXPECT_FALSE(rule.pending());
  rule.setManually(true);
  // By date alone 2020 would give false, so true shows that the value set by hand stays.
  rule.onDateChanged(local(2020, 1, 1));
  EXPECT_TRUE(rule.pending());
}
