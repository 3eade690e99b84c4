// Where the embedded browser cannot start (as root without its sandbox
// switch it would end the whole program), the start's step leaves it out:
// the Edit Expense dialog's ⌄ opens the side panel, which says why, and the
// program goes on and saves the edit.
#include <QLabel>
#include <QToolButton>

#include "core/database/daos/expenses_dao.h"
#include "core/database/daos/institutions_dao.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/expense_form_fields.h"
#include "platform/gui/portal_view.h"
#include "shared/navigation/ui/screen_registry.h"
#include "ui_controls/ui_test_helpers.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

// Runs the web view preparation as a simulated root process, so the refusal can be followed on any
// machine with an engine installed. prepareWebViews leaves its outcome in two globals:
// webViewEnvironment stays empty and webViewProblem holds the reason, which the side panel later
// repeats. The wiring test then walks from the expense's page through the Edit dialog and its
// panel to the saved row, while the table test below calls the rule directly, without any window.
class WebEngineStartWiring : public WiredAppTest {
 protected:
  // The two globals outlive the fixture, so they are emptied here; otherwise the root refusal
  // would carry over into the next test in the same process.
  void TearDown() override {
    webViewEnvironment.reset();
    webViewProblem.reset();
    WiredAppTest::TearDown();
  }
  // Returns null while no form is visible, so it can serve as a condition inside waitFor.
  AddEditExpenseScreen* shownForm() {
    for (AddEditExpenseScreen* f : nav->findChildren<AddEditExpenseScreen*>())
      if (f->isVisible()) return f;
    return nullptr;
  }
};

TEST_F(WebEngineStartWiring, TheEditExpensePanelSaysWhyTheBrowserCannotStartAndTheFormGoesOn) {
  // The real engine's probe, for a process running as root with neither the
  // variable nor the flag.
  WebEngineViewPlatform root({.runsAsRoot = true, .environment = {}, .arguments = {QStringLiteral("coinwren")}});
  if (!root.hasRuntime()) GTEST_SKIP() << "no web engine installed";
  prepareWebViews(root, dir.file(QStringLiteral("WebCache")));
  ASSERT_FALSE(webViewEnvironment.has_value());
  // The reason is dereferenced further down, so the test stops here if there is none.
  ASSERT_TRUE(webViewProblem.has_value());

  NewInstitution bank;
  bank.name = QStringLiteral("Harbor Bank");
  bank.portalUrl = QStringLiteral("https://bank.example");
  const QString institution = institutionsDao(db()).insertInstitution(bank);
  NewBankAccount account;
  account.name = QStringLiteral("Harbor Checking");
  // Expense, account and institution are linked by id: that chain leads from the expense being
  // edited to the bank's portal address.
  account.institutionId = institution;
  account.includeInTab = true;
  const QString checking = bankAccountsDao(db()).insertAccount(account);
  // The stored amount starts at 23.40, so the 25.10 expected at the end can only come from the
  // edit.
  const QString expense = expensesDao(db()).insertExpense(23.40, checking, QStringLiteral("grocery-food"), nowMs(),
                                                          QStringLiteral("Corner Market"), {});

  // Edit Expense from the expense's page, as a dialog in this wide window.
  showNavigator(QStringLiteral("/dashboard"), 1280, 860);
  nav->push(ScreenRegistry::buildScreen(QStringLiteral("ExpenseDetailScreen"), {{QStringLiteral("id"), expense}}));
  pumpEvents();
  auto* edit = nav->topPage()->findChild<QPushButton*>();
  for (QPushButton* b : nav->topPage()->findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Edit")) edit = b;
  ASSERT_NE(edit, nullptr);
  edit->click();
  QToolButton* expand = nullptr;
  ASSERT_TRUE(waitFor([&] {
    // Cleared on each round, so a button seen earlier but hidden since does not count; button and
    // form must be visible in the same round.
    expand = nullptr;
    for (QToolButton* b : nav->findChildren<QToolButton*>(QStringLiteral("expandToggle")))
      if (b->isVisible()) expand = b;
    return expand && shownForm();
  })) << "the dialog offers the bank's site";
  QTest::mouseClick(expand, Qt::LeftButton);
  QLabel* note = nullptr;
  ASSERT_TRUE(waitFor([&] {
    note = nullptr;
    for (QLabel* l : nav->findChildren<QLabel*>(QStringLiteral("noBrowserNote")))
      if (l->isVisible()) note = l;
    return note != nullptr;
  }));
  // The panel must show the very text the probe produced, behind a fixed opening sentence.
  EXPECT_EQ(note->text(), QStringLiteral("The embedded browser cannot start. ") + *webViewProblem);
  EXPECT_TRUE(note->text().contains(QStringLiteral("as root"))) << note->text().toStdString();
  saveGalleryShot(nav.get(), QStringLiteral("wired_edit_expense_no_browser"));

  // The form goes on: the edit is saved.
  AddEditExpenseScreen* form = shownForm();
  ASSERT_NE(form, nullptr);
  // With the old amount selected, the typed keys replace it instead of being inserted into it.
  form->fields()->amountEdit()->selectAll();
  QTest::keyClicks(form->fields()->amountEdit(), QStringLiteral("25.10"));
  form->submitButton()->click();
  ASSERT_TRUE(waitFor([&] { return expensesDao(db()).getExpenseById(expense)->expense.amount == 25.10; }));
}

// The probe's rule, case by case: only root without the switch is refused.
TEST(WebEngineStartProblem, OnlyRootWithoutTheSandboxSwitchIsRefused) {
  // A variable inserted with an empty value is still present in the environment, which the
  // "variable empty" row depends on.
  const auto env = [](std::initializer_list<std::pair<const char*, const char*>> vars) {
    QProcessEnvironment e;
    for (const auto& [k, v] : vars) e.insert(QLatin1String(k), QLatin1String(v));
    return e;
  };
  // Three rules show in the rows: the sandbox variable counts even when empty, --no-sandbox counts
  // among the arguments only after --webEngineArgs, and a set flags variable replaces those
  // arguments. So in the last row "--disable-gpu" from the variable wins, the argument's
  // --no-sandbox is ignored, and the start is refused.
  struct Case {
    const char* what;
    bool root;
    QProcessEnvironment environment;
    QStringList arguments;
    bool refused;
  } cases[] = {
      {"a user", false, {}, {"coinwren"}, false},
      {"root", true, {}, {"coinwren"}, true},
      {"root, the variable set", true, env({{"QTWEBENGINE_DISABLE_SANDBOX", "1"}}), {"coinwren"}, false},
      {"root, the variable empty", true, env({{"QTWEBENGINE_DISABLE_SANDBOX", ""}}), {"coinwren"}, false},
      {"root, the flag", true, env({{"QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox"}}), {"coinwren"},
       false},
      {"root, other flags", true, env({{"QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu"}}), {"coinwren"}, true},
      {"root, the argument after --webEngineArgs", true, {}, {"coinwren", "--webEngineArgs", "--no-sandbox"}, false},
      {"root, the argument alone", true, {}, {"coinwren", "--no-sandbox"}, true},
      {"root, flags set over the arguments", true, env({{"QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu"}}),
       {"coinwren", "--webEngineArgs", "--no-sandbox"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the presence of a reason is compared, not its wording; EXPECT lets the remaining rows
    // run after a mismatch, and the trace names the row.
    EXPECT_EQ(webEngineStartProblem({c.root, c.environment, c.arguments}).has_value(), c.refused);
  }
}

}  // namespace
}  // namespace cw::test
