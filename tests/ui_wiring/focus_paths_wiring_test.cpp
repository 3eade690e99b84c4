// Where the keyboard's focus goes on the screens the wiring builds: after an
// action it stays with the user (the page that opened, the control that
// opened a closed dialog, the field after the one chosen), never the rail;
// Tab and Shift+Tab visit each control of a screen or dialog once, in
// reading order, with one focused object at a time.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QToolButton>

#include "features/accounts/ui/components/accounts_sidebar.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/form_guard.h"
#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/theme.h"
#include "support/text_fit_check.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

class FocusPaths : public WiredAppTest {
 protected:
  void SetUp() override {
    WiredAppTest::SetUp();
    applyTheme(*qApp);  // as main does
    addBankAccount(QStringLiteral("Main Checking"));
    provider().markAllStepsComplete();
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();  // the first-run notice
    settle();
  }
  void settle() {
    pumpEvents();
    QTest::qWait(50);
    nav->activateWindow();
    pumpEvents();
  }
  QWidget* focus() { return QApplication::focusWidget(); }
  ModalOverlay* topOverlay() {
    const QList<ModalOverlay*> open = ModalOverlay::openOverlays(nav.get());
    return open.isEmpty() ? nullptr : open.back();
  }
  QWidget* rail() { return nav->topPage()->findChild<QWidget*>(QStringLiteral("navigationRail")); }
  // Where the focus is, for a message.
  std::string where() {
    QWidget* f = focus();
    if (!f) return "nothing";
    QString d = describe(f);
    if (auto* b = qobject_cast<QAbstractButton*>(f)) d += QStringLiteral(" '") + b->text() + u'\'';
    return d.toStdString();
  }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
    QTest::keyClick(focus() ? focus() : nav.get(), k, mods);
    pumpEvents();
  }
  SidebarItem* sidebarEntry(const QString& label) {
    for (SidebarItem* item : nav->topPage()->findChildren<SidebarItem*>())
      if (item->isVisible() && item->label() == label) return item;
    return nullptr;
  }
  void expectWithTheUser(const char* after) {
    waitFor([&] { return focus() != nullptr; }, 1000);
    ASSERT_NE(focus(), nullptr) << after << ": nothing has the focus";
    QWidget* r = rail();
    EXPECT_FALSE(r && r->isAncestorOf(focus())) << after << ": the focus went to the rail: " << where();
  }
};

// Enter on a sidebar entry, Save and Discard in the form it offers, and a
// category chosen in a picker: the focus stays where the user works.
TEST_F(FocusPaths, AfterAnActionTheFocusStaysWithTheUserNeverTheRail) {
  auto* shell = nav->findChild<AppShell*>();
  ASSERT_NE(shell, nullptr);
  shell->selectTab(kTabAccounts);
  settle();
  ASSERT_NE(rail(), nullptr);
  for (const char* label : {"All accounts", "Bank accounts"}) {
    SCOPED_TRACE(label);
    SidebarItem* entry = nullptr;
    ASSERT_TRUE(waitFor([&] { return (entry = sidebarEntry(QLatin1String(label))) != nullptr; }));
    entry->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    settle();
    expectWithTheUser(label);
    QWidget* sidebar = focus();
    while (sidebar && sidebar->objectName() != QLatin1String("AccountsSidebar")) sidebar = sidebar->parentWidget();
    EXPECT_EQ(sidebar, nullptr) << "the page that opened has it: " << where();
  }
  // The add form, closed by Save and by Discard: the focus is on the page
  // beneath (nothing had it when the route opened the form).
  for (const char* ending : {"save", "discard"}) {
    SCOPED_TRACE(ending);
    nav->pushNamed(QStringLiteral("/settings/bank-accounts"), QVariantMap{{QStringLiteral("openAdd"), true}});
    ASSERT_TRUE(waitFor([&] { return topOverlay() != nullptr; }));
    settle();
    ModalOverlay* dialog = topOverlay();
    QLineEdit* name = lineEditIn(dialog, QStringLiteral("accountName"));
    ASSERT_EQ(focus(), name);
    QTest::keyClicks(name, QStringLiteral("Rainy Day ") + QLatin1String(ending));
    QLineEdit* balance = lineEditIn(dialog, QStringLiteral("startingBalance"));
    balance->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(balance, QStringLiteral("100"));
    if (QLatin1String(ending) == QLatin1String("save")) {
      key(Qt::Key_Return);
    } else {
      key(Qt::Key_Escape);
      ModalOverlay* question = topOverlay();
      ASSERT_NE(question, nullptr);
      auto* discard = question->findChild<QPushButton*>(QStringLiteral("unsavedDiscard"));
      ASSERT_NE(discard, nullptr);
      discard->setFocus(Qt::TabFocusReason);
      key(Qt::Key_Return);
    }
    ASSERT_TRUE(waitFor([&] { return topOverlay() == nullptr; }));
    settle();
    expectWithTheUser(ending);
    EXPECT_TRUE(nav->topPage()->isAncestorOf(focus())) << where();
    nav->pop();
    settle();
  }
  // A category chosen in the expense form's picker: the field that opened it keeps the focus.
  ASSERT_TRUE(ScreenRegistry::open(QStringLiteral("ExpenseForm"), nav->topPage()));
  ASSERT_TRUE(waitFor([&] { return topOverlay() != nullptr; }));
  settle();
  ModalOverlay* form = topOverlay();
  const auto categoryField = [&]() -> SelectField* {
    for (SelectField* f : form->findChildren<SelectField*>())
      if (f->isVisibleTo(form) && f->findChild<QLabel*>() &&
          f->findChildren<QLabel*>().front()->text() == QLatin1String("Category"))
        return f;
    return nullptr;
  };
  SelectField* category = categoryField();
  ASSERT_NE(category, nullptr);
  QWidget* opener = tabChain(category).value(0);
  ASSERT_NE(opener, nullptr);
  opener->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Space);
  ASSERT_TRUE(waitFor([&] { return topOverlay() != form; }));
  settle();
  ModalOverlay* picker = topOverlay();
  // The first choice by the keyboard.
  QList<QWidget*> choices = tabChain(picker->surface());
  ASSERT_FALSE(choices.isEmpty());
  QWidget* choice = nullptr;
  for (QWidget* w : choices)
    if (!isDismissControl(w) && !choice && w->isEnabled() && qobject_cast<QAbstractButton*>(w) == nullptr) choice = w;
  if (!choice) choice = choices.back();
  choice->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return topOverlay() == form; })) << describe(choice).toStdString();
  settle();
  ASSERT_NE(focus(), nullptr);
  category = categoryField();  // the form may draw it anew with the choice
  ASSERT_NE(category, nullptr);
  EXPECT_TRUE(category->isAncestorOf(focus()) || focus() == category) << "back on the field: " << where();
  EXPECT_TRUE(category->hasChoice());
}

}  // namespace
}  // namespace cw::test
