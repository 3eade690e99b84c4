// The payment batch screen: title, date and time changes, pending switch,
// delete, and the paid-from link.
#include <QAction>
#include <QCalendarWidget>

#include "app/app_router.h"
#include "card_payment_fixture.h"
#include "shared/widgets/document_attachment_section.h"
#include "shared/widgets/linked_item_row.h"

using namespace cw;
using namespace cw::test;

namespace {

// Drives the payment batch detail screen over a real stored batch and checks both what the screen
// shows and what the tables hold. open() stores a batch, keeps its id in batchId and pushes the
// screen on the stack; the query helpers then read the rows of that same id, so they mean nothing
// before open() has run. Tests call the screen's own methods for picked dates, times and toggles,
// or press buttons in the top overlay, and then compare the widget state with fresh SELECTs.
class BatchScreenTest : public CardPaymentTest {
 protected:
  QString batchId;
  CcBatchDetailScreen* open(bool pending = true, int width = 1200) {
    batchId = addBatch(pending);
    return openScreen<CcBatchDetailScreen>(batch(batchId), width);
  }
  // Gives nullopt both for a NULL bank_status and for a batch with no expense. With several
  // expenses on the batch it reads the first row returned.
  std::optional<QString> bankStatus() {
    return text("SELECT bank_status FROM expenses WHERE cc_payment_batch_id = ?", {batchId});
  }
  qint64 storedDate() { return scalar("SELECT payment_date_ms FROM cc_payment_batches WHERE id = ?", {batchId}); }
  // Keeps the order of the menu's actions, so comparing the list checks positions as well as
  // labels.
  QStringList menuTexts(CcBatchDetailScreen* s) {
    QStringList out;
    for (QAction* a : s->menu()->actions()) out << a->text();
    return out;
  }
};

TEST_F(BatchScreenTest, TitleAndPendingLineAndMenuOrder) {
  CcBatchDetailScreen* screen = open(true);
  EXPECT_EQ(screen->title(), QStringLiteral("Jun 12, 2024 \u00B7 $400.00"));
  EXPECT_TRUE(screen->pendingLineShown());
  EXPECT_EQ(menuTexts(screen), (QStringList{"Change date", "Change time", "Mark as posted", "Delete payment"}));
  // One toggle has to change the line and the menu label together: the action names the state it
  // would switch to, not the present one.
  screen->togglePending();
  EXPECT_FALSE(screen->pendingLineShown());
  EXPECT_EQ(screen->pendingAction()->text(), QStringLiteral("Mark as pending"));
}

TEST_F(BatchScreenTest, DateTodayIsNowOtherDaysGetNoonExpenseKeepsItsDate) {
  CcBatchDetailScreen* screen = open();
  // Read before any change, so the last check can show that moving the batch's date leaves the
  // linked expense's date alone.
  const qint64 expenseDate = scalar("SELECT date FROM expenses WHERE cc_payment_batch_id = ?", {batchId});
  screen->applyPickedDate(QDate(2024, 6, 15));  // from another day to today: the moment it is picked
  // The fixture's clock stands at 12:30 on June 15, so picking that day stores 12:30 and not the
  // 9:45 the batch was made with.
  EXPECT_EQ(storedDate(), localMs(2024, 6, 15, 12, 30));
  EXPECT_EQ(screen->title(), QStringLiteral("Jun 15, 2024 \u00B7 $400.00"));
  // In New York this day has 23 hours. Adding twelve hours to its midnight would give 13:00, so
  // the check for 12:00 shows that noon is taken as a wall clock time.
  screen->applyPickedDate(QDate(2024, 3, 10));  // the day clocks went forward
  EXPECT_EQ(storedDate(), localMs(2024, 3, 10, 12, 0));
  // A picked time keeps the day and drops the seconds: 18:05:59 is stored as 18:05:00.
  screen->applyPickedTime(QTime(18, 5, 59));
  EXPECT_EQ(storedDate(), localMs(2024, 3, 10, 18, 5));
  EXPECT_EQ(screen->paymentDate().time().second(), 0);
  EXPECT_EQ(scalar("SELECT date FROM expenses WHERE cc_payment_batch_id = ?", {batchId}), expenseDate);
}

TEST_F(BatchScreenTest, DatePickerOffersNothingAfterToday) {
  CcBatchDetailScreen* screen = open();
  ASSERT_TRUE(screen->pickDate());
  auto* calendar = topOverlay(window.get())->findChild<QCalendarWidget*>();
  ASSERT_TRUE(calendar);
  // The latest day follows the overridden clock, not the machine's date, and the selection starts
  // at the batch's own day.
  EXPECT_EQ(calendar->maximumDate(), QDate(2024, 6, 15));
  EXPECT_EQ(calendar->minimumDate(), QDate(2000, 1, 1));
  EXPECT_EQ(calendar->selectedDate(), QDate(2024, 6, 12));
}

TEST_F(BatchScreenTest, PendingTwiceLeavesBankStatusNull) {
  CcBatchDetailScreen* screen = open(false);
  // The batch is made as not pending, so its expense starts with a NULL status. Writing 'posted'
  // by hand gives the toggles a value they could wrongly bring back: the two toggles must go from
  // posted to pending to NULL.
  db().customStatement("UPDATE expenses SET bank_status = 'posted' WHERE cc_payment_batch_id = ?", {batchId},
                       {"expenses"});
  screen->togglePending();
  EXPECT_EQ(bankStatus(), QStringLiteral("pending"));
  EXPECT_EQ(scalar("SELECT is_pending FROM cc_payment_batches WHERE id = ?", {batchId}), 1);
  screen->togglePending();
  EXPECT_EQ(bankStatus(), std::nullopt);
  EXPECT_EQ(scalar("SELECT is_pending FROM cc_payment_batches WHERE id = ?", {batchId}), 0);
  // Toggling the status must not touch the payment date.
  EXPECT_EQ(storedDate(), localMs(2024, 6, 12, 9, 45));
}

TEST_F(BatchScreenTest, DeleteReopensHiddenChargesAndHidesEveryExpense) {
  CcBatchDetailScreen* screen = open();
  // Deleting takes the screen off the stack and may destroy it. The guarded pointer turns null in
  // that case, so the last check can be made without reading a dead widget.
  QPointer<CcBatchDetailScreen> alive(screen);
  // A second expense on the same batch, so that hiding just the first one found would fail the
  // count below.
  addExpense(5.0, localMs(2024, 6, 12), std::nullopt, batchId);
  // The earliest charge of the batch is Airline Tickets of May 2, the one the refund was spent on.
  const QString hiddenCharge =
      *text("SELECT id FROM cc_charges WHERE payment_batch_id = ? ORDER BY charge_date LIMIT 1", {batchId});
  cards().hideCharge(hiddenCharge);
  ASSERT_TRUE(screen->confirmDelete());
  pressInTop("confirmDelete");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE payment_batch_id IS NOT NULL"), 0);
  // The hidden one's part had become the batch's credit, gone with the batch.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE status = 'billed' AND paid_amount IS NULL "
                   "AND COALESCE(charge_type, '') <> 'payment_credit'"),
            3);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE charge_type = 'payment_credit' AND is_hidden = 0"), 0);
  // A charge hidden before the delete is reopened like the others, back to 'billed', though it
  // isn't listed on the screen.
  EXPECT_EQ(text("SELECT status FROM cc_charges WHERE id = ?", {hiddenCharge}), QStringLiteral("billed"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses WHERE cc_payment_batch_id = ? AND is_hidden = 0", {batchId}), 0);
  EXPECT_EQ(scalar("SELECT is_hidden FROM cc_payment_batches WHERE id = ?", {batchId}), 1);
  EXPECT_TRUE(snackText(window.get()).isEmpty());
  // The page may leave the stack through queued events, so they are run before the stack is looked
  // at.
  pumpEvents();
  EXPECT_TRUE(!alive || !onStack(alive));
}

TEST_F(BatchScreenTest, CancelledDeleteChangesNothing) {
  CcBatchDetailScreen* screen = open();
  screen->confirmDelete();
  pressInTop("cancelDelete");
  EXPECT_EQ(scalar("SELECT is_hidden FROM cc_payment_batches WHERE id = ?", {batchId}), 0);
  EXPECT_TRUE(onStack(screen));
}

TEST_F(BatchScreenTest, FailedWritesRestoreTheShownStateAndSaySo) {
  CcBatchDetailScreen* screen = open(true);
  // Set after open(), because storing the batch writes to this table too.
  failWritesTo(QStringLiteral("cc_payment_batches"));
  screen->applyPickedDate(QDate(2024, 6, 1));
  // The screen must go back to the date it had before the failed write, in its value and in its
  // title, not keep the picked one.
  EXPECT_EQ(screen->paymentDate(), QDateTime::fromMSecsSinceEpoch(localMs(2024, 6, 12, 9, 45)));
  EXPECT_EQ(screen->title(), QStringLiteral("Jun 12, 2024 \u00B7 $400.00"));
  EXPECT_TRUE(snackText(window.get()).startsWith(QStringLiteral("Error saving payment date: ")));
  screen->applyPickedTime(QTime(7, 0));
  EXPECT_EQ(screen->paymentDate().time(), QTime(9, 45));
  screen->togglePending();
  EXPECT_TRUE(screen->isPending());
  EXPECT_TRUE(screen->pendingLineShown());
  // The expense is in another table than the one that fails, so this shows that the toggle leaves
  // no half-done change: batch and expense both stay pending.
  EXPECT_EQ(bankStatus(), QStringLiteral("pending"));
  EXPECT_TRUE(snackText(window.get()).startsWith(QStringLiteral("Error saving payment status: ")));
  // Called directly, without the prompt. After the failure the page stays open and all three
  // charges, the refund included, are still tied to the batch.
  screen->applyDelete();
  pumpEvents();
  EXPECT_TRUE(onStack(screen));
  EXPECT_TRUE(snackText(window.get()).startsWith(QStringLiteral("Error deleting payment: ")));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE payment_batch_id = ?", {batchId}), 3);
  EXPECT_EQ(storedDate(), localMs(2024, 6, 12, 9, 45));
}

TEST_F(BatchScreenTest, PaidFromLinkNamesTheAccountOrBankAccountAndNeedsTheExpense) {
  CcBatchDetailScreen* screen = open();
  auto* link = visibleChild<LinkedItemRow>(screen, QStringLiteral("paidFromLink"));
  ASSERT_TRUE(link);
  EXPECT_TRUE(link->findChild<QLabel*>() != nullptr);
  bool named = false;
  for (QLabel* l : link->findChildren<QLabel*>()) named |= l->text() == u"Paid from: Everyday Checking";
  EXPECT_TRUE(named);
  EXPECT_TRUE(screen->findChild<DocumentAttachmentSection*>());

  // With the account hidden its name is no longer used, and the link falls back to a general
  // label. A new screen is built for each case, so each one reads the changed rows from the start.
  db().customStatement("UPDATE bank_accounts SET is_hidden = 1 WHERE id = ?", {accountId}, {"bank_accounts"});
  auto* hiddenAccount = new CcBatchDetailScreen(batch(batchId));
  stack->pushPage(hiddenAccount);
  bool fallback = false;
  for (QLabel* l : hiddenAccount->findChildren<QLabel*>()) fallback |= l->text() == u"Paid from: Bank Account";
  EXPECT_TRUE(fallback);

  // The link depends on a visible expense. Without one it goes, while the attachment section
  // stays.
  db().customStatement("UPDATE expenses SET is_hidden = 1 WHERE cc_payment_batch_id = ?", {batchId}, {"expenses"});
  auto* noExpense = new CcBatchDetailScreen(batch(batchId));
  stack->pushPage(noExpense);
  pumpEvents();
  EXPECT_FALSE(visibleChild<LinkedItemRow>(noExpense, QStringLiteral("paidFromLink")));
  EXPECT_TRUE(noExpense->findChild<DocumentAttachmentSection*>());
}

TEST_F(BatchScreenTest, PaidFromLinkOpensTheLedgerAtTheMonthAsOpened) {
  QVariantMap opened;
  // Stands in for the ledger screen: it records the route's arguments in a local and returns a
  // bare widget to be pushed.
  AppRouter::registerScreen(QStringLiteral("AllTransactionsScreen"), [&opened](const RouteArgs& args) {
    opened = args.values;
    return new QWidget;
  });
  CcBatchDetailScreen* screen = open();
  // Moves the payment to March before the link is used. The link must still ask for June, the
  // month the screen was opened with.
  screen->applyPickedDate(QDate(2024, 3, 1));
  auto* link = visibleChild<LinkedItemRow>(screen, QStringLiteral("paidFromLink"));
  ASSERT_TRUE(link);
  const int before = stack->count();
  click(link);
  pumpEvents();
  // The registration is shared by the whole program and its lambda refers to a local of this test,
  // so it is taken out once the click has been handled.
  AppRouter::unregisterScreen(QStringLiteral("AllTransactionsScreen"));
  EXPECT_EQ(stack->count(), before + 1);
  EXPECT_EQ(opened.value("bankAccountId").toString(), accountId);
  EXPECT_EQ(opened.value("accountName").toString(), QStringLiteral("Everyday Checking"));
  EXPECT_EQ(opened.value("initialYear").toInt(), 2024);
  EXPECT_EQ(opened.value("initialMonth").toInt(), 6);
}

}  // namespace
