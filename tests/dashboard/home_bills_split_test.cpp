/*
 * Checks the functions that sort bills for the home screen, size its tiles, and word its card,
 * payday and alert texts. The builders upcoming, overdue and card fill in just the fields a case
 * depends on and reuse the id as label or name, so a result can be compared as a list of ids.
 * Inputs go straight into the functions and "now" is passed in, so no database or running clock is
 * involved. Times are local, and the cases around 9 March 2025 hold only in a zone whose clocks
 * spring forward that day.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "features/dashboard/dashboard_alerts.h"
#include "features/dashboard/home_bento_provider.h"
#include "features/dashboard/home_bills_split.h"
#include "features/dashboard/pinned_tiles_logic.h"
#include "support/local_time.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace {

UpcomingBillItem upcoming(const QString& id, qint64 due, UpcomingBillSource source = UpcomingBillSource::expense,
                          double amount = 10, bool reducesTab = true) {
  UpcomingBillItem i;
  i.source = source;
  i.id = id;
  i.label = id;
  i.amount = amount;
  i.dueDateMs = due;
  i.reducesTab = reducesTab;
  return i;
}

// The linked card is what marks an overdue line as a card line, so it stays absent unless a case
// asks for it.
OverdueBillItem overdue(const QString& id, qint64 due, UpcomingBillSource source = UpcomingBillSource::recurringBill,
                        std::optional<QString> card = {}) {
  OverdueBillItem i;
  i.source = source;
  i.id = id;
  i.label = id;
  i.amount = 20;
  i.dueDateMs = due;
  i.linkedCardId = card;
  return i;
}

// Keeps the order of the lines, so one comparison checks which bills a list holds and how they are
// sorted.
QStringList labels(const std::vector<HomeBillLine>& lines) {
  QStringList out;
  for (const HomeBillLine& l : lines) out << l.label;
  return out;
}

TEST(HomeBills, DaysUntilCountsLocalCalendarDates) {
  const qint64 now = localMs(2025, 3, 7, 22);  // Friday night; clocks spring forward on Sunday 9 March
  struct Case {
    const char* name;
    qint64 due;
    int days;
  };
  for (const Case& c :
       {Case{"later today", localMs(2025, 3, 7, 23, 59), 0}, Case{"earlier today", localMs(2025, 3, 7, 0), 0},
        Case{"tomorrow at midnight", localMs(2025, 3, 8), 1}, Case{"tomorrow night", localMs(2025, 3, 8, 23), 1},
        Case{"yesterday", localMs(2025, 3, 6, 23, 59), -1},
        Case{"three days over the change", localMs(2025, 3, 10, 0), 3},
        Case{"three days, early hour", localMs(2025, 3, 10, 0, 30), 3}}) {
    // The count goes by date, not by elapsed time. From Friday 22:00 to Monday 00:00 only 49 hours
    // pass, two full days, yet the answer is 3. A due time earlier on the same day gives 0, not
    // -1.
    EXPECT_EQ(homeDaysUntil(c.due, now), c.days) << c.name;
  }
  // Midnight to midnight across the change is 71 hours: still three days.
  EXPECT_EQ(homeDaysUntil(localMs(2025, 3, 10), localMs(2025, 3, 7)), 3);
}

TEST(HomeBills, SplitByDaysAndDropBeyondTheHorizon) {
  const qint64 now = localMs(2025, 6, 2, 15);
  // Steps by calendar date and stays at 9:00, so day(0) is six hours before now and must still
  // count as today.
  const auto day = [](int d) { return QDateTime(QDate(2025, 6, 2).addDays(d), QTime(9, 0)).toMSecsSinceEpoch(); };
  const HomeBills split = splitHomeBills(
      {}, now,
      {upcoming("d15", day(15)), upcoming("d3", day(3)), upcoming("d14", day(14)), upcoming("d4", day(4)),
       upcoming("past", day(-2)), upcoming("today", day(0))});
  // The items go in unsorted and come out by due date. Day 3 is the last in the first list, day 4
  // opens the second, day 14 is the last one kept, and day 15 appears in neither. An upcoming item
  // already two days past is kept as due now.
  EXPECT_EQ(labels(split.dueNow), (QStringList{"past", "today", "d3"}));
  EXPECT_EQ(labels(split.comingLater), (QStringList{"d4", "d14"}));
  EXPECT_EQ(split.dueNow.front().daysUntil, -2);
}

TEST(HomeBills, OverdueItemsAreKeyedBySourceAndIdAndAlwaysDueNow) {
  const qint64 now = localMs(2025, 6, 20, 12);
  const HomeBills split = splitHomeBills(
      {overdue("sub", localMs(2025, 6, 3), UpcomingBillSource::subscription),
       overdue("sub", localMs(2025, 6, 3), UpcomingBillSource::subscription),  // two charge rows of one month
       overdue("x", localMs(2025, 6, 5), UpcomingBillSource::recurringBill),
       overdue("x", localMs(2025, 6, 1), UpcomingBillSource::expense),  // same id, other source
       overdue("old", localMs(2025, 5, 1), UpcomingBillSource::recurringBill, QStringLiteral("card-1")),
       overdue("move", localMs(2025, 6, 10), UpcomingBillSource::scheduledTransfer)},
      now, {upcoming("charge", localMs(2025, 6, 21), UpcomingBillSource::ccCharge)});
  // Sorted by due date across both inputs: 1 May, then 1, 3, 5, 10 and 21 June. The repeated
  // subscription collapses into one line, while the two "x" items both stay because their sources
  // differ.
  EXPECT_EQ(labels(split.dueNow), (QStringList{"old", "x", "sub", "x", "move", "charge"}));
  EXPECT_TRUE(split.comingLater.empty());
  // 30 days from 1 May to 31 May and 20 more to 20 June. The horizon that drops far upcoming bills
  // has no counterpart for old overdue ones.
  EXPECT_EQ(split.dueNow[0].daysUntil, -50);  // far past still due now
  EXPECT_TRUE(split.dueNow[0].isCard);        // overdue: a linked card
  EXPECT_FALSE(split.dueNow[1].isCard);
  EXPECT_TRUE(split.dueNow[4].isTransfer);
  EXPECT_TRUE(split.dueNow[5].isCard);  // upcoming: a card charge
}

TEST(HomeBills, SumsBeforePaydayAndWithoutTransfers) {
  // Payday has a clock time here, so the bound can be tested to the millisecond: a bill due 1 ms
  // earlier counts and one due at that very instant does not.
  const qint64 payday = localMs(2025, 6, 13, 9);
  std::vector<HomeBillLine> lines{
      {"rent", 100, payday - 1, 1, false, false, true},
      {"at payday", 50, payday, 2, false, false, true},
      {"to savings", 30, payday - 10, 1, false, true, true},
      {"within accounts", 70, payday - 10, 1, false, true, false},
  };
  // 100 for the rent plus 30 for the transfer to savings. The transfer within accounts is also due
  // in time, but its last flag is false, so its 70 stays out.
  EXPECT_DOUBLE_EQ(billsBeforePayday(lines, payday), 130);
  // This total ignores payday and leaves out transfers whatever their last flag says: 100 + 50.
  EXPECT_DOUBLE_EQ(billsOnlyTotal(lines), 150);
  EXPECT_DOUBLE_EQ(billsOnlyTotal({lines[2], lines[3]}), 0);
  EXPECT_DOUBLE_EQ(billsBeforePayday({}, payday), 0);
}

TEST(HomeBills, TileSizeDecoding) {
  struct Case {
    const char* name;
    std::optional<QString> text;
    TileSizes sizes;
  };
  // An unknown size word costs only its own entry, while a value that is not a string, such as
  // null, discards the valid entries beside it too. The order Z, A, M must survive, which a
  // container that sorts its keys, as QJsonObject does, would not give.
  for (const Case& c : {
           Case{"absent", std::nullopt, {}},
           Case{"unknown values skipped", R"({"NetWorth":"xl","SafeToSpend":"m"})", {{"SafeToSpend", TileSize::m}}},
           Case{"a number value", R"({"NetWorth":3})", {}},
           Case{"one bad value spoils all", R"({"A":"s","B":null})", {}},
           Case{"not an object", R"(["s"])", {}},
           Case{"not json", "{nope", {}},
           Case{"key order kept", R"({"Z":"l","A":"s","M":"m"})",
                {{"Z", TileSize::l}, {"A", TileSize::s}, {"M", TileSize::m}}},
       }) {
    EXPECT_EQ(decodeTileSizes(c.text), c.sizes) << c.name;
  }
  EXPECT_EQ(encodeTileSizes({{"Z", TileSize::l}, {"A", TileSize::s}}), R"({"Z":"l","A":"s"})");
}

TEST(HomeBills, AiTierAllowsFromTwo) {
  // The text must be a whole number: "2.5" is refused rather than cut down to 2. Absent, empty and
  // non-numeric text all mean not allowed.
  for (const auto& [text, allowed] : std::vector<std::pair<std::optional<QString>, bool>>{
           {QStringLiteral("2"), true}, {QStringLiteral("3"), true}, {QStringLiteral("1"), false},
           {QStringLiteral("0"), false}, {QStringLiteral(""), false}, {QStringLiteral("abc"), false},
           {std::nullopt, false}, {QStringLiteral("2.5"), false}}) {
    EXPECT_EQ(aiTierAllowsAssistant(text), allowed) << text.value_or("<absent>").toStdString();
  }
}

TEST(PinnedTiles, BarWeightsAndTheFreeLine) {
  // Raising the red part to its minimum takes nothing from the other part, so the weights may add
  // up to more than 1000, here 20 + 990. Callers must treat them as proportions, not as shares of
  // a fixed sum.
  EXPECT_EQ(pinned::barWeights(1000, 10), (pinned::BarWeights{20, 990}));  // 1%: red held at 20
  EXPECT_EQ(pinned::barWeights(1000, 1500), (pinned::BarWeights{1000, 0}));
  EXPECT_EQ(pinned::barWeights(1000, 0), (pinned::BarWeights{20, 1000}));
  EXPECT_EQ(pinned::barWeights(1000, 333.4), (pinned::BarWeights{333, 667}));

  const IncomePrediction pay{1200, localMs(2025, 6, 13), "Work"};
  EXPECT_FALSE(pinned::showsFreeLine(0, pay));
  EXPECT_FALSE(pinned::showsFreeLine(-5, pay));
  EXPECT_FALSE(pinned::showsFreeLine(100, std::nullopt));
  EXPECT_TRUE(pinned::showsFreeLine(0.01, pay));

  // With no days left there is no value instead of a division by zero, and an amount of zero or
  // less gives none either, so a caller never gets a negative daily figure from these inputs.
  EXPECT_EQ(pinned::freePerDay(100, 4), 25.0);
  EXPECT_EQ(pinned::freePerDay(100, 0), std::nullopt);
  EXPECT_EQ(pinned::freePerDay(-100, 4), std::nullopt);
  EXPECT_EQ(pinned::freePerDay(0, 4), std::nullopt);
}

TEST(PinnedTiles, DaysToPaydayAreWholeDaysFromMidnight) {
  // Counting starts at the midnight before now, so the late hour does not matter: 22:00 to 9:00
  // next morning is only 11 hours but gives 1. For Monday 00:00 homeDaysUntil answers 3 where this
  // function answers 2.
  const qint64 now = localMs(2025, 3, 7, 22);
  EXPECT_EQ(pinned::daysToPayday(now, localMs(2025, 3, 7, 23)), 0);  // later today
  EXPECT_EQ(pinned::daysToPayday(now, localMs(2025, 3, 8, 9)), 1);
  // Unlike calendar days: the spring-forward hour makes Monday midnight 71 hours away.
  EXPECT_EQ(pinned::daysToPayday(now, localMs(2025, 3, 10)), 2);
  EXPECT_EQ(pinned::daysToPayday(now, localMs(2025, 3, 10, 1)), 3);
}

TEST(PinnedTiles, PaydaySoonEndsAtMidnightFifteenDaysAhead) {
  const qint64 now = localMs(2025, 6, 2, 15);
  const auto at = [](qint64 ms) { return std::optional<IncomePrediction>(IncomePrediction{500, ms, "Work"}); };
  // The limit is 2 June plus 15 dates, the start of 17 June. Measured from 15:00 instead, it would
  // fall at 15:00 on 17 June and wrongly let the second case in.
  EXPECT_TRUE(pinned::paydaySoon(at(localMs(2025, 6, 16, 23, 59)), now));
  EXPECT_FALSE(pinned::paydaySoon(at(localMs(2025, 6, 17)), now));
  EXPECT_TRUE(pinned::paydaySoon(at(localMs(2025, 6, 2, 18)), now));
  EXPECT_FALSE(pinned::paydaySoon(std::nullopt, now));
}

TEST(PinnedTiles, PayTagsAndTexts) {
  using T = pinned::TagTone;
  struct Case {
    HomeBillLine line;
    std::vector<pinned::PayTag> tags;
  };
  // The due time is 0 in these lines, so the first tag can come only from the days field: -2 gives
  // "2d late". The day tag comes before the card or transfer tag.
  for (const Case& c : {
           Case{{"a", 1, 0, -2, false, false, true}, {{"2d late", T::late}}},
           Case{{"b", 1, 0, 0, false, true, true}, {{"today", T::today}, {"transfer", T::neutral}}},
           Case{{"c", 1, 0, 3, true, false, true}, {{"in 3d", T::soon}, {"on card", T::neutral}}},
       }) {
    EXPECT_EQ(pinned::payTags(c.line), c.tags) << c.line.label.toStdString();
  }
  EXPECT_EQ(pinned::moreText(2), "+2 more");
  HomeBillLine friday{"x", 1, localMs(2025, 3, 14, 9), 4, false, true, true};
  // The weekday is taken from the due time, 14 March 2025, and not from the days field, which is 4
  // here.
  EXPECT_EQ(pinned::comingUpSubText(friday), "Fri \u00B7 transfer");
  EXPECT_EQ(pinned::paydaySubText(localMs(2025, 3, 14, 9)), "Fri Mar 14");
  EXPECT_EQ(pinned::snapshotPill(false, true), pinned::SnapshotPill::matches);
  EXPECT_EQ(pinned::snapshotPill(true, true), pinned::SnapshotPill::overdue);
  // The second argument outranks the first: when it is false the result is unverified even though
  // the first would otherwise give overdue.
  EXPECT_EQ(pinned::snapshotPill(true, false), pinned::SnapshotPill::unverified);
}

// The limit comes before the alert limit, so a case that needs only an alert passes {} in between.
CreditCardWithStats card(const QString& id, double owed, std::optional<double> limit = {},
                         std::optional<double> alert = {}) {
  CreditCardWithStats c;
  c.id = id;
  c.name = id;
  c.pendingBilledTotal = owed;
  c.creditLimit = limit;
  c.spendingAlertLimit = alert;
  return c;
}

TEST(PinnedTiles, CardStripOrderCountsAndUtilisation) {
  // Cards that owe something are listed from the largest amount down, while the two at zero are
  // only counted.
  const auto s = pinned::cardStripSummary({card("a", 0), card("b", 50), card("c", 0), card("d", 400)});
  ASSERT_EQ(s.owed.size(), 2u);
  EXPECT_EQ(s.owed[0].id, "d");
  EXPECT_EQ(s.owed[1].id, "b");
  EXPECT_DOUBLE_EQ(s.owedTotal, 450);
  EXPECT_EQ(s.zeroCount, 2);
  EXPECT_EQ(pinned::owedLine(s), "owed on 2 of 4 cards");
  EXPECT_EQ(pinned::zeroRowText(2, true), "+2 more cards");
  EXPECT_EQ(pinned::zeroRowText(3, false), "3 cards");
  // One is one card.
  EXPECT_EQ(pinned::zeroRowText(1, false), "1 card");
  EXPECT_EQ(pinned::zeroRowText(1, true), "+1 more card");
  EXPECT_EQ(pinned::owedLine(pinned::cardStripSummary({card("a", 50)})), "owed on 1 of 1 card");
  // A card's credit nets the balance's card charges: the line says by how much.
  EXPECT_EQ(pinned::owedLine(pinned::cardStripSummary({card("a", 250.99), card("b", -70)})),
            "owed on 1 of 2 cards \u00B7 less $70.00 credit: $180.99 net");

  // 2,100 / 5,000 is 0.42. Above the limit the ratio stops at 1.0 (9,000 / 5,000 would be 1.8),
  // and a limit of zero or none gives no ratio, hence an empty text.
  EXPECT_EQ(pinned::utilisationText(card("x", 2100, 5000)), "42% of $5,000.00");
  EXPECT_EQ(pinned::cardUtilisation(card("x", 9000, 5000)), 1.0);
  EXPECT_EQ(pinned::cardUtilisation(card("x", 100, 0)), std::nullopt);
  EXPECT_EQ(pinned::cardUtilisation(card("x", 100)), std::nullopt);
  EXPECT_EQ(pinned::utilisationText(card("x", 100)), "");

  // The same card gains one colour after another, and earlier ones are not cleared, so this checks
  // precedence: the default, then the institution's colour, then the card's own. The results carry
  // full opacity in the top byte.
  CreditCardWithStats swatch = card("s", 1);
  EXPECT_EQ(pinned::cardSwatchColor(swatch), 0xFFE53935u);
  swatch.institutionPrimaryColor = QStringLiteral("#00FF00");
  EXPECT_EQ(pinned::cardSwatchColor(swatch), 0xFF00FF00u);
  swatch.cardColor = QStringLiteral("#1E88E5");
  EXPECT_EQ(pinned::cardSwatchColor(swatch), 0xFF1E88E5u);
}

TEST(PinnedTiles, BreakdownTotal) {
  using E = TabEntryType;
  // The entry type decides the sign, since the amounts are all positive: 1,000 + 200 - 150 - 25 -
  // 5.
  EXPECT_DOUBLE_EQ(pinned::tabBreakdownTotal({{E::anchor, "First Snapshot", 1000},
                                              {E::income, "Income", 200},
                                              {E::expense, "Expenses", 150},
                                              {E::ccPayment, "CC Payments", 25},
                                              {E::ccCharge, "Active CC Charges", 5}}),
                   1020);
  EXPECT_DOUBLE_EQ(pinned::tabBreakdownTotal({}), 0);
}

TEST(DashboardAlerts, SpendingAlertCardsAndWording) {
  // Reaching the limit already counts, as 500 of 500 does, while 499.99 does not. A card without
  // an alert limit is left out however much it owes.
  const auto over = alerts::cardsOverAlertLimit(
      {card("at limit", 500, {}, 500), card("under", 499.99, {}, 500), card("no limit", 9999), card("over", 80, {}, 50)});
  ASSERT_EQ(over.size(), 2u);
  EXPECT_EQ(alerts::spendingAlertText(over), "2 cards have exceeded their spending alert limits");
  // A card id is given only when exactly one card is concerned; for several there is no single
  // card to point to.
  EXPECT_EQ(alerts::spendingAlertCardId(over), std::nullopt);
  const std::vector<CreditCardWithStats> one{over.front()};
  EXPECT_EQ(alerts::spendingAlertText(one), "at limit has exceeded its spending alert limit");
  EXPECT_EQ(alerts::spendingAlertCardId(one), QStringLiteral("at limit"));
}

TEST(DashboardAlerts, ReminderAndMissingSubscriptionTexts) {
  struct Case {
    int days;
    std::optional<QString> autoPay;
    const char* text;
  };
  // The setting "none" reads the same as no setting at all. A day count below zero is worded as
  // today, so there is no overdue wording here.
  for (const Case& c : {Case{0, QStringLiteral("full"), "Visa auto-pay due today"},
                        Case{-1, std::nullopt, "Visa payment due today"},
                        Case{1, QStringLiteral("minimum"), "Visa auto-pay due tomorrow"},
                        Case{3, QStringLiteral("none"), "Visa payment due in 3 days"}}) {
    EXPECT_EQ(alerts::dueReminderText({"v", "Visa", c.days, c.autoPay}), c.text);
  }
  EXPECT_EQ(alerts::missingSubscriptionText({"Netflix", QDateTime(QDate(2025, 3, 5), QTime(0, 0))}),
            "Netflix not seen -- expected ~Mar 5, 2025");
  EXPECT_EQ(alerts::ccAlertsTitle(3), "CC Alerts (3)");
}

}  // namespace
}  // namespace cw::test
