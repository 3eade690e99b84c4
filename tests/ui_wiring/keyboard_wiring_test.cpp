// The keyboard alone on the screens the wiring builds: Tab reaches every
// control of each main screen in reading order, then the navigation rail;
// Escape leaves the account tables; the rail opens with Enter and Space and
// its focus ring moves nothing; Return presses the focused button, pickers
// open from the keyboard, Tab leaves a notes box; a form opened as a page
// asks before its input goes; the wheel changes no control the keyboard
// did not focus.
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHash>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QWheelEvent>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/credit_cards_dao.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/expense_form_fields.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "features/shell/ui/fab_menu.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/account_picker.h"
#include "shared/widgets/form_guard.h"
#include "shared/widgets/input_behaviour.h"
#include "shared/widgets/theme.h"
#include "support/text_fit_check.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

// What a user can press, type into or drag: the toolkit's controls and the
// app's own clickable parts (which set the pointing hand).
bool isControl(const QWidget* w) {
  if (!w->isEnabled() || w->testAttribute(Qt::WA_TransparentForMouseEvents)) return false;
  if (auto* e = qobject_cast<const QLineEdit*>(w))
    return !e->isReadOnly() && !w->parentWidget()->inherits("QAbstractSpinBox") &&
           !w->parentWidget()->inherits("QComboBox");
  if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return !p->isReadOnly();
  if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
  if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
      qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTabBar*>(w))
    return true;
  if (qobject_cast<const QAbstractSlider*>(w)) return !qobject_cast<const QScrollBar*>(w);
  return w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::PointingHandCursor;
}

class KeyboardPaths : public WiredAppTest {
 protected:
  void SetUp() override {
    WiredAppTest::SetUp();
    applyTheme(*qApp);  // as main does
    for (const char* name : {"Main Checking", "Savings"}) {
      const QString id = addBankAccount(QLatin1String(name));
      bankAccountsDao(db()).insertSnapshot(id, 1200, nowMs());
    }
    for (const char* name : {"Travel Card", "Store Card"}) {
      NewCreditCard c;
      c.name = QLatin1String(name);
      creditCardsDao(db()).insertCard(c);
    }
    provider().markAllStepsComplete();
  }

  void showShell() {
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();  // the first-run notice
    pumpEvents();
    activate();
  }
  void activate() {
    nav->activateWindow();
    pumpEvents();
  }
  AppShell* shell() { return nav->findChild<AppShell*>(); }
  qint64 count(const QString& sql, const SqlParams& params = {}) {
    return db().customSelect(sql, params).front().at(0).toInteger();
  }
  ModalOverlay* topOverlay() {
    const QList<ModalOverlay*> open = ModalOverlay::openOverlays(nav.get());
    return open.isEmpty() ? nullptr : open.back();
  }
  // The question about unsaved input, when it is up.
  ModalOverlay* question() {
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get()))
      if (o->objectName() == QLatin1String("unsavedInputDialog")) return o;
    return nullptr;
  }
  void answer(const char* button) {
    ModalOverlay* q = question();
    ASSERT_NE(q, nullptr);
    auto* b = q->findChild<QPushButton*>(QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
    pumpEvents();
  }
  static void typeInto(QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    edit->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(edit, text);
    pumpEvents();
  }
  // Tabs from where the focus is until `w` (or something inside it) has it.
  bool tabTo(QWidget* w, int limit = 80) {
    for (int i = 0; i < limit; ++i) {
      QWidget* f = focus();
      if (f && (f == w || w->isAncestorOf(f))) return true;
      QTest::keyClick(f ? f : nav.get(), Qt::Key_Tab);
      pumpEvents();
    }
    return false;
  }
  // A form dialog, opened by its registered name; "BankAccountForm" is the
  // bank accounts screen's add form, as its route opens it.
  ModalOverlay* openForm(const QString& opener) {
    const int before = int(ModalOverlay::openOverlays(nav.get()).size());
    if (opener == QLatin1String("BankAccountForm"))
      nav->pushNamed(QStringLiteral("/settings/bank-accounts"), QVariantMap{{QStringLiteral("openAdd"), true}});
    else
      EXPECT_TRUE(ScreenRegistry::open(opener, nav->topPage())) << opener.toStdString();
    waitFor([&] { return int(ModalOverlay::openOverlays(nav.get()).size()) > before; });
    settle();
    return int(ModalOverlay::openOverlays(nav.get()).size()) > before ? topOverlay() : nullptr;
  }
  void closeAll() {
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    pumpEvents();
    while (nav->depth() > 1) nav->pop();
    pumpEvents();
  }
  QWidget* focus() { return QApplication::focusWidget(); }
  void settle() {
    pumpEvents();
    QTest::qWait(50);
    pumpEvents();
    activate();
  }

  // Tab from no focus until it comes round again.
  QList<QWidget*> tabRound() {
    if (focus()) focus()->clearFocus();
    QList<QWidget*> visited;
    for (int i = 0; i < 400; ++i) {
      QTest::keyClick(focus() ? focus() : nav.get(), Qt::Key_Tab);
      pumpEvents();
      QWidget* f = focus();
      if (!f || visited.contains(f)) break;
      visited << f;
    }
    return visited;
  }

  // The controls under `root` no Tab reached (nor a part or a holder of one).
  static QStringList unreached(QWidget* root, const QList<QWidget*>& visited) {
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(root->window()) || !isControl(w)) continue;
      bool reached = false;
      for (QWidget* v : visited)
        if (v == w || w->isAncestorOf(v) || v->isAncestorOf(w)) reached = true;
      if (!reached)
        out << describe(w) + u' ' +
                   (qobject_cast<QAbstractButton*>(w) ? static_cast<QAbstractButton*>(w)->text() : w->accessibleName());
    }
    return out;
  }

  static bool inside(const QWidget* w, const char* name) {
    for (; w; w = w->parentWidget())
      if (w->objectName() == QLatin1String(name)) return true;
    return false;
  }

  // Reading order, a block at a time: the controls of a block Tab keeps
  // together (a column, a scroll area) come in one run, each block and each control
  // outside one takes its place by rows, and inside a block the same.
  static void expectReadingOrder(const QList<QWidget*>& visited, const QString& screen,
                                 const QWidget* scope = nullptr) {
    const auto blockOf = [scope](QWidget* w) -> QWidget* {
      QWidget* block = nullptr;
      for (QWidget* p = w == scope ? nullptr : w->parentWidget(); p && p != scope; p = p->parentWidget())
        if (p->property("cwFocusRegion").toInt() == 1 || qobject_cast<QAbstractScrollArea*>(p)) block = p;
      return block;
    };
    QList<QWidget*> places;
    QHash<QWidget*, QList<QWidget*>> members;
    for (QWidget* w : visited) {
      QWidget* place = blockOf(w) ? blockOf(w) : w;
      if (!places.isEmpty() && places.back() != place && places.contains(place))
        ADD_FAILURE() << screen.toStdString() << ": a block's controls come apart at " << describe(w).toStdString();
      if (!places.contains(place)) places << place;
      members[place] << w;
    }
    EXPECT_EQ(inReadingOrder(places), places) << screen.toStdString();
    for (QWidget* place : places)
      if (members[place].size() > 1 || members[place].front() != place) expectReadingOrder(members[place], screen, place);
  }

  // The round splits into the page, the sidebar (if any) and the rail, in
  // that order, each in reading order.
  void expectPageThenNavigation(const QList<QWidget*>& visited, const QString& screen) {
    QWidget* rail = nav->topPage()->findChild<QWidget*>(QStringLiteral("navigationRail"));
    QList<QWidget*> page, sidebar, railPart;
    int stage = 0;
    for (QWidget* w : visited) {
      const int at = rail && rail->isAncestorOf(w) ? 2 : (inside(w, "AccountsSidebar") ? 1 : 0);
      EXPECT_GE(at, stage) << screen.toStdString() << ": " << describe(w).toStdString()
                           << " comes back after the navigation";
      stage = std::max(stage, at);
      (at == 2 ? railPart : at == 1 ? sidebar : page) << w;
    }
    EXPECT_FALSE(page.isEmpty()) << screen.toStdString();
    if (rail)  // the status tile, the six tabs, the bell and Add
      EXPECT_EQ(railPart.size(), rail->findChildren<QToolButton*>().size() + 2) << screen.toStdString();
    expectReadingOrder(page, screen);
    expectReadingOrder(sidebar, screen);
  }
};

TEST_F(KeyboardPaths, TabReachesEveryControlOfEachMainScreenInReadingOrderThenTheRail) {
  showShell();
  struct Screen {
    QString name;
    std::function<void()> show;
  };
  std::vector<Screen> screens;
  const char* tabs[] = {"Home", "Transactions", "Schedule", "Analytics", "Accounts", "Settings"};
  for (int tab = 0; tab < kTabCount; ++tab)
    screens.push_back({QLatin1String(tabs[tab]), [this, tab] { shell()->selectTab(tab); }});
  for (const char* route : {"/settings/bank-accounts", "/settings/credit-cards"})
    screens.push_back({QLatin1String(route), [this, route] { nav->pushNamed(QLatin1String(route)); }});
  for (const Screen& s : screens) {
    s.show();
    settle();
    // A first round brings every part into view once (a tile reads its rows
    // when it first shows); the round that counts comes after it.
    tabRound();
    settle();
    const QList<QWidget*> visited = tabRound();
    ASSERT_FALSE(visited.isEmpty()) << s.name.toStdString() << ": Tab reaches nothing";
    EXPECT_EQ(unreached(nav->topPage(), visited), QStringList()) << s.name.toStdString();
    expectPageThenNavigation(visited, s.name);
    if (nav->depth() > 1) {
      // Escape from a control of the screen leaves it.
      const int depth = nav->depth();
      visited.front()->setFocus(Qt::TabFocusReason);
      QTest::keyClick(visited.front(), Qt::Key_Escape);
      pumpEvents();
      EXPECT_EQ(nav->depth(), depth - 1) << s.name.toStdString() << ": Escape stays";
      while (nav->depth() > 1) nav->pop();
      pumpEvents();
    }
  }
}

TEST_F(KeyboardPaths, ReturnPressesTheFocusedButtonAndTheDefaultOnlyFromAField) {
  showShell();
  struct Case {
    const char* opener;
    const char* nameField;
    QString typed;
    const char* amountField;
    QString stored;      // rows with what was typed
    const char* toggle;  // a switch of the form, when it has one
  };
  const Case cases[] = {
      {"BankAccountForm", "accountName", QStringLiteral("Rainy Day"), "startingBalance",
       QStringLiteral("SELECT COUNT(*) FROM bank_accounts WHERE name = 'Rainy Day'"), "includeInTab"},
      {"CcChargeForm", "merchant", QStringLiteral("Corner Cafe"), "amount",
       QStringLiteral("SELECT COUNT(*) FROM cc_charges WHERE merchant = 'Corner Cafe'"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    ModalOverlay* dialog = openForm(QLatin1String(c.opener));
    ASSERT_NE(dialog, nullptr);
    // It opens on its first field, never on its close button.
    ASSERT_NE(focus(), nullptr);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(focus())) << describe(focus()).toStdString();
    QLineEdit* name = lineEditIn(dialog, QLatin1String(c.nameField));
    typeInto(name, c.typed);
    typeInto(lineEditIn(dialog, QLatin1String(c.amountField)), QStringLiteral("12.34"));
    QAbstractButton* close = dismissControlIn(dialog);
    ASSERT_NE(close, nullptr);
    close->setFocus(Qt::TabFocusReason);
    QTest::keyClick(close, Qt::Key_Return);
    pumpEvents();
    // As Space does: the question, nothing saved.
    EXPECT_NE(question(), nullptr);
    EXPECT_EQ(count(c.stored), 0);
    answer("unsavedCancel");
    ASSERT_FALSE(dialog->isClosing());
    // Return on a focused switch presses it, not Save.
    if (c.toggle) {
      QWidget* holder = dialog->findChild<QWidget*>(QLatin1String(c.toggle));
      ASSERT_NE(holder, nullptr);
      auto* b = qobject_cast<QAbstractButton*>(holder) ? static_cast<QAbstractButton*>(holder)
                                                       : holder->findChild<QAbstractButton*>();
      ASSERT_NE(b, nullptr);
      const bool was = b->isChecked();
      b->setFocus(Qt::TabFocusReason);
      QTest::keyClick(b, Qt::Key_Return);
      pumpEvents();
      EXPECT_NE(b->isChecked(), was);
    }
    EXPECT_EQ(count(c.stored), 0);
    EXPECT_FALSE(dialog->isClosing());
    // Return from the field is the form's own button.
    name->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return count(c.stored) == 1; }));
    closeAll();
  }
}

TEST_F(KeyboardPaths, PickersAreReachedByTabAndOpenWithEnterOrSpace) {
  showShell();
  struct Case {
    const char* opener;
    const char* picker;  // a field's name, or the label it shows
  };
  const Case cases[] = {
      {"ExpenseForm", "Category"},
      {"ExpenseForm", "Paid from account *"},
      {"CcChargeForm", "categoryField"},
      {"CcChargeForm", "cardField"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.opener) + " " + c.picker);
    ModalOverlay* dialog = openForm(QLatin1String(c.opener));
    ASSERT_NE(dialog, nullptr);
    SelectField* field = dialog->findChild<SelectField*>(QLatin1String(c.picker));
    for (SelectField* f : dialog->findChildren<SelectField*>())
      if (!field && f->isVisibleTo(dialog) && f->findChild<QLabel*>() &&
          f->findChildren<QLabel*>().front()->text() == QLatin1String(c.picker))
        field = f;
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(tabTo(field)) << "Tab never reaches it";
    const int open = int(ModalOverlay::openOverlays(nav.get()).size());
    QTest::keyClick(focus(), round++ % 2 ? Qt::Key_Space : Qt::Key_Return);
    pumpEvents();
    EXPECT_EQ(int(ModalOverlay::openOverlays(nav.get()).size()), open + 1) << "the picker stays shut";
    closeAll();
  }
}

TEST_F(KeyboardPaths, TabLeavesANotesBoxForTheControlsAfterIt) {
  showShell();
  struct Case {
    const char* opener;
    const char* notes;
    const char* after;  // a control below the notes
  };
  const Case cases[] = {{"BankAccountForm", "accountNotes", "saveAccount"}, {"ExpenseForm", "notesField", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    ModalOverlay* dialog = openForm(QLatin1String(c.opener));
    ASSERT_NE(dialog, nullptr);
    QWidget* holder = dialog->findChild<QWidget*>(QLatin1String(c.notes));
    ASSERT_NE(holder, nullptr);
    QWidget* notes = qobject_cast<QPlainTextEdit*>(holder) ? holder : holder->findChild<QPlainTextEdit*>();
    if (!notes) notes = qobject_cast<QTextEdit*>(holder) ? holder : holder->findChild<QTextEdit*>();
    ASSERT_NE(notes, nullptr);
    ASSERT_TRUE(tabTo(notes));
    QTest::keyClicks(notes, QStringLiteral("note"));
    QTest::keyClick(notes, Qt::Key_Tab);
    pumpEvents();
    const QString text = qobject_cast<QPlainTextEdit*>(notes) ? static_cast<QPlainTextEdit*>(notes)->toPlainText()
                                                              : static_cast<QTextEdit*>(notes)->toPlainText();
    EXPECT_EQ(text, QStringLiteral("note"));
    EXPECT_NE(focus(), notes);
    if (c.after) EXPECT_TRUE(tabTo(dialog->findChild<QWidget*>(QLatin1String(c.after))));
    closeAll();
  }
}

TEST_F(KeyboardPaths, AFormPageFromTheAddMenuAsksBeforeItsInputGoes) {
  showShell();
  struct Case {
    const char* option;
    const char* merchant;
    QString stored;
  };
  const Case cases[] = {
      {"Cash / Debit Expense", "merchantField", QStringLiteral("SELECT COUNT(*) FROM expenses WHERE merchant = ?1")},
      {"Credit Card Charge", "merchant", QStringLiteral("SELECT COUNT(*) FROM cc_charges WHERE merchant = ?1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const int depth = nav->depth();
    auto openPage = [&]() -> QWidget* {
      QAbstractButton* add = shown<QAbstractButton>(QStringLiteral("shell_rail_fab"));
      if (!add) return nullptr;
      add->click();
      pumpEvents();
      for (FabOptionTile* t : nav->findChildren<FabOptionTile*>())
        if (t->isVisible() && t->accessibleName() == QLatin1String(c.option)) {
          QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
          break;
        }
      waitFor([&] { return nav->depth() == depth + 1; });
      settle();
      return nav->depth() == depth + 1 ? nav->topPage() : nullptr;
    };
    QWidget* page = openPage();
    ASSERT_NE(page, nullptr) << "not a page";
    QLineEdit* merchant = lineEditIn(page, QLatin1String(c.merchant));
    if (!merchant) merchant = page->findChild<QLineEdit*>();
    ASSERT_NE(merchant, nullptr);
    typeInto(merchant, QStringLiteral("Unsaved Deli"));

    // Escape asks; Cancel keeps the page and the text.
    QTest::keyClick(merchant, Qt::Key_Escape);
    pumpEvents();
    ASSERT_NE(question(), nullptr) << "Escape";
    answer("unsavedCancel");
    EXPECT_EQ(nav->depth(), depth + 1);
    EXPECT_EQ(merchant->text(), QStringLiteral("Unsaved Deli"));
    // The back arrow asks.
    QAbstractButton* back = dismissControlIn(page);
    ASSERT_NE(back, nullptr);
    back->click();
    pumpEvents();
    ASSERT_NE(question(), nullptr) << "back arrow";
    answer("unsavedCancel");
    // The window's close asks (CoinwrenApp::closeEvent runs this check).
    bool closed = false;
    EXPECT_FALSE(settleUnsavedForms(nav.get(), [&] { closed = true; }));
    pumpEvents();
    ASSERT_NE(question(), nullptr) << "window close";
    answer("unsavedDiscard");
    EXPECT_TRUE(waitFor([&] { return closed; }));
    waitFor([&] { return nav->depth() == depth; });
    while (nav->depth() > depth) nav->pop();
    pumpEvents();
    EXPECT_EQ(count(c.stored, {QStringLiteral("Unsaved Deli")}), 0);

    // Enter in a field does what the page's primary button does.
    page = openPage();
    ASSERT_NE(page, nullptr);
    merchant = lineEditIn(page, QLatin1String(c.merchant));
    if (!merchant) merchant = page->findChild<QLineEdit*>();
    typeInto(merchant, QStringLiteral("Kept Deli"));
    QLineEdit* amount = lineEditIn(page, QStringLiteral("amount"));
    if (!amount) amount = lineEditIn(page, QStringLiteral("amountField"));
    ASSERT_NE(amount, nullptr);
    typeInto(amount, QStringLiteral("9.50"));
    QTest::keyClick(amount, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return count(c.stored, {QStringLiteral("Kept Deli")}) == 1; }));
    waitFor([&] { return nav->depth() == depth; });
    while (nav->depth() > depth) nav->pop();
    pumpEvents();
  }
}

TEST_F(KeyboardPaths, TheWheelChangesNoControlTheKeyboardDidNotFocus) {
  showShell();
  ModalOverlay* dialog = openForm(QStringLiteral("BankAccountForm"));
  ASSERT_NE(dialog, nullptr);
  QSlider* slider = nullptr;
  for (QSlider* s : dialog->findChildren<QSlider*>())
    if (s->isVisibleTo(dialog) && s->maximum() - s->minimum() >= 20) slider = s;
  ASSERT_NE(slider, nullptr);
  auto wheelDown = [](QWidget* w) {
    const QPointF at = QPointF(w->rect().center());
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(w, &e);
    pumpEvents();
  };
  // Set with a click, then the dialog is scrolled with the pointer over it.
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() * 3 / 4, slider->height() / 2));
  pumpEvents();
  ASSERT_TRUE(slider->hasFocus());
  const int set = slider->value();
  for (int i = 0; i < 5; ++i) wheelDown(slider);
  EXPECT_EQ(slider->value(), set);
  // Reached by Tab, it is the slider the wheel turns.
  QTest::keyClick(slider, Qt::Key_Tab, Qt::ShiftModifier);
  pumpEvents();
  ASSERT_TRUE(tabTo(slider));
  wheelDown(slider);
  EXPECT_NE(slider->value(), set);
}

TEST_F(KeyboardPaths, TheRailOpensWithEnterAndSpaceAndItsRingMovesNothing) {
  showShell();
  QWidget* rail = nav->findChild<QWidget*>(QStringLiteral("navigationRail"));
  ASSERT_NE(rail, nullptr);
  auto railItem = [&](const char* label) -> QToolButton* {
    for (QToolButton* b : rail->findChildren<QToolButton*>())
      if (b->text() == QLatin1String(label)) return b;
    return nullptr;
  };
  auto geometry = [&] {
    QStringList places;
    for (QWidget* w : nav->topPage()->findChildren<QWidget*>())
      if (w->isVisibleTo(nav.get()) && w->objectName() != QLatin1String("cwFocusRing"))
        places << describe(w) + QStringLiteral("@") + QString::number(w->mapTo(nav.get(), QPoint(0, 0)).y()) + u',' +
                      QString::number(w->mapTo(nav.get(), QPoint(0, 0)).x()) + u' ' + QString::number(w->width()) +
                      u'x' + QString::number(w->height());
    return places;
  };
  QToolButton* schedule = railItem("Schedule");
  ASSERT_NE(schedule, nullptr);
  const QStringList before = geometry();
  ASSERT_TRUE(tabTo(schedule, 200));
  pumpEvents();
  EXPECT_TRUE(schedule->property("keyFocus").toBool());
  EXPECT_EQ(geometry(), before) << "the focus ring moved the layout";
  QTest::keyClick(schedule, Qt::Key_Return);
  pumpEvents();
  EXPECT_EQ(shell()->currentTab(), int(kTabSchedule));
  QToolButton* analytics = railItem("Analytics");
  ASSERT_TRUE(tabTo(analytics, 200));
  QTest::keyClick(analytics, Qt::Key_Space);
  pumpEvents();
  EXPECT_EQ(shell()->currentTab(), int(kTabAnalytics));
}

}  // namespace
}  // namespace cw::test
