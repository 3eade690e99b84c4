/*
 * Drives the savings entry form through its widgets and checks both what it shows and what ends up
 * in the test database. A test seeds accounts, goals or expenses, opens the form with openEntry,
 * fills fields by object name and presses submit. The form's close callback writes to closed and
 * result, which openEntry resets, so the two describe the form opened last. Goal balances and row
 * counts are then read back from the database, which shows whether a save was complete, undone or
 * not begun.
 */
#include <QCheckBox>

#include "features/goals/goal_form_logic.h"
#include "features/goals/ui/log_savings_entry_screen.h"
#include "goal_forms_fixture.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/quick_date_row.h"
#include "shared/widgets/segmented_button.h"
#include "shared/widgets/widget_services.h"

using namespace cw;
using namespace cw::test;

namespace {

class SavingsEntryFormTest : public GoalFormsTest {
 protected:
  // Value the form handed over when it closed. It stays an invalid QVariant while closed is false,
  // and a successful save makes it true.
  QVariant result;
  bool closed = false;

  // Opens a new entry when id is empty, otherwise the stored entry for editing. Resetting closed
  // and result first keeps an earlier form's outcome from passing for this one's. The fixture
  // decides whether the form is built as a dialog or a page and passes that in as asDialog.
  LogSavingsEntryScreen* openEntry(std::optional<QString> id = std::nullopt, int width = 1000) {
    closed = false;
    result = QVariant();
    return open<LogSavingsEntryScreen>([id](bool asDialog) { return new LogSavingsEntryScreen(id, asDialog); },
                                       width, [this](const QVariant& r) {
                                         closed = true;
                                         result = r;
                                       });
  }
  // Five movements in the last 30 days make an account an everyday one.
  void makeBusy(const QString& account) {
    // Dates run from kJune10 back four days, well inside the window. The account id is part of
    // each expense id, as in "xchk0" and "xbil0", so two accounts can be made busy in one test
    // without a key clash.
    for (int i = 0; i < 5; ++i) {
      auto e = ExpensesCompanion::insert(QString("x%1%2").arg(account).arg(i), "Shop", 10, kJune10 - i * kDayMs,
                                         clock->now());
      e.bankAccountId = account;
      db().insert(e);
    }
  }
  // Writes a deposit straight through the DAO, without the form. The insert also raises the goal's
  // current amount, so tests can count on that balance before they open the form.
  QString addEntry(const QString& account, const QString& goalId, double amount) {
    SavingsEntryInput in;
    in.accountId = account;
    in.direction = "in";
    in.entryDate = kJune10 - 3 * kDayMs;
    in.goalId = goalId;
    in.amount = amount;
    return savingsDao(db()).insertEntry(in);
  }
  std::vector<SavingsEntryWithGoal> entries() { return savingsDao(db()).entries(); }
  static QString buttonText(LogSavingsEntryScreen* f) { return named<QPushButton>(f, "submitButton")->text(); }
  static QString shownTitle(LogSavingsEntryScreen* f) {
    // The dialog header exists only when the form was opened as a dialog. As a page, the title is
    // in the app bar label instead.
    if (auto* h = f->findChild<FormDialogHeader*>()) return h->title();
    return named<QLabel>(f, "cwAppBarTitle")->text();
  }
};

}  // namespace

// With a savings account present, the two busy checking accounts drop out of the picker. Without
// one, the busy accounts are offered after all, so the list isn't left empty, and the first of
// them is preselected.
TEST_F(SavingsEntryFormTest, OffersSavingsLikeAccountsAndPreselectsTheFirst) {
  struct Case {
    bool savingsAccount;
    QStringList offered;
    QString preselected;
  } cases[] = {
      {true, {"Rainy Day"}, "sav"},
      {false, {"Everyday", "Bills"}, "chk"},
  };
  for (const Case& c : cases) {
    // Both passes insert the same account and expense ids, so the rows of the previous pass must
    // go first. This also removes "sav", which the second case needs to be absent.
    db().customStatement("DELETE FROM bank_accounts", {}, {"bank_accounts"});
    db().customStatement("DELETE FROM expenses", {}, {"expenses"});
    addBank("chk", "Everyday", QString("checking"), 1);
    addBank("bil", "Bills", QString("checking"), 2);
    makeBusy("chk");
    makeBusy("bil");
    if (c.savingsAccount) addBank("sav", "Rainy Day", QString("savings"), 3);
    LogSavingsEntryScreen* f = openEntry();
    ASSERT_TRUE(f);
    EXPECT_EQ(itemTexts(named<QComboBox>(f, "entryAccount")), c.offered);
    EXPECT_EQ(f->accountId(), std::optional<QString>(c.preselected));
    EXPECT_EQ(named<QComboBox>(f, "entryAccount")->currentData().toString(), c.preselected);
  }
}

TEST_F(SavingsEntryFormTest, TitlesAndButtonFollowDirectionGoalAndAmount) {
  addBank("sav", "Rainy Day", QString("savings"));
  addGoal("Trip", QString("sav"));
  LogSavingsEntryScreen* f = openEntry();
  ASSERT_TRUE(f);
  // The steps build on each other in one form: a null leaves that input as the previous step left
  // it. Step four, for example, only clears the goal, so the title loses "· Trip" while the button
  // still reads "Withdraw $1,234.50".
  struct Step {
    const char* direction;  // segment to press, or null
    const char* goal;       // goal to choose, or null
    const char* amount;     // text to type, or null
    QString title, button;
  } steps[] = {
      {nullptr, nullptr, nullptr, "Add money", "Add"},
      {nullptr, "Trip", nullptr, "Add money · Trip", "Add"},
      {"segment_out", nullptr, "1234.5", "Withdraw · Trip", "Withdraw $1,234.50"},
      {nullptr, "- No goal -", nullptr, "Withdraw", "Withdraw $1,234.50"},
      {"segment_in", nullptr, "", "Add money", "Add"},
  };
  for (const Step& s : steps) {
    if (s.direction) click(named<QPushButton>(f, s.direction));
    if (s.goal) ASSERT_TRUE(chooseItem(named<QComboBox>(f, "entryGoal"), s.goal));
    // An empty string is not a null: it clears the field, which takes the amount off the button
    // again in the last step.
    if (s.amount) setLine(f, "entryAmount", s.amount);
    pumpEvents();
    EXPECT_EQ(shownTitle(f), s.title);
    EXPECT_EQ(buttonText(f), s.button);
  }
  // When editing, the title and label are fixed, whatever the direction, goal or amount. The two
  // functions are called directly, with no form involved.
  EXPECT_EQ(savingsEntryTitle(true, "out", QString("Trip")), "Edit entry");
  EXPECT_EQ(savingsEntrySaveLabel(true, "in", "12"), "Save changes");
}

TEST_F(SavingsEntryFormTest, TodayIsTheTimeEnteredOrNowAndOtherDaysAreNoon) {
  addBank("sav", "Rainy Day", QString("savings"));
  LogSavingsEntryScreen* f = openEntry();
  QuickDateRow* row = named<QuickDateRow>(f, "entryDates");
  ASSERT_TRUE(row);
  ASSERT_GE(row->chips().size(), 3u);
  click(row->chips()[1]);  // yesterday
  EXPECT_EQ(f->entryDate(), QDateTime(QDate(2024, 6, 9), QTime(12, 0)));
  click(row->chips()[0]);  // back to today: now, not yesterday's noon
  // kJune10 is 08:00 local time, so a stale noon from the yesterday chip would show up here as
  // 12:00.
  EXPECT_EQ(f->entryDate(), QDateTime::fromMSecsSinceEpoch(kJune10));
  clock->set(kJune10 + 3 * 3600'000);  // a later open: 11:00
  f = openEntry();
  click(named<QuickDateRow>(f, "entryDates")->chips()[0]);
  EXPECT_EQ(f->entryDate(), QDateTime(QDate(2024, 6, 10), QTime(11, 0)));
}

// Taking 500 from a goal holding 300 leaves the goal at 0, not at -200, while the entry itself
// keeps the full 500.
TEST_F(SavingsEntryFormTest, WithdrawalStopsAtZeroAndTheTaxNoteNeedsTheSwitch) {
  addBank("sav", "Rainy Day", QString("savings"));
  const QString goalId = addGoal("Trip", QString("sav"));
  addEntry("sav", goalId, 300);
  // Confirms the starting balance, so that the 0 checked later can only come from the withdrawal.
  ASSERT_EQ(goal(goalId)->currentAmount, 300.0);
  LogSavingsEntryScreen* f = openEntry();
  click(named<QPushButton>(f, "segment_out"));
  ASSERT_TRUE(chooseItem(named<QComboBox>(f, "entryGoal"), "Trip"));
  setLine(f, "entryAmount", "500");
  auto* tax = named<QCheckBox>(f, "entryTaxDeductible");
  tax->setChecked(true);
  setLine(f, "entryTaxNote", "HSA contribution");
  // The note was typed while the switch was on. Turning it off before the save must store both the
  // flag as 0 and the note as null, not the text left from before.
  tax->setChecked(false);
  pressSubmit(f);
  EXPECT_TRUE(closed);
  EXPECT_EQ(result, QVariant(true));
  EXPECT_EQ(goal(goalId)->currentAmount, 0.0);
  const auto rows = entries();
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& r : rows) {
    // The seeded deposit is the other of the two rows and is skipped.
    if (r.entry.direction != "out") continue;
    EXPECT_EQ(r.entry.amount, 500.0);
    EXPECT_EQ(r.entry.isTaxDeductible, 0);
    EXPECT_EQ(r.entry.taxDeductibleNote, std::nullopt);
  }
}

TEST_F(SavingsEntryFormTest, NewEntryWritesItsTagsInTheChosenOrder) {
  addBank("sav", "Rainy Day", QString("savings"));
  const QString b = tagsDao(db()).createTag("Beta", "expense");
  const QString a = tagsDao(db()).createTag("Alpha", "expense");
  const QString c = tagsDao(db()).createTag("Gamma", "expense");
  LogSavingsEntryScreen* f = openEntry();
  // The chosen order is Gamma, Alpha, Beta. It differs from the order of creation (Beta, Alpha,
  // Gamma) and from the alphabet, so neither can pass for it.
  f->setPendingTagIds({c, a, b});
  setLine(f, "entryAmount", "25");
  pressSubmit(f);
  ASSERT_TRUE(closed);
  const QString id = entries().front().entry.id;
  QStringList stored;
  // On freshly inserted rows, rowid order is the order of insertion, which is how the chosen order
  // can be read back.
  for (const QueryRow& r : db().customSelect(
           "SELECT tag_id, transaction_type FROM transaction_tags WHERE transaction_id = ? ORDER BY rowid", {id})) {
    stored << r.text("tag_id");
    EXPECT_EQ(r.text("transaction_type"), "savings");
  }
  EXPECT_EQ(stored, QStringList({c, a, b}));
}

TEST_F(SavingsEntryFormTest, AFailureAfterTheInsertNeverSavesTheEntryTwice) {
  addBank("sav", "Rainy Day", QString("savings"));
  const QString goalId = addGoal("Trip", QString("sav"));
  const QString tag = tagsDao(db()).createTag("Holiday", "expense");
  // Tag rows are written after the entry, so blocking them makes the save fail halfway through.
  failWrites("transaction_tags", "INSERT");
  LogSavingsEntryScreen* f = openEntry();
  ASSERT_TRUE(chooseItem(named<QComboBox>(f, "entryGoal"), "Trip"));
  f->setPendingTagIds({tag});
  setLine(f, "entryAmount", "80");
  pressSubmit(f);
  EXPECT_FALSE(closed);
  EXPECT_EQ(snack(), "Could not save the entry.");
  EXPECT_EQ(loggedErrors(), 1);
  // The entry and the goal's change are both undone along with the failed tag insert. If the entry
  // stayed behind, the second press below would add another one and the goal would reach 160.
  EXPECT_EQ(count("savings_entries"), 0);
  EXPECT_EQ(goal(goalId)->currentAmount, 0.0);
  // The button is back to its normal label, ready for the retry with the same input.
  EXPECT_EQ(buttonText(f), "Add $80.00");

  allowWrites("transaction_tags", "INSERT");
  pressSubmit(f);
  EXPECT_TRUE(closed);
  EXPECT_EQ(count("savings_entries"), 1);
  EXPECT_EQ(count("transaction_tags"), 1);
  EXPECT_EQ(goal(goalId)->currentAmount, 80.0);
}

TEST_F(SavingsEntryFormTest, AttachmentsAreCheckedFirstAndAStoreFailureStillCloses) {
  addBank("sav", "Rainy Day", QString("savings"));
  const QString goalId = addGoal("Trip", QString("sav"));
  LogSavingsEntryScreen* f = openEntry();
  ASSERT_TRUE(chooseItem(named<QComboBox>(f, "entryGoal"), "Trip"));
  setLine(f, "entryAmount", "40");
  // The file type is checked before anything is written, so a refused file leaves no entry and the
  // form stays open for a correction.
  f->setPendingAttachments({std::make_shared<const PendingAttachment>(
      PendingAttachment{"tool.exe", attachmentMimeType("tool.exe"), QByteArray("MZ")})});
  pressSubmit(f);
  EXPECT_FALSE(closed);
  EXPECT_EQ(snack(), "Could not save the entry: File type not supported");
  EXPECT_EQ(count("savings_entries"), 0);

  // An accepted file that cannot be stored (no attachment folder here).
  ASSERT_EQ(widgetServices().folders, nullptr);
  // Replaces the refused file. Storing happens after the entry is saved, so a failure there still
  // closes the form with true and only adds a message; staying open would invite a second save of
  // the same entry.
  f->setPendingAttachments({std::make_shared<const PendingAttachment>(
      PendingAttachment{"receipt.pdf", attachmentMimeType("receipt.pdf"), QByteArray("%PDF-1.4")})});
  pressSubmit(f);
  EXPECT_TRUE(closed);
  EXPECT_EQ(result, QVariant(true));
  EXPECT_TRUE(snack().startsWith("Saved, but an attachment could not be stored: ")) << snack().toStdString();
  EXPECT_EQ(count("savings_entries"), 1);
  EXPECT_EQ(goal(goalId)->currentAmount, 40.0);
}

TEST_F(SavingsEntryFormTest, EditKeepsItsAccountAndAsksWhenItIsNotOffered) {
  addBank("sav", "Rainy Day", QString("savings"), 1);
  addBank("chk", "Everyday", QString("checking"), 2);
  makeBusy("chk");
  const QString goalId = addGoal("Trip", QString("sav"));
  const QString onSavings = addEntry("sav", goalId, 60);
  // "chk" is busy, but with a savings account present it isn't offered, so this entry sits on an
  // account missing from the picker.
  const QString onChecking = addEntry("chk", goalId, 70);

  LogSavingsEntryScreen* f = openEntry(onSavings);
  ASSERT_TRUE(f);
  EXPECT_EQ(shownTitle(f), "Edit entry");
  EXPECT_EQ(buttonText(f), "Save changes");
  EXPECT_EQ(named<QLineEdit>(f, "entryAmount")->text(), "60.00");
  setLine(f, "entryAmount", "65");
  pressSubmit(f);
  EXPECT_TRUE(closed);
  // The old amount is replaced, not added to: 60 + 70 gives 130, and changing 60 to 65 gives 135.
  EXPECT_EQ(goal(goalId)->currentAmount, 135.0);

  f = openEntry(onChecking);
  EXPECT_EQ(f->accountId(), std::optional<QString>("chk"));
  // The form remembers "chk" but selects nothing. Falling back to the first offered account would
  // let a plain save move the entry to "sav" unnoticed.
  EXPECT_EQ(named<QComboBox>(f, "entryAccount")->currentIndex(), -1);
  pressSubmit(f);
  EXPECT_FALSE(closed);
  EXPECT_EQ(fieldError(f, "entryAccount"), "Pick an account");
}

TEST_F(SavingsEntryFormTest, WithoutABankAccountSaveDoesNothing) {
  LogSavingsEntryScreen* f = openEntry();
  ASSERT_TRUE(f);
  // With no account at all, the picker isn't even created, and submit returns without closing,
  // writing or showing a message.
  EXPECT_FALSE(named<QComboBox>(f, "entryAccount"));
  setLine(f, "entryAmount", "20");
  pressSubmit(f);
  EXPECT_FALSE(closed);
  EXPECT_EQ(snack(), QString());
  EXPECT_EQ(count("savings_entries"), 0);
  // An empty text and a text without any digit get different messages.
  EXPECT_EQ(savingsEntryAmountError(""), QString("Amount is required"));
  EXPECT_EQ(savingsEntryAmountError("."), QString("Enter a valid amount"));
}
