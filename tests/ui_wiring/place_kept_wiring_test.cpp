// Where the focus goes after an action, on the demo's data through the
// screens the wiring builds: back to the control that opened what closed,
// or on the item acted on, always with the ring a key's focus shows; after
// an unlock on Home, ringed at every Tab; and one object reads as focused
// at a time, whatever holds the focus (a notes box, a chart, a clicked list
// row, a drop-down that closed).
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "core/security/recovery_key.h"
#include "features/accounts/ui/components/accounts_sidebar.h"
#include "features/expenses/ui/all_transactions_screen.h"
#include "features/goals/ui/components/goals_list_views.h"
#include "features/goals/ui/goal_detail_screen.h"
#include "features/security/ui/pin_entry_screen.h"
#include "features/settings/seed_data_service.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/pin_pad.h"
#include "shared/widgets/theme.h"
#include "support/text_fit_check.h"
#include "support/focus_reads.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

class PlaceKept : public WiredAppTest {
 protected:
  void SetUp() override {
    WiredAppTest::SetUp();
    applyTheme(*qApp);  // as main does
    ASSERT_EQ(SeedDataService::seedFullDemo(db(), [] { return true; }), std::nullopt);
    provider().markAllStepsComplete();
    showHome();
  }
  void showHome() {
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();  // the first-run notice
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav.get()));
    pumpEvents();
  }
  static QWidget* focus() { return QApplication::focusWidget(); }
  static std::string where() { return focusedWhere(); }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(focus() ? focus() : nav.get(), k, mods);
    pumpEvents();
  }
  // Where the user sees it: a shown control that shows it (the ring, or the
  // focus a field, a list or a card draws itself).
  static bool shownFocus() {
    QWidget* f = focus();
    return f && f->isVisible() &&
           (f->property("keyFocus").toBool() || isTextField(f) || qobject_cast<QAbstractItemView*>(f) ||
            f->inherits("cw::CardFrame"));
  }
  // Waits for the focus to settle on a shown control that `is` accepts.
  bool focusSettlesOn(const std::function<bool(QWidget*)>& is) {
    return waitFor([&] { return shownFocus() && is(focus()); });
  }
  SidebarItem* sidebarEntry(const QString& label) {
    for (SidebarItem* item : nav->topPage()->findChildren<SidebarItem*>())
      if (item->isVisible() && item->label() == label) return item;
    return nullptr;
  }
  template <class W = QWidget>
  W* shownNamed(const QString& name) {
    for (W* w : nav->findChildren<W*>(name))
      if (w->isVisible()) return w;
    return nullptr;
  }
  // The objects of the window and its layers a reader is told are focused,
  // shown or not (a closed drop-down's list included).
  QStringList focusedReads() {
    QStringList out;
    const std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* i, int depth) {
      if (!i || depth > 60) return;
      if (i->state().focused)
        out << (i->object() ? describe(static_cast<QWidget*>(i->object())) : QStringLiteral("(row)")) +
                   QStringLiteral(" '") + i->text(QAccessible::Name) + u'\'';
      for (int k = 0; k < i->childCount(); ++k) walk(i->child(k), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(nav.get()), 0);
    // The navigator reads its shown page only; the layers over it are its children.
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) walk(QAccessible::queryAccessibleInterface(o), 0);
    return out;
  }
};

// On the accounts side and the pages it opens: Return on a sidebar entry,
// on "Show all" / "Hide all", on a view segment, a saved Add Bank Account,
// and Escape from a goal's page and a tag's page.
TEST_F(PlaceKept, AfterEachActionTheFocusIsOnWhatTheUserActedOnWithItsRing) {
  auto* shell = nav->findChild<AppShell*>();
  ASSERT_NE(shell, nullptr);
  shell->selectTab(kTabAccounts);
  SidebarItem* banks = nullptr;
  ASSERT_TRUE(waitFor([&] { return (banks = sidebarEntry(QStringLiteral("Bank accounts"))) != nullptr; }));
  banks->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Return);
  QWidget* sidebar = nav->topPage()->findChild<QWidget*>(QStringLiteral("AccountsSidebar"));
  EXPECT_TRUE(focusSettlesOn([&](QWidget* f) { return !(sidebar && sidebar->isAncestorOf(f)); }))
      << "after the sidebar entry: " << where();

  // Toggles and segments built anew keep the focus, with its ring.
  for (const char* name : {"toggleRevealAll", "toggleRevealAll", "segment_tiles", "segment_table"}) {
    SCOPED_TRACE(name);
    QWidget* control = nullptr;
    ASSERT_TRUE(waitFor([&] { return (control = shownNamed(QLatin1String(name))) != nullptr; }));
    control->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    EXPECT_TRUE(focusSettlesOn([&](QWidget* f) { return f->objectName() == QLatin1String(name); })) << where();
    QTest::qWait(200);  // past the moment a rebuilt page gives the focus to its first control
    pumpEvents();
    EXPECT_TRUE(shownFocus() && focus()->objectName() == QLatin1String(name)) << where();
  }

  // Add Bank Account, saved by Return: back on "Add bank account", ringed.
  QWidget* add = nullptr;
  ASSERT_TRUE(waitFor([&] { return (add = shownNamed(QStringLiteral("bankAccountsFab"))) != nullptr; }));
  add->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Return);
  ModalOverlay* dialog = nullptr;
  ASSERT_TRUE(waitFor([&] { return !ModalOverlay::shownOverlays(nav.get()).isEmpty(); }));
  dialog = ModalOverlay::shownOverlays(nav.get()).back();
  QLineEdit* name = lineEditIn(dialog, QStringLiteral("accountName"));
  ASSERT_NE(name, nullptr);
  name->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(name, QStringLiteral("Rainy Day"));
  QLineEdit* balance = lineEditIn(dialog, QStringLiteral("startingBalance"));
  balance->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(balance, QStringLiteral("100"));
  key(Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return ModalOverlay::shownOverlays(nav.get()).isEmpty(); }));
  EXPECT_TRUE(focusSettlesOn([&](QWidget* f) {
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(f);
    return f->objectName() == QLatin1String("bankAccountsFab") ||
           (read && read->text(QAccessible::Name).startsWith(QStringLiteral("Rainy Day")));
  })) << "after the save: " << where();

  // A goal's page: it arrives focused, and Escape puts the focus back on its tile.
  QWidget* goals = AppRouter::buildScreen(QStringLiteral("GoalsScreen"), {});
  nav->push(goals);
  GoalListTile* tile = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (GoalListTile* t : goals->findChildren<GoalListTile*>())
      if (t->isVisible() && !tile) tile = t;
    return tile != nullptr;
  }));
  const QString goalName = QAccessible::queryAccessibleInterface(tile)->text(QAccessible::Name);
  tile->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Return);
  // It opens where goals open: the accounts workspace's page.
  QWidget* goalPage = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (GoalDetailScreen* g : nav->findChildren<GoalDetailScreen*>())
      if (g->isVisible()) goalPage = g;
    return goalPage != nullptr;
  }));
  EXPECT_TRUE(focusSettlesOn([&](QWidget* f) { return goalPage->isAncestorOf(f); })) << "on the goal's page: " << where();
  key(Qt::Key_Escape);
  EXPECT_TRUE(focusSettlesOn([&](QWidget* f) {
    return qobject_cast<GoalListTile*>(f) && QAccessible::queryAccessibleInterface(f)->text(QAccessible::Name) == goalName;
  })) << "after Escape: " << where();

  // A tag's page from Analytics: Escape puts the focus back on the tag's row.
  QWidget* analytics = AppRouter::buildScreen(QStringLiteral("AnalyticsScreen"), {});
  nav->push(analytics);
  // Its rows come when the tile is first drawn: scrolled into view.
  QWidget* tagsTile = nullptr;
  ASSERT_TRUE(waitFor([&] { return (tagsTile = shownNamed(QStringLiteral("tagsTile"))) != nullptr; }));
  bringIntoView(tagsTile);
  QWidget* tagRow = nullptr;
  ASSERT_TRUE(waitFor([&] { return (tagRow = shownNamed(QStringLiteral("tagRow"))) != nullptr; }));
  bringIntoView(tagRow);
  const QString tagName = QAccessible::queryAccessibleInterface(tagRow)->text(QAccessible::Name);
  tagRow->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return qobject_cast<AllTransactionsScreen*>(nav->topPage()) != nullptr; }));
  QWidget* tagPage = nav->topPage();
  EXPECT_TRUE(focusSettlesOn([&](QWidget* f) { return tagPage->isAncestorOf(f); })) << "on the tag's page: " << where();
  key(Qt::Key_Escape);
  EXPECT_TRUE(focusSettlesOn([&](QWidget* f) {
    return f->objectName() == QLatin1String("tagRow") && QAccessible::queryAccessibleInterface(f)->text(QAccessible::Name) == tagName;
  })) << "after Escape: " << where();
}

// The PIN typed on the lock screen: Home arrives with its first control
// focused, and each of six Tabs shows where the focus went.
TEST_F(PlaceKept, AfterAnUnlockTheFocusIsOnHomeAndEachTabShowsItsRing) {
  ASSERT_EQ(provider().completeRecoverySetup(generateRecoveryKey()), std::nullopt);
  ASSERT_EQ(provider().completePinSetup(QStringLiteral("135790")), std::nullopt);
  provider().markAllStepsComplete();
  nav.reset();
  pumpEvents();
  ASSERT_TRUE(waitFor(provider().keeper().closeSession()));
  showNavigator(QStringLiteral("/pin-entry"), 1280, 800);
  nav->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(nav.get()));
  auto* lock = qobject_cast<PinEntryScreen*>(nav->topPage());
  ASSERT_NE(lock, nullptr);
  ASSERT_TRUE(waitFor([&] { return lock->pinPad()->isVisible() && focus() == lock->pinPad(); }, 10000)) << where();
  QTest::keyClicks(lock->pinPad(), QStringLiteral("135790"));
  key(Qt::Key_Return);
  AppShell* shell = nullptr;
  ASSERT_TRUE(waitFor([&] { return (shell = qobject_cast<AppShell*>(nav->topPage())) != nullptr; }, 20000));
  ASSERT_TRUE(focusSettlesOn([&](QWidget* f) { return shell->isAncestorOf(f); })) << "after the unlock: " << where();
  for (int i = 0; i < 6; ++i) {
    key(Qt::Key_Tab);
    EXPECT_TRUE(shownFocus()) << "Tab " << i + 1 << " shows no ring: " << where();
  }
}

// A notes box, the Year in Review's chart, a list row clicked and a
// drop-down chosen from: each is the one object a reader is told is focused.
TEST_F(PlaceKept, OneObjectReadsFocusedAtATime) {
  // The expense form's notes box.
  ASSERT_TRUE(ScreenRegistry::open(QStringLiteral("ExpenseForm"), nav->topPage()));
  ASSERT_TRUE(waitFor([&] { return !ModalOverlay::shownOverlays(nav.get()).isEmpty(); }));
  auto* notes = ModalOverlay::shownOverlays(nav.get()).back()->findChild<QPlainTextEdit*>();
  ASSERT_NE(notes, nullptr);
  notes->setFocus(Qt::TabFocusReason);
  pumpEvents();
  EXPECT_EQ(focusedReads().size(), 1) << "notes: " << focusedReads().join(" | ").toStdString();
  for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
  pumpEvents();

  // The Year in Review's chart.
  nav->pushNamed(QStringLiteral("/analytics/year-in-review"));
  QWidget* chart = nullptr;
  ASSERT_TRUE(waitFor([&] { return (chart = nav->topPage()->findChild<QWidget*>(QStringLiteral("yearReviewChart"))) ||
                                   (chart = [&]() -> QWidget* {
                                     for (QWidget* w : nav->topPage()->findChildren<QWidget*>())
                                       if (w->isVisible() && w->inherits("QGraphicsView")) return w;
                                     return nullptr;
                                   }()); }));
  chart->setFocus(Qt::TabFocusReason);
  pumpEvents();
  EXPECT_EQ(focusedReads().size(), 1) << "chart: " << focusedReads().join(" | ").toStdString();
  nav->pop();
  pumpEvents();

  // A row of the bank accounts' reorder list, clicked.
  auto* shell = nav->findChild<AppShell*>();
  shell->selectTab(kTabAccounts);
  SidebarItem* banks = nullptr;
  ASSERT_TRUE(waitFor([&] { return (banks = sidebarEntry(QStringLiteral("Bank accounts"))) != nullptr; }));
  banks->tap();
  QWidget* reorder = nullptr;
  ASSERT_TRUE(waitFor([&] { return (reorder = shownNamed(QStringLiteral("toggleReorder"))) != nullptr; }));
  static_cast<QAbstractButton*>(reorder)->click();
  QListWidget* list = nullptr;
  ASSERT_TRUE(waitFor([&] { return (list = shownNamed<QListWidget>({})) != nullptr && list->count() > 1; }));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  pumpEvents();
  EXPECT_EQ(focusedReads().size(), 1) << "clicked row: " << focusedReads().join(" | ").toStdString();

  // A drop-down chosen from and closed (the goal form's category).
  openScreenAdaptive(nav->topPage(), QStringLiteral("AddEditGoalScreen"), {});
  ASSERT_TRUE(waitFor([&] { return !ModalOverlay::shownOverlays(nav.get()).isEmpty(); }));
  QComboBox* combo = nullptr;
  for (QComboBox* c : ModalOverlay::shownOverlays(nav.get()).back()->findChildren<QComboBox*>())
    if (c->isVisible() && c->count() > 1 && !combo) combo = c;
  ASSERT_NE(combo, nullptr);
  combo->setFocus(Qt::TabFocusReason);
  combo->showPopup();
  pumpEvents();
  combo->view()->setCurrentIndex(combo->model()->index(1, 0));
  combo->hidePopup();
  pumpEvents();
  EXPECT_EQ(focusedReads().size(), 1) << "closed drop-down: " << focusedReads().join(" | ").toStdString();
}

}  // namespace
}  // namespace cw::test
