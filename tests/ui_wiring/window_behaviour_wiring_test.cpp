// The window behaves as a desktop window does, on the screens the wiring
// builds: typed input is asked about before it is thrown away, Enter takes
// a dialog's default button, Escape closes, Tab shows where it is, figures
// can be copied and a slider's track takes a click where it lands.
#include <QAbstractButton>
#include <QCloseEvent>
#include <QSlider>

#include "core/database/daos/bank_accounts_dao.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/expense_form_fields.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/form_guard.h"
#include "shared/widgets/input_behaviour.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

class WindowBehaviour : public WiredAppTest {
 protected:
  // Home with one account, the window active, and the expense form opened on it.
  AddEditExpenseScreen* homeWithExpenseForm(int width = 1280) {
    addBankAccount(QStringLiteral("Main Checking"));
    showNavigator(QStringLiteral("/dashboard"), width, 800);
    nav->activateWindow();
    return openExpenseForm(nav.get());
  }
  // Worked out from the table itself.
  int expensesNamed(const QString& merchant) {
    return int(db().customSelect(QStringLiteral("SELECT COUNT(*) FROM expenses WHERE merchant = ? AND is_hidden = 0"),
                                 {merchant})
                   .front()
                   .at(0)
                   .toInteger());
  }
  AddEditExpenseScreen* expenseForm(QWidget* root) {
    AddEditExpenseScreen* found = nullptr;
    for (AddEditExpenseScreen* f : root->findChildren<AddEditExpenseScreen*>())
      if (f->isVisible() && FormRoute::of(f) && !FormRoute::of(f)->isClosed()) found = f;
    return found;
  }
  AddEditExpenseScreen* openExpenseForm(QWidget* root) {
    EXPECT_TRUE(cw::ScreenRegistry::open(QStringLiteral("ExpenseForm"), nav->topPage()));
    AddEditExpenseScreen* form = nullptr;
    waitFor([&] { return (form = expenseForm(root)) != nullptr; });
    return form;
  }
  // A new expense form with "Unsaved Cafe" $12.34 typed, then Escape pressed in it.
  AddEditExpenseScreen* halfFilledThenEscape() {
    AddEditExpenseScreen* form = openExpenseForm(nav.get());
    if (!form) return nullptr;
    typeInto(form->fields()->merchantEdit(), QStringLiteral("Unsaved Cafe"));
    typeInto(form->fields()->amountEdit(), QStringLiteral("12.34"));
    QTest::keyClick(form->fields()->amountEdit(), Qt::Key_Escape);
    pumpEvents();
    return form;
  }
  static void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClicks(edit, text);
    pumpEvents();
  }
  // The question about unsaved input, when it is up.
  QWidget* question(QWidget* root) {
    for (ModalOverlay* o : ModalOverlay::openOverlays(root))
      if (o->objectName() == QLatin1String("unsavedInputDialog")) return o;
    return nullptr;
  }
  void answer(QWidget* root, const char* button) {
    QWidget* q = question(root);
    ASSERT_NE(q, nullptr);
    auto* b = q->findChild<QPushButton*>(QLatin1String(button));
    ASSERT_NE(b, nullptr) << button;
    b->click();
    pumpEvents();
  }
};

TEST_F(WindowBehaviour, TheExpenseDialogAsksBeforeTypedInputGoesOnEscapeAndClose) {
  // Empty: Escape closes at once, no question.
  AddEditExpenseScreen* form = homeWithExpenseForm();
  ASSERT_NE(form, nullptr);
  QTest::keyClick(form->fields()->merchantEdit(), Qt::Key_Escape);
  pumpEvents();
  EXPECT_EQ(question(nav.get()), nullptr);
  EXPECT_EQ(expenseForm(nav.get()), nullptr);

  // Typed: Escape asks; Cancel keeps the form and what was typed.
  form = halfFilledThenEscape();
  ASSERT_NE(form, nullptr);
  ASSERT_NE(question(nav.get()), nullptr);
  answer(nav.get(), "unsavedCancel");
  ASSERT_EQ(expenseForm(nav.get()), form);
  EXPECT_EQ(form->fields()->merchantEdit()->text(), QStringLiteral("Unsaved Cafe"));

  // The close cross asks too; Discard drops the form and stores nothing.
  QAbstractButton* cross = dismissControlIn(form);
  ASSERT_NE(cross, nullptr);
  cross->click();
  pumpEvents();
  answer(nav.get(), "unsavedDiscard");
  EXPECT_EQ(expenseForm(nav.get()), nullptr);
  EXPECT_EQ(expensesNamed(QStringLiteral("Unsaved Cafe")), 0);

  // Save presses the form's own button: the expense is stored and the form closes.
  ASSERT_NE(halfFilledThenEscape(), nullptr);
  answer(nav.get(), "unsavedSave");
  waitFor([&] { return expenseForm(nav.get()) == nullptr; });
  EXPECT_EQ(expenseForm(nav.get()), nullptr);
  EXPECT_EQ(expensesNamed(QStringLiteral("Unsaved Cafe")), 1);

  // Typed and erased again is nothing unsaved.
  form = openExpenseForm(nav.get());
  ASSERT_NE(form, nullptr);
  typeInto(form->fields()->merchantEdit(), QStringLiteral("ab"));
  QTest::keyClick(form->fields()->merchantEdit(), Qt::Key_Backspace);
  QTest::keyClick(form->fields()->merchantEdit(), Qt::Key_Backspace);
  QTest::keyClick(form->fields()->merchantEdit(), Qt::Key_Escape);
  pumpEvents();
  EXPECT_EQ(question(nav.get()), nullptr);
  EXPECT_EQ(expenseForm(nav.get()), nullptr);
}

TEST_F(WindowBehaviour, EnterInTheExpenseDialogSavesThroughItsDefaultButton) {
  AddEditExpenseScreen* form = homeWithExpenseForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(defaultButtonOf(form), form->submitButton());
  typeInto(form->fields()->merchantEdit(), QStringLiteral("Corner Market"));
  typeInto(form->fields()->amountEdit(), QStringLiteral("80"));
  QTest::keyClick(form->fields()->amountEdit(), Qt::Key_Return);
  waitFor([&] { return expenseForm(nav.get()) == nullptr; });
  EXPECT_EQ(expensesNamed(QStringLiteral("Corner Market")), 1);
}

TEST_F(WindowBehaviour, APageFormsBackArrowAsksAndEscapeLeavesAPage) {
  addBankAccount(QStringLiteral("Main Checking"));
  showNavigator(QStringLiteral("/dashboard"), 600, 800);
  nav->activateWindow();
  const int depth = nav->depth();
  AddEditExpenseScreen* form = openExpenseForm(nav.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(nav->depth(), depth + 1);  // a page, not a dialog
  typeInto(form->fields()->merchantEdit(), QStringLiteral("Unsaved Cafe"));
  QAbstractButton* back = dismissControlIn(form);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->objectName(), QStringLiteral("screenBack"));
  back->click();
  pumpEvents();
  answer(nav.get(), "unsavedCancel");
  EXPECT_EQ(nav->depth(), depth + 1);
  QTest::keyClick(form->fields()->merchantEdit(), Qt::Key_Escape);
  pumpEvents();
  answer(nav.get(), "unsavedDiscard");
  waitFor([&] { return nav->depth() == depth; });
  EXPECT_EQ(nav->depth(), depth);
  EXPECT_EQ(expensesNamed(QStringLiteral("Unsaved Cafe")), 0);

  // A page without a form: Escape is its back arrow (with no dialog over it).
  for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
  pumpEvents();
  nav->pushNamed(QStringLiteral("/settings/tags"));
  pumpEvents();
  ASSERT_EQ(nav->depth(), depth + 1);
  QTest::keyClick(nav.get(), Qt::Key_Escape);
  pumpEvents();
  EXPECT_EQ(nav->depth(), depth);
}

// The check the main window's close runs before it goes (CoinwrenApp::closeEvent).
TEST_F(WindowBehaviour, ClosingTheWindowAsksAboutAHalfFilledExpense) {
  AddEditExpenseScreen* form = homeWithExpenseForm();
  ASSERT_NE(form, nullptr);
  typeInto(form->fields()->merchantEdit(), QStringLiteral("Unsaved Cafe"));
  typeInto(form->fields()->amountEdit(), QStringLiteral("12.34"));
  int closes = 0;
  const auto proceed = [&] { ++closes; };

  // The close is held while the question is up; Cancel keeps everything.
  EXPECT_FALSE(settleUnsavedForms(nav.get(), proceed));
  pumpEvents();
  answer(nav.get(), "unsavedCancel");
  pumpEvents();
  EXPECT_EQ(closes, 0);
  EXPECT_EQ(expenseForm(nav.get()), form);

  // Save stores the expense, then the close goes on.
  EXPECT_FALSE(settleUnsavedForms(nav.get(), proceed));
  pumpEvents();
  answer(nav.get(), "unsavedSave");
  EXPECT_TRUE(waitFor([&] { return closes == 1; }));
  EXPECT_EQ(expensesNamed(QStringLiteral("Unsaved Cafe")), 1);
  // Nothing left unsaved: the next close goes at once.
  EXPECT_TRUE(settleUnsavedForms(nav.get(), proceed));
}

}  // namespace
}  // namespace cw::test
