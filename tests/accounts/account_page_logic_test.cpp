// What the header, the balance math, the info panel and the full-history
// card show, computed from a page's data.
#include "accounts_fixture.h"
#include "core/utils/currency_formatter.h"
#include "features/accounts/account_page_logic.h"
#include "shared/utils/provider_support.h"

namespace cw {
namespace {

using test::at;
using test::atMs;

// Builds a loaded bank page whose snapshot facts live in two places. The summary passed here feeds
// the balance math, while the header chips and the "Last snapshot" row read
// `estimate->account.lastSnapshotDate`, which stays unset. A test that needs both must set both.
AccountPageData bankData(double estimate, std::optional<AccountSnapshotSummary> summary = std::nullopt) {
  AccountPageData d;
  d.kind = AccountPageKind::bank;
  d.accountId = QStringLiteral("b1");
  d.loaded = true;
  AccountEstimatedBalance e;
  e.account.id = QStringLiteral("b1");
  e.account.name = QStringLiteral("Everyday");
  e.estimatedBalance = estimate;
  d.estimate = e;
  d.snapshotSummary = summary;
  return d;
}

// The owed figure goes into `pendingBilledTotal`, which the header headline and the panel bars
// read. `charges` stays empty, so a test of the sum's terms has to add rows itself. Leaving out
// the limit means no limit, which is a different input from a limit of 0.
AccountPageData cardData(double owed, std::optional<double> limit = std::nullopt) {
  AccountPageData d;
  d.kind = AccountPageKind::card;
  d.accountId = QStringLiteral("k1");
  d.loaded = true;
  CreditCardWithStats c;
  c.id = QStringLiteral("k1");
  c.name = QStringLiteral("Travel");
  c.pendingBilledTotal = owed;
  c.creditLimit = limit;
  d.cardStats = c;
  return d;
}

AccountSnapshotSummary summaryAt(qint64 dateMs, double balance) {
  AccountSnapshotSummary s;
  s.snapshotDateMs = dateMs;
  s.snapshotBalance = balance;
  return s;
}

// Flattens a sum to the text a reader sees, in order, operators included. One list comparison then
// checks the terms, their order and the signs between them, and the values are checked by index.
QStringList labelsOf(const std::vector<MathItem>& items) {
  QStringList out;
  for (const MathItem& i : items) out << (i.isOperator ? i.symbol : i.label);
  return out;
}

// Returns the first match in section order, or null when no row has that label. The pointer aims
// into the caller's vector, so it dangles once that vector is reassigned. Tests that rebuild
// `sections` must look the item up again before reading it.
const PanelItem* findItem(const std::vector<PanelSection>& sections, const QString& label) {
  for (const PanelSection& s : sections)
    for (const PanelItem& i : s.items)
      if (i.label == label) return &i;
  return nullptr;
}

// Header ----------------------------------------------------------------------------------

TEST(AccountHeader, Initials) {
  // The first letters of the first two words, in capitals. Tabs, newlines and repeated spaces all
  // separate words, so the fourth input gives "HC" with no blank taken as a word. One word gives
  // one letter, and a blank name gives "?".
  const std::pair<const char*, const char*> cases[] = {
      {"first national bank", "FN"}, {"   ", "?"}, {"", "?"}, {"  harbor\t\n credit  union ", "HC"}, {"solo", "S"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(accountInitials(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;

  // The bank initials go through three sources, from weakest to strongest: the account's own name,
  // then `institution`, then `institutionName`. Each step leaves the weaker values in place, so it
  // also proves that the new one wins.
  AccountPageData d = bankData(10);
  d.estimate->account.name = QStringLiteral("Everyday Checking");
  EXPECT_EQ(accountHeaderView(d).initials, "EC");
  d.estimate->account.institution = QStringLiteral("credit union");
  EXPECT_EQ(accountHeaderView(d).initials, "CU");
  d.estimate->account.institutionName = QStringLiteral("Harbor Bank");  // the linked name first
  EXPECT_EQ(accountHeaderView(d).initials, "HB");
  EXPECT_EQ(accountHeaderView(d).subtitle, QString("Harbor Bank"));
  d.estimate->account.institutionName = QString();  // present though empty: still the subtitle's
  // The result is "?" and not "CU", although `institution` still holds "credit union". Being
  // present decides which name is used, and its content is not looked at again for a fallback.
  EXPECT_EQ(accountHeaderView(d).initials, "?");
  EXPECT_EQ(accountHeaderView(d).caption, "Available now");
  EXPECT_EQ(accountHeaderView(d).badge, "BANK");

  AccountPageData c = cardData(321.5);
  // With an issuer set, the initials come from "north bank" and not from the card's name "Travel".
  c.cardStats->issuer = QStringLiteral("north bank");
  const AccountHeaderView v = accountHeaderView(c);
  EXPECT_EQ(v.initials, "NB");
  EXPECT_EQ(v.headline, 321.5);
  EXPECT_EQ(v.caption, "Owed now");
  EXPECT_EQ(v.badge, "CREDIT CARD");
}

TEST(AccountHeader, Colors) {
  AccountPageData d = bankData(0);
  // Colours are ARGB with a full alpha byte in front, so "#00AA00" becomes 0xFF00AA00. This first
  // value is the bank default, used when the institution has no colour.
  EXPECT_EQ(accountColor(d), 0xFF1F5FBFu);
  d.estimate->account.institutionPrimaryColor = QStringLiteral("#00AA00");
  EXPECT_EQ(accountColor(d), 0xFF00AA00u);
  AccountPageData c = cardData(0);
  EXPECT_EQ(accountColor(c), 0xFFD32F2Fu);
  c.cardStats->institutionPrimaryColor = QStringLiteral("#123456");
  EXPECT_EQ(accountColor(c), 0xFF123456u);
  // The card's own colour outranks the institution's, which is still set from the step above. The
  // order is card colour, institution colour, then the red card default.
  c.cardStats->cardColor = QStringLiteral("#654321");
  EXPECT_EQ(accountColor(c), 0xFF654321u);
}

TEST(AccountHeader, BankChips) {
  AccountPageData d = bankData(0);
  EXPECT_EQ(accountChips(d), (std::vector<ChipSpec>{{"No snapshot yet", ChipTone::warn}, {"Counts toward TAB", ChipTone::mute}}));
  // 23:00 is close enough to midnight that formatting the date in UTC would give 3/5 in a time
  // zone a few hours west of it. The chip must show the day as `atMs` was given it, 3/4.
  d.estimate->account.lastSnapshotDate = atMs(2025, 3, 4, 23);
  d.estimate->account.includeInTab = false;
  EXPECT_EQ(accountChips(d), (std::vector<ChipSpec>{{"✓ Snapshot 3/4", ChipTone::ok}, {"Not in TAB", ChipTone::mute}}));
  // A mismatch replaces the green snapshot chip rather than adding a second one beside it. The
  // date is still shown, but the tone turns to a warning.
  d.estimate->hasMismatch = true;
  EXPECT_EQ(accountChips(d).front(), (ChipSpec{"Unverified · last snapshot 3/4", ChipTone::warn}));
}

TEST(AccountHeader, CardChips) {
  // 11, 12 and 13 take "th" although they end in 1, 2 and 3, while 21, 22, 23 and 31 follow their
  // last digit. A suffix picked from the last digit alone would pass the low days and fail on
  // "11st".
  const std::pair<int, const char*> days[] = {{1, "Due the 1st"},   {2, "Due the 2nd"},   {3, "Due the 3rd"},
                                              {4, "Due the 4th"},   {11, "Due the 11th"}, {12, "Due the 12th"},
                                              {13, "Due the 13th"}, {21, "Due the 21st"}, {22, "Due the 22nd"},
                                              {23, "Due the 23rd"}, {31, "Due the 31st"}};
  for (const auto& [day, text] : days) {
    // A fresh card for each day keeps the cases apart. The due chip comes first when a due day is
    // set, which is why `front()` is enough here.
    AccountPageData c = cardData(0);
    c.cardStats->dueDay = day;
    EXPECT_EQ(accountChips(c).front().label, QString::fromUtf8(text));
  }
  // An unknown type such as "weekly" reads as off, the same as no type at all, so an unexpected
  // stored value never claims that a payment will be made.
  const std::pair<std::optional<QString>, const char*> pays[] = {{QString("full"), "Auto-pay: statement balance"},
                                                                 {QString("minimum"), "Auto-pay: minimum"},
                                                                 {QString("fixed"), "Auto-pay: fixed amount"},
                                                                 {QString("weekly"), "Auto-pay off"},
                                                                 {std::nullopt, "Auto-pay off"}};
  for (const auto& [type, text] : pays) {
    AccountPageData c = cardData(0);
    c.cardStats->autoPayType = type;
    const auto chips = accountChips(c);
    ASSERT_EQ(chips.size(), 1u);  // no due day: only the auto-pay chip
    EXPECT_EQ(chips.front(), (ChipSpec{QString::fromUtf8(text), ChipTone::mute}));
  }
}

// Balance math ----------------------------------------------------------------------------

TEST(BalanceMath, WithoutSnapshotOnlyTheHint) {
  EXPECT_EQ(balanceMathView(bankData(10), clockNow()).message, QString::fromLatin1(kNoSnapshotMathText));
  // A summary whose date is zero or negative counts as no snapshot, even though it carries a
  // balance of 100. The test is on the date, so a balance alone must not start a sum.
  EXPECT_EQ(balanceMathView(bankData(10, summaryAt(0, 100)), clockNow()).message, QString::fromLatin1(kNoSnapshotMathText));
  EXPECT_EQ(balanceMathView(bankData(10, summaryAt(-5, 100)), clockNow()).message, QString::fromLatin1(kNoSnapshotMathText));
  EXPECT_TRUE(balanceMathView(bankData(10, summaryAt(0, 100)), clockNow()).items.empty());
}

// Under the sum, while the latest snapshot and the transactions since the
// one before disagree: what the bank said, what they predicted, and the
// difference (transactions less bank).
TEST(BalanceMath, DriftingSnapshotShowsTheDifferenceUnderTheSum) {
  // The two snapshot balances differ on purpose: 900 in the summary and 1000 in `recordedBalance`.
  // The date 3/4 in the label comes from the summary, but the amount the bank said must be the
  // estimate's 1000.
  AccountPageData d = bankData(950, summaryAt(atMs(2025, 3, 4, 23), 900));
  d.estimate->hasMismatch = true;
  d.estimate->recordedBalance = 1000;
  d.estimate->predictedBalance = 950;
  BalanceMathView v = balanceMathView(d, clockNow());
  EXPECT_EQ(labelsOf(v.difference),
            (QStringList{"bank said 3/4", "vs", "from your transactions", "=", "difference to check"}));
  // Stops the test here if the row is shorter, since the indexed reads below would run past the
  // end. Terms sit at the even indexes and operators at the odd ones.
  ASSERT_EQ(v.difference.size(), 5u);
  EXPECT_EQ(v.difference[0].value, 1000);
  EXPECT_EQ(v.difference[2].value, 950);
  // 950 from the transactions less 1000 from the bank gives -50. The sign is kept, so a negative
  // value means the bank holds more than the transactions explain.
  EXPECT_EQ(v.difference[4].value, -50);
  EXPECT_TRUE(v.difference[4].strong);
  d.estimate->hasMismatch = false;  // they agree: nothing under the sum
  d.estimate->predictedBalance.reset();
  EXPECT_TRUE(balanceMathView(d, clockNow()).difference.empty());
}

TEST(BalanceMath, TheTermsAreTheEstimatesOwnAndAddUpToTheHeadline) {
  // The summary says 1000 on 3/4 and the terms say 900 on 3/1. Starting from the summary would
  // give 1000 + 200 - 75 - 20 = 1105, which does not match the headline of 1005.
  AccountPageData d = bankData(1005, summaryAt(atMs(2025, 3, 4, 23), 1000));
  // The estimate's own snapshot of Mar 1, not the summary's; money out pending or not.
  AccountBalanceTerms t;
  t.snapshotBalance = 900;
  t.snapshotDateMs = atMs(2025, 3, 1);
  t.income = 200;
  t.spentPosted = 75;
  t.pendingOut = 20;
  t.estimate = 1005;
  d.balanceTerms = t;
  const BalanceMathView v = balanceMathView(d, clockNow());
  // The subtraction sign comes from the shared constant, so the expected list follows the
  // character the view uses instead of assuming a plain hyphen.
  const QString minus(kMinusSign);
  EXPECT_EQ(labelsOf(v.items), (QStringList{"snapshot 3/1", "+", "income since", minus, "spent since", minus, "pending",
                                             "=", "available"}));
  EXPECT_EQ(v.items[0].value, 900);
  EXPECT_EQ(v.items[2].value, 200);
  EXPECT_EQ(v.items[4].value, 75);
  EXPECT_EQ(v.items[6].value, 20);
  EXPECT_EQ(v.items[8].value, 1005);
  // 900 + 200 - 75 - 20 = 1005. The exact comparison of doubles holds because all the values are
  // whole numbers; amounts with cents could be off by a rounding error and would need a tolerance.
  EXPECT_EQ(v.items[0].value + v.items[2].value - v.items[4].value - v.items[6].value, v.items[8].value);
  EXPECT_TRUE(v.items[8].strong);
  EXPECT_FALSE(v.utilization.has_value());
  // Before the terms arrive only the headline figure stands.
  d.balanceTerms.reset();
  EXPECT_EQ(labelsOf(balanceMathView(d, clockNow()).items), QStringList{"available"});
}

TEST(BalanceMath, CardTermsAndUtilization) {
  // 1250 owed against a limit of 1000 is 125%, so this card also exercises the cap on the
  // utilization ratio.
  AccountPageData c = cardData(1250, 1000);
  CcChargeRow pending;
  pending.status = QStringLiteral("pending");
  pending.amount = 250;
  CcChargeRow billed;
  billed.status = QStringLiteral("billed");
  billed.amount = 1000;
  // A paid charge is no longer owed. If its 77 were counted, the total would be 1327 instead of
  // 250 + 1000 = 1250.
  CcChargeRow paid;
  paid.status = QStringLiteral("paid");
  paid.amount = 77;
  c.charges = {pending, billed, paid};
  BalanceMathView v = balanceMathView(c, clockNow());
  EXPECT_EQ(labelsOf(v.items), (QStringList{"pending", "+", "ready to be billed", "=", "owed now"}));
  EXPECT_EQ(v.items[0].value, 250);
  EXPECT_EQ(v.items[2].value, 1000);
  EXPECT_EQ(v.items[4].value, 1250);
  ASSERT_TRUE(v.utilization);
  // Both the ratio and the percentage in the caption stop at the cap: 1.25 becomes 1.0 and the
  // text says 100%, not 125%.
  EXPECT_EQ(v.utilization->ratio, 1.0);
  EXPECT_EQ(v.utilization->caption, "100% of $1,000.00 limit");
  EXPECT_EQ(utilizationView(333, 1000).caption, "33% of $1,000.00 limit");
  // 125 of 1000 is exactly 12.5%. Rounding halves to even would print 12%, so this case fixes the
  // rounding rule.
  EXPECT_EQ(utilizationView(125, 1000).caption, "13% of $1,000.00 limit");  // half away from zero
  // A negative amount owed, such as a credit on the card, gives an empty bar instead of a negative
  // ratio.
  EXPECT_EQ(utilizationView(-20, 1000).ratio, 0.0);
  EXPECT_FALSE(balanceMathView(cardData(100), clockNow()).utilization);
  // A limit of 0 is treated like no limit. There is nothing to divide by, so no utilization is
  // shown.
  EXPECT_FALSE(balanceMathView(cardData(100, 0), clockNow()).utilization);
}

// What is late is named late, never ready to be billed: the terms still add
// up to what the card owes. Due the 20th, today 26 February 2026: a charge
// of 10 January is due 20 February (late), one of 1 February 20 March.
TEST(BalanceMath, ALateStatementBalanceIsATermOfItsOwn) {
  // The clock is passed in as a fixed time, because whether a charge is late depends on today.
  // With the real clock, the 1 February charge would turn late after 20 March and change the
  // expected terms.
  const QDateTime now(QDate(2026, 2, 26), QTime(11, 0));
  // Builds a charge at 9:00 local time on the given day. The charge date matters here because,
  // together with the card's due day, it decides which statement the charge falls on.
  const auto charge = [](const char* status, double amount, const QDate& day) {
    CcChargeRow c;
    c.status = QString::fromLatin1(status);
    c.amount = amount;
    c.chargeDate = QDateTime(day, QTime(9, 0)).toMSecsSinceEpoch();
    return c;
  };
  struct Case {
    const char* what;
    std::vector<CcChargeRow> charges;
    QStringList terms;
  };
  // The pending term stays even at $0.00, while the late and the ready-to-be-billed terms appear
  // when they have an amount. In the first case 15.99 + 442.17 = 458.16, with no
  // ready-to-be-billed term between them.
  const Case cases[] = {
      {"late only",
       {charge("pending", 15.99, QDate(2026, 2, 24)), charge("billed", 442.17, QDate(2026, 1, 10))},
       {"$15.99 pending", "+", "$442.17 late", "=", "$458.16 owed now"}},
      {"late and later",
       {charge("billed", 100, QDate(2026, 1, 10)), charge("billed", 50, QDate(2026, 2, 1))},
       {"$0.00 pending", "+", "$50.00 ready to be billed", "+", "$100.00 late", "=", "$150.00 owed now"}},
      {"nothing late",
       {charge("billed", 50, QDate(2026, 2, 1))},
       {"$0.00 pending", "+", "$50.00 ready to be billed", "=", "$50.00 owed now"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The card's own total is 0, yet the expected "owed now" is $150.00 in the second case. The
    // final term must therefore come from the charges, or the sum on screen would not add up.
    AccountPageData d = cardData(0);
    d.cardStats->dueDay = 20;
    d.charges = k.charges;
    QStringList terms;
    for (const MathItem& i : balanceMathView(d, now).items)
      terms << (i.isOperator ? i.symbol : formatCurrency(i.value) + u' ' + i.label);
    EXPECT_EQ(terms, k.terms);
  }
}

// Info bar geometry -------------------------------------------------------------------------

TEST(InfoBarGeometry, FillAndMarks) {
  // 0.001 of 300 pixels is 0.3, which would be invisible, so a fill above zero gets at least 4
  // pixels. Zero and negative fractions stay at 0, and fractions above 1 stop at the full width.
  EXPECT_EQ(infoBarFillWidth(0.001, 300), 4);
  EXPECT_EQ(infoBarFillWidth(0, 300), 0);
  EXPECT_EQ(infoBarFillWidth(-1, 300), 0);
  EXPECT_EQ(infoBarFillWidth(1.7, 300), 300);
  EXPECT_EQ(infoBarFillWidth(0.5, 300), 150);
  EXPECT_EQ(infoBarFillWidth(0.5, 1), 1);  // narrower than the minimum fill: all of it
  EXPECT_EQ(infoBarFillWidth(0, 1), 0);
  EXPECT_EQ(infoBarFillWidth(0.5, 0), 0);
  // The mark is 2 pixels wide and centred on its position: 0.3 of 300 is 90, less 1 gives 89. The
  // left edge is then kept between 0 and width - 2, so a mark at 1 or beyond sits at 298, inside
  // the bar.
  EXPECT_EQ(infoBarMarkLeft(0.3, 300), 89);
  EXPECT_EQ(infoBarMarkLeft(0, 300), 0);
  EXPECT_EQ(infoBarMarkLeft(1, 300), 298);
  EXPECT_EQ(infoBarMarkLeft(4, 300), 298);
  EXPECT_EQ(infoBarMarkLeft(0.5, 2), 0);
  EXPECT_FALSE(infoBarMarkLeft(0.5, 1).has_value());  // no place for a 2-pixel mark
}

// Info panel --------------------------------------------------------------------------------

TEST(AccountPanel, CardLimitsAndAlerts) {
  const QDateTime now = at(2025, 3, 12, 10);
  AccountPageData c = cardData(1500, 5000);
  // With 1500 owed, a limit of 5000 and an alert at 2000, the two bars use different scales.
  // Credit used is 1500 / 5000 = 0.3, and the alert bar is 1500 / 2000 = 0.75.
  c.cardStats->spendingAlertLimit = 2000;
  auto sections = accountPanelSections(c, now);
  ASSERT_EQ(sections.size(), 4u);
  EXPECT_EQ(sections[0].title, "LIMITS & ALERTS");
  const PanelItem* used = findItem(sections, "Credit used");
  ASSERT_TRUE(used);
  EXPECT_EQ(used->value, "$1,500.00 of $5,000.00 · 30%");
  EXPECT_DOUBLE_EQ(used->fraction, 0.3);
  // The ratio is exactly 30% here, so this pins the boundary: orange already applies at 30%, not
  // only above it.
  EXPECT_EQ(used->color, (PanelColor{kBarOrange, false}));
  ASSERT_EQ(used->marks.size(), 2u);
  EXPECT_EQ(used->marks[0], (BarMarkSpec{0.3, {kBarMarkGrey, false}}));
  // The alert mark is placed on the limit's scale, 2000 / 5000 = 0.4, so it can be compared with
  // the fill of the same bar.
  EXPECT_DOUBLE_EQ(used->marks[1].position, 0.4);
  EXPECT_TRUE(used->marks[1].color.error);
  EXPECT_EQ(used->leftCaption, QString("| 30% = $1,500.00"));
  EXPECT_EQ(used->rightCaption, QString("| alert at $2,000.00"));
  const PanelItem* room = findItem(sections, "Room before the pay-down alert");
  ASSERT_TRUE(room);
  EXPECT_EQ(room->value, "$500.00 left");
  EXPECT_EQ(room->color, (PanelColor{kBarGreen, false}));
  EXPECT_DOUBLE_EQ(room->fraction, 0.75);

  // An alert above the limit: no alert mark or caption, but its own bar.
  c.cardStats->spendingAlertLimit = 6000;
  sections = accountPanelSections(c, now);
  // Assigning to `sections` replaced the items that `used` pointed to, so it is looked up again.
  // The one mark left is the 30% mark; an alert at 6000 of 5000 would fall beyond the end of the
  // bar.
  used = findItem(sections, "Credit used");
  EXPECT_EQ(used->marks.size(), 1u);
  EXPECT_FALSE(used->rightCaption.has_value());
  EXPECT_TRUE(findItem(sections, "Room before the pay-down alert"));

  // Owing more than the alert.
  c.cardStats->spendingAlertLimit = 1000;
  sections = accountPanelSections(c, now);
  // The label changes along with the sign: 1500 owed less the alert of 1000 is shown as a positive
  // $500.00 under a different name, so the row never shows a negative room.
  const PanelItem* over = findItem(sections, "Over your alert by");
  ASSERT_TRUE(over);
  EXPECT_EQ(over->value, "$500.00");
  EXPECT_TRUE(over->color.error);
  EXPECT_GE(over->fraction, 1.0);

  // Nothing set: no bars, three "Not set" rows; a zero alert shows as an amount.
  AccountPageData bare = cardData(10);
  sections = accountPanelSections(bare, now);
  for (const PanelItem& i : sections[0].items) EXPECT_NE(i.kind, PanelItem::Kind::bar) << i.label.toStdString();
  EXPECT_EQ(findItem(sections, "Credit limit")->value, "Not set");
  EXPECT_EQ(findItem(sections, "Alert when owed passes")->value, "Not set");
  EXPECT_EQ(findItem(sections, "Monthly budget")->value, "Not set");
  // An alert of 0 is set, so it is shown as $0.00 and not "Not set". It still gets no bar, since a
  // bar scaled to zero has no meaningful fill.
  bare.cardStats->spendingAlertLimit = 0;
  sections = accountPanelSections(bare, now);
  EXPECT_EQ(findItem(sections, "Alert when owed passes")->value, "$0.00");
  EXPECT_FALSE(findItem(sections, "Room before the pay-down alert"));
}

TEST(AccountPanel, CardBudgetUsesThisMonthsCharges) {
  AccountPageData c = cardData(0);
  c.cardStats->monthlyBudget = 100;
  CcChargeRow inMonth;
  inMonth.amount = 120;
  inMonth.chargeDate = atMs(2025, 3, 2, 12);
  // Paid charges count toward the budget, because it measures what was spent in the month and not
  // what is still owed.
  inMonth.status = QStringLiteral("paid");
  CcChargeRow lastMonth = inMonth;
  lastMonth.chargeDate = atMs(2025, 2, 27);
  c.charges = {inMonth, lastMonth};
  const auto sections = accountPanelSections(c, at(2025, 3, 12, 10));
  const PanelItem* b = findItem(sections, "Monthly card budget");
  ASSERT_TRUE(b);
  // 120 / 100 gives 120%, so the text is not capped the way the utilization caption is. Had the
  // February charge been counted too, this would read $240.00.
  EXPECT_EQ(b->value, "$120.00 of $100.00 · 120%");
  EXPECT_TRUE(b->color.error);
}

TEST(AccountPanel, CardDatesAndAutopay) {
  const QDateTime now = at(2025, 3, 12, 10);
  AccountPageData c = cardData(0);
  // The three due days surround today, 12 March. Day 12 is still this month's payment and reads
  // "today", day 13 uses the singular "1 day", and day 1 has passed, so it rolls over to 1 April,
  // 20 days on.
  c.cardStats->dueDay = 12;
  auto sections = accountPanelSections(c, now);
  EXPECT_EQ(findItem(sections, "Payment due")->value, "the 12th · next Mar 12 (today)");
  c.cardStats->dueDay = 13;
  sections = accountPanelSections(c, now);
  EXPECT_EQ(findItem(sections, "Payment due")->value, "the 13th · next Mar 13 (1 day)");
  c.cardStats->dueDay = 1;
  sections = accountPanelSections(c, now);
  EXPECT_EQ(findItem(sections, "Payment due")->value, "the 1st · next Apr 1 (20 days)");
  EXPECT_EQ(findItem(sections, "Statement closes")->value, "Not set");
  EXPECT_EQ(findItem(sections, "Payment reminder")->value, "3 days before");
  EXPECT_EQ(findItem(sections, "Annual fee")->value, "None");

  struct Pay {
    std::optional<QString> type;
    std::optional<double> amount;
    const char* text;
  };
  // Types are matched by exact case, so "Full" reads as "Off". A fixed payment without an amount
  // still shows as fixed, but without inventing a figure.
  const Pay pays[] = {{QString("full"), {}, "Statement balance"},
                      {QString("minimum"), {}, "Minimum payment"},
                      {QString("fixed"), 150.0, "Fixed $150.00"},
                      {QString("fixed"), {}, "Fixed amount"},
                      {QString("Full"), {}, "Off"},
                      {{}, {}, "Off"}};
  for (const Pay& p : pays) {
    c.cardStats->autoPayType = p.type;
    c.cardStats->autoPayAmount = p.amount;
    // The vector is a temporary that lives until the end of the full expression, so the pointer
    // from `findItem` may be read here but not kept for a later statement.
    EXPECT_EQ(findItem(accountPanelSections(c, now), "Autopay")->value, QString::fromUtf8(p.text));
  }
  c.cardStats->autoPayDaysBefore = 1;
  c.cardStats->statementDay = 22;
  c.cardStats->annualFee = 95;
  c.cardStats->feeType = QStringLiteral("annual");
  c.cardStats->feeMonth = 3;
  c.cardStats->feeDay = 15;
  sections = accountPanelSections(c, now);
  EXPECT_EQ(findItem(sections, "Payment reminder")->value, "1 day before");
  EXPECT_EQ(findItem(sections, "Statement closes")->value, "the 22nd");
  EXPECT_EQ(findItem(sections, "Annual fee")->value, "$95.00 / year · billed Mar 15");
  // The fee's month and day are still set from the annual case, yet a monthly fee shows no billing
  // date.
  c.cardStats->feeType = QStringLiteral("monthly");
  c.cardStats->annualFee = 9;
  EXPECT_EQ(findItem(accountPanelSections(c, now), "Annual fee")->value, "$9.00 / month");
}

TEST(AccountPanel, CardRewardsAndIdentity) {
  CcRewardRateRow cat;
  cat.rewardType = QStringLiteral("category");
  cat.categoryId = QStringLiteral("dining");
  cat.categoryName = QStringLiteral("Dining");
  cat.rewardPercent = 1.5;
  CcRewardRateRow base;
  base.rewardType = QStringLiteral("base");
  base.rewardPercent = 3;
  base.rewardUnit = QStringLiteral("points");
  // A rate that has no category name is labelled "Everything Else", even when its type is not
  // "base". Without a unit the number is a percentage, and whole numbers are written without
  // decimals.
  CcRewardRateRow site;
  site.rewardType = QStringLiteral("site");
  site.rewardPercent = 5;
  EXPECT_EQ(rewardRateChip(cat), std::make_pair(QString("Dining"), QString("1.5%")));
  EXPECT_EQ(rewardRateChip(base), std::make_pair(QString("Everything Else"), QString("3 points")));
  EXPECT_EQ(rewardRateChip(site), std::make_pair(QString("Everything Else"), QString("5%")));

  AccountPageData c = cardData(0);
  auto sections = accountPanelSections(c, at(2025, 3, 12));
  ASSERT_EQ(sections[2].title, "REWARDS");
  EXPECT_EQ(sections[2].items.front().value, "No reward rates set.");
  EXPECT_EQ(sections[2].items.back().kind, PanelItem::Kind::manageRates);
  c.rewardRates = {cat, base};
  // The stored note disagrees with the rates on purpose. The row must show text built from the two
  // rates, so "2x dining" must not appear anywhere in it.
  c.cardStats->rewardsNote = QStringLiteral("2x dining");
  c.cardStats->cardNetwork = QStringLiteral("amex");
  c.cardStats->lastFour = QStringLiteral("4242");
  // The APR is stored as a fraction, so 0.2499 shows as 24.99%. The bank's APY is stored as a
  // percentage, where 4.5 shows as 4.50%. Mixing up the two would be wrong by a factor of 100.
  c.cardStats->apr = 0.2499;
  c.cardStats->cardColor = QStringLiteral("#aa0000");
  sections = accountPanelSections(c, at(2025, 3, 12));
  ASSERT_EQ(sections[2].items.size(), 3u);
  EXPECT_EQ(sections[2].items[0].rates.size(), 2u);
  // The note reads as the chips beside it, whatever an older build stored.
  EXPECT_EQ(sections[2].items[1].value, "1.5% Dining | 3x pts Everything Else");
  EXPECT_EQ(findItem(sections, "Network")->value, "American Express");
  EXPECT_EQ(findItem(sections, "Number")->value, "****4242");
  EXPECT_EQ(findItem(sections, "APR")->value, "24.99%");
  EXPECT_EQ(findItem(sections, "Color")->value, "#AA0000");
  EXPECT_EQ(findItem(sections, "Color")->swatch, 0xFFAA0000u);
  EXPECT_EQ(findItem(sections, "Issuer")->value, "Not set");
  c.cardStats->cardNetwork = QStringLiteral("jcb");
  c.cardStats->cardColor.reset();
  sections = accountPanelSections(c, at(2025, 3, 12));
  EXPECT_EQ(findItem(sections, "Network")->value, "Other");
  EXPECT_EQ(findItem(sections, "Color")->value, "Institution color");
  // With the card's colour cleared and no institution colour either, the swatch falls back to the
  // same red default the header uses.
  EXPECT_EQ(findItem(sections, "Color")->swatch, 0xFFD32F2Fu);
}

TEST(AccountPanel, BankFloorBar) {
  AccountPageData d = bankData(300);
  d.bankAccount = BankAccount{};
  // The reminder level is the minimum plus the safety buffer. With no buffer set, both marks fall
  // on the same place.
  d.bankAccount->targetMinBalance = 500;
  auto sections = accountPanelSections(d, at(2025, 3, 12, 10));
  ASSERT_EQ(sections.size(), 5u);
  const PanelItem* floor = findItem(sections, "Available vs. your floor");
  ASSERT_TRUE(floor);
  // The scale is 1.25 times the larger of the balance and the reminder level: 500 * 1.25 = 625.
  // The fill is 300 / 625 = 0.48 and the marks are at 500 / 625 = 0.8, which leaves space to the
  // right of them.
  EXPECT_DOUBLE_EQ(floor->fraction, 0.48);  // scale 625
  EXPECT_TRUE(floor->color.error);
  ASSERT_EQ(floor->marks.size(), 2u);
  EXPECT_DOUBLE_EQ(floor->marks[0].position, 0.8);
  EXPECT_DOUBLE_EQ(floor->marks[1].position, 0.8);
  EXPECT_EQ(floor->leftCaption, QString("| min $500.00"));
  EXPECT_EQ(floor->rightCaption, QString("| nudge at $500.00"));
  const PanelItem* below = findItem(sections, "Below the low-balance reminder by");
  ASSERT_TRUE(below);
  EXPECT_EQ(below->value, "$200.00");
  EXPECT_EQ(findItem(sections, "Safety buffer")->value, "$0.00");
  EXPECT_EQ(findItem(sections, "Threshold alerts")->value, "Off");

  d.bankAccount->safetyBuffer = 100;
  d.bankAccount->thresholdEnabled = 1;
  // Now the balance is the larger value, so the scale is 800 * 1.25 = 1000. The reminder level
  // rises to 500 + 100 = 600, which leaves 800 - 600 = $200.00 of room.
  d.estimate->estimatedBalance = 800;
  sections = accountPanelSections(d, at(2025, 3, 12, 10));
  floor = findItem(sections, "Available vs. your floor");
  EXPECT_DOUBLE_EQ(floor->fraction, 0.8);  // scale 1,000
  EXPECT_EQ(floor->color, (PanelColor{kBarGreen, false}));
  EXPECT_EQ(findItem(sections, "Room before the low-balance reminder")->value, "$200.00");
  EXPECT_EQ(findItem(sections, "Threshold alerts")->value, "On");

  // Nothing above zero: no scale, no marks.
  d.bankAccount->targetMinBalance = 0;
  d.bankAccount->safetyBuffer.reset();
  d.estimate->estimatedBalance = -50;
  sections = accountPanelSections(d, at(2025, 3, 12));
  floor = findItem(sections, "Available vs. your floor");
  // With a minimum of 0 and a balance of -50 there is no positive value to scale by. The fill must
  // be a plain 0 and not the result of dividing by zero.
  EXPECT_EQ(floor->fraction, 0);
  EXPECT_TRUE(floor->marks.empty());
}

TEST(AccountPanel, BankWithoutMinimumShowsOnlyTheHint) {
  AccountPageData d = bankData(300);
  auto sections = accountPanelSections(d, at(2025, 3, 12));
  ASSERT_EQ(sections[0].items.size(), 2u);  // hint and threshold alerts, also with no row
  EXPECT_EQ(sections[0].items[0].kind, PanelItem::Kind::hint);
  EXPECT_EQ(sections[0].items[1].label, "Threshold alerts");
  // A row with nothing filled in must look the same as no row at all: the same two items, and no
  // floor bar.
  d.bankAccount = BankAccount{};
  sections = accountPanelSections(d, at(2025, 3, 12));
  EXPECT_EQ(sections[0].items.size(), 2u);
  EXPECT_EQ(sections[2].title, "HISTORY CHECK");
  EXPECT_EQ(sections[2].items[0].kind, PanelItem::Kind::historyCheck);
}

TEST(AccountPanel, BankSnapshotAgeAndIdentity) {
  AccountPageData d = bankData(0);
  // A reference into the optional estimate, so each change below is seen by the next call. It
  // stays valid as long as `d.estimate` is not reset or replaced.
  auto& a = d.estimate->account;
  EXPECT_EQ(findItem(accountPanelSections(d, at(2025, 3, 12)), "Last snapshot")->value, "None yet");
  a.lastSnapshotDate = atMs(2025, 3, 10, 16);  // 30 hours before
  EXPECT_EQ(findItem(accountPanelSections(d, at(2025, 3, 11, 22)), "Last snapshot")->value, "Mar 10, 2025 · 1 day ago");
  // The age counts full 24-hour spans, not calendar dates. Yesterday at 23:00 is 11 hours ago,
  // which is 0 full days and reads "today".
  a.lastSnapshotDate = atMs(2025, 3, 11, 23);  // yesterday 23:00, 11 hours later
  EXPECT_EQ(findItem(accountPanelSections(d, at(2025, 3, 12, 10)), "Last snapshot")->value, "Mar 11, 2025 · today");
  // The dates are eleven apart, yet the text says 10 days. Eleven full days take 264 hours, so
  // this result needs an hour less between the two times, as in a time zone whose clocks go
  // forward in between. The expectation depends on the zone the test runs in.
  a.lastSnapshotDate = atMs(2025, 3, 1, 10);
  EXPECT_EQ(findItem(accountPanelSections(d, at(2025, 3, 12, 10)), "Last snapshot")->value, "Mar 1, 2025 · 10 days ago");
  a.apy = 4.5;
  a.statementDay = 3;
  a.accountType = QStringLiteral("money_market");
  a.accountTier = QStringLiteral("secondary");
  a.institution = QStringLiteral("Local CU");
  a.notes = QStringLiteral("");
  auto sections = accountPanelSections(d, at(2025, 3, 12));
  EXPECT_EQ(findItem(sections, "APY")->value, "4.50%");
  EXPECT_EQ(findItem(sections, "Interest credited")->value, "the 3rd");
  EXPECT_EQ(findItem(sections, "Type")->value, "Money market");
  EXPECT_EQ(findItem(sections, "Account tier")->value, "Secondary");
  EXPECT_EQ(findItem(sections, "Institution")->value, "Local CU");
  EXPECT_EQ(findItem(sections, "Institution")->swatch, 0xFF1F5FBFu);
  EXPECT_FALSE(findItem(sections, "Notes"));  // empty notes are left out
  EXPECT_EQ(findItem(sections, "Counts toward TAB")->value, "Yes");
}

// Full-history texts ------------------------------------------------------------------------

HistoryIssue issue(qint64 from, qint64 to, double residual, bool cancels = false, qint64 endsAt = 0) {
  // Makes one issue from `from` to `to`. With `cancels`, a second period up to `endsAt` carries
  // the opposite residual, so the two add up to zero; `endsAt` has no effect otherwise. A positive
  // residual means the bank holds more than expected.
  HistoryIssue i;
  i.pairs.push_back({{from, 0}, {to, 0}, residual});
  if (cancels) i.pairs.push_back({{to, 0}, {endsAt, 0}, -residual});
  i.cancels = cancels;
  return i;
}

TEST(FullHistoryTexts, SummaryAndLines) {
  FullHistoryResult none;
  // A default result has no checked periods, so it gets the hint instead of a claim that all 0
  // periods add up.
  EXPECT_EQ(fullHistoryResultLines(none).front().text, "Needs at least two snapshots to check.");

  FullHistoryResult ok;
  ok.pairCount = 1200;
  ok.txCount = 15000;
  ok.first = ReconSnapshot{atMs(2015, 1, 5), 0};
  ok.last = ReconSnapshot{atMs(2025, 3, 1), 0};
  auto lines = fullHistoryResultLines(ok);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "All 1,200 snapshot periods from Jan 5, 2015 to Mar 1, 2025 add up (15,000 transactions).");
  EXPECT_TRUE(lines[0].success);

  FullHistoryResult timing = ok;
  // One issue covering two periods, +30 and then -30. It counts as 1 in the summary, and because
  // it evens out nothing is reported as missing.
  timing.issues.push_back(issue(atMs(2025, 1, 1), atMs(2025, 2, 1), 30, true, atMs(2025, 3, 1)));
  lines = fullHistoryResultLines(timing);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text,
            "1 of 1,200 snapshot periods from Jan 5, 2015 to Mar 1, 2025 do not add up -- all of them timing (money in "
            "transit), nothing missing.");
  EXPECT_EQ(lines[1].text, "1/1 to 2/1: ");
  EXPECT_EQ(lines[1].bold, "$30.00 more at the bank");
  EXPECT_EQ(lines[1].tail, " -- timing, evens out by the 3/1 snapshot.");

  FullHistoryResult mixed = timing;
  HistoryIssue lost = issue(atMs(2025, 2, 1), atMs(2025, 3, 1), -1234.5);
  // The two transactions, -1000 and -234.50, add up to exactly the residual of -1234.50. That is
  // what lets the line name them as the likely cause. The text shows the amounts without their
  // signs.
  lost.moves.push_back({{atMs(2025, 3, 1), 0}, {{"t1", 0, -1000, "Rent"}, {"t2", 0, -234.5, "Gas"}}, true});
  mixed.issues.push_back(lost);
  lines = fullHistoryResultLines(mixed);
  // The net is 30 - 30 - 1234.50, shown without its sign. The timing issue adds to the count of 2
  // but nothing to the amount.
  EXPECT_TRUE(lines[0].text.endsWith("do not add up; $1,234.50 net is unaccounted for."));
  EXPECT_TRUE(lines[0].text.startsWith("2 of 1,200"));
  EXPECT_EQ(lines[2].bold, "$1,234.50 less at the bank");
  EXPECT_EQ(lines[2].tail, " -- unexplained. Likely posted after the 3/1 snapshot: Rent $1,000.00 + Gas $234.50.");
}

TEST(FullHistoryTexts, TwentyLinesThenTheRest) {
  FullHistoryResult r;
  r.pairCount = 3000;
  r.first = ReconSnapshot{atMs(2015, 1, 1), 0};
  r.last = ReconSnapshot{atMs(2025, 1, 1), 0};
  // 25 separate one-day issues that do not cancel, five more than the list shows.
  for (int i = 0; i < 25; ++i) r.issues.push_back(issue(atMs(2020, 1, 1 + i), atMs(2020, 1, 2 + i), 10));
  const auto lines = fullHistoryResultLines(r);
  ASSERT_EQ(lines.size(), 22u);  // summary, 20 issues, the rest
  EXPECT_TRUE(lines[0].text.startsWith("25 of 3,000"));
  EXPECT_EQ(lines.back().text, "And 5 more.");
  // Exactly 20 issues fit, so the result is the summary plus 20 lines, and no closing line saying
  // "And 0 more."
  r.issues.resize(20);
  EXPECT_EQ(fullHistoryResultLines(r).size(), 21u);

  FullHistoryResult many = r;
  many.issues.clear();
  for (int i = 0; i < 1500; ++i) many.issues.push_back(issue(atMs(2020, 1, 1), atMs(2020, 1, 2), 1));
  EXPECT_TRUE(fullHistoryResultLines(many)[0].text.startsWith("1500 of 3,000"));  // issue count in plain digits
}

TEST(FullHistoryTexts, Status) {
  // No date means the check has never run, and the text then explains what it does. Once there is
  // a date, the explanation gives way to the day of the last check.
  EXPECT_EQ(fullHistoryStatusText(std::nullopt),
            "Adds up every snapshot period from the first snapshot to today to confirm nothing is missing. Never run.");
  EXPECT_EQ(fullHistoryStatusText(atMs(2025, 3, 12, 10)), "Last full check: Mar 12, 2025.");
}

}  // namespace
}  // namespace cw
