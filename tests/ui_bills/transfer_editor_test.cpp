/*
 * Checks the recurring transfer form at two levels: its amount check and column mapping as plain
 * functions, then the whole screen, filled in and submitted through widgets found by name. The
 * screen tests share a fixture that adds three accounts, and they judge a save by the row read
 * back from the database, not by what the form shows. Edit cases first put a row into the table,
 * then open the form on it. Where a test opens the form again, it resets the shared window first,
 * so each form starts from a fresh one.
 */
#include "bill_editors_fixture.h"
#include "features/bills/recurring_transfer_form_logic.h"

using namespace cw;
using namespace cw::test;

namespace {

// The form lists accounts by name while rows store their ids, so the tests pick "Checking" and
// expect "chk". The third account leaves something to choose once a source and a destination are
// taken.
class TransferEditorTest : public BillEditorsTest {
 protected:
  void SetUp() override {
    BillEditorsTest::SetUp();
    addAccount("chk", "Checking", 1);
    addAccount("sav", "Savings", 2);
    addAccount("gol", "Goal Pot", 3);
  }
  // Inserts a transfer without going through the form, so a case decides exactly which schedule
  // columns are filled. The returned id is what row() needs to load it again.
  QString stored(const QString& frequency, int dueDay, std::optional<int> weekday, std::optional<int> month) {
    PlannedTransferInput t;
    t.name = "Move";
    t.amount = 75;
    t.dueDayOfMonth = dueDay;
    t.fromAccountId = "chk";
    t.toAccountId = "sav";
    t.frequency = frequency;
    t.dayOfWeek = weekday;
    t.monthOfYear = month;
    return bills().insertTransfer(t);
  }
};

}  // namespace

// A blank field and a zero get different messages: spaces count as blank, while "0" is an amount
// that was typed but can't be used. A grouping comma is accepted.
TEST(TransferFormChecks, AmountMessagesAndScheduleColumns) {
  EXPECT_EQ(transferAmountError(""), QString("Enter an amount"));
  EXPECT_EQ(transferAmountError("   "), QString("Enter an amount"));
  EXPECT_EQ(transferAmountError("0"), QString("Enter a valid amount"));
  EXPECT_EQ(transferAmountError("1,250"), std::nullopt);
  struct Case {
    QString frequency;
    bool weekday, month;
  } cases[] = {{"daily", false, false}, {"weekly", true, false}, {"monthly", false, false}, {"yearly", false, true}};
  // Every case fills in weekday, month and day alike, so a missing value in the result can only
  // have been dropped because of the frequency. The due day has no such condition: 31 survives
  // even for daily and weekly.
  for (const Case& c : cases) {
    TransferFormValues v;
    v.amount = "5";
    v.frequency = c.frequency;
    v.dayOfWeek = 3;
    v.monthOfYear = 7;
    v.dueDay = 31;
    const PlannedTransferInput in = transferInputFrom(v, std::nullopt);
    EXPECT_EQ(in.dayOfWeek.has_value(), c.weekday) << c.frequency.toStdString();
    EXPECT_EQ(in.monthOfYear.has_value(), c.month) << c.frequency.toStdString();
    EXPECT_EQ(in.dueDayOfMonth, 31);
  }
}

// A blank label, with or without spaces, is replaced by a name built from the frequency; a typed
// one is only trimmed, so "  Rainy day  " is stored as "Rainy day".
TEST_F(TransferEditorTest, NewTransfersStoreTheirRow) {
  struct Case {
    QString label;
    const char* frequency;
    QString name;
    std::optional<qint64> weekday, month;
  } cases[] = {
      {"", "segment_weekly", "Weekly Transfer", 0, std::nullopt},
      {"   ", "segment_daily", "Daily Transfer", std::nullopt, std::nullopt},
      {"  Rainy day  ", "segment_yearly", "Rainy day", std::nullopt, 1},
      {"", "segment_monthly", "Monthly Transfer", std::nullopt, std::nullopt},
  };
  // No case touches a schedule control other than the frequency button. The stored values are
  // therefore the ones the form starts with: weekday 0 for weekly, month 1 for yearly, day 1
  // throughout.
  for (const Case& c : cases) {
    // Removes the row of the case before, since onlyRow() below has to find this case's row alone.
    db().customStatement("DELETE FROM recurring_bills", {}, {"recurring_bills"});
    AddEditRecurringTransferScreen* form = openTransfer();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "Set Up Recurring Transfer");
    EXPECT_EQ(named<QPushButton>(form, "submitButton")->text(), "Set Up Transfer");
    ASSERT_TRUE(chooseItem(named<QComboBox>(form, "transferSource"), "Checking"));
    ASSERT_TRUE(chooseItem(named<QComboBox>(form, "transferDestination"), "Savings"));
    setLine(form, "transferAmount", "1250");
    // The field regroups what was typed, so saving has to read "1,250" back as 1250.
    EXPECT_EQ(named<QLineEdit>(form, "transferAmount")->text(), "1,250");
    setLine(form, "transferLabel", c.label);
    click(named<QPushButton>(form, c.frequency));
    pressSubmit(form);
    EXPECT_FALSE(editorOpen()) << c.frequency;
    const auto saved = onlyRow();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, c.name);
    EXPECT_EQ(saved->expectedAmount, 1250);
    EXPECT_EQ(saved->type, "transfer");
    EXPECT_EQ(saved->paymentMethod, "transfer");
    EXPECT_EQ(saved->fromAccountId, QString("chk"));
    EXPECT_EQ(saved->toAccountId, QString("sav"));
    EXPECT_EQ(saved->dueDayOfMonth, 1);  // written for every frequency
    EXPECT_EQ(saved->dayOfWeek, c.weekday);
    EXPECT_EQ(saved->monthOfYear, c.month);
    // True as soon as one of these optionals holds a value, so a single check covers all four
    // columns.
    EXPECT_FALSE(saved->notes || saved->categoryId || saved->linkedCardId || saved->managementUrl);
    EXPECT_EQ(saved->createdAt, kJune10);
    window.reset();
  }
}

// The first two cases switch frequency and must lose the old weekday or month. The last two stay
// monthly: one shows that opening and saving alone keeps day 31, the other that a moved slider
// replaces it.
TEST_F(TransferEditorTest, EditsClearScheduleColumnsKeep31AndWriteTheNewDestination) {
  struct Case {
    QString frequency;
    int dueDay;
    std::optional<int> weekday, month;
    const char* switchTo;
    bool moveDaySlider;
  } cases[] = {
      {"weekly", 5, 4, std::nullopt, "segment_monthly", false},
      {"yearly", 12, std::nullopt, 6, "segment_daily", false},
      {"monthly", 31, std::nullopt, std::nullopt, nullptr, false},
      {"monthly", 31, std::nullopt, std::nullopt, nullptr, true},
  };
  for (const Case& c : cases) {
    // Rows pile up over the loop, which does no harm here because each one is loaded by its own
    // id.
    const QString id = stored(c.frequency, c.dueDay, c.weekday, c.month);
    // Without this step the save could carry the same time as the insert, and the check that
    // lastModified is later than createdAt would fail.
    clock->advance(1000);
    AddEditRecurringTransferScreen* form = openTransfer({.transfer = row(id)});
    EXPECT_EQ(form->title(), "Edit Recurring Transfer");
    EXPECT_EQ(named<QComboBox>(form, "transferSource")->currentText(), "Checking");
    EXPECT_EQ(named<QComboBox>(form, "transferDestination")->currentText(), "Savings");
    EXPECT_EQ(named<QLineEdit>(form, "transferAmount")->text(), "75.00");
    if (c.switchTo) click(named<QPushButton>(form, c.switchTo));
    if (c.moveDaySlider) {
      auto* slider = named<WholeSlider>(form, "transferDaySlider");
      EXPECT_EQ(named<QLabel>(form, "transferDaySliderValue")->text(), "Day 31 of each month");
      slider->setValue(20);
    }
    pressSubmit(form);
    EXPECT_FALSE(editorOpen());
    const auto saved = row(id);
    EXPECT_FALSE(saved->dayOfWeek.has_value());
    EXPECT_FALSE(saved->monthOfYear.has_value());
    EXPECT_EQ(saved->dueDayOfMonth, c.moveDaySlider ? 20 : c.dueDay);
    EXPECT_GT(saved->lastModified, saved->createdAt);
    window.reset();
  }

  // Only the destination changes here, so the stored id must go from "sav" to "gol" on an existing
  // row.
  const QString id = stored("monthly", 3, std::nullopt, std::nullopt);
  AddEditRecurringTransferScreen* form = openTransfer({.transfer = row(id)});
  ASSERT_TRUE(chooseItem(named<QComboBox>(form, "transferDestination"), "Goal Pot"));
  pressSubmit(form);
  EXPECT_EQ(row(id)->toAccountId, QString("gol"));
}

// Source and destination can't be the same account, so a choice in one list takes that account out
// of the other.
TEST_F(TransferEditorTest, EachListLeavesOutTheOtherSideAndALockedDestinationIsFixed) {
  AddEditRecurringTransferScreen* form = openTransfer();
  auto* source = named<QComboBox>(form, "transferSource");
  auto* destination = named<QComboBox>(form, "transferDestination");
  ASSERT_TRUE(chooseItem(source, "Savings"));
  EXPECT_EQ(itemTexts(destination), QStringList({"Checking", "Goal Pot"}));
  ASSERT_TRUE(chooseItem(destination, "Goal Pot"));
  EXPECT_EQ(itemTexts(source), QStringList({"Checking", "Savings"}));
  // Taking Goal Pot out of the source list must not lose the source already chosen there.
  EXPECT_EQ(source->currentText(), "Savings");
  window.reset();

  // The name passed in differs from the account's own name, Goal Pot. The label must show the
  // passed name, while the row is written with the id.
  form = openTransfer({.lockedToAccountId = QString("gol"), .lockedToAccountName = QString("Vacation Fund")});
  EXPECT_TRUE(form->isLocked());
  EXPECT_FALSE(named<QComboBox>(form, "transferDestination"));
  EXPECT_EQ(named<QLabel>(form, "lockedDestinationName")->text(), "Vacation Fund");
  // The locked account is missing from the sources too, although no destination was picked by
  // hand.
  EXPECT_EQ(itemTexts(named<QComboBox>(form, "transferSource")), QStringList({"Checking", "Savings"}));
  ASSERT_TRUE(chooseItem(named<QComboBox>(form, "transferSource"), "Savings"));
  setLine(form, "transferAmount", "300");
  pressSubmit(form);
  const auto saved = onlyRow();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->toAccountId, QString("gol"));
  EXPECT_EQ(saved->fromAccountId, QString("sav"));
}

// An empty submit marks all three fields at once instead of stopping at the first.
TEST_F(TransferEditorTest, FieldErrorsComeBeforeAnyWrite) {
  AddEditRecurringTransferScreen* form = openTransfer();
  pressSubmit(form);
  EXPECT_EQ(fieldError(form, "transferSource"), "Select a source account");
  EXPECT_EQ(fieldError(form, "transferDestination"), "Select a destination account");
  EXPECT_EQ(fieldError(form, "transferAmount"), "Enter an amount");
  ASSERT_TRUE(chooseItem(named<QComboBox>(form, "transferSource"), "Checking"));
  ASSERT_TRUE(chooseItem(named<QComboBox>(form, "transferDestination"), "Savings"));
  setLine(form, "transferAmount", "0");
  pressSubmit(form);
  EXPECT_EQ(fieldError(form, "transferAmount"), "Enter a valid amount");
  // The second submit must also clear errors that no longer apply, not just set new ones.
  EXPECT_EQ(fieldError(form, "transferSource"), "");
  EXPECT_TRUE(editorOpen());
  EXPECT_EQ(billRows(), 0);
}

// After a failure the form has to be usable again: still open, no longer saving, and with its
// input intact, so that nothing needs typing twice.
TEST_F(TransferEditorTest, AFailedWriteKeepsTheFormAndSaysWhy) {
  failBillWrites();
  AddEditRecurringTransferScreen* form = openTransfer();
  ASSERT_TRUE(chooseItem(named<QComboBox>(form, "transferSource"), "Checking"));
  ASSERT_TRUE(chooseItem(named<QComboBox>(form, "transferDestination"), "Savings"));
  setLine(form, "transferAmount", "80");
  setLine(form, "transferLabel", "Buffer");
  pressSubmit(form);
  EXPECT_TRUE(editorOpen());
  EXPECT_TRUE(snack().startsWith("Error saving transfer: ")) << snack().toStdString();
  EXPECT_EQ(loggedErrors(), 1);
  EXPECT_FALSE(form->isSaving());
  const TransferFormValues v = form->values();
  EXPECT_EQ(v.label, "Buffer");
  EXPECT_EQ(v.amount, "80");
  EXPECT_EQ(v.sourceId, QString("chk"));
  EXPECT_EQ(billRows(), 0);
}

// The limit is inclusive: 700 wide gives a dialog, 699 a page. A press beside the dialog must not
// close it and lose the input; events are pumped first so that a pending close would show.
TEST_F(TransferEditorTest, DialogFrom700IgnoresAPressOutsidePageBelow) {
  AddEditRecurringTransferScreen* form = openTransfer({}, 700);
  ASSERT_TRUE(FormRoute::of(form));
  EXPECT_TRUE(FormRoute::of(form)->asDialog());
  pressOutside(topOverlay(window.get()));
  pumpEvents();
  EXPECT_TRUE(editorOpen());
  window.reset();
  form = openTransfer({}, 699);
  ASSERT_TRUE(FormRoute::of(form));
  EXPECT_FALSE(FormRoute::of(form)->asDialog());
}
