/*
 * Exercises the investment accounts step against a real database: sheets are opened from the
 * screen, filled in and submitted, and the resulting drafts, tiles and rows are compared. Adding
 * and editing write to the database at once, and Continue writes once more, which shows in the
 * number of value snapshots. Tests that need existing data, a finished step or a prepared failure
 * set it up through a DAO or SQL. Data the step has to load must be in place before open(),
 * because the screen reads it on start.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>

#include "core/database/daos/institutions_dao.h"
#include "core/database/daos/investments_dao.h"
#include "features/onboarding/step8_investment_accounts/investment_accounts_actions.h"
#include "features/onboarding/step8_investment_accounts/investment_accounts_handler.h"
#include "features/onboarding/ui/shared/data_entry_step.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "features/onboarding/ui/step6_bank_account/components/account_form_parts.h"
#include "features/onboarding/ui/step8_investment_accounts/components/inv_sheet.h"
#include "features/onboarding/ui/step8_investment_accounts/step8_investment_accounts_screen.h"
#include "onboarding_ui_fixture.h"

namespace cw::test {
namespace {

class InvestmentsStep : public OnboardingUiTest {
 protected:
  InvestmentsStep() { EXPECT_EQ(provider.initializeAccount(), std::nullopt); }
  void open() {
    start(QStringLiteral("/onboarding/investment-accounts"));
    ASSERT_NE(screen(), nullptr);
    // The tests read drafts right after this, so loading has to be over.
    ASSERT_FALSE(screen()->loading());
  }
  Step8InvestmentAccountsScreen* screen() const { return top<Step8InvestmentAccountsScreen>(); }
  InvSheet* sheet() const {
    InvSheet* found = nullptr;
    // A closed sheet can still be among the children for a while, so only a visible one counts.
    // The result is null when none is open.
    for (InvSheet* s : nav->findChildren<InvSheet*>())
      if (s->isVisible()) found = s;
    return found;
  }
  QString topRoute() const { return nav->entries().empty() ? QString() : nav->entries().back().settings.name; }
  // Counts the snapshots of all accounts together, so the tests compare running totals.
  int snapshots() const { return int(db().customSelect(QStringLiteral("SELECT id FROM investment_snapshots")).size()); }
  QueryRow accountRow(const QString& id) const {
    // front() needs a matching row: pass only the id of a stored account.
    return db().customSelect(QStringLiteral("SELECT * FROM investment_accounts WHERE id = ?"), {id}).front();
  }
  InvSheet* openAdd() {
    screen()->showAddSheet();
    pumpEvents();
    return sheet();
  }
  void submit() {
    // Clicks the real button, so the sheet's own checks run. A rejected form stays open, and the
    // caller's pointer to it remains usable.
    sheet()->submitButton()->click();
    pumpEvents();
  }
};

TEST_F(InvestmentsStep, ACompletedStepGoesStraightToCategories) {
  // Has to happen before start(), since the step decides on opening whether to pass itself over.
  db().dao<OnboardingDao>().markComplete(QStringLiteral("investment_accounts_setup"));
  start(QStringLiteral("/onboarding/investment-accounts"));
  EXPECT_EQ(topRoute(), QStringLiteral("/onboarding/categories-setup"));
  // A depth of 1 means the step replaced itself and is not left underneath. After a normal
  // Continue the depth is 2, so Back returns to the step.
  EXPECT_EQ(nav->depth(), 1);
}

TEST_F(InvestmentsStep, EachAddEditAndContinueRecordsTheValue) {
  open();
  EXPECT_EQ(screen()->addButton()->text(), QStringLiteral("Add an Account"));
  // Asks whether the button is shown relative to its screen, so windows further up do not affect
  // the answer.
  EXPECT_TRUE(screen()->frame()->skipButton()->isVisibleTo(screen()));
  InvSheet* s = openAdd();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->submitButton()->text(), QStringLiteral("Add"));
  s->nameField()->setText(QStringLiteral("Roth IRA"));
  s->currentValueField()->setText(QStringLiteral("12,500"));
  submit();
  ASSERT_EQ(screen()->drafts().size(), 1u);
  EXPECT_EQ(snapshots(), 1);
  s = openAdd();
  s->nameField()->setText(QStringLiteral("HSA"));
  s->currentValueField()->setText(QStringLiteral("0"));
  submit();
  EXPECT_EQ(snapshots(), 1) << "a value of 0 records nothing";
  // A typed 0 is kept as no balance at all, which is also why the snapshot count stayed at 1.
  EXPECT_FALSE(screen()->drafts()[1].balance);
  EXPECT_EQ(screen()->addButton()->text(), QStringLiteral("Add Another"));
  EXPECT_FALSE(screen()->frame()->skipButton()->isVisibleTo(screen()));

  screen()->showEditSheet(0);
  pumpEvents();
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->currentValueField()->text(), QStringLiteral("12,500.00"));
  EXPECT_TRUE(sheet()->totalInvestedField()->text().isEmpty()) << "a total of 0 shows blank";
  // Nothing was changed in the sheet, yet saving still adds a snapshot.
  submit();
  EXPECT_EQ(snapshots(), 2) << "a saved edit records the value again";
  tap("stepContinue");
  // Two accounts are listed, but the count goes from 2 to 3, not 4: the HSA has no balance to
  // record.
  EXPECT_EQ(snapshots(), 3) << "and so does Continue";
  EXPECT_TRUE(stepDone(QStringLiteral("investment_accounts_setup")));
  EXPECT_EQ(topRoute(), QStringLiteral("/onboarding/categories-setup"));
  EXPECT_EQ(nav->depth(), 2);
}

TEST_F(InvestmentsStep, TrackingIsOnlyKeptForItsOwnType) {
  open();
  InvSheet* s = openAdd();
  s->nameField()->setText(QStringLiteral("Work plan"));
  s->selectAccountType(QStringLiteral("401k"));
  pumpEvents();
  ASSERT_TRUE(s->track401kRow()->isVisibleTo(s));
  EXPECT_FALSE(s->trackCryptoRow()->isVisibleTo(s));
  // Switches tracking on first, so the later change of type has something to discard.
  s->track401kRow()->toggle()->click();
  pumpEvents();
  EXPECT_TRUE(s->currentDraft().track401k);
  s->selectAccountType(QStringLiteral("brokerage"));
  pumpEvents();
  EXPECT_FALSE(s->track401kRow()->isVisibleTo(s));
  submit();
  ASSERT_EQ(screen()->drafts().size(), 1u);
  const QueryRow r = accountRow(*screen()->drafts()[0].id);
  // The toggle was on while the type was 401k. The brokerage row must still store 0, so the flag
  // follows the type that is finally saved.
  EXPECT_EQ(r.integer(QStringLiteral("track401k_contributions")), 0);
  EXPECT_EQ(r.integer(QStringLiteral("track_crypto_cost_basis")), 0);
  EXPECT_EQ(r.text(QStringLiteral("account_type")), QStringLiteral("brokerage"));
}

TEST_F(InvestmentsStep, TheBrokerIsStoredByName) {
  const FinancialInstitution broker = db().dao<InstitutionsDao>().getAllBrokers().front();
  InvestmentAccountInput in;
  in.name = QStringLiteral("Old account");
  in.institution = QStringLiteral("Corner Credit Union");
  // Stored directly, because the sheet's broker list does not offer this name. It must be in the
  // table before open() loads the accounts.
  db().dao<InvestmentsDao>().insertAccount(in);
  open();
  screen()->showEditSheet(0);
  pumpEvents();
  InvSheet* s = sheet();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->selectedBrokerId(), kOtherBroker) << "a name that is no broker opens as Other";
  EXPECT_TRUE(s->brokerNameField()->isVisibleTo(s));
  EXPECT_EQ(s->brokerNameField()->text(), QStringLiteral("Corner Credit Union"));
  s->brokerNameField()->setText(QString());
  submit();
  EXPECT_FALSE(screen()->drafts()[0].institution) << "Other with a blank name stores none";
  // The column itself must be null, not an empty string.
  EXPECT_FALSE(accountRow(*screen()->drafts()[0].id).textOrNull(QStringLiteral("institution")));

  screen()->showEditSheet(0);
  pumpEvents();
  // Picking a listed broker hides the free name field. The row then stores the broker's name
  // rather than its id.
  sheet()->selectBroker(broker.id);
  sheet()->selectAccountType(QStringLiteral("roth_ira"));
  pumpEvents();
  EXPECT_FALSE(sheet()->brokerNameField()->isVisibleTo(sheet()));
  submit();
  EXPECT_EQ(accountRow(*screen()->drafts()[0].id).text(QStringLiteral("institution")), broker.name);
  ASSERT_EQ(screen()->tiles().size(), 1u);
  EXPECT_EQ(screen()->tiles()[0]->subtitle(), broker.name + QStringLiteral(" · Roth IRA"));

  screen()->showEditSheet(0);
  pumpEvents();
  // As only the name is stored, the sheet has to find the id again by matching that name on each
  // opening.
  EXPECT_EQ(sheet()->selectedBrokerId(), broker.id) << "an exact broker name selects the broker again";
  EXPECT_EQ(sheet()->submitButton()->text(), QStringLiteral("Save"));
}

TEST_F(InvestmentsStep, TheSheetChecksItsFields) {
  open();
  InvSheet* s = openAdd();
  // A lone point can be typed but is not a number. Both amount fields must report it, and in the
  // same submit as the missing name.
  s->currentValueField()->setText(QStringLiteral("."));
  s->totalInvestedField()->setText(QStringLiteral("."));
  submit();
  EXPECT_EQ(s->nameField()->errorText(), QStringLiteral("Enter an account name"));
  EXPECT_EQ(s->currentValueField()->errorText(), QStringLiteral("Enter a valid amount"));
  EXPECT_EQ(s->totalInvestedField()->errorText(), QStringLiteral("Enter a valid amount"));
  // The sheet is still open after the failed submit, so the same pointer is used. Putting "-5"
  // into the inner edit shows that the sign is removed as text arrives, before any check.
  s->currentValueField()->edit()->setText(QStringLiteral("-5"));
  EXPECT_FALSE(s->currentValueField()->text().contains(u'-')) << "the minus sign is dropped";
  s->cancelButton()->click();
  pumpEvents();
  EXPECT_TRUE(screen()->drafts().empty());
}

TEST_F(InvestmentsStep, AFailedEditIsSaidAndTheListKept) {
  open();
  InvSheet* s = openAdd();
  s->nameField()->setText(QStringLiteral("Brokerage"));
  // A name alone is enough; value, total and broker may stay blank.
  submit();
  // Installed after the add, and for updates only, so the account gets in and just the edit fails.
  db().customStatement(QStringLiteral("CREATE TEMP TRIGGER fail_inv BEFORE UPDATE ON investment_accounts "
                                      "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
  screen()->showEditSheet(0);
  pumpEvents();
  sheet()->nameField()->setText(QStringLiteral("Taxable"));
  submit();
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error updating: ")) && snackText().contains(QStringLiteral("disk is full")))
      << snackText().toStdString();
  // The draft in the list changes only after the write has succeeded.
  EXPECT_EQ(screen()->drafts()[0].name, QStringLiteral("Brokerage"));
  // Removing hides the row with an update too: lift the failure first.
  db().customStatement(QStringLiteral("DROP TRIGGER fail_inv"));
  screen()->remove(0);
  pumpEvents();
  EXPECT_TRUE(screen()->drafts().empty()) << snackText().toStdString();
  // Skip returns as soon as the list is empty again.
  EXPECT_TRUE(screen()->frame()->skipButton()->isVisibleTo(screen()));
}

TEST_F(InvestmentsStep, Gallery) {
  InvestmentAccountInput in;
  in.name = QStringLiteral("Roth IRA");
  in.institution = QStringLiteral("Vanguard");
  in.accountType = QStringLiteral("roth_ira");
  in.totalContributions = 18000;
  const QString id = db().dao<InvestmentsDao>().insertAccount(in);
  db().dao<InvestmentsDao>().insertSnapshot(id, 24350.12, 1'700'000'000'000);
  // The same input is used again, so anything not overwritten here, such as the total
  // contributions, carries over to the second account. The institution has to be cleared
  // explicitly.
  in.name = QStringLiteral("Work 401(k)");
  in.institution = std::nullopt;
  in.accountType = QStringLiteral("401k");
  in.track401k = true;
  db().dao<InvestmentsDao>().insertAccount(in);
  open();
  screenshot(QStringLiteral("investment_accounts_step"), {1280, 800});
  screenshot(QStringLiteral("investment_accounts_step"), {420, 800});
  for (const QSize size : {QSize(1280, 1000), QSize(420, 1000)}) {
    nav->resize(size);
    pumpEvents();
    screen()->showEditSheet(1);
    pumpEvents();
    ASSERT_NE(sheet(), nullptr);
    screenshot(QStringLiteral("inv_sheet"), size);
    // Closes the sheet before the next size, so that sheet() finds only the newly opened one.
    sheet()->cancelButton()->click();
    pumpEvents();
  }
}

}  // namespace
}  // namespace cw::test
