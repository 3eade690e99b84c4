// What each card screen says a card is billed, is due, is late and holds as
// credit, read through the program's own wiring (registered routes and
// screens, Home after an unlock), against the figures worked out by hand
// from the rows and against schedule::cardStanding. Today is Thursday 26
// February 2026, 11:00 in New York.
//
// The cards, by hand (due day, closing day):
// - Travel Card (20th, closes the 25th, 24.99% APR). Hotel 50 of 5 December
//   (due 20 January) paid with 60 on 10 January: 10 over, a credit. Airline
//   300 of 10 January (closes 25 January, due 20 February); part payments of
//   100 (2 February) and 50 (5 February, undone). A returned purchase of 40
//   (15 February, posted). Dinner 120 of 1 February (closes 25 February, due
//   20 March). Taxi 45 of today, billed after the closing day (due 20
//   April). Pending: Coffee 15 and a refund of 25 not yet posted.
//   Owed 515 - 160 - 40 + 15 - 25 = 305; billed 515 - 160 - 40 = 315. The
//   payments' money and the posted credits pay the earliest due dates: 20
//   January nothing; 20 February 300 - 100 - 10 - 40 = 150, late 6 days (the
//   pending refund counts for nothing due); 20 March 120; 20 April 45. The
//   statement that closed 25 February asks for 150 + 120 = 270.
// - Credit Card (28th): Dinner 100 of 1 February paid with 150: a credit of
//   50, nothing billed, nothing due.
// - Month-End Card (31st): Books 80 of 20 January, on the cycle closing 31
//   January, due on February's last day, the 28th: in 2 days.
// - Fresh Card (5th, 19.99% APR): a balance of 100 entered today, due 5
//   March: nothing late.
// - Next Month Card (28th): Lamp 60 of 10 February, on the cycle closing 28
//   February: due 28 March, nothing due this month.
#include <QLabel>
#include <QTabBar>

#include "app/app_router.h"
#include "card_table_fixture.h"
#include "core/utils/currency_formatter.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/components/card_list_views.h"
#include "features/accounts/ui/components/credit_cards_panel.h"
#include "features/bills/bills_overview_provider.h"
#include "features/bills/ui/account_upcoming/account_upcoming.h"
#include "features/credit_cards/per_card_logic.h"
#include "features/credit_cards/ui/cc_charges_screen.h"
#include "features/credit_cards/ui/cc_reconcile_screen.h"
#include "features/credit_cards/ui/components/billing_state_banner.h"
#include "features/credit_cards/ui/components/cc_misc_widgets.h"
#include "features/credit_cards/ui/components/per_card_tab.h"
#include "features/credit_cards/ui/components/section_tiles.h"
#include "features/expenses/ui/components/batch_charge_row.h"
#include "features/expenses/ui/components/transactions_rows.h"
#include "home_after_unlock.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/theme.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace card_standing {

// One card of the table and what its screens say, by hand.
struct CardCase {
  QString name;
  // The per-card tab: its wide alert strip (label, value, text of each
  // tile) and its narrow BILLED tile.
  QStringList alertStrip;
  QString billedTile;
  bool tabIcon;
  QString chip;        // the Transactions tab's due chip, "|warn" or "|mute"
  double readyToBill;  // on the card list
  double statement;    // what the latest closed statement asks for
};

class CardStandingWiring : public CardTableWiredTest {
 protected:
  QString overpayment, partPayment, undonePayment;

  void SetUp() override {
    WiredAppTest::SetUp();
    applyTheme(*qApp);  // as main does: the sizes the screens lay out at
    bankAccountsDao(db()).insertSnapshot(addBankAccount(QStringLiteral("Main Checking")), 5000, nyAt(2026, 2, 1));

    addCard(QStringLiteral("Travel Card"), 20, 25, 0.2499);
    charge(QStringLiteral("Travel Card"), QStringLiteral("Hotel"), 50, nyAt(2025, 12, 5));
    overpayment = pay(QStringLiteral("Travel Card"), 60, nyAt(2026, 1, 10, 8));
    charge(QStringLiteral("Travel Card"), QStringLiteral("Airline"), 300, nyAt(2026, 1, 10));
    charge(QStringLiteral("Travel Card"), QStringLiteral("Dinner"), 120, nyAt(2026, 2, 1));
    partPayment = pay(QStringLiteral("Travel Card"), 100, nyAt(2026, 2, 2));
    undonePayment = pay(QStringLiteral("Travel Card"), 50, nyAt(2026, 2, 5));
    creditCardsDao(db()).revertBankPayment(undonePayment);
    charge(QStringLiteral("Travel Card"), QStringLiteral("Shoe Store"), -40, nyAt(2026, 2, 15), "billed",
           QStringLiteral("return"));
    charge(QStringLiteral("Travel Card"), QStringLiteral("Coffee"), 15, nyAt(2026, 2, 24), "pending");
    charge(QStringLiteral("Travel Card"), QStringLiteral("Airline refund"), -25, nyAt(2026, 2, 20), "pending",
           QStringLiteral("refund"));
    charge(QStringLiteral("Travel Card"), QStringLiteral("Taxi"), 45, nyAt(2026, 2, 26));

    addCard(QStringLiteral("Credit Card"), 28);
    charge(QStringLiteral("Credit Card"), QStringLiteral("Dinner"), 100, nyAt(2026, 2, 1));
    pay(QStringLiteral("Credit Card"), 150, nyAt(2026, 2, 10));

    addCard(QStringLiteral("Month-End Card"), 31);
    charge(QStringLiteral("Month-End Card"), QStringLiteral("Books"), 80, nyAt(2026, 1, 20));

    addCard(QStringLiteral("Fresh Card"), 5, {}, 0.1999);
    ASSERT_TRUE(creditCardsDao(db()).insertOpeningBalance(ids[QStringLiteral("Fresh Card")], 100));

    addCard(QStringLiteral("Next Month Card"), 28);
    charge(QStringLiteral("Next Month Card"), QStringLiteral("Lamp"), 60, nyAt(2026, 2, 10));
    provider().markAllStepsComplete();
  }


  // "/cc-charges" opened on the card in a window of that width, its tab read
  // once loaded: wide from 720, narrow below.
  struct PerCardView {
    CcChargesScreen* screen = nullptr;
    PerCardTab* tab = nullptr;
  };
  PerCardView openCharges(const QString& name, int width = 1280) {
    PerCardView v;
    if (nav)
      for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    nav = std::make_unique<AppNavigator>();
    nav->resize(width, 900);
    nav->pushNamed(QStringLiteral("/cc-charges"), ids.value(name));
    nav->show();
    v.screen = qobject_cast<CcChargesScreen*>(nav->topPage());
    EXPECT_NE(v.screen, nullptr);
    if (!v.screen) return v;
    EXPECT_TRUE(waitFor([&] {
      v.tab = v.screen->cardTab(ids.value(name));
      return v.tab && !v.tab->isLoading() && (width >= kPerCardWide) == v.tab->isWide() &&
             (v.tab->isWide() || v.tab->sectionTiles());
    }));
    pumpEvents();
    return v;
  }
  static constexpr int kPerCardWide = 720;
  static QStringList stripOf(const PerCardTab& tab) {
    QStringList out;
    for (const AlertTileTexts& t : tab.alertTiles()) out << t.label + ' ' + t.value + ' ' + t.text;
    return out;
  }
  // What the wide strip shows as painted: every value and text of its tiles.
  static QStringList paintedStrip(const PerCardTab& tab) {
    QStringList out;
    if (QWidget* strip = tab.findChild<QWidget*>(QStringLiteral("alertStrip")))
      for (QLabel* l : strip->findChildren<QLabel*>())
        if (l->text().contains(u'$')) out << l->text();
    return out;
  }
  static QString tileValue(const SectionTiles& tiles, const QString& label) {
    for (CardFrame* t : tiles.tiles())
      if (t->property("tileLabel").toString() == label)
        if (auto* v = t->findChild<QLabel*>(QStringLiteral("tileValue"))) return v->text();
    return {};
  }
  bool tabIconShown(CcChargesScreen* screen, const QString& name) {
    for (int i = 0; i < screen->tabBar()->count(); ++i)
      if (screen->tabBar()->tabToolTip(i) == name) return !screen->tabBar()->tabIcon(i).isNull();
    ADD_FAILURE() << "no tab " << name.toStdString();
    return false;
  }
};

// Every screen of a card, through its route, shows the standing's figures on
// one table of cards.
TEST_F(CardStandingWiring, EveryCardScreenShowsTheStandingsFigures) {
  const std::vector<CardCase> cards = {
      {"Travel Card",
       {"OVERDUE $150.00 Pay to stop accruing interest", "INTEREST RATE 24.99% APR ~$0.10/day accruing",
        "CARRY COST ~$6.35/mo Pay now to save"},
       "$150.00 past due",
       true,
       "Due 20th|warn",
       315,
       270},
      {"Credit Card", {}, "$0.00 still due", false, "Due 28th|mute", 0, 0},
      {"Month-End Card", {"STATEMENT DUE $80.00 Due the 31st to avoid interest"}, "$80.00 still due", false,
       "Due 31st|warn", 80, 80},
      {"Fresh Card", {"STATEMENT DUE $100.00 Due the 5th to avoid interest"}, "$100.00 still due", false,
       "Due 5th|mute", 100, 100},
      {"Next Month Card", {"STATEMENT DUE $60.00 Due the 28th to avoid interest"}, "$60.00 still due", false,
       "Due 28th|mute", 60, 0},
  };

  // The function against the hand-worked figures.
  const auto dues = [&](const QString& name) {
    QStringList out;
    for (const schedule::CardDuePart& p : standingOf(name).dues)
      out << p.date.toString(Qt::ISODate) + ' ' + QString::number(p.amount, 'f', 2) + (p.late ? " late" : "");
    return out;
  };
  EXPECT_EQ(dues(QStringLiteral("Travel Card")),
            (QStringList{"2026-02-20 150.00 late", "2026-03-20 120.00", "2026-04-20 45.00"}));
  EXPECT_EQ(dues(QStringLiteral("Credit Card")), QStringList{});
  EXPECT_EQ(dues(QStringLiteral("Month-End Card")), QStringList{"2026-02-28 80.00"});
  EXPECT_EQ(dues(QStringLiteral("Fresh Card")), QStringList{"2026-03-05 100.00"});
  EXPECT_EQ(dues(QStringLiteral("Next Month Card")), QStringList{"2026-03-28 60.00"});
  for (const auto& [name, owed] : {std::pair{"Travel Card", 305.0}, std::pair{"Credit Card", -50.0},
                                   std::pair{"Month-End Card", 80.0}, std::pair{"Fresh Card", 100.0},
                                   std::pair{"Next Month Card", 60.0}}) {
    EXPECT_NEAR(owedBySql(QString::fromLatin1(name)), owed, 1e-9) << name;
    EXPECT_NEAR(standingOf(QString::fromLatin1(name)).owed, owed, 1e-9) << name;
  }
  for (const CardCase& k : cards) {
    EXPECT_NEAR(standingOf(k.name).billed, k.readyToBill, 1e-9) << k.name.toStdString();
    EXPECT_GE(standingOf(k.name).billed, 0) << "a credit is no billed amount below zero";
  }

  // 1, 2. "/cc-charges" on each card: the wide strip, the tab's icon, then
  // the narrow layout's banner and BILLED tile.
  for (const CardCase& k : cards) {
    SCOPED_TRACE(k.name.toStdString());
    PerCardView v = openCharges(k.name);
    ASSERT_TRUE(v.tab);
    ASSERT_TRUE(v.tab->isWide());
    EXPECT_EQ(stripOf(*v.tab), k.alertStrip);
    QStringList painted = paintedStrip(*v.tab);
    for (const QString& tile : k.alertStrip)
      for (const QString& money : {tile.section(u' ', 1, 1), tile.section(u' ', 2, 2)})
        if (money.contains(u'$')) EXPECT_TRUE(painted.join(u' ').contains(money)) << money.toStdString();
    EXPECT_EQ(tabIconShown(v.screen, k.name), k.tabIcon);

    v = openCharges(k.name, 600);
    ASSERT_TRUE(v.tab);
    const schedule::CardStanding s = standingOf(k.name);
    const BillingStateBanner* banner = v.tab->findChild<BillingStateBanner*>();
    EXPECT_EQ(banner != nullptr, !s.dues.isEmpty());
    if (banner) EXPECT_TRUE(banner->text().contains(formatCurrency(s.late() ? s.lateAmount() : s.comingDue()->amount)));
    EXPECT_EQ(tileValue(*v.tab->sectionTiles(), QStringLiteral("BILLED")), k.billedTile);
  }

  // 4. The Transactions tab: each card's due chip, and what its header says
  // is on a statement, awaiting payment.
  showNavigator(QStringLiteral("/expenses"), 1280, 900);
  QHash<QString, QString> chips;
  ASSERT_TRUE(waitFor([&] {
    chips.clear();
    for (CardTxRow* row : nav->findChildren<CardTxRow*>())
      for (const QString& chip : row->chipTexts())
        if (chip.startsWith(QStringLiteral("Due "))) chips.insert(row->name(), chip);
    return chips.size() == int(cards.size());
  })) << chips.size();
  double statements = 0;
  for (const CardCase& k : cards) {
    EXPECT_EQ(chips.value(k.name), k.chip) << k.name.toStdString();
    statements += k.statement;
  }
  auto* strip = nav->findChild<TransactionsSummaryStrip*>();
  ASSERT_TRUE(strip);
  EXPECT_TRUE(waitFor([&] { return strip->values().size() == 4 && moneyIn(strip->values()[2]) == -statements; }))
      << strip->values().join(", ").toStdString() << " by hand " << statements;

  // 5. The card list ("/settings/credit-cards" in the accounts workspace):
  // each row's ready to be billed, and the summary over them.
  showNavigator(QStringLiteral("/settings/credit-cards"), 1280, 900);
  CreditCardsPanel* panel = nullptr;
  ASSERT_TRUE(waitFor([&] { return (panel = nav->findChild<CreditCardsPanel*>()) && panel->cards().size() == cards.size(); }));
  // What of the billed part is late is named late, not ready to be billed.
  double ready = 0, late = 0;
  for (const CardCase& k : cards) {
    ready += k.readyToBill - standingOf(k.name).lateAmount();
    late += standingOf(k.name).lateAmount();
  }
  EXPECT_TRUE(panel->summaryText().endsWith(formatCurrency(ready) + QStringLiteral(" ready to be billed · ") +
                                            formatCurrency(late) + QStringLiteral(" late")))
      << panel->summaryText().toStdString();
  QHash<QString, QStringList> rows;
  ASSERT_TRUE(waitFor([&] {
    rows.clear();
    for (CardTableRow* r : nav->findChildren<CardTableRow*>()) rows.insert(r->name(), r->amountTexts());
    return rows.size() == int(cards.size());
  }));
  for (const CardCase& k : cards) {
    const QStringList amounts = rows.value(k.name);
    ASSERT_EQ(amounts.size(), 3) << k.name.toStdString();
    EXPECT_EQ(amounts[1], formatCurrency(k.readyToBill - standingOf(k.name).lateAmount())) << k.name.toStdString();
  }

  // The card page of the card holding a credit: nothing billed, the credit a
  // term of its own.
  showNavigator(QStringLiteral("/dashboard"), 1280, 900);
  AccountPage* creditPage = openCardPage(QStringLiteral("Credit Card"));
  ASSERT_TRUE(creditPage);
  EXPECT_EQ(balanceMath(creditPage),
            QStringLiteral("$0.00 pending + $0.00 ready to be billed \u2212 $50.00 credit = $50.00 credit now"));

  // 3. Home's CC alerts: only a card with something due within its reminder
  // days (3), by the schedule's date.
  home();
  EXPECT_EQ(dueReminders(), QStringList{"Month-End Card payment due in 2 days"});
  // Home's card strip says the credit beside what is owed.
  QStringList ccRows;
  for (QWidget* r : nav->findChildren<QWidget*>(QStringLiteral("ccCardRow")))
    if (r->isVisible()) ccRows << r->accessibleName();
  EXPECT_TRUE(ccRows.contains(QStringLiteral("Credit Card, Credit $50.00"))) << ccRows.join(" | ").toStdString();
}

// The closing table: the Travel Card on every screen of a card's money, beside
// the figures worked out by hand (the file's head). Printed for the record,
// and checked.
TEST_F(CardStandingWiring, TheClosingTableOfOneCard) {
  ClosingTable table;
  const auto row = [&](const QString& screen, const QString& says, const QString& byHand) {
    table.row(screen, says, byHand);
  };
  const QString card = QStringLiteral("Travel Card");
  const schedule::CardStanding s = standingOf(card);
  QStringList dues;
  for (const schedule::CardDuePart& p : s.dues)
    dues << p.date.toString(QStringLiteral("MMM d")) + ' ' + formatCurrency(p.amount) + (p.late ? " late" : "");
  row("cardStanding", formatCurrency(s.owed) + " owed, " + formatCurrency(s.billed) + " billed; " + dues.join(", "),
      "$305.00 owed, $315.00 billed; Feb 20 $150.00 late, Mar 20 $120.00, Apr 20 $45.00");
  EXPECT_NEAR(owedBySql(card), 305, 1e-9);

  PerCardView v = openCharges(card);
  ASSERT_TRUE(v.tab);
  row("/cc-charges tab: alert strip", stripOf(*v.tab).join(" | "),
      "OVERDUE $150.00 Pay to stop accruing interest | INTEREST RATE 24.99% APR ~$0.10/day accruing | "
      "CARRY COST ~$6.35/mo Pay now to save");
  row("/cc-charges: the card's tab icon", tabIconShown(v.screen, card) ? "shown" : "none", "shown");
  v = openCharges(card, 600);
  ASSERT_TRUE(v.tab);
  const BillingStateBanner* banner = v.tab->findChild<BillingStateBanner*>();
  ASSERT_TRUE(banner);
  row("/cc-charges narrow: banner", banner->title() + ": " + banner->text(),
      "Payment Overdue: Interest is accruing daily on $150.00");
  row("/cc-charges narrow: insights", v.tab->insightsCard()->interestHeader(), "24.99% APR on $150.00");
  row("/cc-charges narrow: BILLED tile", tileValue(*v.tab->sectionTiles(), QStringLiteral("BILLED")),
      "$150.00 past due");
  v.tab->sectionTiles()->openBilled();
  QString billedHeader;
  ASSERT_TRUE(waitFor([&] {
    if (QWidget* mini = nav->topPage()->findChild<QWidget*>(QStringLiteral("miniHeader")))
      for (QLabel* l : mini->findChildren<QLabel*>())
        if (l->text().contains(QStringLiteral("still due"))) billedHeader = l->text();
    return !billedHeader.isEmpty();
  }));
  row("/cc-charges narrow: Billed page", billedHeader, "$315.00 still due");

  // The Transactions tab: the card's due chip and what is on a statement.
  showNavigator(QStringLiteral("/expenses"), 1280, 900);
  QString chip;
  ASSERT_TRUE(waitFor([&] {
    for (CardTxRow* r : nav->findChildren<CardTxRow*>())
      if (r->name() == card) chip = r->chipTexts().filter(QStringLiteral("Due ")).value(0);
    return !chip.isEmpty();
  }));
  row("Transactions: due chip", chip, "Due 20th|warn");
  auto* strip = nav->findChild<TransactionsSummaryStrip*>();
  ASSERT_TRUE(strip);
  ASSERT_TRUE(waitFor([&] { return strip->values().size() == 4 && moneyIn(strip->values()[2]) != 0; }));
  row("Transactions: Billed, awaiting payment (all cards)", strip->values()[2],
      QStringLiteral("\u2212 $450.00"));

  // The card list.
  showNavigator(QStringLiteral("/settings/credit-cards"), 1280, 900);
  QStringList amounts;
  ASSERT_TRUE(waitFor([&] {
    for (CardTableRow* r : nav->findChildren<CardTableRow*>())
      if (r->name() == card) amounts = r->amountTexts();
    return amounts.size() == 3;
  }));
  row("Card list row: pending, ready to be billed, owed", amounts.join(", "), "-$10.00, $165.00, $305.00");
  showNavigator(QStringLiteral("/dashboard"), 1280, 900);

  // The card page: its balance sum, its Upcoming tab, and "Pay billed".
  AccountPage* page = openCardPage(card);
  ASSERT_TRUE(page);
  row("Card page: balance", balanceMath(page),
      "-$10.00 pending + $165.00 ready to be billed + $150.00 late = $305.00 owed now");
  row("Card page: Upcoming", upcomingRows(page).join(" / "),
      "Feb 20 · Card payment -$150.00 Overdue / Mar 20 · Card payment -$120.00 / Apr 20 · Card payment -$45.00");
  nav->pop();
  pumpEvents();

  // "Pay billed" (reconcile and pay) offers the statement that closed on the
  // 25th: not the taxi charged after it.
  nav->push(ScreenRegistry::buildScreen(
      QStringLiteral("CcReconcileScreen"),
      {{QStringLiteral("card"), QVariant::fromValue(*creditCardsDao(db()).getCardWithStatsById(ids.value(card)))}}));
  CcReconcileScreen* pay = nullptr;
  ASSERT_TRUE(waitFor([&] { return (pay = qobject_cast<CcReconcileScreen*>(nav->topPage())) && !pay->gate().charges.empty(); }));
  QStringList listed;
  for (const CcChargeRow& c : pay->gate().charges) listed << c.merchant;
  row("Reconcile: statement amount", pay->statementField()->text(), "270.00");
  row("Reconcile: charges", listed.join(", "), "Airline, Dinner, Shoe Store");
  QString match;
  for (QLabel* l : pay->findChildren<QLabel*>())
    if (l->isVisibleTo(pay) && l->text().startsWith(QStringLiteral("Amounts match"))) match = l->text();
  row("Reconcile: difference", match, "Amounts match. Ready to confirm.");
  nav->pop();
  pumpEvents();

  // Each payment's own page: what it placed (its own money, by plain SQL
  // over its placements), not the charges it paid into.
  for (const auto& [payment, label, byHand] :
       {std::tuple{overpayment, "Payment of Jan 10 (60, 10 over)", 50.0}, std::tuple{partPayment, "Payment of Feb 2 (100)", 100.0}}) {
    nav->push(ScreenRegistry::buildScreen(QStringLiteral("PaymentBatchScreen"), {{QStringLiteral("paymentId"), payment}}));
    QLabel* cleared = nullptr;
    ASSERT_TRUE(waitFor([&] { return (cleared = nav->topPage()->findChild<QLabel*>(QStringLiteral("chargesTotal"))) != nullptr; }));
    const QueryRows placed = db().customSelect(
        QStringLiteral("SELECT SUM(amount) FROM cc_payment_placements WHERE payment_id = ?1 AND kind = 'charge' "
                       "AND is_hidden = 0 AND source_charge_id IS NULL"),
        {payment});
    EXPECT_NEAR(placed.front().at(0).toReal(), byHand, 1e-9);
    QStringList rows;
    for (BatchChargeRow* r : nav->topPage()->findChildren<BatchChargeRow*>()) {
      QStringList texts{r->charge().merchant};
      for (QLabel* l : r->findChildren<QLabel*>())
        if (l->objectName() == QStringLiteral("chargeAmount") || l->objectName() == QStringLiteral("chargeWholeAmount"))
          texts << l->text();
      rows << texts.join(u' ');
    }
    row(QString::fromLatin1(label) + ": charges cleared", rows.join(", ") + " = " + cleared->text(),
        // The 10 the first payment left over went onto the Airline with the
        // second's 100: the card's credit spent, no money nor row of this payment.
        payment == overpayment ? "Hotel $50.00 = $50.00" : "Airline $100.00 of $300.00 = $100.00");
    nav->pop();
    pumpEvents();
  }

  // Home: Pay now and the CC alerts.
  home();
  QStringList payNow;
  ASSERT_TRUE(waitFor([&] {
    payNow.clear();
    for (PayRow* r : nav->findChildren<PayRow*>(QStringLiteral("payRow")))
      if (r->isVisible() && r->label() == card) payNow << r->label() + ' ' + r->amountText() + ' ' + r->tags().value(0);
    return !payNow.isEmpty();
  }));
  row("Home: Pay now", payNow.join(", "), "Travel Card $150.00 6d late");
  row("Home: CC alerts", dueReminders().join(", "), "Month-End Card payment due in 2 days");
  QLabel* nudge = nullptr;
  ASSERT_TRUE(waitFor([&] { return (nudge = nav->findChild<QLabel*>(QStringLiteral("nudgeMessage"))) != nullptr; }));
  row("Home: nudge", nudge->text(), "Your Month-End Card has charges due in 2 days.");

  table.print();
}

}  // namespace card_standing
}  // namespace cw::test
