/*
 * Runs the credit card list page against a test database, from stored cards and charges to the
 * summary, filter, styles and card pages on screen. The fixture's helpers insert rows through the
 * DAO and push the page, and drain must follow each change before the widgets are read, since
 * updates and widget deletions arrive through the event loop. Style and filter live in a shared
 * preference object, which tests set directly or through the buttons. Some tests build the grouped
 * list or a single tile by hand to check them apart from the panel. The gallery suite photographs
 * the styles and filters at two widths.
 */
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include "bank_lists_fixture.h"
#include "features/accounts/ui/account_list_page.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "features/accounts/ui/components/account_list_header.h"
#include "features/accounts/ui/components/card_list_views.h"
#include "features/accounts/ui/components/cc_card_tile.h"
#include "features/accounts/ui/components/credit_cards_panel.h"
#include "features/credit_cards/ui/add_edit_credit_card_screen.h"
#include "features/credit_cards/ui/components/reconcile_charge_rows.h"
#include "features/credit_cards/ui/log_cc_charge_screen.h"
#include "shared/widgets/segmented_button.h"

namespace cw {
namespace {

using test::named;
using test::nyMs;
using test::settle;

// Settling lets pending updates rebuild the widgets, the flush then destroys the replaced ones,
// and the second settle handles whatever that deletion set off. Without the flush, findChildren
// could still count old rows.
void drain() {
  settle();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  settle();
}

// Keeps the order in which findChildren yields the labels, which the group order checks rely on.
// isVisibleTo asks whether a label would show along with its window, so labels inside hidden parts
// are left out.
QStringList textsOf(const QObject* parent, const char* name) {
  QStringList out;
  for (QLabel* l : parent->findChildren<QLabel*>(QString::fromLatin1(name)))
    if (l->isVisibleTo(l->window())) out << l->text();
  return out;
}

// For tiles built directly, without a database. Only the totals are filled in: there are no open
// charges and no due day, so a test adds the fields it needs.
CreditCardWithStats panelCard(const QString& id, double owed, std::optional<double> limit = {}) {
  CreditCardWithStats c;
  c.id = id;
  c.name = QStringLiteral("Card ") + id;
  c.pendingBilledTotal = owed;
  c.creditLimit = limit;
  return c;
}

// Cards and charges live in the fixture's database, while the screen registry and the charge views
// are shared by the whole process and have to be put back after each test.
class CreditCardsPanelTest : public test::BankListsUiTest {
 protected:
  // Copy of the shared charge views taken in SetUp, before showDetail is replaced.
  CcChargeViews savedViews;
  void SetUp() override {
    BankListsUiTest::SetUp();
    registerChargeColumnRow();
    registerCreditCardForms();
    savedViews = ccChargeViews();
    // Tapping a charge row must not open a detail view in these tests.
    ccChargeViews().showDetail = [](QWidget*, const CcChargeRow&, const CreditCardWithStats&) {};
  }
  // Undoes SetUp before the base fixture goes down, so that later tests in the same process don't
  // inherit the empty showDetail or the registered screens.
  void TearDown() override {
    ccChargeViews() = savedViews;
    ScreenRegistry::unregisterScreen(QStringLiteral("ChargeColumnRow"));
    ScreenRegistry::unregisterScreen(QStringLiteral("AddEditCreditCardScreen"));
    ScreenRegistry::unregisterOpener(QStringLiteral("CcChargeForm"));
    BankListsUiTest::TearDown();
  }

  // Returns the new id. A card added while the panel is open reaches it only after drain.
  QString addCard(const QString& name, std::optional<qint64> dueDay = {}, std::optional<double> limit = {}) {
    NewCreditCard c;
    c.name = name;
    c.dueDay = dueDay;
    c.creditLimit = limit;
    return creditCardsDao(db()).insertCard(c);
  }
  // Charges fall in 2025, on 3 March unless told otherwise. A "paid" charge is inserted as billed
  // and then switched by a direct UPDATE, which also names cc_charges as the table it touched.
  QString addCharge(const QString& cardId, double amount, const QString& status, const QString& merchant,
                    int day = 3, int month = 3) {
    NewCcCharge n;
    n.cardId = cardId;
    n.amount = amount;
    n.chargeDate = nyMs(2025, month, day, 12);
    n.merchant = merchant;
    n.status = status == QLatin1String("paid") ? QStringLiteral("billed") : status;
    const QString id = creditCardsDao(db()).insertCharge(n);
    if (status == QLatin1String("paid"))
      db().customStatement(QStringLiteral("UPDATE cc_charges SET status = 'paid' WHERE id = ?"), {id},
                           {QStringLiteral("cc_charges")});
    return id;
  }
  // The panel on its page, pushed on a window of the given width.
  CreditCardsPanel* showPanel(int width = 800) {
    // The width counts only when no window exists yet; a test that has already called shownWindow
    // keeps its own size.
    if (!window) shownWindow(width, 900);
    auto* page = pushScreen(new AccountListPage(AccountSection::creditCards));
    drain();
    return page->panel();
  }
  // Names of the visible group headings, in display order.
  static QStringList groupNames(const QWidget* w) { return textsOf(w, "groupName"); }
};

TEST_F(CreditCardsPanelTest, EmptyStateWithoutCardsHidesTheFilterAndTheNote) {
  CreditCardsPanel* panel = showPanel();
  ASSERT_TRUE(panel->body());
  EXPECT_EQ(panel->body()->objectName(), "CreditCardsPanelEmptyState");
  EXPECT_FALSE(named(panel, "cardFilterRow"));
  EXPECT_FALSE(panel->findChild<ListStyleSavedNote*>());
  // Zero takes the plural, "0 cards"; a single card reads "1 card".
  EXPECT_EQ(panel->summaryText(), "0 cards · $0.00 pending · $0.00 ready to be billed");
  // No session stream at all: still the empty state, never a progress sign.
  AppSession::clear();
  CreditCardsPanel bare;
  EXPECT_EQ(bare.body()->objectName(), "CreditCardsPanelEmptyState");
}

TEST_F(CreditCardsPanelTest, TheRouteOpensTheListPageAndAddOpensTheCardForm) {
  shownWindow(800, 900);
  // Goes through the router instead of constructing the page, so the path itself is checked. The
  // cast catches a route that leads to another kind of page.
  const PageRoute route = AppRouter::onGenerateRoute({QStringLiteral("/accounts/credit-cards"), {}});
  auto* page = qobject_cast<AccountListPage*>(route.page);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->section(), AccountSection::creditCards);
  pushScreen(page);
  drain();
  test::buttonWithText(page, QStringLiteral("Add Card"))->click();
  drain();
  // The form opens as an overlay on the window and not as a pushed page, so it is looked for among
  // the open overlays.
  const auto overlays = ModalOverlay::openOverlays(window.get());
  ASSERT_EQ(overlays.size(), 1);
  EXPECT_TRUE(overlays.front()->findChild<AddEditCreditCardScreen*>());
}

TEST_F(CreditCardsPanelTest, ALoneCardOpensItsPageOnlyOnce) {
  const QString only = addCard(QStringLiteral("Only"));
  showPanel(800);
  ASSERT_EQ(nav->depth(), 2);  // the list page, then the card's page on top
  auto* page = qobject_cast<AccountPage*>(nav->topPage());
  ASSERT_TRUE(page);
  // Going back must leave the user on the list; opening the lone card again would trap them.
  nav->pop();
  drain();
  ASSERT_EQ(nav->depth(), 1);
  // The number of cards goes from one to two and back to one. Returning to a lone card must not
  // open its page a second time, so the depth stays at 1.
  const QString second = addCard(QStringLiteral("Second"));
  drain();
  creditCardsDao(db()).archiveCard(second);
  drain();
  EXPECT_EQ(nav->depth(), 1);
  (void)only;
}

TEST_F(CreditCardsPanelTest, SummaryCountsEveryCardWhateverTheFilter) {
  // Only A has charges, 40 pending and 60 billed. The filter is set before the panel exists, so
  // the panel has to read the stored choice when it starts.
  const QString a = addCard(QStringLiteral("A"));
  addCard(QStringLiteral("B"));
  addCharge(a, 40, QStringLiteral("pending"), QStringLiteral("Cafe"));
  addCharge(a, 60, QStringLiteral("billed"), QStringLiteral("Shop"));
  AccountListStylePref::instance().setCardFilter(CardListFilter::pending);
  CreditCardsPanel* panel = showPanel();
  EXPECT_EQ(panel->summaryText(), "2 cards · $40.00 pending · $60.00 ready to be billed");
  auto* summary = named<QLabel>(panel, "listSummary");
  ASSERT_TRUE(summary);
  // The pending amount gets its orange from markup inside the label's text, so the colour code is
  // searched for in the text, in either letter case.
  EXPECT_TRUE(summary->text().contains("#ef8a00", Qt::CaseInsensitive));
  auto* table = qobject_cast<CardTableList*>(panel->body());
  ASSERT_TRUE(table);
  // The body obeys the filter, which B fails for lack of a pending charge, while the summary above
  // still counts both cards.
  EXPECT_EQ(table->findChildren<QWidget*>("cardTableRow").size(), 1);
  EXPECT_EQ(panel->findChild<ListStyleSavedNote*>()->text(), "Opens as Table next time · filter Pending");
  // An archived card leaves the count and both sums, leaving B alone with zeros.
  creditCardsDao(db()).archiveCard(a);
  drain();
  EXPECT_EQ(panel->summaryText(), "1 card · $0.00 pending · $0.00 ready to be billed");
}

TEST_F(CreditCardsPanelTest, FilterAndStyleAreStoredUnderTheirKeys) {
  addCard(QStringLiteral("A"));
  addCard(QStringLiteral("B"));
  CreditCardsPanel* panel = showPanel();
  auto* filter = panel->findChild<SegmentedButton*>("cardFilter");
  ASSERT_TRUE(filter);
  // Buttons are found by the enum's name, the same string that ends up in the store.
  filter->button(enumName(CardListFilter::readyToBill))->click();
  drain();
  EXPECT_EQ(store.getString("accounts_card_list_filter"), enumName(CardListFilter::readyToBill));
  EXPECT_EQ(AccountListStylePref::instance().cardFilter(), CardListFilter::readyToBill);
  auto* header = panel->findChild<AccountListHeader*>();
  header->styleSwitch()->button(QStringLiteral("tiles"))->click();
  drain();
  EXPECT_EQ(store.getString("accounts_card_list_style"), enumName(AccountListStyle::tiles));
  EXPECT_TRUE(qobject_cast<CardTileGrid*>(panel->body()));
  // The card list's style has its own key; changing it must not write the bank list's.
  EXPECT_FALSE(store.contains("accounts_bank_list_style"));
}

TEST_F(CreditCardsPanelTest, GroupedSectionsComeInTheFixedOrderWithoutEmptyGroups) {
  // Now is 12 March. Without a closing day a cycle closes on the due day:
  // a charge of 3 March is due 5 April with a 5th (later), one of 10
  // February 20 March with a 20th (soon).
  const QString later = addCard(QStringLiteral("Later"), 5);
  addCard(QStringLiteral("Idle"), 20);
  const QString soon = addCard(QStringLiteral("Soon"), 20);
  addCharge(later, 100, QStringLiteral("billed"), QStringLiteral("Shop"));
  addCharge(soon, 50, QStringLiteral("billed"), QStringLiteral("Shop"), 10, 2);
  AccountListStylePref::instance().setCardStyle(AccountListStyle::grouped);
  CreditCardsPanel* panel = showPanel();
  CardGroupedList* list = panel->groupedList();
  ASSERT_TRUE(list);
  // The cards were added as Later, Idle, Soon, so this order comes from the groups and not from
  // the order of insertion.
  EXPECT_EQ(groupNames(list), (QStringList{"DUE IN THE NEXT 2 WEEKS", "DUE LATER", "NOTHING OWED"}));
  EXPECT_EQ(textsOf(list, "groupCount"), (QStringList{"  · 1", "  · 1", "  · 1"}));
  EXPECT_EQ(textsOf(list, "groupTotal"), (QStringList{"$50.00", "$100.00", "$0.00"}));
  creditCardsDao(db()).archiveCard(soon);
  drain();
  // The group that lost its only card goes away with its heading, rather than staying with a count
  // of 0.
  EXPECT_EQ(groupNames(list), (QStringList{"DUE LATER", "NOTHING OWED"}));
}

TEST_F(CreditCardsPanelTest, GroupedStateSurvivesAFilterChangeAndDiesWithTheStyle) {
  const QString first = addCard(QStringLiteral("First"), 20);
  const QString second = addCard(QStringLiteral("Second"), 20);
  // Both cards get a pending charge so that the later filter change hides neither of them.
  addCharge(first, 30, QStringLiteral("pending"), QStringLiteral("Cafe"));
  addCharge(second, 30, QStringLiteral("pending"), QStringLiteral("Cafe"));
  AccountListStylePref::instance().setCardStyle(AccountListStyle::grouped);
  CreditCardsPanel* panel = showPanel();
  CardGroupedList* list = panel->groupedList();
  ASSERT_TRUE(list);
  // A new list starts with its first card expanded and no balance masked.
  EXPECT_EQ(list->expandedIds(), QSet<QString>{first});
  // Both toggles move the list away from its starting state, so a silent rebuild would show up in
  // the checks below.
  list->toggleExpanded(first);
  list->toggleMasked(second);
  AccountListStylePref::instance().setCardFilter(CardListFilter::pending);
  drain();
  // The same pointer proves that the panel updated the list in place; the expanded and masked sets
  // are held by that widget.
  ASSERT_EQ(panel->groupedList(), list);
  EXPECT_TRUE(list->expandedIds().isEmpty());
  EXPECT_EQ(list->maskedIds(), QSet<QString>{second});
  EXPECT_EQ(textsOf(list, "cardOwed"), (QStringList{"$30.00", "****"}));
  EXPECT_EQ(textsOf(list, "groupTotal"), QStringList{"$60.00"});  // masking hides no total
  // Leaving the grouped style drops the list and its state. The one made on return starts afresh,
  // with the first card open and nothing masked.
  AccountListStylePref::instance().setCardStyle(AccountListStyle::table);
  drain();
  AccountListStylePref::instance().setCardStyle(AccountListStyle::grouped);
  drain();
  ASSERT_TRUE(panel->groupedList());
  EXPECT_EQ(panel->groupedList()->expandedIds(), QSet<QString>{first});
  EXPECT_TRUE(panel->groupedList()->maskedIds().isEmpty());
}

TEST_F(CreditCardsPanelTest, ExpandedTileListsPendingAndPostedButNeverPaid) {
  const QString id = addCard(QStringLiteral("Visa"), 20);
  addCharge(id, 10, QStringLiteral("billed"), QStringLiteral("Grocer"), 2);
  addCharge(id, 12, QStringLiteral("paid"), QStringLiteral("Old Paid"), 1);
  addCharge(id, 14, QStringLiteral("billed"), QStringLiteral("Fuel"), 4);
  shownWindow(800, 900);
  // Built from a single reading of the cards, outside the panel. The only card is the first, so it
  // starts expanded and its charge section already exists.
  auto* list = new CardGroupedList(creditCardsDao(db()).cardsWithStats(), {});
  list->setParent(window.get());
  list->setGeometry(0, 0, 800, 900);
  list->show();
  drain();
  auto* section = list->findChild<CardChargesSection*>();
  ASSERT_TRUE(section);
  // The placeholder for pending charges shows because all the charges so far are billed or paid;
  // the posted part has rows and therefore none.
  EXPECT_TRUE(named(section, "noPending"));
  EXPECT_FALSE(named(section, "noPosted"));
  QStringList merchants;
  // Picks the merchants out by their text, with the paid one among the candidates, so that it
  // would appear in the result if it were listed. Fuel is of 4 March and Grocer of 2 March.
  for (auto* row : section->findChildren<ChargeColumnRow*>())
    for (auto* l : row->findChildren<QLabel*>())
      if (l->text() == "Grocer" || l->text() == "Fuel" || l->text() == "Old Paid") merchants << l->text();
  EXPECT_EQ(merchants, (QStringList{"Fuel", "Grocer"}));  // newest first
  EXPECT_TRUE(named<QPushButton>(section, "ccActionLogCharge"));
  // A new pending charge arrives through the stream.
  addCharge(id, 5, QStringLiteral("pending"), QStringLiteral("Kiosk"));
  // The list was never handed new cards, so the third row can only come from the section following
  // the database by itself.
  drain();
  EXPECT_FALSE(named(section, "noPending"));
  EXPECT_EQ(section->findChildren<ChargeColumnRow*>().size(), 3);
  // Deleted while the database is still open, because the section reads from it.
  delete list;
}

TEST_F(CreditCardsPanelTest, TileBarAndDetailLine) {
  struct Case {
    double owed;
    std::optional<double> limit;
    bool bar;
    bool error;
  };
  shownWindow(700, 400);
  // 950 of 1000 is 95% and turns the bar to the error colour; 890 of 1000 is 89% and keeps the
  // card's own. A limit of 0 counts as no limit, so there is no bar and no division by zero.
  for (const Case& k : {Case{950, 1000, true, true}, Case{890, 1000, true, false}, Case{10, 0, false, false},
                        Case{10, std::nullopt, false, false}}) {
    CreditCardWithStats c = panelCard("a", k.owed, k.limit);
    c.cardColor = QStringLiteral("#2E7D32");
    auto* tile = new CcExpandableCardTile(c, false, true, {});
    tile->setParent(window.get());
    tile->show();
    auto* bar = tile->findChild<QProgressBar*>("tileUtilBar");
    EXPECT_EQ(bar != nullptr, k.bar) << k.owed;
    if (bar) {
      EXPECT_EQ(bar->property("fillColor").value<QColor>(), k.error ? appColors().error : QColor(0x2E, 0x7D, 0x32))
          << k.owed;
    }
    // Without limit, due day or APR there is no second line at all.
    EXPECT_EQ(tile->findChild<QLabel*>("tileDetail") != nullptr, k.bar) << k.owed;
    delete tile;
  }
  CreditCardWithStats c = panelCard("b", 950, 1000);
  c.dueDay = 22;
  // The rate is stored as a fraction: 0.2499 is shown as 24.99%.
  c.apr = 0.2499;
  c.cardNetwork = QStringLiteral("visa");
  c.cardColor = QStringLiteral("not a colour");
  c.lastFour = QStringLiteral("1234");
  c.institutionPrimaryColor = QStringLiteral("#112233");
  // The second argument is the expanded state and the third whether the balance shows; false there
  // turns the amount into asterisks but leaves the limit line readable.
  auto* tile = new CcExpandableCardTile(c, false, false, {});
  EXPECT_EQ(tile->findChild<QLabel*>("tileDetail")->text(), "95% of $1,000.00 limit used  ·  Due 22nd  ·  24.99% APR");
  EXPECT_EQ(tile->findChild<CcNetworkBadge*>()->text(), "visa");
  EXPECT_EQ(tile->findChild<QLabel*>("cardOwed")->text(), "****");
  EXPECT_EQ(tile->findChild<QLabel*>("cardLastFour")->text(), " · ····1234");
  EXPECT_EQ(CcExpandableCardTile::colorOf(c), appColors().primary);  // never the institution colour
  delete tile;
}

// The tile reports actions and leaves state to its owner: after the click on toggleExpanded, the
// log button of the open section can still be found and clicked.
TEST_F(CreditCardsPanelTest, TileActionsReachTheCallbacks) {
  shownWindow(700, 400);
  int edits = 0, logs = 0, toggles = 0, masks = 0;
  CcCardTileCallbacks cb;
  cb.onEdit = [&] { ++edits; };
  cb.onLogCharge = [&] { ++logs; };
  cb.onToggleExpanded = [&] { ++toggles; };
  cb.onToggleBalanceVisible = [&] { ++masks; };
  auto* tile = new CcExpandableCardTile(panelCard("a", 5), true, true, cb);
  tile->setParent(window.get());
  tile->show();
  drain();
  tile->findChild<QToolButton*>("editCard")->click();
  tile->findChild<QToolButton*>("toggleExpanded")->click();
  named<QPushButton>(tile, "ccActionLogCharge")->click();
  named<QPushButton>(tile, "ccActionEdit")->click();
  // The eye and the amount are plain widgets without click(), so real mouse events are sent. Both
  // lead to the same callback, hence two masks; the pencil and the action button likewise make two
  // edits.
  QTest::mouseClick(tile->findChild<QWidget*>("maskEye"), Qt::LeftButton);
  QTest::mouseClick(tile->findChild<QWidget*>("owedTap"), Qt::LeftButton);
  EXPECT_EQ(edits, 2);
  EXPECT_EQ(logs, 1);
  EXPECT_EQ(toggles, 1);
  EXPECT_EQ(masks, 2);
  tile->setExpanded(false);
  // The section is looked for only after drain, once any deferred deletion has run.
  drain();
  EXPECT_FALSE(tile->findChild<CardChargesSection*>());
  delete tile;
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

// Takes over the panel fixture's helpers, setup and teardown. Tests written for the base fixture
// are not run again for each width.
class CreditCardsPanelGallery : public CreditCardsPanelTest, public ::testing::WithParamInterface<int> {};

TEST_P(CreditCardsPanelGallery, StylesFiltersAndEmptyState) {
  const int w = GetParam();
  const QString suffix = w < 700 ? QStringLiteral("_narrow") : QStringLiteral("_wide");
  shownWindow(w, 900);
  // Photographed before any card is inserted, as this is the only moment when the empty state
  // shows. The same page is then filled in place.
  showPanel(w);
  shoot(QStringLiteral("gallery_credit_cards_panel_empty") + suffix);
  NewCreditCard a;
  a.name = QStringLiteral("Everyday Visa");
  a.lastFour = QStringLiteral("4821");
  a.issuer = QStringLiteral("Harbor Bank");
  a.cardColor = QStringLiteral("#6A1B9A");
  a.cardNetwork = QStringLiteral("visa");
  a.dueDay = 20;
  a.apr = 0.2499;
  a.creditLimit = 5000;
  const QString visa = creditCardsDao(db()).insertCard(a);
  NewCreditCard b;
  b.name = QStringLiteral("Travel Rewards");
  b.cardNetwork = QStringLiteral("amex");
  // Travel Rewards owes 950 of 1000, which puts its tile bar in the error colour. Store Card below
  // has neither limit, due day nor charges and shows the bare form.
  b.dueDay = 5;
  b.creditLimit = 1000;
  const QString travel = creditCardsDao(db()).insertCard(b);
  NewCreditCard c;
  c.name = QStringLiteral("Store Card");
  creditCardsDao(db()).insertCard(c);
  addCharge(visa, 42.5, QStringLiteral("pending"), QStringLiteral("Corner Cafe"), 10);
  addCharge(visa, 310.2, QStringLiteral("billed"), QStringLiteral("Grocery Mart"), 6);
  addCharge(visa, 88, QStringLiteral("billed"), QStringLiteral("Fuel Stop"), 2);
  addCharge(travel, 950, QStringLiteral("billed"), QStringLiteral("Airline"), 1);
  drain();
  // Each style appears once unfiltered and once filtered, with tiles taking the ready filter so
  // that both filters are pictured.
  const std::pair<AccountListStyle, CardListFilter> shots[] = {
      {AccountListStyle::table, CardListFilter::all},      {AccountListStyle::table, CardListFilter::pending},
      {AccountListStyle::tiles, CardListFilter::all},      {AccountListStyle::tiles, CardListFilter::readyToBill},
      {AccountListStyle::grouped, CardListFilter::all},    {AccountListStyle::grouped, CardListFilter::pending}};
  for (const auto& [style, filter] : shots) {
    // Changing the shared preference is enough for the open panel to follow; drain has to finish
    // the switch before the picture is taken.
    AccountListStylePref::instance().setCardStyle(style);
    AccountListStylePref::instance().setCardFilter(filter);
    drain();
    // Keeps what follows the last dot of the enum name, so a name such as CardListFilter.pending
    // adds just pending. Style, filter and width together make each picture name unique.
    shoot(QStringLiteral("gallery_credit_cards_panel_") + accountListStyleLabel(style).toLower() + QLatin1Char('_') +
          QString(enumName(filter)).section(QLatin1Char('.'), -1) + suffix);
  }
}

// 520 lies below the 700 that selects the narrow suffix, 1240 above it.
INSTANTIATE_TEST_SUITE_P(Widths, CreditCardsPanelGallery, ::testing::Values(520, 1240));

}  // namespace
}  // namespace cw
