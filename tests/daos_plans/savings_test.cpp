/*
 * Runs the savings DAO through stored goal balances, goal tags and figures derived from bank
 * accounts. Inserting an entry adjusts its goal's stored amount, while hiding one rebuilds the
 * amounts from the visible entries, so the two can give different results after a balance was
 * floored. Several tests therefore hide a throwaway entry without a goal just to set off that
 * rebuild. Account activity is inserted directly, and balances are read by SQL.
 */
#include "plans_fixture.h"

namespace cw::test {
namespace {

class SavingsTest : public PlansTest {
 protected:
  SavingsDao& dao = savingsDao(db);

  QString goal(const QString& name, std::optional<QString> account = {}, double target = 1000) {
    GoalInput g;
    g.name = name;
    g.goalAccountId = account;
    g.targetAmount = target;
    return dao.insertGoal(g);
  }
  // A date of 0 stands for the current clock time, so an entry at the epoch itself cannot be made
  // here.
  QString entry(const std::optional<QString>& goalId, const QString& direction, double amount, qint64 date = 0) {
    SavingsEntryInput e;
    e.accountId = "acc";
    e.direction = direction;
    e.amount = amount;
    e.goalId = goalId;
    e.entryDate = date ? date : clock.now();
    return dao.insertEntry(e);
  }
  double stored(const QString& goalId) {
    return real("SELECT current_amount FROM finance_goals WHERE id = ?", {goalId});
  }
};

TEST_F(SavingsTest, StoredAmountFollowsEntriesFlooredAtZero) {
  const QString g = goal("Trip");
  entry(g, "in", 100);
  EXPECT_DOUBLE_EQ(stored(g), 100);
  const QString out = entry(g, "out", 150);
  EXPECT_DOUBLE_EQ(stored(g), 0);
  // The insert adds to the floored balance: 0 + 100 = 100. The rebuild below starts from the
  // entries instead, 100 - 150 + 100 = 50, and hiding the 150 then leaves 200.
  entry(g, "in", 100);
  EXPECT_DOUBLE_EQ(stored(g), 100);
  dao.hideEntry(entry(std::nullopt, "in", 1));  // any change recalculates every goal
  EXPECT_DOUBLE_EQ(stored(g), 50);
  dao.hideEntry(out);
  EXPECT_DOUBLE_EQ(stored(g), 200);

  const QString hiddenGoal = goal("Gone");
  dao.archiveGoal(hiddenGoal);
  entry(hiddenGoal, "in", 70);  // stored, changes no goal
  EXPECT_DOUBLE_EQ(stored(hiddenGoal), 0);
}

TEST_F(SavingsTest, RecalculationMovesEntriesBetweenGoalsAndSkipsTinyDifferences) {
  const QString a = goal("A"), b = goal("B");
  const QString e = entry(a, "in", 80);
  SavingsEntryInput moved;
  moved.accountId = "acc";
  moved.direction = "in";
  moved.amount = 80;
  moved.goalId = b;
  moved.entryDate = clock.now();
  dao.updateEntry(e, moved);
  EXPECT_DOUBLE_EQ(stored(a), 0);
  EXPECT_DOUBLE_EQ(stored(b), 80);

  // The entries add up to 80, so the stored value is off by 0.0005. last_modified = 7 serves as a
  // marker: if the rebuild wrote the row for so small a difference, the marker would be gone.
  db.customStatement("UPDATE finance_goals SET current_amount = 80.0005, last_modified = 7 WHERE id = ?", {b});
  clock.advance(1000);
  dao.hideEntry(entry(std::nullopt, "in", 1));
  EXPECT_EQ(scalar("SELECT last_modified FROM finance_goals WHERE id = ?", {b}), 7);
}

TEST_F(SavingsTest, GoalTagsReuseTheirRow) {
  const QString a = goal("A"), b = goal("B");
  // Clearing a tag that was never set must not leave an empty row behind.
  dao.setGoalTag(std::nullopt, "never", "expense");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM goal_allocations"), 0);
  dao.setGoalTag(a, "e1", "expense");
  const QString rowId = text("SELECT id FROM goal_allocations");
  // Clearing keeps the row and drops only its goal, which lets the next tag reuse the same id.
  dao.setGoalTag(std::nullopt, "e1", "expense");
  EXPECT_FALSE(dao.getGoalTag("expense", "e1"));
  dao.setGoalTag(b, "e1", "expense");
  EXPECT_EQ(text("SELECT id FROM goal_allocations"), rowId);
  EXPECT_EQ(dao.getGoalTag("expense", "e1"), b);
  EXPECT_EQ(dao.goalTags(), (std::map<QString, QString>{{"expense:e1", b}}));
  EXPECT_THROW(dao.setTransferGoalTag("no-transfer", a, true), StateError);
}

TEST_F(SavingsTest, EarmarksAreSignedFromTheGoalAccount) {
  const QString g = goal("G", QString("bank-1"));
  addReceived("in-1", 300, clock.now(), QString("bank-1"));
  addExpense("out-1", 50, clock.now(), QString("bank-1"));
  addExpense("other", 999, clock.now(), QString("bank-2"));
  // "other" is also tagged as received money, though no such received row exists; that tag must
  // add nothing.
  for (const char* id : {"in-1", "other"}) dao.setGoalTag(g, id, "money_received");
  dao.setGoalTag(g, "out-1", "expense");
  dao.setGoalTag(g, "other", "expense");
  // 300 received minus 50 spent on bank-1. The 999 is tagged too, but lies on bank-2, which is not
  // the goal's account.
  EXPECT_DOUBLE_EQ(dao.goalEarmarks().at(g), 250.0);
}

TEST_F(SavingsTest, MonthlyNetGroupsByLocalMonth) {
  const QString g = goal("G");
  // 21:30 on 31 January in New York is already February in UTC.
  entry(g, "in", 40, localMs(2024, 1, 31, 21, 30));
  entry(g, "out", 100, localMs(2024, 2, 1, 9));
  entry(g, "in", 10, localMs(2023, 11, 30));  // before the six-month window
  dao.hideEntry(entry(g, "in", 500, localMs(2024, 3, 3)));
  const auto months = dao.getMonthlyNetForGoal(g);
  // March is absent because its only entry is hidden. Unlike the stored amount, a monthly net may
  // be negative.
  ASSERT_EQ(months.size(), 2u);
  EXPECT_EQ(months[0], (MonthlyNet{2024, 1, 40}));
  EXPECT_EQ(months[1], (MonthlyNet{2024, 2, -100}));
}

TEST_F(SavingsTest, SavingsLikeAccountsByTypeOrQuietness) {
  addBankAccount("sav", "savings");
  addBankAccount("busy");
  addBankAccount("quiet");
  // Steps of 86,400,000 ms put the five expenses on successive days. Five make an account busy,
  // while three expenses still leave "quiet" quiet, even with an income period attached. "sav" has
  // nine and qualifies by its type alone.
  for (int i = 0; i < 5; ++i) addExpense(QString("b%1").arg(i), 1, clock.now() - i * 86'400'000, QString("busy"));
  for (int i = 0; i < 3; ++i) addExpense(QString("q%1").arg(i), 1, clock.now(), QString("quiet"));
  auto ip = IncomePeriodsCompanion::insert("ip", 1, 1, "salary", clock.now(), clock.now());
  ip.bankAccountId = std::optional<QString>("quiet");
  db.insert(ip);
  for (int i = 0; i < 9; ++i) addExpense(QString("s%1").arg(i), 1, clock.now(), QString("sav"));
  EXPECT_EQ(dao.getSavingsLikeAccountIds(), (QSet<QString>{"sav", "quiet"}));
}

TEST_F(SavingsTest, NetFlowCountsEachGoalAccountOnceAndInternalMovesNetZero) {
  goal("A1", QString("a"));
  goal("A2", QString("a"));
  goal("B", QString("b"));
  const QString done = goal("C", QString("c"));
  dao.completeGoal(done);
  const qint64 from = localMs(2024, 6, 1), to = localMs(2024, 7, 1);
  addExpense("move-out", 200, localMs(2024, 6, 2), QString("a"));
  addReceived("move-in", 200, localMs(2024, 6, 2), QString("b"));
  addReceived("pay", 75, localMs(2024, 6, 3), QString("a"));
  addReceived("completed-goal", 10, localMs(2024, 6, 3), QString("c"));
  addReceived("too-late", 10, to, QString("a"));
  // Account "a" gives 75 - 200 = -125 and "b" gives +200, together 75. Counting "a" once per goal
  // would give -50. The completed goal's account is left out, and so is the row dated exactly at
  // the end, since the range excludes it.
  EXPECT_DOUBLE_EQ(dao.goalAccountNetFlow(from, to), 75.0);
}

TEST_F(SavingsTest, GoalForExpenseTransferNeedsAVisibleTransferAndAnOpenGoal) {
  const QString g = goal("House", QString("sav"));
  db.insert(BankTransfersCompanion::insert("t1", "chk", "sav", "exp-1", "mr-1", clock.now(), 10, clock.now()));
  // The goal is found through the transfer's destination, "sav", which is the goal's account.
  EXPECT_EQ(dao.findGoalForExpenseTransfer("exp-1")->id, g);
  dao.completeGoal(g);
  EXPECT_FALSE(dao.findGoalForExpenseTransfer("exp-1"));
  // Reopening comes first so that the hidden transfer is the only reason left for finding no goal.
  dao.reopenGoal(g);
  db.customStatement("UPDATE bank_transfers SET is_hidden = 1");
  EXPECT_FALSE(dao.findGoalForExpenseTransfer("exp-1"));
  EXPECT_FALSE(dao.getGoalById(g)->completedAt.has_value());
}

TEST_F(SavingsTest, GoalRowsOfOlderDatabasesReadWithDefaults) {
  // The literal row needs no table and covers two cases: columns that are NULL, and goal fields
  // such as the completion time that the result lacks altogether. rowToGoal has to cope with both.
  const QueryRows rows = db.customSelect(
      "SELECT 'g1' AS id, 'Old' AS name, 500.0 AS target_amount, 20.0 AS current_amount, NULL AS goal_account_kind, "
      "NULL AS goal_priority, NULL AS completion_claim_mode, 3 AS last_modified");
  const FinanceGoal g = SavingsDao::rowToGoal(rows.front());
  EXPECT_EQ(g.goalAccountKind, "bank");
  EXPECT_EQ(g.goalPriority, 0);
  EXPECT_EQ(g.completionClaimMode, "lock");
  EXPECT_DOUBLE_EQ(g.currentAmount, 20.0);
}

}  // namespace
}  // namespace cw::test
