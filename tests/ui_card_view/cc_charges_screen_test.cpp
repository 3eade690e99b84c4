// The card charges screen: the all-cards tab, the card tabs, the shell's
// focused card, the alert-limit banner and the alerts sheet.
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "card_view_fixture.h"
#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/credit_cards/cc_charges_logic.h"
#include "features/credit_cards/ui/cc_charges_screen.h"
#include "features/credit_cards/ui/components/all_charges_tab.h"
#include "features/credit_cards/ui/components/charge_row.h"
#include "features/credit_cards/ui/components/reconcile_charge_rows.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/utils/credit_util_colors.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/tx_search_bar.h"

using namespace cw;
using namespace cw::test;

namespace {

// Builds a card in memory only, with nothing stored. `owed` goes straight into the card's total
// and leaves `openCharges` alone, so a test about lateness has to fill that list itself. An
// omitted limit or alert stays empty, which means "none" and not zero.
CreditCardWithStats card(const QString& id, double owed, std::optional<double> limit = std::nullopt,
                         std::optional<double> alert = std::nullopt) {
  CreditCardWithStats c;
  c.id = id;
  c.name = QStringLiteral("Card ") + id;
  c.pendingBilledTotal = owed;
  c.creditLimit = limit;
  c.spendingAlertLimit = alert;
  return c;
}

// Rows come newest first, the first with id "0" and amount 10. Ids restart at "0" on each call, so
// rows from two calls can share an id and differ only in their card.
std::vector<CcChargeRow> chargeRows(int n, const QString& cardId = QStringLiteral("a")) {
  std::vector<CcChargeRow> out;
  for (int i = 0; i < n; ++i) {
    CcChargeRow r;
    r.id = QString::number(i);
    r.cardId = cardId;
    r.cardName = QStringLiteral("Card");
    r.merchant = QStringLiteral("Shop %1").arg(i);
    r.amount = 10 + i;
    // Each row is one minute older than the one before it. The LL suffix makes the product 64-bit,
    // like the millisecond stamp it is taken from.
    r.chargeDate = localMs(2024, 3, 1, 9) - i * 60000LL;
    r.status = QStringLiteral("pending");
    out.push_back(r);
  }
  return out;
}

// A due date already past (-2 days) reads the same as today. The stored word "none" counts as no
// auto-pay, just like a missing value; the other two values switch to the wording that asks for a
// look at the statement.
TEST(CcChargesTexts, DueReminderWording) {
  struct Case {
    int days;
    std::optional<QString> autoPay;
    const char* expected;
  } cases[] = {
      {0, std::nullopt, "Gold payment due today"},
      {-2, std::nullopt, "Gold payment due today"},
      {1, std::nullopt, "Gold payment due tomorrow"},
      {1, QStringLiteral("none"), "Gold payment due tomorrow"},
      {1, QStringLiteral("statement"), "Gold auto-pay due tomorrow -- verify your statement"},
      {5, QStringLiteral("minimum"), "Gold auto-pay due in 5 days -- verify your statement"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dueReminderText({QStringLiteral("id"), QStringLiteral("Gold"), c.days, c.autoPay}),
              QString::fromUtf8(c.expected))
        << c.days;
}

// Pins two texts at their edges: the caption that tells a full list from a cut one, and the
// rounding of the used share.
TEST(CcChargesTexts, CaptionAndUsedShare) {
  EXPECT_EQ(chargesCaption(false, 100), QStringLiteral("ALL CHARGES"));
  EXPECT_EQ(chargesCaption(true, 101), QStringLiteral("RECENT CHARGES (100 of 101)"));
  // 0.125 is 12.5 %, an exact tie that has to go up to 13; rounding ties to the even number would
  // give 12. In the same way 0.5 % becomes 1 and not 0.
  EXPECT_EQ(usedText(0.125), QStringLiteral("13% used"));
  EXPECT_EQ(usedText(0.005), QStringLiteral("1% used"));
}

// A card's tab index is its place in the id list, plus one when the All Cards tab stands in front.
// Card "b" has place 1, so it is tab 2 with All Cards and tab 1 without. A focused or initial id
// that isn't in the list leads to tab 0.
TEST(CcChargesTabs, TargetTab) {
  const std::vector<QString> ids{"a", "b", "c"};
  struct Case {
    const char* what;
    bool allTab;
    int current;
    std::optional<QString> focused;
    std::optional<QString> initial;
    bool applied;
    int expected;
    bool appliedAfter;
  } cases[] = {
      {"focused card", true, 0, QStringLiteral("b"), std::nullopt, false, 2, false},
      {"focused card, narrow", false, 0, QStringLiteral("b"), std::nullopt, false, 1, false},
      {"focused card gone", true, 2, QStringLiteral("zz"), std::nullopt, false, 0, false},
      {"current clamped", true, 7, std::nullopt, std::nullopt, false, 3, false},
      {"initial third card", true, 0, std::nullopt, QStringLiteral("c"), false, 3, true},
      {"initial unknown", true, 2, std::nullopt, QStringLiteral("zz"), false, 0, true},
      {"initial used once", true, 1, std::nullopt, QStringLiteral("c"), true, 1, true},
  };
  // The second result tells whether the initial card has been used up. It turns true even for an
  // unknown id, so that a later rebuild can't pull the user away; once it is true, the current tab
  // 1 is kept although "c" is still passed in.
  for (const Case& c : cases) {
    const TabTarget t = chooseTargetTab({ids, c.allTab, c.current, c.focused, c.initial, c.applied});
    EXPECT_EQ(t.index, c.expected) << c.what;
    EXPECT_EQ(t.initialApplied, c.appliedAfter) << c.what;
  }
  // With no cards there is only All Cards, so a stale index of 3 has to come down to 0.
  EXPECT_EQ(chooseTargetTab({{}, true, 3, std::nullopt, std::nullopt, false}).index, 0);
}

// The icon shows what the card's standing says is late (with an APR): a
// charge of 10 January on the cycle closing 31 January is due on February's
// last day, the 29th in 2024, and late from 1 March.
TEST(CcChargesTabs, DueIconShowsWhatIsLate) {
  CreditCardWithStats c = card("a", 50);
  c.apr = 0.2;
  c.dueDay = 31;
  c.openCharges = {{QDate(2024, 1, 10), 50, false, false}};
  // Due day 31 falls on 29 February here. The due day itself still counts as on time, and the icon
  // appears one day later.
  EXPECT_FALSE(tabDueIconShown(c, QDate(2024, 2, 29)));
  EXPECT_TRUE(tabDueIconShown(c, QDate(2024, 3, 1)));
  // The same late charge without an APR gives no icon, so the APR is a condition of its own.
  CreditCardWithStats noApr = c;
  noApr.apr.reset();
  EXPECT_FALSE(tabDueIconShown(noApr, QDate(2024, 3, 1)));
  CreditCardWithStats nothingOwed = c;
  // The card's owed total stays at 50 here. The icon must follow the open charges, not that total.
  nothingOwed.openCharges.clear();
  EXPECT_FALSE(tabDueIconShown(nothingOwed, QDate(2024, 3, 1)));
  // A balance owed entered today is due on the next due date: nothing late.
  CreditCardWithStats fresh = c;
  // The last flag marks an entered balance. The date tested is the very day it was entered.
  fresh.openCharges = {{QDate(2024, 3, 10), 50, false, true}};
  EXPECT_FALSE(tabDueIconShown(fresh, QDate(2024, 3, 10)));
  // A pending refund is nothing paid: still late.
  CreditCardWithStats refund = c;
  // Were the pending -50 counted against the late 50, nothing would be left and the icon would
  // vanish.
  refund.openCharges.append({QDate(2024, 2, 20), -50, true, false});
  EXPECT_TRUE(tabDueIconShown(refund, QDate(2024, 3, 1)));
}

// The banner needs an active total that isn't zero and a card strictly above its alert limit: 600
// against 500 shows it, 500 against 500 does not.
TEST(CcChargesBanner, Condition) {
  struct Case {
    const char* what;
    double total;
    double owed;
    std::optional<double> alert;
    bool shown;
  } cases[] = {
      {"above the limit", 100, 600, 500.0, true},
      {"at the limit", 100, 500, 500.0, false},
      {"no limit", 100, 600, std::nullopt, false},
      {"active total zero", 0, 600, 500.0, false},
  };
  // Card "x" owes 10 against an alert of 5,000 and so can't raise the banner. The result rests on
  // card "a" in second place, which also shows that the search goes past the first card.
  for (const Case& c : cases)
    EXPECT_EQ(alertBannerShown(c.total, {card("x", 10, 1000.0, 5.0 * 1000), card("a", c.owed, 1000.0, c.alert)}),
              c.shown)
        << c.what;
}

// The base fixture already holds one card, "Travel Card", whose id is `cardId`. Cards added by a
// test come on top of it, so a test that adds two cards sees three card tabs, plus All Cards when
// the window is wide.
class CcChargesScreenTest : public CardViewTest {
 protected:
  // The tests that check tab order use names starting with U, V or W. Those come after "Travel
  // Card" both by name and by time of adding, so the expected indices hold either way.
  QString addCard(const QString& name, std::optional<qint64> dueDay = std::nullopt) {
    NewCreditCard c;
    c.name = name;
    c.dueDay = dueDay;
    return cards().insertCard(c);
  }
  // Makes the screen directly, without the registry. The window has to be hosted first, because
  // the page is pushed onto its stack. Cards and charges that should be there at opening must be
  // added before this call.
  CcChargesScreen* openScreen(int width, std::optional<QString> initial = std::nullopt, int height = 800) {
    host(width, height);
    auto* screen = new CcChargesScreen(std::move(initial));
    stack->pushPage(screen);
    settle();
    return screen;
  }
  // The stack is given its new size by hand along with the window. The second settle covers work
  // that the first one sets going, such as a change of the tabs when the width crosses into or out
  // of narrow.
  void resizeWindow(int width, int height = 800) {
    window->resize(width, height);
    stack->setGeometry(0, 0, width, height);
    settle();
    settle();
  }
  // The screen as its route builds it, open on the card `id`.
  CcChargesScreen* openRegistered(int width, const QString& id) {
    // The route has to be registered before the registry can build a screen by its name.
    registerCcChargesScreen();
    host(width, 800);
    // The cast gives null when the registry hands back nothing or another type of widget, so
    // callers assert on the result before they use it.
    auto* s = qobject_cast<CcChargesScreen*>(
        ScreenRegistry::buildScreen(QStringLiteral("CcChargesScreen"), {{QStringLiteral("id"), id}}));
    if (!s) return nullptr;
    stack->pushPage(s);
    settle();
    return s;
  }
  // Texts are listed from left to right, so a comparison checks the order of the tabs as well as
  // their number.
  static QStringList tabTexts(CcChargesScreen* s) {
    QStringList out;
    for (int i = 0; i < s->tabBar()->count(); ++i) out << s->tabBar()->tabText(i);
    return out;
  }
};

TEST_F(CcChargesScreenTest, AllChargesListIsCutAtOneHundred) {
  AllChargesTab tab({card("a", 0)});
  // A tab counts as loading until it is given its charges; the call that follows ends that state.
  EXPECT_TRUE(tab.isLoading());
  // One hundred is the last size shown whole. The next call uses 101 to step just over the edge.
  tab.setCharges(chargeRows(100));
  ASSERT_NE(tab.chargesList(), nullptr);
  EXPECT_EQ(tab.chargesList()->caption(), QStringLiteral("ALL CHARGES"));
  EXPECT_EQ(tab.chargesList()->rows().size(), 100u);
  tab.setCharges(chargeRows(101));
  EXPECT_EQ(tab.chargesList()->caption(), QStringLiteral("RECENT CHARGES (100 of 101)"));
  ASSERT_EQ(tab.chargesList()->rows().size(), 100u);
  // The cut keeps the front of the list. As the rows come newest first, "Shop 100", the oldest, is
  // the one left out.
  EXPECT_EQ(tab.chargesList()->rows().front()->charge().merchant, QStringLiteral("Shop 0"));
  EXPECT_EQ(tab.chargesList()->rows().back()->charge().merchant, QStringLiteral("Shop 99"));
}

TEST_F(CcChargesScreenTest, NoCardsNoChargesShowsOnlyTheEmptyPanel) {
  AllChargesTab tab({});
  // An empty list is still an answer: it ends the loading state and lets the empty panel appear.
  tab.setCharges({});
  EXPECT_EQ(tab.overview(), nullptr);
  EXPECT_EQ(tab.chargesList(), nullptr);
  EXPECT_TRUE(tab.showsEmptyState());
}

TEST_F(CcChargesScreenTest, OverviewTotalGridAndList) {
  // The balances 0 and -20 leave nothing owed, so no total is shown; 0 and 20 do show one.
  EXPECT_FALSE(CardsOverview({card("a", 0), card("b", -20)}, 800).showsTotal());
  EXPECT_TRUE(CardsOverview({card("a", 0), card("b", 20)}, 800).showsTotal());
  // The grid depends on both width and number of cards. At 499 two cards are a list, at 500 three
  // cards are a grid, and a single card stays out of the grid even at 1200.
  EXPECT_FALSE(CardsOverview({card("a", 1), card("b", 2)}, 499).isGrid());
  EXPECT_TRUE(CardsOverview({card("a", 1), card("b", 2), card("c", 3)}, 500).isGrid());
  EXPECT_FALSE(CardsOverview({card("a", 1)}, 1200).isGrid());
}

TEST_F(CcChargesScreenTest, SummaryRowBadgeAndDetail) {
  // 10 % used but at the alert limit: amber.
  CardSummaryRow atLimit(card("a", 500, 5000.0, 500.0));
  // The badge's colour can only be read from its style sheet text. QColor::name() writes lowercase
  // hex digits, so the comparison ignores case.
  EXPECT_TRUE(atLimit.badge()->styleSheet().contains(QColor::fromRgba(kUtilAmberBackground).name(), Qt::CaseInsensitive));
  EXPECT_EQ(atLimit.detailText(), QStringLiteral("Limit $5,000.00"));
  // One dollar below the alert is not amber. The row turns amber on reaching the limit, whereas
  // the banner waits until the limit is passed.
  CardSummaryRow below(card("b", 499, 5000.0, 500.0));
  EXPECT_FALSE(below.badge()->styleSheet().contains(QColor::fromRgba(kUtilAmberBackground).name(), Qt::CaseInsensitive));

  // With no credit limit, the detail line falls back to the due day, and it is empty when neither
  // is set.
  CreditCardWithStats due = card("c", 0);
  due.dueDay = 3;
  CardSummaryRow dueRow(due);
  EXPECT_EQ(dueRow.badge()->text(), QStringLiteral("$0.00"));
  EXPECT_EQ(dueRow.detailText(), QStringLiteral("Due 3rd of month"));
  EXPECT_TRUE(CardSummaryRow(card("d", 0)).detailText().isEmpty());

  CreditCardWithStats bad = card("e", 0);
  // Colour text that can't be read gives a fixed grey, while a card with no colour at all takes
  // the theme's secondary colour. The two cases must stay apart.
  bad.cardColor = QStringLiteral("not a colour");
  EXPECT_EQ(CardSummaryRow(bad).dotColor(), QColor(0x9E, 0x9E, 0x9E));
  EXPECT_EQ(CardSummaryRow(card("f", 0)).dotColor(), appColors().secondary);
}

TEST_F(CcChargesScreenTest, ChargeOfAnArchivedCardCannotBeOpened) {
  std::vector<CcChargeRow> rows = chargeRows(1, QStringLiteral("a"));
  // Both rows carry the same id and differ only in their card, so the cursor has to be decided by
  // looking up the card. Card "archived" is not among the cards passed to the list.
  std::vector<CcChargeRow> gone = chargeRows(1, QStringLiteral("archived"));
  rows.push_back(gone.front());
  AllChargesList list(rows, {card("a", 0)}, false, 2);
  ASSERT_EQ(list.rows().size(), 2u);
  // The pointing hand stands for "can be opened"; a row whose card is unknown must not offer it.
  EXPECT_EQ(list.rows()[0]->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_NE(list.rows()[1]->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(CcChargesScreenTest, NoCardsKeepsAllCardsEvenNarrow) {
  // The only card goes before the screen opens. At 600 the All Cards tab is normally hidden, but
  // hiding it here would leave no tab at all.
  cards().archiveCard(cardId);
  CcChargesScreen* s = openScreen(600);
  settle();
  EXPECT_EQ(tabTexts(s), QStringList{QStringLiteral("All Cards")});
  EXPECT_TRUE(s->allChargesTab()->showsEmptyState());
}

TEST_F(CcChargesScreenTest, NarrowHidesAllCardsAndWideningBringsItBack) {
  addCard(QStringLiteral("V Second"));
  CcChargesScreen* s = openScreen(600);
  settle();
  EXPECT_TRUE(s->isNarrow());
  EXPECT_EQ(tabTexts(s), (QStringList{QStringLiteral("Travel Card"), QStringLiteral("V Second")}));
  resizeWindow(1200);
  EXPECT_FALSE(s->isNarrow());
  EXPECT_EQ(tabTexts(s), (QStringList{QStringLiteral("All Cards"), QStringLiteral("Travel Card"), QStringLiteral("V Second")}));
  // Pages and tabs have to stay equal in number, since a tab's index picks its page: All Cards and
  // two cards make three.
  EXPECT_EQ(s->pages()->count(), 3);
}

TEST_F(CcChargesScreenTest, InitialCardOpensItsTab) {
  addCard(QStringLiteral("U Second"));
  const QString third = addCard(QStringLiteral("V Third"));
  CcChargesScreen* s = openScreen(1200, third);
  // All Cards takes index 0 and the three cards 1 to 3, so the third card is expected at 3.
  ASSERT_EQ(s->tabBar()->count(), 4);
  EXPECT_EQ(s->tabBar()->currentIndex(), 3);
  EXPECT_EQ(s->pages()->currentWidget(), s->cardTab(third));
  // An id that belongs to no card must not fail; the screen opens on All Cards.
  CcChargesScreen* unknown = openScreen(1200, QStringLiteral("no-such-card"));
  EXPECT_EQ(unknown->tabBar()->currentIndex(), 0);
}

// The screen makes a tab for every card: only a shown one builds its
// parts and reads its charges.
TEST_F(CcChargesScreenTest, OnlyAShownCardTabBuildsItsParts) {
  // With "Travel Card" this makes three cards, and the third is opened so that two card tabs stay
  // unseen.
  addCard(QStringLiteral("U Second"));
  const QString third = addCard(QStringLiteral("V Third"));
  CcChargesScreen* s = openRegistered(1200, third);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->shownCards().size(), 3u);
  for (const CreditCardWithStats& c : s->shownCards()) {
    PerCardTab* tab = s->cardTab(c.id);
    ASSERT_NE(tab, nullptr);
    const bool shown = tab == s->pages()->currentWidget();
    EXPECT_EQ(shown, c.id == third) << c.name.toStdString();
    // A tab that hasn't been shown has no child widgets whatsoever. Building any part of it early
    // would break this check.
    EXPECT_EQ(tab->findChildren<QWidget*>().isEmpty(), !shown) << c.name.toStdString();
    // An unseen tab has read nothing, so it goes on reporting that it is loading.
    EXPECT_EQ(tab->isLoading(), !shown) << c.name.toStdString();
  }
  // Another tab shown builds and reads in its turn.
  s->tabBar()->setCurrentIndex(1);
  settle();
  // Index 1 is the first card, because All Cards sits at 0 in a wide window.
  PerCardTab* first = s->cardTab(s->shownCards().front().id);
  EXPECT_EQ(s->pages()->currentWidget(), first);
  EXPECT_FALSE(first->isLoading());
  EXPECT_FALSE(first->findChildren<QWidget*>().isEmpty());
}

// Narrow, the tabs are built without "All Cards" and the card asked for is
// the one shown.
TEST_F(CcChargesScreenTest, NarrowOpeningShowsTheCardAskedFor) {
  addCard(QStringLiteral("U Second"));
  const QString third = addCard(QStringLiteral("V Third"));
  CcChargesScreen* s = openRegistered(600, third);
  ASSERT_NE(s, nullptr);
  settle();
  EXPECT_TRUE(s->isNarrow());
  EXPECT_FALSE(tabTexts(s).contains(QStringLiteral("All Cards")));
  // The tab is checked by its text, since without All Cards the third card moves from index 3 to
  // 2.
  EXPECT_EQ(s->tabBar()->tabText(s->tabBar()->currentIndex()), QStringLiteral("V Third"));
  EXPECT_EQ(s->pages()->currentWidget(), s->cardTab(third));
}

// What has to survive is the card, not the index. "U Second" sits at 2 when wide, at 1 when narrow
// and at 2 again afterwards; keeping the number would switch to a neighbouring card.
TEST_F(CcChargesScreenTest, TheShownCardStaysWhenAllCardsComesOrGoes) {
  const QString second = addCard(QStringLiteral("U Second"));
  addCard(QStringLiteral("V Third"));
  CcChargesScreen* s = openScreen(1200, second);
  ASSERT_EQ(s->pages()->currentWidget(), s->cardTab(second));
  resizeWindow(600);
  ASSERT_TRUE(s->isNarrow());
  EXPECT_EQ(s->pages()->currentWidget(), s->cardTab(second));
  EXPECT_EQ(s->tabBar()->tabText(s->tabBar()->currentIndex()), QStringLiteral("U Second"));
  resizeWindow(1200);
  ASSERT_FALSE(s->isNarrow());
  EXPECT_EQ(s->pages()->currentWidget(), s->cardTab(second));
  EXPECT_EQ(s->tabBar()->tabText(s->tabBar()->currentIndex()), QStringLiteral("U Second"));
}

TEST_F(CcChargesScreenTest, NewCardKeepsIndexAndSearchSurvives) {
  const QString second = addCard(QStringLiteral("V Second"));
  CcChargesScreen* s = openScreen(1200);
  // Index 2 is "V Second", after All Cards and "Travel Card".
  s->tabBar()->setCurrentIndex(2);
  settle();
  PerCardTab* tab = s->cardTab(second);
  ASSERT_NE(tab, nullptr);
  tab->toggleSearch();
  // The query lives in the tab widget. It is typed before the new card arrives, so a rebuild that
  // replaced the widget would lose it.
  search(tab, QStringLiteral("cafe"));
  addCard(QStringLiteral("W Third"));
  settle();
  EXPECT_EQ(s->tabBar()->count(), 4);
  EXPECT_EQ(s->tabBar()->currentIndex(), 2);
  // Comparing pointers proves that the same widget is reused, not a new one filled with the same
  // card.
  EXPECT_EQ(s->cardTab(second), tab);
  EXPECT_EQ(tab->query(), QStringLiteral("cafe"));
  EXPECT_TRUE(tab->searchShown());

  // An archived card's tab goes; the index is clamped to the new last tab.
  s->tabBar()->setCurrentIndex(3);
  // The last card is the one being shown at index 3. Once it is archived only indices 0 to 2
  // remain, so 3 is clamped to 2.
  cards().archiveCard(s->shownCards().back().id);
  settle();
  EXPECT_EQ(s->tabBar()->count(), 3);
  EXPECT_EQ(s->tabBar()->currentIndex(), 2);
}

TEST_F(CcChargesScreenTest, ShellFocusedCardIsFollowedAndReported) {
  const QString second = addCard(QStringLiteral("V Second"));
  host(1200, 800);
  auto* screen = new CcChargesScreen;
  // The screen is wrapped in the scope before it is pushed, and the focus is set beforehand too,
  // so the screen finds both when it opens.
  auto* scope = new AccountsShellScope(screen);
  scope->focusedCard()->set(second);
  stack->pushPage(scope);
  settle();
  EXPECT_EQ(screen->tabBar()->currentIndex(), 2);
  // No settle follows these index changes: the focus has to be updated during the change itself.
  // All Cards is reported as no focused card.
  screen->tabBar()->setCurrentIndex(1);
  EXPECT_EQ(scope->focusedCard()->value(), std::optional<QString>(cardId));
  screen->tabBar()->setCurrentIndex(0);
  EXPECT_EQ(scope->focusedCard()->value(), std::nullopt);
  screen->tabBar()->setCurrentIndex(2);
  ASSERT_EQ(scope->focusedCard()->value(), std::optional<QString>(second));
  // A deleted screen must give up the focus it set, or the shell would go on naming a card that no
  // screen shows. The scope outlives the screen here, so its value can still be read.
  delete screen;
  EXPECT_EQ(scope->focusedCard()->value(), std::nullopt);
}

TEST_F(CcChargesScreenTest, AlertsBadgeAndDismiss) {
  CcChargesScreen* s = openScreen(1200);
  // Starts from explicitly empty lists, so the button's state doesn't depend on alerts the screen
  // may have worked out from stored data.
  s->setAlerts({}, {});
  EXPECT_FALSE(s->alertsButton()->isVisible());
  const MissingSubscription stream{QStringLiteral("StreamFlix"), QDateTime(QDate(2024, 3, 12), QTime(0, 0))};
  // Two payment reminders and one missing subscription add up to the 3 on the badge.
  s->setAlerts({{cardId, QStringLiteral("Travel Card"), 1, std::nullopt},
                {cardId, QStringLiteral("Travel Card"), 4, QStringLiteral("statement")}},
               {stream});
  EXPECT_TRUE(s->alertsButton()->isVisible());
  EXPECT_EQ(s->alertsButton()->findChild<QLabel*>(QStringLiteral("ccAlertsBadge"))->text(), QStringLiteral("3"));

  ModalOverlay* sheet = s->showAlertsSheet();
  settle();
  const auto dueRows = sheet->findChildren<SheetDueRow*>();
  ASSERT_EQ(dueRows.size(), 2);
  EXPECT_EQ(dueRows[0]->text(), QStringLiteral("Travel Card payment due tomorrow"));
  auto* sub = sheet->findChild<SheetMissingSubRow*>();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->text(), QStringLiteral("StreamFlix not seen -- expected around Mar 12, 2024"));
  // Dismissing must take the subscription out of the screen's own list, not only out of the sheet;
  // the two payment reminders stay.
  sub->dismissButton()->click();
  settle();
  EXPECT_TRUE(s->missingSubscriptions().empty());
  EXPECT_EQ(s->alertCount(), 2);
  // The sheet may be gone already or still on its way out, and both are accepted. The list is
  // tested first, so `sheet` is only touched while an overlay is still open.
  EXPECT_TRUE(ModalOverlay::openOverlays(window.get()).isEmpty() || sheet->isClosing());
}

TEST_F(CcChargesScreenTest, BannerFollowsTheCardsAndOpensTheBreakdown) {
  // The limit is stored before the screen opens, with nothing spent yet, so the banner starts
  // hidden.
  setColumn(QStringLiteral("spending_alert_limit"), 100.0);
  CcChargesScreen* s = openScreen(1200);
  EXPECT_FALSE(s->alertBanner()->isVisible());
  // 150 goes over the alert of 100 while the screen is open. The banner has to appear from the
  // stored change alone, without reopening.
  addCharge(QStringLiteral("Airline"), 150, localMs(2024, 3, 18, 9));
  settle();
  EXPECT_TRUE(s->alertBanner()->isVisible());
  QTest::mouseClick(s->alertBanner(), Qt::LeftButton);
  settle();
  const QList<ModalOverlay*> open = ModalOverlay::openOverlays(window.get());
  ASSERT_EQ(open.size(), 1);
  // The overlay is only a frame; the breakdown is its content, and the cast proves that the right
  // sheet was opened.
  auto* sheet = qobject_cast<TabBreakdownSheet*>(open.front()->content());
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(sheet->rows().size(), 1u);
  EXPECT_EQ(sheet->rows()[0].first, QStringLiteral("Travel Card"));
}

// Saves pictures for looking at and checks no values of its own. The steps build on one another,
// since each shot takes the window as it stands at that moment.
TEST_F(CcChargesScreenTest, Gallery) {
  setColumn(QStringLiteral("spending_alert_limit"), 100.0);
  addCharge(QStringLiteral("Airline Tickets"), 420.00, localMs(2024, 3, 2, 9), "billed");
  addCharge(QStringLiteral("Corner Cafe"), 12.50, localMs(2024, 3, 18, 9));
  const QString second = addCard(QStringLiteral("Everyday Cash"), 28);
  NewCcCharge c;
  c.cardId = second;
  c.merchant = QStringLiteral("Grocer");
  // This charge belongs to the second card, so it is inserted with an explicit card id and not
  // through the shorter addCharge helper.
  c.amount = 64.20;
  c.chargeDate = localMs(2024, 3, 19, 9);
  c.status = QStringLiteral("pending");
  cards().insertCharge(c);
  addCard(QStringLiteral("Store Card"));
  CcChargesScreen* wide = openScreen(1200, std::nullopt, 900);
  settle();
  saveGalleryShot(window.get(), QStringLiteral("cc_charges_wide_all_cards_grid"));
  wide->tabBar()->setCurrentIndex(1);
  settle();
  saveGalleryShot(window.get(), QStringLiteral("cc_charges_wide_card_tab"));
  wide->setAlerts({{cardId, QStringLiteral("Travel Card"), 1, QStringLiteral("statement")}},
                  {{QStringLiteral("StreamFlix"), QDateTime(QDate(2024, 3, 12), QTime(0, 0))}});
  wide->showAlertsSheet();
  settle();
  saveGalleryShot(window.get(), QStringLiteral("cc_charges_alerts_sheet_wide"));
  // A copy of the cards, so that the last shot doesn't depend on the wide screen after the window
  // is hosted anew.
  const std::vector<CreditCardWithStats> shown = wide->shownCards();
  CcChargesScreen* narrow = openScreen(480, std::nullopt, 900);
  settle();
  saveGalleryShot(window.get(), QStringLiteral("cc_charges_narrow_card_tab"));
  narrow->setAlerts({{cardId, QStringLiteral("Travel Card"), 0, std::nullopt}}, {});
  narrow->showAlertsSheet();
  settle();
  saveGalleryShot(window.get(), QStringLiteral("cc_charges_alerts_sheet_narrow"));
  // The all-cards tab alone at a list width.
  host(480, 900);
  // At 480 the overview is under the grid's 500, so this shot shows the list form. The narrow
  // screen itself hides this tab, which is why it is pushed alone.
  auto* tab = new AllChargesTab(shown);
  stack->pushPage(tab);
  settle();
  saveGalleryShot(window.get(), QStringLiteral("cc_charges_all_cards_list_narrow"));
}

// Paint events the charge rows and a column's total receive.
class ChargeRowPaints : public QObject {
 public:
  // Counts charge rows only, by widget address. Its size therefore tells how many different rows
  // were painted.
  QHash<QObject*, int> perRow;
  // Counts every widget, so that another widget can serve as the measure for the number of frames.
  QHash<QObject*, int> perWidget;
  // Only watches: it returns false on both paths, so events still reach their widgets and painting
  // goes on as usual.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::Paint) return false;
    ++perWidget[o];
    if (qobject_cast<ChargeColumnRow*>(o)) ++perRow[o];
    return false;
  }
};

// The charge lists draw their rows into the list: each row in sight is
// painted as often as the window, once a frame.
TEST_F(CcChargesScreenTest, EachChargeRowInSightIsPaintedOncePerFrame) {
  addCharge(QStringLiteral("Corner Cafe"), 12.50, localMs(2024, 3, 18, 9), "pending");
  addCharge(QStringLiteral("Hardware Store"), 80.00, localMs(2024, 3, 17, 9), "pending");
  addCharge(QStringLiteral("Airline Tickets"), 420.00, localMs(2024, 3, 2, 9), "billed");
  ChargeRowPaints paints;
  // Installed on the application and before the screen opens, because the rows don't exist yet and
  // their first paint has to be counted too.
  qApp->installEventFilter(&paints);
  CcChargesScreen* s = openRegistered(1280, cardId);
  ASSERT_NE(s, nullptr);
  PerCardTab* tab = s->cardTab(cardId);
  ASSERT_TRUE(tab && tab->pendingColumn() && tab->billedColumn());
  EXPECT_EQ(tab->pendingColumn()->list()->builtRows() + tab->billedColumn()->list()->builtRows(), 3);
  // Frames painted so far, as the column's total label saw them.
  const int frames = paints.perWidget.value(tab->pendingColumn()->totalLabel());
  ASSERT_GE(frames, 1);
  EXPECT_EQ(paints.perRow.size(), 3);
  // A higher count than the label's would mean that a row is drawn twice in a frame, for example
  // once by the list and once by itself.
  for (int n : paints.perRow) EXPECT_EQ(n, frames);
  paints.perRow.clear();
  // repaint() paints at once, before it returns, so the counts can be read without settling.
  // Exactly one paint per row is expected from this single frame.
  window->repaint();
  EXPECT_EQ(paints.perRow.size(), 3);
  for (int n : paints.perRow) EXPECT_EQ(n, 1);
  qApp->removeEventFilter(&paints);
}

}  // namespace

// A card's page reads only its open charges; the paid ones are read once
// its search opens, for the chips, and dropped when it closes.
TEST_F(CcChargesScreenTest, ACardPageReadsItsPaidChargesOnlyForItsSearch) {
  // The three charges cover the three states. Only the paid one has the category "entertainment",
  // so that chip can come from nowhere else.
  addCharge(QStringLiteral("Corner Cafe"), 12.50, localMs(2024, 3, 18, 9), "pending", "grocery-food");
  addCharge(QStringLiteral("Airline Tickets"), 420.00, localMs(2024, 3, 2, 9), "billed");
  addCharge(QStringLiteral("Old Concert"), 30.00, localMs(2023, 6, 1, 9), "paid", "entertainment");
  CcChargesScreen* s = openRegistered(1200, cardId);
  ASSERT_NE(s, nullptr);
  PerCardTab* tab = s->cardTab(cardId);
  ASSERT_NE(tab, nullptr);
  // Asks the tab anew on each call, because the choices change as the search opens and closes.
  auto labels = [tab] {
    QStringList out;
    for (const ChargeCategoryChoice& c : tab->categoryChoices()) out << c.label;
    return out;
  };
  // Before the search opens, the paid concert is missing from both the charges and the choices.
  // The airline charge has no category and accounts for "Not specified".
  EXPECT_EQ(merchants(tab->filteredCharges()), (QStringList{"Corner Cafe", "Airline Tickets"}));
  EXPECT_EQ(labels(), (QStringList{"Grocery & Food", "Not specified"}));

  tab->toggleSearch();
  settle();
  EXPECT_EQ(labels(), (QStringList{"Entertainment", "Grocery & Food", "Not specified"}));
  QStringList chips;
  // Looks at the buttons themselves: the choices could be right while the bar still showed the old
  // chips.
  for (QPushButton* chip : tab->searchBar()->findChildren<QPushButton*>(QStringLiteral("categoryChip")))
    chips << chip->text();
  EXPECT_TRUE(chips.contains(QStringLiteral("Entertainment"))) << chips.join(", ").toStdString();
  // The columns still leave the paid charge out.
  EXPECT_EQ(merchants(tab->pendingColumn()->input().charges), QStringList{"Corner Cafe"});
  EXPECT_EQ(merchants(tab->billedColumn()->input().charges), QStringList{"Airline Tickets"});

  tab->toggleSearch();
  settle();
  // Closing the search drops the paid charges again, and "Entertainment" goes with them.
  EXPECT_EQ(labels(), (QStringList{"Grocery & Food", "Not specified"}));
}

// Opened on a card, the All Cards tab behind it makes no list yet; shown,
// it makes and fills it.
TEST_F(CcChargesScreenTest, AllCardsTabMakesItsListWhenFirstShown) {
  addCharge(QStringLiteral("Corner Cafe"), 12.50, localMs(2024, 3, 18, 9), "pending");
  CcChargesScreen* s = openRegistered(1200, cardId);
  ASSERT_NE(s, nullptr);
  // Makes sure All Cards is among the tabs, since index 0 below has to mean that tab.
  ASSERT_EQ(s->allTab(), 1);
  EXPECT_FALSE(s->allChargesTab()->findChild<QScrollArea*>());
  s->tabBar()->setCurrentIndex(0);
  settle();
  // A second round gives work started by showing the tab time to finish, so that the list is
  // filled as well as made.
  settle();
  EXPECT_EQ(s->pages()->currentWidget(), s->allChargesTab());
  ASSERT_TRUE(s->allChargesTab()->findChild<QScrollArea*>());
  // A scroll area without a content widget would mean that the list was made but never filled.
  EXPECT_TRUE(s->allChargesTab()->findChild<QScrollArea*>()->widget());
}
