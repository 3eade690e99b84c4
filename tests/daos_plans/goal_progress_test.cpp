/*
 * Checks how account balances become progress on savings goals, from plain arithmetic up to live
 * updates. The first tests call the split, the progress builder and the percentage directly with
 * hand-made rows. The fixture tests then write goals and accounts to a database, start a watch
 * that joins goals with balances, and pump events before reading what was delivered. Their
 * balances come from a settable map or from the built-in estimate, and a change reaches the watch
 * only once the table it touches is announced.
 */
#include <gmock/gmock.h>

#include "core/database/daos/goal_progress.h"

#include "plans_fixture.h"

namespace cw::test {
namespace {

GoalShareInput share(const QString& id, double target, int priority = 0, qint64 modified = 0, bool lock = true,
                     double earmark = 0) {
  return {id, target, priority, modified, lock, earmark};
}

std::vector<double> amounts(const GoalAmounts& split) {
  std::vector<double> out;
  for (const auto& [id, amount] : split) out.push_back(amount);
  return out;
}

MATCHER_P(Near, expected, "") {
  if (arg.size() != expected.size()) return false;
  for (size_t i = 0; i < arg.size(); ++i)
    if (std::abs(arg[i] - expected[i]) > 0.005) return false;
  return true;
}

TEST(DistributeGoalBalance, EveryMode) {
  const auto A = share("A", 600, 0, 1), B = share("B", 600, 1, 2);
  // One balance to split. Expected amounts stand in the order of the open goals, not in the order
  // they are served: {B, A} gives {400, 600} because A, with the lower priority number, takes its
  // 600 first.
  struct Case {
    const char* name;
    // A completed goal gets no amount of its own, but with lock set its target comes off the
    // balance first: 1000 less 600 leaves B 400. With lock false B can fill its whole 600.
    std::vector<GoalShareInput> open, completed;
    // In the proportional case each of three goals is offered 333.33 of 1000; the first stops at
    // its target of 200 and the rest of its share isn't passed on. Full balance offers every goal
    // the same money, so the amounts may add up to more than the balance.
    QString mode;
    double balance;
    // Earmarks come off first, whatever the priority. Two of 400 against 500 shrink to 250 each.
    // In the full balance case "lo" takes its 300, the remaining 200 is offered to both goals, and
    // they end at 200 and 500.
    std::vector<double> expected;
  } cases[] = {
      {"sequential by priority", {A, B}, {}, "sequential", 1000, {600, 400}},
      {"unknown mode is sequential", {B, A}, {}, "bogus", 1000, {400, 600}},
      {"completed lock keeps its target", {B}, {share("A", 600, 0, 1, true)}, "sequential", 1000, {400}},
      {"completed passthrough releases it", {B}, {share("A", 600, 0, 1, false)}, "sequential", 1000, {600}},
      {"equal priority: older first", {share("new", 600, 0, 9), share("old", 600, 0, 3)}, {}, "sequential", 1000,
       {400, 600}},
      {"proportional", {share("a", 200), share("b", 1000), share("c", 1000)}, {}, "proportional", 1000,
       {200, 333.333, 333.333}},
      {"full balance", {share("a", 600), share("b", 2000)}, {}, "full_balance", 1000, {600, 1000}},
      {"earmarks scale down", {share("a", 1000, 0, 0, true, 400), share("b", 1000, 1, 0, true, 400)}, {},
       "sequential", 500, {250, 250}},
      {"earmark capped at target", {share("a", 1000, 1, 0, true, 1500), share("b", 1000, 0)}, {}, "sequential",
       1500, {1000, 500}},
      {"earmark served before priority", {share("hi", 1000, 0), share("lo", 1000, 2, 0, true, 300)}, {},
       "full_balance", 500, {200, 500}},
      {"negative balance", {A, B}, {}, "proportional", -50, {0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_THAT(amounts(distributeGoalBalance(c.open, c.completed, c.mode, c.balance)), Near(c.expected)) << c.name;
}

FinanceGoal goalRow(const QString& id, std::optional<QString> account, double target = 1000,
                    const QString& kind = "bank") {
  FinanceGoal g{};
  g.id = id;
  g.name = id;
  g.targetAmount = target;
  // A stored amount no test balance produces, so a result of 42 shows that the row's own figure
  // was used.
  g.currentAmount = 42;
  g.goalAccountId = account;
  g.goalAccountKind = kind;
  g.completionClaimMode = "lock";
  return g;
}

TEST(BuildGoalProgress, AccountsAllGoalAccountsAndMissingOnes) {
  // Stands in for the lookup of completed goals, so no locked share reduces the balances here.
  const auto none = [](const QString&) { return std::vector<FinanceGoal>{}; };
  const std::vector<FinanceGoal> goals{goalRow("all-1", QString(kAllGoalAccounts)), goalRow("free", std::nullopt),
                                       goalRow("lost", QString("gone")), goalRow("inv", QString("i1"), 1000, "investment"),
                                       goalRow("all-2", QString(kAllGoalAccounts))};
  InvestmentAccountWithSnapshot inv;
  inv.account.id = "i1";
  inv.account.name = "Broker";

  // The only bank account isn't a goal account, so its 999 must not reach the goals that follow
  // all goal accounts.
  auto noGoalAccounts = buildGoalProgress(goals, {{"x", "X", false, "sequential", 999}}, {inv}, {}, none);
  EXPECT_DOUBLE_EQ(noGoalAccounts[0].currentAmount, 0);
  EXPECT_EQ(noGoalAccounts[0].accountName, QString("All savings accounts"));
  EXPECT_FALSE(noGoalAccounts[0].hasAccount);
  EXPECT_DOUBLE_EQ(noGoalAccounts[1].currentAmount, 42);  // the stored amount
  EXPECT_FALSE(noGoalAccounts[1].hasAccount);
  EXPECT_DOUBLE_EQ(noGoalAccounts[2].currentAmount, 0);
  EXPECT_FALSE(noGoalAccounts[2].accountName);
  // A goal whose account can't be found still counts as having one: it shows 0 and no name instead
  // of falling back to the stored 42.
  EXPECT_TRUE(noGoalAccounts[2].hasAccount);
  EXPECT_DOUBLE_EQ(noGoalAccounts[3].currentAmount, 0);  // no check-in yet
  EXPECT_EQ(noGoalAccounts[3].accountName, QString("Broker"));

  inv.latestBalance = 500;
  inv.postSnapshotContribSum = 100;
  inv.postSnapshotWithdrawalSum = 30;
  // Two goal accounts of 300 and 700 now feed the goals on all accounts. The 9 earmarked for
  // "all-1" has no effect, as the earmark checked below is 0.
  auto two = buildGoalProgress(goals, {{"s1", "S1", true, "sequential", 300}, {"s2", "S2", true, "sequential", 700}},
                               {inv}, {{"inv", 50.0}, {"all-1", 9.0}}, none);
  EXPECT_DOUBLE_EQ(two[0].currentAmount, 1000);
  EXPECT_DOUBLE_EQ(two[4].currentAmount, 1000);  // each counts the whole sum
  EXPECT_TRUE(two[0].hasAccount);
  EXPECT_DOUBLE_EQ(two[0].earmarkedAmount, 0);
  // The last check-in plus later contributions less later withdrawals: 500 + 100 - 30.
  EXPECT_DOUBLE_EQ(two[3].currentAmount, 570);
  EXPECT_DOUBLE_EQ(two[3].earmarkedAmount, 50);
}

TEST(GoalWithProgressPct, ClampedAndZeroWithoutTarget) {
  // The percentage uses the 50 given here, not the row's stored 42: 50 of 40 is cut to 1, and 50
  // of 200 is 0.25.
  GoalWithProgress p{goalRow("g", std::nullopt, 0), 50, std::nullopt, false, 0};
  EXPECT_EQ(p.pct(), 0.0);
  p.goal.targetAmount = 40;
  EXPECT_EQ(p.pct(), 1.0);
  p.goal.targetAmount = 200;
  EXPECT_DOUBLE_EQ(p.pct(), 0.25);
}

class GoalProgressWatchTest : public PlansTest {
 protected:
  // Bank balances from a settable map, re-read when bank_accounts changes.
  std::map<QString, double> balance;
  // Setting the map alone triggers nothing. A test must change the map first and then announce a
  // write to bank_accounts, or the watch keeps the old balance. The returned function holds this
  // fixture, so it must not outlive the test.
  GoalProgressWatch::BalanceSource source() {
    return [this](dao::OnData<std::vector<GoalBankBalance>> onData, std::function<void(const std::exception&)> onError) {
      return std::make_shared<Subscription>(db.watch<std::vector<GoalBankBalance>>(
          {"bank_accounts"},
          [this] {
            std::vector<GoalBankBalance> out;
            // Hidden accounts are left out, and an account missing from the map reads as 0.
            for (const BankAccount& a : db.select<BankAccount>("WHERE is_hidden = 0"))
              out.push_back({a.id, a.name, a.isGoalAccount == 1, a.goalDistributionMode, balance[a.id]});
            return out;
          },
          std::move(onData), std::move(onError)));
    };
  }
};

TEST_F(GoalProgressWatchTest, DeliversOnceAllInputsArrivedAndKeepsTheNewestState) {
  addBankAccount("sav", "savings", true);
  balance["sav"] = 1000;
  GoalInput g;
  g.name = "A";
  g.targetAmount = 600;
  g.goalAccountId = QString("sav");
  const QString a = savingsDao(db).insertGoal(g);
  g.name = "B";
  g.goalPriority = 1;
  const QString b = savingsDao(db).insertGoal(g);

  Deliveries<std::vector<GoalWithProgress>> seen;
  auto watch = savingsDao(db).watchGoalsWithProgress(source(), seen.sink());
  EXPECT_TRUE(seen.values.empty());  // nothing before the inputs deliver
  pumpEvents();
  ASSERT_FALSE(seen.values.empty());
  ASSERT_EQ(seen.values.back().size(), 2u);
  // A comes first and takes 600 of the 1000, which leaves 400 for B.
  EXPECT_DOUBLE_EQ(seen.values.back()[1].currentAmount, 400);

  // Several changes in one turn: the last list reflects all of them.
  savingsDao(db).completeGoal(a);
  balance["sav"] = 1500;
  // The new value doesn't matter; naming the table is what makes the source read its balances
  // again.
  db.customStatement("UPDATE bank_accounts SET last_modified = 1", {}, {"bank_accounts"});
  pumpEvents();
  ASSERT_EQ(seen.values.back().size(), 1u);
  EXPECT_EQ(seen.values.back()[0].goal.id, b);
  EXPECT_DOUBLE_EQ(seen.values.back()[0].currentAmount, 600);  // 1500 less A's locked 600, capped at B's target
  EXPECT_EQ(seen.values.back()[0].accountName, QString("sav"));
}

TEST_F(GoalProgressWatchTest, WithoutASourceTheEstimatedBalancesFeedTheGoals) {
  addBankAccount("sav", "savings", true);
  db.insert(BankSnapshotsCompanion::insert("s1", "sav", 750, clock.now() - 86'400'000, clock.now()));
  GoalInput g;
  g.name = "Trip";
  g.targetAmount = 1000;
  g.goalAccountId = QString("sav");
  savingsDao(db).insertGoal(g);

  Deliveries<std::vector<GoalWithProgress>> seen;
  // An empty source makes the watch use the estimated balances, here the snapshot of a day ago.
  auto watch = savingsDao(db).watchGoalsWithProgress({}, seen.sink());
  pumpEvents();
  pumpEvents();
  ASSERT_FALSE(seen.values.empty());
  ASSERT_EQ(seen.values.back().size(), 1u);
  EXPECT_DOUBLE_EQ(seen.values.back()[0].currentAmount, 750);

  // Money out of the account after the snapshot lowers the goal.
  auto e = ExpensesCompanion::insert("e1", "Shop", 50.0, clock.now(), clock.now());
  // The link to the account is what makes this expense count: 750 less 50 gives 700.
  e.bankAccountId = QString("sav");
  db.insert(e);
  pumpEvents();
  pumpEvents();
  EXPECT_DOUBLE_EQ(seen.values.back()[0].currentAmount, 700);
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

TEST_F(GoalProgressWatchTest, AnOlderComputationFinishingLastIsDropped) {
  addBankAccount("sav", "savings", true);
  balance["sav"] = 100;
  GoalInput g;
  g.name = "A";
  g.targetAmount = 1000;
  g.goalAccountId = QString("sav");
  savingsDao(db).insertGoal(g);

  // Holds the computations until the test runs them. Declared before the watch, it is destroyed
  // after it, so the reference the callback keeps stays valid.
  std::vector<std::function<void()>> pending;
  Deliveries<std::vector<GoalWithProgress>> seen;
  GoalProgressWatch watch(db, source(), seen.sink(), [&](std::function<void()> run) { pending.push_back(run); });
  pumpEvents();
  ASSERT_FALSE(pending.empty());
  balance["sav"] = 700;
  db.customStatement("UPDATE bank_accounts SET last_modified = 1", {}, {"bank_accounts"});
  pumpEvents();
  ASSERT_GE(pending.size(), 2u);
  // Finish the newest first, then the older ones.
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) (*it)();
  // Only the newest run delivers. The older ones finish after it and add nothing, so the state
  // with 700 is the last one seen.
  ASSERT_EQ(seen.values.size(), 1u);
  EXPECT_DOUBLE_EQ(seen.values.back()[0].currentAmount, 700);
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

// The balances of the goals' accounts alone give the progress the balances of
// every account give: from a full read already made, from their own read, and
// after a goal moves to an account nothing followed before.
TEST_F(GoalProgressWatchTest, TheGoalAccountsGiveTheProgressOfEveryAccount) {
  // Reduces each goal to the fields compared, in list order. The doubles are compared exactly, so
  // both watches must arrive at identical amounts.
  const auto rows = [](const std::vector<GoalWithProgress>& list) {
    std::vector<std::tuple<QString, double, std::optional<QString>, bool, double>> out;
    for (const GoalWithProgress& g : list)
      out.emplace_back(g.goal.id, g.currentAmount, g.accountName, g.hasAccount, g.earmarkedAmount);
    return out;
  };
  struct Case {
    const char* name;
    // Decides which watch starts first, and so whether the goal accounts' watch finds a full read
    // already made.
    bool fullReadFirst;
  };
  for (const Case& c : {Case{"full read first", true}, Case{"own read first", false}}) {
    SCOPED_TRACE(c.name);
    // Both rounds insert the same ids, so the rows of the first have to go before the second
    // begins.
    db.customStatement("DELETE FROM finance_goals");
    db.customStatement("DELETE FROM bank_accounts");
    db.customStatement("DELETE FROM bank_snapshots");
    db.customStatement("DELETE FROM expenses");
    const qint64 day = 86'400'000;
    // Gives each account its own balance, so a mix-up would show: sav has 1000 - 10 = 990, sav2
    // 1080, chk 1170 and other 1260.
    int n = 0;
    for (const char* id : {"sav", "sav2", "chk", "other"}) {
      // Only the two accounts starting with "sav" are goal accounts. A goal still follows chk
      // directly, and none follows "other" yet.
      addBankAccount(id, "savings", QString(id).startsWith("sav"));
      db.insert(BankSnapshotsCompanion::insert(QString(id) + "-s", id, 1000 + 100 * n, clock.now() - 5 * day,
                                               clock.now()));
      auto e = ExpensesCompanion::insert(QString(id) + "-e", "Shop", 10.0 * ++n, clock.now() - day, clock.now());
      e.bankAccountId = QString(id);
      db.insert(e);
    }
    GoalInput g;
    g.targetAmount = 600;
    // Two goals compete for sav, one follows an ordinary account and one follows all goal
    // accounts.
    for (const char* account : {"sav", "sav", "chk", kAllGoalAccounts}) {
      g.name = QString("on ") + account + QString::number(g.goalPriority);
      g.goalAccountId = QString(account);
      ++g.goalPriority;
      savingsDao(db).insertGoal(g);
    }
    g.name = "done";
    g.goalAccountId = QString("sav");
    g.goalPriority = 0;
    savingsDao(db).completeGoal(savingsDao(db).insertGoal(g));  // keeps its share of sav
    g.name = "manual";
    g.goalAccountId.reset();
    savingsDao(db).insertGoal(g);

    Deliveries<std::vector<GoalWithProgress>> every, own;
    // Both are declared before either starts, so the order can vary by case while both stay alive
    // to the end of the round.
    std::unique_ptr<GoalProgressWatch> full, mine;
    if (c.fullReadFirst) full = savingsDao(db).watchGoalsWithProgress(GoalProgressWatch::estimatedBalances(db), every.sink());
    mine = savingsDao(db).watchGoalsWithProgress({}, own.sink());
    if (!c.fullReadFirst) full = savingsDao(db).watchGoalsWithProgress(GoalProgressWatch::estimatedBalances(db), every.sink());
    pumpEvents();
    pumpEvents();
    ASSERT_FALSE(every.values.empty());
    ASSERT_FALSE(own.values.empty());
    // Four goals on accounts and the manual one; the completed goal isn't listed.
    ASSERT_EQ(own.values.back().size(), 5u);
    EXPECT_EQ(rows(own.values.back()), rows(every.values.back()));

    // The goal on chk moves to an account no goal followed.
    const size_t seen = own.values.size();
    db.customStatement("UPDATE finance_goals SET goal_account_id = 'other' WHERE goal_account_id = 'chk'", {},
                       {"finance_goals"});
    pumpEvents();
    pumpEvents();
    EXPECT_EQ(rows(own.values.back()), rows(every.values.back()));
    // No list in between may show the moved goal before its new account is read, which would leave
    // it without the account's name.
    for (size_t i = seen; i < own.values.size(); ++i)
      for (const GoalWithProgress& p : own.values[i])
        if (p.goal.goalAccountId == QString("other")) EXPECT_EQ(p.accountName, QString("other"));
  }
}

}  // namespace
}  // namespace cw::test
