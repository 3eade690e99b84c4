/*
 * Checks loans that are owed, whose payments are tied to expenses. Logging a payment writes an
 * expense and a payment in one step and lowers the loan by the principal part, not by the full
 * amount. An edit or removal can start from the payment or from the expense, and the DAO must then
 * undo the old principal and apply the new one. The principal may be given, computed from
 * interest, or derived from the stored balances, and much of what follows depends on which of
 * these is available. Helpers read payments and expenses straight from their tables, so hidden
 * rows stay visible to the checks.
 */
#include "dao_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class LoansTest : public DaoTest {
 protected:
  LoansDao& dao = loansDao(db);
  // The principal defaults to 5000, above the balances used in these tests, unless a test needs a
  // tighter figure.
  QString loan(double balance, std::optional<double> apr = {}, double principal = 5000) {
    LoanInput in;
    in.name = "Car loan";
    in.principal = principal;
    in.currentBalance = balance;
    in.apr = apr;
    return dao.insertLoan(in);
  }
  // Works for visible loans; an archived one is not returned by this lookup, so there would be no
  // row to read.
  double balance(const QString& loanId) { return dao.getLoanById(loanId)->currentBalance; }
  LoanPayment payment(const QString& id) { return *db.selectOne<LoanPayment>("WHERE id = ?", {id}); }
  Expense expense(const QString& id) { return *db.selectOne<Expense>("WHERE id = ?", {id}); }
  LoanPaymentInput pay(double amount) {
    LoanPaymentInput p;
    p.amount = amount;
    p.paymentDate = localMs(2024, 3, 15);
    return p;
  }
};

TEST_F(LoansTest, LogPaymentWritesExpenseAndPaymentTogether) {
  const QString l = loan(1000, 0.12);
  LoanPaymentInput in = pay(100);
  in.expenseId = QStringLiteral("exp-1");
  in.notes = QStringLiteral("  march  ");
  in.bankAccountId = QStringLiteral("acc");
  in.pending = true;
  const QString pid = dao.logPayment(l, in);
  const Expense e = expense("exp-1");
  EXPECT_EQ(e.merchant, "Car loan");
  EXPECT_EQ(e.categoryId, QString("loan-payments"));
  EXPECT_EQ(e.notes, QString("march"));
  EXPECT_EQ(e.bankStatus, QString("pending"));
  EXPECT_EQ(e.bankAccountId, QString("acc"));
  EXPECT_EQ(e.createdTs, clock.now());
  const LoanPayment p = payment(pid);
  EXPECT_EQ(p.expenseId, QString("exp-1"));
  EXPECT_EQ(p.balanceBefore, 1000.0);
  // One month of interest is 1000 * 0.12 / 12 = 10, so 90 of the 100 is principal and 1000 falls
  // to 910.
  EXPECT_EQ(p.newBalance, 910.0);
  // The computed split is used for the balance but not stored; these columns stay empty unless the
  // input supplies them.
  EXPECT_FALSE(p.principalPortion);
  EXPECT_FALSE(p.interestPortion);
  EXPECT_DOUBLE_EQ(*p.dailyInterest, 0.12 / 365 * 1000);
  EXPECT_EQ(balance(l), 910.0);
  EXPECT_EQ(dao.loanLinkForExpense("exp-1")->loanName, "Car loan");

  // A failure in the second half leaves neither row.
  db.customStatement("CREATE TRIGGER refuse BEFORE INSERT ON loan_payments BEGIN SELECT RAISE(ABORT, 'no'); END");
  // The trigger stops the payment insert after the expense has been written. One expense and a
  // balance of 910 prove that the whole step was rolled back.
  EXPECT_THROW(dao.logPayment(l, pay(50)), DatabaseError);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses"), 1);
  EXPECT_EQ(balance(l), 910.0);
}

TEST_F(LoansTest, SplitAndClamping) {
  struct Case {
    const char* what;
    double balance;
    std::optional<double> apr;
    LoanPaymentInput in;
    double loanAfter;
    // Kept apart from the loan's own balance because the two can differ: the loan stops at 0,
    // while the payment records an explicit balance as given.
    double storedNewBalance;
  };
  auto with = [&](double amount, std::optional<double> principal, std::optional<double> explicitBalance) {
    LoanPaymentInput p = pay(amount);
    p.principalPortion = principal;
    p.explicitNewBalance = explicitBalance;
    return p;
  };
  // At 12% the monthly interest on 1000 is 10. A payment of 5 does not cover it, so the principal
  // is 0 and the balance stays at 1000 instead of growing. A given principal of 60 replaces the
  // computed 90 and leaves 940.
  const Case cases[] = {
      {"no APR: all principal", 1000, {}, with(100, {}, {}), 900, 900},
      {"APR 12%: interest first", 1000, 0.12, with(100, {}, {}), 910, 910},
      {"interest above amount: principal 0", 1000, 0.12, with(5, {}, {}), 1000, 1000},
      {"given principal wins", 1000, 0.12, with(100, 60, {}), 940, 940},
      {"larger than the balance", 80, {}, with(100, {}, {}), 0, 0},
      {"explicit negative balance", 500, {}, with(100, {}, -20), 0, -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString l = loan(c.balance, c.apr);
    const LoanPayment p = payment(dao.logPayment(l, c.in));
    EXPECT_DOUBLE_EQ(balance(l), c.loanAfter);
    EXPECT_DOUBLE_EQ(*p.newBalance, c.storedNewBalance);
    // What was given is stored and what was computed is not, so an empty input must read back
    // empty.
    EXPECT_EQ(p.principalPortion, c.in.principalPortion);
    // The daily interest is recorded only when the loan has a rate.
    EXPECT_EQ(p.dailyInterest.has_value(), c.apr.has_value());
  }
}

TEST_F(LoansTest, MissingLoanFailsWithoutWriting) {
  try {
    dao.logPayment("nope", pay(10));
    FAIL();
  } catch (const StateError& e) {
    EXPECT_EQ(e.message(), "Loan nope not found");
  }
  // The loan is looked up before anything is written, so neither table gains a row.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses") + scalar("SELECT COUNT(*) FROM loan_payments"), 0);
}

TEST_F(LoansTest, EditFromLoanSideOverwritesExpense) {
  const QString l = loan(1000);
  LoanPaymentInput in = pay(100);
  in.principalPortion = 90;
  in.interestPortion = 10;
  in.notes = QStringLiteral("n");
  const QString pid = dao.logPayment(l, in);
  EXPECT_EQ(balance(l), 910.0);
  LoanPaymentUpdate u;
  u.amount = 200;
  u.paymentDate = localMs(2024, 3, 20);
  u.interestPortion = 20;  // principal computed: 180
  u.bankAccountId = QStringLiteral("acc2");
  u.pending = true;
  dao.updatePayment(pid, u);
  // The old principal goes back on first, then the new one comes off. The new one is 200 - 20
  // because the update gives interest but no principal.
  EXPECT_EQ(balance(l), 820.0);  // 910 + 90 - 180
  const LoanPayment p = payment(pid);
  EXPECT_EQ(p.newBalance, 820.0);
  EXPECT_FALSE(p.principalPortion);
  // The balance before the payment still describes the moment it was logged, so an edit leaves it
  // alone.
  EXPECT_EQ(p.balanceBefore, 1000.0);
  const Expense e = expense(*p.expenseId);
  EXPECT_EQ(e.amount, 200.0);
  EXPECT_EQ(e.date, u.paymentDate);
  // The update carries no note, and an empty field overwrites the old text.
  EXPECT_FALSE(e.notes);
  EXPECT_EQ(e.bankAccountId, QString("acc2"));
  EXPECT_EQ(e.bankStatus, QString("pending"));
}

TEST_F(LoansTest, EditFromExpenseSideMovesPrincipalOnly) {
  const QString l = loan(1000);
  LoanPaymentInput in = pay(100);
  in.principalPortion = 90;
  in.interestPortion = 10;
  const QString pid = dao.logPayment(l, in);
  const QString eid = *payment(pid).expenseId;

  // Within 0.004: only amount, date and account are copied.
  db.customStatement("UPDATE expenses SET amount = 100.004, date = 77, bank_account_id = 'acc' WHERE id = ?", {eid});
  // The difference of 0.004 counts as rounding, so split and balances stay as they are although
  // the new amount is copied.
  dao.syncPaymentFromExpense(eid);
  LoanPayment p = payment(pid);
  EXPECT_DOUBLE_EQ(p.amount, 100.004);
  EXPECT_EQ(p.paymentDate, 77);
  EXPECT_EQ(p.bankAccountId, QString("acc"));
  EXPECT_EQ(p.principalPortion, 90.0);
  EXPECT_EQ(p.newBalance, 910.0);
  EXPECT_EQ(balance(l), 910.0);

  db.customStatement("UPDATE expenses SET amount = 150 WHERE id = ?", {eid});
  dao.syncPaymentFromExpense(eid);
  p = payment(pid);
  // The interest of 10 is held fixed and the rest becomes principal: 150 - 10 = 140. The loan then
  // moves from 910 to 910 + 90 - 140 = 860.
  EXPECT_DOUBLE_EQ(*p.principalPortion, 140);
  EXPECT_DOUBLE_EQ(*p.interestPortion, 10);
  EXPECT_DOUBLE_EQ(*p.newBalance, 860);
  EXPECT_DOUBLE_EQ(balance(l), 860);
}

TEST_F(LoansTest, ExpenseSideWithoutStoredSplitTakesInterestAsZero) {
  const QString l = loan(1000);
  LoanPaymentInput in = pay(100);
  in.explicitNewBalance = 950;  // no split stored, principal known from the balances: 50
  const QString pid = dao.logPayment(l, in);
  // With a balance before of 1000 and after of 950 the principal could still be derived as 50.
  // Clearing one of them removes that route as well.
  db.customStatement("UPDATE loan_payments SET balance_before = NULL WHERE id = ?", {pid});  // now unknown
  const QString eid = *payment(pid).expenseId;
  db.customStatement("UPDATE expenses SET amount = 120 WHERE id = ?", {eid});
  dao.syncPaymentFromExpense(eid);
  EXPECT_DOUBLE_EQ(*payment(pid).principalPortion, 120);
  EXPECT_DOUBLE_EQ(*payment(pid).interestPortion, 0);
  // With the old principal unknown nothing is added back, so the new 120 comes straight off 950.
  EXPECT_DOUBLE_EQ(balance(l), 830);
}

TEST_F(LoansTest, HidingFromEitherSideRestoresTheBalance) {
  // The principal equals the starting balance here, so that a later restore can go above it.
  const QString l = loan(1000, {}, 1000);
  LoanPaymentInput in = pay(100);
  in.principalPortion = 90;
  const QString p1 = dao.logPayment(l, in);
  const QString p2 = dao.logPayment(l, in);
  EXPECT_EQ(balance(l), 820.0);

  dao.hidePayment(p1);
  EXPECT_EQ(balance(l), 910.0);
  EXPECT_EQ(payment(p1).isHidden, 1);
  // Hiding from the loan side takes the expense with it.
  EXPECT_EQ(expense(*payment(p1).expenseId).isHidden, 1);
  dao.hidePayment(p1);  // already hidden: nothing more
  EXPECT_EQ(balance(l), 910.0);

  const QString e2 = *payment(p2).expenseId;
  // The expense is already hidden when the call is made, as it is when a removal starts from that
  // side. The call then hides the payment and adds its 90 to 910.
  db.customStatement("UPDATE expenses SET is_hidden = 1 WHERE id = ?", {e2});
  dao.hidePaymentForExpense(e2);
  EXPECT_EQ(balance(l), 1000.0);
  EXPECT_EQ(payment(p2).isHidden, 1);
  EXPECT_FALSE(dao.loanLinkForExpense(e2));

  // No upper limit when adding back; no stored principal leaves it alone.
  const QString p3 = dao.logPayment(l, in);
  // The payment had left 910. Starting from 980, adding 90 back gives 1070, which shows that owed
  // loans have no cap at the principal, unlike loans given.
  db.customStatement("UPDATE loans SET current_balance = 980 WHERE id = ?", {l});
  dao.hidePayment(p3);
  EXPECT_DOUBLE_EQ(balance(l), 1070);  // above the principal of 1000
  db.customStatement("UPDATE loans SET current_balance = 1000 WHERE id = ?", {l});
  const QString p4 = dao.logPayment(l, in);
  db.customStatement("UPDATE loans SET current_balance = 999 WHERE id = ?", {l});
  // Both columns must be cleared: with the balance before still present, the principal of 90 could
  // be worked out from the two balances.
  db.customStatement("UPDATE loan_payments SET principal_portion = NULL, balance_before = NULL WHERE id = ?", {p4});
  dao.hidePayment(p4);
  EXPECT_DOUBLE_EQ(balance(l), 999);
}

TEST_F(LoansTest, AttachExpenseOnlyOnce) {
  const QString l = loan(1000);
  addExpense("e1", 100, 10, QStringLiteral("acc"));
  // The payment takes its amount, date and account from the existing expense, and no second
  // expense is made. Without a rate, all 100 is principal.
  dao.attachExpenseToLoan("e1", l);
  EXPECT_EQ(balance(l), 900.0);
  const auto link = dao.loanLinkForExpense("e1");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->payment.bankAccountId, QString("acc"));
  EXPECT_EQ(link->payment.paymentDate, 10);
  // A repeated call must not charge the loan twice, so an expense that already has a payment is
  // left alone.
  dao.attachExpenseToLoan("e1", l);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM loan_payments"), 1);
  EXPECT_EQ(balance(l), 900.0);
  // An unknown expense is ignored without an error, in contrast to logging against an unknown
  // loan.
  dao.attachExpenseToLoan("missing", l);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM loan_payments"), 1);

  // Two visible payments for one expense: the lookup refuses to pick one.
  addExpense("e2", 1, 1);
  dao.attachExpenseToLoan("e2", l);
  // Without a condition this points both payments at the same expense, a state that attaching does
  // not produce.
  db.customStatement("UPDATE loan_payments SET expense_id = 'e1'");
  EXPECT_THROW(dao.loanLinkForExpense("e1"), StateError);
}

TEST_F(LoansTest, UpdateLoanWritesDefaultsAndArchiveHidesOnlyTheLoan) {
  LoanInput in;
  in.name = "L";
  in.principal = 100;
  in.currentBalance = 100;
  in.notes = QStringLiteral("note");
  in.countAgainstNetWorth = true;
  const QString l = dao.insertLoan(in);
  EXPECT_EQ(dao.getLoanById(l)->countAgainstNetWorth, 1);
  // The note and the net worth flag are left unset. An update writes these defaults over the
  // stored values, so a caller has to pass everything it wants to keep.
  LoanInput u;
  u.name = "L2";
  u.principal = 100;
  u.currentBalance = 90;
  EXPECT_EQ(dao.updateLoan(l, u), 1);
  const Loan got = *dao.getLoanById(l);
  EXPECT_EQ(got.countAgainstNetWorth, 0);
  EXPECT_FALSE(got.notes);
  EXPECT_EQ(got.name, "L2");
  const QString pid = dao.logPayment(l, pay(10));
  EXPECT_EQ(dao.archiveLoan(l), 1);
  EXPECT_FALSE(dao.getLoanById(l));
  // Payments outlive the archived loan as visible rows, so their expenses keep their history.
  EXPECT_EQ(payment(pid).isHidden, 0);
  // No matching row gives a count of 0, not an error.
  EXPECT_EQ(dao.updateLoan("missing", u), 0);
}

TEST_F(LoansTest, AnEditKeepsTheOriginationDateCurrencyAndLenderTextTheFormDoesNotShow) {
  LoanInput in;
  in.name = "Car";
  in.principal = 9000;
  in.currentBalance = 8000;
  const QString l = dao.insertLoan(in);
  // Imported loans carry these; the loan form shows none of them.
  db.customStatement(
      "UPDATE loans SET origination_date = 1700000000000, currency = 'CAD', institution = 'Old Lender' WHERE id = ?1",
      {l});
  // The input sets none of the three columns changed above, so they survive only if the update
  // leaves them out. Notes behave differently and are cleared when empty.
  LoanInput edit = in;
  edit.name = "Car loan";
  edit.currentBalance = 7900;
  ASSERT_EQ(dao.updateLoan(l, edit), 1);
  const Loan got = *dao.getLoanById(l);
  EXPECT_EQ(got.name, "Car loan");
  EXPECT_DOUBLE_EQ(got.currentBalance, 7900);
  EXPECT_EQ(got.originationDate, std::optional<qint64>(1700000000000));
  EXPECT_EQ(got.currency, "CAD");
  EXPECT_EQ(got.institution, QStringLiteral("Old Lender"));
}

TEST_F(LoansTest, PaymentTxForBothKindsAndTheirTables) {
  const QString l = loan(1000);
  LoanPaymentInput pending = pay(10);
  pending.pending = true;
  pending.notes = QStringLiteral("p");
  const QString p1 = dao.logPayment(l, pending);
  const QString p2 = dao.logPayment(l, pay(20));
  // Breaks the link to the expense, so this payment has no transaction to show.
  db.customStatement("UPDATE loan_payments SET expense_id = NULL WHERE id = ?", {p2});
  const QString given = dao.insertLoanGiven("Sam", 500, 1, {}, {});
  LoanGivenRepaymentInput r;
  r.amount = 50;
  r.moneyReceivedId = QStringLiteral("mr-1");
  r.pending = true;
  dao.logLoanGivenPayment(given, r);

  Deliveries<QHash<QString, LoanPaymentTx>> owed, lent;
  // The flag selects the kind of loan: false pairs payments with expenses, true pairs repayments
  // with received money. The result maps a payment id to its transaction.
  auto s1 = dao.watchPaymentTx(l, false, owed.sink());
  auto s2 = dao.watchPaymentTx(given, true, lent.sink());
  pumpEvents();
  ASSERT_EQ(owed.values.size(), 1u);
  EXPECT_EQ(owed.values[0].size(), 1);  // the payment without an expense is left out
  EXPECT_EQ(owed.values[0].value(p1), (LoanPaymentTx{*payment(p1).expenseId, true, QString("p")}));
  ASSERT_EQ(lent.values.size(), 1u);
  ASSERT_EQ(lent.values[0].size(), 1);
  // The repayment's own id is not known here, so the single entry is read through the iterator.
  EXPECT_EQ(lent.values[0].begin()->txId, "mr-1");
  EXPECT_TRUE(lent.values[0].begin()->pending);

  // The last argument names the table that raw SQL has changed, and live queries that read it are
  // run again. An empty bank status then counts as not pending.
  db.customStatement("UPDATE expenses SET bank_status = NULL", {}, {"expenses"});
  pumpEvents();
  ASSERT_EQ(owed.values.size(), 2u);
  EXPECT_FALSE(owed.values[1].value(p1).pending);
  EXPECT_EQ(lent.values.size(), 1u);  // expenses are not its table
  // The mirror case: the lent stream is delivered a second time and the owed stream stays at two.
  db.customStatement("UPDATE money_received SET status = 'posted'", {}, {"money_received"});
  pumpEvents();
  ASSERT_EQ(lent.values.size(), 2u);
  EXPECT_FALSE(lent.values[1].begin()->pending);
  EXPECT_EQ(owed.values.size(), 2u);
}

TEST_F(LoansTest, LoansWithPaymentsCountsVisiblePayments) {
  const QString big = loan(2000), small = loan(100);
  dao.logPayment(small, pay(10));
  // Logged and hidden at once, so the second loan has two payments in the table but one to count.
  dao.hidePayment(dao.logPayment(small, pay(10)));
  const auto list = dao.loansWithPayments();
  ASSERT_EQ(list.size(), 2u);
  // The loan without payments must still be listed, with a count of 0. It comes first, owing 2000
  // against 90.
  EXPECT_EQ(list[0].loan.id, big);
  EXPECT_EQ(list[0].paymentCount, 0);
  EXPECT_EQ(list[1].paymentCount, 1);
}

}  // namespace
