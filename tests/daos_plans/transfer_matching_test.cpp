/*
 * Checks how an expense on one account and money received on another are recognised as the two
 * sides of one transfer, and how such a pair is linked. Candidates must agree in amount, lie close
 * together in time and pass conditions on both rows; pairing then uses each row at most once.
 * Linking creates the transfer and marks both rows with it, after which they are no longer
 * offered. The tests run on the three accounts written in SetUp, of which G is a goal account.
 */
#include "plans_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

constexpr qint64 kDay = 86'400'000;

class MatchingTest : public PlansTest {
 protected:
  TransfersDao& dao() { return transfersDao(db); }
  void SetUp() override { addThreeAccounts(); }
  // Reduces the candidates to their expense and received ids and keeps the DAO's order, so tests
  // can compare whole pairings.
  std::vector<std::pair<QString, QString>> pairs() {
    std::vector<std::pair<QString, QString>> out;
    for (const auto& c : dao().findTransferCandidates()) out.emplace_back(c.expenseId, c.moneyReceivedId);
    return out;
  }
};

}  // namespace

TEST_F(MatchingTest, AmountToleranceWindowAndRowConditions) {
  const qint64 d = localMs(2024, 5, 10, 9);
  // The gap is how long after the expense the money arrives. A difference of 0.004 passes and 0.01
  // fails, and the limit of three days is inclusive: one millisecond more breaks the match.
  struct Case {
    const char* name;
    double received;
    qint64 gap;
    const char* account;
    const char* sourceType;
    bool match;
  } cases[] = {
      {"within half a cent", 100.004, 2 * kDay, "B", "other", true},
      {"a cent off", 100.01, 0, "B", "other", false},
      {"exactly three days", 100, 3 * kDay, "B", "transfer", true},
      {"three days and 1 ms", 100, 3 * kDay + 1, "B", "other", false},
      {"same account", 100, 0, "A", "other", false},
      {"from a person", 100, 0, "B", "person", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both tables are emptied for each case, so a row from the case before can't supply a match.
    db.customStatement("DELETE FROM expenses");
    db.customStatement("DELETE FROM money_received");
    addExpense("e", 100, d, QString("A"));
    addReceived("m", c.received, d + c.gap, QString(c.account));
    db.customStatement("UPDATE money_received SET source_type = ?", {QString(c.sourceType)});
    EXPECT_EQ(pairs().size(), c.match ? 1u : 0u);
  }
}

TEST_F(MatchingTest, ExpenseConditionsLeaveOutSplitsCardPaymentsAndOtherCategories) {
  const qint64 d = localMs(2024, 5, 10);
  // This row stays through the loop, so an empty result is due to the expense's condition and not
  // to a missing partner.
  addReceived("m", 100, d, QString("B"));
  for (const char* update : {"UPDATE expenses SET is_split = 1", "UPDATE expenses SET cc_payment_id = 'p'",
                             "UPDATE expenses SET category_id = 'groceries'"}) {
    SCOPED_TRACE(update);
    db.customStatement("DELETE FROM expenses");
    addExpense("e", 100, d, QString("A"));
    db.customStatement(update);
    EXPECT_TRUE(pairs().empty());
  }
  // The expense left from the last round has the category "groceries". Changing just that makes it
  // a candidate again, so the transfer category is accepted as well as none.
  db.customStatement("UPDATE expenses SET category_id = 'internal-transfer'");
  EXPECT_EQ(pairs().size(), 1u);
}

TEST_F(MatchingTest, NearestPairsWinAndEqualGapsPreferTheNewerExpense) {
  const qint64 d = localMs(2024, 5, 10);
  addReceived("m", 50, d, QString("B"));
  // Two days before the money against one day for "near". The money can be paired once, so "far"
  // gets nothing.
  addExpense("far", 50, d - 2 * kDay, QString("A"));
  addExpense("near", 50, d - 1 * kDay, QString("A"));
  EXPECT_EQ(pairs(), (std::vector<std::pair<QString, QString>>{{"near", "m"}}));

  db.customStatement("DELETE FROM expenses");
  // Both are exactly one day away, on opposite sides, so the gap can't decide and the later
  // expense wins.
  addExpense("older", 50, d - kDay, QString("A"));
  addExpense("newer", 50, d + kDay, QString("A"));
  EXPECT_EQ(pairs(), (std::vector<std::pair<QString, QString>>{{"newer", "m"}}));
}

TEST_F(MatchingTest, PairingIsGreedyInOrder) {
  auto c = [](const char* e, const char* m) {
    TransferCandidate t;
    t.expenseId = e;
    t.moneyReceivedId = m;
    return t;
  };
  // Taking e1 with m1 uses up both, which rules out the second and third candidates and leaves e2
  // with m2. The input order decides, so callers must sort the best pairs first.
  const auto kept = pairTransferCandidates({c("e1", "m1"), c("e1", "m2"), c("e2", "m1"), c("e2", "m2")});
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0], c("e1", "m1"));
  EXPECT_EQ(kept[1], c("e2", "m2"));
}

TEST_F(MatchingTest, LinkTiesThePairOnceAndRefusesStaleCandidates) {
  const qint64 d = localMs(2024, 5, 10);
  addExpense("e", 75, d, QString("A"));
  addReceived("m", 75.001, d + kDay, QString("G"));
  const auto found = dao().findTransferCandidates();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].toIsGoalAccount);

  const auto id = dao().linkAsTransfer(found[0]);
  ASSERT_TRUE(id);
  const auto t = dao().getTransferById(*id);
  // The transfer takes its date and amount from the expense, not from the money received a day
  // later.
  EXPECT_EQ(t->transferDate, d);
  EXPECT_DOUBLE_EQ(t->amount, 75);
  EXPECT_EQ(db.selectOne<Expense>("WHERE id = 'e'")->categoryId, "savings-transfers");
  const auto r = db.selectOne<MoneyReceivedData>("WHERE id = 'm'");
  EXPECT_EQ(r->categoryId, "savings-transfers");
  EXPECT_DOUBLE_EQ(r->amount, 75.001);  // each side keeps its own values
  EXPECT_EQ(r->receivedDate, d + kDay);
  // Both rows now carry the transfer, so neither is offered a second time.
  EXPECT_TRUE(dao().findTransferCandidates().empty());

  // Linking the same (now stale) candidate again changes nothing.
  EXPECT_FALSE(dao().linkAsTransfer(found[0]));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM bank_transfers"), 1);
  EXPECT_EQ(db.selectOne<Expense>("WHERE id = 'e'")->transferId, *id);
}
