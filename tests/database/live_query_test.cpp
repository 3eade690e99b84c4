#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <algorithm>
#include <numeric>

#include "core/database/app_database.h"
#include "core/database/live_query_turn_budget.h"
#include "support/temp_dir.h"

using namespace cw;

namespace {

class LiveQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.customSelect("SELECT 1");
    db.customStatement("CREATE TABLE other (x INTEGER)");
  }
  int countAccounts() {
    return static_cast<int>(db.customSelect("SELECT count(*) FROM bank_accounts").front().at(0).toInteger());
  }
  Subscription watchCount(std::vector<int>& seen) {
    return db.watch<int>({"bank_accounts"}, [this] { return countAccounts(); },
                         [&seen](const int& n) { seen.push_back(n); });
  }
  test::TempDir dir;
  AppDatabase db{openEncryptedDatabaseAtPath(test::testKey(), dir.file("live.db"))};
};

}  // namespace

TEST_F(LiveQueryTest, FirstRunOnNextTurnThenOncePerTurnWithWrites) {
  std::vector<int> seen;
  auto sub = watchCount(seen);
  EXPECT_TRUE(seen.empty());
  test::pumpEvents();
  EXPECT_EQ(seen, std::vector<int>{0});

  db.insert(BankAccountsCompanion::insert("a1", "A", 1));
  db.insert(BankAccountsCompanion::insert("a2", "B", 1));
  test::pumpEvents();
  EXPECT_EQ(seen, (std::vector<int>{0, 2}));  // two commits in one turn: one re-run
}

TEST_F(LiveQueryTest, TransactionAnnouncesAtOutermostCommitAndNothingOnRollback) {
  std::vector<int> seen;
  auto sub = watchCount(seen);
  test::pumpEvents();
  db.transaction([&] {
    db.insert(BankAccountsCompanion::insert("a1", "A", 1));
    db.transaction([&] { db.insert(BankAccountsCompanion::insert("a2", "B", 1)); });
  });
  test::pumpEvents();
  EXPECT_EQ(seen, (std::vector<int>{0, 2}));

  try {
    db.transaction([&] {
      db.insert(BankAccountsCompanion::insert("a3", "C", 1));
      throw StateError("no");
    });
  } catch (const StateError&) {
  }
  test::pumpEvents();
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(LiveQueryTest, UnrelatedAndUndeclaredWritesAnnounceNothing) {
  std::vector<int> seen;
  auto sub = watchCount(seen);
  test::pumpEvents();
  db.customStatement("INSERT INTO other VALUES (1)", {}, {"other"});
  db.customStatement("INSERT INTO bank_accounts (id, name, last_modified) VALUES ('x', 'X', 1)");
  test::pumpEvents();
  EXPECT_EQ(seen.size(), 1u);
  db.customStatement("UPDATE bank_accounts SET name = 'Y'", {}, {"bank_accounts"});
  test::pumpEvents();
  EXPECT_EQ(seen, (std::vector<int>{0, 1}));
}

TEST_F(LiveQueryTest, CancelledSubscriptionsReceiveNothing) {
  std::vector<int> seen;
  {
    auto sub = watchCount(seen);
  }
  test::pumpEvents();
  EXPECT_TRUE(seen.empty());

  std::vector<int> other;
  auto a = watchCount(seen);
  auto b = watchCount(other);
  test::pumpEvents();
  a.cancel();
  db.insert(BankAccountsCompanion::insert("a1", "A", 1));
  test::pumpEvents();
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(other, (std::vector<int>{0, 1}));
  EXPECT_FALSE(a.active());
  EXPECT_TRUE(b.active());
}

TEST_F(LiveQueryTest, ErrorsReachTheErrorHandlerAndClosingStopsQueries) {
  int errors = 0;
  std::vector<int> seen;
  auto bad = db.watch<int>({"bank_accounts"}, [this]() -> int {
        db.customSelect("SELECT * FROM missing_table");
        return 0;
      },
      [](const int&) {}, [&](const std::exception&) { ++errors; });
  auto good = watchCount(seen);
  test::pumpEvents();
  EXPECT_EQ(errors, 1);
  db.insert(BankAccountsCompanion::insert("a1", "A", 1));
  db.close();
  test::pumpEvents();
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(errors, 1);
  EXPECT_FALSE(good.active());
}

// Queries that land together stop after about 40 ms of one turn and go on in
// the next, so the window's thread answers between them; each still runs
// once, in its order, and a write meanwhile does not run a waiting one twice.
TEST_F(LiveQueryTest, SlowQueriesOfOneTurnGoOnInTheNextTurnEachOnce) {
  const qint64 budgetBefore = liveQueryTurnBudgetMs();
  liveQueryTurnBudgetMs() = kLiveQueryTurnBudgetMs;  // the program's own
  const auto restore = qScopeGuard([budgetBefore] { liveQueryTurnBudgetMs() = budgetBefore; });
  std::vector<int> firstOrder;
  std::vector<int> runs(6, 0);
  std::vector<Subscription> subs;
  for (int i = 0; i < 6; ++i)
    subs.push_back(db.watch<int>(
        {"bank_accounts"},
        [this] {
          QElapsedTimer t;
          t.start();
          while (t.elapsed() < 15) {
          }
          return countAccounts();
        },
        [&, i](const int&) {
          if (runs[static_cast<size_t>(i)]++ == 0) firstOrder.push_back(i);
        }));
  // One write once some have run and others still wait.
  int turns = 0;
  std::vector<int> ranBeforeWrite;
  QElapsedTimer limit;
  limit.start();
  while (firstOrder.size() < 6 && limit.elapsed() < 10'000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    ++turns;
    if (!firstOrder.empty() && firstOrder.size() < 6 && ranBeforeWrite.empty()) {
      ranBeforeWrite = firstOrder;
      db.insert(BankAccountsCompanion::insert("a1", "A", 1));
    }
  }
  ASSERT_EQ(firstOrder, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "the first runs keep their order";
  EXPECT_GT(turns, 1) << "90 ms of queries are not one turn";
  ASSERT_FALSE(ranBeforeWrite.empty());
  const int expected = 6 + static_cast<int>(ranBeforeWrite.size());
  EXPECT_TRUE(test::waitFor([&] { return std::accumulate(runs.begin(), runs.end(), 0) >= expected; }));
  test::pumpEvents();
  for (int i = 0; i < 6; ++i) {
    const bool before = std::find(ranBeforeWrite.begin(), ranBeforeWrite.end(), i) != ranBeforeWrite.end();
    EXPECT_EQ(runs[static_cast<size_t>(i)], before ? 2 : 1) << "query " << i;
  }
}

// Deferred by a turn that holds long work: the due runs skip that turn and
// run on the next, once, and a write made in between is in their result
// (the announcements wait with them). Nothing due: nothing is held.
TEST_F(LiveQueryTest, DeferredRunsComeOneTurnLaterAndSeeAWriteMeanwhile) {
  std::vector<int> seen;
  auto sub = watchCount(seen);
  struct Case {
    const char* name;
    bool writeInTheDeferredTurn;
    std::vector<int> after;
  };
  const Case cases[] = {{"first run", false, {0}}, {"a write meanwhile", true, {0, 2}}};
  for (const Case& c : cases) {
    if (c.writeInTheDeferredTurn) db.insert(BankAccountsCompanion::insert("a1", "A", 1));
    const size_t before = seen.size();
    db.notifier().deferDueRuns();
    // The turn the runs were due in: they wait.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(seen.size(), before) << c.name;
    if (c.writeInTheDeferredTurn) db.insert(BankAccountsCompanion::insert("a2", "B", 1));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(seen, c.after) << c.name;
    test::pumpEvents();
    EXPECT_EQ(seen, c.after) << c.name << ": once";
  }
  // No run due: the next write's run is not held back.
  db.notifier().deferDueRuns();
  db.insert(BankAccountsCompanion::insert("a3", "C", 1));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(seen, (std::vector<int>{0, 2, 3}));
}

// Inserts inside savepoints: a table written only in a savepoint that rolled
// back is not announced; written again in a later savepoint that holds, it is,
// once, at the outermost commit.
TEST_F(LiveQueryTest, SavepointInsertsAnnounceOnlyWhatHeld) {
  std::vector<int> seen;
  auto sub = watchCount(seen);
  test::pumpEvents();
  auto rolledBack = [&](const QString& id) {
    try {
      db.transaction([&] {
        db.insert(BankAccountsCompanion::insert(id, "Gone", 1));
        throw StateError("no");
      });
    } catch (const StateError&) {
    }
  };
  db.transaction([&] {
    db.customStatement("INSERT INTO other VALUES (1)", {}, {"other"});
    rolledBack("r1");
  });
  test::pumpEvents();
  EXPECT_EQ(seen, std::vector<int>{0});

  db.transaction([&] {
    rolledBack("r2");
    db.transaction([&] {
      db.insert(BankAccountsCompanion::insert("k1", "Kept", 1));
      db.insert(BankAccountsCompanion::insert("k2", "Kept", 1));
    });
    rolledBack("r3");
  });
  test::pumpEvents();
  EXPECT_EQ(seen, (std::vector<int>{0, 2}));
}
