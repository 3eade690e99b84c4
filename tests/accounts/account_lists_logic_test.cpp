// The card list functions and the two bank groupings.
#include "accounts_fixture.h"
#include "features/accounts/account_lists_logic.h"

namespace cw {
namespace {

using test::at;

// `owed` is the whole open total with `pending` inside it: listCard(100, 40) has 60 billed on 2
// January and 40 pending on the 3rd. A pending part above the total makes the billed charge a
// credit, as listCard(-10, 30) gives -40. The id comes from `owed`, so tests that tell cards apart
// by id set their own.
CreditCardWithStats listCard(double owed, double pending = 0, std::optional<qint64> dueDay = std::nullopt,
                             std::optional<double> limit = std::nullopt, QDate billedOn = QDate(2025, 1, 2)) {
  CreditCardWithStats c;
  c.id = QStringLiteral("c%1").arg(owed);
  c.pendingBilledTotal = owed;
  c.pendingTotal = pending;
  // The open charges the figures come from: one billed, one pending.
  c.openCharges = {{billedOn, owed - pending, false, false}, {billedOn.addDays(1), pending, true, false}};
  c.dueDay = dueDay;
  c.creditLimit = limit;
  return c;
}

// `instName` and `inst` are two sources for one label; the grouping test below shows which wins.
BankAccountWithSnapshot listBank(const QString& id, std::optional<QString> instName, std::optional<QString> inst,
                                 std::optional<QString> color = std::nullopt,
                                 std::optional<QString> type = std::nullopt) {
  BankAccountWithSnapshot a;
  a.id = id;
  a.institutionName = std::move(instName);
  a.institution = std::move(inst);
  a.institutionPrimaryColor = std::move(color);
  a.accountType = std::move(type);
  return a;
}

// The wanted day is cut to the length of whichever month is tried. Day 30 seen from 31 January has
// passed, so February is tried with 30 again and gives the 28th. The time of day plays no part: at
// 18:00 on the 15th the 15th is still next, and at midnight on the 16th it is gone.
TEST(CardListLogic, NextDueDate) {
  struct Case {
    std::optional<qint64> day;
    QDateTime now;
    std::optional<QDate> expected;
  };
  const Case cases[] = {
      {31, at(2024, 2, 10, 9), QDate(2024, 2, 29)},   // leap February: cut to the 29th
      {31, at(2024, 3, 1, 9), QDate(2024, 3, 31)},
      {31, at(2025, 4, 10), QDate(2025, 4, 30)},
      {31, at(2025, 2, 28, 23), QDate(2025, 2, 28)},  // the cut day itself is today
      {15, at(2025, 6, 15, 18), QDate(2025, 6, 15)},  // due today
      {15, at(2025, 6, 16, 0), QDate(2025, 7, 15)},
      {15, at(2025, 12, 20), QDate(2026, 1, 15)},     // December rolls into January
      {31, at(2025, 1, 31, 12), QDate(2025, 1, 31)},
      {30, at(2025, 1, 31, 12), QDate(2025, 2, 28)},  // next month cut as well, never rolled over
      {0, at(2025, 6, 1), std::nullopt},
      {-3, at(2025, 6, 1), std::nullopt},
      {std::nullopt, at(2025, 6, 1), std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = nextDueDate(c.day, c.now);
    SCOPED_TRACE(c.now.toString(Qt::ISODate).toStdString());
    // An assertion, because the value is read below and must exist whenever one is expected.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) continue;
    EXPECT_EQ(got->date(), *c.expected);
    EXPECT_EQ(got->time(), QTime(0, 0));
  }
}

// By the card's standing: the date of its first due part, a late one
// included; what is owed but asked for by no due date is due later.
TEST(CardListLogic, DueGroups) {
  // Without a closing day a cycle closes on the due day: a charge of 10 May
  // is due 15 June with a 15th (14 days away), 16 June with a 16th (15).
  const QDateTime now = at(2025, 6, 1, 15);
  const QDate may10(2025, 5, 10);
  struct Case {
    const char* name;
    CreditCardWithStats c;
    CardDueGroup expected;
  };
  // The first two amounts set the threshold: 0.005 counts as nothing, 0.006 as owed. A late part
  // stays in the soon group however old it is. In the last two cases nothing billed is due: 40
  // owed and all pending is later, while 30 pending beside a billed credit of 40 totals -10 and is
  // nothing owed.
  const Case cases[] = {
      {"under a cent", listCard(0.005, 0, 2, {}, may10), CardDueGroup::nothingOwed},
      {"a credit", listCard(-40, 0, 2, {}, may10), CardDueGroup::nothingOwed},
      {"due in 14 days", listCard(0.006, 0, 15, {}, may10), CardDueGroup::soon},
      {"due in 15 days", listCard(0.006, 0, 16, {}, may10), CardDueGroup::later},
      {"due today", listCard(100, 0, 1, {}, QDate(2025, 5, 1)), CardDueGroup::soon},
      {"late since 1 May", listCard(100, 0, 1, {}, QDate(2025, 4, 1)), CardDueGroup::soon},
      {"late, a stored 0 held to the 1st", listCard(100, 0, 0), CardDueGroup::soon},
      {"no due day", listCard(100), CardDueGroup::later},
      {"pending only, nothing billed", listCard(40, 40, 15, {}, may10), CardDueGroup::later},
      {"pending beside a credit", listCard(-10, 30, 15, {}, may10), CardDueGroup::nothingOwed},
  };
  for (const Case& c : cases) EXPECT_EQ(cardDueGroup(c.c, now), c.expected) << c.name;
  EXPECT_EQ(enumName(CardDueGroup::nothingOwed), "CardDueGroup.nothingOwed");
  // Whole 24-hour periods: across the spring change 14 calendar days hold
  // only 13 full periods, so the 15th of March is still soon from the 1st.
  EXPECT_EQ(wholeDaysFromTodayTo(at(2025, 3, 15), at(2025, 3, 1, 12)), 13);
  // The charge of 10 February is due on 16 March, 15 calendar days away. The lost hour leaves 14
  // full periods, so the card is still soon, where the same gap in June is later.
  EXPECT_EQ(cardDueGroup(listCard(10, 0, 16, {}, QDate(2025, 2, 10)), at(2025, 3, 1, 12)), CardDueGroup::soon);
}

TEST(CardListLogic, UtilizationAndFilters) {
  // The share is held between 0 and 1: 1500 of 1000 gives 1.0, and a credit gives 0.0.
  EXPECT_EQ(cardUtilization(listCard(1500, 0, std::nullopt, 1000)), 1.0);
  EXPECT_EQ(cardUtilization(listCard(-50, 0, std::nullopt, 1000)), 0.0);
  EXPECT_DOUBLE_EQ(*cardUtilization(listCard(250, 0, std::nullopt, 1000)), 0.25);
  EXPECT_FALSE(cardUtilization(listCard(250)).has_value());
  // A limit of 0 counts as no limit, which also avoids dividing by it.
  EXPECT_FALSE(cardUtilization(listCard(250, 0, std::nullopt, 0)).has_value());

  // The amounts owed differ so that the results can be told apart by them. None of the cards has a
  // due day, so no billed part can be late and leave the ready filter.
  const std::vector<CreditCardWithStats> cards = {listCard(10, 10), listCard(20, 0.005), listCard(30, 29.999),
                                                  listCard(40, 0)};
  EXPECT_EQ(filterCards(cards, CardListFilter::all, at(2025, 2, 20, 10)).size(), 4u);
  const auto pending = filterCards(cards, CardListFilter::pending, at(2025, 2, 20, 10));
  ASSERT_EQ(pending.size(), 2u);  // 0.005 pending is nothing
  EXPECT_EQ(pending[0].pendingBilledTotal, 10);
  EXPECT_EQ(pending[1].pendingBilledTotal, 30);
  const auto ready = filterCards(cards, CardListFilter::readyToBill, at(2025, 2, 20, 10));
  // The third card's 0.001 is less than a cent and does not count as billed, just as the second's
  // 0.005 does not count as pending.
  ASSERT_EQ(ready.size(), 2u);  // billed parts 0, 19.995, 0.001, 40
  EXPECT_EQ(ready[0].pendingBilledTotal, 20);
  EXPECT_EQ(ready[1].pendingBilledTotal, 40);
}

// The label is institutionName when it is set, even if empty, then institution, then "Other".
// Groups stand in the order in which their first account appears, so "Harbor" leads and also takes
// in the later "c".
TEST(BankGroupings, ByInstitution) {
  const std::vector<BankAccountWithSnapshot> accounts = {
      listBank("a", QString("Harbor"), QString("ignored"), QString("#111111")),
      listBank("b", std::nullopt, QString("Credit Union")),
      listBank("c", QString("Harbor"), std::nullopt, QString("#222222")),  // joins with the first colour
      listBank("d", QString(""), QString("Shown?")),                       // an empty name is its own label
      listBank("e", std::nullopt, std::nullopt),
      listBank("f", std::nullopt, std::nullopt, QString("#333333")),
  };
  const auto groups = groupBanksByInstitution(accounts);
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0].label, "Harbor");
  ASSERT_EQ(groups[0].accounts.size(), 2u);
  EXPECT_EQ(groups[0].accounts[1].id, "c");
  EXPECT_EQ(groups[0].color, QString("#111111"));
  EXPECT_EQ(groups[1].label, "Credit Union");
  EXPECT_EQ(groups[2].label, "");
  EXPECT_EQ(groups[3].label, "Other");
  EXPECT_FALSE(groups[3].color.has_value());  // the first account's, even when a later one has one
}

// A type without a group of its own and a missing type both land in "Other", in list order.
TEST(BankGroupings, ByType) {
  const std::vector<BankAccountWithSnapshot> accounts = {
      listBank("a", std::nullopt, std::nullopt, std::nullopt, QString("brokerage")),
      listBank("b", std::nullopt, std::nullopt, std::nullopt, QString("checking")),
      listBank("c", std::nullopt, std::nullopt),
  };
  const auto groups = groupBanksByType(accounts);
  ASSERT_EQ(groups.size(), 2u);
  // Checking leads although the brokerage account comes first in the list: the order of groups is
  // fixed.
  EXPECT_EQ(groups[0].label, "Checking");
  EXPECT_EQ(groups[1].label, "Other");
  ASSERT_EQ(groups[1].accounts.size(), 2u);
  EXPECT_EQ(groups[1].accounts[0].id, "a");

  const auto all = groupBanksByType({listBank("m", std::nullopt, std::nullopt, std::nullopt, QString("money_market")),
                                     listBank("s", std::nullopt, std::nullopt, std::nullopt, QString("savings"))});
  ASSERT_EQ(all.size(), 2u);
  // The input has money market first, so this too shows the fixed order.
  EXPECT_EQ(all[0].label, "Savings");
  EXPECT_EQ(all[1].label, "Money market");
}

TEST(CardListTexts, SummaryCountsEveryCardAndSplitsPendingFromBilled) {
  // The card has no due day, so its billed 60 is ready and never late.
  EXPECT_EQ(cardPanelSummary({listCard(100, 40)}, at(2025, 2, 20, 10)).joined(), "1 card · $40.00 pending · $60.00 ready to be billed");
  const CardPanelSummary two = cardPanelSummary({listCard(100, 40), listCard(10)}, at(2025, 2, 20, 10));
  EXPECT_EQ(two.count, "2 cards");
  EXPECT_EQ(two.pending, "$40.00 pending");
  // 60 billed on the first card and 10 on the second.
  EXPECT_EQ(two.readyToBill, "$70.00 ready to be billed");
  // An empty part is left out of joined(), as the first line of this test shows.
  EXPECT_EQ(two.late, "");
  // Due the 5th: what was billed on 2 January was due 5 February, late on
  // the 20th; it is named late, not ready to be billed, in the summary, the
  // filter and a tile's figure.
  const QDateTime now = at(2025, 2, 20, 10);
  const CreditCardWithStats late = listCard(100, 40, 5);
  // With a due day of the 5th, a charge of 10 February falls in the cycle closing 5 March and is
  // due 5 April, so its 30 is still ready.
  const CreditCardWithStats later = listCard(30, 0, 5, {}, QDate(2025, 2, 10));
  EXPECT_EQ(cardPanelSummary({late, later}, now).joined(),
            "2 cards · $40.00 pending · $30.00 ready to be billed · $60.00 late");
  EXPECT_EQ(cardBilledParts(late, now).readyToBill, 0);
  EXPECT_EQ(cardBilledParts(late, now).late, 60);
  EXPECT_EQ(cardLateNote(cardBilledParts(late, now)), "$60.00 late");
  // Just the second card passes, since the first has its whole billed part late and 0 ready.
  EXPECT_EQ(filterCards({late, later}, CardListFilter::readyToBill, now).size(), 1u);
  EXPECT_EQ(cardTileFigure(late, CardListFilter::readyToBill, now).amount, 0);
}

TEST(CardListTexts, SubtitleAndDueLabels) {
  const QDateTime now = at(2025, 2, 20, 10);
  CreditCardWithStats c = listCard(10, 0, 5, {}, QDate(2025, 2, 1));  // on the cycle closing 5 February
  // Without the last four digits the stars stand alone, and a missing issuer leaves no empty slot
  // between the dots.
  EXPECT_EQ(cardTableSubtitle(c, now), "**** · due mar 5");
  c.lastFour = QStringLiteral("1234");
  c.issuer = QStringLiteral("Harbor");
  EXPECT_EQ(cardTableSubtitle(c, now), "****1234 · Harbor · due mar 5");
  c.dueDay = 0;  // the standing holds a stored 0 to the 1st
  EXPECT_EQ(cardTableSubtitle(c, now), "****1234 · Harbor · due mar 1");
  // What the standing asks for, not the next due day: a late part's date,
  // nothing for a card owing nothing or only pending charges.
  struct Label {
    CreditCardWithStats c;
    const char* text;
  };
  // The first card uses the default charge of 2 January, due 5 February and so late by the 20th.
  // The last has no due day either, yet reads "Nothing due": owing nothing is decided before the
  // missing day.
  const Label labels[] = {
      {listCard(10, 0, 5), "Late since Feb 5"},
      {listCard(0, 0, 5), "Nothing due"},
      {listCard(-20, 0, 5), "Nothing due"},
      {listCard(40, 40, 5, {}, QDate(2025, 2, 18)), "Nothing due"},
      {listCard(0), "Nothing due"},
  };
  for (const Label& l : labels) EXPECT_EQ(cardDueLabel(l.c, now), l.text) << l.c.pendingBilledTotal;
  c.dueDay.reset();
  EXPECT_EQ(cardTableSubtitle(c, now), "****1234 · Harbor");
  // This card still owes 10, so here the missing day is what the label names, while the subtitle
  // just drops its due part.
  EXPECT_EQ(cardDueLabel(c, now), "No due day");
}

TEST(CardListTexts, TileFigureByFilterAndUtilization) {
  // 100 open with 30 pending, so 70 is billed; without a due day all of it is ready.
  const CreditCardWithStats c = listCard(100, 30);
  EXPECT_EQ(cardTileFigure(c, CardListFilter::all, at(2025, 2, 20, 10)).amount, 100);
  EXPECT_EQ(cardTileFigure(c, CardListFilter::pending, at(2025, 2, 20, 10)).caption, "pending");
  EXPECT_EQ(cardTileFigure(c, CardListFilter::readyToBill, at(2025, 2, 20, 10)).amount, 70);
  EXPECT_EQ(cardFilterLabel(CardListFilter::readyToBill), "Ready to be billed");
  struct Case {
    double u;
    UtilizationTone tone;
  };
  // The bounds belong to the upper tone: 0.3 is already amber and 0.7 already error.
  for (const Case& k : {Case{0.29, UtilizationTone::green}, Case{0.3, UtilizationTone::amber},
                        Case{0.69, UtilizationTone::amber}, Case{0.7, UtilizationTone::error}})
    EXPECT_EQ(utilizationTone(k.u), k.tone) << k.u;
  EXPECT_EQ(utilizationText(std::nullopt), "no limit");
  EXPECT_EQ(utilizationText(0.285), "29%");
  // Halves go up: 12.5 gives 13, where rounding to the even number would give 12.
  EXPECT_EQ(utilizationText(0.125), "13%");
}

TEST(CardGrouping, FixedOrderNoEmptyGroupsAndUnmaskedTotals) {
  // The list starts with the card due last and the one owing nothing, so the expected order cannot
  // come from the input.
  const QDateTime now = at(2025, 3, 12, 10);
  const QDate feb10(2025, 2, 10);
  CreditCardWithStats later = listCard(100, 0, 5, {}, feb10);  // due 5 April
  later.id = QStringLiteral("later");
  CreditCardWithStats idle = listCard(0, 0, 20, {}, feb10);
  idle.id = QStringLiteral("idle");
  CreditCardWithStats soon1 = listCard(50, 0, 20, {}, feb10);  // due 20 March
  soon1.id = QStringLiteral("soon1");
  CreditCardWithStats soon2 = listCard(25.5, 0, 14, {}, feb10);  // due 14 March
  soon2.id = QStringLiteral("soon2");
  const auto groups = groupCardsByDue({later, idle, soon1, soon2}, now);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(cardDueGroupLabel(groups[0].group), "DUE IN THE NEXT 2 WEEKS");
  EXPECT_EQ(cardDueGroupLabel(groups[1].group), "DUE LATER");
  EXPECT_EQ(cardDueGroupLabel(groups[2].group), "NOTHING OWED");
  ASSERT_EQ(groups[0].cards.size(), 2u);
  // soon1 is due on the 20th and soon2 on the 14th, so cards inside a group are not sorted by
  // date.
  EXPECT_EQ(groups[0].cards[0].id, "soon1");  // list order within a group
  // 50 and 25.5, the sum over this group's cards.
  EXPECT_DOUBLE_EQ(groups[0].owed, 75.5);
  // A group without cards is left out, so one card gives one group and an empty list gives none.
  EXPECT_EQ(groupCardsByDue({later}, now).size(), 1u);
  EXPECT_TRUE(groupCardsByDue({}, now).empty());
}

TEST(CardGrouping, TileDetailLine) {
  struct Case {
    double owed;
    std::optional<double> limit;
    std::optional<qint64> due;
    std::optional<double> apr;
    QString expected;
  };
  // A part without a value is dropped together with its separator, down to an empty line in the
  // last case. A limit of 0 drops the share as a missing one does. The ordinals cover 11th, which
  // must not follow the 1st, and the rate is a fraction: 0.2499 shows as 24.99%.
  const Case cases[] = {
      {950, 1000, 22, 0.2499, "95% of $1,000.00 limit used  ·  Due 22nd  ·  24.99% APR"},
      {890, 1000, 11, std::nullopt, "89% of $1,000.00 limit used  ·  Due 11th"},
      {5, 1000, 1, std::nullopt, "1% of $1,000.00 limit used  ·  Due 1st"},  // 0.5 % goes up
      {10, 0, 3, 0.18, "Due 3rd  ·  18.00% APR"},
      {10, std::nullopt, std::nullopt, 0.2, "20.00% APR"},
      {10, 0, std::nullopt, std::nullopt, ""},
  };
  for (const Case& k : cases) {
    CreditCardWithStats c = listCard(k.owed, 0, k.due, k.limit);
    c.apr = k.apr;
    // No current time is passed, so the line names the stored day of the month, not a computed due
    // date.
    EXPECT_EQ(cardTileDetailLine(c), k.expected) << k.expected.toStdString();
  }
}

// Charges are sorted by status text, and each side keeps the order in which they arrived.
TEST(CardGrouping, ChargeSplitKeepsStreamOrderAndDropsPaid) {
  auto charge = [](const char* id, const char* status) {
    CcChargeRow r;
    r.id = QString::fromLatin1(id);
    r.status = QString::fromLatin1(status);
    return r;
  };
  // "paid" belongs to neither side, and a status the split does not know, here "disputed", is
  // dropped in the same way: six charges go in and four come out.
  const CardChargeSplit s = splitCardCharges(
      {charge("p1", "pending"), charge("b1", "billed"), charge("x", "paid"), charge("p2", "pending"),
       charge("b2", "billed"), charge("odd", "disputed")});
  ASSERT_EQ(s.pending.size(), 2u);
  EXPECT_EQ(s.pending[1].id, "p2");
  ASSERT_EQ(s.billed.size(), 2u);
  EXPECT_EQ(s.billed[0].id, "b1");
}

}  // namespace
}  // namespace cw
