// The schedule's texts and sums: ordinal days, day distances across
// daylight-saving changes, row and up-next wording, totals and bar parts.
#include <gtest/gtest.h>

#include "core/schedule/schedule_dates.h"
#include "features/bills/schedule_totals.h"
#include "features/bills/schedule_words.h"
#include "support/new_york_time.h"

using namespace cw;
using namespace cw::schedule;

namespace {

// Qt reads a QDateTime built from a bare date and time as local time, so each expected value below
// depends on the time zone the tests run in.
QDateTime wordsAt(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

// The name doubles as sourceId, so items left at the default name share one id. The totals tests
// rely on the default date as well, since their sums don't turn on when an item falls.
ScheduleItem item(ScheduleKind kind, ScheduleStatus status, double amount, const QDateTime& date = wordsAt(2025, 1, 15),
                  const QString& name = QStringLiteral("Item")) {
  ScheduleItem i;
  i.sourceId = name;
  i.kind = kind;
  i.name = name;
  i.date = date;
  i.amount = amount;
  i.status = status;
  return i;
}

TEST(ScheduleWords, OrdinalDay) {
  // 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21, 22, 23 and 31 go back to
  // "st", "nd" and "rd". A rule based on the last digit alone would fail the middle rows.
  const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                               {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                               {22, "22nd"}, {23, "23rd"}, {30, "30th"}, {31, "31st"}};
  for (const auto& [day, text] : cases) EXPECT_EQ(ordinalDay(day), QString::fromLatin1(text)) << day;
}

TEST(ScheduleWords, DaysFromCountsCalendarDaysAcrossDaylightSaving) {
  // The March and November rows below cross a clock change only under New York rules, so the test
  // stops here rather than run them in another zone.
  ASSERT_TRUE(cw::test::kNewYorkTimeZone);
  // The days are calendar days, not elapsed hours divided by 24. From Mar 8 23:30 to midnight on
  // Mar 10 only 23.5 hours pass, because Mar 9 is 23 hours long, yet the answer is 2. Going back
  // from Nov 3 00:10 to midnight on Nov 2 spans over 25 hours and is still -1.
  struct Case {
    QDateTime now, date;
    int days;
  } cases[] = {
      {wordsAt(2025, 3, 8, 12), localMidnight(QDate(2025, 3, 9)), 1},    // spring forward on Mar 9
      {wordsAt(2025, 3, 8, 23, 30), localMidnight(QDate(2025, 3, 10)), 2},
      {wordsAt(2025, 3, 10, 0, 30), localMidnight(QDate(2025, 3, 9)), -1},
      {wordsAt(2025, 11, 1, 23, 59), localMidnight(QDate(2025, 11, 2)), 1},  // fall back on Nov 2
      {wordsAt(2025, 11, 3, 0, 10), localMidnight(QDate(2025, 11, 2)), -1},
      {wordsAt(2025, 1, 15, 23, 59), localMidnight(QDate(2025, 1, 15)), 0},
      {wordsAt(2024, 12, 31, 8), localMidnight(QDate(2025, 1, 1)), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(daysFrom(c.now, c.date), c.days) << c.now.toString().toStdString();
  // Both read in local time, whatever the date-times were built in.
  EXPECT_EQ(daysFrom(wordsAt(2025, 3, 8, 23, 30).toUTC(), localMidnight(QDate(2025, 3, 9)).toUTC()), 1);
}

TEST(ScheduleWords, RowTags) {
  const QDateTime now = wordsAt(2025, 1, 15, 9);
  // dayOffset counts days from Jan 15, the date of now. An empty tag means the row shows none: an
  // upcoming bill has a tag up to 3 days ahead and loses it at 4. The last value in a tag is false
  // only in the two PENDING rows. The status can outrank the distance, as for a paid bill, which
  // reads PAID however long ago it was due.
  struct Case {
    ScheduleKind kind;
    ScheduleStatus status;
    int dayOffset;
    const char* verb;
    std::optional<ScheduleTagText> tag;
    RowAvatar avatar;
  } cases[] = {
      {ScheduleKind::bill, ScheduleStatus::overdue, -3, "Due", ScheduleTagText{"3 DAYS LATE", ScheduleTone::error, true},
       RowAvatar::initial},
      {ScheduleKind::bill, ScheduleStatus::overdue, -1, "Due", ScheduleTagText{"1 DAY LATE", ScheduleTone::error, true},
       RowAvatar::initial},
      {ScheduleKind::bill, ScheduleStatus::upcoming, 0, "Due", ScheduleTagText{"TODAY", ScheduleTone::amber, true},
       RowAvatar::initial},
      {ScheduleKind::subscription, ScheduleStatus::upcoming, 1, "Due",
       ScheduleTagText{"IN 1 DAY", ScheduleTone::amber, true}, RowAvatar::initial},
      {ScheduleKind::bill, ScheduleStatus::upcoming, 3, "Due", ScheduleTagText{"IN 3 DAYS", ScheduleTone::amber, true},
       RowAvatar::initial},
      {ScheduleKind::bill, ScheduleStatus::upcoming, 4, "Due", std::nullopt, RowAvatar::initial},
      // Added after its due day: not late, but the day has gone by.
      {ScheduleKind::bill, ScheduleStatus::upcoming, -2, "Due", ScheduleTagText{"2 DAYS AGO", ScheduleTone::amber, true},
       RowAvatar::initial},
      {ScheduleKind::paycheck, ScheduleStatus::expected, -1, "Expected",
       ScheduleTagText{"NOT LOGGED YET", ScheduleTone::amber, true}, RowAvatar::arrowDown},
      {ScheduleKind::paycheck, ScheduleStatus::expected, 0, "Expected",
       ScheduleTagText{"TODAY", ScheduleTone::payGreen, true}, RowAvatar::arrowDown},
      {ScheduleKind::paycheck, ScheduleStatus::expected, 5, "Expected",
       ScheduleTagText{"EXPECTED", ScheduleTone::payGreen, true}, RowAvatar::arrowDown},
      {ScheduleKind::paycheck, ScheduleStatus::received, -2, "Received",
       ScheduleTagText{"RECEIVED", ScheduleTone::doneGreen, true}, RowAvatar::arrowDown},
      {ScheduleKind::paycheck, ScheduleStatus::skipped, 2, "Expected",
       ScheduleTagText{"SKIPPED", ScheduleTone::outline, true}, RowAvatar::arrowDown},
      {ScheduleKind::transfer, ScheduleStatus::passed, -4, "Due",
       ScheduleTagText{"NOT LOGGED", ScheduleTone::amber, true}, RowAvatar::transferArrows},
      {ScheduleKind::transfer, ScheduleStatus::paid, -4, "Moved", ScheduleTagText{"MOVED", ScheduleTone::doneGreen, true},
       RowAvatar::check},
      {ScheduleKind::transfer, ScheduleStatus::awaiting, -1, "Due",
       ScheduleTagText{"PENDING", ScheduleTone::amber, false}, RowAvatar::clock},
      {ScheduleKind::bill, ScheduleStatus::pending, -1, "Paid", ScheduleTagText{"PENDING", ScheduleTone::amber, false},
       RowAvatar::clock},
      {ScheduleKind::bill, ScheduleStatus::paid, -6, "Paid", ScheduleTagText{"PAID", ScheduleTone::doneGreen, true},
       RowAvatar::check},
      {ScheduleKind::bill, ScheduleStatus::notLogged, -6, "Due",
       ScheduleTagText{"NOT LOGGED", ScheduleTone::amber, true}, RowAvatar::initial},
  };
  for (const Case& c : cases) {
    // Items sit at midnight while now is 09:00, so an item at offset 0 is already nine hours in
    // the past and must still read TODAY. The amount of 10 plays no part in what is checked.
    const RowPresentation r = presentRow(item(c.kind, c.status, 10, localMidnight(QDate(2025, 1, 15).addDays(c.dayOffset))), now);
    const std::string what = toString(c.status).toStdString() + " " + std::to_string(c.dayOffset);
    EXPECT_EQ(r.verb, QString::fromLatin1(c.verb)) << what;
    EXPECT_EQ(r.tag, c.tag) << what;
    EXPECT_EQ(r.avatar, c.avatar) << what;
  }
  // The table has no column for the avatar's tone, so the overdue case is checked on its own.
  EXPECT_EQ(presentRow(item(ScheduleKind::bill, ScheduleStatus::overdue, 1, wordsAt(2025, 1, 10)), now).avatarTone,
            ScheduleTone::error);
  // An empty name has no first letter to show, so a question mark stands in for it. Otherwise the
  // first letter is put in upper case.
  EXPECT_EQ(avatarInitial(QString()), QStringLiteral("?"));
  EXPECT_EQ(avatarInitial(QStringLiteral("rent")), QStringLiteral("R"));
}

TEST(ScheduleWords, UpNextWhen) {
  // Late in the evening, tomorrow's midnight is only 4 hours off but must read "in 1 day", and
  // today's midnight is 20 hours gone but must read "today".
  const QDateTime now = wordsAt(2025, 1, 15, 20);
  // The kind and status settle the wording before the distance does. A past paycheck is "ago" and
  // keeps its green tone where a bill turns "overdue" in the error tone, and an awaiting transfer
  // reads "pending" with no day count. One day takes the singular.
  struct Case {
    ScheduleKind kind;
    ScheduleStatus status;
    int dayOffset;
    const char* text;
    ScheduleTone tone;
  } cases[] = {
      {ScheduleKind::paycheck, ScheduleStatus::expected, -1, "1 day ago", ScheduleTone::payGreen},
      {ScheduleKind::bill, ScheduleStatus::overdue, -2, "2 days overdue", ScheduleTone::error},
      // An upcoming bill dated in the past counts as late by its distance.
      {ScheduleKind::bill, ScheduleStatus::upcoming, -3, "3 days overdue", ScheduleTone::error},
      {ScheduleKind::transfer, ScheduleStatus::awaiting, -3, "pending", ScheduleTone::amber},
      {ScheduleKind::subscription, ScheduleStatus::upcoming, 0, "today", ScheduleTone::onSurface},
      {ScheduleKind::subscription, ScheduleStatus::upcoming, 1, "in 1 day", ScheduleTone::onSurface},
      {ScheduleKind::paycheck, ScheduleStatus::expected, 2, "in 2 days", ScheduleTone::payGreen},
  };
  for (const Case& c : cases) {
    const UpNextWhen w = upNextWhen(item(c.kind, c.status, 1, localMidnight(QDate(2025, 1, 15).addDays(c.dayOffset))), now);
    EXPECT_EQ(w.text, QString::fromLatin1(c.text));
    EXPECT_EQ(w.tone, c.tone) << c.text;
  }
}

TEST(ScheduleWords, PresetNextPayText) {
  const QDateTime now = wordsAt(2025, 1, 15, 10);
  // Two weeks after Jan 3 is Jan 17, which is later than now, so a single biweekly step gives the
  // "Next: Jan 17" expected below.
  const QDateTime last = localMidnight(QDate(2025, 1, 3));
  EXPECT_EQ(presetNextPayText("irregular", last, now), QStringLiteral("Irregular pay -- no projection"));
  EXPECT_EQ(presetNextPayText("biweekly", std::nullopt, now), QStringLiteral("Log one paycheck to see upcoming pay dates"));
  // A pay history alone isn't enough: a frequency that yields no date gets this text instead of a
  // guessed day.
  EXPECT_EQ(presetNextPayText("quarterly", last, now), QStringLiteral("No upcoming pay date"));
  EXPECT_EQ(presetNextPayText("biweekly", last, now), QStringLiteral("Next: Jan 17"));
  // Irregular wins over a missing history.
  EXPECT_EQ(presetNextPayText("irregular", std::nullopt, now), QStringLiteral("Irregular pay -- no projection"));
  EXPECT_EQ(payFrequencyLabel("semimonthly"), QStringLiteral("Semi-monthly"));
  // A frequency without a label of its own comes back unchanged, so the user still sees something.
  EXPECT_EQ(payFrequencyLabel("fortnightly"), QStringLiteral("fortnightly"));
}

TEST(ScheduleTotalsTest, OverviewAndKindTotals) {
  // Each kind has a skipped item except the subscription. The skipped bill's 999 is large enough
  // to stand out at once if it leaks into a sum.
  const QList<ScheduleItem> items{
      item(ScheduleKind::bill, ScheduleStatus::paid, 100),
      item(ScheduleKind::bill, ScheduleStatus::pending, 40),
      item(ScheduleKind::bill, ScheduleStatus::overdue, 25),
      item(ScheduleKind::bill, ScheduleStatus::skipped, 999),
      item(ScheduleKind::subscription, ScheduleStatus::upcoming, 15),
      item(ScheduleKind::paycheck, ScheduleStatus::received, 2000),
      item(ScheduleKind::paycheck, ScheduleStatus::expected, 1500),
      item(ScheduleKind::paycheck, ScheduleStatus::skipped, 1500),
      item(ScheduleKind::transfer, ScheduleStatus::awaiting, 300),
      item(ScheduleKind::transfer, ScheduleStatus::skipped, 70),
  };
  const ScheduleTotals t = ScheduleTotals::of(items);
  EXPECT_DOUBLE_EQ(t.paidAmount, 140);  // pending counts as paid
  // The overdue bill's 25 and the subscription's 15 are both still to pay.
  EXPECT_DOUBLE_EQ(t.remainingAmount, 40);
  EXPECT_EQ(t.paidCount, 2);
  // Four of the five bills and subscriptions count, the skipped one being left out. Paychecks and
  // transfers are not part of this count.
  EXPECT_EQ(t.itemCount, 4);
  EXPECT_EQ(t.overdueCount, 1);
  EXPECT_DOUBLE_EQ(t.payReceived, 2000);
  EXPECT_DOUBLE_EQ(t.payComing, 1500);
  EXPECT_DOUBLE_EQ(t.transferAmount, 300);
  // Net looks only ahead: 1500 of pay to come less 40 still to pay. Pay already received, bills
  // already paid and the 300 transfer don't enter it.
  EXPECT_DOUBLE_EQ(t.net(), 1460);

  const KindTotals bills = KindTotals::of(itemsOfKinds(items, {ScheduleKind::bill}));
  // The pending 40 is inside this 140 and shows up again in pendingAmount, so adding the two would
  // count it twice.
  EXPECT_DOUBLE_EQ(bills.doneAmount, 140);
  EXPECT_DOUBLE_EQ(bills.leftAmount, 25);
  EXPECT_DOUBLE_EQ(bills.pendingAmount, 40);
  EXPECT_EQ(bills.doneCount, 2);
  EXPECT_EQ(bills.itemCount, 3);
  EXPECT_EQ(bills.pendingCount, 0);  // pending payments are not counted, only awaiting transfers
  const KindTotals transfers = KindTotals::of(itemsOfKinds(items, {ScheduleKind::transfer}));
  EXPECT_EQ(transfers.pendingCount, 1);
  EXPECT_DOUBLE_EQ(transfers.pendingAmount, 300);
  EXPECT_EQ(transfers.itemCount, 1);
  // With no items the share is 0 instead of the NaN that dividing zero by zero would give.
  EXPECT_DOUBLE_EQ(KindTotals{}.doneShare(), 0);
}

// A card payment the month lists is a payment like a bill's: counted in
// the paid, remaining and overdue figures.
TEST(ScheduleTotalsTest, CardPaymentsCountAsTheMonthsPayments) {
  const QList<ScheduleItem> items{item(ScheduleKind::bill, ScheduleStatus::paid, 60),
                                  item(ScheduleKind::cardPayment, ScheduleStatus::upcoming, 100),
                                  item(ScheduleKind::cardPayment, ScheduleStatus::overdue, 30),
                                  item(ScheduleKind::paycheck, ScheduleStatus::expected, 120)};
  const ScheduleTotals t = ScheduleTotals::of(items);
  EXPECT_DOUBLE_EQ(t.paidAmount, 60);
  // The upcoming 100 and the overdue 30 are both still owed, so an overdue payment adds to the
  // remaining sum as well as to overdueCount.
  EXPECT_DOUBLE_EQ(t.remainingAmount, 130);
  EXPECT_EQ(t.itemCount, 3);
  EXPECT_EQ(t.paidCount, 1);
  EXPECT_EQ(t.overdueCount, 1);
  // The result may go below zero: 120 of expected pay less 130 remaining.
  EXPECT_DOUBLE_EQ(t.net(), -10);
  // kPaymentKinds has to take in both bills and card payments and leave the paycheck out, or the
  // count of 3 below would be off.
  const KindTotals all = KindTotals::of(itemsOfKinds(items, kPaymentKinds));
  EXPECT_DOUBLE_EQ(all.leftAmount, 130);
  EXPECT_EQ(all.itemCount, 3);
}

// No schedule figure reads "-$0.00": what rounds to no cent is $0.00.
TEST(ScheduleTotalsTest, NoFigureReadsMinusZero) {
  // -0.004 rounds to zero cents, so its sign has to go too, while 0.005 rounds up to a whole cent.
  // The sign must therefore be decided after rounding, not from the raw value.
  const std::pair<double, const char*> amounts[] = {
      {0, "$0.00"}, {-0.0, "$0.00"}, {-0.004, "$0.00"}, {0.004, "$0.00"}, {-12.5, "-$12.50"}, {0.005, "$0.01"}};
  for (const auto& [value, text] : amounts) EXPECT_EQ(scheduleAmountText(value), QLatin1String(text)) << value;
  // This function takes a positive amount going out and writes the minus itself, so 12.5 becomes
  // "-$12.50". An amount under half a cent gets no minus.
  const std::pair<double, const char*> out[] = {{0, "$0.00"}, {0.004, "$0.00"}, {1e-12, "$0.00"}, {12.5, "-$12.50"}};
  for (const auto& [value, text] : out) EXPECT_EQ(outgoingAmountText(value), QLatin1String(text)) << value;
}

TEST(ScheduleTotalsTest, PercentRoundsHalvesAwayFromZero) {
  EXPECT_EQ(percentText(2.0 / 3.0), QStringLiteral("67%"));
  // 0.125 is exact in binary, so this is a true half. Rounding halves to the even number would
  // give 12.
  EXPECT_EQ(percentText(0.125), QStringLiteral("13%"));  // 12.5 -> 13
  EXPECT_EQ(percentText(0.0049), QStringLiteral("0%"));
  EXPECT_EQ(percentText(1), QStringLiteral("100%"));
}

TEST(ScheduleTotalsTest, BarParts) {
  using Parts = std::vector<std::pair<int, int>>;
  // Each pair holds the amount's index in the input and its share of the total in thousandths. One
  // of three is 333.3, cut to 333, and the part of the total that no amount covers gets no entry.
  EXPECT_EQ(barParts(3, {1, 1}), (Parts{{0, 333}, {1, 333}}));
  EXPECT_EQ(barParts(2000, {0.999, 1000}), (Parts{{1, 500}}));        // 0.4995 parts rounds to 0 and is dropped
  // The zero amount is dropped, but the third one keeps index 2, so a caller can still match a
  // part to its source. 999 of 2000 is 499.5 parts and rounds up to 500.
  EXPECT_EQ(barParts(2000, {1.0, 0, 999}), (Parts{{0, 1}, {2, 500}}));  // 0.5 parts rounds up
  // Parts are not scaled down to fit: 800 and 600 add up to 1400, more than the full 1000.
  EXPECT_EQ(barParts(100, {80, 60}), (Parts{{0, 800}, {1, 600}}));     // more than the total
  // A zero total gives no parts, since there is nothing to divide by. A negative amount likewise
  // yields none.
  EXPECT_TRUE(barParts(0, {5}).empty());
  EXPECT_TRUE(barParts(10, {-5}).empty());
}

TEST(ScheduleTotalsTest, UpNextTakesTheFirstSixOpenItems) {
  // The paid bill and the transfer come first in date order, so either would take the front place
  // if it were not filtered out.
  QList<ScheduleItem> items{item(ScheduleKind::bill, ScheduleStatus::paid, 1, wordsAt(2025, 1, 1), "done"),
                            item(ScheduleKind::transfer, ScheduleStatus::upcoming, 1, wordsAt(2025, 1, 2), "transfer")};
  // Seven subscriptions are one more than the limit, so the one named "6" must be cut.
  for (int n = 0; n < 7; ++n)
    items.append(
        item(ScheduleKind::subscription, ScheduleStatus::upcoming, 1, wordsAt(2025, 1, 3 + n), QString::number(n)));
  // With true the transfer is left out before the limit applies, so six subscriptions still fit.
  const QList<ScheduleItem> overview = upNextItems(items, true);
  ASSERT_EQ(overview.size(), 6);
  EXPECT_EQ(overview.front().name, QStringLiteral("0"));
  EXPECT_EQ(overview.back().name, QStringLiteral("5"));
  // With false the transfer stays and leads the list, while the earlier paid bill is still passed
  // over.
  EXPECT_EQ(upNextItems(items, false).front().name, QStringLiteral("transfer"));
}

}  // namespace
