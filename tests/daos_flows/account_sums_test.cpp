/*
 * Checks the per-account money sums of the expense and income DAOs: which rows count towards one
 * account's total between two moments, and which are left out. Both tests write rows through the
 * fixture's helpers and patch single columns with set() to hide a row, leave it pending or tie it
 * to a transfer. They then compare the sum with the amounts expected to remain.
 */
#include "daos_accounts/dao_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class AccountSumsTest : public DaoTest {
 protected:
  const QString acct = QStringLiteral("acct");
  const QString other = QStringLiteral("other");
  const qint64 from = localMs(2024, 3, 1);
  // The end belongs to the window: a row at exactly this moment counts, one a millisecond later
  // does not.
  const qint64 to = localMs(2024, 3, 31, 23, 59);
  void SetUp() override {
    for (const QString& id : {acct, other})
      db.insert(BankAccountsCompanion::insert(id, id, clock.now()));
  }
  // SQL cannot bind table and column names, so they are joined into the text; the value and the id
  // are bound.
  void set(const QString& table, const QString& id, const QString& column, const SqlValue& v) {
    db.customStatement("UPDATE " + table + " SET " + column + " = ? WHERE id = ?", {v, id}, {table});
  }
  QString addPeriod(const QString& id, double net, qint64 payDate, const QString& account) {
    auto p = IncomePeriodsCompanion::insert(id, net, net, QStringLiteral("salary"), payDate, clock.now());
    p.bankAccountId = account;
    db.insert(p);
    return id;
  }
};

// Each amount exceeds the sum of all smaller ones, for example 400 against 10 + 20 + 1 + 2 + 4 =
// 37. No two sets of rows share a total, so a wrong sum tells which rows slipped in or dropped
// out.
TEST_F(AccountSumsTest, ExpenseSumsTakeTheWindowInclusiveAndSkipHiddenAndCardRows) {
  auto& dao = expensesDao(db);
  EXPECT_EQ(dao.getAccountLinkedExpensesTotal(acct, from, to), 0.0);
  addExpense("atStart", 10, from, acct);
  addExpense("atEnd", 20, to, acct);
  addExpense("before", 400, from - 1, acct);
  addExpense("after", 800, to + 1, acct);
  addExpense("otherAcct", 1600, from + 5, other);
  addExpense("noAcct", 3200, from + 5);
  set("expenses", addExpense("hidden", 6400, from + 5, acct), "is_hidden", qint64(1));
  set("expenses", addExpense("card", 12800, from + 5, acct), "cc_payment_id", QStringLiteral("p1"));
  set("expenses", addExpense("transfer", 1, from + 5, acct), "transfer_id", QStringLiteral("t1"));
  set("expenses", addExpense("cardTransfer", 2, from + 5, acct), "transfer_id", QStringLiteral("t2"));
  set("expenses", "cardTransfer", "cc_payment_id", QStringLiteral("p2"));
  set("expenses", addExpense("pending", 4, from + 5, acct), "status", QStringLiteral("pending"));
  // The transfer side (1) and the pending row (4) count like plain expenses, while cardTransfer
  // (2) drops out for its cc_payment_id.
  EXPECT_DOUBLE_EQ(dao.getAccountLinkedExpensesTotal(acct, from, to), 10 + 20 + 1 + 4);
  // Card-payment rows are no reason to skip a transfer side.
  EXPECT_DOUBLE_EQ(dao.getAccountTransferOutflowSinceSnapshot(acct, from, to), 1 + 2);
  // The other account has an expense inside the window, but without a transfer_id it is no
  // outflow.
  EXPECT_EQ(dao.getAccountTransferOutflowSinceSnapshot(other, from, to), 0.0);
}

TEST_F(AccountSumsTest, IncomeSumAddsPostedPeriodsAndReceivedRows) {
  auto& dao = incomeDao(db);
  // The window starts at the account's snapshot, which holds none of the
  // rows below (recorded after it).
  db.insert(BankSnapshotsCompanion::insert(QStringLiteral("snap"), acct, 500, from, clock.now() - 1));
  EXPECT_EQ(dao.getAccountIncomeSinceSnapshot(acct, from, to), 0.0);
  addPeriod("p1", 1000, from, acct);
  set("income_periods", addPeriod("pPending", 5000, from + 1, acct), "status", QStringLiteral("pending"));
  set("income_periods", addPeriod("pHidden", 9000, from + 1, acct), "is_hidden", qint64(1));
  addPeriod("pLate", 9000, to + 1, acct);
  addPeriod("pOther", 9000, from + 1, other);
  EXPECT_DOUBLE_EQ(dao.getAccountIncomeSinceSnapshot(acct, from, to), 1000);  // periods alone
  addReceived("r1", 100, to, acct);
  set("money_received", addReceived("rPending", 30000, from + 2, acct), "status", QStringLiteral("pending"));
  set("money_received", addReceived("rPendingTransfer", 20, from + 2, acct), "status", QStringLiteral("pending"));
  set("money_received", "rPendingTransfer", "transfer_id", QStringLiteral("t1"));
  set("money_received", addReceived("rHiddenTransfer", 40000, from + 2, acct), "transfer_id", QStringLiteral("t2"));
  set("money_received", "rHiddenTransfer", "is_hidden", qint64(1));
  addReceived("rEarly", 50000, from - 1, acct);
  // A plain pending receipt (30000) is left out, but a pending one with a transfer_id (20) counts
  // unless it is hidden (40000).
  EXPECT_DOUBLE_EQ(dao.getAccountIncomeSinceSnapshot(acct, from, to), 1000 + 100 + 20);
  EXPECT_DOUBLE_EQ(dao.getAccountTransferInflowSinceSnapshot(acct, from, to), 20);
  EXPECT_EQ(dao.getAccountTransferInflowSinceSnapshot(other, from, to), 0.0);
}

}  // namespace
