/*
 * Checks the savings-goals step from three sides: the tiles and sheet on screen, the list the
 * screen holds in memory, and the rows in finance_goals and bank_accounts. The first two tests
 * call plain functions and need no fixture, while the rest run on SavingGoalsStep, whose
 * constructor sets up an account so that there is a database to write to. A test stores its goals
 * and accounts first and opens the screen afterwards, because the screen shows what it loaded on
 * opening. After a sheet is opened or submitted, pumpEvents() has to run before the result is
 * read.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "core/database/daos/savings_dao.h"
#include "features/onboarding/step9_saving_goals/saving_goals_actions.h"
#include "features/onboarding/ui/onboarding_enum_texts.h"
#include "features/onboarding/ui/shared/onboarding_text_field.h"
#include "features/onboarding/ui/step6_bank_account/step6_bank_account_screen.h"
#include "features/onboarding/ui/step9_saving_goals/components/goal_sheet.h"
#include "features/onboarding/ui/step9_saving_goals/step9_saving_goals_screen.h"
#include "features/onboarding/ui/step_loans_onboarding/step_loans_onboarding_screen.h"
#include "features/security/ui/security_phase_texts.h"
#include "onboarding_ui_fixture.h"

namespace cw::test {
namespace {

// Midnight in the local time zone, as milliseconds since the epoch. Expected values and stored
// dates both go through local time, so the comparisons hold in whatever zone the tests run.
qint64 dayMs(int y, int m, int d) { return QDate(y, m, d).startOfDay().toMSecsSinceEpoch(); }

// The subtitle is built from up to three parts in a fixed order: amount, date, account name. A
// part without a value is left out together with its separator. The id "gone" matches no account
// in the list, so 2.5 with that id gives just "$2.50 target" and no empty account part.
TEST(GoalSubtitle, ReadsTargetDateAndFoundAccount) {
  BankAccountWithSnapshot savings;
  savings.id = QStringLiteral("acc-1");
  savings.name = QStringLiteral("Savings");
  const std::vector<BankAccountWithSnapshot> accounts{savings};
  struct Case {
    double target;
    std::optional<qint64> date;
    std::optional<QString> account;
    const char* expected;
  };
  const Case cases[] = {
      {500, dayMs(2027, 3, 7), QStringLiteral("acc-1"), "$500.00 target · by 3/7/2027 · Savings"},
      {1234.56, std::nullopt, std::nullopt, "$1,234.56 target"},
      {2.5, std::nullopt, QStringLiteral("gone"), "$2.50 target"},
      {1000000, dayMs(2030, 12, 25), std::nullopt, "$1,000,000.00 target · by 12/25/2030"}};
  for (const Case& c : cases) {
    GoalDraft d;
    d.targetAmount = c.target;
    d.targetDate = c.date;
    d.goalAccountId = c.account;
    // The expected texts hold a middle dot, which is not ASCII, so they must be decoded as UTF-8;
    // QLatin1String would turn it into two wrong characters.
    EXPECT_EQ(goalDraftSubtitle(d, accounts), QString::fromUtf8(c.expected));
  }
}

// Four screens each have their own Phase enum, yet all of them read as "_Phase." plus the value.
// The text alone therefore does not tell which screen it came from, and it differs from the C++
// type name.
TEST(FirstRunEnumTexts, ReadAsEnumerationDotValue) {
  const std::pair<QString, const char*> cases[] = {
      {enumText(QuizStep::pinAsk), "QuizStep.pinAsk"},
      {enumText(QuizStep::setupStyle), "QuizStep.setupStyle"},
      {enumText(SetupChoice::aiChatbot), "SetupChoice.aiChatbot"},
      {enumText(SetupChoice::restore), "SetupChoice.restore"},
      {enumText(PinChoice::remindLater), "PinChoice.remindLater"},
      {enumText(SetupMode::aiBuilder), "SetupMode.aiBuilder"},
      {enumText(RestoreFromBackupScreen::Phase::enterKey), "_Phase.enterKey"},
      {enumText(Step2RecoveryKeyScreen::Phase::verify), "_Phase.verify"},
      {enumText(Step3PinSetupScreen::Phase::biometric), "_Phase.biometric"},
      {enumText(SecurityUpgradeScreen::Phase::verifyKey), "_Phase.verifyKey"},
      {enumText(SecurityUpgradeScreen::Phase::optionalPin), "_Phase.optionalPin"}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(text, QLatin1String(expected));
  // The quiz's choice decides the mode the later steps follow.
  EXPECT_EQ(setupModeFor(SetupChoice::aiChatbot), SetupMode::aiBuilder);
  EXPECT_EQ(setupModeFor(SetupChoice::aiInterview), SetupMode::aiInterview);
  // Restore maps to manual, so code that follows the mode cannot tell a restore from a manual
  // setup.
  EXPECT_EQ(setupModeFor(SetupChoice::restore), SetupMode::manual);
}

class SavingGoalsStep : public OnboardingUiTest {
 protected:
  // EXPECT is used because the ASSERT macros contain a return statement, which gtest does not
  // support in constructors. A nullopt result means that no error came back.
  SavingGoalsStep() { EXPECT_EQ(provider.initializeAccount(), std::nullopt); }
  // Rows must be stored before this call to show up on the screen. The ASSERTs leave only this
  // helper when they fail, not the calling test. Not for a step already marked complete, since
  // another screen is on top then.
  void open() {
    start(QStringLiteral("/onboarding/savings-goals"));
    ASSERT_NE(screen(), nullptr);
    ASSERT_FALSE(screen()->loading());
  }
  Step9SavingGoalsScreen* screen() const { return top<Step9SavingGoalsScreen>(); }
  // Looks through the sheets below the navigator and takes a visible one, because a sheet that has
  // been closed can still exist as a hidden child. Gives null when none is showing, which callers
  // check before using it.
  GoalSheet* sheet() const {
    GoalSheet* found = nullptr;
    for (GoalSheet* s : nav->findChildren<GoalSheet*>())
      if (s->isVisible()) found = s;
    return found;
  }
  // The statement day and last four digits are filled in so that the Continue test has real values
  // to compare before and after.
  QString account(const QString& name, bool goal = false) {
    NewBankAccount a;
    a.name = name;
    a.statementDay = 12;
    a.lastFour = QStringLiteral("4321");
    a.isGoalAccount = goal;
    return db().dao<BankAccountsDao>().insertAccount(a);
  }
  // Writes through the DAO and so passes by the sheet and its checks. That lets a test store a
  // link to an account that does not exist.
  QString goal(const QString& name, double target, std::optional<QString> accountId = std::nullopt) {
    GoalInput in;
    in.name = name;
    in.targetAmount = target;
    in.goalAccountId = std::move(accountId);
    return db().dao<SavingsDao>().insertGoal(in);
  }
  // The table name is put into the text because SQL cannot bind an identifier; the id is bound as
  // a parameter. front() needs a row to be there, so pass an id that an insert has returned.
  QueryRow row(const char* table, const QString& id) const {
    return db().customSelect(QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(QLatin1String(table)), {id}).front();
  }
  void addGoal(const QString& name, const QString& amount) {
    screen()->showAddSheet();
    pumpEvents();
    ASSERT_NE(sheet(), nullptr);
    sheet()->nameField()->setText(name);
    sheet()->amountField()->setText(amount);
    sheet()->submitButton()->click();
    pumpEvents();
  }
};

// The mark has to be stored before start(), as the step decides on opening whether to move on.
// open() would fail here, since it expects the goals screen to be on top.
TEST_F(SavingGoalsStep, ACompletedStepGoesStraightToLoans) {
  db().dao<OnboardingDao>().markComplete(QStringLiteral("savings_goals_setup"));
  start(QStringLiteral("/onboarding/savings-goals"));
  EXPECT_NE(top<StepLoansOnboardingScreen>(), nullptr);
  EXPECT_EQ(nav->depth(), 1) << "the step replaced itself";
}

TEST_F(SavingGoalsStep, WithoutAccountsThereIsNoAccountFieldNorGoBackAndSkipCompletes) {
  open();
  EXPECT_FALSE(screen()->backButton()->isVisibleTo(screen()));
  EXPECT_EQ(screen()->addButton()->text(), QStringLiteral("Add a Goal"));
  screen()->showAddSheet();
  pumpEvents();
  ASSERT_NE(sheet(), nullptr);
  // With no accounts the box is not created at all, so code using accountBox() must allow for null
  // and not just for a hidden widget.
  EXPECT_EQ(sheet()->accountBox(), nullptr);
  sheet()->cancelButton()->click();
  pumpEvents();
  tap("stepSkip");
  EXPECT_TRUE(stepDone(QStringLiteral("savings_goals_setup")));
  EXPECT_TRUE(db().customSelect(QStringLiteral("SELECT id FROM finance_goals")).empty());
  EXPECT_NE(top<StepLoansOnboardingScreen>(), nullptr);
  EXPECT_EQ(nav->depth(), 2) << "pushed: Back returns to the goals";
}

// The tile shows cents but the edit field holds whole dollars, and submitting writes what the
// field holds. A target of 1234.56 reads "$1,234.56" on the tile, opens as "1,235" and is stored
// as 1235 even though nothing was typed.
TEST_F(SavingGoalsStep, AnUnchangedEditStoresTheWholeDollarTarget) {
  const QString id = goal(QStringLiteral("trip to rome"), 1234.56);
  open();
  ASSERT_EQ(screen()->tiles().size(), 1u);
  EXPECT_EQ(screen()->tiles()[0]->subtitle(), QStringLiteral("$1,234.56 target"));
  screen()->showEditSheet(0);
  pumpEvents();
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(sheet()->amountField()->text(), QStringLiteral("1,235"));
  EXPECT_EQ(sheet()->nameField()->text(), QStringLiteral("trip to rome")) << "a stored name is shown as it is";
  sheet()->submitButton()->click();
  pumpEvents();
  EXPECT_DOUBLE_EQ(row("finance_goals", id).real(QStringLiteral("target_amount")), 1235);
  EXPECT_EQ(row("finance_goals", id).text(QStringLiteral("name")), QStringLiteral("trip to rome"));
}

// Sets columns that the test does not touch again, then changes just the name and goes through
// both the sheet's submit and Continue. If either of them rebuilt the row from the form alone, the
// category, priority, claim mode or notes would be lost.
TEST_F(SavingGoalsStep, AGoalMadeElsewhereKeepsItsOtherColumnsAndNotesThroughEditAndContinue) {
  GoalInput in;
  in.name = QStringLiteral("House");
  in.targetAmount = 50000;
  in.notes = QStringLiteral("Down payment");
  in.category = QStringLiteral("home");
  in.goalPriority = 2;
  in.completionClaimMode = QStringLiteral("keep");
  const QString id = db().dao<SavingsDao>().insertGoal(in);
  open();
  screen()->showEditSheet(0);
  pumpEvents();
  sheet()->nameField()->setText(QStringLiteral("New House"));
  sheet()->submitButton()->click();
  pumpEvents();
  tap("stepContinue");
  ASSERT_TRUE(stepDone(QStringLiteral("savings_goals_setup")));
  const QueryRow r = row("finance_goals", id);
  EXPECT_EQ(r.text(QStringLiteral("name")), QStringLiteral("New House"));
  EXPECT_EQ(r.textOrNull(QStringLiteral("category")), QStringLiteral("home"));
  EXPECT_EQ(r.integer(QStringLiteral("goal_priority")), 2);
  EXPECT_EQ(r.text(QStringLiteral("completion_claim_mode")), QStringLiteral("keep"));
  EXPECT_EQ(r.textOrNull(QStringLiteral("notes")), QStringLiteral("Down payment"));
}

// Covers three kinds of link: an account without the flag, which gains it; one that has it
// already, which must not be written again; and an id with no account behind it, which must not
// stop the step from completing.
TEST_F(SavingGoalsStep, ContinueFlagsEachLinkedAccountOnceAndTouchesNothingElse) {
  const QString plain = account(QStringLiteral("Savings"));
  const QString flagged = account(QStringLiteral("Vault"), true);
  goal(QStringLiteral("Car"), 500, plain);
  goal(QStringLiteral("Rainy day"), 900, flagged);
  goal(QStringLiteral("Lost link"), 100, QStringLiteral("no-such-account"));
  const QueryRow plainBefore = row("bank_accounts", plain);
  const qint64 flaggedStamp = row("bank_accounts", flagged).integer(QStringLiteral("last_modified"));
  open();
  EXPECT_TRUE(screen()->backButton()->isVisibleTo(screen()));
  QTest::qWait(5);  // a rewrite would move last_modified
  tap("stepContinue");
  ASSERT_TRUE(stepDone(QStringLiteral("savings_goals_setup")));
  const QueryRow plainAfter = row("bank_accounts", plain);
  EXPECT_EQ(plainAfter.integer(QStringLiteral("is_goal_account")), 1);
  // The goal flag is left out of this list because it is the column meant to change. Streaming the
  // column name shows which one differs on a failure.
  for (const char* column : {"name", "statement_day", "last_four", "include_in_tab", "sort_order", "notes"})
    EXPECT_EQ(plainAfter.value(QLatin1String(column)), plainBefore.value(QLatin1String(column))) << column;
  EXPECT_EQ(row("bank_accounts", flagged).integer(QStringLiteral("last_modified")), flaggedStamp);
}

TEST_F(SavingGoalsStep, TheSheetLinksTheFirstAccountWhenOpenedAndDatesWithinTwentyYears) {
  const QString first = account(QStringLiteral("Savings"));
  account(QStringLiteral("Vault"));
  open();
  screen()->showAddSheet();
  pumpEvents();
  GoalSheet* s = sheet();
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->accountBox(), nullptr);
  EXPECT_EQ(s->accountBox()->itemText(0), QStringLiteral("No account linked"));
  // The sheet starts unlinked although accounts exist. Opening the popup is what selects the first
  // account, and closing it again without a choice keeps that link.
  EXPECT_FALSE(s->accountId());
  s->accountBox()->showPopup();
  s->accountBox()->hidePopup();
  EXPECT_EQ(s->accountId(), first);

  // A fixed day is passed in so that the range does not depend on the clock. 7300 days is 20 times
  // 365, so with five leap days in between the range ends on 27 December 2046, a little before the
  // full twenty years.
  const QDate today(2027, 1, 1);
  GoalSheet::PickerRange range = s->pickerRange(today);
  EXPECT_EQ(range.first, today);
  EXPECT_EQ(range.last, today.addDays(7300));
  EXPECT_EQ(range.initial, today.addDays(365));
  EXPECT_EQ(s->dateText()->text(), QStringLiteral("Target date (optional)"));
  EXPECT_EQ(s->dateButton()->text(), QStringLiteral("Set date"));
  s->setTargetDate(QDate(2027, 3, 7));
  EXPECT_EQ(s->dateText()->text(), QStringLiteral("Target: 3/7/2027"));
  EXPECT_EQ(s->dateButton()->text(), QStringLiteral("Change"));
  // Once a date is set, the picker opens on that date in place of the default one year ahead.
  EXPECT_EQ(s->pickerRange(today).initial, QDate(2027, 3, 7));
  s->nameField()->setText(QStringLiteral("Emergency fund"));
  s->amountField()->setText(QStringLiteral("500"));
  s->submitButton()->click();
  pumpEvents();
  ASSERT_EQ(screen()->tiles().size(), 1u);
  EXPECT_EQ(screen()->tiles()[0]->subtitle(), QStringLiteral("$500.00 target · by 3/7/2027 · Savings"));
  // The id is optional and is dereferenced here, which relies on the submit having stored the goal
  // and put its new id into the list.
  const QueryRow r = row("finance_goals", *screen()->goals()[0].id);
  EXPECT_EQ(r.textOrNull(QStringLiteral("goal_account_id")), first);
  EXPECT_EQ(r.integerOrNull(QStringLiteral("target_date")), dayMs(2027, 3, 7));
}

TEST_F(SavingGoalsStep, AFailedEditIsSaidAndAFailedRemoveKeepsTheGoal) {
  goal(QStringLiteral("Trip"), 300);
  open();
  // Created after the goal is stored and the screen has loaded, so only later updates fail.
  // Removing a goal archives it with an UPDATE, so this one trigger makes both the edit and the
  // remove fail.
  db().customStatement(QStringLiteral(
      "CREATE TRIGGER no_goal_update BEFORE UPDATE ON finance_goals BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  screen()->showEditSheet(0);
  pumpEvents();
  sheet()->nameField()->setText(QStringLiteral("Beach"));
  sheet()->submitButton()->click();
  pumpEvents();
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error updating: "))) << snackText().toStdString();
  // The list in memory must still match the table after a failed write, so the old name stays.
  EXPECT_EQ(screen()->goals()[0].name, QStringLiteral("Trip"));
  screen()->remove(0);
  pumpEvents();
  EXPECT_EQ(screen()->goals().size(), 1u) << "the archive failed";
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error saving: "))) << snackText().toStdString();
}

TEST_F(SavingGoalsStep, GoBackReturnsToThePageBelowAndStaysWithNoneBelow) {
  // The Go Back button is only visible when there is an account, so one is needed before it can be
  // tapped.
  account(QStringLiteral("Savings"));
  start(QStringLiteral("/onboarding/bank-account"));
  onboardingPush(QStringLiteral("/onboarding/savings-goals"));
  pumpEvents();
  ASSERT_NE(screen(), nullptr);
  tap("goBackToBankAccounts");
  EXPECT_NE(top<Step6BankAccountScreen>(), nullptr);
  // open() starts afresh on the goals step, so this time there is no page below to return to and
  // the tap must leave the screen where it is.
  open();
  tap("goBackToBankAccounts");
  EXPECT_NE(screen(), nullptr);
}

// Makes pictures and asserts nothing about them. One goal has all three subtitle parts and the
// other just an amount, each drawn at a wide and a narrow window.
TEST_F(SavingGoalsStep, Gallery) {
  const QString savings = account(QStringLiteral("High-yield Savings"));
  GoalInput in;
  in.name = QStringLiteral("Emergency fund");
  in.targetAmount = 10000;
  in.targetDate = dayMs(2027, 3, 7);
  in.goalAccountId = savings;
  db().dao<SavingsDao>().insertGoal(in);
  goal(QStringLiteral("Vacation"), 2500);
  open();
  screenshot(QStringLiteral("savings_goals_step"), {1280, 800});
  screenshot(QStringLiteral("savings_goals_step"), {420, 800});
  screen()->showEditSheet(0);
  pumpEvents();
  screenshot(QStringLiteral("goal_sheet"), {1280, 800});
  screenshot(QStringLiteral("goal_sheet"), {420, 800});
}

}  // namespace
}  // namespace cw::test
