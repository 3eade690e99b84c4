// The rules of reconcile-and-pay without its screen: the balance the payment
// is checked against, the confirm gate, and the one-transaction payment.
#include "cards_fixture.h"
#include "base/errors.h"
#include "features/credit_cards/reconcile_logic.h"

using namespace cw;
using namespace cw::test;

namespace {

// The id doubles as the name. An empty snapshot stands for an account whose balance was never
// recorded, which is not the same as a balance of 0.
BankAccountWithSnapshot account(const QString& id, std::optional<double> snapshot) {
  BankAccountWithSnapshot a;
  a.id = id;
  a.name = id;
  a.lastBalance = snapshot;
  return a;
}

// The id is the amount as text, so two charges of the same amount in one list would share an id.
CcChargeRow billed(double amount) {
  CcChargeRow c;
  c.id = QString::number(amount);
  c.amount = amount;
  c.status = QStringLiteral("billed");
  return c;
}

// Each case starts from one gate that can be confirmed, 300 + 200 billed against a snapshot of
// 1000, and changes only what its name says. A wrong flag therefore points at a single rule. The
// adjustment case shows the sum: 500 + 600 = 1100, which is more than 1000.
TEST(ReconcileGate, BalanceAndConfirmRules) {
  struct Case {
    const char* name;
    std::function<void(ReconcileGate&)> set;
    bool canConfirm;
    bool noSnapshot;
    bool willOverdraft;
  };
  const std::vector<Case> cases = {
      {"enough on the snapshot", [](ReconcileGate&) {}, true, false, false},
      {"the estimate wins over the snapshot", [](ReconcileGate& g) { g.estimates["a"] = 100; }, false, false, true},
      {"overdraft acknowledged",
       [](ReconcileGate& g) {
         // 100 does not cover the 500 owed. Acknowledging lifts the block on confirming but leaves
         // willOverdraft true, so the warning and the permission are separate facts.
         g.estimates["a"] = 100;
         g.overdraftAcknowledged = true;
       },
       true, false, true},
      {"the adjustment counts", [](ReconcileGate& g) { g.adjustment = 600; }, false, false, true},
      {"no snapshot, an estimate is not enough",
       [](ReconcileGate& g) {
         // The estimate of 9000 would easily cover 500, yet confirming stays blocked: the missing
         // snapshot decides, and it does not count as an overdraft.
         g.accounts = {account("a", std::nullopt)};
         g.estimates["a"] = 9000;
       },
       false, true, false},
      {"none chosen", [](ReconcileGate& g) { g.selectedAccountId.reset(); }, false, false, false},
      {"a chosen id no longer listed", [](ReconcileGate& g) { g.selectedAccountId = QStringLiteral("gone"); }, false,
       false, false},
      {"nothing listed", [](ReconcileGate& g) {
         // With no account listed there is nothing to choose, so an empty choice passes here,
         // while the same empty choice beside a listed account blocks.
         g.accounts.clear();
         g.selectedAccountId.reset();
       },
       true, false, false},
      {"statement does not parse", [](ReconcileGate& g) { g.statementText = QStringLiteral("12.3.4"); }, false, false,
       false},
      {"statement 0 parses", [](ReconcileGate& g) { g.statementText = QStringLiteral("0"); }, true, false, false},
      {"saving", [](ReconcileGate& g) { g.saving = true; }, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReconcileGate g;
    g.charges = {billed(300), billed(200)};
    g.accounts = {account("a", 1000)};
    g.selectedAccountId = QStringLiteral("a");
    // The grouping comma must be accepted by the parser, otherwise every case expecting true would
    // fail.
    g.statementText = QStringLiteral("1,234.56");
    // Runs after the defaults are filled in, so that the case's change overrides them.
    c.set(g);
    EXPECT_EQ(g.canConfirm(), c.canConfirm);
    EXPECT_EQ(g.noSnapshot(), c.noSnapshot);
    EXPECT_EQ(g.willOverdraft(), c.willOverdraft);
  }
  // The adjustment is part of the charges sum, 300 + 200 + 20 = 520, and the difference is
  // statement minus sum: 1234.56 - 520 = 714.56.
  ReconcileGate g;
  g.charges = {billed(300), billed(200)};
  g.adjustment = 20;
  g.statementText = QStringLiteral("1,234.56");
  EXPECT_DOUBLE_EQ(g.chargesSum(), 520.0);
  EXPECT_DOUBLE_EQ(*g.difference(), 714.56);
  // Amounts match when they are less than a cent apart in either direction; a full cent is already
  // a mismatch.
  EXPECT_TRUE(reconcileAmountsMatch(0.004));
  EXPECT_TRUE(reconcileAmountsMatch(-0.009));
  EXPECT_FALSE(reconcileAmountsMatch(0.01));
}

// The first id wins if it is listed, then the second. Failing both, a sole account is taken, while
// two accounts leave the choice open rather than guess.
TEST(ReconcileGate, AccountChoice) {
  const std::vector<BankAccountWithSnapshot> two = {account("a", 1), account("b", 1)};
  EXPECT_EQ(chooseReconcileAccount(two, QStringLiteral("b"), std::nullopt), "b");
  EXPECT_EQ(chooseReconcileAccount(two, QStringLiteral("gone"), QStringLiteral("a")), "a");
  EXPECT_EQ(chooseReconcileAccount(two, std::nullopt, std::nullopt), std::nullopt);
  // Neither id is listed, but there is only one account to pay from.
  EXPECT_EQ(chooseReconcileAccount({account("a", 1)}, QStringLiteral("gone"), QStringLiteral("x")), "a");
}

class ReconcilePaymentTest : public CardsTest {
 protected:
  // Members are initialised in this order, after the CardsTest base that provides db, so each test
  // starts with the card and the account already stored.
  QString cardId = card(QStringLiteral("Travel Card"));
  QString accountId = bankAccountsDao(db).insertAccount([] {
    NewBankAccount a;
    a.name = QStringLiteral("Checking");
    return a;
  }());

  // The extras add 20 + 25 = 45 to whatever is billed on the card. Tests that need other values
  // change their own copy.
  ReconcilePayment payment() {
    ReconcilePayment p;
    p.cardId = cardId;
    p.cardName = QStringLiteral("Travel Card");
    p.adjustment = 20;
    p.interest = 25;
    p.pending = true;
    p.paymentDateMs = localMs(2024, 6, 1, 9);
    p.bankAccountId = accountId;
    return p;
  }
};

TEST_F(ReconcilePaymentTest, WritesChargesBatchExpenseAndFilesTogether) {
  charge(cardId, 300, localMs(2024, 5, 2, 9));
  charge(cardId, 200, localMs(2024, 5, 3, 9));
  // Still pending, so it must stay out of the payment: 300 + 200 + 20 + 25 = 545, without the 70.
  charge(cardId, 70, localMs(2024, 5, 30, 9), QStringLiteral("pending"));
  QString filedFor;
  const ReconcileResult r = confirmReconcilePayment(db, payment(), [&](const QString& id) { filedFor = id; });
  EXPECT_EQ(filedFor, r.batchId);
  EXPECT_DOUBLE_EQ(r.paymentAmount, 545.0);
  // Four rows: the two billed charges and the two extras, which are stored as charges already paid
  // by this batch.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE status = 'paid' AND payment_batch_id = ?", {r.batchId}), 4);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE status = 'pending'"), 1);
  // Both extras carry the payment date, not the date of any charge they accompany.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE charge_date = ? AND merchant IN "
                   "('Statement adjustment', 'Interest charge')",
                   {localMs(2024, 6, 1, 9)}),
            2);
  EXPECT_EQ(scalar("SELECT is_pending FROM cc_payment_batches WHERE id = ?", {r.batchId}), 1);
  // The pending flag reaches the bank expense as well as the batch, and the expense holds the full
  // 545, extras included.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses WHERE cc_payment_batch_id = ? AND bank_status = 'pending' "
                   "AND notes = 'Credit card payment' AND merchant = 'CC Payment - Travel Card' "
                   "AND category_id = 'cc-payments' AND amount = 545",
                   {r.batchId}),
            1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_payments"), 0);
}

// A negative adjustment is ignored, not subtracted: the payment is 300, not 295. Without a bank
// account the batch is still written, but no expense is.
TEST_F(ReconcilePaymentTest, ZeroOrMissingExtrasAddNoCharge) {
  charge(cardId, 300, localMs(2024, 5, 2, 9));
  ReconcilePayment p = payment();
  p.adjustment = -5;
  p.interest = 0;
  p.bankAccountId.reset();
  p.pending = false;
  const ReconcileResult r = confirmReconcilePayment(db, p);
  EXPECT_DOUBLE_EQ(r.paymentAmount, 300.0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses"), 0);
  EXPECT_EQ(scalar("SELECT is_pending FROM cc_payment_batches"), 0);
}

// The callback runs inside the transaction, so its exception must undo the extras, the batch, the
// expense and the change of status. Anything left behind would be doubled by the retry.
TEST_F(ReconcilePaymentTest, AFailingLastStepLeavesNothingAndARetryWritesOnce) {
  charge(cardId, 300, localMs(2024, 5, 2, 9));
  EXPECT_THROW(confirmReconcilePayment(db, payment(), [](const QString&) { throw DomainException("File exceeds 25 MB limit"); }),
               DomainException);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges"), 1);
  // The original charge is billed again and tied to no batch, which is what lets the retry pick it
  // up.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE status = 'billed' AND payment_batch_id IS NULL"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_payment_batches"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses"), 0);

  const ReconcileResult r = confirmReconcilePayment(db, payment());
  // 300 + 20 + 25, the same amount a first attempt would have paid.
  EXPECT_DOUBLE_EQ(r.paymentAmount, 345.0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_charges WHERE merchant = 'Statement adjustment'"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM cc_payment_batches"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses"), 1);
}

TEST_F(ReconcilePaymentTest, LoadKeepsTabAccountsAndEstimates) {
  charge(cardId, 300, localMs(2024, 5, 2, 9));
  // Inserted second but dated earlier, so the order checked below can only come from the date.
  charge(cardId, 100, localMs(2024, 4, 2, 9));
  NewBankAccount hidden;
  hidden.name = QStringLiteral("Not in tab");
  hidden.includeInTab = false;
  bankAccountsDao(db).insertAccount(hidden);
  bankAccountsDao(db).insertSnapshot(accountId, 800, localMs(2024, 5, 1, 9));
  // Spending after the snapshot of 800 gives the estimate something to take into account.
  addExpense(QStringLiteral("e1"), 50, localMs(2024, 5, 10, 9), accountId);
  const ReconcileLoad load = loadReconcile(db, cardId, QDate(2024, 5, 20));
  ASSERT_EQ(load.charges.size(), 2u);
  EXPECT_DOUBLE_EQ(load.charges[0].amount, 100.0);  // oldest first
  // Stops the test here on a wrong count, before the list is indexed.
  ASSERT_EQ(load.accounts.size(), 1u);
  EXPECT_EQ(load.accounts[0].id, accountId);
  ASSERT_TRUE(load.estimates.count(accountId));
  // Compares with the loaded estimate rather than a fixed figure: what matters is that the
  // estimate is used in place of the snapshot.
  EXPECT_DOUBLE_EQ(*reconcileBalance(load.accounts[0], load.estimates), load.estimates.at(accountId));
  EXPECT_FALSE(load.lastUsedAccountId);
}

}  // namespace
