/*
 * Checks the fee and investment account queries against a new database for each test. Fees,
 * accounts and snapshots go in through their DAOs, while transfers, expenses and received money
 * are inserted straight into their tables as the raw material the queries filter and sum. The
 * clock is moved by hand where edit time decides an order or which of two snapshots wins. The
 * stream checks pump events before they count deliveries.
 */
#include "dao_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

using FeesTest = DaoTest;
using InvestmentsTest = DaoTest;

TEST_F(FeesTest, ListsVisibleFeesAndUpdatesClearColumns) {
  BankAccountFeesDao fees = bankAccountFeesDao(db);
  const QString f1 = fees.insertFee("acc", {"paper_statement", 2, 1, 3, 500.0, QString("n")});
  const QString f2 = fees.insertFee("acc", {"annual", 50, {}, 6, {}, {}});
  // This fee is hidden straight away, so the list below must hold two rows out of three.
  const QString f3 = fees.insertFee("acc", {"inactivity", 5, {}, {}, {}, {}});
  fees.softDelete(f3);
  // An update replaces the whole fee: the month 3 and the waiver limit 500.0 stored above are
  // cleared because the new values are empty, not kept as they were. The last argument turns the
  // fee inactive, and an inactive fee still appears in the list, unlike a deleted one.
  fees.updateFee(f1, {"paper_statement", 3, 1, std::nullopt, std::nullopt, std::nullopt}, false);
  Deliveries<std::vector<BankAccountFee>> seen;
  auto sub = fees.watchFeesForAccount("acc", seen.sink());
  pumpEvents();
  ASSERT_EQ(seen.values.size(), 1u);
  const auto& list = seen.values[0];
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, f2);  // by fee type
  EXPECT_EQ(list[1].isActive, 0);
  EXPECT_FALSE(list[1].billingMonth);
  EXPECT_FALSE(list[1].waiveMinBalance);
  EXPECT_EQ(list[1].amount, 3.0);
}

TEST_F(FeesTest, InterestPaymentIsTheClosestDepositOutsideVisibleTransfers) {
  BankAccountFeesDao fees = bankAccountFeesDao(db);
  const qint64 start = localMs(2024, 3, 7), end = localMs(2024, 3, 15);
  addReceived("far", 4.15, start, QString("acc"));     // at the start: a candidate
  // One millisecond past the end. Its amount equals the 4.20 searched for, so it would win if the
  // window were wider.
  addReceived("near-out", 4.20, end + 1, QString("acc"));
  addReceived("other-acc", 4.20, start + 5, QString("acc2"));
  addReceived("in-transfer", 4.19, start + 10, QString("acc"));
  addReceived("hidden-transfer", 4.30, end, QString("acc"));  // at the end: a candidate
  // A visible transfer claims the 4.19 deposit as its receiving side, which takes it out of the
  // search although it lies only 0.01 from 4.20.
  db.insert(BankTransfersCompanion::insert("t1", "a", "acc", "e", "in-transfer", 1, 4.19, 1));
  auto hidden = BankTransfersCompanion::insert("t2", "a", "acc", "e", "hidden-transfer", 1, 4.30, 1);
  hidden.isHidden = qint64(1);
  db.insert(hidden);
  // Two candidates remain, 4.15 and 4.30. For 4.20 the distances are 0.05 and 0.10, so the first
  // wins; for 4.29 they are 0.14 and 0.01, so the second does.
  EXPECT_EQ(fees.findInterestPayment("acc", start, end, 4.20)->id, "far");
  EXPECT_EQ(fees.findInterestPayment("acc", start, end, 4.29)->id, "hidden-transfer");
  // The window opens just after the deposit at end + 1, so it is empty and the result is empty
  // too.
  EXPECT_FALSE(fees.findInterestPayment("acc", end + 2, end + 9, 4.20));
}

TEST_F(InvestmentsTest, SumsUseStrictCutOffsAndTheirFallbacks) {
  InvestmentsDao& dao = investmentsDao(db);
  const QString none = dao.insertAccount({"No check-in", {}, {}, {}, 0, false, false});
  // Dates 0 and 1 sit on either side of the strict cut-off at 0 that applies to an account without
  // snapshots.
  for (const auto& [id, date] : std::vector<std::pair<QString, qint64>>{{"z0", 0}, {"z1", 1}}) {
    auto e = ExpensesCompanion::insert(id, "Buy", 10, date, 1);
    e.investmentAccountId = std::optional<QString>(none);
    db.insert(e);
    auto r = MoneyReceivedCompanion::insert("r" + id, "Sell", 3, date, 1);
    r.investmentAccountId = std::optional<QString>(none);
    db.insert(r);
  }
  // The second account needs a later edit time than the first, since the list is ordered by it.
  clock.advance(10);
  const QString acc = dao.insertAccount({"Brokerage", QString("brokerage"), QString("Fidelity"), {}, 0, true, false});
  const qint64 first = 1000, latest = 5000;
  dao.insertSnapshot(acc, 100, first);
  clock.advance(1);
  dao.insertSnapshot(acc, 150, latest);
  clock.advance(1);
  dao.insertSnapshot(acc, 160, latest);  // same date, modified later: the latest value
  // Dated after the visible snapshots, so it would supply a latest balance of 999 if hidden rows
  // counted.
  dao.hideSnapshot(dao.insertSnapshot(acc, 999, latest + 100));
  struct Money {
    qint64 date;
    double amount;
  };
  // One row on each snapshot date and one just after it. The amounts are powers of two, so a wrong
  // sum shows which rows were taken. Withdrawals are ten times as large, which tells the two kinds
  // apart.
  for (const Money& m : {Money{first, 1}, Money{first + 1, 2}, Money{latest, 4}, Money{latest + 1, 8}}) {
    auto e = ExpensesCompanion::insert(dao::newId(), "Buy", m.amount, m.date, 1);
    e.investmentAccountId = std::optional<QString>(acc);
    db.insert(e);
    auto r = MoneyReceivedCompanion::insert(dao::newId(), "Sell", m.amount * 10, m.date, 1);
    r.investmentAccountId = std::optional<QString>(acc);
    db.insert(r);
  }
  auto hiddenExpense = ExpensesCompanion::insert("h", "Buy", 1000, latest + 5, 1);
  hiddenExpense.investmentAccountId = std::optional<QString>(acc);
  hiddenExpense.isHidden = qint64(1);
  db.insert(hiddenExpense);

  const auto list = dao.accountsWithSnapshot();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].account.id, acc);  // most recently edited first
  const auto& a = list[0];
  EXPECT_EQ(a.latestBalance, 160.0);
  EXPECT_EQ(a.latestSnapshotDate, latest);
  EXPECT_EQ(a.firstSnapshotBalance, 100.0);
  // The row on the first snapshot's date is left out because that balance already stands for it; 1
  // is missing from the sum and so is the hidden 1000.
  EXPECT_DOUBLE_EQ(a.contributionSum, 2 + 4 + 8);
  EXPECT_DOUBLE_EQ(a.withdrawalSum, 140);
  // Only the row after the latest snapshot date is left; the 4 dated exactly on it is excluded.
  EXPECT_DOUBLE_EQ(a.postSnapshotContribSum, 8);
  EXPECT_DOUBLE_EQ(a.postSnapshotWithdrawalSum, 80);
  EXPECT_EQ(a.account.track401kContributions, 1);
  const auto& n = list[1];
  EXPECT_FALSE(n.latestBalance || n.latestSnapshotDate || n.firstSnapshotBalance);
  EXPECT_DOUBLE_EQ(n.contributionSum, 20);        // after -1: the row dated 0 counts
  EXPECT_DOUBLE_EQ(n.withdrawalSum, 6);
  EXPECT_DOUBLE_EQ(n.postSnapshotContribSum, 10);  // after 0 only
  EXPECT_DOUBLE_EQ(n.postSnapshotWithdrawalSum, 3);

  clock.advance(10);
  // Raw SQL sets a currency that the later update must write back to USD. The edit also moves the
  // renamed account to the front of the list.
  db.customStatement("UPDATE investment_accounts SET currency = 'EUR'");
  dao.updateAccount(none, {"Renamed", {}, {}, {}, 0, false, false});
  const auto after = dao.accountsWithSnapshot();
  EXPECT_EQ(after[0].account.id, none);
  EXPECT_EQ(after[0].account.currency, "USD");
  dao.archiveAccount(none);
  EXPECT_FALSE(dao.getAccountById(none));
  // Archiving hides the account but leaves its two purchases visible and still linked to it.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM expenses WHERE is_hidden = 0 AND investment_account_id = ?", {none}), 2);
}

TEST_F(InvestmentsTest, StreamsFollowTheirTables) {
  InvestmentsDao& dao = investmentsDao(db);
  const QString acc = dao.insertAccount({"A", {}, {}, {}, 0, true, false});
  // The sinks keep a pointer to these objects, so they are declared before the subscriptions and
  // destroyed after them.
  Deliveries<std::vector<InvestmentAccountWithSnapshot>> list;
  Deliveries<std::vector<FourOhOneKContribution>> contributions;
  auto s1 = dao.watchAccountsWithSnapshot(list.sink());
  auto s2 = dao.watchContributionsForAccount(acc, contributions.sink());
  pumpEvents();
  auto e = ExpensesCompanion::insert("e", "Buy", 5, 10, 1);
  e.investmentAccountId = std::optional<QString>(acc);
  db.insert(e);
  pumpEvents();
  // The expense feeds the account sums, so that list is delivered again, while the contributions
  // stream keeps its single first delivery.
  EXPECT_EQ(list.values.size(), 2u);
  EXPECT_EQ(contributions.values.size(), 1u);
  // The reverse case: a contribution row wakes its own stream and leaves the account list alone.
  dao.insertContribution({acc, localMs(2024, 3, 1), localMs(2024, 4, 1), 200, 100});
  pumpEvents();
  EXPECT_EQ(list.values.size(), 2u);
  ASSERT_EQ(contributions.values.size(), 2u);
  EXPECT_EQ(contributions.values[1].front().employerMatch, 100.0);
  EXPECT_DOUBLE_EQ(list.values.back().front().contributionSum, 5);
}

}  // namespace
