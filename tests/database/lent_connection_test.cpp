// The connection lent to a worker for one long job on the whole file (the
// security upgrade's re-key): this thread keeps turning, its statements are
// refused rather than run beside the worker, live queries wait, and nothing
// closes the connection under the worker.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/error_log_dao.h"
#include "core/database/lent_connection.h"
#include "core/error_logger.h"
#include "core/utils/app_version.h"
#include "support/temp_dir.h"

using namespace cw;

namespace {

class LentConnection : public ::testing::Test {
 protected:
  void SetUp() override { db->customSelect("SELECT 1"); }
  void TearDown() override { AppSession::clear(); }
  int accounts() {
    return static_cast<int>(db->customSelect("SELECT count(*) FROM bank_accounts").front().at(0).toInteger());
  }
  test::TempDir dir;
  std::shared_ptr<AppDatabase> db =
      std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(test::testKey(), dir.file("lent.db")));
};

}  // namespace

TEST_F(LentConnection, StatementsAreRefusedWhileLentAndNothingOfThemLands) {
  auto loan = db->lendConnection();
  EXPECT_TRUE(db->connectionLent());
  EXPECT_THROW(db->customSelect("SELECT 1"), DatabaseBusyError);
  EXPECT_THROW(db->insert(BankAccountsCompanion::insert("a1", "Refused", 1)), DatabaseBusyError);
  EXPECT_THROW(db->transaction([&] { db->insert(BankAccountsCompanion::insert("a2", "Refused", 1)); }),
               DatabaseBusyError);
  EXPECT_FALSE(db->inTransaction());
  EXPECT_THROW((void)db->lendConnection(), DatabaseBusyError) << "one loan at a time";
  loan->release();
  db->giveBackConnection();
  EXPECT_FALSE(db->connectionLent());
  EXPECT_EQ(accounts(), 0) << "no refused write landed";
  db->insert(BankAccountsCompanion::insert("a1", "After", 1));
  EXPECT_EQ(accounts(), 1);
}

TEST_F(LentConnection, IsNeverLentInsideATransaction) {
  db->transaction([&] { EXPECT_THROW((void)db->lendConnection(), StateError); });
  EXPECT_FALSE(db->connectionLent());
}

// A first run and an announcement due when the loan starts wait for it, run
// once it is back, and end no stream with an error.
TEST_F(LentConnection, LiveQueriesWaitForTheConnectionAndThenRunOnce) {
  std::vector<int> seen;
  int errors = 0;
  auto sub = db->watch<int>(
      {"bank_accounts"}, [this] { return accounts(); }, [&](const int& n) { seen.push_back(n); },
      [&](const std::exception&) { ++errors; });
  std::vector<int> each;
  auto eachSub = db->watchEach<int>(
      {"bank_accounts"}, [this] { return accounts(); }, [&](const int& n) { each.push_back(n); },
      [&](const std::exception&) { ++errors; });
  db->insert(BankAccountsCompanion::insert("a1", "Before", 1));
  auto loan = db->lendConnection();
  test::pumpEvents(6);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(each.empty());
  loan->release();
  db->giveBackConnection();
  test::pumpEvents();
  EXPECT_EQ(seen, std::vector<int>{1});
  EXPECT_EQ(each, (std::vector<int>{1, 1})) << "its first run and the insert's announcement";
  EXPECT_EQ(errors, 0);
  db->insert(BankAccountsCompanion::insert("a2", "After", 1));
  test::pumpEvents();
  EXPECT_EQ(seen, (std::vector<int>{1, 2})) << "the stream goes on";
  EXPECT_EQ(each.back(), 2);
}

// close() (a lock or the window closing) waits for the worker to let go:
// the connection is never closed under a statement.
TEST_F(LentConnection, CloseWaitsUntilTheWorkerLetsGo) {
  auto loan = db->lendConnection();
  std::atomic<bool> workerDone{false};
  QSemaphore inStatement;
  std::thread worker([&] {
    SqlCipherConnection& conn = loan->executor().connection();
    inStatement.release();
    QThread::msleep(150);
    (void)conn.query("SELECT count(*) FROM sqlite_master");
    workerDone = true;
    loan->release();
  });
  inStatement.acquire();
  db->close();
  EXPECT_TRUE(workerDone) << "closed only after the worker's last statement";
  EXPECT_TRUE(db->isClosed());
  EXPECT_FALSE(db->connectionLent());
  worker.join();
}

TEST_F(LentConnection, WhatWaitsForTheConnectionRunsOnTheTurnAfterItIsBack) {
  int ran = 0;
  db->whenConnectionBack(qApp, [&] { ++ran; });
  EXPECT_EQ(ran, 1) << "here: at once";
  auto loan = db->lendConnection();
  bool sawItBack = false;
  db->whenConnectionBack(qApp, [&] {
    ++ran;
    sawItBack = !db->connectionLent();
  });
  {
    QObject gone;
    db->whenConnectionBack(&gone, [&] { ran += 100; });
  }
  test::pumpEvents();
  EXPECT_EQ(ran, 1);
  loan->release();
  db->giveBackConnection();
  EXPECT_EQ(ran, 1) << "never inside the give-back";
  test::pumpEvents();
  EXPECT_EQ(ran, 2) << "a waiter whose context is gone runs no more";
  EXPECT_TRUE(sawItBack);
}

// The job runs on another thread while this one turns (a timer fires), and
// the answer arrives with the connection still lent, given back after it.
TEST_F(LentConnection, AJobOnTheLentConnectionLeavesThisThreadTurning) {
  QSemaphore timerFired;
  QTimer tick;
  int ticks = 0;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (ticks++ == 0) timerFired.release();
  });
  tick.start(1);
  Qt::HANDLE jobThread = nullptr;
  bool workerSawTheTimer = false;
  bool lentAtAnswer = false;
  std::exception_ptr answered = std::make_exception_ptr(StateError("unset"));
  bool done = false;
  runOnLentConnection(
      db,
      [&](DatabaseExecutor& executor) {
        jobThread = QThread::currentThreadId();
        // Only a turning event loop lets the timer fire.
        workerSawTheTimer = timerFired.tryAcquire(1, 10'000);
        executor.connection().execute(
            "INSERT INTO bank_accounts (id, name, last_modified) VALUES ('w', 'By the job', 1)");
      },
      [&](std::exception_ptr failure) {
        answered = failure;
        lentAtAnswer = db->connectionLent();
        done = true;
      });
  EXPECT_TRUE(db->connectionLent());
  ASSERT_TRUE(test::waitFor([&] { return done; }, 20'000));
  EXPECT_TRUE(workerSawTheTimer);
  EXPECT_NE(jobThread, QThread::currentThreadId());
  EXPECT_EQ(answered, nullptr);
  EXPECT_TRUE(lentAtAnswer);
  EXPECT_FALSE(db->connectionLent());
  EXPECT_EQ(accounts(), 1);
}

TEST_F(LentConnection, AFailingJobComesBackWithItsErrorAndTheConnection) {
  std::exception_ptr answered;
  bool done = false;
  runOnLentConnection(
      db, [](DatabaseExecutor&) { throw DatabaseError("file is not a database", 26); },
      [&](std::exception_ptr failure) {
        answered = failure;
        done = true;
      });
  ASSERT_TRUE(test::waitFor([&] { return done; }));
  EXPECT_THROW(std::rethrow_exception(answered), DatabaseError);
  EXPECT_FALSE(db->connectionLent());
  EXPECT_EQ(accounts(), 0);
}

// An error logged while the session's connection is lent keeps its row: it
// is written once the connection is back.
TEST_F(LentConnection, AnErrorLoggedWhileLentIsRecordedOnceItIsBack) {
  AppSession::initialize(db, makeKey(test::testKey()));
  AppVersion::setForTesting("1.0.0.7");
  auto loan = db->lendConnection();
  AppErrorLogger::log("While the key changed", StateError("a timer failed"));
  loan->release();
  db->giveBackConnection();
  EXPECT_TRUE(db->select<ErrorLogData>().empty());
  test::pumpEvents();
  const auto rows = db->select<ErrorLogData>();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].message, "While the key changed: a timer failed");
}

// The program's end waits for a lent connection: its answer is delivered and
// the loan ends before the wait returns.
TEST_F(LentConnection, TheEndOfTheProgramWaitsUntilEveryLoanIsBack) {
  std::atomic<bool> answered{false};
  runOnLentConnection(
      db, [](DatabaseExecutor&) { std::this_thread::sleep_for(std::chrono::milliseconds(150)); },
      [&](std::exception_ptr) { answered = true; });
  EXPECT_EQ(lentConnectionsOut(), 1);
  EXPECT_TRUE(db->connectionLent());
  waitForLentConnections();
  EXPECT_TRUE(answered);
  EXPECT_EQ(lentConnectionsOut(), 0);
  EXPECT_FALSE(db->connectionLent());
  EXPECT_EQ(accounts(), 0);
}
