// The credit cards tab of the Transactions screen: its states, grouping,
// group totals and the actions of its rows; and the snapshot status chip.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "all_transactions_fixture.h"
#include "features/accounts/ui/accounts_nav.h"
#include "features/credit_cards/ui/add_edit_credit_card_screen.h"
#include "features/credit_cards/ui/log_cc_charge_screen.h"
#include "features/expenses/ui/bank_transactions_tab.h"
#include "features/expenses/ui/cc_cards_tab.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/widget_helpers.h"
#include "features/expenses/ui/components/cc_empty_state.h"
#include "features/expenses/ui/components/snapshot_activity_banner.h"
#include "features/expenses/ui/components/transactions_rows.h"
#include "features/expenses/ui/expenses_screen.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/overview_rows.h"

using namespace cw;
using namespace cw::test;

namespace {

// Drives the credit cards tab against the test database: tests store institutions, cards and
// charges, open the tab, flush, and then compare groups, totals and rows. Actions are followed
// through to their effect, which is either a form in the window, a screen opened by the router, or
// a request left for the Accounts tab. Those requests and the router's registrations are shared
// beyond a single test, so they are cleared or removed afterwards.
class CardsTabTest : public AllTxTest {
 protected:
  CcCardsTab* tab = nullptr;

  // The navigation request lives outside the fixture, so one left by a click would still be there
  // for the next test.
  void TearDown() override {
    accountsNavRequests().set(std::nullopt);
    AllTxTest::TearDown();
  }
  // With settle false the call returns before the cards have been loaded, which lets a test see
  // the progress state.
  CcCardsTab* openTab(bool grouped, int width = 800, bool settle = true) {
    makeShownWindow(width, 900);
    auto* v = new QVBoxLayout(window.get());
    v->setContentsMargins(0, 0, 0, 0);
    tab = new CcCardsTab(grouped);
    v->addWidget(tab);
    if (settle) flush();
    return tab;
  }
  QString addInstitution(const QString& name, const QString& type = "bank") {
    return institutionsDao(db()).insertInstitutionIfAbsent(name, "#2E7D32", type);
  }
  QString addCard(const QString& name, const std::optional<QString>& institutionId = std::nullopt,
                  const std::optional<QString>& issuer = std::nullopt) {
    NewCreditCard c;
    c.name = name;
    c.institutionId = institutionId;
    c.issuer = issuer;
    return creditCardsDao(db()).insertCard(c);
  }
  // A positive amount adds to what is owed, and a negative one leaves the card in credit.
  void charge(const QString& cardId, double amount) {
    NewCcCharge c;
    c.amount = amount;
    c.cardId = cardId;
    c.chargeDate = nowMs();
    c.merchant = "Store";
    creditCardsDao(db()).insertCharge(c);
  }
  // Row names (up to the last digits) in order, with "+" for a row that
  // shows its institution.
  QStringList rowNames(const QWidget* within) const {
    QStringList out;
    for (CardTxRow* r : within->findChildren<CardTxRow*>()) out << r->name() + (r->hasSubtitleLine() ? "+" : "");
    return out;
  }
  // Finds a group by the title kept in its "groupTitle" property. Gives null when there is no such
  // heading, and tab must already be set.
  OverviewGroup* group(const QString& title) const {
    for (OverviewGroup* g : tab->groups())
      if (g->property("groupTitle").toString() == title) return g;
    return nullptr;
  }
  CardTxRow* onlyRow() const {
    const QList<CardTxRow*> rows = tab->rows();
    // EXPECT is used because ASSERT returns without a value and would not compile in a function
    // that returns a pointer. An empty list therefore gives null, which the caller checks.
    EXPECT_EQ(rows.size(), 1);
    return rows.isEmpty() ? nullptr : rows.front();
  }
};

TEST_F(CardsTabTest, ProgressFirstThenEmptyStateThenTheListOnceACardIsAdded) {
  // Opened without a flush, so the spinner is still there and the empty state must not flash up
  // before the read has finished.
  openTab(true, 800, false);
  EXPECT_FALSE(tab->loaded());
  EXPECT_TRUE(tab->findChild<BusySpinner*>());
  EXPECT_FALSE(tab->findChild<CcEmptyState*>());
  flush();
  ASSERT_TRUE(tab->findChild<CcEmptyState*>());
  EXPECT_FALSE(tab->findChild<TxColumnHeader*>());
  EXPECT_FALSE(tab->findChild<QWidget*>("manageCreditCards"));

  addCard("Card One");
  flush();
  EXPECT_FALSE(tab->findChild<CcEmptyState*>());
  ASSERT_TRUE(tab->findChild<TxColumnHeader*>());
  EXPECT_EQ(tab->findChild<TxColumnHeader*>()->chipText(), "1 card");
  addCard("Card Two");
  flush();
  EXPECT_EQ(tab->findChild<TxColumnHeader*>()->chipText(), "2 cards");
  EXPECT_TRUE(tab->findChild<QWidget*>("manageCreditCards"));
}

TEST_F(CardsTabTest, AFailingCardReadShowsTheEmptyState) {
  addCard("Card One");
  // The card itself stays stored, but the tab's read fails without the charges table. The tab must
  // then end as loaded with the empty state, not stay on the spinner.
  db().customStatement("ALTER TABLE cc_charges RENAME TO cc_charges_moved", {}, {"cc_charges"});
  openTab(true);
  EXPECT_TRUE(tab->loaded());
  EXPECT_TRUE(tab->findChild<CcEmptyState*>());
}

TEST_F(CardsTabTest, GroupsFollowTheLoadedBanksThenOtherCards) {
  const QString beta = addInstitution("Beta Bank");
  const QString alpha = addInstitution("Alpha Bank");
  const QString empty = addInstitution("Empty Bank");
  const QString broker = addInstitution("Broker House", "broker");
  const QString gone = addInstitution("Gone Bank");
  // Beta Bank was added first, so this puts Alpha Bank ahead of it and makes the stored order
  // differ from the order of creation.
  institutionsDao(db()).updateInstitutionSortOrders({alpha, beta, empty});
  addCard("Card A", beta);
  addCard("Card B", std::nullopt, "Typed Issuer");
  // A broker is not one of the banks the tab groups by, so this card lands under "Other cards"
  // even though its institution exists.
  addCard("Card C", broker);
  addCard("Card D", alpha);
  addCard("Card E", gone, "Gone Typed");
  addCard("Card F", beta);
  // Deleted after Card E was linked, which leaves the card with an id that no listed bank has.
  institutionsDao(db()).softDeleteInstitution(gone);
  openTab(true);
  // Loaded order, not the order the cards first name them; no empty group.
  EXPECT_EQ(tab->groupTitles(), (QStringList{"Alpha Bank", "Beta Bank", "Other cards"}));
  EXPECT_EQ(rowNames(group("Alpha Bank")), QStringList{"Card D"});
  EXPECT_EQ(rowNames(group("Beta Bank")), (QStringList{"Card A", "Card F"}));
  // Without an institution first, then the unknown ones; these show their issuer.
  EXPECT_EQ(rowNames(group("Other cards")), (QStringList{"Card B+", "Card C+", "Card E+"}));
  QStringList otherTexts;
  for (CardTxRow* r : group("Other cards")->findChildren<CardTxRow*>()) otherTexts << r->subtitle();
  EXPECT_TRUE(otherTexts.contains("Gone Typed"));

  // Flat: no headings, every row with its institution, in list order.
  openTab(false);
  EXPECT_TRUE(tab->groupTitles().isEmpty());
  EXPECT_EQ(rowNames(tab),
            (QStringList{"Card A+", "Card B+", "Card C+", "Card D+", "Card E+", "Card F+"}));
}

TEST_F(CardsTabTest, OtherCardsOnlyWhenItHoldsCards) {
  const QString alpha = addInstitution("Alpha Bank");
  addCard("Card A", alpha);
  openTab(true);
  EXPECT_EQ(tab->groupTitles(), QStringList{"Alpha Bank"});
  EXPECT_EQ(rowNames(tab), QStringList{"Card A"});
}

TEST_F(CardsTabTest, GroupTotalsShowWhatIsOwed) {
  const QString alpha = addInstitution("Alpha Bank");
  const QString beta = addInstitution("Beta Bank");
  const QString a1 = addCard("Card A1", alpha);
  const QString a2 = addCard("Card A2", alpha);
  const QString b = addCard("Card B", beta);
  addCard("Card Z");
  charge(a1, 1000);
  charge(a2, 234.5);
  // The negative charge puts Card B 20 in credit, the case where a group owes less than nothing.
  charge(b, -20);  // a credit balance
  openTab(true);
  const QString error = cssColor(appColors().error);
  struct Case {
    const char* group;
    QString text;
    bool inError;
  } cases[] = {{"Alpha Bank", QStringLiteral("\u2212 $1,234.50"), true},
               // The card's credit is the group's figure, not nothing.
               {"Beta Bank", "Credit $20.00", false},
               {"Other cards", "$0.00", false}};
  for (const Case& c : cases) {
    OverviewGroup* g = group(c.group);
    ASSERT_TRUE(g && g->trailingLabel()) << c.group;
    EXPECT_EQ(g->trailingLabel()->text(), c.text) << c.group;
    EXPECT_EQ(g->trailingLabel()->styleSheet().contains(error), c.inError) << c.group;
  }
}

TEST_F(CardsTabTest, RowActionsCallTheirOpeners) {
  const QString id = addCard("Card One");
  registerCreditCardForms();  // the charge form is the card feature's
  QVariantMap reconcileArgs;
  // The builder writes to a local variable by reference, so it must be unregistered before the
  // test ends.
  AppRouter::registerScreen(QStringLiteral("CcReconcileScreen"), [&](const RouteArgs& a) -> QWidget* {
    reconcileArgs = a.values;
    auto* w = new QWidget;
    w->setObjectName("reconcileStandIn");
    return w;
  });
  openTab(true, 1000);
  CardTxRow* row = onlyRow();
  ASSERT_TRUE(row);
  auto* menu = row->addMenu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->labels(), (QStringList{"Add charge", "Pay card"}));

  // A row tap: the card's page, handed to the Accounts tab on a wide window.
  click(row->card());
  flush();
  ASSERT_TRUE(accountsNavRequests().value());
  EXPECT_EQ(accountsNavRequests().value()->kind, AccountPageKind::card);
  EXPECT_EQ(accountsNavRequests().value()->accountId, id);
  // Cleared so that the request from this tap does not linger through the remaining steps.
  accountsNavRequests().set(std::nullopt);

  // Pressed, the + pops its menu up: the row's actions, in order.
  QStringList shown;
  // Queued before showMenu, which runs an event loop until the popup closes. The timer fires
  // inside that loop, notes the labels and closes the popup; without it the call would wait for a
  // user.
  QTimer::singleShot(0, [&] {
    if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* a : popup->actions()) shown << a->text();
      popup->close();
    }
  });
  menu->showMenu();
  EXPECT_EQ(shown, (QStringList{"Add charge", "Pay card"}));
  flush();

  menu->trigger("Add charge");
  flush();
  auto* form = window->findChild<LogCcChargeScreen*>();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->selectedCardId(), id);
  // The charge form is closed first, so that the next action starts from the bare tab.
  for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
  flush();

  menu->trigger("Pay card");
  flush();
  EXPECT_TRUE(window->findChild<QWidget*>("reconcileStandIn"));
  ASSERT_TRUE(reconcileArgs.contains("card"));
  // The whole card with its figures travels in the route's values, not just its id.
  EXPECT_EQ(reconcileArgs.value("card").value<CreditCardWithStats>().id, id);
  AppRouter::unregisterScreen(QStringLiteral("CcReconcileScreen"));
  AppRouter::unregisterScreen(QStringLiteral("AddEditCreditCardScreen"));
  AppRouter::unregisterOpener(QStringLiteral("CcChargeForm"));
}

TEST_F(CardsTabTest, ManageAndAddOpenTheCardScreens) {
  registerCreditCardForms();  // the card form is the card feature's
  openTab(true, 1000);
  ASSERT_TRUE(tab->findChild<CcEmptyState*>());
  click(tab->findChild<QPushButton*>("addCreditCard"));
  flush();
  EXPECT_TRUE(window->findChild<AddEditCreditCardScreen*>());
  for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
  flush();

  addCard("Card One");
  flush();
  auto* manage = tab->findChild<QWidget*>("manageCreditCards");
  ASSERT_TRUE(manage);
  // The named widget is a container, and the click has to go to the button inside it.
  click(manage->findChild<QPushButton*>());
  flush();
  ASSERT_TRUE(accountsNavRequests().value());
  EXPECT_EQ(accountsNavRequests().value()->section, AccountSection::creditCards);
  AppRouter::unregisterScreen(QStringLiteral("AddEditCreditCardScreen"));
  AppRouter::unregisterOpener(QStringLiteral("CcChargeForm"));
}

TEST_F(CardsTabTest, TheTransactionsScreenPlacesTheTab) {
  registerExpensesScreen();
  // The Transactions screen gets its cards tab through this registration, so it must be made
  // before the screen is built.
  registerCcCardsTab();
  addCard("Card One");
  makeShownWindow(1000, 800);
  auto* v = new QVBoxLayout(window.get());
  v->setContentsMargins(0, 0, 0, 0);
  auto* screen = new ExpensesScreen;
  v->addWidget(screen);
  flush();
  flush();
  auto* cardsTab = screen->findChild<CcCardsTab*>();
  ASSERT_TRUE(cardsTab);
  EXPECT_EQ(cardsTab->rows().size(), 1);
  AppRouter::unregisterScreen(QStringLiteral("CcCardsTab"));
}

TEST_F(CardsTabTest, SnapshotStatusChipShowsTheLatestSnapshot) {
  makeShownWindow(400, 300);
  AccountSnapshotSummary s;
  s.snapshotBalance = 1234.5;
  s.snapshotDateMs = localMs(2024, 6, 3, 9);
  SnapshotStatusChip chip(s);
  const auto* value = chip.findChild<QLabel*>("snapshotZoneValue");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->text(), "$1,234.50");
  // The chip is never shown, and Qt applies style sheet fonts when a widget is polished. Without
  // this call the font could still be the default one and not bold.
  value->ensurePolished();
  EXPECT_TRUE(value->font().bold());
  QStringList texts;
  for (QLabel* l : chip.findChildren<QLabel*>()) texts << l->text();
  // The labels are compared as an ordered list: amount, caption, then the date formatted from the
  // same timestamp the chip was given.
  EXPECT_EQ(texts, (QStringList{"$1,234.50", "last snapshot", formatDate(s.snapshotDateMs)}));
}

}  // namespace
