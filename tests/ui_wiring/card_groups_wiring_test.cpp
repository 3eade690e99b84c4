// The card list's due groups and due texts in each of its layouts, the card
// page ledger's credit, and "/cc-charges" narrowed by resizing its window,
// through the program's own wiring (registered routes and screens), against
// schedule::cardStanding and the figures worked out by hand. Today is
// Thursday 26 February 2026, 11:00 in New York.
//
// The cards, by hand (due day, closing day), and what the list says of them:
// - Late Card (20th, closes the 25th, 24.99% APR): Airline 300 of 10 January (closes 25
//   January, due 20 February: late 6 days), Dinner 120 of 1 February (closes
//   25 February, due 20 March), a pending Coffee of 15. Owed 435; due in the
//   next 2 weeks, "Late since Feb 20" (its late part's date, not the next
//   20th).
// - Credit Card (28th): Dinner 100 of 1 February paid with 150, then Taxi 30
//   of 20 February (due 28 March): the credit pays it. Owed -20, a credit of
//   20: nothing owed, "Nothing due".
// - Refund Card (15th): Lamp 100 of 1 February, a refund of 130 posted on 12
//   February: a credit of 30 beyond what was billed. Nothing owed.
// - Pending Card (28th): only a pending Coffee of 40. Owed 40, nothing due:
//   due later, "Nothing due" (not this month's 28th).
// - Next Month Card (28th): Lamp 60 of 10 February, on the cycle closing 28
//   February: due 28 March, 30 days away: due later, "Due Mar 28".
// - Month-End Card (31st): Books 80 of 20 January, on the cycle closing 31
//   January, due on February's last day, the 28th: in 2 days, "Due Feb 28".
#include <QLabel>
#include <QPointer>
#include <QTabBar>

#include "app/app_router.h"
#include "app/coinwren_app.h"
#include "card_table_fixture.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "features/accounts/ui/account_page/account_page.h"
#include "home_after_unlock.h"
#include "features/accounts/ui/account_page/components/card_activity_view.h"
#include "features/accounts/ui/components/account_list_header.h"
#include "features/accounts/ui/components/card_list_views.h"
#include "features/accounts/ui/components/cc_card_tile.h"
#include "features/accounts/ui/components/credit_cards_panel.h"
#include "features/credit_cards/ui/cc_charges_screen.h"
#include "features/credit_cards/ui/components/per_card_tab.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/theme.h"
#include "support/new_york_time.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace card_groups {

// One card of the table and what the list says of it, by hand.
struct CardCase {
  QString name;
  const char* group;  // CardDueGroup's text form
  QString due;        // the tile's chip; lower-cased in the table's subtitle
  double owed;
};

const std::vector<CardCase>& cardTable() {
  static const std::vector<CardCase> cards = {
      {"Late Card", "CardDueGroup.soon", "Late since Feb 20", 435},
      {"Credit Card", "CardDueGroup.nothingOwed", "Nothing due", -20},
      {"Refund Card", "CardDueGroup.nothingOwed", "Nothing due", -30},
      {"Pending Card", "CardDueGroup.later", "Nothing due", 40},
      {"Next Month Card", "CardDueGroup.later", "Due Mar 28", 60},
      {"Month-End Card", "CardDueGroup.soon", "Due Feb 28", 80},
  };
  return cards;
}

class CardGroupsWiring : public CardTableWiredTest {
 protected:
  void SetUp() override {
    WiredAppTest::SetUp();
    applyTheme(*qApp);  // as main does: the sizes the screens lay out at
    bankAccountsDao(db()).insertSnapshot(addBankAccount(QStringLiteral("Main Checking")), 5000, nyAt(2026, 2, 1));
    addCard(QStringLiteral("Late Card"), 20, 25, 0.2499);
    charge(QStringLiteral("Late Card"), QStringLiteral("Airline"), 300, nyAt(2026, 1, 10));
    charge(QStringLiteral("Late Card"), QStringLiteral("Dinner"), 120, nyAt(2026, 2, 1));
    charge(QStringLiteral("Late Card"), QStringLiteral("Coffee"), 15, nyAt(2026, 2, 24), "pending");
    addCard(QStringLiteral("Credit Card"), 28);
    charge(QStringLiteral("Credit Card"), QStringLiteral("Dinner"), 100, nyAt(2026, 2, 1));
    pay(QStringLiteral("Credit Card"), 150, nyAt(2026, 2, 10));
    charge(QStringLiteral("Credit Card"), QStringLiteral("Taxi"), 30, nyAt(2026, 2, 20));
    addCard(QStringLiteral("Refund Card"), 15);
    charge(QStringLiteral("Refund Card"), QStringLiteral("Lamp"), 100, nyAt(2026, 2, 1));
    charge(QStringLiteral("Refund Card"), QStringLiteral("Lamp refund"), -130, nyAt(2026, 2, 12), "billed",
           QStringLiteral("refund"));
    addCard(QStringLiteral("Pending Card"), 28);
    charge(QStringLiteral("Pending Card"), QStringLiteral("Coffee"), 40, nyAt(2026, 2, 24), "pending");
    addCard(QStringLiteral("Next Month Card"), 28);
    charge(QStringLiteral("Next Month Card"), QStringLiteral("Lamp"), 60, nyAt(2026, 2, 10));
    addCard(QStringLiteral("Month-End Card"), 31);
    charge(QStringLiteral("Month-End Card"), QStringLiteral("Books"), 80, nyAt(2026, 1, 20));
    provider().markAllStepsComplete();
  }

  // What the list should say of the card, from its standing: the group of
  // its first due part (late or not) by its date, else nothing owed or later
  // by what it owes; the chip that part's date.
  std::pair<QString, QString> byStanding(const QString& name) {
    const schedule::CardStanding s = standingOf(name);
    if (!s.dues.isEmpty()) {
      const schedule::CardDuePart& first = s.dues.front();
      return {QLatin1String(localDate(nowMs()).daysTo(first.date) > 14 ? "CardDueGroup.later" : "CardDueGroup.soon"),
              QLatin1String(first.late ? "Late since " : "Due ") + formatDayMonth(localMidnight(first.date))};
    }
    return {QLatin1String(s.owed > 0.005 ? "CardDueGroup.later" : "CardDueGroup.nothingOwed"),
            QStringLiteral("Nothing due")};
  }
  QString nameOf(const QString& id) const { return ids.key(id); }

  // The card list ("/settings/credit-cards") in a window of that width, in
  // the style chosen by the header's switch.
  CreditCardsPanel* cardList(int width, const QString& style) {
    showNavigator(QStringLiteral("/settings/credit-cards"), width, 900);
    CreditCardsPanel* panel = nullptr;
    EXPECT_TRUE(waitFor([&] { return (panel = nav->findChild<CreditCardsPanel*>()) && panel->cards().size() == 6; }));
    if (!panel) return nullptr;
    auto* header = panel->findChild<AccountListHeader*>();
    EXPECT_TRUE(header);
    if (header) header->styleSwitch()->button(style)->click();
    pumpEvents(3);
    return panel;
  }
};

// Each layout of the card list groups and dates every card as its standing
// does, on one table of cards.
TEST_F(CardGroupsWiring, EveryLayoutOfTheCardListGroupsAndDatesTheCardsByTheirStanding) {
  // The standing against the hand-worked figures, and the table against both.
  EXPECT_EQ(standingOf(QStringLiteral("Late Card")).dues.size(), 2);
  EXPECT_TRUE(standingOf(QStringLiteral("Late Card")).late());
  EXPECT_NEAR(standingOf(QStringLiteral("Credit Card")).credit, 20, 1e-9);
  EXPECT_NEAR(standingOf(QStringLiteral("Refund Card")).credit, 30, 1e-9);
  EXPECT_NEAR(standingOf(QStringLiteral("Pending Card")).pending, 40, 1e-9);
  for (const CardCase& k : cardTable()) {
    SCOPED_TRACE(k.name.toStdString());
    EXPECT_NEAR(owedBySql(k.name), k.owed, 1e-9);
    EXPECT_NEAR(standingOf(k.name).owed, k.owed, 1e-9);
    EXPECT_EQ(byStanding(k.name), std::make_pair(QString::fromLatin1(k.group), k.due));
  }

  // The table, wide and narrow: each row's subtitle ends in its due text.
  for (const auto& [width, wide] : {std::pair{1280, true}, std::pair{900, false}}) {
    SCOPED_TRACE(width);
    CreditCardsPanel* panel = cardList(width, QStringLiteral("table"));
    ASSERT_TRUE(panel);
    auto* table = qobject_cast<CardTableList*>(panel->body());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->wide(), wide);
    QHash<QString, QString> subtitles;
    for (CardTableRow* r : table->findChildren<CardTableRow*>()) subtitles.insert(r->name(), r->subtitle());
    ASSERT_EQ(subtitles.size(), 6);
    for (const CardCase& k : cardTable())
      EXPECT_EQ(subtitles.value(k.name), QStringLiteral("**** · ") + byStanding(k.name).second.toLower())
          << k.name.toStdString();
  }

  // The tiles: each chip's text, orange for a card due in the next 2 weeks.
  CreditCardsPanel* panel = cardList(1280, QStringLiteral("tiles"));
  ASSERT_TRUE(panel);
  auto* tiles = qobject_cast<CardTileGrid*>(panel->body());
  ASSERT_TRUE(tiles);
  QHash<QString, QString> chips;
  for (QWidget* tile : tiles->tiles()) {
    auto* chip = tile->findChild<QLabel*>(QStringLiteral("dueChip"));
    ASSERT_TRUE(chip);
    chips.insert(nameOf(tile->property("cardId").toString()),
                 chip->text() + (chip->property("soon").toBool() ? "|soon" : ""));
  }
  for (const CardCase& k : cardTable()) {
    const auto [group, due] = byStanding(k.name);
    EXPECT_EQ(chips.value(k.name), due + (group == "CardDueGroup.soon" ? "|soon" : "")) << k.name.toStdString();
    EXPECT_EQ(chips.value(k.name).section(u'|', 0, 0), k.due) << k.name.toStdString();
  }

  // The grouped list: which cards each group holds, and its total owed (by
  // plain SQL over the group's cards).
  panel = cardList(1280, QStringLiteral("grouped"));
  ASSERT_TRUE(panel);
  QStringList groups;
  for (QWidget* section : panel->findChildren<QWidget*>(QStringLiteral("dueGroup"))) {
    QStringList names;
    double bySql = 0;
    for (CcExpandableCardTile* t : section->findChildren<CcExpandableCardTile*>()) {
      names << nameOf(t->cardId());
      bySql += owedBySql(nameOf(t->cardId()));
    }
    auto* total = section->findChild<QLabel*>(QStringLiteral("groupTotal"));
    ASSERT_TRUE(total);
    EXPECT_EQ(total->text(), formatCurrency(bySql)) << section->property("group").toString().toStdString();
    groups << section->property("group").toString() + ": " + names.join(", ");
  }
  // Within a group the cards keep the list's order (by name here).
  QStringList byHand;
  for (const char* group : {"CardDueGroup.soon", "CardDueGroup.later", "CardDueGroup.nothingOwed"}) {
    QStringList names;
    for (const CreditCardWithStats& c : panel->cards())
      if (byStanding(c.name).first == QLatin1String(group)) names << c.name;
    byHand << QLatin1String(group) + QStringLiteral(": ") + names.join(", ");
  }
  EXPECT_EQ(groups, byHand);
  EXPECT_EQ(byHand, (QStringList{"CardDueGroup.soon: Late Card, Month-End Card",
                                 "CardDueGroup.later: Next Month Card, Pending Card",
                                 "CardDueGroup.nothingOwed: Credit Card, Refund Card"}));
}

// The card page ledger's credit is the standing's: a refund beyond what was
// billed is in it, a payment's credit that a later charge took is not.
TEST_F(CardGroupsWiring, TheLedgersCreditIsTheStandingsCredit) {
  showNavigator(QStringLiteral("/dashboard"), 1280, 900);
  for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
  for (const auto& [name, byHand] : {std::pair{"Refund Card", 30.0}, std::pair{"Credit Card", 20.0}}) {
    SCOPED_TRACE(name);
    const QString card = QString::fromLatin1(name);
    EXPECT_NEAR(-owedBySql(card), byHand, 1e-9);  // nothing pending: all of it is credit
    EXPECT_NEAR(standingOf(card).credit, byHand, 1e-9);
    auto* page = qobject_cast<AccountPage*>(ScreenRegistry::buildScreen(
        QStringLiteral("AccountPage"),
        {{QStringLiteral("kind"), QStringLiteral("card")}, {QStringLiteral("accountId"), ids.value(card)}}));
    ASSERT_TRUE(page);
    nav->push(page);
    QStringList headers;
    ASSERT_TRUE(waitFor([&] {
      headers.clear();
      CardActivityView* ledger = page->cardActivity();
      if (!ledger) return false;
      for (int i = 0; i < ledger->model()->entryCount(); ++i)
        if (ledger->model()->entry(i).kind == CardLedgerEntry::Kind::header) headers << ledger->model()->entry(i).title;
      return !headers.isEmpty();
    }));
    EXPECT_EQ(headers.filter(QStringLiteral("Credit ")), QStringList{QStringLiteral("Credit ") + formatCurrency(byHand)})
        << headers.join(", ").toStdString();
    nav->pop();
    pumpEvents();
  }
}

// Narrows the window the way a dragged edge does, a few pixels at a time.
void narrowTo(QWidget* window, int width) {
  for (int w = window->width() - 40; w > width; w -= 40) {
    window->resize(w, window->height());
    pumpEvents(2);
  }
  window->resize(width, window->height());
  pumpEvents(3);
}

// "/cc-charges" opened over Home and made narrower by resizing its window:
// the window narrows to the app's least width, the "All Cards" tab goes
// below 900 and the card's tab takes its narrow layout below 720 of its
// width (below the app's least width as the screen is given it in the
// accounts workspace, beside the sidebar). The Late Card's tab, laid out
// wide with its alert strip and then left for another card's, holds no
// width either.
TEST_F(CardGroupsWiring, CardChargesNarrowsWithItsWindowToItsNarrowLayout) {
  showNavigator(QStringLiteral("/dashboard"), 1280, 900);
  for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
  const QString late = ids.value(QStringLiteral("Late Card"));
  const QString card = ids.value(QStringLiteral("Next Month Card"));
  nav->pushNamed(QStringLiteral("/cc-charges"), late);
  auto* screen = qobject_cast<CcChargesScreen*>(nav->topPage());
  ASSERT_TRUE(screen);
  const auto shownTab = [&](const QString& id) {
    PerCardTab* tab = screen->cardTab(id);
    return tab && tab->isVisible() && !tab->isLoading() ? tab : nullptr;
  };
  const auto choose = [&](const QString& name) {
    for (int i = 0; i < screen->tabBar()->count(); ++i)
      if (screen->tabBar()->tabToolTip(i) == name) screen->tabBar()->setCurrentIndex(i);
  };
  ASSERT_TRUE(waitFor([&] { return shownTab(late) && shownTab(late)->isWide(); }));
  const int lateWide = shownTab(late)->minimumSizeHint().width();
  choose(QStringLiteral("Next Month Card"));
  ASSERT_TRUE(waitFor([&] { return shownTab(card) != nullptr; }));

  for (const int width : {1000, 899, 800, CoinwrenApp::kMinimumSize.width(), 719, 600, 480}) {
    SCOPED_TRACE(width);
    narrowTo(nav.get(), width);
    EXPECT_EQ(nav->width(), width) << "held by a minimum of " << nav->minimumSizeHint().width();
    PerCardTab* tab = nullptr;
    EXPECT_TRUE(waitFor([&] { return (tab = shownTab(card)) && tab->isWide() == (tab->width() >= 720); }));
    if (!tab) continue;
    EXPECT_EQ(tab->width(), width);
    EXPECT_EQ(tab->isWide(), width >= 720);
    EXPECT_EQ(screen->tabBar()->tabText(0) == QStringLiteral("All Cards"), width >= 900);
  }
  EXPECT_GT(lateWide, 480) << "the wide Late Card tab needs more than the narrowest window";
  choose(QStringLiteral("Late Card"));
  EXPECT_TRUE(waitFor([&] { return shownTab(late) && !shownTab(late)->isWide(); }));
  EXPECT_EQ(nav->width(), 480);
}

// Every route that opens without arguments, pushed over Home, lets its
// window narrow to the app's least width: what Home (or any covered page)
// needs holds none of it.
TEST_F(CardGroupsWiring, EveryRouteOverHomeNarrowsToTheAppsLeastWidth) {
  const int least = CoinwrenApp::kMinimumSize.width();
  QStringList held;
  int opened = 0;
  QPointer<QWidget> home;
  QString previous;
  for (const QString& route : AppRouter::routeNames()) {
    // The start's own steps come before Home, never over it.
    if (route.startsWith(QStringLiteral("/pin-")) || route.startsWith(QStringLiteral("/onboarding/"))) continue;
    // Home at the bottom, as the app keeps it; again when a route replaced
    // it, after an unlock when it ended the session (a start-up step's).
    if (!AppSession::isUnlocked()) {
      nav.reset();
      pumpEvents();
      EXPECT_TRUE(waitFor(provider().keeper().closeSession()));
      showNavigator(QStringLiteral("/pin-entry"), 1280, 900);
      ASSERT_TRUE(homeAfterUnlock(*nav)) << "after " << previous.toStdString();
      home = nav->topPage();
    } else if (!home || nav->entries().front().page != home) {
      showNavigator(QStringLiteral("/dashboard"), 1280, 900);
      home = nav->topPage();
    }
    while (nav->depth() > 1) nav->pop();
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    nav->resize(1280, 900);
    pumpEvents();
    previous = route;
    try {
      nav->pushNamed(route);
    } catch (const RouteArgumentError&) {
      continue;  // it opens only with its arguments
    }
    pumpEvents(3);
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    if (!AppSession::isUnlocked() || nav->topPage() == home || nav->entries().front().page != home) continue;
    ++opened;
    narrowTo(nav.get(), least);
    if (nav->width() != least) held << route + QStringLiteral(" at ") + QString::number(nav->width());
  }
  EXPECT_GT(opened, 40);
  EXPECT_TRUE(held.isEmpty()) << held.join(", ").toStdString();
}

}  // namespace card_groups
}  // namespace cw::test
