/*
 * Checks loans given to others and the two-way link between their repayments and received money.
 * Logging a repayment writes a payment and an income row and lowers the outstanding balance. Later
 * edits or removals may begin on either side, and the DAO then moves the balance by the
 * difference, kept between zero and the principal. Raw SQL stands in for changes made to the
 * income row or to the balance itself.
 */
#include "dao_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class LoansGivenTest : public DaoTest {
 protected:
  LoansDao& dao = loansDao(db);
  QString lend(double principal) { return dao.insertLoanGiven("Sam", principal, localMs(2024, 1, 5), {}, {}); }
  // Reads the row by id without a filter on its state, and expects it to exist.
  double outstanding(const QString& id) {
    return db.selectOne<LoansGivenData>("WHERE id = ?", {id})->outstandingBalance;
  }
  // Passes on the DAO's result, which is true when the repayment brings the balance to zero.
  bool repay(const QString& loan, double amount, const QString& mrId, bool pending = false) {
    LoanGivenRepaymentInput r;
    r.amount = amount;
    r.receivedDate = localMs(2024, 2, 1);
    r.moneyReceivedId = mrId;
    r.bankAccountId = QStringLiteral("acc");
    // The blanks around the note are there to show that the income row stores it trimmed.
    r.notes = QStringLiteral(" thanks ");
    r.pending = pending;
    return dao.logLoanGivenPayment(loan, r);
  }
};

TEST_F(LoansGivenTest, LoggingClampsAtZeroAndReportsFullyRepaid) {
  const QString a = lend(2000);
  EXPECT_FALSE(repay(a, 500, "mr-1"));
  EXPECT_EQ(outstanding(a), 1500.0);
  const auto mr = db.selectOne<MoneyReceivedData>("WHERE id = 'mr-1'");
  ASSERT_TRUE(mr);
  EXPECT_EQ(mr->source, "Sam");
  EXPECT_EQ(mr->categoryId, QString("loan-repayments"));
  EXPECT_EQ(mr->sourceType, "person");
  EXPECT_EQ(mr->status, "posted");
  EXPECT_EQ(mr->notes, QString("thanks"));
  EXPECT_EQ(dao.loanLinkForIncome("mr-1")->borrower, "Sam");

  const QString b = lend(2000);
  // 2000 - 2500 would be -500; the balance stops at 0 and the loan counts as fully repaid.
  EXPECT_TRUE(repay(b, 2500, "mr-2", true));
  EXPECT_EQ(outstanding(b), 0.0);
  EXPECT_EQ(dao.getLoanGivenById(b)->isActive, 1);  // settling is a separate step
  EXPECT_EQ(db.selectOne<MoneyReceivedData>("WHERE id = 'mr-2'")->status, "pending");
  EXPECT_EQ(dao.activeLoansGiven().front().id, a);  // 1500 before 0
  // The result is the number of rows changed. After it the loan leaves the active list, where it
  // had stayed with a balance of 0.
  EXPECT_EQ(dao.settleLoanGiven(b), 1);
  EXPECT_EQ(dao.activeLoansGiven().size(), 1u);
}

TEST_F(LoansGivenTest, HiddenOrMissingLoanFailsWithoutWriting) {
  const QString a = lend(100);
  dao.archiveLoanGiven(a);
  for (const QString& id : {a, QString("nope")}) {
    try {
      repay(id, 10, "mr-" + id);
      // Records the failure without leaving the test, so the second id is still tried.
      ADD_FAILURE() << "no error for " << id.toStdString();
    } catch (const StateError& e) {
      EXPECT_EQ(e.message(), "Loan given " + id + " not found");
    }
  }
  // Counts cannot be negative, so a sum of 0 proves that both tables are empty.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM money_received") + scalar("SELECT COUNT(*) FROM loan_given_payments"), 0);
}

TEST_F(LoansGivenTest, EditsFromTheIncomeSideStayWithinZeroAndPrincipal) {
  struct Case {
    const char* what;
    double repaid, editedTo, expected;
  };
  // The balance moves by old amount minus new amount. From 1500, an edit of 500 to 300 gives 1700.
  // An edit to -1000 would give 3000 and is cut to the principal of 2000; from 100, an edit of
  // 1900 to 2600 would give -600 and is cut to 0.
  const Case cases[] = {
      {"smaller repayment owes more", 500, 300, 1700},
      {"larger repayment owes less", 500, 800, 1200},
      {"within 0.004 leaves the balance", 500, 500.004, 1500},
      {"never above the principal", 500, -1000, 2000},
      {"never below zero", 1900, 2600, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString loan = lend(2000);
    // The cases share one database, so each needs its own income id.
    const QString mr = dao::newId();
    repay(loan, c.repaid, mr);
    db.customStatement("UPDATE money_received SET amount = ?, received_date = 99, bank_account_id = 'b2' WHERE id = ?",
                       {c.editedTo, mr});
    dao.syncGivenPaymentFromIncome(mr);
    EXPECT_DOUBLE_EQ(outstanding(loan), c.expected);
    // Amount, date and account are copied to the payment in every case, including the one where
    // the difference is too small to move the balance.
    const auto p = dao.loanLinkForIncome(mr)->payment;
    EXPECT_DOUBLE_EQ(p.amount, c.editedTo);
    EXPECT_EQ(p.receivedDate, 99);
    EXPECT_EQ(p.bankAccountId, QString("b2"));
  }
}

TEST_F(LoansGivenTest, RemovalsFromEitherSideAddBackUpToPrincipal) {
  const QString loan = lend(2000);
  repay(loan, 500, "mr-1");
  repay(loan, 200, "mr-2");
  // The repayments left 1300. Raising the balance to 1800 makes the 500 added back overshoot the
  // principal, so the cap is put to work.
  db.customStatement("UPDATE loans_given SET outstanding_balance = 1800 WHERE id = ?", {loan});
  const QString p1 = dao.loanLinkForIncome("mr-1")->payment.id;
  dao.hideLoanGivenPayment(p1);
  EXPECT_EQ(outstanding(loan), 2000.0);  // not 2300
  EXPECT_EQ(db.selectOne<MoneyReceivedData>("WHERE id = 'mr-1'")->isHidden, 1);

  db.customStatement("UPDATE loans_given SET outstanding_balance = 1000 WHERE id = ?", {loan});
  dao.hideGivenPaymentForIncome("mr-2");
  EXPECT_EQ(outstanding(loan), 1200.0);
  EXPECT_EQ(db.selectOne<MoneyReceivedData>("WHERE id = 'mr-2'")->isHidden, 0);  // that side is the caller's
  EXPECT_FALSE(dao.loanLinkForIncome("mr-2"));
  // The payment is already hidden, so a second call finds none to undo and must not add the 200
  // again.
  dao.hideGivenPaymentForIncome("mr-2");
  EXPECT_EQ(outstanding(loan), 1200.0);
}

TEST_F(LoansGivenTest, ListsAndUpdates) {
  const QString a = lend(100), b = lend(200);
  Deliveries<std::vector<LoansGivenData>> settled;
  auto s = dao.watchSettledLoansGiven(settled.sink());
  pumpEvents();
  // Both loans are settled before the next pump, so the two changes arrive as one delivery after
  // the first, empty one. The clock step makes the second loan the later one, which puts it first.
  dao.settleLoanGiven(a);
  clock.advance(10);
  dao.settleLoanGiven(b);
  pumpEvents();
  ASSERT_EQ(settled.values.size(), 2u);
  ASSERT_EQ(settled.values[1].size(), 2u);
  EXPECT_EQ(settled.values[1][0].id, b);
  EXPECT_EQ(dao.updateLoanGiven(a, "Alex", {}, {}), 1);
  EXPECT_EQ(dao.getLoanGivenById(a)->borrowerName, "Alex");
  // Editing the borrower leaves the balance untouched.
  EXPECT_EQ(dao.getLoanGivenById(a)->outstandingBalance, 100.0);
}

}  // namespace
