/*
 * Writes rows to the fixture's database, lets pumpEvents deliver them to a GoalsListProvider, and
 * checks the goals, paces, summary and distribution modes it then holds. Paces are worked out in
 * runs apart from the lists themselves. Where a test hands over the runner of a DeferredJobs, the
 * runs wait in runs.jobs until the test starts them by index, so it can finish them late, out of
 * order or after dispose. Elsewhere a pump is enough for the paces to arrive.
 */
#include <gtest/gtest.h>

#include "features/goals/goal_activity_logic.h"
#include "features/goals/goals_list_provider.h"
#include "features/goals/goals_logic.h"
#include "goals_fixture.h"

namespace cw::test {
namespace {

class GoalsList : public GoalsTest {
 protected:
  // Gives a reference into the provider's list, so use it at once and do not keep it over a pump,
  // which may replace the list. A goal that is not listed throws and so fails the test.
  const GoalWithProgress& active(const GoalsListProvider& list, const QString& id) {
    for (const auto& g : list.active())
      if (g.goal.id == id) return g;
    throw std::runtime_error("goal not listed");
  }
};

TEST_F(GoalsList, PacesAreZeroUntilTheFirstRunCompletes) {
  addAccount("G", "Goal");
  addTransfer("t", "G", 250);
  const QString id = addGoal("A", 500, QString("G"), "bank", localMs(2024, 9, 1));  // needs 166.67 a month
  DeferredJobs runs;
  GoalsListProvider list(db, runs.runner());
  pumpEvents();
  ASSERT_TRUE(list.activeLoaded());
  // Keeps size() - 1 below from wrapping round to a huge index when no run was queued.
  ASSERT_FALSE(runs.jobs.empty());
  EXPECT_TRUE(list.paces().empty());
  // A goal without a pace entry is judged at 0, short of the 166.67 it needs, hence behind. The
  // run then brings the transfer's 250 a month, which covers the need.
  EXPECT_EQ(list.paceOf(active(list, id)), GoalPace::behind);
  runs.run(runs.jobs.size() - 1);
  EXPECT_DOUBLE_EQ(list.paces().at(id), 250);
  EXPECT_EQ(list.paceOf(active(list, id)), GoalPace::onTrack);
}

TEST_F(GoalsList, PaceByKindOfFunding) {
  addAccount("A", "Checking");
  addAccount("G", "Goal");
  addAccount("N", "Nets");
  addAccount("S", "Savings");
  addTransfer("t", "G", 250);
  // This transfer is the only one into N, yet goal C must pace at 200, from its received money
  // alone. If this row counted, 999 would show up in the result.
  addTransfer("off", "N", 999, "monthly", false);
  // Received money is averaged over six months: (900 + 300) / 6 = 200. The contribution of 1200 to
  // the investment account comes to 200 in the same way.
  addReceived("r1", 900, localMs(2024, 5, 3), QString("N"));
  addReceived("r2", 300, localMs(2024, 3, 3), QString("N"));
  addInvestmentAccount("inv", "Broker");
  addContribution("c1", "inv", 1200, localMs(2024, 5, 3));
  // Two goals on one account each get its full 250; the pace is not split between them.
  const QString shareA = addGoal("A", 1000, QString("G"));
  const QString shareB = addGoal("B", 1000, QString("G"));
  const QString nets = addGoal("C", 1000, QString("N"));
  const QString manual = addGoal("D", 1000);
  const QString invested = addGoal("E", 1000, QString("inv"), "investment");
  const QString nothing = addGoal("F", 1000);
  // A goal with no account takes its pace from its own entries: 600 / 6 = 100.
  addEntry(manual, "S", 600, localMs(2024, 4, 10));
  GoalsListProvider list(db);
  pumpEvents();
  // Goal F has no funding but must still have an entry, of 0, since at() throws for a missing id.
  const std::pair<QString, double> expected[] = {
      {shareA, 250}, {shareB, 250}, {nets, 200}, {manual, 100}, {invested, 200}, {nothing, 0}};
  for (const auto& [id, pace] : expected) EXPECT_DOUBLE_EQ(list.paces().at(id), pace) << id.toStdString();
}

// An investment goal's pace reads only the months it spans, and comes out as
// it does from the account's whole history, on any day of any month (the
// clock's zone changes its offset in March and November).
TEST_F(GoalsList, InvestmentPaceFromItsMonthsEqualsThePaceFromTheWholeHistory) {
  addInvestmentAccount("inv", "Broker");
  addInvestmentAccount("other", "Other");
  const qint64 day = 86'400'000;
  const qint64 start = localMs(2021, 1, 4);
  // The contributions run every 14 days from January 2021 into June 2024 and the withdrawals every
  // 31 days into April 2024, so each clock below has older rows that must be left out and rows
  // that must count.
  for (int i = 0; i < 90; ++i) addContribution(QStringLiteral("c%1").arg(i), "inv", 100 + i, start + i * 14 * day);
  for (int i = 0; i < 40; ++i) {
    auto r = MoneyReceivedCompanion::insert(QStringLiteral("w%1").arg(i), "Withdrawal", 30 + i, start + i * 31 * day,
                                            clock.now());
    r.investmentAccountId = QString("inv");
    db.insert(r);
  }
  // Belongs to another account; reading it by mistake would move the pace by hundreds.
  addContribution("elsewhere", "other", 5000, localMs(2024, 4, 1));
  const QDateTime nows[] = {QDateTime::fromMSecsSinceEpoch(localMs(2024, 6, 1, 12)),
                            QDateTime::fromMSecsSinceEpoch(localMs(2024, 3, 10, 3)),
                            QDateTime::fromMSecsSinceEpoch(localMs(2023, 11, 30, 23)),
                            QDateTime::fromMSecsSinceEpoch(localMs(2024, 8, 1, 0))};
  // Rows added in one round stay for the next ones. Their ids carry the instant, which differs
  // from round to round, so they do not collide.
  for (const QDateTime& now : nows) {
    SCOPED_TRACE(now.toString(Qt::ISODate).toStdString());
    // Rows right at the edge of what is read and just before it, and at the
    // first instant of the six months and just before that.
    const qint64 floor = monthlyNetFloorMs(now);
    addContribution(QStringLiteral("edge%1").arg(floor), "inv", 7, floor);
    addContribution(QStringLiteral("before%1").arg(floor), "inv", 11, floor - 1);
    // The six months are the current one and the five before it: for 1 June 2024 they open on 1
    // January 2024.
    const QDate first = QDate(now.date().year(), now.date().month(), 1).addMonths(-5);
    const qint64 opens = localMs(first.year(), first.month(), 1);
    // The four edge rows have different small amounts, so a row on the wrong side of an edge
    // shifts the average, here by 13 / 6, and the comparison fails.
    addContribution(QStringLiteral("opens%1").arg(opens), "inv", 13, opens);
    addContribution(QStringLiteral("eve%1").arg(opens), "inv", 17, opens - 1);
    std::vector<GoalActivityItem> all;
    for (const Expense& e : expensesDao(db).expensesForInvestmentAccount("inv"))
      all.push_back(itemFromInvestmentContribution(e, "inv", QString()));
    for (const MoneyReceivedWithTransfer& m : incomeDao(db).moneyReceivedForInvestmentAccount("inv"))
      all.push_back(itemFromInvestmentWithdrawal(m.received, "inv", QString()));
    const double whole = averagePerMonth(monthlyNetFromItems(all, now));
    // Without this, two readings that both found nothing would agree at 0 and prove nothing.
    EXPECT_NE(whole, 0);
    EXPECT_DOUBLE_EQ(GoalsListProvider::investmentPace(db, "inv", now), whole);
  }
}

TEST_F(GoalsList, OnlyTheNewestRunApplies) {
  addAccount("S", "Savings");
  const QString first = addGoal("A", 1000);
  addEntry(first, "S", 600, localMs(2024, 5, 3));
  DeferredJobs runs;
  GoalsListProvider list(db, runs.runner());
  pumpEvents();
  const size_t firstRuns = runs.jobs.size();
  ASSERT_GE(firstRuns, 1u);
  const QString second = addGoal("B", 1000);
  addEntry(second, "S", 1200, localMs(2024, 5, 3));
  pumpEvents();
  const size_t newest = runs.jobs.size() - 1;
  // The second goal must have queued a run of its own, or the newest run would be one that started
  // before the goal existed.
  ASSERT_GT(newest, firstRuns - 1);
  runs.run(newest);
  EXPECT_DOUBLE_EQ(list.paces().at(second), 200);
  for (size_t i = 0; i < newest; ++i) runs.run(i);  // older runs, finishing last, are dropped
  // The entry for B must outlive the older runs. The first of them were queued when only A
  // existed, and applying one could take B's pace away.
  EXPECT_EQ(list.paces().count(second), 1u);

  // Archiving starts another run through the stream.
  list.archive(second);
  pumpEvents();
  EXPECT_GT(runs.jobs.size(), newest + 1);
  EXPECT_EQ(list.active().size(), 1u);
}

TEST_F(GoalsList, NothingAppliesAfterDispose) {
  addAccount("S", "Savings");
  addGoal("A", 1000);
  DeferredJobs runs;
  // Held by pointer so that the provider can be destroyed while its jobs are still at hand.
  auto list = std::make_unique<GoalsListProvider>(db, runs.runner());
  ChangeCount changes;
  changes.watch(*list);
  pumpEvents();
  ASSERT_FALSE(runs.jobs.empty());
  list->dispose();
  const int before = changes.count;
  // The runs finish after dispose, and must neither notify nor store a pace.
  for (size_t i = 0; i < runs.jobs.size(); ++i) runs.run(i);
  EXPECT_EQ(changes.count, before);
  EXPECT_TRUE(list->paces().empty());
  list.reset();
  // Runs a job once the provider is gone, so a job may not reach into the provider without first
  // knowing that it still exists.
  runs.run(0);
}

TEST_F(GoalsList, CompletedOnlyIsNotEmptyAndSummaryUsesPaces) {
  addAccount("S", "Savings");
  const QString done = addGoal("Done", 100);
  savingsDao(db).completeGoal(done);
  GoalsListProvider list(db);
  pumpEvents();
  EXPECT_TRUE(list.completedLoaded());
  EXPECT_TRUE(list.active().empty());
  EXPECT_FALSE(list.isEmpty());

  // Due in December with the clock in June, but 600 of 600 is already saved, so nothing more is
  // needed per month and the goal counts as on track. The completed goal adds nothing to
  // savedTotal.
  const QString dated = addGoal("Dated", 600, std::nullopt, "bank", localMs(2024, 12, 15));
  addEntry(dated, "S", 600, localMs(2024, 5, 3));  // pace 100; fills it
  pumpEvents();
  const GoalsSummary s = list.summary();
  EXPECT_EQ(s.onTrackCount, 1);
  EXPECT_EQ(s.pacedCount, 1);
  EXPECT_DOUBLE_EQ(s.savedTotal, 600);
  EXPECT_EQ(list.neededOf(active(list, dated)), 0.0);
}

TEST_F(GoalsList, DistributionModesAreEveryVisibleAccountsAsTheAccountsListHasThem) {
  struct Case {
    const char* id;
    // No value means that the mode is never written, so the account keeps whatever addAccount gave
    // it.
    std::optional<const char*> mode;
    bool hidden;
  };
  const Case cases[] = {
      {"unset", std::nullopt, false},
      {"full", "full_balance", false},
      {"split", "proportional", false},
      {"seq", "sequential", false},
      {"gone", "full_balance", true},
  };
  for (const Case& c : cases) {
    addAccount(c.id, c.id);
    if (c.mode) bankAccountsDao(db).updateGoalDistributionMode(c.id, c.mode.value());
    if (c.hidden) db.customStatement(QStringLiteral("UPDATE bank_accounts SET is_hidden = 1 WHERE id = '%1'").arg(c.id));
  }
  GoalsListProvider list(db);
  pumpEvents();
  std::map<QString, QString> fromAccounts;
  // An account with an empty mode is expected as sequential. The fixed values below pin the result
  // on their own, apart from this mapping.
  for (const BankAccountWithSnapshot& a : bankAccountsDao(db).accountsWithSnapshots())
    fromAccounts.emplace(a.id, a.goalDistributionMode.isEmpty() ? QStringLiteral("sequential") : a.goalDistributionMode);
  EXPECT_EQ(list.distributionModes(), fromAccounts);
  EXPECT_EQ(list.distributionModes().count("gone"), 0u);
  EXPECT_EQ(list.distributionModes().at("unset"), "sequential");
  EXPECT_EQ(list.distributionModes().at("split"), "proportional");
  // A later mode change reaches the list.
  bankAccountsDao(db).updateGoalDistributionMode("unset", "full_balance");
  pumpEvents();
  EXPECT_EQ(list.distributionModes().at("unset"), "full_balance");
}

}  // namespace
}  // namespace cw::test
