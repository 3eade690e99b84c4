// The per-card view's rules worked out without a window: overdue and
// interest risk, thresholds, the two searches and their chips, payments by
// period, and the texts of the header, rewards dialog and alert strip.
#include <gtest/gtest.h>

#include <algorithm>

#include "../daos_accounts/dao_fixture.h"
#include "features/credit_cards/per_card_logic.h"
#include "features/credit_cards/ui/components/card_view_style.h"
#include "shared/utils/day_ordinal.h"
#include "shared/widgets/theme.h"
#include "support/new_york_time.h"

using namespace cw;
using namespace cw::test;

namespace {

// Keeps the order of the rows, so comparing the result checks sorting as well as selection.
QStringList merchantsOf(const std::vector<CcChargeRow>& charges) {
  QStringList out;
  for (const CcChargeRow& c : charges) out << c.merchant;
  return out;
}

// The merchant doubles as the id, so rows in one list need different merchants to be told apart.
// No date or card is set here; tests that depend on a date add it afterwards.
CcChargeRow charge(const QString& merchant, double amount, const QString& status,
                   const std::optional<QString>& categoryId = std::nullopt,
                   const std::optional<QString>& categoryName = std::nullopt,
                   const std::optional<QString>& notes = std::nullopt) {
  CcChargeRow c;
  c.id = merchant;
  c.merchant = merchant;
  c.amount = amount;
  c.status = status;
  c.categoryId = categoryId;
  c.categoryName = categoryName;
  c.notes = notes;
  return c;
}

// The whole amount counts as principal. The id is made from the time stamp, so two batches at the
// same millisecond would share one.
CcPaymentBatche batch(qint64 dateMs, double amount, int pending = 0) {
  CcPaymentBatche b;
  b.id = QString::number(dateMs);
  b.paymentDateMs = dateMs;
  b.paymentAmount = amount;
  b.principalPaid = amount;
  b.isPending = pending;
  return b;
}

QStringList labels(const std::vector<ChargeCategoryChoice>& choices) {
  QStringList out;
  for (const auto& c : choices) out << c.label;
  return out;
}

// One row of the due-date table. `today` is a day in February 2024, and `billed` adds a billed
// charge next to the pending one that is there in each case.
struct OverdueCase {
  const char* name;
  std::optional<qint64> dueDay;
  int today;
  bool billed;
  std::optional<double> apr;
  bool overdue;
  // Kept apart from `overdue`, because a late card without an APR has no interest to fear.
  bool risk;
};

class OverdueTable : public ::testing::TestWithParam<OverdueCase> {};

TEST_P(OverdueTable, FlagsFromTheDueDateInTheMonth) {
  const OverdueCase& c = GetParam();
  CreditCardWithStats card;
  card.dueDay = c.dueDay;
  card.apr = c.apr;
  // The pending charge is there throughout, which shows that pending money alone doesn't make a
  // card overdue.
  std::vector<CcChargeRow> charges{charge("Pending One", 40, "pending")};
  // Billed on 1 January: on the statement closing on January's due day, due on February's.
  if (c.billed) charges.push_back(charge("Billed One", 60, "billed"));
  // Dates the last row: the billed charge if there is one, else the pending one. With due day 15,
  // a charge of 1 January is on the statement closing 15 January and due on 15 February, so it is
  // late from the 16th.
  charges.back().chargeDate = QDateTime(QDate(2024, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
  const PerCardState s = perCardState(card, charges, QDate(2024, 2, c.today));
  EXPECT_EQ(s.overdue, c.overdue) << c.name;
  EXPECT_EQ(s.interestRisk, c.risk) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    DueDays, OverdueTable,
    // February 2024 has 29 days: a 30 or 31 is due on the 29th, late only after it.
    ::testing::Values(OverdueCase{"31 on the 28th", 31, 28, true, 0.2, false, false},
                      OverdueCase{"31 is due on the last day the 29th", 31, 29, true, 0.2, false, false},
                      OverdueCase{"28 on the 29th", 28, 29, true, 0.2, true, true},
                      OverdueCase{"0 counts as 1 on the 1st", 0, 1, true, 0.2, false, false},
                      OverdueCase{"0 counts as 1 on the 2nd", 0, 2, true, 0.2, true, true},
                      OverdueCase{"the due day itself", 15, 15, true, 0.2, false, false},
                      OverdueCase{"the day after", 15, 16, true, 0.2, true, true},
                      OverdueCase{"no billed charges", 3, 28, false, 0.2, false, false},
                      OverdueCase{"no due day", std::nullopt, 28, true, 0.2, false, false},
                      OverdueCase{"overdue without an APR", 3, 4, true, std::nullopt, true, false}),
    [](const auto& param) {
      // Test names can't hold spaces, so "the day after" becomes "the_day_after". A new case needs
      // a name that is unique and free of other punctuation, since only spaces are replaced.
      QString n = QString::fromLatin1(param.param.name);
      n.replace(QLatin1Char(' '), QLatin1Char('_'));
      return n.toStdString();
    });

// Only billed rows that leave something to pay make a card overdue or show
// what is billed: a billed credit, or a charge paid in full, do not. What is
// billed is never below zero: a credit is the card's own figure.
TEST(PerCardLogic, BilledRowsThatLeaveNothingToPayAreNotOverdue) {
  CreditCardWithStats card;
  card.dueDay = 5;
  card.apr = 0.2;
  struct Row {
    const char* name;
    std::vector<std::pair<double, double>> billed;  // amount, paid part
    // The signed sum left after payments: 10 and -25 give -15, and 60 with 45 paid gives 15.
    double open;
    bool overdue;
  };
  const Row rows[] = {
      {"a charge", {{60, 0}}, 60, true},
      {"a credit alone", {{-25, 0}}, -25, false},
      {"a charge and a larger credit", {{10, 0}, {-25, 0}}, -15, false},
      {"a charge paid in full", {{60, 60}}, 0, false},
      {"a charge paid in part", {{60, 45}}, 15, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<CcChargeRow> charges{charge("Pending One", 40, "pending")};
    for (const auto& [amount, paid] : r.billed) {
      // The list's size goes into the merchant and thereby into the id, so two billed rows in one
      // case stay distinct.
      CcChargeRow c = charge(QStringLiteral("Billed %1").arg(charges.size()), amount, "billed");
      // With nothing paid the field stays unset, as opposed to holding a zero.
      if (paid != 0) c.paidAmount = paid;
      charges.push_back(c);
    }
    const PerCardState s = perCardState(card, charges, QDate(2024, 2, 20));
    // One signed sum is split into two figures that are never negative. An open -15 gives billed 0
    // and credit 15; an open 15 gives billed 15 and credit 0.
    EXPECT_NEAR(s.standing.billed, std::max(r.open, 0.0), 1e-9);
    EXPECT_NEAR(s.standing.credit, std::max(-r.open, 0.0), 1e-9);
    // Half a cent is the margin, so a remainder from floating-point arithmetic doesn't count as a
    // payment due.
    EXPECT_EQ(!s.standing.dues.isEmpty(), r.open > 0.005);
    EXPECT_EQ(s.overdue, r.overdue);
    // The card has an APR in each of these cases, so the risk has to follow the overdue flag
    // exactly.
    EXPECT_EQ(s.interestRisk, r.overdue);
  }
}

TEST(PerCardLogic, NudgeAlertAndWarningThresholds) {
  CreditCardWithStats card;
  card.dueDay = 5;
  card.apr = 0.24;
  card.spendingAlertLimit = 500;
  const std::vector<CcChargeRow> billed{charge("Billed", 10, "billed")};
  struct Row {
    double owed;
    bool nudge;
    bool alert;
  };
  // Both limits are strict: 100 gives no nudge but 100.01 does, and 500 raises no alert but 500.01
  // does.
  for (const Row& r : {Row{100, false, false}, Row{100.01, true, false}, Row{500, true, false}, Row{500.01, true, true}}) {
    // Only the card's total changes while the single billed charge stays at 10, so both flags have
    // to be read from the total.
    card.pendingBilledTotal = r.owed;
    const PerCardState s = perCardState(card, billed, QDate(2024, 3, 20));
    EXPECT_EQ(s.showNudge, r.nudge) << r.owed;
    EXPECT_EQ(s.spendingAlert, r.alert) << r.owed;
    // The helper used outside the state must agree with the state's own flag at each amount.
    EXPECT_EQ(isOverAlertLimit(card), r.alert) << r.owed;
  }
  // The warning: 70 % of the limit, the risk flag, or over the alert.
  CreditCardWithStats plain;
  plain.creditLimit = 1000;
  // 699.99 of 1,000 is just under 70 %. The risk flag alone is enough for a warning, and 700 is
  // enough without it.
  plain.pendingBilledTotal = 699.99;
  EXPECT_FALSE(isCardWarning(plain, false));
  EXPECT_TRUE(isCardWarning(plain, true));
  plain.pendingBilledTotal = 700;
  EXPECT_TRUE(isCardWarning(plain, false));
  plain.creditLimit = 0;  // no utilization at all
  plain.pendingBilledTotal = 5000;
  // A limit of zero can't be divided by, so it counts as no utilization, and even 5,000 owed gives
  // no warning.
  EXPECT_FALSE(isCardWarning(plain, false));
}

TEST(PerCardLogic, UtilizationColoursChangeAtThirtyAndSeventyPercent) {
  struct Row {
    double u;
    QColor color;
  };
  const QColor green = QColor::fromRgba(kCardUtilGreen), amber = QColor::fromRgba(kCardPendingAmber);
  // Each step includes its lower end: 0.30 is already amber and 0.70 already the error colour,
  // while 0.2999 and 0.6999 keep the colour below.
  for (const Row& r : {Row{0.0, green}, Row{0.2999, green}, Row{0.30, amber}, Row{0.6999, amber},
                       Row{0.70, appColors().error}, Row{1.0, appColors().error}})
    EXPECT_EQ(utilizationLevelColor(r.u), r.color) << r.u;
}

TEST(PerCardLogic, NetworkLabelsAndOrdinals) {
  // Letter case is ignored and several spellings lead to one name. An unknown network is passed on
  // in lower case, and empty text is treated like a missing value.
  const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> networks{
      {"AMEX", "Amex"},       {"american_express", "Amex"}, {"Visa", "Visa"},    {"master_card", "Mastercard"},
      {"mastercard", "Mastercard"}, {"discover", "Discover"}, {"jcb", "JCB"},   {"UnionPay", "unionpay"},
      {"", std::nullopt},     {std::nullopt, std::nullopt}};
  for (const auto& [in, out] : networks) EXPECT_EQ(cardNetworkDisplay(in), out) << in.value_or("<none>").toStdString();
  // 11, 12 and 13 end in "th" although their last digits are 1, 2 and 3; 21 to 23 go back to the
  // normal endings.
  const std::vector<std::pair<int, QString>> days{{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},
                                                  {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"},
                                                  {22, "22nd"}, {23, "23rd"}, {31, "31st"}};
  for (const auto& [day, text] : days) EXPECT_EQ(ordinalDay(day), text) << day;

  CreditCardWithStats card;
  // Missing parts are left out together with their separator, so a card with neither network nor
  // digits has an empty line, and digits alone show no dot.
  EXPECT_EQ(networkLine(card), QString());
  card.lastFour = QStringLiteral("1234");
  EXPECT_EQ(networkLine(card), QStringLiteral("...1234"));
  card.cardNetwork = QStringLiteral("visa");
  EXPECT_EQ(networkLine(card), QStringLiteral("Visa  ·  ...1234"));
  card.pendingBilledTotal = 0;
  EXPECT_EQ(balanceCaption(card), QStringLiteral("Current Balance"));
  // A single cent owed is enough to change the caption.
  card.pendingBilledTotal = 0.01;
  EXPECT_EQ(balanceCaption(card), QStringLiteral("Bill"));
}

TEST(PerCardLogic, TabSearchSkipsCategoryNamesFocusedSearchUsesThem) {
  // The word "dining" is placed once as a category and once inside a note, so each search shows
  // which fields it reads.
  const std::vector<CcChargeRow> list{charge("Corner Cafe", 5, "pending", "dining", "Dining"),
                                      charge("Hardware Store", 30, "pending", std::nullopt, std::nullopt,
                                             "Paint for the DINING room"),
                                      charge("Fuel Stop", 40, "billed", "auto", "Auto & Transport")};
  // The query is trimmed and letter case ignored. Only the note matches; the cafe, whose category
  // is Dining, must stay out while the flag is false.
  EXPECT_EQ(merchantsOf(searchCharges(list, QStringLiteral("  dining "), false)), QStringList{"Hardware Store"});
  EXPECT_EQ(merchantsOf(searchCharges(list, QStringLiteral("dining"), true)),
            (QStringList{"Corner Cafe", "Hardware Store"}));
  // "transport" occurs in a category name and nowhere else, so this search finds nothing.
  EXPECT_EQ(merchantsOf(searchCharges(list, QStringLiteral("transport"), false)), QStringList{});
  EXPECT_EQ(merchantsOf(searchCharges(list, QStringLiteral("FUEL"), false)), QStringList{"Fuel Stop"});
  // A query made of spaces is no query and leaves the list whole.
  EXPECT_EQ(searchCharges(list, QStringLiteral("   "), false).size(), 3u);
  // The reserved id selects rows that have no category; any other value is compared with the
  // category id.
  EXPECT_EQ(merchantsOf(filterByCategory(list, QStringLiteral("__unspecified__"))), QStringList{"Hardware Store"});
  EXPECT_EQ(merchantsOf(filterByCategory(list, QStringLiteral("auto"))), QStringList{"Fuel Stop"});
}

TEST(PerCardLogic, ChipsSortByCharacterCodeFallBackToTheIdAndEndWithNotSpecified) {
  // "c-zoo" comes twice under different names. The category gets one chip, and the name met first,
  // "zoo", is kept.
  const std::vector<CcChargeRow> list{charge("A", 1, "pending", "c-zoo", "zoo"),
                                      charge("B", 1, "pending"),
                                      charge("C", 1, "pending", "c-gone"),  // no name: the id is the label
                                      charge("D", 1, "pending", "c-apple", "Apple"),
                                      charge("E", 1, "pending", "c-zoo", "Zoo renamed"),
                                      charge("F", 1, "pending", "c-bank", "Bank")};
  const std::vector<ChargeCategoryChoice> choices = chargeCategoryChoices(list);
  // Capitals come before small letters in character code, so "Bank" stands before "c-gone" and
  // "zoo". "Not specified" is put last whatever its letters are.
  EXPECT_EQ(labels(choices), (QStringList{"Apple", "Bank", "c-gone", "zoo", "Not specified"}));
  EXPECT_EQ(choices.back().id, QStringLiteral("__unspecified__"));
  // The extra choice appears only if some charge has no category.
  EXPECT_TRUE(chargeCategoryChoices({charge("A", 1, "pending", "x", "X")}).back().id != QStringLiteral("__unspecified__"));
}

TEST(PerCardLogic, PaymentsByYearMonthAndSearch) {
  const QDate today(2024, 3, 20);
  const std::vector<CardPaymentLine> list{{batch(localMs(2024, 3, 2, 9), 1234.00)},
                                          {batch(localMs(2023, 3, 15, 9), 300.00)},  // same month, last year
                                          {batch(localMs(2024, 1, 10, 9), 50.00, 1), true},
                                          {batch(localMs(2022, 3, 1, 0, 30), 20.00)}};
  // The month must match together with its year: adding March 2023 would give 1,534 instead of
  // 1,234.
  EXPECT_DOUBLE_EQ(paymentsInMonth(list, today), 1234.00);
  // 1,234 and the pending 50 of January make 1,284; the payments of 2023 and 2022 stay out.
  EXPECT_DOUBLE_EQ(paymentsInYear(list, today), 1284.00);  // the pending batch counts
  auto dates = [](const std::vector<CardPaymentLine>& b) {
    QStringList out;
    for (const auto& x : b) out << QDateTime::fromMSecsSinceEpoch(x.payment.paymentDateMs).date().toString(Qt::ISODate);
    return out;
  };
  // The query is matched against the month's name in the written date, whatever the year, and the
  // list's order is kept.
  EXPECT_EQ(dates(searchPayments(list, QStringLiteral("mar"))), (QStringList{"2024-03-02", "2023-03-15", "2022-03-01"}));
  // Amounts are searched as they are written, with the thousands comma: "1,2" is found in
  // "1,234.00". A date such as "Mar 1, 2022" doesn't match, because a space follows its comma.
  EXPECT_EQ(dates(searchPayments(list, QStringLiteral("1,2"))), QStringList{"2024-03-02"});
  EXPECT_EQ(lastPaymentDateText(list), QStringLiteral("Mar 2, 2024"));
  // Without payments there is no date to write, so the result is empty and not a placeholder text.
  EXPECT_EQ(lastPaymentDateText({}), std::nullopt);
}

TEST(PerCardLogic, LastChargeDateLeavesTheListAlone) {
  // The newest charge stands in the middle, so taking the first or the last row would give the
  // wrong date.
  std::vector<CcChargeRow> list{charge("Old", 1, "pending"), charge("New", 1, "pending"), charge("Mid", 1, "pending")};
  list[0].chargeDate = localMs(2024, 1, 5, 10);
  list[1].chargeDate = localMs(2024, 3, 9, 10);
  list[2].chargeDate = localMs(2024, 2, 1, 10);
  EXPECT_EQ(lastChargeDateText(list), QStringLiteral("Mar 9, 2024"));
  // Finding the newest must not sort the caller's list.
  EXPECT_EQ(merchantsOf(list), (QStringList{"Old", "New", "Mid"}));
}

TEST(PerCardLogic, RewardsDialogTexts) {
  struct Row {
    const char* type;
    std::optional<QString> category;
    std::optional<QString> site;
    double value;
    const char* unit;
    QString label;
    QString text;
  };
  // A category reward without a name covers everything else. A site reward uses the site's name
  // and falls back to the category's. Whole values are written without decimals, others with two,
  // and the unit is added only when it isn't "percent".
  const std::vector<Row> rows{{"category", "Dining", std::nullopt, 3, "percent", "Dining", "3%"},
                              {"category", std::nullopt, std::nullopt, 1.5, "percent", "Everything Else", "1.50%"},
                              {"site", std::nullopt, "Shop.example", 2, "points", "Shop.example", "2% points"},
                              {"site", "Travel", std::nullopt, 2.25, "miles", "Travel", "2.25% miles"}};
  for (const Row& r : rows) {
    CcRewardRateRow rate;
    rate.rewardType = QString::fromLatin1(r.type);
    rate.categoryName = r.category;
    rate.siteName = r.site;
    rate.rewardPercent = r.value;
    rate.rewardUnit = QString::fromLatin1(r.unit);
    EXPECT_EQ(rewardsDialogLabel(rate), r.label);
    EXPECT_EQ(rewardsDialogValue(rate), r.text);
  }
}

// The strip shows the standing's parts: what is late while something is,
// else what is due next, never the whole billed total.
TEST(PerCardLogic, AlertStripTilesAndInterestFigures) {
  CreditCardWithStats card;
  card.apr = 0.24;
  card.dueDay = 31;
  card.pendingBilledTotal = 1000;
  // Adds the billed total up from the parts, so the two can't disagree in a test.
  const auto standing = [](QList<schedule::CardDuePart> dues) {
    schedule::CardStanding s;
    s.dues = std::move(dues);
    for (const schedule::CardDuePart& p : s.dues) s.billed += p.amount;
    return s;
  };
  const schedule::CardDuePart late100{QDate(2024, 1, 31), 100, true, 20};
  const schedule::CardDuePart next80{QDate(2024, 2, 29), 80, false, 0};
  // The card still carries a total of 1,000, yet without due parts there is no tile: the strip
  // follows the standing.
  EXPECT_TRUE(alertStripTiles(card, standing({}), false).empty());
  // Of the two coming parts only the nearer one is shown, 80 and not the sum of 125.
  auto due = alertStripTiles(card, standing({next80, {QDate(2024, 3, 31), 45, false, 0}}), false);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].label, QStringLiteral("STATEMENT DUE"));
  EXPECT_EQ(due[0].value, QStringLiteral("$80.00"));
  // The text names the card's due day, the 31st, even though this part falls due on 29 February.
  EXPECT_EQ(due[0].text, QStringLiteral("Due the 31st to avoid interest"));
  card.dueDay.reset();
  EXPECT_EQ(alertStripTiles(card, standing({next80}), false)[0].text, QStringLiteral("Pay in full to avoid interest"));
  const auto risk = alertStripTiles(card, standing({{QDate(2024, 1, 31), 1000, true, 20}, next80}), true);
  // With risk there are three tiles in a fixed order: the late amount, the APR with its daily
  // interest, and the monthly cost.
  ASSERT_EQ(risk.size(), 3u);
  EXPECT_EQ(risk[0].label, QStringLiteral("OVERDUE"));
  EXPECT_EQ(risk[0].value, QStringLiteral("$1,000.00"));
  EXPECT_EQ(risk[0].text, QStringLiteral("Pay to stop accruing interest"));
  EXPECT_EQ(risk[1].value, QStringLiteral("24.00% APR"));
  // 1,000 × 0.24 / 365 is 0.6575, written as 0.66; the monthly figure is 1,000 × 0.24 / 12 = 20.
  EXPECT_EQ(risk[1].text, QStringLiteral("~$0.66/day accruing"));
  EXPECT_EQ(risk[2].value, QStringLiteral("~$20.00/mo"));
  // 100 late and 80 due next: the late 100, its interest worked on 100.
  const auto lateAndNext = alertStripTiles(card, standing({late100, next80}), true);
  EXPECT_EQ(lateAndNext[0].value, QStringLiteral("$100.00"));
  // 100 × 0.24 / 365 is 0.0658, written as 0.07. Working on the 180 of both parts would give 0.12.
  EXPECT_EQ(lateAndNext[1].text, QStringLiteral("~$0.07/day accruing"));
  card.pendingBilledTotal = 100;  // the carry cost needs more than 100
  EXPECT_EQ(alertStripTiles(card, standing({late100}), true).size(), 2u);
  EXPECT_NEAR(interestPerDay(1000, 0.24), 0.6575, 1e-4);
  EXPECT_NEAR(interestPerMonth(1000, 0.24), 20.0, 1e-9);
  // Each amount is judged alone: two times 0.004 makes 0.008, which would round to a cent, but
  // neither part does.
  EXPECT_FALSE(hasRewardsToShow(0.004, 0.004));
  EXPECT_TRUE(hasRewardsToShow(0, 0.01));
}

TEST(PerCardLogic, TileWidthFollowsTheWindow) {
  // The widths fit half of what the window leaves after 44, held between 140 and 280. For 400 that
  // is (400 - 44) / 2 = 178; 324 and 604 are where the two bounds are just reached.
  for (const auto& [window, width] : std::vector<std::pair<int, int>>{{200, 140}, {324, 140}, {400, 178}, {604, 280},
                                                                      {1000, 280}})
    EXPECT_EQ(sectionTileWidth(window), width) << window;
}

TEST(PerCardLogic, PeriodStartsAreLocalMidnights) {
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(localMs(2024, 3, 20, 12));
  // The start has to be found by calendar date. Where clocks change between 1 and 20 March, as in
  // New York, going back 19 times 24 hours would miss midnight by an hour.
  EXPECT_EQ(monthStartMs(now), localMs(2024, 3, 1));
  EXPECT_EQ(yearStartMs(now), localMs(2024, 1, 1));
}

}  // namespace
