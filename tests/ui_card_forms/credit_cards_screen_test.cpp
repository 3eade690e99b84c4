// The credit cards hub: grouping under banks, the badges and texts of a card
// row, the add button, archive and restore, issuer links and the hand-off to
// the accounts workspace on wide windows.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include "card_forms_fixture.h"
#include "features/accounts/ui/components/accounts_sidebar.h"
#include "features/accounts/ui/components/card_list_views.h"
#include "features/accounts/ui/components/credit_cards_panel.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "shared/finance/card_groups_logic.h"
#include "features/credit_cards/ui/add_edit_credit_card_screen.h"
#include "features/credit_cards/ui/credit_cards_screen.h"
#include "features/accounts/ui/components/account_list_parts.h"
#include "shared/utils/credit_util_colors.h"
#include "core/utils/currency_formatter.h"

using namespace cw;
using namespace cw::test;
using namespace cw::credit_cards_screen;

namespace {

// Tests the credit cards hub on three levels: grouping and text functions on plain structs, row
// widgets built directly, and the whole screen over a database. The builders card() and
// institution() serve the first two and the issuer link tests, while CreditCardsScreenTest writes
// real rows and then reads the widgets that result. Screen changes arrive through the event loop,
// so a test writes or clicks, calls flush(), and only then looks. Widget pointers found before a
// flush may be stale after it, which is why rows and sections are looked up again.
CreditCardWithStats card(const QString& id, std::optional<QString> institutionId = std::nullopt, double owed = 0) {
  CreditCardWithStats c;
  c.id = id;
  c.name = id;
  c.institutionId = std::move(institutionId);
  c.pendingBilledTotal = owed;
  return c;
}

// The name is the id in upper case, so a test that compares ids can't pass by reading the name.
FinancialInstitution institution(const QString& id) {
  FinancialInstitution i;
  i.id = id;
  i.name = id.toUpper();
  return i;
}

// Keeps the order of the input, so comparing the result checks order as well as membership.
QStringList ids(const std::vector<CreditCardWithStats>& cards) {
  QStringList out;
  for (const CreditCardWithStats& c : cards) out << c.id;
  return out;
}

// Writes a group as its bank id and card ids, such as "b:c1,c8". The unassigned cards are not part
// of it and are compared separately.
QStringList groupKeys(const CardInstitutionGrouping& g) {
  QStringList out;
  for (const CardInstitutionGroup& k : g.known) out << k.institution.id + QLatin1Char(':') + ids(k.cards).join(',');
  return out;
}

// Cards without an institution lead the unassigned list; those with an unknown key follow, kept
// together by key in the order the keys are first met. So c2 and c5 come first, then c3 and c7 for
// x, then c6 for y, although c6 precedes c7 in the input.
TEST(CardGroupingTest, KnownGroupsThenCardsWithoutThenUnknownKeys) {
  // b and a are loaded (a first); x and y are a broker and a hidden bank.
  const std::vector<FinancialInstitution> loaded{institution("a"), institution("b")};
  const std::vector<CreditCardWithStats> cards{card("c1", "b"), card("c2"),      card("c3", "x"), card("c4", "a"),
                                               card("c5"),      card("c6", "y"), card("c7", "x"), card("c8", "b")};
  // By first meeting, b leads because c1 comes before c4; by list order, a leads. With nothing
  // loaded, all four keys are unknown and line up as b, x, a, y: c1 c8, c3 c7, c4, c6.
  struct Case {
    const char* name;
    std::vector<FinancialInstitution> institutions;
    CardGroupOrder order;
    QStringList known;
    QStringList unassigned;
  } cases[] = {
      {"first met", loaded, CardGroupOrder::firstMet, {"b:c1,c8", "a:c4"}, {"c2", "c5", "c3", "c7", "c6"}},
      {"list order", loaded, CardGroupOrder::institutionList, {"a:c4", "b:c1,c8"}, {"c2", "c5", "c3", "c7", "c6"}},
      {"nothing loaded", {}, CardGroupOrder::institutionList, {}, {"c2", "c5", "c1", "c8", "c3", "c7", "c4", "c6"}},
  };
  for (const Case& c : cases) {
    const CardInstitutionGrouping g = groupCardsByInstitution(cards, c.institutions, c.order);
    EXPECT_EQ(groupKeys(g), c.known) << c.name;
    EXPECT_EQ(ids(g.unassigned), c.unassigned) << c.name;
  }
}

// Debt on a card without a limit still counts: 300 + 100 over the single limit of 1000 gives 0.4,
// where leaving b out would give 0.3.
TEST(CardGroupingTest, GroupFiguresSumOwedOverTheLimitsGiven) {
  CreditCardWithStats a = card("a", "i", 300);
  a.creditLimit = 1000;
  CreditCardWithStats b = card("b", "i", 100);  // no limit: counts 0
  b.spendingAlertLimit = 100;
  CardGroupFigures f = cardGroupFigures({a, b});
  EXPECT_DOUBLE_EQ(f.owed, 400);
  ASSERT_TRUE(f.utilization);
  EXPECT_DOUBLE_EQ(*f.utilization, 0.4);
  EXPECT_TRUE(f.alert);  // owed equal to the alert limit

  // With no limit in the group there is nothing to divide by, so utilization is absent instead of
  // 0.
  f = cardGroupFigures({card("c", "i", 50), card("d", "i", 20)});
  EXPECT_FALSE(f.utilization);
  EXPECT_FALSE(f.alert);
}

// Only a sum above 0 counts as owed and gets the minus, which is the sign U+2212 and not a hyphen.
// A negative sum is shown as a credit without its sign: -20 reads "Credit $20.00".
TEST(CardGroupingTest, TextsOfTotalsCountsAndDetailLines) {
  struct Total {
    double sum;
    QString text;
    bool owed;
  } totals[] = {{1234.5, QStringLiteral("\u2212 $1,234.50"), true}, {0, "$0.00", false}, {-20, "Credit $20.00", false}};
  for (const Total& t : totals) {
    const OwedTotalText got = cardOwedTotalText(t.sum);
    EXPECT_EQ(got.text, t.text) << t.sum;
    EXPECT_EQ(got.owed, t.owed) << t.sum;
  }
  EXPECT_EQ(cardCountText(1), "1 card");
  EXPECT_EQ(cardCountText(3), "3 cards");

  // 11, 12 and 13 take "th" although 21 and 22 take "st" and "nd", so the last digit alone can't
  // choose the ending. The rate is stored as a fraction, 0.2499 for 24.99%, and the dot appears
  // only between two present parts.
  struct Line {
    std::optional<qint64> due;
    std::optional<double> apr;
    QString text;
  } lines[] = {{5, 0.2499, QStringLiteral("Due 5th  \u00B7  24.99% APR")},
               {11, std::nullopt, "Due 11th"},
               {12, std::nullopt, "Due 12th"},
               {13, std::nullopt, "Due 13th"},
               {21, std::nullopt, "Due 21st"},
               {22, std::nullopt, "Due 22nd"},
               {std::nullopt, 0.2499, "24.99% APR"},
               {std::nullopt, std::nullopt, ""}};
  for (const Line& l : lines) {
    CreditCardWithStats c = card("c");
    c.dueDay = l.due;
    c.apr = l.apr;
    EXPECT_EQ(cardDueAprLine(c), l.text) << l.text.toStdString();
  }
}

// The badge's colours, read from the label the row shows.
std::optional<std::pair<QRgb, QRgb>> badgeOf(const CardRow& row) {
  // Empty text means the row has no badge, whatever its colour getters return, so such a row
  // compares equal to a case that expects nothing.
  if (row.badgeText().isEmpty()) return std::nullopt;
  return std::pair{row.badgeBackground().rgba(), row.badgeForeground().rgba()};
}

class CardRowTest : public CardFormsTest {
 protected:
  // The rows in these tests live on the stack and are never pushed into the window; their getters
  // are read directly.
  void SetUp() override {
    CardFormsTest::SetUp();
    shownWindow(600);
  }
};

// Utilization below 30% is neutral, from 30% amber and from 70% the error colours, with both
// limits included in the higher step. Reaching the alert limit lifts neutral to amber: 50 of 1000
// is only 5%, yet amber with an alert at 50, while 49 stays neutral. A missing or zero limit gives
// neutral, and a balance of 0 or below gives no badge.
TEST_F(CardRowTest, DueBadgeColoursFollowUtilizationAndAlert) {
  const ColorScheme& c = appColors();
  const std::pair<QRgb, QRgb> neutral{kUtilNeutralBackground, kUtilNeutralForeground};
  const std::pair<QRgb, QRgb> amber{kUtilAmberBackground, kUtilAmberForeground};
  const std::pair<QRgb, QRgb> error{c.errorContainer.rgba(), c.onErrorContainer.rgba()};
  struct Case {
    double owed;
    std::optional<double> limit;
    std::optional<double> alert;
    std::optional<std::pair<QRgb, QRgb>> badge;
  } cases[] = {
      {290, 1000, std::nullopt, neutral}, {300, 1000, std::nullopt, amber}, {699, 1000, std::nullopt, amber},
      {700, 1000, std::nullopt, error},   {1500, 1000, std::nullopt, error}, {50, std::nullopt, std::nullopt, neutral},
      {50, 0, std::nullopt, neutral},     {50, 1000, 50, amber},             {49, 1000, 50, neutral},
      {0, 1000, std::nullopt, std::nullopt}, {-25, 1000, std::nullopt, std::nullopt},
  };
  for (const Case& k : cases) {
    CreditCardWithStats cc = card("Visa", std::nullopt, k.owed);
    cc.creditLimit = k.limit;
    cc.spendingAlertLimit = k.alert;
    // The empty callbacks leave the row without actions, and the last argument says whether it
    // sits inside a bank box.
    CardRow row(cc, {}, {}, {}, false);
    EXPECT_EQ(badgeOf(row), k.badge) << k.owed;
    if (!row.badgeText().isEmpty()) {
      EXPECT_EQ(row.badgeText(), "Due " + formatCurrency(k.owed));
    }
    // The utilization line only with a limit above 0.
    EXPECT_EQ(row.findChild<UtilizationDetail*>() != nullptr, k.limit && *k.limit > 0) << k.owed;
  }
}

// The colour follows the unrounded ratio while the text shows the rounded one, capped at 100: 2500
// of 1000 is 250% but reads "100%". The alert keeps the outline colour until the balance reaches
// it, so 700 against 800 is outline and 300 against 300 is amber.
TEST_F(CardRowTest, UtilizationDetailColoursAndAlert) {
  struct Case {
    double balance;
    std::optional<double> alert;
    QString percent;
    QRgb colour;
    std::optional<QRgb> alertColour;
  } cases[] = {
      // 299 of 1000 is below 0.30: green, though its percent rounds to 30.
      {299, std::nullopt, "30%", 0xFF4CAF50, std::nullopt},
      {290, 500, "29%", 0xFF4CAF50, appColors().outline.rgba()},
      {300, 300, "30%", 0xFFFFA000, 0xFFFFA000},
      {700, 800, "70%", appColors().error.rgba(), appColors().outline.rgba()},
      {2500, std::nullopt, "100%", appColors().error.rgba(), std::nullopt},
  };
  for (const Case& k : cases) {
    UtilizationDetail d(k.balance, 1000, k.alert);
    EXPECT_EQ(d.percentText(), k.percent) << k.balance;
    EXPECT_EQ(d.percentColor().rgba(), k.colour) << k.balance;
    // The explicit optional gives both branches one type, so a missing alert colour compares with
    // a missing expectation.
    EXPECT_EQ(d.alertColor() ? std::optional<QRgb>(d.alertColor()->rgba()) : std::nullopt, k.alertColour) << k.balance;
  }
}

// Inside a bank box a row drops its issuer and its frame, since the box already carries the
// institution's name. The last four digits follow the name after two spaces and four middle dots.
TEST_F(CardRowTest, TitleIssuerAndDetailLine) {
  CreditCardWithStats cc = card("Sapphire");
  cc.lastFour = "4321";
  cc.issuer = "Harbor Bank";
  cc.dueDay = 22;
  cc.apr = 0.2499;
  CardRow outside(cc, {}, {}, {}, false);
  EXPECT_EQ(outside.title(), QStringLiteral("Sapphire  \u00B7\u00B7\u00B7\u00B74321"));
  EXPECT_EQ(outside.issuerText(), "Harbor Bank");
  EXPECT_EQ(outside.detailText(), QStringLiteral("Due 22nd  \u00B7  24.99% APR"));
  EXPECT_TRUE(outside.findChild<QWidget*>("cardRowFrame"));
  CardRow inside(cc, {}, {}, {}, true);
  EXPECT_TRUE(inside.issuerText().isEmpty());
  EXPECT_FALSE(inside.findChild<QWidget*>("cardIssuer"));
  EXPECT_FALSE(inside.findChild<QWidget*>("cardRowFrame"));

  // Counting all three callbacks after one click on each button shows that no click fires twice or
  // reaches no callback.
  int edits = 0, archives = 0, charges = 0;
  CardRow wired(cc, [&] { ++edits; }, [&] { ++archives; }, [&] { ++charges; }, false);
  QStringList labels;
  for (QPushButton* b : wired.findChildren<QPushButton*>()) labels << b->text();
  EXPECT_EQ(labels, (QStringList{"Log Charge", "Edit", "Archive"}));
  wired.findChild<QPushButton*>("logCharge")->click();
  wired.findChild<QPushButton*>("editCard")->click();
  wired.findChild<QPushButton*>("archiveCard")->click();
  EXPECT_EQ(std::tuple(edits, archives, charges), std::tuple(1, 1, 1));
}

// Inserts data through the DAOs and reads the screen back through its widgets. The reading helpers
// use the screen pointer without a check, so a test has to call open() or set the pointer itself
// first.
class CreditCardsScreenTest : public CardFormsTest {
 protected:
  CreditCardsScreen* screen = nullptr;

  // Returns after a flush, so the first result is already shown. A test that needs the state
  // before it has to push the screen by hand.
  CreditCardsScreen* open(int width = 600, bool openAdd = false) {
    shownWindow(width, 900);
    screen = pushScreen(new CreditCardsScreen(openAdd));
    flush();
    return screen;
  }
  // Returns the new id, which is what a card stores as its link to the bank. The type matters for
  // grouping: a "broker" gets no box in the hub.
  QString addInstitution(const QString& name, std::optional<QString> portal = {}, std::optional<QString> mobile = {},
                         const QString& type = "bank") {
    NewInstitution i;
    i.name = name;
    i.primaryColor = "#1F5FBF";
    i.secondaryColor = "#0B2E6B";
    i.portalUrl = std::move(portal);
    i.mobileUrl = std::move(mobile);
    i.institutionType = type;
    return institutionsDao(db()).insertInstitution(i);
  }
  // The bank link and the typed issuer are independent, so a card may carry both; the typed text
  // is what remains when the bank can't be shown.
  QString addCardAt(const QString& name, const std::optional<QString>& institutionId,
                    const std::optional<QString>& issuer = {}) {
    NewCreditCard c;
    c.name = name;
    c.institutionId = institutionId;
    c.issuer = issuer;
    return cards().insertCard(c);
  }
  void charge(const QString& cardId, double amount) {
    NewCcCharge c;
    c.amount = amount;
    c.cardId = cardId;
    c.chargeDate = nowMs();
    c.merchant = "Store";
    cards().insertCharge(c);
  }
  // findChildren returns siblings in the order they were added, which the tests take as the order
  // on screen. The names come out in upper case, as the label shows them.
  QStringList boxNames() const {
    QStringList out;
    for (auto* box : screen->findChildren<InstitutionCardContainer*>())
      out << box->findChild<QLabel*>("institutionName")->text();
    return out;
  }
  // The rows outside any box, by title.
  QStringList looseRows() const {
    // Looks only at the direct parent, so it relies on a box being the immediate parent widget of
    // its rows; a wrapper in between would make boxed rows count as loose.
    QStringList out;
    for (CardRow* r : screen->findChildren<CardRow*>())
      if (!qobject_cast<InstitutionCardContainer*>(r->parentWidget())) out << r->title();
    return out;
  }
  // Compares the whole title, which would include the last four digits if a card had them; cards
  // from addCardAt() have none, so the plain name matches. Returns null when no row fits, which
  // the tests use to show that a row is gone.
  CardRow* rowTitled(const QString& title) const {
    for (CardRow* r : screen->findChildren<CardRow*>())
      if (r->title() == title) return r;
    return nullptr;
  }
  // isVisibleTo() asks whether the button would show with the window, so the answer doesn't depend
  // on the window itself being visible. A missing button counts as not shown.
  bool fabShown() const { return screen->floatingButton() && screen->floatingButton()->isVisibleTo(window.get()); }
  // Reads the stored flag and not the screen, so a test can tell a real change from one that only
  // looks done.
  qint64 hidden(const QString& id) { return count("SELECT is_hidden FROM credit_cards WHERE id = ?", {id}); }
};

TEST_F(CreditCardsScreenTest, GroupsUnderLoadedBanksAndListsTheRestAfterwards) {
  const QString harbor = addInstitution("Harbor");
  const QString stone = addInstitution("Stone");
  const QString broker = addInstitution("Broker", {}, {}, "broker");
  const QString gone = addInstitution("Gone");
  addInstitution("Empty Bank");
  const QString a = addCardAt("A Stone", stone);
  addCardAt("B Free", std::nullopt, "Typed Issuer");
  addCardAt("C Broker", broker);
  const QString d = addCardAt("D Harbor", harbor);
  addCardAt("E Gone", gone, "Gone Typed");
  const QString f = addCardAt("F Stone", stone);
  // Deleting the bank after its card exists leaves the card with a key that no longer matches a
  // listed bank. It then falls among the loose rows and shows its typed issuer.
  institutionsDao(db()).softDeleteInstitution(gone);
  // Stone's two cards add up to 120 + 30 = 150 for the badge on the box, while Harbor's single
  // card keeps its own 55.
  charge(a, 120);
  charge(f, 30);
  charge(d, 55);
  open();

  // Boxes in the order their bank is first met; none for a bank without cards.
  EXPECT_EQ(boxNames(), (QStringList{"STONE", "HARBOR"}));
  EXPECT_TRUE(screen->findChild<QLabel*>("noInstitutionHeader"));
  EXPECT_EQ(looseRows(), (QStringList{"B Free", "C Broker", "E Gone"}));
  EXPECT_EQ(rowTitled("E Gone")->issuerText(), "Gone Typed");
  EXPECT_EQ(rowTitled("B Free")->issuerText(), "Typed Issuer");
  EXPECT_TRUE(rowTitled("A Stone")->issuerText().isEmpty());

  // The group badge needs two cards; a single card keeps its own badge.
  const auto boxes = screen->findChildren<InstitutionCardContainer*>();
  // Stops the test here on a wrong count, since the lines below index both boxes.
  ASSERT_EQ(boxes.size(), 2);
  ASSERT_TRUE(boxes[0]->badge());
  EXPECT_EQ(static_cast<QLabel*>(boxes[0]->badge())->text(), "Due $150.00");
  EXPECT_FALSE(boxes[1]->badge());
  EXPECT_EQ(rowTitled("D Harbor")->badgeText(), "Due $55.00");

  // An institution added later is not read again: its card stays unassigned.
  const QString late = addInstitution("Late Bank");
  addCardAt("G Late", late);
  flush();
  EXPECT_EQ(boxNames(), (QStringList{"STONE", "HARBOR"}));
  EXPECT_EQ(looseRows().last(), "G Late");
}

// Without any box there is nothing to set the loose rows apart from, so the header is left out and
// the rows keep their own frame and issuer.
TEST_F(CreditCardsScreenTest, WithoutInstitutionsRowsAreFramedWithTheirIssuer) {
  addCardAt("Everyday", std::nullopt, "Harbor Bank");
  addCardAt("Travel", std::nullopt, "Stone Bank");
  open();
  EXPECT_TRUE(boxNames().isEmpty());
  EXPECT_FALSE(screen->findChild<QLabel*>("noInstitutionHeader"));
  EXPECT_EQ(looseRows(), (QStringList{"Everyday", "Travel"}));
  for (CardRow* r : screen->findChildren<CardRow*>()) {
    EXPECT_TRUE(r->findChild<QWidget*>("cardRowFrame")) << r->title().toStdString();
    EXPECT_FALSE(r->issuerText().isEmpty());
  }
}

// Pushes the screen by hand because open() flushes, and the state before the first result would be
// missed.
TEST_F(CreditCardsScreenTest, AddButtonStartsShownAndGoesWithTheFirstEmptyList) {
  shownWindow(600, 900);
  screen = new CreditCardsScreen;
  nav->push(screen);
  // Before the first result: the empty state, with the add button.
  EXPECT_TRUE(screen->findChild<EmptyState*>());
  // hasCards() stays true until a result says otherwise, so the empty state and the add button
  // show together for a moment. Only an empty result turns it false and hides the button.
  EXPECT_TRUE(screen->hasCards());
  EXPECT_TRUE(fabShown());
  flush();
  EXPECT_TRUE(screen->findChild<EmptyState*>());
  EXPECT_FALSE(screen->hasCards());
  EXPECT_FALSE(fabShown());

  // The screen follows the table while open: the first card removes the empty state and brings the
  // button back without reopening.
  addCardAt("First", std::nullopt);
  flush();
  EXPECT_FALSE(screen->findChild<EmptyState*>());
  EXPECT_EQ(looseRows(), QStringList{"First"});
  EXPECT_TRUE(fabShown());
}

TEST_F(CreditCardsScreenTest, OpenAddOpensTheFormOnceAfterShowing) {
  open(600, true);
  flush();
  EXPECT_EQ(window->findChildren<AddEditCreditCardScreen*>().size(), 1);
  // Hiding and showing sends a second show event; the request to open the form has to be used up
  // by the first, or a second form would appear here.
  screen->hide();
  screen->show();
  flush();
  EXPECT_EQ(window->findChildren<AddEditCreditCardScreen*>().size(), 1);
}

// The argument must be a map whose openAdd holds a real boolean. The text "true" and the number 1
// would both convert to true in a QVariant, yet they don't open the form, and a bare true is no
// map.
TEST_F(CreditCardsScreenTest, OpenAddIsReadOnlyFromATrueBoolean) {
  struct Case {
    QVariant args;
    bool open;
  } cases[] = {{QVariantMap{{"openAdd", true}}, true},
               {QVariantMap{{"openAdd", "true"}}, false},
               {QVariantMap{{"openAdd", 1}}, false},
               {QVariant(true), false},
               {QVariant(), false}};
  // The router can only build the screen once it is registered; the registration is taken back at
  // the end so that it doesn't outlast this test.
  registerCreditCardsScreen();
  for (const Case& c : cases) {
    const PageRoute route = AppRouter::onGenerateRoute({QStringLiteral("/settings/credit-cards"), c.args});
    auto* s = qobject_cast<CreditCardsScreen*>(route.page);
    ASSERT_TRUE(s);
    // A new window for each case keeps forms opened by an earlier one out of the count.
    shownWindow(600, 900);
    nav->push(s);
    flush();
    EXPECT_EQ(window->findChildren<AddEditCreditCardScreen*>().size(), c.open ? 1 : 0) << c.args.toString().toStdString();
  }
  AppRouter::unregisterScreen(QStringLiteral("CreditCardsScreen"));
}

TEST_F(CreditCardsScreenTest, ArchiveAsksFirstAndRestoreActsAtOnce) {
  const QString id = addCardAt("Travel", std::nullopt, "Stone Bank");
  // The second card keeps the list from running empty once Travel is archived.
  addCardAt("Everyday", std::nullopt);
  open();
  click(rowTitled("Travel")->findChild<QPushButton*>("archiveCard"));
  flush();
  ModalOverlay* dialog = topOverlay(window.get());
  ASSERT_TRUE(dialog);
  QStringList texts;
  for (QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains("Archive Card?"));
  EXPECT_TRUE(texts.contains(
      "Archive \"Travel\"? It will be hidden from your lists, but all charge history is preserved."));
  // Cancelling must leave both the stored flag and the row as they were, so the same row can be
  // archived for real next.
  click(dialog->findChild<QPushButton*>("confirmCancel"));
  flush();
  EXPECT_EQ(hidden(id), 0);
  EXPECT_TRUE(rowTitled("Travel"));

  click(rowTitled("Travel")->findChild<QPushButton*>("archiveCard"));
  flush();
  click(topOverlay(window.get())->findChild<QPushButton*>("confirmAccept"));
  flush();
  EXPECT_EQ(hidden(id), 1);
  EXPECT_FALSE(rowTitled("Travel"));
  // The archived section does not exist until the switch is turned on, even though a card is now
  // archived.
  EXPECT_FALSE(screen->findChild<ArchivedSection*>());

  screen->findChild<QCheckBox*>("showArchivedSwitch")->setChecked(true);
  flush();
  auto* archived = screen->findChild<ArchivedSection*>();
  ASSERT_TRUE(archived);
  ASSERT_TRUE(archived->findChild<QLabel*>("archivedHeader"));
  EXPECT_EQ(archived->findChild<QLabel*>("archivedName")->text(), "Travel");
  EXPECT_EQ(archived->findChild<QLabel*>("archivedIssuer")->text(), "Stone Bank");
  click(archived->findChild<QPushButton*>("restoreCard"));
  flush();
  EXPECT_EQ(hidden(id), 0);
  EXPECT_TRUE(rowTitled("Travel"));
  // Looked up again because the restore may have rebuilt the section. With the switch still on it
  // stays in place, but without a header once nothing is archived.
  archived = screen->findChild<ArchivedSection*>();
  ASSERT_TRUE(archived);
  EXPECT_FALSE(archived->findChild<QLabel*>("archivedHeader"));
}

TEST_F(CreditCardsScreenTest, AFailingArchiveIsReportedAndChangesNothing) {
  const QString id = addCardAt("Travel", std::nullopt);
  open();
  // The trigger aborts updates of the card table only, so the insert above and the reads below
  // still work while archiving fails.
  db().customStatement("CREATE TRIGGER fail_archive BEFORE UPDATE ON credit_cards BEGIN SELECT RAISE(ABORT, "
                       "'disk I/O error'); END",
                       {}, {});
  click(rowTitled("Travel")->findChild<QPushButton*>("archiveCard"));
  flush();
  click(topOverlay(window.get())->findChild<QPushButton*>("confirmAccept"));
  flush();
  // Only the start of the message is compared, because the rest comes from the database layer.
  EXPECT_TRUE(snack().startsWith("Error archiving card: ")) << snack().toStdString();
  EXPECT_EQ(hidden(id), 0);
  EXPECT_TRUE(rowTitled("Travel"));
}

// At 800 the screen replaces its own page with the workspace. Within an AccountsShellScope it must
// not do so, or a workspace would be built inside a workspace.
TEST_F(CreditCardsScreenTest, WideWindowShowsTheWorkspaceUnlessInsideOne) {
  open(800);
  EXPECT_TRUE(screen->shell());
  EXPECT_FALSE(screen->findChild<QWidget*>("creditCardsPage"));

  // Inside the workspace the screen keeps its own page at any width.
  shownWindow(800, 900);
  auto* inside = new CreditCardsScreen;
  auto* scope = new AccountsShellScope(inside);
  nav->push(scope);
  flush();
  EXPECT_FALSE(inside->shell());
  EXPECT_TRUE(inside->findChild<QWidget*>("creditCardsPage"));
}

// The wide hub lists every card in the sidebar and in the card panel with
// its figures, the card section chosen, and follows a card added while open.
TEST_F(CreditCardsScreenTest, WideHubListsTheCardsAndFollowsANewOne) {
  const QString visa = addCardAt("Visa", std::nullopt);
  addCardAt("Amex", std::nullopt);  // a lone card would open its page
  charge(visa, 120);
  open(1280);
  DesktopAccountsShell* shell = screen->shell();
  ASSERT_TRUE(shell);
  EXPECT_EQ(shell->selected(), AccountSection::creditCards);
  auto* panel = qobject_cast<CreditCardsPanel*>(shell->sectionPanel());
  ASSERT_TRUE(panel);
  // Counts only rows that would show, and sorts them because the order of the table is not what is
  // checked here.
  const auto tableNames = [&] {
    QStringList out;
    for (CardTableRow* row : panel->findChildren<CardTableRow*>("cardTableRow"))
      if (row->isVisibleTo(window.get())) out << row->name();
    out.sort();
    return out;
  };
  struct Entry {
    QString label;
    bool selected;
    std::optional<QString> detail;
  };
  // The trace names the entry in a failure message. A failed ASSERT leaves only this lambda, so
  // the rest of the test still runs.
  const auto checkSidebar = [&](const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
      SCOPED_TRACE(e.label.toStdString());
      SidebarItem* item = shell->sidebar()->item(e.label);
      ASSERT_TRUE(item);
      EXPECT_EQ(item->selected(), e.selected);
      EXPECT_EQ(item->detail(), e.detail);
    }
  };
  EXPECT_EQ(tableNames(), (QStringList{"Amex", "Visa"}));
  // The new charge counts as ready to be billed, not as pending, which puts the whole 120 in the
  // last figure.
  EXPECT_EQ(panel->summaryText(), "2 cards · $0.00 pending · $120.00 ready to be billed");
  EXPECT_EQ(panel->cards().size(), 2u);
  checkSidebar({{"Credit cards", true, "2 ›"}, {"Visa", false, formatCurrencyCompact(120)}});

  // A card without charges still has a detail in the sidebar, the compact form of 0, and the count
  // beside "Credit cards" rises from 2 to 3.
  addCardAt("Discover", std::nullopt);
  flush();
  EXPECT_EQ(tableNames(), (QStringList{"Amex", "Discover", "Visa"}));
  checkSidebar({{"Credit cards", true, "3 ›"}, {"Discover", false, formatCurrencyCompact(0)}});
  // One table and one sidebar: the rebuilt ones are gone.
  EXPECT_EQ(shell->findChildren<AccountsSidebar*>().size(), 1);
  EXPECT_EQ(panel->findChildren<CardTableList*>().size(), 1);
}

// Records every link tried, refusing as the real launcher does.
class AttemptLauncher : public Launcher {
 public:
  // tried holds each link handed over, opened only those that passed the refusal check, so a test
  // can tell a refused link from one never asked for.
  std::vector<QUrl> tried;
  std::vector<QUrl> opened;
  // Records the link before checking it, so refused ones are in tried too. An empty result means
  // success; a refusal returns its reason.
  std::optional<QString> openLink(const QUrl& url) override {
    tried.push_back(url);
    if (auto refused = refusedLinkReason(url)) return refused;
    opened.push_back(url);
    return std::nullopt;
  }
  std::optional<QString> revealFile(const QString&) override { return std::nullopt; }
};

class IssuerLinksTest : public CardFormsTest {
 protected:
  // The widget services keep a pointer to this member, so it has to live as long as the widgets of
  // a test may use it.
  AttemptLauncher links;
  void SetUp() override {
    CardFormsTest::SetUp();
    // Set after the base set-up, so that nothing done there can replace the recording launcher.
    widgetServices().launcher = &links;
  }
  // Builds the box from plain structs without the database and shows it in a window of its own.
  // Returns it after a flush, ready to be clicked.
  InstitutionCardContainer* box(std::optional<QString> portal, std::optional<QString> mobile, int width = 600) {
    shownWindow(width, 800);
    FinancialInstitution i;
    i.id = "harbor";
    i.name = "Harbor";
    i.portalUrl = std::move(portal);
    i.mobileUrl = std::move(mobile);
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* b = new InstitutionCardContainer(i, {card("Visa", "harbor", 10), card("Gold", "harbor", 20)}, {});
    v->addWidget(b);
    // The stretch takes the spare height, so the box keeps its natural size at the top of the
    // page.
    v->addStretch(1);
    nav->push(page);
    flush();
    return b;
  }
  static QStringList texts(const std::vector<QUrl>& urls) {
    QStringList out;
    for (const QUrl& u : urls) out << u.toString();
    return out;
  }
};

// A single link needs no choice, so a click on the header opens it without a sheet. A portal of
// blanks counts as no link: the icon is missing and the click does nothing.
TEST_F(IssuerLinksTest, OneLinkOpensAtOnceAndNoLinkLeavesTheHeaderInert) {
  const QString store = "https://play.google.com/store/apps/details?id=com.harbor";
  struct Case {
    std::optional<QString> portal, mobile;
    QStringList opened;
  } cases[] = {{QString("https://harbor.example/login"), std::nullopt, {"https://harbor.example/login"}},
               {std::nullopt, store, {store}},
               {std::nullopt, std::nullopt, {}},
               {QString("   "), std::nullopt, {}}};
  for (const Case& c : cases) {
    links.tried.clear();
    links.opened.clear();
    InstitutionCardContainer* b = box(c.portal, c.mobile);
    EXPECT_EQ(b->hasLink(), !c.opened.isEmpty());
    EXPECT_EQ(b->findChild<QWidget*>("openInNew") != nullptr, !c.opened.isEmpty());
    click(b->header());
    flush();
    EXPECT_FALSE(topOverlay(window.get()));
    EXPECT_EQ(texts(links.opened), c.opened);
    // The store's own app link is never tried here.
    for (const QUrl& u : links.tried) EXPECT_NE(u.scheme(), "market");
  }
}

// With both links a click opens a sheet, at either width, and choosing an entry closes it and
// opens that link alone.
TEST_F(IssuerLinksTest, BothLinksOfferTheChooser) {
  const QString store = "https://play.google.com/store/apps/details?id=com.harbor";
  for (int width : {600, 800}) {
    links.opened.clear();
    InstitutionCardContainer* b = box(QString("https://harbor.example"), store, width);
    click(b->header());
    flush();
    ModalOverlay* sheet = topOverlay(window.get());
    ASSERT_TRUE(sheet) << width;
    QStringList labels;
    for (QLabel* l : sheet->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains("Open mobile app")) << width;
    EXPECT_TRUE(labels.contains("Play Store / App Store")) << width;
    EXPECT_TRUE(labels.contains("Open website")) << width;
    EXPECT_TRUE(labels.contains("https://harbor.example")) << width;
    EXPECT_TRUE(sheet->findChild<QWidget*>("linkSheetTitle")) << width;
    click(sheet->findChild<QWidget*>("openWebsite"));
    flush();
    EXPECT_FALSE(topOverlay(window.get())) << width;
    EXPECT_EQ(texts(links.opened), QStringList{"https://harbor.example"}) << width;

    // The list is not cleared between the two clicks, so the second expectation holds the website
    // from the first choice followed by the store link.
    click(b->header());
    flush();
    click(topOverlay(window.get())->findChild<QWidget*>("openMobileApp"));
    flush();
    EXPECT_EQ(texts(links.opened), (QStringList{"https://harbor.example", store})) << width;
  }
  // tried is never cleared in this test, so the check covers the attempts at both widths.
  for (const QUrl& u : links.tried) EXPECT_NE(u.scheme(), "market");
}

// A script link, a local file and plain http must all end without an opened link and without a
// message to the user. The check on opened holds whether the box kept the link back or the
// launcher refused it.
TEST_F(IssuerLinksTest, UnsafeLinksAreRefusedSilently) {
  for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "http://harbor.example/login"}) {
    links.tried.clear();
    links.opened.clear();
    InstitutionCardContainer* b = box(QString::fromLatin1(link), std::nullopt);
    click(b->header());
    flush();
    EXPECT_TRUE(links.opened.empty()) << link;
    EXPECT_TRUE(snack().isEmpty()) << link;
  }
}

}  // namespace

// The narrow hub with boxed and loose cards, limits, an alert reached and
// one not: its picture for a look by eye.
TEST_F(CreditCardsScreenTest, GalleryNarrowHub) {
  const QString harbor = addInstitution("Harbor");
  const QString a = addCardAt("Everyday Visa", harbor);
  const QString b = addCardAt("Travel Rewards", harbor);
  const QString c = addCardAt("Store Card", std::nullopt, "Typed Issuer");
  const QString d = addCardAt("Gas Card", std::nullopt);
  // Has no WHERE, so all four cards get the same limit, due day and rate.
  db().customStatement("UPDATE credit_cards SET credit_limit = 1000, due_day = 22, apr = 0.2499", {}, {"credit_cards"});
  // Only two cards get an alert: Everyday Visa owes 420 and has passed it, Store Card owes 60 and
  // has not.
  db().customStatement("UPDATE credit_cards SET spending_alert_limit = 100 WHERE id IN (?, ?)", {a, c}, {"credit_cards"});
  charge(a, 420);
  charge(b, 35);
  charge(c, 60);
  charge(d, 900);
  db().customStatement("UPDATE cc_charges SET status = 'billed'", {}, {"cc_charges"});
  open(420);
  flush();
  const QString dir = QStringLiteral(COINWREN_TEST_OUTPUT_DIR) + QStringLiteral("/gallery");
  // Saving does not create folders, so without this the save would fail when the gallery is
  // missing; an existing folder is fine.
  QDir().mkpath(dir);
  ASSERT_TRUE(window->grab().save(dir + QStringLiteral("/credit_cards_hub_narrow.png")));
  // The painted utilization lines say what their labels said.
  CardRow* everyday = rowTitled("Everyday Visa");
  ASSERT_TRUE(everyday);
  auto* line = everyday->findChild<UtilizationDetail*>();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->ofText(), "$420.00 of $1,000.00 limit");
  EXPECT_EQ(line->percentText(), "42%");
  EXPECT_EQ(line->alertText(), "Alert $100.00");
  // The line paints its texts and has no child labels, so the accessible name is where assistive
  // tools find all three parts.
  EXPECT_EQ(line->accessibleName(), "$420.00 of $1,000.00 limit, 42%, Alert $100.00");
  EXPECT_TRUE(line->findChildren<QWidget*>().isEmpty());
  // Gas Card has a limit and therefore a utilization line, but no alert limit, which leaves the
  // alert text empty.
  EXPECT_TRUE(rowTitled("Gas Card")->findChild<UtilizationDetail*>()->alertText().isEmpty());
  // The painted heads keep their texts reachable.
  EXPECT_EQ(everyday->accessibleName(), "Everyday Visa, Due $420.00");
  // A loose card also names its issuer here; Everyday Visa sits in a box and leaves it out.
  EXPECT_EQ(rowTitled("Store Card")->accessibleName(), "Store Card, Typed Issuer, Due $60.00");
  EXPECT_FALSE(screen->findChild<QLabel*>("cardTitle"));
  // The only badge label left is the bank box's.
  EXPECT_EQ(screen->findChildren<QLabel*>("dueBadge").size(), 1);
  // The Harbor box has a badge because it holds two cards. value(0) gives a null pointer for an
  // empty list instead of reading past its end, so a missing label fails the comparison and
  // doesn't crash.
  EXPECT_EQ(screen->findChildren<QLabel*>("dueBadge").value(0), screen->findChild<InstitutionCardContainer*>()->badge());
}
