// "Mark as Paid" and "Payment History" over a real database: what is
// written, what is refused, and that a failed save leaves nothing behind.
#include "recurring_bills_fixture.h"

#include "core/schedule/schedule_dates.h"
#include "shared/widgets/category_picker.h"

using namespace cw;
using namespace cw::bills;
using namespace cw::test;

namespace {

// Drives the dialog as a user would, through its child widgets, and leaves the tests to read the
// outcome from the database. The widgets are found by object name, so renaming one in the dialog
// breaks these helpers.
class MarkPaidTest : public RecurringBillsTest {
 protected:
  // A month of 0 stands for June, the month of the test clock. The window is made on the first
  // call and reused, so one test can open several dialogs in turn. Callers can check the result
  // for null to see whether a dialog came up.
  MarkBillPaidDialog* open(const QString& billId, qint64 month = 0) {
    if (!window) showWindow(900);
    MarkPaidDialogConfig config = checklistMarkPaidConfig(db(), bill(billId), month ? month : junePaymentKey());
    showMarkBillPaidDialog(window.get(), std::move(config));
    settle();
    return dialog<MarkBillPaidDialog>();
  }
  void setAmount(MarkBillPaidDialog* d, const QString& text) {
    auto* edit = d->findChild<QLineEdit*>("paidAmount");
    // The field starts with the bill's amount and typed keys add to what is there, so it is
    // cleared first. An empty text leaves it cleared, which is how a test enters no amount.
    edit->clear();
    if (!text.isEmpty()) QTest::keyClicks(edit, text);
  }
  void setNotes(MarkBillPaidDialog* d, const QString& text) {
    d->findChild<NotesEdit*>("paidNotes")->setText(text);
  }
  void confirm(MarkBillPaidDialog* d) {
    click(d->findChild<QPushButton*>("confirmButton"));
    settle();
  }
  RecurringBillPayment onlyPayment() {
    auto rows = db().select<RecurringBillPayment>("WHERE is_hidden = 0", {});
    // The ASSERT macros only work in functions that return void, so this check cannot stop the
    // test. Call the helper only after a save that should have left one visible row.
    EXPECT_EQ(rows.size(), 1u);
    return rows.front();
  }
};

TEST_F(MarkPaidTest, StartsEmptyWithAccountsThenCards) {
  addAccount("acc", "Everyday Checking");
  addCard("card1", "Visa", QStringLiteral("1234"));
  addCard("card2", "Store Card");
  const QString id = addBill("Power", 12, 45.5);
  MarkBillPaidDialog* d = open(id);
  ASSERT_NE(d, nullptr);
  QComboBox* payer = d->payerBox();
  QStringList items;
  for (int i = 0; i < payer->count(); ++i) items << payer->itemText(i);
  // Accounts come before cards, and the cards are sorted by name: Visa was added first but is
  // listed last. A card without stored digits shows its name alone.
  EXPECT_EQ(items, (QStringList{"Everyday Checking", "Store Card", "Visa ....1234"}));
  // Nothing is chosen beforehand, not even when there is a single account, so the user has to pick
  // the payer.
  EXPECT_EQ(payer->currentIndex(), -1);
  EXPECT_FALSE(d->chosenOption());
  EXPECT_EQ(d->findChild<QLineEdit*>("paidAmount")->text(), "45.50");
  EXPECT_TRUE(d->findChild<NotesEdit*>("paidNotes")->text().isEmpty());
  EXPECT_EQ(d->datePaid(), clock->now());
  EXPECT_EQ(d->findChild<QPushButton*>("payOnline"), nullptr);
}

TEST_F(MarkPaidTest, ConfirmWithoutPayerWritesNothing) {
  addAccount("acc", "Checking");
  MarkBillPaidDialog* d = open(addBill("Power", 12, 45));
  confirm(d);
  EXPECT_EQ(snack(), "Select an account or card");
  EXPECT_EQ(paymentRows(), 0);
  EXPECT_EQ(visibleExpenses(), 0);
  // The dialog stays open, so the user can pick a payer and confirm again.
  EXPECT_NE(dialog<MarkBillPaidDialog>(), nullptr);
}

TEST_F(MarkPaidTest, BankAccountWritesAnExpenseAndAPostedRow) {
  addAccount("acc", "Checking");
  const QString id = addBill("Power", 12, 45);
  MarkBillPaidDialog* d = open(id);
  ASSERT_TRUE(chooseOption(d->payerBox(), "Checking"));
  // The typed amount differs from the bill's 45 and has a thousands separator, so 1204.17 in the
  // row shows that the input was read and the bill's own amount was not used.
  setAmount(d, "1,204.17");
  setNotes(d, "  paid early  ");
  confirm(d);
  EXPECT_EQ(dialog<MarkBillPaidDialog>(), nullptr);
  const RecurringBillPayment p = onlyPayment();
  EXPECT_EQ(p.billingMonth, junePaymentKey());
  EXPECT_DOUBLE_EQ(p.amountPaid, 1204.17);
  EXPECT_EQ(p.status, "posted");
  EXPECT_EQ(p.paidFromAccountType, std::optional<QString>("bank_account"));
  EXPECT_EQ(p.paidFromLabel, std::optional<QString>("Checking"));
  EXPECT_EQ(p.notes, std::optional<QString>("paid early"));
  // The payment points to the expense it created, and this link leads to the row that holds the
  // money.
  auto expense = db().selectOne<Expense>("WHERE id = ?", {*p.linkedExpenseId});
  ASSERT_TRUE(expense);
  EXPECT_EQ(expense->bankAccountId, std::optional<QString>("acc"));
  EXPECT_EQ(expense->merchant, "Power");
  EXPECT_FALSE(expense->bankStatus);
  EXPECT_EQ(dao().paymentsForMonth(junePaymentKey()).front().status, "posted");
}

TEST_F(MarkPaidTest, CardWritesABilledChargeAndEmptyInputsReadAsNone) {
  addCard("card", "Visa", QStringLiteral("4821"));
  const QString id = addBill("Streaming", 12, 15);
  MarkBillPaidDialog* d = open(id);
  ASSERT_TRUE(chooseOption(d->payerBox(), "Visa ....4821"));
  // A cleared amount is saved as 0 and does not fall back to the bill's 15. Notes made of spaces
  // are stored as none, not as an empty text.
  setAmount(d, "");
  setNotes(d, "   ");
  confirm(d);
  const RecurringBillPayment p = onlyPayment();
  EXPECT_DOUBLE_EQ(p.amountPaid, 0);
  EXPECT_FALSE(p.notes);
  EXPECT_EQ(p.paidFromAccountType, std::optional<QString>("credit_card"));
  // For a card the same link field holds the id of a card charge. The account type saved beside it
  // tells which table to look in, and no expense is written as well.
  auto charge = db().selectOne<CcCharge>("WHERE id = ?", {*p.linkedExpenseId});
  ASSERT_TRUE(charge);
  EXPECT_EQ(charge->status, "billed");
  EXPECT_EQ(charge->cardId, "card");
  EXPECT_DOUBLE_EQ(charge->amount, 0);
  EXPECT_FALSE(charge->notes);
  EXPECT_EQ(visibleExpenses(), 0);
}

// A month already paid is refused; the row the start's overdue pass writes
// for a bill that came due (it logs no money) and a skip do not block: the
// payment takes the pass's row's place.
TEST_F(MarkPaidTest, AlreadyPaidIsRefusedButTheOverduePassesRowAndASkipDoNotBlock) {
  addAccount("acc", "Checking");
  const QString paid = addBill("Rent", 1, 1000);
  const QString overdue = addBill("Power", 3, 45);
  const QString skipped = addBill("Gym", 2, 30);
  BillPaymentInput earlier;
  earlier.billId = paid;
  earlier.billingMonth = junePaymentKey();
  earlier.datePaid = clock->now();
  earlier.amountPaid = 1000;
  // This link is what makes the month count as paid. The row is only pending, like the overdue
  // pass's row below, which differs in having no link and does not block.
  earlier.linkedExpenseId = QStringLiteral("paid-expense");  // money the user logged
  earlier.status = QStringLiteral("pending");
  dao().markAsPaid(earlier);
  BillPaymentInput pass = earlier;
  pass.billId = overdue;
  pass.linkedExpenseId.reset();  // as the overdue pass writes it
  dao().markAsPaid(pass);
  (void)dao().skipBillForMonth(skipped, junePaymentKey());

  MarkBillPaidDialog* d = open(paid);
  ASSERT_TRUE(chooseOption(d->payerBox(), "Checking"));
  confirm(d);
  EXPECT_EQ(snack(), "Already paid this month");
  // The earlier row names an expense that was never inserted, so the count is still 0 unless the
  // refused save wrote one.
  EXPECT_EQ(visibleExpenses(), 0);
  EXPECT_NE(dialog<MarkBillPaidDialog>(), nullptr);
  // The saving state has to be cleared after a refusal too, or the open dialog would stay busy.
  EXPECT_FALSE(d->isSaving());
  dialog<MarkBillPaidDialog>()->findChild<QPushButton*>("cancelButton")->click();
  settle();

  int expenses = 0;
  for (const QString& bill : {overdue, skipped}) {
    d = open(bill);
    ASSERT_TRUE(chooseOption(d->payerBox(), "Checking"));
    confirm(d);
    EXPECT_EQ(dialog<MarkBillPaidDialog>(), nullptr);
    // Each accepted payment adds one expense: 1 after the overdue bill, 2 after the skipped one.
    EXPECT_EQ(visibleExpenses(), ++expenses);
    // The skip stays beside the new payment and makes two visible rows. The overdue pass's row is
    // replaced, so that bill has one.
    EXPECT_EQ(db().select<RecurringBillPayment>("WHERE bill_id = ? AND is_hidden = 0", {bill}).size(),
              bill == skipped ? 2u : 1u);
  }
  EXPECT_EQ(
      db().select<RecurringBillPayment>("WHERE bill_id = ? AND is_hidden = 0 AND linked_expense_id IS NULL", {overdue})
          .size(),
      0u)
      << "the pass's row gave way to the payment";
}

TEST_F(MarkPaidTest, FailedPaymentRowLeavesNoExpenseOrCharge) {
  addAccount("acc", "Checking");
  addCard("card", "Visa");
  const QString id = addBill("Power", 12, 45);
  // Only the payment insert is made to fail, so the expense or charge that belongs to it could
  // still be written. Both must be gone afterwards.
  failInserts("recurring_bill_payments");
  for (const char* payer : {"Checking", "Visa"}) {
    SCOPED_TRACE(payer);
    MarkBillPaidDialog* d = open(id);
    ASSERT_TRUE(chooseOption(d->payerBox(), QString::fromLatin1(payer)));
    confirm(d);
    EXPECT_TRUE(snack().startsWith("Error saving payment: ")) << snack().toStdString();
    EXPECT_NE(dialog<MarkBillPaidDialog>(), nullptr);
    EXPECT_FALSE(d->isSaving());
    // Counts the whole table, hidden rows included: a row that was merely hidden after the failure
    // would be caught as well.
    EXPECT_EQ(count("SELECT COUNT(*) FROM expenses"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM cc_charges"), 0);
    d->findChild<QPushButton*>("cancelButton")->click();
    settle();
  }
  // One entry for each payer. The log must outlast the undoing of the failed save.
  EXPECT_EQ(count("SELECT COUNT(*) FROM error_log WHERE message LIKE 'Error marking bill paid%'"), 2);
}

TEST_F(MarkPaidTest, PickerRunsFromDayOneOfTheShownMonthAndKeepsLocalMidnight) {
  addAccount("acc", "Checking");
  const QString id = addBill("Power", 12, 45);
  // April is two months before the test clock's June 10, so the picker's range and the billing
  // month can be told apart from the current month.
  const qint64 april = ShownMonth{2026, 4}.billingMonth();
  MarkBillPaidDialog* d = open(id, april);
  EXPECT_EQ(d->config().earliestDay, QDate(2026, 4, 1));
  d->pickDate();
  settle();
  auto* calendar = window->findChild<QCalendarWidget*>();
  ASSERT_NE(calendar, nullptr);
  // The range runs from the first day of the month shown to today, so a bill for April can be
  // recorded as paid in May or June but not in the future.
  EXPECT_EQ(calendar->minimumDate(), QDate(2026, 4, 1));
  EXPECT_EQ(calendar->maximumDate(), QDate(2026, 6, 10));
  calendar->setSelectedDate(QDate(2026, 4, 3));
  // The button is found by its text, and only within the topmost overlay, because the payment
  // dialog is still open beneath the calendar.
  for (QPushButton* b : topOverlay(window.get())->findChildren<QPushButton*>())
    if (b->text() == "OK") b->click();
  settle();
  EXPECT_EQ(d->datePaid(), localMs(2026, 4, 3, 0, 0));
  ASSERT_TRUE(chooseOption(d->payerBox(), "Checking"));
  confirm(d);
  const RecurringBillPayment p = onlyPayment();
  // The billing month comes from the month the dialog was opened for, and the picked day goes only
  // into the paid date.
  EXPECT_EQ(p.billingMonth, april);
  EXPECT_EQ(p.datePaid, localMs(2026, 4, 3, 0, 0));
}

// Takes over the helpers, since each payment to be removed is first made through the real dialog.
class HistoryTest : public MarkPaidTest {};

TEST_F(HistoryTest, RemovingAPaymentAlsoHidesItsChargeOrExpense) {
  addAccount("acc", "Checking");
  addCard("card", "Visa");
  const QString id = addBill("Power", 12, 45);
  // One payer for each table the link can lead to, a charge first and then an expense. Each round
  // has to end with no visible payment, because the next one expects exactly one.
  for (const char* payer : {"Visa", "Checking"}) {
    SCOPED_TRACE(payer);
    MarkBillPaidDialog* d = open(id);
    ASSERT_TRUE(chooseOption(d->payerBox(), QString::fromLatin1(payer)));
    confirm(d);
    ASSERT_EQ(paymentRows(), 1);
    showBillHistoryDialog(window.get(), bill(id), {});
    settle();
    auto* history = dialog<BillHistoryDialog>();
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->payments().size(), 1u);
    click(history->findChild<QToolButton*>("removePayment"));
    settle();
    // The remove button opens a question on top of the history, and the removal is confirmed
    // there.
    ModalOverlay* ask = topOverlay(window.get());
    ASSERT_NE(ask, nullptr);
    QPushButton* remove = nullptr;
    for (QPushButton* b : ask->findChildren<QPushButton*>())
      if (b->text() == "Remove") remove = b;
    ASSERT_NE(remove, nullptr);
    remove->click();
    settle();
    EXPECT_EQ(paymentRows(), 0);
    EXPECT_EQ(visibleCharges(), 0);
    EXPECT_EQ(visibleExpenses(), 0);
    // The history is still open and must refresh itself: its list empties and the placeholder
    // appears without the dialog being opened again.
    EXPECT_TRUE(history->payments().empty());
    EXPECT_NE(history->findChild<QWidget*>("noPayments"), nullptr);
    history->findChild<QToolButton*>("closeHistory")->click();
    settle();
  }
}

}  // namespace
