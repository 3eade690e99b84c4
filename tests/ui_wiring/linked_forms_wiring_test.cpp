// The forms and sections one feature opens of another only by name reach
// the real screens through the wiring main installs.
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/investments_dao.h"
#include "features/bills/ui/add_edit_recurring_transfer_screen.h"
#include "features/bills/ui/schedule_source_links.h"
#include "features/credit_cards/ui/log_cc_charge_screen.h"
#include "features/expenses/ui/add_edit_expense_screen.h"
#include "features/expenses/ui/components/card_detail_charge_content.h"
#include "features/income/ui/add_edit_income_period_screen.h"
#include "features/investments/ui/investment_checkin_screen.h"
#include "features/quests/ui/quest_list_sheet.h"
#include "shared/navigation/ui/linked_pages.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/form_screen_shell.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

// Each test starts at the dashboard, opens a form through a free function, a quest target or a
// name in the screen registry, and checks that the real screen class turns up. Opened forms are
// looked for among the navigator's children, because the call that opens them hands back no
// pointer. closeOverlays ends a form before the next is awaited, so that an earlier one can't
// satisfy a later wait. The last test also builds one widget directly, outside the navigator.
class LinkedFormsWiring : public WiredAppTest {
 protected:
  // The last shown form of that class, once one shows.
  template <class Form>
  Form* waitForForm() {
    // Stays null when the wait runs out, so callers check the result before they use it.
    Form* found = nullptr;
    waitFor([&] {
      for (Form* f : nav->findChildren<Form*>())
        if (f->isVisible()) found = f;
      return found != nullptr;
    });
    return found;
  }
  void closeOverlays() {
    // The event pump afterwards lets the finished overlays go before the next form is opened.
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    pumpEvents();
  }
};

TEST_F(LinkedFormsWiring, TheQuestSheetsTargetsOpenTheFormsOfTheirFeatures) {
  // The registrations are checked first and without stopping, so a missing opener is reported by
  // its name and not just as a form that didn't show.
  for (const char* name : {"ExpenseForm", "CcChargeForm", "IncomePeriodForm", "AccountsSection"})
    EXPECT_TRUE(ScreenRegistry::hasOpener(QLatin1String(name))) << name;
  showNavigator(QStringLiteral("/dashboard"));
  const QuestTargets targets = QuestTargets::standard();
  targets.openExpenseForm(nav->topPage());
  EXPECT_NE(waitForForm<AddEditExpenseScreen>(), nullptr);
  closeOverlays();
  targets.openCcChargeForm(nav->topPage());
  EXPECT_NE(waitForForm<LogCcChargeScreen>(), nullptr);
  closeOverlays();
  targets.openPaycheckForm(nav->topPage());
  EXPECT_NE(waitForForm<AddEditIncomePeriodScreen>(), nullptr);
  closeOverlays();

  // A narrow window has no Accounts tab beside the page: the bank accounts screen is pushed.
  nav->resize(600, 800);
  pumpEvents();
  targets.openBankAccounts(nav->topPage());
  pumpEvents();
  // Fatal, because back() on an empty list is undefined.
  ASSERT_FALSE(nav->entries().empty());
  EXPECT_EQ(nav->entries().back().settings.name, QStringLiteral("/settings/bank-accounts"));
}

TEST_F(LinkedFormsWiring, APaycheckAddedFromAnAccountIsPaidIntoThatAccount) {
  addBankAccount(QStringLiteral("Checking"));
  // Savings is added second, so a form that merely took the first account would hold Checking's id
  // and fail below.
  const QString savings = addBankAccount(QStringLiteral("Savings"));
  showNavigator(QStringLiteral("/dashboard"));
  openNewPaycheckForm(nav->topPage(), savings);
  AddEditIncomePeriodScreen* form = waitForForm<AddEditIncomePeriodScreen>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->formState().bankAccountId, savings);
}

// The add-income choices of the ledgers build the paycheck form by its
// registered name with the account and the dialog flag they mean.
TEST_F(LinkedFormsWiring, ThePaycheckFormBuiltByNameTakesItsAccountAndDialogFlag) {
  addBankAccount(QStringLiteral("Checking"));
  const QString savings = addBankAccount(QStringLiteral("Savings"));
  showNavigator(QStringLiteral("/dashboard"));
  struct Case {
    bool asDialog;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    // The caller owns the built screen here; the unique_ptr destroys it at the end of each round,
    // before the other flag is tried.
    std::unique_ptr<QWidget> built(ScreenRegistry::buildScreen(
        QStringLiteral("AddEditIncomePeriodScreen"),
        {{QStringLiteral("accountId"), savings}, {QStringLiteral("asDialog"), c.asDialog}}));
    auto* form = qobject_cast<AddEditIncomePeriodScreen*>(built.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->formState().bankAccountId, savings) << c.asDialog;
    // The header has to be there exactly when the flag is set: present for true, absent for false.
    EXPECT_EQ(form->findChild<FormDialogHeader*>() != nullptr, c.asDialog);
  }
}

TEST_F(LinkedFormsWiring, AGoalsAutoTransferOpensThePlannedTransferFormLockedToItsAccount) {
  addBankAccount(QStringLiteral("Checking"));
  const QString savings = addBankAccount(QStringLiteral("Savings"));
  showNavigator(QStringLiteral("/dashboard"));
  openPlannedTransferForm(nav->topPage(), std::nullopt, savings, QStringLiteral("Savings"));
  AddEditRecurringTransferScreen* form = waitForForm<AddEditRecurringTransferScreen>();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isLocked());
  // The next wait looks for the same class, so the locked form must be gone or it would be found
  // again.
  closeOverlays();
  // Without an account id and name there is nothing to lock to.
  openPlannedTransferForm(nav->topPage(), std::nullopt, std::nullopt, std::nullopt);
  form = waitForForm<AddEditRecurringTransferScreen>();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->isLocked());
}

TEST_F(LinkedFormsWiring, TheCheckInOpensByNameAndACardChargeListsItsSchedules) {
  InvestmentAccountInput in;
  in.name = QStringLiteral("Brokerage");
  const QString account = investmentsDao(db()).insertAccount(in);
  showNavigator(QStringLiteral("/dashboard"));
  openInvestmentCheckin(nav->topPage(), account);
  EXPECT_NE(waitForForm<InvestmentCheckinScreen>(), nullptr);
  closeOverlays();

  CcChargeRow charge;
  charge.id = QStringLiteral("c1");
  charge.cardId = QStringLiteral("card");
  CreditCardWithStats card;
  card.id = charge.cardId;
  // Built from the two structs alone: neither the charge nor the card is stored, and they agree
  // only through the shared card id.
  CardDetailChargeContent content(charge, card, false);
  EXPECT_NE(content.findChild<ScheduleSourceLinks*>(), nullptr);
}

}  // namespace
}  // namespace cw::test
