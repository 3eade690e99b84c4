// Input lands where it is aimed: choosing "401(k)" in Add Investment Account
// moves no field under the pointer; a draft a quit from outside kept is
// announced at the next start, which names its form and opens it on a click;
// a pop-up list opens inside the window.
#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QTabBar>
#include <QTimer>

#include "app/coinwren_app.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/recurring_bills_dao.h"
#include "features/bills/ui/kind_tab/components/kind_menu.h"
#include "features/bills/ui/overview/components/schedule_row.h"
#include "features/dashboard/ui/dashboard_screen.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/expense_form_fields.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "features/onboarding/ui/step8_investment_accounts/components/inv_sheet.h"
#include "features/shell/ui/app_shell.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/chip_option_picker.h"
#include "shared/widgets/form_guard.h"
#include "shared/widgets/modal_overlay.h"
#include "ui_controls/ui_test_helpers.h"
#include "quit_from_outside.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

class InputLands : public WiredAppTest {
 protected:
  std::unique_ptr<CoinwrenApp> window;

  void TearDown() override {
    window.reset();
    WiredAppTest::TearDown();
  }
  // The window main shows, on Home once the lock screen let the set-up
  // account in.
  void openWindow() {
    if (AppSession::isUnlocked()) {
      provider().markAllStepsComplete();
      appConfigDao(db()).setValue(QStringLiteral("auto_lock_seconds"), QStringLiteral("300"));
    }
    window = std::make_unique<CoinwrenApp>(CoinwrenApp::Services{provider(), wiring->bootstrap(), {}});
    window->resize(1280, 800);
    window->show();
    ASSERT_TRUE(waitFor(
        [&] { return AppSession::isUnlocked() && qobject_cast<AppShell*>(window->navigator()->topPage()); }, 30'000));
  }
  AddEditExpenseScreen* shownExpenseForm() {
    for (AddEditExpenseScreen* f : window->findChildren<AddEditExpenseScreen*>())
      if (f->isVisible() && FormRoute::of(f) && !FormRoute::of(f)->isClosed()) return f;
    return nullptr;
  }
  // What a click at the window's point `at` reaches.
  static QWidget* under(QWidget* root, const QPoint& at) { return root->childAt(root->mapFromGlobal(at)); }
};

// The sheet from its onboarding route: "Current value" keeps its place when
// "401(k)" is chosen, so the click aimed at it lands in it and the typed
// value is the account's.
TEST_F(InputLands, Choosing401kMovesNoFieldAndTheValueLandsInCurrentValue) {
  showNavigator(QStringLiteral("/onboarding/investment-accounts"), 1280, 860);
  QPushButton* add = nullptr;
  ASSERT_TRUE(waitFor([&] { return (add = nav->findChild<QPushButton*>(QStringLiteral("addInvestment"))) &&
                                   add->isVisible(); }));
  add->click();
  InvSheet* sheet = nullptr;
  ASSERT_TRUE(waitFor([&] { return (sheet = nav->findChild<InvSheet*>()) && sheet->isVisible(); }));
  pumpEvents(3);
  QLineEdit* value = sheet->currentValueField()->edit();
  const QPoint aim = value->mapToGlobal(value->rect().center());
  ASSERT_EQ(under(nav.get(), aim), value) << "the pointer is on Current value";
  saveGalleryShot(nav.get(), QStringLiteral("wired_inv_sheet_before_type"));

  ChipButton* chip = nullptr;
  for (ChipButton* c : sheet->typePicker()->chips())
    if (c->text() == QStringLiteral("401(k)")) chip = c;
  ASSERT_NE(chip, nullptr);
  QTest::mouseClick(chip, Qt::LeftButton);
  pumpEvents(3);
  ASSERT_EQ(sheet->accountType(), QStringLiteral("401k"));
  ASSERT_TRUE(sheet->track401kRow()->isVisible()) << "the switch that goes with a 401(k)";
  EXPECT_EQ(value->mapToGlobal(value->rect().center()), aim) << "Current value stayed where it was";

  // The next click, aimed where Current value was, and the typing after it.
  QWidget* hit = under(nav.get(), aim);
  ASSERT_EQ(hit, value);
  QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFromGlobal(aim));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1250"));
  pumpEvents();
  EXPECT_EQ(value->text().remove(u','), QStringLiteral("1250"));
  EXPECT_FALSE(sheet->track401kRow()->toggle()->isChecked()) << "the switch was not hit";
  saveGalleryShot(nav.get(), QStringLiteral("wired_inv_sheet_401k_in_place"));
}

// A log-out with Add Expense half filled; at the next start Home names the
// form that holds the draft, and its button opens it with the input back.
TEST_F(InputLands, TheNextStartNamesTheFormsWithADraftAndOpensOneOnAClick) {
  openWindow();
  ASSERT_TRUE(ScreenRegistry::open(QStringLiteral("ExpenseForm"), window->navigator()->topPage()));
  AddEditExpenseScreen* form = nullptr;
  ASSERT_TRUE(waitFor([&] { return (form = shownExpenseForm()) != nullptr; }));
  form->fields()->merchantEdit()->setFocus();
  QTest::keyClicks(form->fields()->merchantEdit(), QStringLiteral("Half Cafe"));
  pumpEvents();

  ASSERT_EQ(quitFromOutside(*window), 0) << "the program ended through its close";
  window.reset();

  openWindow();
  QWidget* banner = nullptr;
  ASSERT_TRUE(waitFor([&] {
    banner = window->findChild<QWidget*>(QStringLiteral("keptDraftsBanner"));
    return banner && banner->isVisible();
  })) << "the start says a form holds a draft";
  const QLabel* text = banner->findChild<QLabel*>(QStringLiteral("bannerText"));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->text().contains(QStringLiteral(": Add Expense."))) << text->text().toStdString();
  QPushButton* open = banner->findChild<QPushButton*>(QStringLiteral("keptDraftOpen"));
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->text(), QStringLiteral("Open Add Expense"));
  saveGalleryShot(window->findChild<DashboardScreen*>(), QStringLiteral("wired_home_kept_drafts_banner"));

  QTest::mouseClick(open, Qt::LeftButton);
  AddEditExpenseScreen* again = nullptr;
  ASSERT_TRUE(waitFor([&] {
    again = shownExpenseForm();
    return again && again->fields()->merchantEdit()->text() == QLatin1String("Half Cafe");
  })) << "the form opens with the input back";
  EXPECT_EQ(appConfigDao(db()).getValue(QStringLiteral("unsaved_form_drafts")), std::nullopt) << "taken once";
  EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("keptDraftsBanner"))) << "nothing left to announce";
  stopWatchingUnsavedInput(again);
}

// A bill's menu on the Schedule, and "Paid from" of the Mark as Paid dialog
// it opens, in a window smaller than its screen: each opens inside the
// window, worked out from both places.
TEST_F(InputLands, PopUpListsOpenInsideTheWindow) {
  for (int i = 0; i < 12; ++i) addBankAccount(QStringLiteral("Account %1").arg(i + 1, 2, 10, QChar('0')));
  BillInput rent;
  rent.name = QStringLiteral("Harbor Rent");
  rent.expectedAmount = 1200;
  rent.dueDayOfMonth = 28;
  recurringBillsDao(db()).insertBill(rent);
  nav = std::make_unique<AppNavigator>();
  nav->resize(720, 460);
  nav->push(ScreenRegistry::buildScreen(QStringLiteral("BillsScreen"), {}));
  nav->show();
  nav->move(40, 40);
  pumpEvents(4);
  auto* tabs = nav->topPage()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == QStringLiteral("Bills")) tabs->setCurrentIndex(i);
  schedule::KindMenu* more = nullptr;
  ASSERT_TRUE(waitFor([&] {
    more = nullptr;
    for (schedule::ScheduleRow* r : nav->findChildren<schedule::ScheduleRow*>())
      if (r->isVisible() && r->name() == QStringLiteral("Harbor Rent")) more = r->findChild<schedule::KindMenu*>();
    return more != nullptr;
  }));
  const auto text = [](const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
  };
  const QRect window = nav->frameGeometry();

  // The menu, as its button opens it; then its "Mark as Paid".
  QMenu* menu = more->menu();
  ASSERT_NE(menu, nullptr);
  QRect menuPlace;
  QTimer::singleShot(100, menu, [&] {
    menuPlace = menu->frameGeometry();
    for (QAction* a : menu->actions())
      if (a->text() == QStringLiteral("Mark paid")) {
        menu->close();
        a->trigger();
        return;
      }
    menu->close();
  });
  more->showMenu();
  EXPECT_FALSE(menuPlace.isEmpty());
  EXPECT_TRUE(window.contains(menuPlace)) << "the menu " << text(menuPlace) << " in the window " << text(window);

  QComboBox* paidFrom = nullptr;
  ASSERT_TRUE(waitFor([&] {
    return (paidFrom = nav->findChild<QComboBox*>(QStringLiteral("paidFrom"))) && paidFrom->isVisible();
  }));
  paidFrom->showPopup();
  pumpEvents(2);
  QWidget* list = paidFrom->view()->window();
  ASSERT_TRUE(list->isVisible());
  EXPECT_TRUE(window.contains(list->frameGeometry()))
      << "the list " << text(list->frameGeometry()) << " in the window " << text(window);
  saveGalleryShot(nav.get(), QStringLiteral("wired_paid_from_inside_window"));
  paidFrom->hidePopup();
}

}  // namespace
}  // namespace cw::test
