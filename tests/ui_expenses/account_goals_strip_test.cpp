// The goals strip of one bank account's ledger: shown for the goals the
// account funds, following their amounts.
#include "all_transactions_fixture.h"
#include "core/database/daos/savings_dao.h"
#include "features/goals/ui/components/account_goals_section.h"

using namespace cw;
using namespace cw::test;

TEST_F(AllTxTest, TheAccountGoalsStripShowsTheAccountsGoalsAndFollowsTheirAmounts) {
  AllTransactionsScreen* plain = open(forAccount(checking, "Everyday Checking"), 1200);
  EXPECT_FALSE(plain->findChild<AccountGoalsSection*>());

  GoalInput in;
  in.name = "Rainy day";
  in.targetAmount = 100000;
  in.goalAccountId = checking;
  savingsDao(db()).insertGoal(in);
  // The same goal tied to another account. The strip has to leave it out, which is why exactly one
  // goal is expected below.
  GoalInput other = in;
  other.name = "Elsewhere";
  other.goalAccountId = QString("another-account");
  savingsDao(db()).insertGoal(other);
  AllTransactionsScreen* s = open(forAccount(checking, "Everyday Checking"), 1200);
  auto* strip = s->findChild<AccountGoalsSection*>();
  ASSERT_TRUE(strip);
  ASSERT_EQ(strip->goals().size(), 1u);
  EXPECT_EQ(strip->goals()[0].goal.name, "Rainy day");
  // The snapshot is set 500 above whatever the strip shows now, so the figure has to move for the
  // last check to pass.
  const double before = strip->goals()[0].currentAmount;

  db().insert(BankSnapshotsCompanion::insert("snap-goal", checking, before + 500, nowMs(), nowMs()));
  flush();
  flush();
  // Looked up again after the flushes, since the pointer from before the insert need not be the
  // widget shown now.
  strip = s->findChild<AccountGoalsSection*>();
  ASSERT_TRUE(strip);
  EXPECT_DOUBLE_EQ(strip->goals()[0].currentAmount, before + 500);
}
