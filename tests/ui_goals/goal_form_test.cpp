/*
 * Tests the add and edit form for goals, from the list of offered accounts to the rows that a save
 * leaves behind. A test stores its accounts and goals first, opens the form, fills its named
 * widgets and submits. A valid save marks the chosen bank account as a goal account, writes the
 * goal and closes the form; a validation error or a failed write keeps it open. So the tests read
 * both formOpen() and the database to tell the outcomes apart.
 */
#include "shared/widgets/bill_form_parts.h"
#include "features/goals/goal_form_logic.h"
#include "features/goals/ui/add_edit_goal_screen.h"
#include "features/goals/ui/components/goal_account_fields.h"
#include "goal_forms_fixture.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/chip_option_picker.h"
#include "shared/widgets/segmented_button.h"

using namespace cw;
using namespace cw::test;

namespace {

// Builds a row in memory only, for goalAccountChoices(), which needs no database. A null type
// stands for an account whose type was never given.
BankAccountWithSnapshot bankRow(const QString& id, const QString& name, std::optional<QString> type,
                                std::optional<QString> institution = std::nullopt) {
  BankAccountWithSnapshot b;
  b.id = id;
  b.name = name;
  b.accountType = std::move(type);
  b.institutionName = std::move(institution);
  return b;
}

InvestmentAccount investmentRow(const QString& id, const QString& name, std::optional<QString> type) {
  InvestmentAccount a;
  a.id = id;
  a.name = name;
  a.accountType = std::move(type);
  return a;
}

class GoalFormTest : public GoalFormsTest {
 protected:
  // Without an id the form adds a goal, with one it edits. The id is captured by value, so the
  // factory does not depend on the caller's variable.
  AddEditGoalScreen* openGoal(std::optional<QString> id = std::nullopt, int width = 1000) {
    return open<AddEditGoalScreen>([id](bool asDialog) { return new AddEditGoalScreen(id, asDialog); }, width);
  }
  // Turns false once a successful save has closed the form; a window that no longer exists counts
  // as closed too.
  bool formOpen() const { return window && window->findChild<AddEditGoalScreen*>(); }
  // Null when there is no account to offer. It is looked up anew for each use, because the fields
  // shown change with the choices made.
  static QComboBox* accountBox(AddEditGoalScreen* f) { return f->accountFields()->accountField(); }
  // A trigger counts how often the goal-account flag is written.
  void countFlagWrites() {
    db().customStatement("CREATE TABLE flag_writes (account_id TEXT)", {}, {});
    // The trigger fires on any UPDATE that names the column, even when the value does not change,
    // so a needless second write would be counted. Inserting an account adds nothing.
    db().customStatement("CREATE TRIGGER count_flag AFTER UPDATE OF is_goal_account ON bank_accounts BEGIN "
                         "INSERT INTO flag_writes VALUES (NEW.id); END",
                         {}, {});
  }
};

}  // namespace

// Both spellings of checking and the group id are left out, so five banks give two choices. Groups
// come in a fixed order, which puts the HSA ahead of the brokerage account although it is passed
// in later; within Investments the input order stays. Those labels end in the account type: a
// known type gets its display name, a null one becomes Other and an unknown one such as pension is
// shown as stored.
TEST(GoalAccountChoices, OfferedAccountsGroupsAndLabels) {
  const std::vector<BankAccountWithSnapshot> banks = {
      bankRow("chk", "Everyday", QString("checking")),
      bankRow("sav", "Rainy Day", QString("savings"), QString("First Bank")),
      bankRow("untyped", "Jar", std::nullopt),
      bankRow("chk2", "Checking Two", QString("Checking")),  // a checking account however its type is written
      bankRow(kAllGoalAccounts, "Group", QString("savings")),
  };
  const std::vector<InvestmentAccount> investments = {
      investmentRow("brk", "Taxable", QString("brokerage")),
      investmentRow("hsa", "Health", QString("hsa")),
      investmentRow("k", "Work Plan", QString("401k")),
      investmentRow("none", "Misc", std::nullopt),
      investmentRow("odd", "Pension", QString("pension")),
  };
  struct Want {
    QString key, label, group;
  } want[] = {
      {"bank:sav", "Rainy Day - First Bank", "Savings accounts"},
      {"bank:untyped", "Jar", "Other bank accounts"},
      {"investment:hsa", "Health", "HSA (healthcare)"},
      {"investment:brk", "Taxable · Brokerage", "Investments"},
      {"investment:k", "Work Plan · 401(k)", "Investments"},
      {"investment:none", "Misc · Other", "Investments"},
      {"investment:odd", "Pension · pension", "Investments"},
  };
  const auto choices = goalAccountChoices(banks, investments);
  // The size has to match before the loop, which indexes want with the positions of choices.
  ASSERT_EQ(choices.size(), std::size(want));
  for (size_t i = 0; i < choices.size(); ++i) {
    EXPECT_EQ(choices[i].key(), want[i].key) << i;
    EXPECT_EQ(choices[i].label, want[i].label) << i;
    EXPECT_EQ(choices[i].group, want[i].group) << i;
  }
}

TEST_F(GoalFormTest, DropDownShowsUpperCaseDisabledHeadingsPerGroup) {
  addBank("sav", "Rainy Day", QString("savings"), 1, QString("First Bank"));
  addBank("chk", "Everyday", QString("checking"), 2);
  addInvestment("hsa", "Health", QString("hsa"));
  addInvestment("brk", "Taxable", QString("brokerage"));
  AddEditGoalScreen* f = openGoal();
  ASSERT_TRUE(f);
  QComboBox* box = accountBox(f);
  ASSERT_TRUE(box);
  EXPECT_EQ(itemTexts(box), QStringList({"SAVINGS ACCOUNTS", "Rainy Day - First Bank", "HSA (HEALTHCARE)", "Health",
                                         "INVESTMENTS", "Taxable · Brokerage"}));
  auto* model = qobject_cast<QStandardItemModel*>(box->model());
  // Headings are ordinary items of the same model, so rows 0, 2 and 4 have to be disabled to keep
  // them from being picked as accounts.
  for (int row : {0, 2, 4}) EXPECT_FALSE(model->item(row)->isEnabled()) << row;
  // An index of -1 means that nothing is preselected, neither a heading nor the first account.
  EXPECT_EQ(box->currentIndex(), -1);
}

// The steps build on each other in one form: a null pick keeps the account from the step before. A
// bank account has a distribution mode, and its priority and claim fields appear only while goals
// are served in sequence. An investment account has no mode to choose but does show both of those
// fields.
TEST_F(GoalFormTest, FieldsShownFollowTheAccountAndItsMode) {
  addBank("sav", "Rainy Day", QString("savings"), 1);
  addInvestment("brk", "Taxable", QString("brokerage"));
  AddEditGoalScreen* f = openGoal();
  ASSERT_TRUE(f);
  struct Step {
    const char* pick;       // account to choose, or null
    const char* mode;       // distribution mode to choose, or null
    // Here untagged says whether the distribution field is expected, and priority covers both the
    // priority and the claim field.
    bool untagged, priority;
  } steps[] = {
      {nullptr, nullptr, false, false},
      {"Rainy Day", nullptr, true, true},
      {nullptr, "Proportional (split evenly)", true, false},
      {nullptr, "Full balance (each goal sees all)", true, false},
      {"Taxable · Brokerage", nullptr, false, true},
  };
  for (const Step& s : steps) {
    if (s.pick) ASSERT_TRUE(chooseItem(accountBox(f), s.pick)) << s.pick;
    if (s.mode) ASSERT_TRUE(chooseItem(f->accountFields()->distributionField(), s.mode)) << s.mode;
    GoalAccountFields* fields = f->accountFields();
    EXPECT_EQ(fields->distributionField() != nullptr, s.untagged) << (s.pick ? s.pick : s.mode ? s.mode : "none");
    EXPECT_EQ(fields->priorityField() != nullptr, s.priority);
    EXPECT_EQ(fields->claimField() != nullptr, s.priority);
  }
  // This works because the last step chose an account that shows the claim field; after a
  // proportional step the pointer would be null.
  EXPECT_EQ(itemTexts(f->accountFields()->claimField()),
            QStringList({"Keep its share of the balance", "Release its share to lower goals"}));
}

TEST_F(GoalFormTest, ValidationMessages) {
  addBank("sav", "Rainy Day", QString("savings"));
  struct Case {
    QString name, target;
    QString nameError, targetError;
  } cases[] = {
      {"   ", "100", "Name is required", ""},
      {"Trip", "", "", "Target is required"},
      {"Trip", ".", "", "Enter a valid amount"},
  };
  for (const Case& c : cases) {
    AddEditGoalScreen* f = openGoal();
    ASSERT_TRUE(f);
    setLine(f, "goalName", c.name);
    setLine(f, "goalTarget", c.target);
    ASSERT_TRUE(chooseItem(accountBox(f), "Rainy Day"));
    pressSubmit(f);
    EXPECT_EQ(fieldError(f, "goalName"), c.nameError) << c.name.toStdString();
    EXPECT_EQ(fieldError(f, "goalTarget"), c.targetError) << c.target.toStdString();
    EXPECT_TRUE(formOpen());
  }
  EXPECT_EQ(count("finance_goals"), 0);
  // The limits are inclusive: 128 characters pass and 129 do not. Spaces at the ends are trimmed
  // before counting, so 132 typed characters with 128 in the middle are still accepted.
  EXPECT_EQ(goalNameError(QString(129, 'a')), QString("Too long (max 128 characters)"));
  EXPECT_EQ(goalNameError("  " + QString(128, 'a') + "  "), std::nullopt);
  EXPECT_EQ(goalNotesError(QString(501, 'n')), QString("Too long (max 500 characters)"));
  EXPECT_EQ(goalNotesError(QString(500, 'n')), std::nullopt);

  // Nothing picked: the account field asks; a target of 0 passes.
  AddEditGoalScreen* f = openGoal();
  setLine(f, "goalName", "  Emergency  ");
  setLine(f, "goalTarget", "0");
  pressSubmit(f);
  EXPECT_EQ(fieldError(f, "goalAccount"), "Pick the account this saves into");
  // The refused form keeps the name and target, so picking an account is enough for the second
  // submit to succeed.
  ASSERT_TRUE(chooseItem(accountBox(f), "Rainy Day"));
  pressSubmit(f);
  EXPECT_FALSE(formOpen());
  const auto goals = savingsDao(db()).getActiveGoals();
  ASSERT_EQ(goals.size(), 1u);
  EXPECT_EQ(goals[0].name, "Emergency");
  EXPECT_EQ(goals[0].targetAmount, 0.0);
}

// The first goal on Pot A sets the flag, and the second finds it set and writes nothing, hence one
// logged write for two saves.
TEST_F(GoalFormTest, BankFlagIsSetOnceAndTheModeGoesToTheChosenAccountOnly) {
  addBank("a", "Pot A", QString("savings"), 1);
  addBank("b", "Pot B", QString("savings"), 2);
  countFlagWrites();
  for (const char* name : {"First", "Second"}) {
    AddEditGoalScreen* f = openGoal();
    setLine(f, "goalName", name);
    setLine(f, "goalTarget", "1500");
    ASSERT_TRUE(chooseItem(accountBox(f), "Pot A"));
    pressSubmit(f);
    EXPECT_FALSE(formOpen());
  }
  EXPECT_EQ(count("flag_writes"), 1);
  EXPECT_EQ(bank("a")->isGoalAccount, 1);

  // Editing: move to B, then change the mode; A keeps its mode.
  const QString id = savingsDao(db()).getActiveGoals().front().id;
  AddEditGoalScreen* f = openGoal(id);
  ASSERT_EQ(accountBox(f)->currentText(), "Pot A");
  ASSERT_TRUE(chooseItem(accountBox(f), "Pot B"));
  // The account is changed before the mode, so the new mode is meant for Pot B. Pot A must still
  // read sequential afterwards.
  ASSERT_TRUE(chooseItem(f->accountFields()->distributionField(), "Proportional (split evenly)"));
  pressSubmit(f);
  EXPECT_FALSE(formOpen());
  EXPECT_EQ(bank("a")->goalDistributionMode, "sequential");
  EXPECT_EQ(bank("b")->goalDistributionMode, "proportional");
  EXPECT_EQ(bank("b")->isGoalAccount, 1);
  EXPECT_EQ(goal(id)->goalAccountId, QString("b"));
  // One write came from Pot A earlier and one from Pot B now. No third write means that Pot A
  // keeps its flag even though the goal moved away.
  EXPECT_EQ(count("flag_writes"), 2);

  // Reopening on B takes the account's stored mode into the form.
  f = openGoal(id);
  EXPECT_EQ(f->state().distributionMode, "proportional");
}

// The group id is not among the offered accounts, so the box opens with nothing chosen. Submitting
// like that is refused and leaves the stored id alone; only an actual pick replaces the group with
// a single account.
TEST_F(GoalFormTest, GroupGoalNeedsAPickAndStoresTheOneAccount) {
  addBank("sav", "Rainy Day", QString("savings"));
  const QString id = addGoal("Group goal", QString(kAllGoalAccounts));
  AddEditGoalScreen* f = openGoal(id);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->title(), "Edit Goal");
  EXPECT_EQ(accountBox(f)->currentIndex(), -1);
  pressSubmit(f);
  EXPECT_EQ(fieldError(f, "goalAccount"), "Pick the account this saves into");
  EXPECT_EQ(goal(id)->goalAccountId, QString(kAllGoalAccounts));
  ASSERT_TRUE(chooseItem(accountBox(f), "Rainy Day"));
  pressSubmit(f);
  EXPECT_FALSE(formOpen());
  EXPECT_EQ(goal(id)->goalAccountId, QString("sav"));
  EXPECT_EQ(goal(id)->goalAccountKind, "bank");
}

// Checking accounts are not offered, so a notice takes the place of the drop-down and there is no
// field to carry an error. Name and target are valid, and the save ends in the general failure
// message with one logged error.
TEST_F(GoalFormTest, OnlyCheckingAccountsEndInAFailureWithoutAGoal) {
  addBank("chk", "Everyday", QString("checking"));
  AddEditGoalScreen* f = openGoal();
  ASSERT_TRUE(f);
  EXPECT_TRUE(shown(f, "noGoalAccounts"));
  EXPECT_FALSE(accountBox(f));
  setLine(f, "goalName", "Trip");
  setLine(f, "goalTarget", "900");
  pressSubmit(f);
  EXPECT_EQ(snack(), "Could not save the goal.");
  EXPECT_TRUE(formOpen());
  EXPECT_EQ(count("finance_goals"), 0);
  EXPECT_EQ(loggedErrors(), 1);
  EXPECT_FALSE(f->accountFields()->isHidden());
}

TEST_F(GoalFormTest, FailedGoalWriteKeepsTheFormAndTheAccountWrites) {
  addBank("sav", "Rainy Day", QString("savings"));
  // Only inserts into finance_goals are made to fail, so the account write that comes before them
  // goes through.
  failWrites("finance_goals", "INSERT");
  AddEditGoalScreen* f = openGoal();
  setLine(f, "goalName", "Trip");
  setLine(f, "goalTarget", "900");
  ASSERT_TRUE(chooseItem(accountBox(f), "Rainy Day"));
  pressSubmit(f);
  EXPECT_EQ(snack(), "Could not save the goal.");
  EXPECT_TRUE(formOpen());
  EXPECT_FALSE(named<QPushButton>(f, "submitButton")->text().isEmpty());
  EXPECT_EQ(named<QLineEdit>(f, "goalName")->text(), "Trip");
  // The flag stays set after the goal insert has failed: the two writes are not rolled back
  // together.
  EXPECT_EQ(bank("sav")->isGoalAccount, 1);
  EXPECT_EQ(count("finance_goals"), 0);
}

TEST_F(GoalFormTest, EditKeepsStoredProgressAndWritesClearedFieldsEmpty) {
  addBank("sav", "Rainy Day", QString("savings"));
  const QString id = addGoal("Car", QString("sav"), "bank", QString("car"));
  // Only the assigned columns are updated; name, target and account stay as addGoal() stored them.
  // The values stand for progress made outside the form, which a save must not reset.
  FinanceGoalsCompanion c;
  c.currentAmount = 420.0;
  c.isCompleted = qint64(1);
  c.completedAt = std::optional<qint64>(kJune10 - kDayMs);
  c.milestoneNotifiedPct = qint64(50);
  c.targetDate = std::optional<qint64>(kJune10 + 30 * kDayMs);
  c.goalPriority = qint64(7);
  c.notes = std::optional<QString>("old notes");
  db().update(c, "id = ?", {id});

  AddEditGoalScreen* f = openGoal(id);
  ASSERT_TRUE(f);
  EXPECT_EQ(named<QLineEdit>(f, "goalTarget")->text(), "1,000.00");
  // The stored priority 7 is above what the form offers and is brought down to 2. The save then
  // writes that 2, although the field was never touched, as the last check shows.
  EXPECT_EQ(f->state().priority, 2);
  EXPECT_TRUE(f->accountFields()->priorityField()->button("2")->isChecked());
  click(named<QWidget>(f, "clearGoalDate"));
  // The loop ends right after the click, so it does not go on through the chips once the picker
  // has reacted.
  for (ChipButton* chip : f->categoryPicker()->chips())  // the selected chip again clears it
    if (chip->text() == "Car") {
      EXPECT_TRUE(chip->isHighlighted());
      click(chip);
      break;
    }
  pumpEvents();
  // Notes of nothing but spaces are stored as null, not as an empty text. The cleared date and
  // category end up null in the same way.
  named<NotesEdit>(f, "goalNotes")->edit()->setPlainText("   ");
  pressSubmit(f);
  EXPECT_FALSE(formOpen());
  const auto g = goal(id);
  EXPECT_EQ(g->currentAmount, 420.0);
  EXPECT_EQ(g->isCompleted, 1);
  EXPECT_EQ(g->completedAt, std::optional<qint64>(kJune10 - kDayMs));
  EXPECT_EQ(g->milestoneNotifiedPct, 50);
  EXPECT_EQ(g->targetDate, std::nullopt);
  EXPECT_EQ(g->category, std::nullopt);
  EXPECT_EQ(g->notes, std::nullopt);
  EXPECT_EQ(g->goalPriority, 2);
}

// The form stays in edit mode for an id that matches nothing. Saving updates zero rows and does
// not fall back to an insert, yet the form closes as after a normal save.
TEST_F(GoalFormTest, UnknownGoalIdOpensEmptyAndUpdatesNothing) {
  addBank("sav", "Rainy Day", QString("savings"));
  AddEditGoalScreen* f = openGoal(QString("missing"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->title(), "Edit Goal");
  EXPECT_TRUE(named<QLineEdit>(f, "goalName")->text().isEmpty());
  setLine(f, "goalName", "Ghost");
  setLine(f, "goalTarget", "10");
  ASSERT_TRUE(chooseItem(accountBox(f), "Rainy Day"));
  pressSubmit(f);
  EXPECT_FALSE(formOpen());
  EXPECT_EQ(count("finance_goals"), 0);
}

// Without a selection the picker shows four chips and a browse chip. A selected category outside
// those four is put in front and pushes none of them out, so Vacation makes five.
TEST_F(GoalFormTest, CategoryChipsShowFourAndTheSelectedOneFirst) {
  addBank("sav", "Rainy Day", QString("savings"));
  auto chipTexts = [](ChipOptionPicker* p) {
    QStringList out;
    for (ChipButton* c : p->chips()) out << c->text();
    return out;
  };
  AddEditGoalScreen* f = openGoal();
  EXPECT_EQ(chipTexts(f->categoryPicker()), QStringList({"Business", "Car", "Education", "Emergency Fund"}));
  ASSERT_TRUE(f->categoryPicker()->browseChip());
  EXPECT_EQ(f->title(), "Add Goal");

  const QString id = addGoal("Beach", QString("sav"), "bank", QString("vacation"));
  f = openGoal(id);
  EXPECT_EQ(chipTexts(f->categoryPicker()),
            QStringList({"Vacation", "Business", "Car", "Education", "Emergency Fund"}));
  EXPECT_TRUE(f->categoryPicker()->chips().front()->isHighlighted());
}

TEST_F(GoalFormTest, DatePickerStartsHalfAYearAheadAndEndsIn2100) {
  addBank("sav", "Rainy Day", QString("savings"));
  AddEditGoalScreen* f = openGoal();
  EXPECT_EQ(named<QPushButton>(f, "goalDate")->text(), "No date set");
  ModalOverlay* picker = f->openDatePicker();
  pumpEvents();
  auto* calendar = picker->findChild<QCalendarWidget*>();
  ASSERT_TRUE(calendar);
  const QDate today(2024, 6, 10);
  // With 10 June 2024 as today, 180 days ahead is 7 December 2024. Today is also the earliest day
  // on offer, so a target date in the past cannot be picked.
  EXPECT_EQ(calendar->selectedDate(), today.addDays(180));
  EXPECT_EQ(calendar->minimumDate(), today);
  EXPECT_EQ(calendar->maximumDate(), QDate(2100, 1, 1));
}
