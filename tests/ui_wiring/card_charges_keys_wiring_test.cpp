// The card charges screen ("/cc-charges") by the keyboard and a screen
// reader, as the program reaches it: from Home's daily check-in the screen
// arrives with its first control focused and Tab goes round it; on a card's
// tab and on "All Cards" every charge is read by what it shows, is a Tab
// stop that Return and Space open, and when its dialog closes the focus is
// back on that charge, which alone reads focused.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTabBar>
#include <QTest>

#include "core/utils/app_version.h"
#include "features/checkup/checkup_provider.h"
#include "features/credit_cards/ui/cc_charges_screen.h"
#include "features/credit_cards/ui/components/all_charges_tab.h"
#include "features/credit_cards/ui/components/charge_columns.h"
#include "features/credit_cards/ui/components/charge_row.h"
#include "features/credit_cards/ui/components/per_card_tab.h"
#include "features/dashboard/ui/bento/check_in_chip.h"
#include "features/expenses/ui/all_transactions_screen.h"
#include "features/expenses/ui/cc_batch_detail_screen.h"
#include "features/expenses/ui/components/card_detail_charge_content.h"
#include "features/shell/ui/app_shell.h"
#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_rows_view.h"
#include "support/stray_windows.h"
#include "support/focus_reads.h"
#include "card_page_fixture.h"

namespace cw::test {
namespace {

class CardChargesKeys : public CardPageWiring {
 protected:
  void SetUp() override {
    CardPageWiring::SetUp();
    applyTheme(*qApp);  // as main does
    store.write(betaDialogKey(AppVersion::current()), QStringLiteral("1"));
    charge(QStringLiteral("Corner Cafe"), 4.5, cardPageMs(2025, 12, 9), QStringLiteral("pending"));
    charge(QStringLiteral("Book Shop"), 12, cardPageMs(2025, 12, 8), QStringLiteral("pending"));
    charge(QStringLiteral("Airline"), 320, cardPageMs(2025, 12, 3));
    // The window has the keyboard, as the user's does, and keeps it: no
    // part of a screen shows as a window of its own.
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav.get()));
    strays = std::make_unique<StrayWindows>();
  }
  void TearDown() override {
    if (strays) EXPECT_TRUE(strays->seen().isEmpty()) << "shown as windows: " << strays->seen().join(", ").toStdString();
    strays.reset();
    CardPageWiring::TearDown();
  }
  std::unique_ptr<StrayWindows> strays;
  QWidget* focus() { return QApplication::focusWidget(); }
  static std::string where() { return focusedWhere(); }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(focus() ? focus() : nav.get(), k, mods);
    pumpEvents();
  }
  ModalOverlay* topOverlay() {
    const QList<ModalOverlay*> open = ModalOverlay::shownOverlays(nav.get());
    return open.isEmpty() ? nullptr : open.back();
  }
  // The screen as the route opens it, on the card's tab or on "All Cards".
  CcChargesScreen* openScreen(const QVariant& cardId = {}) {
    nav->pushNamed(QStringLiteral("/cc-charges"), cardId);
    auto* screen = qobject_cast<CcChargesScreen*>(nav->topPage());
    EXPECT_TRUE(waitFor([&] { return screen && !screen->shownCards().empty(); }));
    pumpEvents();
    return screen;
  }
  // Waits until what the keyboard pressed has its dialog up, and the focus is in it.
  ModalOverlay* waitForDialog() {
    ModalOverlay* o = nullptr;
    EXPECT_TRUE(waitFor([&] { return (o = topOverlay()) && o->findChild<CardDetailChargeContent*>() && focus() &&
                                      o->isAncestorOf(focus()); }))
        << where();
    return o;
  }
  static QStringList focusedReads(QWidget* root) {
    QStringList out;
    const std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* i, int depth) {
      if (!i || depth > 60 || i->state().invisible) return;
      auto* w = qobject_cast<QWidget*>(i->object());
      if (i->state().focused && !(w && w->focusProxy())) out << i->text(QAccessible::Name);
      for (int k = 0; k < i->childCount(); ++k) walk(i->child(k), depth + 1);
    };
    walk(QAccessible::queryAccessibleInterface(root), 0);
    return out;
  }
};

// Return on "View CC Charges" in Home's check-in: the screen's first
// control has the focus, with the ring a key's focus shows, and Tab and
// Shift+Tab go round the screen.
TEST_F(CardChargesKeys, FromTheCheckInTheScreenArrivesFocusedAndTabGoesRoundIt) {
  CheckupState run = CheckupProvider::startCheckup(db());
  run = CheckupProvider::skipStep(db(), run, QStringLiteral("update_bank"));
  run = CheckupProvider::skipStep(db(), run, QStringLiteral("log_income"));
  nav->pushNamed(QStringLiteral("/dashboard"));
  CheckInChip* chip = nullptr;
  ASSERT_TRUE(waitFor([&] {
    for (CheckInChip* c : nav->findChildren<CheckInChip*>())
      if (c->isVisible()) chip = c;
    return chip != nullptr;
  }));
  chip->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Return);
  // The check-in opens over Home with the focus in it, as a user sees it.
  QPushButton* action = nullptr;
  ASSERT_TRUE(waitFor([&] {
    action = nullptr;
    for (QPushButton* b : nav->findChildren<QPushButton*>(QStringLiteral("checkInAction")))
      if (b->isVisible() && b->text() == QLatin1String("View CC Charges")) action = b;
    ModalOverlay* popover = topOverlay();
    return action && popover && popover->isAncestorOf(action) && focus() && popover->isAncestorOf(focus());
  })) << where();
  action->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Return);
  auto* screen = qobject_cast<CcChargesScreen*>(nav->topPage());
  ASSERT_NE(screen, nullptr) << describe(nav->topPage()).toStdString() << " " << where();
  // As a user waits: until something shows the focus.
  ASSERT_TRUE(waitFor([&] { return focus() && focus()->isVisible(); })) << where();
  QWidget* first = firstContentControl(screen);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(focus(), first) << where();
  EXPECT_TRUE(focus()->property("keyFocus").toBool()) << "no ring on " << where();
  // Tab goes on through the screen's controls, Shift+Tab back.
  key(Qt::Key_Tab);
  EXPECT_NE(focus(), first) << where();
  EXPECT_TRUE(focus() && focus()->isVisible() && screen->isAncestorOf(focus())) << where();
  key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(focus(), first) << where();
}

// A card's tab: its pending and billed lists read each charge by what it
// shows, take Tab, follow the arrows; Return and Space open the charge, and
// when its dialog closes (the lists rebuilt meanwhile) the same charge is
// the list's focused row and the one focused object.
TEST_F(CardChargesKeys, OnACardsTabEachChargeIsReadReachedAndOpenedByKeyboard) {
  CcChargesScreen* screen = openScreen(card);
  ASSERT_NE(screen, nullptr);
  PerCardTab* tab = screen->cardTab(card);
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(waitFor([&] { return tab->pendingColumn() && tab->pendingColumn()->list(); }));
  WidgetRowsView* pending = tab->pendingColumn()->list();
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pending);
  EXPECT_EQ(list->role(), QAccessible::List);
  EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Pending charges"));
  ASSERT_EQ(list->childCount(), 2);
  QStringList rows;
  for (int i = 0; i < list->childCount(); ++i) {
    EXPECT_EQ(list->child(i)->role(), QAccessible::ListItem);
    rows << list->child(i)->text(QAccessible::Name);
  }
  EXPECT_TRUE(rows.value(0).contains(QStringLiteral("Corner Cafe")) && rows.value(0).contains(QStringLiteral("$4.50")))
      << rows.join(" | ").toStdString();
  EXPECT_TRUE(rows.value(1).contains(QStringLiteral("Book Shop"))) << rows.join(" | ").toStdString();
  EXPECT_TRUE(tabChain(screen).contains(pending)) << "the list is no Tab stop";
  EXPECT_TRUE(tabChain(screen).contains(tab->billedColumn()->list()));

  // Tab to the list: its current row shows and is read focused, the list not.
  pending->clearFocus();
  pumpEvents();
  const QImage unfocused = pending->grab().toImage();
  pending->setFocus(Qt::TabFocusReason);
  pumpEvents();
  if (!pending->currentIndex().isValid()) key(Qt::Key_Down);
  ASSERT_TRUE(pending->currentIndex().isValid());
  EXPECT_NE(pending->grab().toImage(), unfocused) << "the focused row shows nothing";
  key(Qt::Key_Down);
  EXPECT_EQ(pending->currentIndex().row(), 1);
  EXPECT_EQ(focusedReads(nav.get()), QStringList{rows.value(1)});

  // Return opens the charge; Escape closes it after the lists were built anew.
  key(Qt::Key_Return);
  ModalOverlay* dialog = waitForDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->findChild<CardDetailChargeContent*>()->charge().merchant, QStringLiteral("Book Shop"));
  charge(QStringLiteral("Late Lunch"), 9, cardPageMs(2025, 12, 1), QStringLiteral("pending"));
  ASSERT_TRUE(waitFor([&] { return tab->pendingColumn()->list() != pending; }));
  key(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return topOverlay() == nullptr; }));
  WidgetRowsView* rebuilt = tab->pendingColumn()->list();
  ASSERT_TRUE(waitFor([&] { return focus() == rebuilt; })) << "back on " << where() << ", not the list";
  EXPECT_EQ(tab->pendingColumn()->currentChargeId(), tab->pendingColumn()->input().charges[1].id);
  EXPECT_EQ(focusedReads(nav.get()), QStringList{QAccessible::queryAccessibleInterface(rebuilt)->child(1)->text(QAccessible::Name)});

  // Space opens it too; with the focus elsewhere no row reads focused.
  key(Qt::Key_Space);
  ASSERT_NE(waitForDialog(), nullptr);
  key(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return topOverlay() == nullptr && focus() == rebuilt; })) << where();
  QWidget* edit = tab->findChild<QWidget*>(QStringLiteral("headerEdit"));
  ASSERT_NE(edit, nullptr);
  edit->setFocus(Qt::TabFocusReason);
  pumpEvents();
  EXPECT_EQ(focusedReads(nav.get()), QStringList{QStringLiteral("Edit card")});
}

// "All Cards": each charge is a button read by its texts, a Tab stop that
// Return and Space open, and its dialog gives the focus back to it.
TEST_F(CardChargesKeys, OnAllCardsEachChargeIsAButtonReachedAndOpenedByKeyboard) {
  CcChargesScreen* screen = openScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->tabBar()->currentIndex(), 0);
  ASSERT_TRUE(waitFor([&] { return screen->allChargesTab()->chargesList() != nullptr; }));
  pumpEvents();
  const std::vector<ChargeRow*>& rows = screen->allChargesTab()->chargesList()->rows();
  ASSERT_EQ(rows.size(), 3u);
  const QList<QWidget*> chain = tabChain(screen);
  for (ChargeRow* row : rows) {
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(row);
    EXPECT_EQ(read->role(), QAccessible::Button);
    const QString name = read->text(QAccessible::Name);
    EXPECT_TRUE(name.contains(row->charge().merchant) && name.contains(QStringLiteral("Travel Card")))
        << name.toStdString();
    EXPECT_TRUE(read->actionInterface() && read->actionInterface()->actionNames().contains(
                                               QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(chain.contains(row)) << name.toStdString();
  }
  const QString airline = rows[2]->charge().id;
  for (Qt::Key k : {Qt::Key_Return, Qt::Key_Space}) {
    ChargeRow* row = nullptr;
    for (ChargeRow* r : screen->allChargesTab()->chargesList()->rows())
      if (r->charge().id == airline) row = r;
    ASSERT_NE(row, nullptr);
    row->setFocus(Qt::TabFocusReason);
    pumpEvents();
    EXPECT_TRUE(row->property("keyFocus").toBool()) << "no ring on the row";
    key(k);
    ModalOverlay* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<CardDetailChargeContent*>()->charge().id, airline);
    key(Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return topOverlay() == nullptr && focus() && focus()->isVisible(); }));
    auto* back = qobject_cast<ChargeRow*>(focus());
    ASSERT_NE(back, nullptr) << where();
    EXPECT_EQ(back->charge().id, airline);
    EXPECT_TRUE(back->property("keyFocus").toBool());
  }
}

// A payment on the card's tab: Return on its row opens its page, which
// arrives focused; "Paid from: Main Checking" is the link it looks like (a
// Tab stop read as a link that Return follows to the account's ledger), and
// each page that goes gives the focus back, ringed, to what opened it.
TEST_F(CardChargesKeys, APaymentsPageIsReachedByKeyboardAndItsPaidFromIsALink) {
  const ThreeWays payments = paymentsEnteredThreeWays();
  CcChargesScreen* screen = openScreen(card);
  ASSERT_NE(screen, nullptr);
  PerCardTab* tab = screen->cardTab(card);
  ASSERT_TRUE(waitFor([&] { return tab->paymentsColumn() && tab->paymentsColumn()->list(); }));
  WidgetRowsView* list = tab->paymentsColumn()->list();
  EXPECT_EQ(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name), QStringLiteral("Payments"));
  list->setFocus(Qt::TabFocusReason);
  tab->paymentsColumn()->setCurrentBatch(payments.byHand);
  pumpEvents();
  ASSERT_EQ(tab->paymentsColumn()->currentBatchId(), payments.byHand);
  key(Qt::Key_Return);
  CcBatchDetailScreen* page = nullptr;
  ASSERT_TRUE(waitFor([&] { return (page = qobject_cast<CcBatchDetailScreen*>(nav->topPage())) != nullptr; }));
  ASSERT_TRUE(waitFor([&] { return focus() && page->isAncestorOf(focus()); })) << where();
  EXPECT_EQ(focus(), firstContentControl(page)) << where();
  EXPECT_TRUE(focus()->property("keyFocus").toBool()) << "no ring on " << where();

  QWidget* link = nullptr;
  ASSERT_TRUE(waitFor([&] { return (link = page->findChild<QWidget*>(QStringLiteral("paidFromLink"))) != nullptr; }));
  QAccessibleInterface* read = QAccessible::queryAccessibleInterface(link);
  EXPECT_EQ(read->role(), QAccessible::Link);
  EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Paid from: Main Checking"));
  EXPECT_TRUE(read->actionInterface() &&
              read->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  EXPECT_TRUE(tabChain(page).contains(link)) << "the link is no Tab stop";
  link->setFocus(Qt::TabFocusReason);
  pumpEvents();
  EXPECT_TRUE(link->property("keyFocus").toBool());
  key(Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return qobject_cast<AllTransactionsScreen*>(nav->topPage()) != nullptr; }))
      << "Return follows the link to the account's ledger";

  // Escape back: on the link, then on the payment's row, each with its ring.
  ASSERT_TRUE(waitFor([&] { return focus() && nav->topPage()->isAncestorOf(focus()); })) << where();
  key(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return nav->topPage() == page && focus() == link; })) << where();
  EXPECT_TRUE(link->property("keyFocus").toBool()) << "no ring on the link it came back to";
  key(Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return nav->topPage() == screen && focus() == tab->paymentsColumn()->list(); }))
      << where();
  EXPECT_EQ(tab->paymentsColumn()->currentBatchId(), payments.byHand);
}

}  // namespace
}  // namespace cw::test
