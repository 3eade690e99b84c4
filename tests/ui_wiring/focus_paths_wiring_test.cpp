// Where the keyboard's focus goes on the screens the wiring builds: after an
// action it stays with the user (the page that opened, the control that
// opened a closed dialog, the field after the one chosen), never the rail;
// Tab and Shift+Tab visit each control of a screen or dialog once, in
// reading order, with one focused object at a time.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QToolButton>

#include "core/utils/app_version.h"
#include "features/accounts/ui/components/accounts_sidebar.h"
#include "features/settings/seed_data_service.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "shared/navigation/ui/embedded_screens.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/form_guard.h"
#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/theme.h"
#include "support/text_fit_check.h"
#include "home_app_fixture.h"

namespace cw::test {
namespace {

class FocusPaths : public HomeAppTest {
 protected:
  QWidget* focus() { return QApplication::focusWidget(); }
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
  QTest::qWait(200);  // past the moment a page that drew nothing gives up
  pumpEvents();
  ASSERT_NE(focus(), nullptr);
  category = categoryField();  // the form may draw it anew with the choice
  ASSERT_NE(category, nullptr);
  EXPECT_TRUE(category->isAncestorOf(focus()) || focus() == category) << "back on the field: " << where();
  EXPECT_TRUE(category->hasChoice());
}

// Tab from nothing round a screen or dialog: each control once; Shift+Tab
// round the same controls backwards; one object reads as focused at a time.
class TabRounds : public FocusPaths {
 protected:
  QList<QWidget*> round(Qt::KeyboardModifiers mods) {
    if (focus()) focus()->clearFocus();
    QList<QWidget*> visited;
    for (int i = 0; i < 300; ++i) {
      key(Qt::Key_Tab, mods);
      QWidget* f = focus();
      if (!f || visited.contains(f)) break;
      visited << f;
    }
    return visited;
  }
  // The shown objects under `root` that read as focused; a scroll area's
  // surface, whose focus is its area's (Qt's focus proxy), is the area.
  static void focusedReads(QAccessibleInterface* iface, QStringList& out, int depth = 0) {
    if (!iface || depth > 60 || iface->state().invisible) return;
    auto* w = qobject_cast<QWidget*>(iface->object());
    if (iface->state().focused && !(w && w->focusProxy()))
      out << (iface->object() ? describe(static_cast<QWidget*>(iface->object())) : QStringLiteral("(row)")) +
                 QStringLiteral(" '") + iface->text(QAccessible::Name) + u'\'';
    for (int i = 0; i < iface->childCount(); ++i) focusedReads(iface->child(i), out, depth + 1);
  }
  static std::string firstDifference(const QStringList& a, const QStringList& b) {
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
      if (a[i] != b[i])
        return "\nfirst difference at " + std::to_string(i) + ": " + a[i].toStdString() + " / " + b[i].toStdString() +
               "\n  then " + a.mid(i, 6).join(" > ").toStdString() + "\n  then " + b.mid(i, 6).join(" > ").toStdString();
    return "\nlengths " + std::to_string(a.size()) + " / " + std::to_string(b.size());
  }
  static QStringList names(const QList<QWidget*>& ws) {
    QStringList out;
    for (QWidget* w : ws) {
      QAccessibleInterface* read = QAccessible::queryAccessibleInterface(w);
      out << describe(w) + u' ' + (read ? read->text(QAccessible::Name) : QString());
    }
    return out;
  }
  // Checks one round; its order, as read, for the record.
  QString checkRounds(const QString& what, QWidget* root) {
    // A first round brings every part into view once (a tile reads its rows
    // when it first shows): the rounds that count come after it.
    round({});
    QTest::qWait(200);
    pumpEvents();
    const QList<QWidget*> forward = round({});
    const QList<QWidget*> backward = round(Qt::ShiftModifier);
    EXPECT_FALSE(forward.isEmpty()) << what.toStdString();
    // The round comes back to its start: no control is left out of it.
    const QList<QWidget*> chain = tabChain(root == nav.get() ? nav->topPage() : static_cast<ModalOverlay*>(root)->surface());
    EXPECT_EQ(names(forward), names(chain)) << what.toStdString() << firstDifference(names(forward), names(chain));
    QList<QWidget*> reversed(forward.rbegin(), forward.rend());
    // Shift+Tab from nothing starts at the last control and goes back.
    EXPECT_EQ(names(backward), names(reversed)) << what.toStdString() << firstDifference(names(backward), names(reversed));
    for (QWidget* w : forward) {
      w->setFocus(Qt::TabFocusReason);
      pumpEvents();
      QStringList focused;
      focusedReads(QAccessible::queryAccessibleInterface(root), focused);
      EXPECT_LE(focused.size(), 1) << what.toStdString() << ": " << focused.join(" | ").toStdString();
    }
    return what + QStringLiteral(": ") + names(forward).join(QStringLiteral(" > "));
  }
};

TEST_F(TabRounds, EachMainScreenAndDialogIsVisitedOnceEachWayWithOneFocusedObject) {
  auto* shell = nav->findChild<AppShell*>();
  ASSERT_NE(shell, nullptr);
  QStringList orders;
  const char* tabs[] = {"Home", "Transactions", "Schedule", "Analytics", "Accounts", "Settings"};
  for (int tab = 0; tab < kTabCount; ++tab) {
    shell->selectTab(tab);
    settle();
    orders << checkRounds(QLatin1String(tabs[tab]), nav.get());
  }
  for (const char* route : {"/analytics/year-in-review"}) {
    nav->pushNamed(QLatin1String(route));
    settle();
    orders << checkRounds(QLatin1String(route), nav.get());
    nav->pop();
    settle();
  }
  for (const QString& opener : {QStringLiteral("ExpenseForm"), QStringLiteral("CcChargeForm"), QStringLiteral("AddLoanChooser")}) {
    ASSERT_TRUE(ScreenRegistry::open(opener, nav->topPage()));
    ASSERT_TRUE(waitFor([&] { return topOverlay() != nullptr; }));
    settle();
    orders << checkRounds(opener, topOverlay());
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    settle();
  }
  RecordProperty("orders", orders.join(QStringLiteral("\n")).toStdString());
}

// Over the demo's data, the screens and dialogs where Tab went astray: the
// Year in Review, Transactions' columns, Analytics' header, Add Goal; and
// the first start's notice hands the focus to Home once it is put away.
TEST_F(TabRounds, TheDemosScreensAndDialogsAreVisitedOnceEachWayInReadingOrder) {
  ASSERT_EQ(SeedDataService::seedFullDemo(db(), [] { return true; }), std::nullopt);
  // The notice of the first start, put away by the keyboard.
  nav.reset();
  pumpEvents();
  store.write(QStringLiteral("beta_dialog_seen_v") + AppVersion::current(), QStringLiteral("0"));
  showNavigator(QStringLiteral("/dashboard"), 1280, 800);
  settle();
  QPushButton* gotIt = nullptr;
  for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get()))
    for (QPushButton* b : o->findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Got it")) gotIt = b;
  if (gotIt) {
    gotIt->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    settle();
    expectWithTheUser("the notice");
  }
  for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
  settle();
  auto* shell = nav->findChild<AppShell*>();
  ASSERT_NE(shell, nullptr);
  QStringList orders;
  for (int tab : {int(kTabTransactions), int(kTabAnalytics)}) {
    shell->selectTab(tab);
    settle();
    QTest::qWait(400);  // its tiles' own reads
    pumpEvents();
    orders << checkRounds(tab == kTabTransactions ? QStringLiteral("Transactions") : QStringLiteral("Analytics"), nav.get());
  }
  nav->pushNamed(QStringLiteral("/analytics/year-in-review"));
  settle();
  orders << checkRounds(QStringLiteral("Year in Review"), nav.get());
  nav->pop();
  settle();
  openScreenAdaptive(nav->topPage(), QStringLiteral("AddEditGoalScreen"), {});
  ASSERT_TRUE(waitFor([&] { return topOverlay() != nullptr; }));
  settle();
  orders << checkRounds(QStringLiteral("Add Goal"), topOverlay());
  for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
  settle();
  RecordProperty("orders", orders.join(QStringLiteral("\n")).toStdString());
}

}  // namespace
}  // namespace cw::test
