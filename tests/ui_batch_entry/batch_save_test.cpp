// Saving batch rows against a real database: card charges and credits, bank
// expenses with a bill payment, money received, learned mappings, and the
// all-or-nothing Save All.
#include "batch_fixture.h"

#include "core/database/system_categories.h"
#include "core/utils/merchant_normalizer.h"

using namespace cw;
using namespace cw::test;

namespace {

class BatchSaveTest : public BatchEntryTest {
 protected:
  // The default date is the morning before the fixture's clock, so a save that stored the current
  // time would be noticed. The amount is written with two decimals, so 20 becomes "20.00" and is
  // parsed again on saving.
  BatchRowData row(const QString& merchant, double amount, qint64 date = localMs(2026, 6, 9, 10)) {
    BatchRowData r;
    r.merchant = merchant;
    r.amountText = QString::number(amount, 'f', 2);
    r.date = QDateTime::fromMSecsSinceEpoch(date);
    return r;
  }
  // Sets exactly one side of the target, the card or the bank account, which decides the tables
  // the row goes to. The row is passed by pointer and only has to live for the call.
  void save(bool card, const BatchRowData& r) {
    saveBatchRows(db(), card ? BatchTarget{std::nullopt, cardId} : BatchTarget{accountId, std::nullopt}, {&r});
  }
  // Inserts a new bill on each call, so a test that calls it in a loop has to compare with the id
  // it got in that pass.
  QString billId() {
    BillInput bill;
    bill.name = QStringLiteral("Internet");
    bill.expectedAmount = 60;
    bill.dueDayOfMonth = 28;
    bill.paymentMethod = QStringLiteral("bank");
    return recurringBillsDao(db()).insertBill(bill);
  }
};

// A charge is stored as billed with a positive amount and no cashback type, and its name and notes
// lose the blanks around them. A credit of 20 is stored as -20.
TEST_F(BatchSaveTest, CardChargeAndCredit) {
  BatchRowData charge = row(QStringLiteral("  Blue Bottle Coffee #12 "), 20);
  charge.categoryId = coffeeId;
  charge.notes = QStringLiteral("  team treat ");
  save(true, charge);
  auto stored = db().customSelect(
      "SELECT amount, status, category_id, cashback_type, merchant, notes, charge_date FROM cc_charges", {});
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_DOUBLE_EQ(stored[0].at(0).toReal(), 20);
  EXPECT_EQ(stored[0].at(1).toText(), QStringLiteral("billed"));
  EXPECT_EQ(stored[0].at(2).toText(), coffeeId);
  EXPECT_TRUE(stored[0].at(3).isNull());
  EXPECT_EQ(stored[0].at(4).toText(), QStringLiteral("Blue Bottle Coffee #12"));
  EXPECT_EQ(stored[0].at(5).toText(), QStringLiteral("team treat"));
  EXPECT_EQ(stored[0].at(6).toInteger(), localMs(2026, 6, 9, 10));  // the time of day is kept
  // The confirmed mapping under the shared key.
  EXPECT_EQ(text("SELECT category_id FROM merchant_category_map WHERE merchant_normalized = ? AND user_confirmed = 1",
                 {normalizeMerchant(QStringLiteral("Blue Bottle Coffee #12"))}),
            coffeeId);

  // The row carries both a category and a credit type. For a credit the type wins: category_id
  // becomes "refund" and the chosen Coffee is not written. The pending flag replaces the billed
  // status.
  BatchRowData credit = row(QStringLiteral("Shoe Store"), 20);
  credit.isIncome = true;
  credit.cashbackType = QStringLiteral("refund");
  credit.isPending = true;
  credit.categoryId = coffeeId;
  save(true, credit);
  stored = db().customSelect("SELECT amount, status, category_id, cashback_type FROM cc_charges WHERE merchant = ?",
                             {QStringLiteral("Shoe Store")});
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_DOUBLE_EQ(stored[0].at(0).toReal(), -20);
  EXPECT_EQ(stored[0].at(1).toText(), QStringLiteral("pending"));
  EXPECT_EQ(stored[0].at(2).toText(), QStringLiteral("refund"));
  EXPECT_EQ(stored[0].at(3).toText(), QStringLiteral("refund"));
}

// A bill and a subscription can still be set on a row when it is saved to a card. The card path
// ignores them and writes one charge, with no bill payment and no bank expense.
TEST_F(BatchSaveTest, CardRowsCarryNoScheduledLinks) {
  BatchRowData charge = row(QStringLiteral("Internet Co"), 60);
  charge.localBillId = billId();
  charge.subscriptionId = QStringLiteral("sub-1");
  save(true, charge);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM recurring_bill_payments"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses"), 0);
}

// The payment belongs to the month of the row's date: 31 March at 18:30 gives a billing month of 1
// March at midnight, while date_paid keeps the full time. The bill's due day, 28, plays no part in
// either value.
TEST_F(BatchSaveTest, BankExpenseWithBillPaysTheBillingMonth) {
  for (bool pending : {false, true}) {
    SCOPED_TRACE(pending ? "pending" : "posted");
    // Both tables are emptied so that each pass finds exactly one row. Payments go first because
    // they hold the id of the expense they are linked to.
    db().customStatement("DELETE FROM recurring_bill_payments", {}, {"recurring_bill_payments"});
    db().customStatement("DELETE FROM expenses", {}, {"expenses"});
    BatchRowData r = row(QStringLiteral("Internet"), 60, localMs(2026, 3, 31, 18, 30));
    r.localBillId = billId();
    r.isPending = pending;
    save(false, r);
    const auto expense = db().customSelect("SELECT id, amount, bank_account_id, bank_status, date FROM expenses", {});
    ASSERT_EQ(expense.size(), 1u);
    EXPECT_DOUBLE_EQ(expense[0].at(1).toReal(), 60);
    EXPECT_EQ(expense[0].at(2).toText(), accountId);
    // A posted expense is stored with a null bank_status, whereas its bill payment spells out
    // "posted". Code that reads both has to treat the null as posted.
    if (pending) EXPECT_EQ(expense[0].at(3).toText(), QStringLiteral("pending"));
    else EXPECT_TRUE(expense[0].at(3).isNull());
    const auto paid = db().customSelect(
        "SELECT billing_month, date_paid, amount_paid, paid_from_account_id, paid_from_account_type, "
        "linked_expense_id, status, bill_id FROM recurring_bill_payments",
        {});
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].at(0).toInteger(), localMs(2026, 3, 1));
    EXPECT_EQ(paid[0].at(1).toInteger(), localMs(2026, 3, 31, 18, 30));
    EXPECT_DOUBLE_EQ(paid[0].at(2).toReal(), 60);
    EXPECT_EQ(paid[0].at(3).toText(), accountId);
    EXPECT_EQ(paid[0].at(4).toText(), QStringLiteral("bank_account"));
    EXPECT_EQ(paid[0].at(5).toText(), expense[0].at(0).toText());
    EXPECT_EQ(paid[0].at(6).toText(), pending ? QStringLiteral("pending") : QStringLiteral("posted"));
    EXPECT_EQ(paid[0].at(7).toText(), *r.localBillId);
  }
}

// A target with neither id is handled as a bank batch: the expense and the bill payment are
// written. The account type must then stay null as well, since a type without an account would
// point at nothing.
TEST_F(BatchSaveTest, BankBatchWithoutAccountWritesNoAccountType) {
  BatchRowData r = row(QStringLiteral("Internet"), 60);
  r.localBillId = billId();
  saveBatchRows(db(), BatchTarget{}, {&r});
  EXPECT_TRUE(text("SELECT bank_account_id FROM expenses") == std::nullopt);
  EXPECT_TRUE(text("SELECT paid_from_account_type FROM recurring_bill_payments") == std::nullopt);
}

// Income on a bank account goes to money_received and leaves no expense behind. Its amount stays
// positive, unlike a card credit, and its status is written out as "posted", unlike the null of a
// bank expense.
TEST_F(BatchSaveTest, BankIncomeIsMoneyReceived) {
  for (bool pending : {false, true}) {
    SCOPED_TRACE(pending ? "pending" : "posted");
    db().customStatement("DELETE FROM money_received", {}, {"money_received"});
    BatchRowData r = row(QStringLiteral("Grandma"), 150);
    r.isIncome = true;
    r.sourceType = QStringLiteral("gift");
    r.isPending = pending;
    save(false, r);
    const auto got =
        db().customSelect("SELECT source, source_type, amount, bank_account_id, status FROM money_received", {});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].at(0).toText(), QStringLiteral("Grandma"));
    EXPECT_EQ(got[0].at(1).toText(), QStringLiteral("gift"));
    EXPECT_DOUBLE_EQ(got[0].at(2).toReal(), 150);
    EXPECT_EQ(got[0].at(3).toText(), accountId);
    EXPECT_EQ(got[0].at(4).toText(), pending ? QStringLiteral("pending") : QStringLiteral("posted"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses"), 0);
  }
}

// The two rows without a category teach nothing, whether saved to the bank or to the card. The
// same shop saved again with a category then adds the one confirmed mapping.
TEST_F(BatchSaveTest, MappingOnlyWithACategory) {
  save(false, row(QStringLiteral("Hardware Store"), 12));
  save(true, row(QStringLiteral("Book Shop"), 8));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM merchant_category_map"), 0);
  BatchRowData r = row(QStringLiteral("Book Shop"), 8);
  r.categoryId = coffeeId;
  save(true, r);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM merchant_category_map WHERE user_confirmed = 1"), 1);
}

// The first row and its mapping come before the failing insert, so finding neither afterwards
// shows that the batch is undone as a whole and not just stopped.
TEST_F(BatchSaveTest, AFailingRowWritesNoneOfTheBatch) {
  // The trigger fires on the exact merchant text, so only the middle row of the three fails.
  db().customStatement(
      "CREATE TRIGGER fail_second BEFORE INSERT ON cc_charges WHEN NEW.merchant = 'Second' "
      "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END",
      {}, {});
  BatchRowData a = row(QStringLiteral("First"), 5);
  a.categoryId = coffeeId;
  const BatchRowData b = row(QStringLiteral("Second"), 6);
  const BatchRowData c = row(QStringLiteral("Third"), 7);
  const BatchTarget card{std::nullopt, cardId};
  // The error must reach the caller, which is how the screen knows that it has to keep its rows.
  EXPECT_ANY_THROW(saveBatchRows(db(), card, {&a, &b, &c}));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM merchant_category_map"), 0);
  db().customStatement("DROP TRIGGER fail_second", {}, {});
  // The same row objects are saved again, so a failed batch must leave them fit for another try.
  // The count of 3 also shows that nothing was left over from the first attempt.
  saveBatchRows(db(), card, {&a, &b, &c});
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges"), 3);
}

}  // namespace
