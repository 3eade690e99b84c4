#include <gtest/gtest.h>

#include "features/goals/goal_page_provider.h"
#include "goals_fixture.h"

namespace cw::test {
namespace {

class GoalPage : public GoalsTest {};

TEST_F(GoalPage, ManualAndGroupGoalsShowTheirEntries) {
  addAccount("S", "Savings", true);
  addSnapshot("s1", "S", 900, localMs(2024, 5, 1));
  const QString manual = addGoal("Trip", 1200);
  const QString group = addGoal("Fund", 3000, QString(kAllGoalAccounts));
  addEntry(manual, "S", 600, localMs(2024, 4, 10));
  addEntry(manual, "S", 50, localMs(2024, 5, 10), "out");
  addEntry(group, "S", 80, localMs(2024, 5, 11));
  GoalPageProvider page(db, manual);
  GoalPageProvider groupPage(db, group);
  pumpEvents();

  ASSERT_TRUE(page.loaded());
  EXPECT_FALSE(page.hasAccount());
  EXPECT_FALSE(page.account());
  EXPECT_FALSE(page.investment());
  EXPECT_EQ(page.accountName(), "Goal account");
  EXPECT_TRUE(page.transfers().empty());
  EXPECT_EQ(page.scheduledPerMonth(), 0);
  ASSERT_EQ(page.items().size(), 2u);
  EXPECT_EQ(page.items()[0].subtitle, QString("Savings"));
  EXPECT_DOUBLE_EQ(page.pacePerMonth(), (600 - 50) / 6.0);
  EXPECT_DOUBLE_EQ(page.pct(), 550.0 / 1200);

  // The group's rows are its entries, its progress the goal accounts' balance.
  ASSERT_EQ(groupPage.items().size(), 1u);
  ASSERT_TRUE(groupPage.progress());
  EXPECT_DOUBLE_EQ(groupPage.pct(), groupPage.progress()->currentAmount / 3000);
  EXPECT_GT(groupPage.progress()->currentAmount, 80);
}

TEST_F(GoalPage, CompletedGoalUsesItsStoredAmount) {
  addAccount("S", "Savings");
  const QString id = addGoal("Car", 1000);
  addEntry(id, "S", 400, localMs(2024, 5, 2));
  savingsDao(db).completeGoal(id);
  GoalPageProvider page(db, id);
  pumpEvents();
  EXPECT_FALSE(page.progress());
  EXPECT_DOUBLE_EQ(page.pct(), 0.4);
  EXPECT_DOUBLE_EQ(page.remaining(), 600);
}

TEST_F(GoalPage, TwoGoalsOnOneAccountShowTheWholeAccount) {
  addAccount("G", "Goal");
  addSnapshot("s1", "G", 1000, localMs(2024, 5, 31));
  addReceived("r1", 300, localMs(2024, 5, 20), QString("G"));
  const QString a = addGoal("A", 400, QString("G"));
  const QString b = addGoal("B", 5000, QString("G"));
  GoalPageProvider page(db, a);
  pumpEvents();
  EXPECT_EQ(page.goalsOnAccount(), 2);
  EXPECT_EQ(page.goalsHere(), (std::map<QString, QString>{{a, "A"}, {b, "B"}}));
  const GoalLedger ledger = page.ledger();
  ASSERT_EQ(ledger.history.size(), 1u);  // no milestone lines
  EXPECT_DOUBLE_EQ(*ledger.history[0].balance, page.accountBalance());
  EXPECT_DOUBLE_EQ(page.accountBalance(), 1000);
}

TEST_F(GoalPage, AloneOnItsAccountTheLedgerStartsFromProgress) {
  addAccount("G", "Goal");
  addSnapshot("s1", "G", 100, localMs(2024, 1, 1));
  for (int i = 0; i < 205; ++i)
    addReceived(QString("r%1").arg(i, 3, 10, QChar('0')), 10, localMs(2024, 1, 2) + qint64(i) * 3'600'000,
                QString("G"));
  const QString id = addGoal("A", 4000, QString("G"));
  GoalPageProvider page(db, id);
  pumpEvents();
  ASSERT_TRUE(page.progress());
  EXPECT_EQ(page.items().size(), 200u);
  const GoalLedger ledger = page.ledger();
  EXPECT_DOUBLE_EQ(*ledger.history.front().balance, page.progress()->currentAmount);
  // The 200 rows of +10 span the last 2,000: each milestone in that span
  // gets its line (1,000 and 2,000 when the goal holds 2,150).
  const double current = page.progress()->currentAmount;
  int expected = 0;
  for (double m : {1000.0, 2000.0, 3000.0, 4000.0}) expected += current - 2000 < m && m <= current;
  int milestones = 0;
  for (const auto& l : ledger.history) milestones += l.isMilestone();
  EXPECT_EQ(milestones, expected);
  EXPECT_GE(expected, 1);
}

TEST_F(GoalPage, PaceFromActiveTransfersElseTheAverage) {
  addAccount("A", "Checking");
  addAccount("G", "Goal");
  addReceived("r1", 1200, localMs(2024, 5, 3), QString("G"));
  const QString id = addGoal("A", 5000, QString("G"), "bank", localMs(2025, 6, 1));
  addTransfer("paused", "G", 900, "monthly", false);
  GoalPageProvider page(db, id);
  pumpEvents();
  EXPECT_DOUBLE_EQ(page.scheduledPerMonth(), 0);
  EXPECT_DOUBLE_EQ(page.pacePerMonth(), 200);
  EXPECT_TRUE(page.ledger().upcoming.empty());

  addTransfer("weekly", "G", 100, "weekly");
  addTransfer("yearly", "G", 1200, "yearly");
  pumpEvents();
  EXPECT_NEAR(page.scheduledPerMonth(), 533.33, 0.005);
  EXPECT_DOUBLE_EQ(page.pacePerMonth(), page.scheduledPerMonth());
  const auto upcoming = page.ledger().upcoming;
  ASSERT_EQ(upcoming.size(), 2u);
  EXPECT_EQ(upcoming[0].item.subtitle, QString("Checking -> Goal"));
}

TEST_F(GoalPage, RenameKeepsTheBindingAccountSwitchRebinds) {
  addAccount("G", "Goal");
  addExpense("e1", 25, localMs(2024, 5, 3), QString("G"));
  addInvestmentAccount("inv", "Broker");
  addContribution("c1", "inv", 300, localMs(2024, 5, 4));
  const QString id = addGoal("A", 1000, QString("G"));
  DeferredJobs loads;
  GoalPageProvider page(db, id, loads.runner());
  pumpEvents();
  ASSERT_EQ(page.items().size(), 1u);
  EXPECT_EQ(page.items()[0].kind, GoalActivityKind::withdrawal);
  EXPECT_EQ(loads.jobs.size(), 1u);

  GoalInput renamed{QString("G"), "Renamed", 2000};
  savingsDao(db).updateGoal(id, renamed);
  pumpEvents();
  EXPECT_EQ(page.goal()->name, "Renamed");
  EXPECT_EQ(loads.jobs.size(), 1u);  // no new binding

  GoalInput moved{QString("inv"), "Renamed", 2000};
  moved.goalAccountKind = "investment";
  savingsDao(db).updateGoal(id, moved);
  pumpEvents();
  EXPECT_TRUE(page.isInvestment());
  EXPECT_EQ(loads.jobs.size(), 1u);  // investment goals load no history
  ASSERT_EQ(page.items().size(), 1u);
  EXPECT_EQ(page.items()[0].title, "Contribution");
  EXPECT_EQ(page.items()[0].subtitle, QString("Outside money -> Broker"));
  EXPECT_TRUE(page.transfers().empty());
}

TEST_F(GoalPage, RowTagsOnlyForTaggableRows) {
  addAccount("G", "Goal");
  addPaycheck("p1", "G", 2000, localMs(2024, 5, 3));
  addReceived("r1", 50, localMs(2024, 5, 4), QString("G"));
  const QString id = addGoal("A", 1000, QString("G"));
  GoalPageProvider page(db, id);
  pumpEvents();
  const auto rows = page.items();
  ASSERT_EQ(rows.size(), 2u);
  const auto paycheck = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return !r.tagKey; });
  const auto received = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.tagKey.has_value(); });
  ASSERT_NE(paycheck, rows.end());
  page.setRowTag(*paycheck, id);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM goal_allocations"), 0);

  page.setRowTag(*received, id);
  pumpEvents();
  for (const auto& r : page.items())
    if (r.tagKey) {
      EXPECT_EQ(r.taggedGoalId, id);
      EXPECT_EQ(r.taggedGoalName, QString("A"));
    }
  page.setRowTag(*received, std::nullopt);
  pumpEvents();
  for (const auto& r : page.items()) EXPECT_FALSE(r.taggedGoalId);
}

TEST_F(GoalPage, LateHistoryLoadIsDropped) {
  addAccount("G", "Goal");
  addAccount("H", "Other");
  addSnapshot("g1", "G", 111, localMs(2024, 5, 1));
  addSnapshot("h1", "H", 222, localMs(2024, 5, 1));
  const QString id = addGoal("A", 1000, QString("G"));
  DeferredJobs loads;
  GoalPageProvider page(db, id, loads.runner());
  pumpEvents();
  savingsDao(db).updateGoal(id, GoalInput{QString("H"), "A", 1000});
  pumpEvents();
  ASSERT_EQ(loads.jobs.size(), 2u);
  loads.run(0);  // G's load finishes after the move to H
  EXPECT_TRUE(page.snapshots().empty());
  loads.run(1);
  ASSERT_EQ(page.snapshots().size(), 1u);
  EXPECT_DOUBLE_EQ(page.snapshots()[0].balance, 222);

  DeferredJobs late;
  auto other = std::make_unique<GoalPageProvider>(db, id, late.runner());
  ChangeCount changes;
  changes.watch(*other);
  pumpEvents();
  ASSERT_EQ(late.jobs.size(), 1u);
  other->dispose();
  const int before = changes.count;
  late.run(0);
  EXPECT_EQ(changes.count, before);
  EXPECT_TRUE(other->snapshots().empty());
  other.reset();
  late.run(0);  // the page is gone: the job must not touch it
}

TEST_F(GoalPage, DisposedPageNotifiesNoMore) {
  addAccount("S", "Savings");
  const QString id = addGoal("Trip", 1000);
  GoalPageProvider page(db, id);
  ChangeCount changes;
  changes.watch(page);
  pumpEvents();
  EXPECT_GT(changes.count, 0);
  page.dispose();
  const int before = changes.count;
  addEntry(id, "S", 10, localMs(2024, 5, 2));
  page.archive();
  pumpEvents();
  EXPECT_EQ(changes.count, before);
  EXPECT_EQ(scalar("SELECT is_hidden FROM finance_goals WHERE id = ?", {id}), 1);
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

// The categories query outlives the data-access object it was made on (a
// temporary): later changes must still reach the page.
TEST_F(GoalPage, CategoryFollowsLaterCategoryChanges) {
  savingsGoalCategoriesDao(db).seedMandatoryCategories();
  GoalInput in;
  in.name = "Car";
  in.targetAmount = 100;
  in.category = QString("car");
  const QString id = savingsDao(db).insertGoal(in);
  GoalPageProvider page(db, id);
  pumpEvents();
  ASSERT_TRUE(page.category());
  EXPECT_EQ(page.category()->name, "Car");

  const QString boat = savingsGoalCategoriesDao(db).insertCategory("#123456", "Boat");
  in.category = boat;
  savingsDao(db).updateGoal(id, in);
  pumpEvents();
  ASSERT_TRUE(page.category());
  EXPECT_EQ(page.category()->name, "Boat");
}

}  // namespace
}  // namespace cw::test
