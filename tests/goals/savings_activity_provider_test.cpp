/*
 * Checks SavingsActivityProvider, which gathers the rows of accounts bound to open goals, keeps
 * hand-made entries apart, and works out the year's totals and the month's savings rate. Tests
 * write rows, pump events so that its reads answer, and then look at the result; ChangeCount tells
 * how often it notified. The last tests call SavingsTotals::forYear directly on rows built by
 * hand.
 */
#include <gtest/gtest.h>

#include "features/goals/savings_activity_provider.h"
#include "goals_fixture.h"

namespace cw::test {
namespace {

class SavingsActivity : public GoalsTest {};

TEST_F(SavingsActivity, OnlyManualGoals) {
  addAccount("S", "Savings");
  const QString id = addGoal("Trip", 1000);
  addEntry(id, "S", 75, localMs(2024, 5, 20));
  SavingsActivityProvider activity(db);
  pumpEvents();
  ASSERT_TRUE(activity.loaded());
  // The goal has no account, so there is nothing to bind and its entry appears among the earlier
  // entries only. Those do not enter the year's totals either: saved stays 0 although 75 was put
  // aside in 2024.
  EXPECT_TRUE(activity.items().empty());
  EXPECT_TRUE(activity.boundAccounts().empty());
  ASSERT_EQ(activity.earlierEntries().size(), 1u);
  EXPECT_EQ(activity.earlierEntries()[0].goalName, QString("Trip"));
  EXPECT_EQ(activity.earlierEntries()[0].accountName, QString("Savings"));
  EXPECT_EQ(activity.yearTotals().saved, 0);
  EXPECT_EQ(activity.monthRate(), std::nullopt);  // no income this month

  addPaycheck("p", "S", 3000, localMs(2024, 6, 1, 9));
  pumpEvents();
  // Income with nothing saved is a rate of 0, which differs from having no rate at all, as was the
  // case before the paycheck.
  EXPECT_EQ(activity.monthRate(), 0.0);
}

// The names come from the accounts themselves and follow a rename.
TEST_F(SavingsActivity, AccountNamesFollowARename) {
  addAccount("S", "Savings");
  addEntry(addGoal("Trip", 1000), "S", 75, localMs(2024, 5, 20));
  SavingsActivityProvider activity(db);
  pumpEvents();
  ASSERT_EQ(activity.earlierEntries().size(), 1u);
  EXPECT_EQ(activity.earlierEntries()[0].accountName, QString("Savings"));
  // The last argument names the table that the raw SQL writes, so that reads depending on it can
  // run again.
  db.customStatement("UPDATE bank_accounts SET name = 'Rainy day' WHERE id = 'S'", {}, {"bank_accounts"});
  pumpEvents();
  EXPECT_EQ(activity.earlierEntries()[0].accountName, QString("Rainy day"));
}

TEST_F(SavingsActivity, SharedAccountRowsAreLabelledUnlessEarmarked) {
  addAccount("G", "Goal");
  addReceived("r1", 100, localMs(2024, 5, 2), QString("G"));
  addReceived("r2", 40, localMs(2024, 5, 9), QString("G"));
  addExpense("e1", 30, localMs(2024, 5, 5), QString("G"));
  const QString house = addGoal("House", 1000, QString("G"));
  const QString car = addGoal("Car", 1000, QString("G"));  // open goals come by name: Car first
  // r2 is earmarked for House; r1 and e1 stay shared by both goals of the account.
  savingsDao(db).setGoalTag(house, "r2", "money_received");
  SavingsActivityProvider activity(db);
  pumpEvents();
  const auto rows = activity.items();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].tagKey, QString("money_received:r2"));  // newest date first
  EXPECT_EQ(rows[0].goalId, house);
  EXPECT_EQ(rows[0].goalName, QString("House"));
  EXPECT_EQ(rows[0].taggedGoalName, QString("House"));
  // An untagged row cannot be put down to one goal, so it shows the names of all open goals on the
  // account, joined, and takes the id of the first by name.
  for (size_t i = 1; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].goalName, QString("Car, House"));
    EXPECT_EQ(rows[i].goalId, car);
    EXPECT_EQ(rows[i].accountName, QString("Goal"));
  }

  // Earmarked to a goal that has since been completed: the tag stays, no name.
  savingsDao(db).completeGoal(house);
  pumpEvents();
  const auto after = activity.items();
  ASSERT_EQ(after.size(), 3u);
  // Names are looked up among open goals, so a completed one leaves the id without a name. The
  // untagged rows now belong to Car alone.
  EXPECT_EQ(after[0].taggedGoalId, house);
  EXPECT_EQ(after[0].goalId, house);
  EXPECT_FALSE(after[0].goalName);
  EXPECT_FALSE(after[0].taggedGoalName);
  EXPECT_EQ(after[1].goalName, QString("Car"));
}

TEST_F(SavingsActivity, CompletingTheLastGoalOfAnAccountCancelsIt) {
  addAccount("G", "Goal");
  addAccount("H", "Other");
  addReceived("r1", 100, localMs(2024, 6, 1, 8), QString("G"));
  addReceived("r2", 60, localMs(2024, 6, 1, 9), QString("H"));
  addExpense("e2", 10, localMs(2024, 6, 1, 10), QString("H"));
  addAccount("P", "Pay");
  addPaycheck("p", "P", 1000, localMs(2024, 6, 1, 7));
  const QString g = addGoal("A", 1000, QString("G"));
  addGoal("B", 1000, QString("H"));
  SavingsActivityProvider activity(db);
  ChangeCount changes;
  changes.watch(activity);
  pumpEvents();
  EXPECT_EQ(activity.boundAccounts(), (std::vector<QString>{"G", "H"}));
  EXPECT_EQ(activity.items().size(), 3u);
  // Income is taken from the dashboard's own summary and not written as a number, so this test
  // holds whether or not received money counts as earned.
  const double income = dashboardDao(db).monthSummary(localMs(2024, 6, 1), localMs(2024, 7, 1)).earned;
  // The rate is net: deposits of 100 and 60 less the 10 taken out, over the month's income. The
  // year's totals keep the two sides apart, with withdrawn as a positive number.
  EXPECT_DOUBLE_EQ(*activity.monthRate(), (100 + 60 - 10) / income);
  EXPECT_DOUBLE_EQ(activity.yearTotals().saved, 160);
  EXPECT_DOUBLE_EQ(activity.yearTotals().withdrawn, 10);

  savingsDao(db).completeGoal(g);
  pumpEvents();
  // G had only the completed goal, so it is no longer bound and its row goes. The two rows of H
  // remain.
  EXPECT_EQ(activity.boundAccounts(), (std::vector<QString>{"H"}));
  EXPECT_EQ(activity.items().size(), 2u);
  // A later row on the cancelled account changes nothing.
  activity.dispose();
  const int before = changes.count;
  // H is still bound, so without the dispose this row would count as a change; the silence is due
  // to dispose alone.
  addReceived("r3", 5, localMs(2024, 6, 1, 11), QString("H"));
  pumpEvents();
  EXPECT_EQ(changes.count, before);
}

// The first answers of every read land in one turn and make one change; a
// write to rows the view shows nothing of (an expense of no tracked
// account, a contribution to an untracked investment account) makes none.
TEST_F(SavingsActivity, ChangesComeOncePerTurnAndOnlyForWhatItShows) {
  addAccount("S", "Savings");
  addInvestmentAccount("I", "Brokerage");
  addEntry(addGoal("Trip", 1000), "S", 75, localMs(2024, 5, 20));
  SavingsActivityProvider activity(db);
  ChangeCount changes;
  changes.watch(activity);
  pumpEvents();
  ASSERT_TRUE(activity.loaded());
  EXPECT_EQ(changes.count, 1);

  // S holds entries of a manual goal but is not bound to one, so its expense is not shown.
  addExpense("e1", 30, localMs(2024, 6, 1, 9), QString("S"));
  addContribution("c1", "I", 200, localMs(2024, 6, 1, 10));
  pumpEvents();
  EXPECT_EQ(changes.count, 1);

  addPaycheck("p", "S", 3000, localMs(2024, 6, 1, 9));
  db.customStatement("UPDATE investment_accounts SET name = 'Broker' WHERE id = 'I'", {}, {"investment_accounts"});
  pumpEvents();
  // The two writes bring one further change. The paycheck gives the month a rate where it had
  // none; the renamed investment account is not tracked and adds nothing.
  EXPECT_EQ(changes.count, 2);
  EXPECT_EQ(activity.monthRate(), 0.0);
}

TEST(SavingsTotalsForYear, SkipsScheduledRowsAndOtherYears) {
  auto mk = [](double amount, qint64 date, GoalActivityKind kind = GoalActivityKind::deposit) {
    GoalActivityItem r;
    r.amount = amount;
    r.date = date;
    r.kind = kind;
    return r;
  };
  // Only the first two rows count. 31 December at 23:00 is still 2024, the 500 is merely
  // scheduled, and the 70 falls in the next year. The -40 comes out as 40 withdrawn.
  const auto totals = SavingsTotals::forYear({mk(100, localMs(2024, 3, 1)), mk(-40, localMs(2024, 12, 31, 23)),
                                              mk(500, localMs(2024, 7, 1), GoalActivityKind::scheduled),
                                              mk(70, localMs(2025, 1, 1))},
                                             2024);
  EXPECT_DOUBLE_EQ(totals.saved, 100);
  EXPECT_DOUBLE_EQ(totals.withdrawn, 40);
}

// The year's edges to the millisecond, the sums worked out from each row's
// local date.
TEST(SavingsTotalsForYear, YearEdgesToTheMillisecond) {
  std::vector<GoalActivityItem> rows;
  // Covers the first and last millisecond of the year and their neighbours. The last millisecond
  // is there twice, written in two ways. The two rows at 2:30 fall on nights when clocks change in
  // much of Europe.
  const qint64 edges[] = {localMs(2024, 1, 1) - 1,       localMs(2024, 1, 1),
                          localMs(2024, 1, 1) + 1,       localMs(2024, 12, 31, 23, 59) + 59'999,
                          localMs(2025, 1, 1),           localMs(2025, 1, 1) - 1,
                          localMs(2023, 12, 31, 23, 59), localMs(2024, 3, 31, 2, 30),
                          localMs(2024, 10, 27, 2, 30)};
  // Each row gets the next power of two, from 1 to 131072. No two sets of rows share a sum, so one
  // row wrongly taken or left shows up, and the sums are exact in a double, which allows EXPECT_EQ
  // below.
  double amount = 1;
  for (const qint64 date : edges) {
    for (const double sign : {1.0, -1.0}) {
      GoalActivityItem r;
      r.amount = sign * amount;
      r.date = date;
      r.kind = GoalActivityKind::deposit;
      rows.push_back(r);
      amount *= 2;
    }
  }
  double saved = 0, withdrawn = 0;
  for (const GoalActivityItem& r : rows) {
    // Six of the nine edges lie in 2024. Their deposits are 4, 16, 64, 1024, 16384 and 65536, so
    // saved is 83028, and withdrawn is twice that.
    if (QDateTime::fromMSecsSinceEpoch(r.date).date().year() != 2024) continue;
    if (r.amount >= 0)
      saved += r.amount;
    else
      withdrawn -= r.amount;
  }
  const SavingsTotals totals = SavingsTotals::forYear(rows, 2024);
  EXPECT_EQ(totals.saved, saved);
  EXPECT_EQ(totals.withdrawn, withdrawn);
  // Makes sure that the comparison was not between two empty sums.
  EXPECT_GT(saved, 0);
}

}  // namespace
}  // namespace cw::test
