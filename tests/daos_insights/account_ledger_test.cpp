/*
 * Checks how one bank account's expenses, paychecks and received money are merged into a ledger,
 * summed between balance snapshots and reconciled over its history. The fixture seeds two accounts
 * and a card; tests add rows through its helpers, then set states such as hidden, pending or
 * payment links with raw SQL. The queries read the same database, so an update shows in the next
 * call. The settable clock stamps the rows, and those stamps break ties between rows of one day,
 * so the order of inserts and clock steps is part of the test data.
 */
#include <limits>

#include "core/database/daos/app_config_dao.h"
#include "daos_accounts/dao_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class AccountLedgerTest : public DaoTest {
 protected:
  DashboardAccountTxMixin& tx = dashboardAccountTx(db);
  DashboardSnapshotReportMixin& report = dashboardSnapshotReport(db);
  // Nine in the morning leaves room around it: adding 3'600'000 ms gives 10:00 on the same local
  // day, and subtracting 86'400'000 ms gives 19 May.
  const qint64 day = localMs(2024, 5, 20, 9);

  // The helpers hard-code the ids "chk" and "card", so these rows have to exist first. The display
  // names matter too, since tests compare them with "Goal", "Checking" and "Visa".
  void SetUp() override {
    db.insert(BankAccountsCompanion::insert("chk", "Checking", clock.now()));
    auto goal = BankAccountsCompanion::insert("goal", "Goal", clock.now());
    goal.isGoalAccount = 1;
    db.insert(goal);
    db.insert(CreditCardsCompanion::insert("card", "Visa", clock.now()));
  }
  // Stepping the clock after each insert gives every snapshot its own modification time, which
  // decides which one is the latest when two share a date.
  void snapshot(const QString& id, double bal, qint64 at) {
    db.insert(BankSnapshotsCompanion::insert(id, "chk", bal, at, clock.now()));
    clock.advance(10);
  }
  // The one figure fills both amount arguments, so these paychecks have no deductions. The status
  // defaults to posted, which is what the income sums count.
  void paycheck(const QString& id, double net, qint64 at, const QString& status = "posted") {
    auto p = IncomePeriodsCompanion::insert(id, net, net, "salary", at, clock.now());
    p.bankAccountId = QString("chk");
    p.status = status;
    db.insert(p);
  }
  // Creates only the payment record, always dated 20 May 2024. An expense becomes a card payment
  // when a test sets its cc_payment_id to this id, and its own date then decides its window.
  void cardPayment(const QString& id, double amount, const QString& status) {
    auto p = CcPaymentsCompanion::insert(id, "card", amount, day, clock.now());
    p.sourceBankAccountId = QString("chk");
    p.bankPaymentStatus = status;
    db.insert(p);
  }
};

TEST_F(AccountLedgerTest, MergedLedgerSignsOrderAndFlags) {
  clock.set(day);
  addExpense("e", 40, day, QString("chk"));
  clock.advance(1000);
  paycheck("p", 1500, day + 3'600'000);
  clock.advance(1000);
  // Recorded after both "e" and "p" but dated a day earlier, so it must come last: the local day
  // outranks the recording time.
  addReceived("r", 20, day - 86'400'000, QString("chk"));
  // An expense recorded as the outgoing side of a transfer to the goal account.
  addExpense("x", 100, day, QString("chk"));
  addReceived("xr", 100, day, QString("goal"));
  // Links the two sides: "x" leaves Checking and "xr" arrives in Goal. Since "xr" belongs to the
  // other account, the ledger of "chk" shows the transfer once.
  db.insert(BankTransfersCompanion::insert("bt", "chk", "goal", "x", "xr", day, 100, clock.now()));
  // The clock stands two seconds past the start, so this puts "x" at seven seconds, after "p" at
  // one and "e" at zero, and it leads the day.
  db.customStatement("UPDATE expenses SET created_ts = ?1 WHERE id = 'x'", {clock.now() + 5000});
  const auto rows = tx.allAccountTransactions("chk", 8);
  std::vector<QString> ids;
  for (const auto& r : rows) ids.push_back(r.id);
  // Same local day newest entry first; the previous day last.
  EXPECT_EQ(ids, (std::vector<QString>{"x", "p", "e", "r"}));
  EXPECT_DOUBLE_EQ(rows[2].amount, -40);
  EXPECT_DOUBLE_EQ(rows[1].amount, 1500);
  EXPECT_EQ(rows[1].categoryName, QString("Income"));
  EXPECT_DOUBLE_EQ(rows[3].amount, 20);
  EXPECT_EQ(rows[3].txType, AccountTxType::moneyReceived);
  EXPECT_TRUE(rows[0].isInternalTransfer);
  EXPECT_TRUE(rows[0].isSavingsTransfer);
  EXPECT_EQ(rows[0].transferToAccountName, QString("Goal"));
  EXPECT_EQ(tx.allAccountTransactions("chk", 2).size(), 2u);
  // In "investments" it is no savings transfer.
  db.customStatement("UPDATE expenses SET category_id = 'investments' WHERE id = 'x'");
  // The category change leaves the order alone, so a limit of one still returns "x".
  const auto again = tx.allAccountTransactions("chk", 1);
  EXPECT_TRUE(again[0].isInvestment);
  EXPECT_FALSE(again[0].isSavingsTransfer);
  // The range starts at midnight on 20 May, which drops "r" of 19 May and leaves "x", "p" and "e".
  const auto month = tx.allAccountTransactionsForMonth("chk", localMs(2024, 5, 20), localMs(2024, 6, 1));
  EXPECT_EQ(month.size(), 3u);
}

TEST_F(AccountLedgerTest, FirstPageIsThePrefixOfTheWholeLedger) {
  // Rows sort by local day, then by when they were recorded: on 20 May the
  // early-morning expense was recorded last, so it leads that day although
  // the evening paycheck is newer by time. Hidden rows never count.
  clock.set(day);
  addExpense("d1", 10, localMs(2024, 5, 19, 12), QString("chk"));
  clock.advance(1000);
  paycheck("p20", 500, localMs(2024, 5, 20, 21));
  clock.advance(1000);
  addExpense("e20", 30, localMs(2024, 5, 20, 1), QString("chk"));
  clock.advance(1000);
  addReceived("r21", 20, localMs(2024, 5, 21, 8), QString("chk"));
  clock.advance(1000);
  // This is the newest day of all, so if a hidden row used up a place in the page, a limit of one
  // would come back without "r21".
  addExpense("hidden", 5, localMs(2024, 5, 22, 8), QString("chk"));
  db.customStatement("UPDATE expenses SET is_hidden = 1 WHERE id = 'hidden'");
  auto idsOf = [](const std::vector<AccountTransaction>& rows) {
    std::vector<QString> ids;
    for (const auto& r : rows) ids.push_back(r.id);
    return ids;
  };
  // A limit far above the four visible rows gives the whole ledger, the reference for the shorter
  // pages.
  const std::vector<QString> all = idsOf(tx.allAccountTransactions("chk", 100));
  ASSERT_EQ(all, (std::vector<QString>{"r21", "e20", "p20", "d1"}));
  // The limit of five exceeds the four rows, so the expected prefix is clamped to the full list
  // instead of running past its end.
  for (int limit = 1; limit <= 5; ++limit) {
    SCOPED_TRACE(limit);
    const std::vector<QString> page = idsOf(tx.allAccountTransactions("chk", limit));
    EXPECT_EQ(page, std::vector<QString>(all.begin(), all.begin() + std::min<size_t>(size_t(limit), all.size())));
  }
}

TEST_F(AccountLedgerTest, SnapshotSummarySumsPostedPendingAndPriorWindow) {
  snapshot("s0", 500, localMs(2024, 5, 1));
  snapshot("s1", 900, localMs(2024, 5, 10));
  paycheck("pOld", 300, localMs(2024, 5, 5));
  paycheck("pNew", 1000, localMs(2024, 5, 12));
  paycheck("pPend", 50, localMs(2024, 5, 13), "pending");
  addExpense("eOld", 25, localMs(2024, 5, 6), QString("chk"));
  addExpense("eNew", 40, localMs(2024, 5, 11), QString("chk"));
  addExpense("ePend", 7, localMs(2024, 5, 11), QString("chk"));
  db.customStatement("UPDATE expenses SET bank_status = 'pending' WHERE id = 'ePend'");
  // A card-payment expense whose payment is still pending: not posted, not pending itself.
  cardPayment("cp", 60, "pending");
  addExpense("eCp", 60, localMs(2024, 5, 12), QString("chk"));
  db.customStatement("UPDATE expenses SET cc_payment_id = 'cp' WHERE id = 'eCp'");
  const AccountSnapshotSummary s = tx.snapshotSummary("chk");
  EXPECT_DOUBLE_EQ(s.snapshotBalance, 900);
  EXPECT_EQ(s.snapshotDateMs, localMs(2024, 5, 10));
  EXPECT_DOUBLE_EQ(s.incomeSinceSnapshot, 1000);
  // Only eNew counts. ePend is pending itself, and eCp waits for its card payment.
  EXPECT_DOUBLE_EQ(s.expensesSinceSnapshot, 40);
  EXPECT_DOUBLE_EQ(s.pendingExpenses, 7);
  // The waiting card payment has a figure of its own and is not added to the 7 of pending
  // expenses.
  EXPECT_DOUBLE_EQ(s.pendingCcPayments, 60);
  EXPECT_DOUBLE_EQ(s.pendingIncome, 50);
  // The count takes pending rows too: pNew, pPend, eNew, ePend and eCp.
  EXPECT_EQ(s.txCountSinceSnapshot, 5);
  EXPECT_EQ(s.priorSnapshotBalance, 500.0);
  EXPECT_DOUBLE_EQ(s.incomeSincePrior, 300);
  EXPECT_DOUBLE_EQ(s.expensesSincePrior, 25);
  const auto rows = tx.allAccountTransactions("chk", 20);
  const auto cpRow = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.id == "eCp"; });
  ASSERT_NE(cpRow, rows.end());
  EXPECT_TRUE(cpRow->isPending && cpRow->isCcPayment);

  // Posting the payment makes the expense count.
  db.customStatement("UPDATE cc_payments SET bank_payment_status = 'posted'");
  // The 40 of eNew plus the 60 of eCp, whose own row was not touched.
  EXPECT_DOUBLE_EQ(tx.snapshotSummary("chk").expensesSinceSnapshot, 100);
  // Two snapshots on one date: the one modified last is the latest; the prior window is empty.
  snapshot("s2", 950, localMs(2024, 5, 10));
  // The tied snapshots are now latest and prior, so the prior window runs from 10 May to 10 May
  // and pOld and eOld fall outside it.
  const auto tie = tx.snapshotSummary("chk");
  EXPECT_DOUBLE_EQ(tie.snapshotBalance, 950);
  EXPECT_EQ(tie.priorSnapshotDateMs, tie.snapshotDateMs);
  EXPECT_DOUBLE_EQ(tie.incomeSincePrior, 0);
}

// Every figure of the summary over three snapshots and rows in each window
// of every kind that counts or not (pending, hidden, behind a pending or a
// hidden card payment, another account's), against the rows summed here.
TEST_F(AccountLedgerTest, SnapshotSummaryFiguresMatchTheRowsSummedByHand) {
  const qint64 first = localMs(2024, 3, 1), prior = localMs(2024, 4, 1), latest = localMs(2024, 5, 1);
  snapshot("s0", 400, first);
  snapshot("s1", 700, prior);
  snapshot("s2", 650, latest);
  cardPayment("cpPending", 30, "pending");
  cardPayment("cpPosted", 45, "posted");
  cardPayment("cpHidden", 55, "posted");
  db.customStatement("UPDATE cc_payments SET is_hidden = 1 WHERE id = 'cpHidden'");
  int n = 0;
  // The moments lie before the first snapshot, exactly on each snapshot and inside each window. A
  // row on a snapshot's own moment belongs to the window that snapshot opens.
  for (const qint64 at : {first - 86'400'000, first, first + 5 * 86'400'000, prior, prior + 86'400'000, latest,
                          latest + 2 * 86'400'000}) {
    // The id uses n before the increment and the amounts use it after: the first pass writes e0
    // with 11.25, the last e6 with 17.25. Differing amounts make a row in the wrong window change
    // the sum.
    const QString k = QString::number(n++);
    addExpense("e" + k, 10.25 + n, at, QString("chk"));
    addExpense("ePend" + k, 3.5, at, QString("chk"));
    db.customStatement("UPDATE expenses SET bank_status = 'pending' WHERE id = 'ePend" + k + "'");
    addExpense("eHidden" + k, 8, at, QString("chk"));
    db.customStatement("UPDATE expenses SET is_hidden = 1 WHERE id = 'eHidden" + k + "'");
    addExpense("eOther" + k, 99, at, QString("goal"));
    // Of these three links only the posted, visible payment lets its expense count.
    for (const char* cp : {"cpPending", "cpPosted", "cpHidden"}) {
      const QString id = QString("e") + cp + k;
      addExpense(id, 20 + n, at, QString("chk"));
      db.customStatement(QString("UPDATE expenses SET cc_payment_id = '%1' WHERE id = '%2'").arg(cp, id));
    }
    paycheck("p" + k, 100 + n, at);
    paycheck("pPend" + k, 7, at, "pending");
    addReceived("r" + k, 2.75 * n, at, QString("chk"));
  }
  const AccountSnapshotSummary s = tx.snapshotSummary("chk");

  // A missing status counts as posted, while a link to a hidden payment finds no id in the
  // subquery and excludes the expense.
  const QString posted = QStringLiteral(
      "FROM expenses WHERE bank_account_id = 'chk' AND is_hidden = 0 AND COALESCE(bank_status, '') <> 'pending' "
      "AND (cc_payment_id IS NULL OR cc_payment_id IN (SELECT id FROM cc_payments WHERE is_hidden = 0 "
      "AND COALESCE(bank_payment_status, '') <> 'pending'))");
  // The union takes its column names from the first SELECT, so both tables' amounts are read as v
  // and their dates as d.
  const QString income = QStringLiteral(
      "FROM (SELECT net AS v, pay_date AS d, status FROM income_periods WHERE bank_account_id = 'chk' AND is_hidden = 0 "
      "UNION ALL SELECT amount, received_date, status FROM money_received WHERE bank_account_id = 'chk' AND "
      "is_hidden = 0) WHERE COALESCE(status, 'posted') = 'posted'");
  // Windows include their start and exclude their end. The amount column is chosen by comparing
  // the source text with posted, and TOTAL gives 0.0 when no row matches.
  auto sum = [&](const QString& from, const QString& column, qint64 lo, qint64 hi) {
    return real(QStringLiteral("SELECT TOTAL(%1) %2 AND %3 >= %4 AND %3 < %5")
                          .arg(from == posted ? QStringLiteral("amount") : QStringLiteral("v"), from, column)
                          .arg(lo)
                          .arg(hi));
  };
  const qint64 end = std::numeric_limits<qint64>::max();
  EXPECT_DOUBLE_EQ(s.snapshotBalance, 650);
  EXPECT_EQ(s.snapshotDateMs, latest);
  EXPECT_EQ(s.priorSnapshotBalance, 700.0);
  EXPECT_EQ(s.priorSnapshotDateMs, prior);
  EXPECT_EQ(s.firstSnapshotBalance, 400.0);
  EXPECT_EQ(s.firstSnapshotDateMs, first);
  EXPECT_DOUBLE_EQ(s.expensesSinceSnapshot, sum(posted, "date", latest, end));
  EXPECT_DOUBLE_EQ(s.expensesSincePrior, sum(posted, "date", prior, latest));
  // This window runs from the first snapshot to the latest, so it contains the prior window as
  // well.
  EXPECT_DOUBLE_EQ(s.expensesSinceFirst, sum(posted, "date", first, latest));
  EXPECT_DOUBLE_EQ(s.incomeSinceSnapshot, sum(income, "d", latest, end));
  EXPECT_DOUBLE_EQ(s.incomeSincePrior, sum(income, "d", prior, latest));
  EXPECT_DOUBLE_EQ(s.incomeSinceFirst, sum(income, "d", first, latest));
  EXPECT_DOUBLE_EQ(s.pendingExpenses, real("SELECT TOTAL(amount) FROM expenses WHERE bank_account_id = 'chk' "
                                                 "AND is_hidden = 0 AND bank_status = 'pending'"));
  EXPECT_DOUBLE_EQ(s.pendingIncome, real("SELECT TOTAL(net) FROM income_periods WHERE bank_account_id = 'chk' "
                                               "AND is_hidden = 0 AND status = 'pending'"));
  // Taken once from the payment record, although seven expenses of 21 to 27 link to it.
  EXPECT_DOUBLE_EQ(s.pendingCcPayments, 30);
  // The hand sums are not empty: every window holds rows that count.
  EXPECT_GT(s.expensesSinceFirst, s.expensesSincePrior);
  EXPECT_GT(s.expensesSincePrior, 0);
}

TEST_F(AccountLedgerTest, SummaryWithoutSnapshotsCoversEverything) {
  paycheck("p", 10, localMs(2020, 1, 1));
  const auto s = tx.snapshotSummary("chk");
  EXPECT_EQ(s.snapshotDateMs, 0);
  // The balance is empty, not zero, so a real prior balance of 0 stays distinct from having none.
  EXPECT_FALSE(s.priorSnapshotBalance);
  EXPECT_DOUBLE_EQ(s.incomeSinceSnapshot, 10);
  EXPECT_EQ(s.txCountSinceSnapshot, 1);
}

TEST(SnapshotReportRowTest, CountsAsPosted) {
  struct Case {
    const char* kind;
    // No status counts as posted, but for income any other word than "posted", such as "cleared",
    // does not.
    std::optional<QString> status;
    bool cpLinked;
    std::optional<QString> cpStatus;
    bool trPending;
    bool want;
  } cases[] = {
      {"income", std::nullopt, false, {}, false, true},
      {"income", QString("posted"), false, {}, false, true},
      {"income", QString("cleared"), false, {}, false, false},
      {"money_received", QString("posted"), false, {}, true, true},  // a pending transfer is not looked at
      {"money_received", QString("pending"), false, {}, false, false},
      {"expense", std::nullopt, false, {}, false, true},
      {"expense", QString("pending"), false, {}, false, false},
      {"expense", std::nullopt, true, std::nullopt, false, false},  // hidden or missing payment
      {"expense", std::nullopt, true, QString("pending"), false, false},
      {"expense", std::nullopt, true, QString("posted"), false, true},
      {"snapshot", std::nullopt, false, {}, false, false},
      {"cc_payment", QString("posted"), false, {}, false, false},
  };
  for (const Case& c : cases) {
    SnapshotReportRow r;
    r.kind = c.kind;
    r.status = c.status;
    r.cpLinked = c.cpLinked;
    r.cpStatus = c.cpStatus;
    r.trPending = c.trPending;
    EXPECT_EQ(r.countsAsPosted(), c.want) << c.kind << " " << c.status.value_or("-").toStdString();
  }
}

TEST_F(AccountLedgerTest, ReportRowsAndReconciliation) {
  clock.set(localMs(2024, 6, 1, 12));
  snapshot("s0", 1000, localMs(2024, 5, 20));
  // 2460 is exactly the first balance plus the movements. Counting the card-payment record of 300
  // as well would break the match.
  snapshot("s1", 1000 + 1500 - 40, localMs(2024, 5, 30));
  paycheck("p", 1500, localMs(2024, 5, 22));
  addExpense("e", 40, localMs(2024, 5, 25), QString("chk"));
  cardPayment("cp", 300, "posted");  // a card-payment record is never a movement
  const auto rows = report.snapshotReportRows(QString("chk"));
  // Two snapshots, the paycheck, the expense and the card-payment record.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows.front().kind, "snapshot");
  const auto cpRow = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.kind == "cc_payment"; });
  EXPECT_EQ(cpRow->label, "Card payment record: Visa");
  EXPECT_DOUBLE_EQ(cpRow->amount, -300);
  EXPECT_EQ(report.reconcileAccountSnapshots("chk").verdict, ReconVerdict::matches);
  const auto accounts = report.snapshotReportAccounts();
  // The goal account is listed even though it has no snapshot here.
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0].second, "Checking");
}

TEST_F(AccountLedgerTest, FullHistoryCheckPagesCancelsAndStoresItsTime) {
  snapshot("s0", 0, localMs(2020, 1, 1));
  snapshot("s1", -12000, localMs(2024, 5, 1));
  // One transaction spares 12000 separate commits. The rows lie a minute apart and total 12000,
  // the drop between the two snapshots.
  db.transaction([&] {
    for (int i = 0; i < 12000; ++i) addExpense(QString("e%1").arg(i), 1, localMs(2021, 1, 1) + i * 60'000, QString("chk"));
  });
  EXPECT_FALSE(report.lastFullHistoryCheck("chk"));
  std::vector<std::pair<int, int>> progress;
  int asked = 0;
  // Cancel before the second page.
  const auto cancelled = report.runFullHistoryCheck(
      "chk", [&] { return ++asked == 2; }, [&](int d, int t) { progress.emplace_back(d, t); });
  EXPECT_FALSE(cancelled);
  // A cancelled run must not store a time, or an unfinished check would pass for a complete one.
  EXPECT_FALSE(report.lastFullHistoryCheck("chk"));
  // The cancelled run may already have reported progress, which would spoil the exact list
  // compared below.
  progress.clear();
  const qint64 checked = localMs(2024, 6, 1, 13);
  clock.set(checked);
  const auto done = report.runFullHistoryCheck("chk", [] { return false; }, [&](int d, int t) { progress.emplace_back(d, t); });
  ASSERT_TRUE(done);
  EXPECT_EQ(done->txCount, 12000);
  EXPECT_TRUE(done->allMatch());
  // Entries are read in pages of 5000, the last holding 2000. Two more reports follow with the
  // entry count already full.
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 12000}, {5000, 12000}, {10000, 12000}, {12000, 12000},
                                                        {12000, 12000}, {12000, 12000}}));
  EXPECT_EQ(report.lastFullHistoryCheck("chk"), checked);
  // Editing an entry 40 days old counts as a change; one 10 days old does not.
  clock.set(checked + 1000);
  addExpense("recent", 5, checked - 10 * 86'400'000LL, QString("chk"));
  // The entry was added after the check, but its date is later than the 30-day cutoff, so it is
  // not an older entry.
  EXPECT_FALSE(report.olderEntriesChangedSince("chk", checked - 30 * 86'400'000LL, checked));
  // e5 is dated 1 January 2021, well before the cutoff, and is now modified two seconds after the
  // check.
  db.customStatement("UPDATE expenses SET last_modified = ?1 WHERE id = 'e5'", {checked + 2000});
  EXPECT_TRUE(report.olderEntriesChangedSince("chk", checked - 30 * 86'400'000LL, checked));
  // The time is stored per account under this key. Text that is not a number reads as no check at
  // all.
  AppConfigDao(db).setValue("full_history_check:chk", QString("soon"));
  EXPECT_FALSE(report.lastFullHistoryCheck("chk"));
}

}  // namespace
