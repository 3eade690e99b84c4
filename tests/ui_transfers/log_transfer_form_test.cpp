/*
 * Drives the transfer form through its real widgets and checks what it leaves behind. A test adds
 * accounts, opens the form with presets, types or clicks, and then reads the snackbar, the form's
 * own state and the rows in the database. Opening a form closes the window before it, so pointers
 * into an earlier form are dead after the next openForm. The tests go from the opening state
 * through choices, saving and failing steps to schedules and routing; the ranking of schedules is
 * also tested alone, without a form.
 */
#include <QToolButton>

#include "app/app_router.h"
#include "core/database/tables/bank_transfers_table.h"
#include "core/database/tables/expenses_table.h"
#include "core/database/tables/money_received_table.h"
#include "features/shell/ui/fab_quick_add.h"
#include "features/transfers/transfer_logic.h"
#include "features/transfers/ui/components/scheduled_transfer_row.h"
#include "features/transfers/ui/transfers_screens.h"
#include "shared/utils/amount_parser.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/goal_tag_picker.h"
#include "shared/widgets/picker_sheet.h"
#include "transfers_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// Builds the entry in memory only. Its id matches no row in the database, which is enough for
// picking and ranking but not for a save that should link to a stored schedule.
OpenTransferSchedule scheduleEntry(const QString& id, const QString& name, const QString& from, const QString& to,
                                   double amount, qint64 dueMs) {
  OpenTransferSchedule e;
  e.schedule.id = id;
  e.schedule.name = name;
  e.schedule.fromAccountId = from;
  e.schedule.toAccountId = to;
  e.schedule.expectedAmount = amount;
  e.occurrence = QDateTime::fromMSecsSinceEpoch(dueMs);
  return e;
}

}  // namespace

TEST_F(TransfersTest, PresetsDecideTheStartingChoices) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  // An empty from or to means that the form must start with no choice on that side, not that the
  // check is left out.
  struct Case {
    const char* name;
    LogTransferArgs args;
    std::optional<QString> from, to;
    bool swapShown;
  } cases[] = {
      {"no presets", {}, std::nullopt, std::nullopt, true},
      {"listed source and destination",
       {.initialFromAccountId = QString("chk"), .initialToAccountId = QString("sav")},
       QString("chk"), QString("sav"), true},
      {"unlisted accounts are dropped",
       {.initialFromAccountId = QString("gone"), .initialToAccountId = QString("gone2")},
       std::nullopt, std::nullopt, true},
      {"locked destination not listed wins over the initial one",
       {.initialToAccountId = QString("sav"), .lockedToAccountId = QString("goal"),
        .lockedToAccountName = QString("Vacation Fund")},
       std::nullopt, QString("goal"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogTransferScreen* form = openForm(c.args);
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->isLoaded());
    EXPECT_EQ(form->fromAccountId(), c.from);
    EXPECT_EQ(form->toAccountId(), c.to);
    // With a locked destination the swap button must not exist at all, rather than being hidden or
    // disabled.
    EXPECT_EQ(named<QToolButton>(form, "transferSwap") != nullptr, c.swapShown);
  }
  // With the lock: a read-only field naming the account, and the source
  // list never offers it.
  LogTransferScreen* form = openForm({.lockedToAccountId = QString("goal"), .lockedToAccountName = QString("Vacation Fund")});
  // No account with the id goal was added, so the text can only come from the name passed along
  // with the lock.
  auto* locked = named<QLineEdit>(form, "transferLockedTo");
  ASSERT_TRUE(locked);
  EXPECT_TRUE(locked->isReadOnly());
  EXPECT_EQ(locked->text(), "Vacation Fund");
  EXPECT_EQ(named<QComboBox>(form, "transferTo"), nullptr);
  // Called directly because there is no button to press, so the guard has to sit in the method
  // itself.
  form->swapAccounts();
  EXPECT_EQ(form->toAccountId(), QString("goal")) << "no swap with a locked destination";

  // No name is passed this time, and sav is a listed account, so the field takes its text from the
  // list. The source list loses Savings and keeps only Checking.
  LogTransferScreen* lockedListed = openForm({.initialFromAccountId = QString("chk"), .lockedToAccountId = QString("sav")});
  EXPECT_EQ(itemTexts(named<QComboBox>(lockedListed, "transferFrom")), QStringList{"Checking"});
  EXPECT_EQ(named<QLineEdit>(lockedListed, "transferLockedTo")->text(), "Savings");
}

TEST_F(TransfersTest, AmountDatePendingAndReminderStartFromTheirPresets) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2, QString("First Bank"));
  // The preset goes through the same formatting as typed text: 1234.5 gains a thousands comma and
  // a second decimal.
  LogTransferScreen* form = openForm({.initialAmount = 1234.5});
  EXPECT_EQ(named<QLineEdit>(form, "transferAmount")->text(), "1,234.50");
  EXPECT_TRUE(form->pending()) << "today is likely pending";
  // The reminder day starts as the day of the month but stops at 28, a day that February has too.
  // The 31st gives 28, and the 10th further down stays 10.
  EXPECT_EQ(form->reminderDay(), 28) << "opened on the 31st";
  EXPECT_EQ(itemTexts(named<QComboBox>(form, "transferFrom")), (QStringList{"Checking", "Savings - First Bank"}));

  // Ten days back and three hours on is 21 March at 15:00. The form keeps the day but replaces the
  // time.
  const QDateTime tenDaysAgo = QDateTime::fromMSecsSinceEpoch(kMar31Noon - 10 * kDayMs + 3 * 3600 * 1000);
  form = openForm({.initialDate = tenDaysAgo});
  EXPECT_EQ(form->date().date(), QDate(2025, 3, 21));
  EXPECT_EQ(form->date().time(), QTime(12, 0)) << "another day gets noon";
  EXPECT_FALSE(form->pending());

  // The preset is 13:00 today, but the form was opened at 12:00, and the opening time is the one
  // that counts.
  form = openForm({.pendingFromDate = false, .initialDate = QDateTime::fromMSecsSinceEpoch(kMar31Noon + 3600 * 1000)});
  EXPECT_FALSE(form->pending()) << "the switch starts off";
  EXPECT_EQ(form->date().time(), QTime(12, 0)) << "today takes the opening moment's time";

  // Moved before the form is opened, because the default date and the reminder day are taken from
  // the clock at that moment.
  clock->set(kMar31Noon - 21 * kDayMs);  // 10 March
  form = openForm();
  EXPECT_EQ(form->reminderDay(), 10);
  // Nine days before the new today, so the pending switch goes off by itself. Setting the date
  // back to the 10th turns it on again, which shows that the rule works in both directions until
  // the switch is touched.
  form->setDate(QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
  EXPECT_FALSE(form->pending()) << "the date rule follows the date";
  form->setDate(QDateTime(QDate(2025, 3, 10), QTime(0, 0)));
  EXPECT_TRUE(form->pending());
  // The click turns pending off and also ends the automatic rule for this form.
  named<QCheckBox>(form, "transferPending")->click();
  EXPECT_FALSE(form->pending());
  form->setDate(QDateTime(QDate(2025, 3, 9), QTime(0, 0)));
  EXPECT_FALSE(form->pending()) << "set by hand, date changes leave it alone";
}

TEST_F(TransfersTest, ListsLeaveOutTheOtherSideAndAutoNameFollowsTheDestination) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  addBank("emg", "Emergency", false, 3);
  LogTransferScreen* form = openForm();
  auto* from = named<QComboBox>(form, "transferFrom");
  auto* to = named<QComboBox>(form, "transferTo");
  auto* name = named<QLineEdit>(form, "transferName");
  ASSERT_TRUE(chooseItem(from, "Checking"));
  // Each list leaves out what is chosen on the other side, so the two lists cannot be used to pick
  // one account twice. Presets can still do that, which is why saving checks it again.
  EXPECT_EQ(itemTexts(named<QComboBox>(form, "transferTo")), (QStringList{"Savings", "Emergency"}));
  ASSERT_TRUE(chooseItem(named<QComboBox>(form, "transferTo"), "Savings"));
  EXPECT_EQ(itemTexts(named<QComboBox>(form, "transferFrom")), (QStringList{"Checking", "Emergency"}));
  EXPECT_EQ(name->text(), "Transfer to Savings");
  // One call has to change three things together: both account ids, the lists that depend on them
  // and the generated name.
  form->swapAccounts();
  EXPECT_EQ(form->fromAccountId(), QString("sav"));
  EXPECT_EQ(form->toAccountId(), QString("chk"));
  EXPECT_EQ(name->text(), "Transfer to Checking");
  // This combo box was looked up before any choice was made, so the check also needs the list to
  // be refilled in place instead of being replaced by a new widget.
  EXPECT_EQ(to->currentText(), "Checking");

  // Real key strokes count as an edit by the user and switch the automatic name off.
  typeInto(name, "Rainy day");
  EXPECT_FALSE(form->autoName());
  ASSERT_TRUE(chooseItem(to, "Emergency"));
  EXPECT_EQ(name->text(), "Rainy day") << "an edited name is never replaced";
}

TEST_F(TransfersTest, SaveChecksInOrderAndKeepsTheForm) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  // The account cases have a valid amount and the amount cases have two different accounts, so the
  // message points to the one check that the case is about.
  struct Case {
    const char* name;
    LogTransferArgs args;
    const char* amount;
    const char* expected;
  } cases[] = {
      {"no accounts", {}, "50", "Select both accounts"},
      {"only a source", {.initialFromAccountId = QString("chk")}, "50", "Select both accounts"},
      {"the same account twice",
       {.initialFromAccountId = QString("chk"), .initialToAccountId = QString("chk")}, "50",
       "From and To accounts must differ"},
      {"empty amount", {.initialFromAccountId = QString("chk"), .initialToAccountId = QString("sav")}, "",
       "Enter a valid amount"},
      {"zero", {.initialFromAccountId = QString("chk"), .initialToAccountId = QString("sav")}, "0",
       "Enter a valid amount"},
      {"a lone point", {.initialFromAccountId = QString("chk"), .initialToAccountId = QString("sav")}, ".",
       "Enter a valid amount"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogTransferScreen* form = openForm(c.args);
    // An empty amount leaves the field cleared, since typeInto deletes the old text before it
    // types.
    typeInto(named<QLineEdit>(form, "transferAmount"), QString::fromLatin1(c.amount));
    pressSubmit(form);
    EXPECT_EQ(snack(), c.expected);
    EXPECT_TRUE(window->findChild<LogTransferScreen*>()) << "the form stays open";
    // The cases share one database, so this count would also catch a row left behind by an earlier
    // case.
    EXPECT_EQ(rows("bank_transfers"), 0);
  }
  LogTransferScreen* form = openForm();
  auto* amount = named<QLineEdit>(form, "transferAmount");
  // The minus sign is dropped while typing, so a negative amount cannot be entered this way.
  typeInto(amount, "-5");
  EXPECT_EQ(amount->text(), "5");
  // The comma is put in by the field, and the parser has to accept it again: 1,250.00 must read
  // back as 1250.
  typeInto(amount, "1250.00");
  EXPECT_EQ(amount->text(), "1,250.00");
  EXPECT_EQ(tryParseAmount(amount->text()), 1250.0);
}

// One save writes a transfer, an expense for the sending side and a money received row for the
// other side. The transfer holds the ids of the other two, and the test follows these to reach
// them.
TEST_F(TransfersTest, SaveWritesThreePendingRowsWithTheDataAccessNames) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  LogTransferScreen* form = openForm({.initialFromAccountId = QString("chk"), .initialToAccountId = QString("sav")});
  typeInto(named<QLineEdit>(form, "transferAmount"), "500");
  ASSERT_TRUE(form->pending());
  pressSubmit(form);
  EXPECT_EQ(window->findChild<LogTransferScreen*>(), nullptr) << "closed after the save";
  EXPECT_EQ(snack(), "Transfer of $500.00 logged (pending)");
  // Counted by the callback that SetUp hands to the transfer screens.
  EXPECT_EQ(checkpoints, 1);

  const auto transfers = db().select<BankTransfer>("WHERE is_hidden = 0");
  ASSERT_EQ(transfers.size(), 1u);
  const BankTransfer& t = transfers.front();
  EXPECT_EQ(t.isPending, 1);
  EXPECT_EQ(t.amount, 500);
  // No date was preset, so the stored time is the moment the form was opened.
  EXPECT_EQ(t.transferDate, kMar31Noon);
  const auto e = db().selectOne<Expense>("WHERE id = ?", {t.expenseId});
  const auto r = db().selectOne<MoneyReceivedData>("WHERE id = ?", {t.moneyReceivedId});
  ASSERT_TRUE(e && r);
  EXPECT_EQ(e->bankStatus, QString("pending"));
  EXPECT_EQ(r->status, "pending");
  // Left to itself, each row is named after the account on the other side. Had the generated name
  // been passed on, the received row would say Transfer to Savings too, just as a typed name
  // reaches both rows in the next test.
  EXPECT_EQ(e->merchant, "Transfer to Savings") << "the generated name is not passed";
  EXPECT_EQ(r->source, "Transfer from Checking");
  EXPECT_EQ(e->categoryId, QString("internal-transfer"));
}

TEST_F(TransfersTest, TypedNameGoesToBothRowsAndGoalAccountsGetTheSavingsCategory) {
  addBank("chk", "Checking", false, 1);
  // The true flag marks a goal account, and as the destination it changes the category on both
  // rows from internal-transfer to savings-transfers.
  addBank("gol", "Goal Account", true, 2);
  LogTransferScreen* form = openForm({.initialFromAccountId = QString("chk"), .initialToAccountId = QString("gol"),
                                      .pendingFromDate = false});
  // The spaces around the name are there to be trimmed before it is stored.
  typeInto(named<QLineEdit>(form, "transferName"), "  Boat fund  ");
  typeInto(named<QLineEdit>(form, "transferAmount"), "75");
  pressSubmit(form);
  EXPECT_EQ(snack(), "Transfer of $75.00 logged");
  const auto t = db().select<BankTransfer>("WHERE is_hidden = 0").front();
  EXPECT_EQ(t.isPending, 0);
  const auto e = db().selectOne<Expense>("WHERE id = ?", {t.expenseId});
  const auto r = db().selectOne<MoneyReceivedData>("WHERE id = ?", {t.moneyReceivedId});
  EXPECT_EQ(e->merchant, "Boat fund");
  EXPECT_EQ(r->source, "Boat fund");
  EXPECT_EQ(e->categoryId, QString("savings-transfers"));
  EXPECT_EQ(r->categoryId, QString("savings-transfers"));
  // The two sides record a settled transfer differently: the expense has no bank status at all,
  // while the received row says posted.
  EXPECT_EQ(e->bankStatus, std::nullopt);
  EXPECT_EQ(r->status, "posted");
}

TEST_F(TransfersTest, GoalTagsLandOnTheirSidesAndTheScheduleIsLinked) {
  addBank("chk", "Checking", true, 1);
  addBank("gol", "Goal Account", true, 2);
  // One goal for each side. The goal of the sending account must end up on the expense and that of
  // the receiving account on the money received row, so mixing them up would fail both checks at
  // the end.
  const QString outGoal = addGoal("Car", "chk");
  const QString inGoal = addGoal("Boat", "gol");
  const QString schedule = addSchedule("Monthly move", "chk", "gol", 40, 31);
  LogTransferScreen* form = openForm({.initialFromAccountId = QString("chk"), .lockedToAccountId = QString("gol"),
                                      .scheduleId = schedule, .intoGoalId = inGoal, .fromGoalId = outGoal});
  EXPECT_EQ(named<QWidget>(form, "scheduledTransferRow"), nullptr) << "no row with a given schedule";
  EXPECT_TRUE(form->openSchedules().empty()) << "schedules are not loaded";
  // The goal was given as an argument, so the picker has to show it already chosen. Nothing in
  // this test selects it by hand.
  auto* into = named<GoalTagPicker>(form, "transferIntoGoal");
  ASSERT_TRUE(into && into->field());
  EXPECT_EQ(into->field()->currentText(), "Boat");
  typeInto(named<QLineEdit>(form, "transferAmount"), "40");
  pressSubmit(form);
  const auto t = db().select<BankTransfer>("WHERE is_hidden = 0").front();
  // A schedule id passed as an argument is stored on the transfer, although the form never loaded
  // the schedules.
  EXPECT_EQ(t.sourceRecurringBillId, schedule);
  EXPECT_EQ(savingsDao(db()).getGoalTag("money_received", t.moneyReceivedId), inGoal);
  EXPECT_EQ(savingsDao(db()).getGoalTag("expense", t.expenseId), outGoal);
}

TEST_F(TransfersTest, ReminderIsCreatedForTheChosenDay) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  LogTransferScreen* form = openForm({.initialFromAccountId = QString("chk"), .initialToAccountId = QString("sav")});
  auto* reminder = named<QCheckBox>(form, "transferRepeatMonthly");
  ASSERT_TRUE(reminder && reminder->isVisibleTo(form));
  // Visibility is asked relative to the form, so the answer reflects what the form has hidden and
  // does not depend on the window being on screen.
  EXPECT_FALSE(named<QWidget>(form, "transferReminderDay")->isVisibleTo(form));
  reminder->click();
  EXPECT_TRUE(named<QWidget>(form, "transferReminderDay")->isVisibleTo(form));
  EXPECT_EQ(named<QLabel>(form, "transferReminderDay")->text(), "Day 28");
  typeInto(named<QLineEdit>(form, "transferAmount"), "120");
  pressSubmit(form);
  // With the reminder on, this message replaces the usual one that gives the amount.
  EXPECT_EQ(snack(), "Transfer logged and monthly reminder set for day 28");
  const auto bills = db().select<RecurringBill>("WHERE type = 'transfer' AND is_hidden = 0");
  ASSERT_EQ(bills.size(), 1u);
  EXPECT_EQ(bills.front().dueDayOfMonth, 28);
  EXPECT_EQ(bills.front().fromAccountId, QString("chk"));
  EXPECT_EQ(bills.front().toAccountId, QString("sav"));
  EXPECT_EQ(bills.front().expectedAmount, 120);
  // The reminder has a fixed name of its own and does not take the generated name of the transfer.
  EXPECT_EQ(bills.front().name, "Monthly Transfer");
  EXPECT_EQ(db().select<BankTransfer>("WHERE is_hidden = 0").front().sourceRecurringBillId, std::nullopt)
      << "the new transfer is not linked to its reminder";

  // Hides the whole reminder block, not just the day label that the checkbox controls.
  LogTransferScreen* hidden = openForm({.hideReminder = true});
  EXPECT_FALSE(named<QWidget>(hidden, "transferReminder")->isVisibleTo(hidden));
}

TEST_F(TransfersTest, AFailingStepAfterTheTransferClosesTheFormAndSaysWhichStep) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  // Only the reminder goes into this table, so the three rows of the transfer are stored before
  // the failure happens.
  failWrites("recurring_bills", "INSERT");
  LogTransferScreen* form = openForm({.initialFromAccountId = QString("chk"), .initialToAccountId = QString("sav")});
  named<QCheckBox>(form, "transferRepeatMonthly")->click();
  typeInto(named<QLineEdit>(form, "transferAmount"), "60");
  pressSubmit(form);
  EXPECT_EQ(window->findChild<LogTransferScreen*>(), nullptr) << "a second press would log it twice";
  // The transfer stays although the later step failed. That is why the form must close and the
  // message must name both what worked and what did not.
  EXPECT_EQ(rows("bank_transfers"), 1);
  EXPECT_EQ(rows("expenses"), 1);
  EXPECT_EQ(loggedErrors(), 1);
  EXPECT_TRUE(snack().startsWith("Transfer of $60.00 logged (pending), but the monthly reminder failed: ")) << snack().toStdString();
  EXPECT_TRUE(snack().contains("disk I/O error"));
}

TEST_F(TransfersTest, AFailedTransferWriteKeepsTheFormForAnotherTry) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  // The transfer row itself is refused this time. No expense may remain without it, so the count
  // of 0 below shows that the rows stand or fall together.
  failWrites("bank_transfers", "INSERT");
  LogTransferScreen* form = openForm({.initialFromAccountId = QString("chk"), .initialToAccountId = QString("sav")});
  typeInto(named<QLineEdit>(form, "transferAmount"), "60");
  pressSubmit(form);
  EXPECT_TRUE(window->findChild<LogTransferScreen*>());
  EXPECT_TRUE(snack().startsWith("Error logging transfer: ")) << snack().toStdString();
  EXPECT_EQ(rows("expenses"), 0) << "the three rows are written together";
  EXPECT_EQ(loggedErrors(), 1);
  // The submit button has to be usable again, or the open form would be of no use for another try.
  EXPECT_TRUE(named<QPushButton>(form, "submitButton")->isEnabled());
}

TEST_F(TransfersTest, PickingAScheduleFillsTheFormAndHidesTheReminder) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  addBank("emg", "Emergency", false, 3);
  // The preset source is there to be overwritten by the pick below.
  LogTransferScreen* form = openForm({.initialFromAccountId = QString("emg")});
  const QDateTime opened = form->date();
  // Due on 3 April, three days after the fixed today, so the date must stay where it is.
  form->pickSchedule(scheduleEntry("s1", "Rent buffer", "chk", "sav", 1500, kMar31Noon + 3 * kDayMs));
  EXPECT_EQ(form->fromAccountId(), QString("chk"));
  EXPECT_EQ(form->toAccountId(), QString("sav"));
  EXPECT_EQ(named<QLineEdit>(form, "transferAmount")->text(), "1,500.00");
  EXPECT_EQ(named<QLineEdit>(form, "transferName")->text(), "Rent buffer");
  EXPECT_FALSE(form->autoName());
  EXPECT_EQ(form->date(), opened) << "a future due date keeps the date";
  // The transfer already belongs to a schedule, so the offer to create a monthly reminder goes
  // away until the schedule is unlinked.
  EXPECT_FALSE(named<QWidget>(form, "transferReminder")->isVisibleTo(form));
  pumpEvents();
  // Widgets released with deleteLater can outlive plain event processing, so the deletion is
  // forced here. A lookup by name could otherwise still find a part of the row as it was before
  // the pick.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  auto* selected = named<QLabel>(form, "scheduledTransferSelected");
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->text(), "Rent buffer - due Apr 3");

  // Due five days before today, so 31 March becomes 26 March, and pending goes off along with the
  // changed date.
  form->pickSchedule(scheduleEntry("s2", "Top up", "sav", "emg", 20, kMar31Noon - 5 * kDayMs));
  EXPECT_EQ(form->date().date(), QDate(2025, 3, 26)) << "due earlier sets the date";
  EXPECT_FALSE(form->pending());

  // Unlinking brings the reminder block back but resets none of the fields, so the accounts of the
  // second pick remain.
  click(named<QToolButton>(form, "scheduledTransferUnlink"));
  pumpEvents();
  EXPECT_FALSE(form->selectedSchedule());
  EXPECT_TRUE(named<QWidget>(form, "transferReminder")->isVisibleTo(form));
  EXPECT_FALSE(form->repeatMonthly()) << "still off";
  EXPECT_EQ(form->fromAccountId(), QString("sav")) << "unlink keeps what the pick filled";
}

TEST_F(TransfersTest, OpenSchedulesAreOfferedSortedAndPickedThroughThePicker) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  addBank("gol", "Goal", true, 3);
  addSchedule("Checking to goal", "chk", "gol", 10, 5);
  addSchedule("Savings to goal", "sav", "gol", 20, 6);
  // The account called missing was never added, so this schedule must not be offered in either
  // form below.
  addSchedule("To nowhere", "sav", "missing", 30, 7);
  addSchedule("Checking to savings", "chk", "sav", 40, 8);
  // The lock on gol leaves two of the four schedules: the one to savings has another destination
  // and the one to nowhere has an unknown one.
  LogTransferScreen* form = openForm({.lockedToAccountId = QString("gol")});
  QStringList offered;
  for (const OpenTransferSchedule& e : form->openSchedules()) offered << e.schedule.name;
  EXPECT_EQ(offered, (QStringList{"Checking to goal", "Savings to goal"})) << "listed accounts, locked destination";

  // Without a lock, three of the four remain. The source is sav, so the schedule that starts there
  // has to move ahead of Checking to goal, which was added first.
  form = openForm({.initialFromAccountId = QString("sav")}, 1000);
  auto* row = named<ScheduledTransferRow>(form, "scheduledTransferRow");
  ASSERT_TRUE(row);
  ModalOverlay* picker = row->showPicker();
  ASSERT_TRUE(picker);
  pumpEvents();
  QStringList order;
  QList<ClickableRow*> options = picker->findChildren<ClickableRow*>("transferScheduleOption");
  // The options carry only the id of their schedule, so the name is looked up in the database for
  // the check below.
  for (ClickableRow* o : options) order << o->property("scheduleId").toString();
  ASSERT_EQ(order.size(), 3);
  EXPECT_EQ(db().selectOne<RecurringBill>("WHERE id = ?", {order.front()})->name, "Savings to goal")
      << "the matching source ranks first";
  // Takes the whole way through the picker, where the test before called pickSchedule itself.
  click(options.front());
  pumpEvents();
  ASSERT_TRUE(form->selectedSchedule());
  EXPECT_EQ(form->selectedSchedule()->schedule.name, "Savings to goal");
  EXPECT_EQ(form->toAccountId(), QString("gol"));
}

TEST_F(TransfersTest, ScheduleRanksAreStable) {
  const auto entries = std::vector<OpenTransferSchedule>{
      scheduleEntry("a", "A", "x", "y", 1, 0), scheduleEntry("b", "B", "p", "q", 1, 0),
      scheduleEntry("c", "C", "p", "y", 1, 0), scheduleEntry("d", "D", "x", "q", 1, 0),
      scheduleEntry("e", "E", "p", "q", 1, 0)};
  // Wanted is p to q. Both b and e match on both sides and keep their given order, c matches the
  // source only, d the destination only, and a neither. A match on the source therefore counts for
  // more than one on the destination.
  QStringList ids;
  for (const auto& e : rankTransferSchedules(entries, QString("p"), QString("q"))) ids << e.schedule.id;
  EXPECT_EQ(ids, (QStringList{"b", "e", "c", "d", "a"}));
  ids.clear();
  // With no accounts chosen nothing can match, so the order must stay exactly as given.
  for (const auto& e : rankTransferSchedules(entries, std::nullopt, std::nullopt)) ids << e.schedule.id;
  EXPECT_EQ(ids, (QStringList{"a", "b", "c", "d", "e"}));
}

TEST_F(TransfersTest, RouteAndAddMenuBuildTheFormForTheirFrame) {
  addBank("chk", "Checking", false, 1);
  addBank("sav", "Savings", false, 2);
  registerTransferScreens({.startCheckpoint = [this] { ++checkpoints; }, .showScheduleForTransferPicker = {}});
  // The page comes back without an owner here, so the test deletes it once it has been checked.
  const PageRoute route = AppRouter::onGenerateRoute({QString("/transfers/log"), {}});
  auto* page = qobject_cast<LogTransferScreen*>(route.page);
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->findChild<FormDialogShell*>()) << "the route is a page";
  delete route.page;

  QWidget* w = showWindow(1000);
  // The same path opened from a wide window gives a dialog, so the form has to find out its frame
  // and build the shell that suits it.
  openRoutedForm(w, QString("/transfers/log"));
  pumpEvents();
  auto* form = w->findChild<LogTransferScreen*>();
  ASSERT_TRUE(form);
  EXPECT_TRUE(FormRoute::of(form)->asDialog());
  EXPECT_TRUE(form->findChild<FormDialogShell*>()) << "the add menu's dialog gets the dialog form";

  // Builds the screen from its name and a map of loose values, so this also checks that each key
  // reaches the matching preset with the right type.
  QWidget* page2 = AppRouter::buildScreen(QString("LogTransferScreen"),
                                          {{"initialFromAccountId", "chk"}, {"hideReminder", true},
                                           {"pendingFromDate", false}, {"initialAmount", 12.5}});
  auto* preset = qobject_cast<LogTransferScreen*>(page2);
  ASSERT_TRUE(preset);
  EXPECT_EQ(preset->fromAccountId(), QString("chk"));
  EXPECT_FALSE(preset->pending());
  EXPECT_EQ(preset->findChild<QLineEdit*>("transferAmount")->text(), "12.50");
  delete page2;
  // The registrations are not tied to this fixture. Left in place, they would carry over to
  // whatever test runs next in the same process.
  AppRouter::unregisterScreen(QString("LogTransferScreen"));
  AppRouter::unregisterScreen(QString("TransfersScreen"));
}
