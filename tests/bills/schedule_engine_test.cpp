// The month schedule engine over small inputs. The test process runs in
// America/New_York, so the March and November months below cross a
// daylight-saving change.
#include <gtest/gtest.h>

#include "core/schedule/bills_overview_logic.h"
#include "core/schedule/schedule_dates.h"
#include "core/schedule/semi_monthly_pay.h"
#include "core/utils/income_prediction_service.h"

using namespace cw;
using namespace cw::schedule;
using S = ScheduleStatus;

namespace {

QDate D(int y, int m, int d) { return QDate(y, m, d); }
// Builds a local time, at noon unless told otherwise. Daylight-saving changes happen in the night,
// so noon exists once on each day. Rows pass another hour where the time of day is part of the
// case, such as a link stored at midnight or a paycheck received at 23:00.
QDateTime engineAt(int y, int m, int d, int h = 12) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }

// One expected item. The id is compared with the item's sourceId and the date with local midnight
// of that day. An amount left unset isn't compared, so a row gives one only where the figure is
// part of what it shows.
struct Want {
  QString id;
  QDate date;
  ScheduleStatus status;
  std::optional<double> amount = std::nullopt;
};

// The inputs of one engine call and the items it must return. Rows use designated initializers,
// which C++ accepts only in declaration order, so a new field must go where the rows below can
// still name their fields in sequence. The defaults let a row name only the inputs it uses.
struct Case {
  const char* name;
  int year;
  // Counts from 1 for January, but a row also passes 0, which must come out as December of the
  // year before: month 0 of 2025 with due day 31 gives 31 December 2024.
  int month;
  QDateTime now;
  QList<schedule::BillInput> bills = {};
  QList<schedule::SubscriptionInput> subs = {};
  QList<TransferInput> transfers = {};
  QList<ReceivedPaycheckInput> received = {};
  QList<schedule::PaycheckPresetInput> presets = {};
  // Keys read id@year-month-day without padding zeros: "x@2025-3-5" skips the subscription x on 5
  // March, while "y@2025-03-05" matches nothing and leaves y upcoming.
  QSet<QString> skips = {};
  // Decides how a transfer with no matching link reads. Tracked since 5 March, the one of 3 March
  // is passed and the one due today, 17 March, is awaiting. Left unset, even today's unmatched
  // transfer is passed.
  std::optional<QDateTime> trackedSince = std::nullopt;
  // Listed in the order the engine must return them, since the test compares by position: by date,
  // and on one date received paycheck, expected paycheck, bill, subscription, transfer.
  std::vector<Want> want = {};
};

// A bill of 80.00. Its creation date is set well before most months asked for, because a bill has
// items from the month it was created in: created 20 March with due day 10, it has none in
// February but is overdue on 10 March. The status is the text of the month's payment row, and none
// means no payment. Where the row gives no paid amount, or is skipped with 0.0, the item keeps the
// planned 80.00.
schedule::BillInput bill(const QString& id, int dueDay, const QDateTime& createdAt = engineAt(2024, 1, 1),
                         std::optional<QString> status = {}, std::optional<double> paid = {}) {
  return schedule::BillInput{id, "Bill " + id, 80.0, dueDay, createdAt, "Auto Debit", status, paid};
}

// A subscription of 9.99 whose day means different things by cycle: for "weekly" a weekday from 1,
// Monday, to 7, Sunday, and for "monthly" a day of the month. The next date is an anchor that is
// stepped both ways: every 10 days from 5 January 2025 gives 26, 16 and 6 December 2024. Being
// paid settles a monthly date still ahead, but of weekly dates only those up to today: on 10 March
// the 3rd and 10th, not the 17th.
schedule::SubscriptionInput sub(const QString& id, const QString& cycle, std::optional<int> day,
                                std::optional<QDate> next = {}, std::optional<int> interval = {}, bool paid = false) {
  return schedule::SubscriptionInput{id, "Sub " + id, 9.99, cycle, day, next, interval, paid};
}

// A transfer of 50.00 with the times of the movements linked to it. A link marks the occurrence it
// lies closest to, not the one before it: weekly on Mondays, a link of Friday 7 March is 4 days
// after the 3rd and 3 days before the 10th, so the 10th is paid and the 3rd is passed. In the same
// way a link of 30 March marks the monthly transfer due 1 April. A link also outranks a skip key
// on the same date.
TransferInput transfer(const QString& id, const QString& frequency, int dueDay, QList<QDateTime> linked = {},
                       std::optional<int> weekday = {}, std::optional<int> monthOfYear = {}) {
  return TransferInput{id, "Save " + id, 50.0, linked, frequency, dueDay, weekday, monthOfYear};
}

// A preset paying 2000.00, projected from its last paycheck. With no last paycheck there is
// nothing to count from, so it gives no expected items.
schedule::PaycheckPresetInput preset(const QString& id, const QString& frequency, std::optional<QDateTime> last) {
  return schedule::PaycheckPresetInput{id, "Pay " + id, 2000.0, frequency, last};
}

// Each row stands alone. The months of March and November are chosen with care: dates stepped by
// fixed spans of 24 hours would leave midnight there. From 1 November, 14 such days end at 23:00
// on 14 November, a day early, and from Sunday 9 March, 7 such days end at 01:00 on the 16th.
const Case kCases[] = {
    // Bills ------------------------------------------------------------------
    {.name = "due day 31 clamps to 30 April",
     .year = 2025, .month = 4, .now = engineAt(2025, 4, 1), .bills = {bill("b", 31)},
     .want = {{"b", D(2025, 4, 30), S::upcoming, 80.0}}},
    {.name = "due day 31 clamps to 28 February",
     .year = 2025, .month = 2, .now = engineAt(2025, 2, 1), .bills = {bill("b", 31)},
     .want = {{"b", D(2025, 2, 28), S::upcoming}}},
    {.name = "due day 31 clamps to 29 February in a leap year",
     .year = 2024, .month = 2, .now = engineAt(2024, 2, 1), .bills = {bill("b", 31)},
     .want = {{"b", D(2024, 2, 29), S::upcoming}}},
    {.name = "month 0 is December of the year before",
     .year = 2025, .month = 0, .now = engineAt(2024, 12, 1), .bills = {bill("b", 31)},
     .want = {{"b", D(2024, 12, 31), S::upcoming}}},
    {.name = "bill created 20 March with due day 10 is overdue in March, as Home lists it",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 25), .bills = {bill("b", 10, engineAt(2025, 3, 20))},
     .want = {{"b", D(2025, 3, 10), S::overdue}}},
    {.name = "a bill created before its due day is overdue in that month",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 25), .bills = {bill("b", 10, engineAt(2025, 3, 5))},
     .want = {{"b", D(2025, 3, 10), S::overdue}}},
    {.name = "bill created 20 March is overdue in April after the 10th",
     .year = 2025, .month = 4, .now = engineAt(2025, 4, 15), .bills = {bill("b", 10, engineAt(2025, 3, 20))},
     .want = {{"b", D(2025, 4, 10), S::overdue}}},
    {.name = "bill created 20 March viewed for May from April is upcoming",
     .year = 2025, .month = 5, .now = engineAt(2025, 4, 15), .bills = {bill("b", 10, engineAt(2025, 3, 20))},
     .want = {{"b", D(2025, 5, 10), S::upcoming}}},
    {.name = "bill created 20 March has nothing in February",
     .year = 2025, .month = 2, .now = engineAt(2025, 3, 25), .bills = {bill("b", 10, engineAt(2025, 3, 20))},
     .want = {}},
    {.name = "unpaid bill of an earlier month is not logged",
     .year = 2025, .month = 2, .now = engineAt(2025, 3, 25), .bills = {bill("b", 10)},
     .want = {{"b", D(2025, 2, 10), S::notLogged}}},
    {.name = "payment rows: posted, other text, pending and skipped",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 20),
     .bills = {bill("posted", 5, engineAt(2024, 1, 1), QString("posted"), 75.5),
               bill("cleared", 6, engineAt(2024, 1, 1), QString("cleared"), std::nullopt),
               bill("pending", 7, engineAt(2024, 1, 1), QString("pending"), 79.0),
               bill("skipped", 8, engineAt(2024, 1, 1), QString("skipped"), 0.0)},
     .want = {{"posted", D(2025, 3, 5), S::paid, 75.5},
              {"cleared", D(2025, 3, 6), S::paid, 80.0},
              {"pending", D(2025, 3, 7), S::pending, 79.0},
              {"skipped", D(2025, 3, 8), S::skipped, 80.0}}},
    {.name = "skip keys never apply to bills",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 20), .bills = {bill("b", 5)}, .skips = {"b@2025-3-5"},
     .want = {{"b", D(2025, 3, 5), S::overdue}}},

    // Subscriptions ----------------------------------------------------------
    {.name = "subscription due the 3rd is overdue on the 10th",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 10), .subs = {sub("s", "monthly", 3)},
     .want = {{"s", D(2025, 3, 3), S::overdue}}},
    {.name = "subscription due the 3rd is not logged from the next month",
     .year = 2025, .month = 3, .now = engineAt(2025, 4, 2), .subs = {sub("s", "monthly", 3)},
     .want = {{"s", D(2025, 3, 3), S::notLogged}}},
    {.name = "monthly paid this month is paid even when still ahead",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 10), .subs = {sub("s", "monthly", 28, {}, {}, true)},
     .want = {{"s", D(2025, 3, 28), S::paid}}},
    {.name = "monthly without billing day takes the next billing date's day",
     .year = 2025, .month = 2, .now = engineAt(2025, 2, 1), .subs = {sub("s", "monthly", {}, D(2025, 1, 30))},
     .want = {{"s", D(2025, 2, 28), S::upcoming}}},
    {.name = "weekly paid this month covers only the dates up to today",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 10, 9), .subs = {sub("w", "weekly", 1, {}, {}, true)},
     .want = {{"w", D(2025, 3, 3), S::paid},
              {"w", D(2025, 3, 10), S::paid},
              {"w", D(2025, 3, 17), S::upcoming},
              {"w", D(2025, 3, 24), S::upcoming},
              {"w", D(2025, 3, 31), S::upcoming}}},
    {.name = "weekly on Sundays across the spring change stays on midnights",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 1), .subs = {sub("w", "weekly", 7)},
     .want = {{"w", D(2025, 3, 2), S::upcoming},
              {"w", D(2025, 3, 9), S::upcoming},
              {"w", D(2025, 3, 16), S::upcoming},
              {"w", D(2025, 3, 23), S::upcoming},
              {"w", D(2025, 3, 30), S::upcoming}}},
    {.name = "weekly with billing day 0, 8 or none has no dates",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 1),
     .subs = {sub("a", "weekly", 0), sub("b", "weekly", 8), sub("c", "weekly", {})}, .want = {}},
    {.name = "custom every 10 days anchored 5 January lists December dates",
     .year = 2024, .month = 12, .now = engineAt(2024, 11, 1), .subs = {sub("c", "custom", {}, D(2025, 1, 5), 10)},
     .want = {{"c", D(2024, 12, 6), S::upcoming},
              {"c", D(2024, 12, 16), S::upcoming},
              {"c", D(2024, 12, 26), S::upcoming}}},
    {.name = "custom every 14 days across the autumn change",
     .year = 2025, .month = 11, .now = engineAt(2025, 11, 1), .subs = {sub("c", "custom", {}, D(2025, 11, 1), 14)},
     .want = {{"c", D(2025, 11, 1), S::upcoming}, {"c", D(2025, 11, 15), S::upcoming},
              {"c", D(2025, 11, 29), S::upcoming}}},
    {.name = "custom without an interval has no dates",
     .year = 2025, .month = 1, .now = engineAt(2025, 1, 1),
     .subs = {sub("a", "custom", {}, D(2025, 1, 5), 0), sub("b", "custom", {}, D(2025, 1, 5))}, .want = {}},
    {.name = "annual falls in its month in any year",
     .year = 2025, .month = 7, .now = engineAt(2025, 7, 1),
     .subs = {sub("a", "annual", {}, D(2023, 7, 15)), sub("other", "annual", {}, D(2023, 8, 15))},
     .want = {{"a", D(2025, 7, 15), S::upcoming}}},
    {.name = "quarterly and semi-annual step from the anchor's month, day clamped",
     .year = 2025, .month = 4, .now = engineAt(2025, 4, 1),
     .subs = {sub("q", "quarterly", {}, D(2025, 1, 31)), sub("q2", "quarterly", {}, D(2025, 2, 28)),
              sub("h", "semi_annual", {}, D(2024, 10, 31)), sub("h2", "semi_annual", {}, D(2025, 1, 31))},
     .want = {{"q", D(2025, 4, 30), S::upcoming}, {"h", D(2025, 4, 30), S::upcoming}}},
    {.name = "quarterly also before its anchor",
     .year = 2024, .month = 10, .now = engineAt(2024, 10, 1), .subs = {sub("q", "quarterly", {}, D(2025, 1, 31))},
     .want = {{"q", D(2024, 10, 31), S::upcoming}}},
    {.name = "bi-weekly every 14 days from the anchor, before it too",
     .year = 2025, .month = 2, .now = engineAt(2025, 2, 1), .subs = {sub("b", "bi_weekly", 5, D(2025, 3, 7))},
     .want = {{"b", D(2025, 2, 7), S::upcoming}, {"b", D(2025, 2, 21), S::upcoming}}},
    {.name = "skip key matches as unpadded text only",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 1),
     .subs = {sub("x", "monthly", 5), sub("y", "monthly", 5)}, .skips = {"x@2025-3-5", "y@2025-03-05"},
     .want = {{"x", D(2025, 3, 5), S::skipped}, {"y", D(2025, 3, 5), S::upcoming}}},
    {.name = "a skip wins over paid",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 20), .subs = {sub("s", "monthly", 5, {}, {}, true)},
     .skips = {"s@2025-3-5"}, .want = {{"s", D(2025, 3, 5), S::skipped}}},

    // Scheduled transfers ----------------------------------------------------
    {.name = "weekly transfer 4 days late marks the next occurrence",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 31),
     .transfers = {transfer("t", "weekly", 1, {engineAt(2025, 3, 7, 0)}, 1)},
     .want = {{"t", D(2025, 3, 3), S::passed},
              {"t", D(2025, 3, 10), S::paid},
              {"t", D(2025, 3, 17), S::passed},
              {"t", D(2025, 3, 24), S::passed},
              {"t", D(2025, 3, 31), S::passed}}},
    {.name = "monthly transfer due the 1st logged 30 March marks 1 April",
     .year = 2025, .month = 4, .now = engineAt(2025, 4, 5),
     .transfers = {transfer("t", "monthly", 1, {engineAt(2025, 3, 30, 9)})},
     .want = {{"t", D(2025, 4, 1), S::paid}}},
    {.name = "the same link leaves 1 March unmarked",
     .year = 2025, .month = 3, .now = engineAt(2025, 4, 5),
     .transfers = {transfer("t", "monthly", 1, {engineAt(2025, 3, 30, 9)})},
     .want = {{"t", D(2025, 3, 1), S::passed}}},
    {.name = "monthly transfer logged 6 days late is matched",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 20),
     .transfers = {transfer("t", "monthly", 10, {engineAt(2025, 3, 16, 0)})},
     .want = {{"t", D(2025, 3, 10), S::paid}}},
    {.name = "transfer statuses: moved, skipped, upcoming, passed, awaiting",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 17, 8),
     .transfers = {transfer("t", "weekly", 1, {engineAt(2025, 3, 10, 0)}, 1)},
     .skips = {"t@2025-3-10", "t@2025-3-31"}, .trackedSince = engineAt(2025, 3, 5, 15),
     .want = {{"t", D(2025, 3, 3), S::passed},
              {"t", D(2025, 3, 10), S::paid},
              {"t", D(2025, 3, 17), S::awaiting},
              {"t", D(2025, 3, 24), S::upcoming},
              {"t", D(2025, 3, 31), S::skipped}}},
    {.name = "today's unmatched transfer passes without a tracking day",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 17, 8), .transfers = {transfer("t", "monthly", 17)},
     .want = {{"t", D(2025, 3, 17), S::passed}}},
    {.name = "daily has no occurrence; yearly only in its month",
     .year = 2025, .month = 6, .now = engineAt(2025, 6, 1),
     .transfers = {transfer("d", "daily", 5), transfer("y", "yearly", 15, {}, {}, 6),
                   transfer("n", "yearly", 15, {}, {}, 7)},
     .want = {{"y", D(2025, 6, 15), S::upcoming}}},

    // Paychecks --------------------------------------------------------------
    {.name = "received paychecks of the month only",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 20),
     .received = {{"in", "Acme", 1800.0, engineAt(2025, 3, 14, 16), QString("p")},
                  {"out", "Acme", 1800.0, engineAt(2025, 2, 28, 16), QString("p")}},
     .want = {{"in", D(2025, 3, 14), S::received, 1800.0}}},
    {.name = "expected from a monthly preset last paid 31 January",
     .year = 2025, .month = 2, .now = engineAt(2025, 2, 1), .presets = {preset("p", "monthly", engineAt(2025, 1, 31))},
     .want = {{"p", D(2025, 2, 28), S::expected, 2000.0}}},
    {.name = "expected skipped by its key; irregular and unlogged presets give nothing",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 1),
     .presets = {preset("p", "weekly", engineAt(2025, 2, 28)), preset("i", "irregular", engineAt(2025, 2, 28)),
                 preset("n", "weekly", std::nullopt)},
     .skips = {"p@2025-3-14"},
     .want = {{"p", D(2025, 3, 7), S::expected},
              {"p", D(2025, 3, 14), S::skipped},
              {"p", D(2025, 3, 21), S::expected},
              {"p", D(2025, 3, 28), S::expected}}},

    // Order --------------------------------------------------------------------
    {.name = "on one date: paycheck, bill, subscription, transfer",
     .year = 2025, .month = 3, .now = engineAt(2025, 3, 1), .bills = {bill("b", 15)},
     .subs = {sub("s", "monthly", 15)}, .transfers = {transfer("t", "monthly", 15)},
     .received = {{"r", "Acme", 100.0, engineAt(2025, 3, 15, 23), {}}},
     .presets = {preset("p", "monthly", engineAt(2025, 2, 15))},
     .want = {{"r", D(2025, 3, 15), S::received},
              {"p", D(2025, 3, 15), S::expected},
              {"b", D(2025, 3, 15), S::upcoming},
              {"s", D(2025, 3, 15), S::upcoming},
              {"t", D(2025, 3, 15), S::upcoming}}},
};

}  // namespace

TEST(ScheduleEngine, BuildsTheMonthItems) {
  for (const Case& c : kCases) {
    // Adds the row's name to a failure, since the assertions below are shared by all rows.
    SCOPED_TRACE(c.name);
    const QList<ScheduleItem> items = buildScheduleItems(c.year, c.month, c.now, c.bills, c.subs, c.transfers,
                                                         c.received, c.presets, c.skips, c.trackedSince);
    // Stops the test on a wrong count, because the loop below reads the expected items by the same
    // index and would run past their end. Rows after the failing one then don't run.
    ASSERT_EQ(items.size(), qsizetype(c.want.size()));
    for (qsizetype i = 0; i < items.size(); ++i) {
      const ScheduleItem& item = items[i];
      const Want& w = c.want[size_t(i)];
      SCOPED_TRACE(i);
      EXPECT_EQ(item.sourceId, w.id);
      // Compares the moment itself, so an item an hour off after a daylight-saving change fails
      // even if it is still on the right day.
      EXPECT_EQ(item.date, localMidnight(w.date));
      // Checks the wall clock as well as the moment: the item must read 00:00 in the item's own
      // time, which the comparison of moments alone would not tell.
      EXPECT_EQ(item.date.time(), QTime(0, 0));
      // Compares the names rather than the enum values, so that a failure prints a word instead of
      // a number.
      EXPECT_EQ(toString(item.status), toString(w.status));
      // Most rows are about dates and statuses and leave the amount unset. An unset amount is not
      // a claim that the item has none.
      if (w.amount) {
        EXPECT_DOUBLE_EQ(item.amount, *w.amount);
      }
    }
  }
}

TEST(ScheduleEngine, ItemsCarryTheirKindNoteAndPreset) {
  // Six items come back in date order: the paychecks of 2 and 3 March, then bill, subscription and
  // transfer on the 20th in their fixed order, then the paycheck expected on 25 March, a month
  // after the preset's last one. The paycheck received on 2 March from the same preset doesn't
  // take the expected one's place, since the projection counts from the preset's own last date.
  const auto items = buildScheduleItems(
      2025, 3, engineAt(2025, 3, 1), {bill("b", 20)}, {sub("s", "monthly", 20)}, {transfer("t", "monthly", 20)},
      {{"r1", "Acme", 10.0, engineAt(2025, 3, 2), QString("p")}, {"r2", "Cash job", 10.0, engineAt(2025, 3, 3), {}}},
      {preset("p", "monthly", engineAt(2025, 2, 25))}, {}, std::nullopt);
  ASSERT_EQ(items.size(), 6);
  EXPECT_EQ(items[0].kind, ScheduleKind::paycheck);
  // Gives the preset's id "p", not the paycheck's own "r1": a received paycheck leads back to the
  // preset it was logged from.
  EXPECT_EQ(items[0].scheduleSourceId(), "p");
  EXPECT_FALSE(items[1].scheduleSourceId());  // logged without a preset
  EXPECT_EQ(items[2].kind, ScheduleKind::bill);
  EXPECT_EQ(items[2].note, "Auto Debit");
  // Only the bill was given a payment note above, so the subscription's stays empty.
  EXPECT_FALSE(items[3].note);
  EXPECT_EQ(items[4].kind, ScheduleKind::transfer);
  EXPECT_EQ(items[5].presetId, "p");
  // An expected paycheck leads to the same id as a received one of that preset, so both can be
  // traced to one source.
  EXPECT_EQ(items[5].scheduleSourceId(), "p");
  // The texts carry the enum's name and a dot. The grouping test below cuts that prefix off by its
  // length, so a change of form here breaks it too.
  EXPECT_EQ(toString(items[5].kind), "ScheduleKind.paycheck");
  EXPECT_EQ(toString(ScheduleStatus::notLogged), "ScheduleStatus.notLogged");
  EXPECT_EQ(toString(ScheduleGroup::stillToCome), "ScheduleGroup.stillToCome");
  EXPECT_EQ(toString(ScheduleSort::amount), "ScheduleSort.amount");
}

// Projects from one last paycheck, with no pair of days given. Dates must come after the last one,
// so its own day doesn't repeat and an earlier month is empty.
TEST(ScheduleEngine, ProjectsPayDates) {
  struct PayCase {
    const char* name;
    QDateTime last;
    const char* frequency;
    int year;
    int month;
    std::vector<QDate> want;
  };
  // Each month is worked out from the original day, not from the date before it: 31 January gives
  // 28 February and then 31 March, not 28 March. For semi-monthly pay the second day is 15 days
  // from the first: the 15th pairs with the 30th, the 16th with the 1st, the 31st with the 16th.
  // The row from 2 January 2015 is 3962 days before 7 November 2025, exactly 283 steps of 14, so a
  // drift over the years would show.
  const PayCase cases[] = {
      {"monthly from 31 January: February", engineAt(2025, 1, 31), "monthly", 2025, 2, {D(2025, 2, 28)}},
      {"monthly from 31 January: leap February", engineAt(2024, 1, 31), "monthly", 2024, 2, {D(2024, 2, 29)}},
      {"monthly from 31 January: March", engineAt(2025, 1, 31), "monthly", 2025, 3, {D(2025, 3, 31)}},
      {"monthly never repeats the last date", engineAt(2025, 1, 31, 17), "monthly", 2025, 1, {}},
      {"month before the last date", engineAt(2025, 3, 5), "monthly", 2025, 2, {}},
      {"semimonthly from the 15th", engineAt(2025, 1, 15), "semimonthly", 2025, 2, {D(2025, 2, 15), D(2025, 2, 28)}},
      {"semimonthly from the 15th, its own month", engineAt(2025, 1, 15), "semimonthly", 2025, 1, {D(2025, 1, 30)}},
      {"semimonthly from the 15th in April", engineAt(2025, 1, 15), "semimonthly", 2025, 4,
       {D(2025, 4, 15), D(2025, 4, 30)}},
      {"semimonthly from the 16th", engineAt(2025, 1, 16), "semimonthly", 2025, 2, {D(2025, 2, 1), D(2025, 2, 16)}},
      {"semimonthly from the 31st", engineAt(2025, 1, 31), "semimonthly", 2025, 3, {D(2025, 3, 16), D(2025, 3, 31)}},
      {"semimonthly from the 31st, 30-day month", engineAt(2025, 1, 31), "semimonthly", 2025, 4,
       {D(2025, 4, 16), D(2025, 4, 30)}},
      {"semimonthly from the 14th: the 29th clamps to 28 February", engineAt(2025, 1, 14), "semimonthly", 2025, 2,
       {D(2025, 2, 14), D(2025, 2, 28)}},
      {"weekly from a Friday across the spring change", engineAt(2025, 2, 28, 9), "weekly", 2025, 3,
       {D(2025, 3, 7), D(2025, 3, 14), D(2025, 3, 21), D(2025, 3, 28)}},
      {"biweekly years later", engineAt(2015, 1, 2), "biweekly", 2025, 11, {D(2025, 11, 7), D(2025, 11, 21)}},
      {"irregular gives nothing", engineAt(2025, 1, 15), "irregular", 2025, 2, {}},
  };
  for (const PayCase& c : cases) {
    SCOPED_TRACE(c.name);
    QList<QDateTime> want;
    // The last paychecks are at noon, 09:00 or 17:00, yet the projected dates must all be local
    // midnights: the time of day is not carried over.
    for (const QDate& d : c.want) want.append(localMidnight(d));
    // Takes the month before the year, the other way round from buildScheduleItems. Both are plain
    // ints, so the compiler won't notice a swap.
    EXPECT_EQ(projectPayDates(c.last, c.frequency, c.month, c.year), want);
  }
}

// Semi-monthly pay on the two days it is paid on, worked out on the calendar:
// a day the month lacks is its last day, in leap Februaries too.
TEST(ScheduleEngine, SemiMonthlyPayFallsOnItsTwoDays) {
  // A 31 stands for the last day of any month. The 30th is a pair of its own because the two
  // differ in long months: in March one gives the 31st and the other the 30th, while in April and
  // February they fall together.
  const SemiMonthlyDays firstAnd15{1, 15}, fifteenthAndLast{15, 31}, fifteenthAnd30{15, 30};
  struct PairCase {
    const char* name;
    SemiMonthlyDays days;
    QDateTime last;
    int year;
    int month;
    std::vector<QDate> want;
  };
  // The rows start from last paychecks that don't settle the pair by themselves: 28 February may
  // be the 28th, the 30th or the last day. The days passed along decide, so 15 and last gives 31
  // March after 28 February 2026, and 15 and 30 gives 30 March after 28 February 2027.
  const PairCase cases[] = {
      {"1st & 15th after the 15th of March",
       firstAnd15,
       engineAt(2026, 3, 15),
       2026,
       4,
       {D(2026, 4, 1), D(2026, 4, 15)}},
      {"1st & 15th, the month of the last date", firstAnd15, engineAt(2028, 3, 1), 2028, 3, {D(2028, 3, 15)}},
      {"15th & last after 28 February",
       fifteenthAndLast,
       engineAt(2026, 2, 28),
       2026,
       3,
       {D(2026, 3, 15), D(2026, 3, 31)}},
      {"15th & last in a 30-day month",
       fifteenthAndLast,
       engineAt(2026, 3, 31),
       2026,
       4,
       {D(2026, 4, 15), D(2026, 4, 30)}},
      {"15th & last in a leap February",
       fifteenthAndLast,
       engineAt(2028, 1, 31),
       2028,
       2,
       {D(2028, 2, 15), D(2028, 2, 29)}},
      {"15th & 30th in a leap February",
       fifteenthAnd30,
       engineAt(2028, 1, 30),
       2028,
       2,
       {D(2028, 2, 15), D(2028, 2, 29)}},
      {"15th & 30th in February", fifteenthAnd30, engineAt(2027, 1, 30), 2027, 2, {D(2027, 2, 15), D(2027, 2, 28)}},
      {"15th & 30th keeps the 30th in a long month",
       fifteenthAnd30,
       engineAt(2027, 2, 28),
       2027,
       3,
       {D(2027, 3, 15), D(2027, 3, 30)}},
  };
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.name);
    QList<QDateTime> want;
    for (const QDate& d : c.want) want.append(localMidnight(d));
    EXPECT_EQ(projectPayDates(c.last, "semimonthly", c.month, c.year, c.days), want);
  }
  // The same pair through nextPayDate, asked the day after a paycheck: from 2 March the 1st is
  // behind, so the 15th is next.
  EXPECT_EQ(nextPayDate(engineAt(2028, 3, 1), "semimonthly", engineAt(2028, 3, 2), firstAnd15),
            localMidnight(D(2028, 3, 15)));
  // From 16 February 2028 the last day is next, and the leap year makes it the 29th.
  EXPECT_EQ(nextPayDate(engineAt(2028, 2, 15), "semimonthly", engineAt(2028, 2, 16), fifteenthAndLast),
            localMidnight(D(2028, 2, 29)));

  // The pair a preset is projected on: the chosen one while the last paycheck
  // fell on it, else the one its paychecks take turns on.
  const std::vector<QDate> paidFirstAnd15{D(2026, 2, 1), D(2026, 2, 15), D(2026, 3, 1), D(2026, 3, 15)};
  // Ends on the 31st in January and the 29th in February. Only the last day of the month fits
  // both, so the pair found is 15 and 31, not 15 and 29.
  const std::vector<QDate> paid15AndLast{D(2028, 1, 15), D(2028, 1, 31), D(2028, 2, 15), D(2028, 2, 29)};
  EXPECT_EQ(semiMonthlyDaysFor(std::nullopt, paidFirstAnd15), firstAnd15);
  EXPECT_EQ(semiMonthlyDaysFor(std::nullopt, paid15AndLast), fifteenthAndLast);
  // One paycheck on the 15th fits several pairs. The chosen one holds because nothing speaks
  // against it.
  EXPECT_EQ(semiMonthlyDaysFor(fifteenthAndLast, {D(2026, 3, 15)}), fifteenthAndLast) << "one paycheck, on the pair";
  EXPECT_EQ(semiMonthlyDaysFor(firstAnd15, paidFirstAnd15), firstAnd15);
  // The last paycheck, 15 March, is a day of the chosen pair too, so it can't settle the matter
  // alone. The ones of 1 February and 1 March do, which means the whole history counts and not
  // just its end.
  EXPECT_EQ(semiMonthlyDaysFor(fifteenthAndLast, paidFirstAnd15), firstAnd15)
      << "the paychecks on the 1st are not on the chosen pair: theirs holds";
  // With a single paycheck no second day can be read from the history, so it is 1 + 15 = 16. The
  // extra parentheses around the expected pair keep the macro from taking the comma inside the
  // braces as one between its arguments.
  EXPECT_EQ(semiMonthlyDaysFor(fifteenthAndLast, {D(2026, 3, 1)}), (SemiMonthlyDays{1, 16}))
      << "one paycheck on the 1st, off the chosen pair: the day 15 on";
  // The 15th could belong to 1 and 15 or to 15 and last as well. With no choice stored, 15 + 15 =
  // 30 gives the pair, the same rule the projection without a pair follows.
  EXPECT_EQ(semiMonthlyDaysFor(std::nullopt, {D(2026, 3, 15)}), fifteenthAnd30) << "nothing else to go by";
  // The stored set-up choice.
  EXPECT_EQ(semiMonthlyDaysOfSchedule(
                R"({"type":"semi_monthly","weekday":"friday","semiMonthlyPair":"15_last","monthDay":1})"),
            fifteenthAndLast);
  // The stored text still holds a pair, but the schedule's type is bi-weekly, so the pair must not
  // be used.
  EXPECT_EQ(
      semiMonthlyDaysOfSchedule(R"({"type":"bi_weekly","weekday":"friday","semiMonthlyPair":"15_last","monthDay":1})"),
      std::nullopt);
  // Two numbers are taken as they stand if they are days of a month in rising order, so 10_25
  // works without being a known pair. A falling pair, a day 0 or 32 and text that is no number
  // give nothing rather than a corrected pair.
  for (const auto& [pair, want] :
       std::vector<std::pair<QString, std::optional<SemiMonthlyDays>>>{{"1_15", firstAnd15},
                                                                       {"1_16", SemiMonthlyDays{1, 16}},
                                                                       {"15_last", fifteenthAndLast},
                                                                       {"15_30", fifteenthAnd30},
                                                                       {"10_25", SemiMonthlyDays{10, 25}},
                                                                       {"5_20", SemiMonthlyDays{5, 20}},
                                                                       {"15_1", std::nullopt},
                                                                       {"0_15", std::nullopt},
                                                                       {"15_32", std::nullopt},
                                                                       {"", std::nullopt},
                                                                       {"x_15", std::nullopt}}) {
    SCOPED_TRACE(pair.toStdString());
    EXPECT_EQ(semiMonthlyDaysOfPair(pair), want);
  }
}

// The schedule expects semi-monthly pay where the income prediction does,
// from the same paychecks (the prediction, not told the frequency, takes
// gaps of exactly 14 days for pay every other week).
TEST(ScheduleEngine, SemiMonthlyPayIsExpectedWhereThePredictionExpectsIt) {
  // Every history has at least one gap that isn't 14 days, such as the 17 from 15 January to 1
  // February 2026. That keeps the prediction from reading it as pay every other week, which would
  // make the two sides differ for a reason this test is not about.
  const std::vector<std::vector<QDate>> histories = {
      {D(2026, 1, 15), D(2026, 2, 1), D(2026, 2, 15), D(2026, 3, 1), D(2026, 3, 15)},
      {D(2028, 1, 15), D(2028, 1, 31), D(2028, 2, 15), D(2028, 2, 29)},
      {D(2027, 1, 15), D(2027, 1, 31), D(2027, 2, 15), D(2027, 2, 28)},
      {D(2026, 4, 15), D(2026, 4, 30), D(2026, 5, 15)},
      {D(2028, 1, 30), D(2028, 2, 15), D(2028, 2, 29), D(2028, 3, 15)},
      {D(2026, 10, 20), D(2026, 11, 5), D(2026, 11, 20), D(2026, 12, 5)},
  };
  for (const std::vector<QDate>& paid : histories) {
    SCOPED_TRACE(paid.back().toString(Qt::ISODate).toStdString());
    QList<QDateTime> dates;
    // At 09:00, as a real paycheck might be logged, so neither side can rely on being handed a
    // midnight.
    for (const QDate& d : paid) dates.append(engineAt(d.year(), d.month(), d.day(), 9));
    const std::optional<QDateTime> predicted = IncomePredictionService::predictNextSalaryDate(dates);
    // Stops here if there is no prediction, since its date is read below.
    ASSERT_TRUE(predicted);
    // Asks one hour after the last paycheck, still on the same day. The answer must be the next
    // pay day, not the day just paid. The days come from the history alone, with no chosen pair,
    // so that both sides know the same things.
    const auto next =
        nextPayDate(dates.back(), "semimonthly", dates.back().addSecs(3600), semiMonthlyDaysFor(std::nullopt, paid));
    ASSERT_TRUE(next);
    // Compares days only, since nextPayDate answers with a midnight and the time of day of a
    // prediction is not at issue.
    EXPECT_EQ(next->date(), predicted->date());
  }
}

TEST(ScheduleEngine, NextPayDate) {
  // Paid at 09:00 and asked at 18:00 the same day: the day already paid is passed over, and a
  // month from the 31st ends on 28 February.
  EXPECT_EQ(nextPayDate(engineAt(2025, 1, 31, 9), "monthly", engineAt(2025, 1, 31, 18)), localMidnight(D(2025, 2, 28)));
  // Asked at 23:00 on the pay day itself, 14 days after the 7th. The answer is that day's
  // midnight, 23 hours earlier, so today still counts and a comparison of moments instead of days
  // would skip to 4 April.
  EXPECT_EQ(nextPayDate(engineAt(2025, 3, 7), "biweekly", engineAt(2025, 3, 21, 23)), localMidnight(D(2025, 3, 21)));
  // Last paid long ago: the projection still lands on today's rhythm.
  EXPECT_EQ(nextPayDate(engineAt(2024, 12, 15), "semimonthly", engineAt(2025, 6, 20)), localMidnight(D(2025, 6, 30)));
  EXPECT_EQ(nextPayDate(engineAt(2025, 1, 15), "irregular", engineAt(2025, 2, 1)), std::nullopt);
  // A frequency the engine doesn't know gives no date, like an irregular one, rather than falling
  // back to some default step.
  EXPECT_EQ(nextPayDate(engineAt(2025, 1, 15), "fortnightly", engineAt(2025, 2, 1)), std::nullopt);
}

TEST(ScheduleEngine, SortsACopy) {
  // Uses the name as the id too, so the order of the ids shows the order of the items, and "Alpha"
  // can be told from "alpha".
  auto item = [](const char* name, QDate date, double amount) {
    ScheduleItem i;
    i.sourceId = name;
    i.name = name;
    i.date = localMidnight(date);
    i.amount = amount;
    return i;
  };
  // Holds one tie for each rule: two names equal but for their case, and two amounts of 10. Each
  // tie has different dates, so the fallback to the date can be seen.
  const QList<ScheduleItem> items{item("beta", D(2025, 3, 9), 10), item("Alpha", D(2025, 3, 5), 30),
                                  item("alpha", D(2025, 3, 2), 10), item("Zed", D(2025, 3, 1), 20)};
  auto ids = [](const QList<ScheduleItem>& list) {
    QStringList out;
    for (const auto& i : list) out << i.sourceId;
    return out;
  };
  struct SortCase {
    ScheduleSort sort;
    bool ascending;
    QStringList want;
  };
  // A descending sort is not the ascending one reversed: ties keep the earlier date first. By
  // amount descending, alpha of 2 March still comes before beta of 9 March, and by name descending
  // alpha of 2 March before Alpha of 5 March.
  const SortCase cases[] = {
      {ScheduleSort::date, true, {"Zed", "alpha", "Alpha", "beta"}},
      {ScheduleSort::date, false, {"beta", "Alpha", "alpha", "Zed"}},
      // Names compare lower-cased; equal names fall back to the date, ascending.
      {ScheduleSort::name, true, {"alpha", "Alpha", "beta", "Zed"}},
      {ScheduleSort::name, false, {"Zed", "beta", "alpha", "Alpha"}},
      {ScheduleSort::amount, true, {"alpha", "beta", "Zed", "Alpha"}},
      {ScheduleSort::amount, false, {"Alpha", "Zed", "alpha", "beta"}},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(toString(c.sort).toStdString() + (c.ascending ? " asc" : " desc"));
    EXPECT_EQ(ids(sortItems(items, c.sort, c.ascending)), c.want);
  }
  // The list passed in must keep its order, so a caller can sort the same items again another way.
  EXPECT_EQ(ids(items), (QStringList{"beta", "Alpha", "alpha", "Zed"}));
}

TEST(ScheduleEngine, GroupsByStatus) {
  // With no items the four groups are still there, each with an empty list, so a reader can look
  // up any group without first asking whether it exists.
  const auto empty = groupItems({});
  ASSERT_EQ(empty.size(), 4u);
  for (const auto& [group, list] : empty) EXPECT_TRUE(list.isEmpty()) << toString(group).toStdString();

  QList<ScheduleItem> items;
  // Holds each status the groups below expect, in an order that matters: items keep their input
  // order inside a group, and the lists below are written to match. A new status needs a place
  // here and in one of those lists.
  const S all[] = {S::paid,     S::pending,  S::skipped,  S::overdue, S::upcoming,
                   S::notLogged, S::received, S::expected, S::passed,  S::awaiting};
  for (S s : all) {
    ScheduleItem i;
    // The status's own text serves as id, so the lists below read as status names.
    i.sourceId = toString(s);
    i.status = s;
    items.append(i);
  }
  const auto groups = groupItems(items);
  std::vector<ScheduleGroup> order;
  for (const auto& [group, list] : groups) order.push_back(group);
  // Walking the result must give the groups in this order, overdue first and done last. The outer
  // parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(order, (std::vector{ScheduleGroup::overdue, ScheduleGroup::stillToCome, ScheduleGroup::notLogged,
                                ScheduleGroup::done}));
  auto ids = [&](ScheduleGroup g) {
    QStringList out;
    // Drops the 15 characters of "ScheduleStatus." and leaves the bare name, so
    // "ScheduleStatus.overdue" becomes "overdue".
    for (const auto& i : groups.at(g)) out << i.sourceId.mid(15);
    return out;
  };
  EXPECT_EQ(ids(ScheduleGroup::overdue), QStringList{"overdue"});
  EXPECT_EQ(ids(ScheduleGroup::stillToCome), (QStringList{"upcoming", "expected", "awaiting"}));
  // A transfer due before missed ones were tracked, with nothing recorded
  // for it, is not done.
  EXPECT_EQ(ids(ScheduleGroup::notLogged), (QStringList{"notLogged", "passed"}));
  // Done means nothing is left to do, not that money has moved: a skipped item and a payment still
  // pending belong here too.
  EXPECT_EQ(ids(ScheduleGroup::done), (QStringList{"paid", "pending", "skipped", "received"}));
  // isDone and groupOf answer the same question by two routes. This holds them together for each
  // status, so a status moved to another group can't leave the other behind.
  for (const auto& i : items) EXPECT_EQ(i.isDone(), groupOf(i) == ScheduleGroup::done);
}

namespace {

TEST(ScheduleEngine, ACardIsDueOnItsNextDueDayFromTodayOnLimitedToTheMonth) {
  struct Row {
    int dueDay;
    QDate today;
    QDate want;
  };
  // The day is first limited to the month's length and then compared with today, and today itself
  // still counts. In the other order, day 30 on 29 February 2028 would not be seen as due that
  // day.
  const Row rows[] = {
      {15, D(2026, 12, 9), D(2026, 12, 15)},  // later this month
      {9, D(2026, 12, 9), D(2026, 12, 9)},    // today
      {5, D(2026, 12, 9), D(2027, 1, 5)},     // passed: next month, across the year
      {31, D(2027, 2, 10), D(2027, 2, 28)},   // the month's last day
      {30, D(2028, 2, 29), D(2028, 2, 29)},   // clamped to the leap day, which is today
      {28, D(2028, 2, 29), D(2028, 3, 28)},   // passed the day before
      {31, D(2026, 4, 30), D(2026, 4, 30)},
  };
  for (const Row& r : rows) EXPECT_EQ(nextCardDueDate(r.dueDay, r.today), r.want) << r.dueDay << " " << r.today.toString().toStdString();
}

// A card without a closing day, so its cycle closes on the due day and is due a month later. The
// id doubles as the name. In each charge the flags after the open amount are pending and balance
// owed. The charges asked for are left empty here, so nothing can come out as paid unless a test
// fills them in.
CardDueInput card(const QString& id, int dueDay, QList<CardOpenCharge> charges) {
  return {id, id, dueDay, std::nullopt, std::move(charges), std::nullopt};
}

// With due day 15, a charge of 10 November falls in the cycle closing 15 November and is due 15
// December. With due day 5, one of 1 December is in the cycle closing 5 December and is due 5
// January.
TEST(ScheduleEngine, ACardComesUpInTheMonthOfEachDueDateAndNotWhenItOwesNothing) {
  // Billed 10 November: due 15 December. Billed 1 December: due 5 January.
  const QList<CardDueInput> cards{card("due", 15, {{D(2026, 11, 10), 375.99, false, false}}),
                                  card("passed", 5, {{D(2026, 12, 1), 50, false, false}}),
                                  card("zero", 20, {{D(2026, 11, 1), 0, false, false}})};
  const QDateTime now = engineAt(2026, 12, 9);
  const auto december = buildScheduleItems(2026, 12, now, {}, {}, {}, {}, {}, {}, std::nullopt, cards);
  // The card with due day 5 has nothing on 5 December, as its charge is due a month later, and the
  // card with an open amount of 0 gives no item at all.
  ASSERT_EQ(december.size(), 1);
  EXPECT_EQ(december[0].sourceId, "due");
  EXPECT_EQ(december[0].kind, ScheduleKind::cardPayment);
  EXPECT_EQ(december[0].date.date(), D(2026, 12, 15));
  EXPECT_EQ(december[0].status, S::upcoming);
  // Same moment, next month's view: only the month asked for changes, so the statuses are still
  // judged from 9 December.
  const auto january = buildScheduleItems(2027, 1, now, {}, {}, {}, {}, {}, {}, std::nullopt, cards);
  ASSERT_EQ(january.size(), 1);
  EXPECT_EQ(january[0].sourceId, "passed");
  EXPECT_EQ(january[0].date.date(), D(2027, 1, 5));
  // Both cards still owe their amounts, but each stands only in the month of its due date. Nothing
  // is repeated or projected into later months.
  EXPECT_TRUE(buildScheduleItems(2027, 2, now, {}, {}, {}, {}, {}, {}, std::nullopt, cards).isEmpty());
}

// What is late stands in today's month as overdue, on its own due date, even
// when that date is in an earlier month; what comes due later stands in the
// month of its due date; the pending part stands nowhere.
TEST(ScheduleEngine, ACardsLatePartIsOverdueInTodaysMonthAndTheRestComesUpOnItsDueDates) {
  const QList<CardDueInput> cards{card("c", 15,
                                       {{D(2026, 10, 10), 30, false, false},    // due 15 November: late
                                        {D(2026, 11, 10), 100, false, false},   // due 15 December: late
                                        {D(2026, 12, 1), 60, false, false},     // due 15 January
                                        {D(2026, 12, 2), 25, true, false}})};   // pending
  // One day after the 15th, so the due date of 15 December has just turned late.
  const QDateTime now = engineAt(2026, 12, 16);
  const auto december = buildScheduleItems(2026, 12, now, {}, {}, {}, {}, {}, {}, std::nullopt, cards);
  ASSERT_EQ(december.size(), 2);
  // The date stays 15 November though the view is December. Code that takes an item's date to lie
  // in the month asked for would be wrong for a late card payment.
  EXPECT_EQ(december[0].date.date(), D(2026, 11, 15));
  EXPECT_EQ(december[0].status, S::overdue);
  EXPECT_DOUBLE_EQ(december[0].amount, 30);
  EXPECT_EQ(december[1].date.date(), D(2026, 12, 15));
  EXPECT_EQ(december[1].status, S::overdue);
  EXPECT_DOUBLE_EQ(december[1].amount, 100);
  // Not again in November's view.
  EXPECT_TRUE(buildScheduleItems(2026, 11, now, {}, {}, {}, {}, {}, {}, std::nullopt, cards).isEmpty());
  const auto january = buildScheduleItems(2027, 1, now, {}, {}, {}, {}, {}, {}, std::nullopt, cards);
  ASSERT_EQ(january.size(), 1);
  EXPECT_EQ(january[0].date.date(), D(2027, 1, 15));
  EXPECT_EQ(january[0].status, S::upcoming);
  // 60 and not 85: the pending charge of 2 December would fall in the same cycle, but it is left
  // out until it posts.
  EXPECT_DOUBLE_EQ(january[0].amount, 60);
}

// A card payment once paid is done in the month of its due date, for what
// that date asked: the due date's charges whole, paid on time or late.
TEST(ScheduleEngine, APaidCardPaymentIsDoneInTheMonthOfItsDueDate) {
  // The open charges say what is still due, and the ones asked for, set next, say what each due
  // date wanted in full. A due date counts as paid when it has charges asked for and none of them
  // still open.
  CardDueInput c = card("c", 15, {{D(2026, 12, 1), 60, false, false}});  // due 15 January, still open
  c.asked = {{D(2026, 10, 10), 30, false},                                // due 15 November, paid late
             {D(2026, 11, 10), 100, false}, {D(2026, 11, 12), 20, false},  // due 15 December, paid
             {D(2026, 12, 1), 60, false}};
  const QDateTime now = engineAt(2026, 12, 16);
  const auto december = buildScheduleItems(2026, 12, now, {}, {}, {}, {}, {}, {}, std::nullopt, {c});
  ASSERT_EQ(december.size(), 1);
  EXPECT_EQ(december[0].date.date(), D(2026, 12, 15));
  EXPECT_EQ(december[0].status, S::paid);
  EXPECT_EQ(groupOf(december[0]), ScheduleGroup::done);
  // The charges of 10 and 12 November both fall in the cycle closing 15 November, so 100 + 20 is
  // one payment due 15 December.
  EXPECT_DOUBLE_EQ(december[0].amount, 120);
  // A paid due date stands in its own month. While it was open and late it would have stood in
  // today's month, so paying it moves it from December's view back to November's.
  const auto november = buildScheduleItems(2026, 11, now, {}, {}, {}, {}, {}, {}, std::nullopt, {c});
  ASSERT_EQ(november.size(), 1);
  EXPECT_EQ(november[0].status, S::paid);
  EXPECT_DOUBLE_EQ(november[0].amount, 30);
  const auto january = buildScheduleItems(2027, 1, now, {}, {}, {}, {}, {}, {}, std::nullopt, {c});
  // The charge of 1 December is in both lists, open and asked for, and must not come up twice.
  // While any of it is open, the due date is upcoming and not also paid.
  ASSERT_EQ(january.size(), 1);
  EXPECT_EQ(january[0].status, S::upcoming);
  EXPECT_DOUBLE_EQ(january[0].amount, 60);
}

// A subscription's billing day that its card's balance owed already holds
// is done, not overdue.
TEST(ScheduleEngine, ASubscriptionDayHeldByItsCardsBalanceIsDone) {
  schedule::SubscriptionInput held;
  held.id = "held";
  held.name = "StreamBox";
  held.amount = 15.99;
  held.billingCycle = "monthly";
  held.billingDay = 12;
  // The card's balance was read on 28 December at 11:00, after the billing day of the 12th, so
  // that billing is already part of the balance.
  held.heldByBalanceAtMs = engineAt(2026, 12, 28, 11).toMSecsSinceEpoch();
  schedule::SubscriptionInput after = held;
  after.id = "after";
  // This balance was read on 10 December, two days before the billing day, so it can't hold that
  // billing. It is the only difference between the two besides the id.
  after.heldByBalanceAtMs = engineAt(2026, 12, 10, 11).toMSecsSinceEpoch();
  const auto items = buildScheduleItems(2026, 12, engineAt(2026, 12, 28), {}, {held, after}, {}, {}, {}, {}, std::nullopt);
  ASSERT_EQ(items.size(), 2);
  // Both items fall on 12 December and both are behind today, the 28th. They are told apart by id,
  // so the check doesn't lean on the order of two items of one kind on one date.
  for (const ScheduleItem& i : items) EXPECT_EQ(i.status, i.sourceId == "held" ? S::paid : S::overdue) << i.sourceId.toStdString();
}

TEST(ScheduleEngine, TheNextExpectedPaycheckIsTheEarliestOfPresetsAndPredictionsFromTodayOn) {
  const QDateTime now = engineAt(2026, 12, 9);
  // This variable hides the helper function of the same name for the rest of the test, so the
  // helper can't be called below.
  schedule::PaycheckPresetInput preset{"p", "Acme", 1500, "biweekly", engineAt(2026, 12, 4, 0)};  // next Dec 18
  const PredictedPaycheckInput soon{"s", "Side gig", 200, engineAt(2026, 12, 12, 0)};
  const PredictedPaycheckInput past{"old", "Old job", 900, engineAt(2026, 12, 1, 0)};
  EXPECT_FALSE(nextExpectedPaycheck({}, {}, now));
  // A prediction whose day is behind today, 1 December against the 9th, is dropped rather than
  // returned as late.
  EXPECT_FALSE(nextExpectedPaycheck({}, {past}, now));
  // The preset is projected 14 days on from 4 December, to the 18th. The old prediction has the
  // earlier date but must not win.
  auto next = nextExpectedPaycheck({preset}, {past}, now);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->date.date(), D(2026, 12, 18));
  EXPECT_EQ(next->name, "Acme");
  next = nextExpectedPaycheck({preset}, {soon, past}, now);
  ASSERT_TRUE(next);
  // The prediction for the 12th comes before the preset's 18th. The earliest date decides,
  // whichever of the two lists it comes from.
  EXPECT_EQ(next->date.date(), D(2026, 12, 12));
  EXPECT_DOUBLE_EQ(next->amount, 200);
  // The schedule expects the same predicted paycheck, and not the past one.
  const auto items = buildScheduleItems(2026, 12, now, {}, {}, {}, {}, {}, {}, std::nullopt, {}, {soon, past});
  // Only the predictions are passed here and no preset, so the single item is the one of 12
  // December.
  ASSERT_EQ(items.size(), 1);
  // Both routes must give the very same moment, not just the same day.
  EXPECT_EQ(items[0].date, next->date);
  EXPECT_EQ(items[0].status, S::expected);
  EXPECT_FALSE(items[0].scheduleSourceId()) << "no preset: nothing to act on";
}

}  // namespace
