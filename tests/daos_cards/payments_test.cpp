/*
 * Runs the cards DAO against a test database and checks how a payment is split over a card's
 * billed charges, stored, linked to its bank-side expense and undone. The split is first computed
 * as a plan by allocatePayment, which confirmPayment then writes out as a batch plus updated
 * charges. Payments recorded through insertPayment take a separate path, where markChargesPaid
 * links the charges and the bank status moves between pending, confirmed and reverted. Undoing
 * either kind hides the linked expense and bills the charges again.
 */
#include "cards_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// Each test gets a new fixture object, so changes to the card or its rows in one test body are not
// carried by this object into the next.
class CardPaymentsTest : public CardsTest {
 protected:
  // A member initializer runs after the base constructor but before SetUp(), so card() has to work
  // as soon as CardsTest is constructed.
  QString c = card("Card");
  // Stands in for the bank half of a payment: an expense row whose given column holds the
  // payment's or batch's id. Its amount of 60 and date of 20 May are fixed, whatever the payment
  // says, so tests that compare dates rely on that day.
  QString bankSide(const QString& id, const QString& column, const QString& link, const QString& account = "acct") {
    addExpense(id, 60, localMs(2024, 5, 20), account);
    set("expenses", column, link, id);
    return id;
  }
};

// The 10 credit adds to the 60 paid, giving 70 to place: 50 settles the older charge and the
// remaining 20 goes on the 30 one, which stays billed with 10 open.
TEST_F(CardPaymentsTest, WorkedExampleCreditsFirstThenOldestPartialLast) {
  const QString first = charge(c, 50, localMs(2024, 3, 1));
  const QString second = charge(c, 30, localMs(2024, 3, 5));
  const QString credit = charge(c, -10, localMs(2024, 3, 7));
  charge(c, 99, localMs(2024, 2, 1), "pending");  // not billed: never allocated

  const std::vector<ChargeAllocation> expected{{credit, -10, true}, {first, 50, true}, {second, 20, false}};
  EXPECT_EQ(cards.allocatePayment(c, 60), expected);

  const QString batchId = cards.confirmPayment(c, false, localMs(2024, 5, 20), 60);
  const auto batch = cards.getPaymentBatchById(batchId);
  ASSERT_TRUE(batch);
  EXPECT_DOUBLE_EQ(batch->principalPaid, 60.0);
  EXPECT_DOUBLE_EQ(batch->interestPaid, 0.0);
  EXPECT_DOUBLE_EQ(batch->paymentAmount, 60.0);
  EXPECT_EQ(batch->isPending, 0);
  EXPECT_EQ(row(credit)->status, "paid");
  // A spent credit is settled with a negative paid amount, matching the sign of its own amount.
  EXPECT_EQ(row(credit)->paidAmount, -10.0);
  EXPECT_EQ(row(first)->status, "paid");
  EXPECT_EQ(row(first)->paidAmount, 50.0);
  EXPECT_EQ(row(second)->status, "billed");
  EXPECT_EQ(row(second)->paidAmount, 20.0);
  EXPECT_EQ(row(second)->paymentBatchId, batchId);
  // The credit it spent is the card's credit, no charge the batch paid.
  EXPECT_EQ(cards.getChargesForBatch(batchId).size(), 2u);
  // Only the batch's own money counts here. The credit covered 10 of the first charge, so the
  // batch put 40 on it, and 40 + 20 is the 60 paid; the charge's paid amount still reads 50.
  EXPECT_EQ(cards.amountsPlacedByBatch(batchId), (QHash<QString, double>{{first, 40.0}, {second, 20.0}}));

  // The next payment continues where this one stopped.
  EXPECT_EQ(cards.allocatePayment(c, 100), (std::vector<ChargeAllocation>{{second, 10, true}}));
}

// Deferred-interest charges go ahead of older ordinary ones, ranked by what is still open and not
// by date or full amount. The 100 is used as 60 + 30, and the last 10 reaches the January charge.
TEST_F(CardPaymentsTest, DeferredInterestFirstLargestOpenFirstAndSplitIntoInterest) {
  const QString oldOrdinary = charge(c, 40, localMs(2024, 1, 1));
  const QString smallDeferred = charge(c, 30, localMs(2024, 3, 1));
  const QString bigDeferred = charge(c, 80, localMs(2024, 4, 1));
  set("cc_charges", "paid_amount", 20.0, bigDeferred);  // 60 left open, still more than 30
  for (const QString& id : {smallDeferred, bigDeferred})
    set("cc_charges", "charge_apr_type", QStringLiteral("deferred_interest"), id);
  const auto plan = cards.allocatePayment(c, 100);
  ASSERT_EQ(plan.size(), 3u);
  EXPECT_EQ(plan[0], (ChargeAllocation{bigDeferred, 60, true}));
  EXPECT_EQ(plan[1], (ChargeAllocation{smallDeferred, 30, true}));
  EXPECT_EQ(plan[2], (ChargeAllocation{oldOrdinary, 10, false}));
  const auto batch = cards.getPaymentBatchById(cards.confirmPayment(c, true, localMs(2024, 5, 1), 100));
  // What lands on deferred-interest charges is booked as interest (60 + 30), the rest as
  // principal, so the two add up to the payment.
  EXPECT_DOUBLE_EQ(batch->interestPaid, 90.0);
  EXPECT_DOUBLE_EQ(batch->principalPaid, 10.0);
  EXPECT_EQ(batch->isPending, 1);
  // The new 60 is added to the 20 already paid; overwriting it would leave 60 here.
  EXPECT_EQ(row(bigDeferred)->paidAmount, 80.0);
}

TEST_F(CardPaymentsTest, TolerancesExcessAndEmptyPayments) {
  const QString settled = charge(c, 10.004, localMs(2024, 1, 1));
  set("cc_charges", "paid_amount", 10.0, settled);  // equal in cents: no longer offered
  const QString nearly = charge(c, 25.0005, localMs(2024, 1, 2));
  const QString rest = charge(c, 5, localMs(2024, 1, 3));
  const auto plan = cards.allocatePayment(c, 25);
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(plan[0].chargeId, nearly);
  EXPECT_TRUE(plan[0].fullyPaid);  // 0.0005 left open counts as paid

  const auto all = cards.allocatePayment(c, 1000);
  EXPECT_EQ(all.size(), 2u);  // the plan itself places no excess
  // Subtracting the raw 25.0005 and 5 would leave 969.9995, so the exact 970 holds only because
  // amounts are brought to whole cents on the way.
  EXPECT_DOUBLE_EQ(CreditCardsDao::allocationLeftover(all, 1000), 970.0);
  EXPECT_TRUE(cards.allocatePayment(c, 0).empty());
  EXPECT_TRUE(cards.allocatePayment(c, -5).empty());

  // A zero payment is still stored as a batch, but it has nothing to place and so leaves the
  // charges unlinked.
  const QString zero = cards.confirmPayment(c, false, localMs(2024, 5, 1), 0);
  const auto batch = cards.getPaymentBatchById(zero);
  ASSERT_TRUE(batch);
  EXPECT_EQ(batch->principalPaid, 0.0);
  EXPECT_EQ(batch->interestPaid, 0.0);
  EXPECT_FALSE(row(rest)->paymentBatchId);

  const QString big = cards.confirmPayment(c, false, localMs(2024, 5, 2), 1000);
  EXPECT_EQ(cards.getPaymentBatchById(big)->paymentAmount, 1000.0);
  EXPECT_EQ(row(rest)->status, "paid");
  // The cents-settled one, and the excess left on the card as its credit.
  const auto billed = cards.getBilledChargesForCard(c);
  ASSERT_EQ(billed.size(), 2u);
  EXPECT_EQ(billed[1].merchant, "Payment credit");
  EXPECT_DOUBLE_EQ(billed[1].amount, -970.0);
  // The credit row carries the batch's id in its paymentId field, so that field does not always
  // name a row made by insertPayment.
  EXPECT_EQ(billed[1].paymentId, big);
}

// The older charge is first in the plan, so the refusal comes at the second one. The batch row and
// the first charge's update must roll back with it, which needs all the writes in one transaction.
TEST_F(CardPaymentsTest, ConfirmPaymentWritesNothingWhenAChargeUpdateFails) {
  const QString good = charge(c, 10, localMs(2024, 1, 1));
  const QString bad = charge(c, 10, localMs(2024, 1, 2));
  db.customStatement("CREATE TRIGGER fail_charge BEFORE UPDATE ON cc_charges WHEN NEW.id = '" + bad +
                     "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_ANY_THROW(cards.confirmPayment(c, false, localMs(2024, 5, 1), 20));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_payment_batches"), 0);
  EXPECT_FALSE(row(good)->paidAmount);
  EXPECT_EQ(row(good)->status, "billed");
}

TEST_F(CardPaymentsTest, DeletingABatchReturnsItsChargesAndHidesItsBankSide) {
  const QString a = charge(c, 50, localMs(2024, 1, 1));
  const QString b = charge(c, 50, localMs(2024, 1, 2));
  const QString first = cards.confirmPayment(c, false, localMs(2024, 5, 1), 50);
  const QString second = cards.confirmPayment(c, false, localMs(2024, 5, 2), 30);
  const QString expense = bankSide("e1", "cc_payment_batch_id", second);
  // Found through the expense linked to the card's batch, so it has to be read before the delete
  // below hides that expense.
  EXPECT_EQ(cards.getLastUsedAccountIdForCard(c), "acct");
  cards.softDeletePaymentBatch(second);
  EXPECT_EQ(row(b)->status, "billed");
  EXPECT_FALSE(row(b)->paidAmount);
  EXPECT_FALSE(row(b)->paymentBatchId);
  EXPECT_EQ(row(a)->paymentBatchId, first);
  EXPECT_EQ(row(a)->paidAmount, 50.0);
  EXPECT_EQ(scalar("SELECT is_hidden FROM expenses WHERE id = ?", {expense}), 1);
  // The batch is hidden, not removed: looking it up by id still returns it, while the card's list
  // leaves it out.
  EXPECT_EQ(cards.getPaymentBatchById(second)->isHidden, 1);
  const auto listed = cards.paymentBatchesForCard(c);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].id, first);
}

// Changing the batch date alone leaves the expense on 20 May. Posting with a date moves both to 23
// May and clears the expense's bank status to null; going back to pending without a date restores
// the status and keeps the posted date.
TEST_F(CardPaymentsTest, PostingMovesBatchAndExpenseDatesWhileRedatingMovesTheBatchOnly) {
  charge(c, 60, localMs(2024, 1, 1));
  const QString batch = cards.confirmPayment(c, true, localMs(2024, 5, 20), 60);
  const QString expense = bankSide("e1", "cc_payment_batch_id", batch);
  set("expenses", "bank_status", QStringLiteral("pending"), expense);
  cards.updateBatchPaymentDate(batch, localMs(2024, 5, 21));
  EXPECT_EQ(cards.getPaymentBatchById(batch)->paymentDateMs, localMs(2024, 5, 21));
  EXPECT_EQ(scalar("SELECT date FROM expenses WHERE id = ?", {expense}), localMs(2024, 5, 20));

  cards.setPaymentBatchPending(batch, false, localMs(2024, 5, 23));
  const auto posted = cards.getPaymentBatchById(batch);
  EXPECT_EQ(posted->isPending, 0);
  EXPECT_EQ(posted->paymentDateMs, localMs(2024, 5, 23));
  EXPECT_EQ(scalar("SELECT date FROM expenses WHERE id = ?", {expense}), localMs(2024, 5, 23));
  EXPECT_TRUE(db.customSelect("SELECT bank_status FROM expenses WHERE id = ?", {expense}).front().at(0).isNull());
  cards.setPaymentBatchPending(batch, true);
  EXPECT_EQ(cards.getPaymentBatchById(batch)->paymentDateMs, localMs(2024, 5, 23));
  EXPECT_EQ(db.customSelect("SELECT bank_status FROM expenses WHERE id = ?", {expense}).front().text("bank_status"),
            "pending");
}

// Follows one payment through its states. Unlike a deleted batch, a reverted payment stays visible
// with its status changed, while its expense is hidden and its charge is unlinked, so the full 60
// is owed again.
TEST_F(CardPaymentsTest, RecordedPaymentConfirmAndRevert) {
  const QString ch = charge(c, 60, localMs(2024, 5, 1));
  NewCcPayment p;
  p.cardId = c;
  p.amount = 60;
  p.paymentDate = localMs(2024, 5, 20);
  p.name = QStringLiteral("  May  ");
  p.sourceAccountId = QStringLiteral("acct");
  const QString pay = cards.insertPayment(p);
  const auto stored = cards.getPaymentById(pay);
  EXPECT_EQ(stored->allCleared, 1);
  EXPECT_EQ(stored->name, "May");
  EXPECT_EQ(stored->bankPaymentStatus, "pending");
  cards.markChargesPaid({ch}, pay);
  const QString expense = bankSide("e1", "cc_payment_id", pay);
  EXPECT_EQ(cards.getChargesForPayment(pay).size(), 1u);

  cards.confirmBankPayment(pay, localMs(2024, 5, 22));
  EXPECT_EQ(cards.getPaymentById(pay)->bankPaymentStatus, "confirmed");
  EXPECT_EQ(scalar("SELECT date FROM expenses WHERE id = ?", {expense}), localMs(2024, 5, 22));

  cards.revertBankPayment(pay);
  EXPECT_EQ(scalar("SELECT is_hidden FROM expenses WHERE id = ?", {expense}), 1);
  EXPECT_EQ(row(ch)->status, "billed");
  EXPECT_FALSE(row(ch)->paymentId);
  const auto reverted = cards.getPaymentById(pay);
  EXPECT_EQ(reverted->bankPaymentStatus, "reverted");
  EXPECT_EQ(reverted->isHidden, 0);
  EXPECT_DOUBLE_EQ(cards.statementTotalAll(), 60.0);

  // Text is trimmed before storing, and a name of blanks only becomes null, not an empty string.
  cards.updatePaymentDetails(pay, QStringLiteral("cc-payments"), QStringLiteral("   "), QStringLiteral(" note "));
  EXPECT_FALSE(cards.getPaymentById(pay)->name);
  EXPECT_EQ(cards.getPaymentById(pay)->notes, "note");
}

// Both expenses have the same date, so the expense date cannot be what picks "second"; the two
// batches differ by a day. A card without payments of its own takes the account last used on
// another card.
TEST_F(CardPaymentsTest, LastUsedAccountFallsBackToAnyCardThenNothing) {
  EXPECT_FALSE(cards.getLastUsedAccountIdForCard(c));
  const QString other = card("Other");
  const QString older = cards.confirmPayment(other, false, localMs(2024, 4, 1), 10);
  const QString newer = cards.confirmPayment(other, false, localMs(2024, 4, 2), 10);
  bankSide("e1", "cc_payment_batch_id", older, "first");
  bankSide("e2", "cc_payment_batch_id", newer, "second");
  EXPECT_EQ(cards.getLastUsedAccountIdForCard(c), "second");
}

TEST_F(CardPaymentsTest, PaymentsFromAnAccountSkipRevertedAndArchivedCards) {
  // Status defaults to pending, so the calls below that pass none make payments not yet posted.
  auto pay = [&](const QString& cardId, double amount, qint64 date, const QString& status = "pending") {
    NewCcPayment p;
    p.cardId = cardId;
    p.amount = amount;
    p.paymentDate = date;
    p.bankPaymentStatus = status;
    p.sourceAccountId = QStringLiteral("acct");
    return cards.insertPayment(p);
  };
  const QString archived = card("Archived");
  // The window starts at the account's snapshot, recorded before the payments.
  db.insert(BankSnapshotsCompanion::insert("s1", "acct", 0, localMs(2024, 5, 1), clock.now()));
  pay(c, 100, localMs(2024, 5, 1));
  pay(c, 7, localMs(2024, 5, 31));  // the upper bound is inclusive
  pay(c, 1000, localMs(2024, 5, 10), "reverted");
  pay(archived, 50, localMs(2024, 5, 10));
  pay(c, 3, localMs(2024, 4, 30), "confirmed");  // before the window
  pay(c, 4, localMs(2024, 4, 29));  // not yet posted and recorded since the snapshot: counts whatever its date
  pay(c, 5, localMs(2024, 6, 2), "reverted");
  // Archived only after its payment is stored, so the 50 is left out because of the card's state
  // when the total is read.
  cards.archiveCard(archived);
  // 100 on the lower bound, 7 on the upper bound and the early but pending 4 make 111. The
  // confirmed 3 falls before the window, and reverted payments drop out inside it too, as the 1000
  // shows.
  EXPECT_DOUBLE_EQ(cards.getCcPaymentsForAccount("acct", localMs(2024, 5, 1), localMs(2024, 5, 31)), 111.0);
  EXPECT_EQ(cards.getCcPaymentsForAccount("other", 0, localMs(2025, 1, 1)), 0.0);
}

}  // namespace
