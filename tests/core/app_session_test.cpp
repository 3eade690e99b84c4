/*
 * Checks the session that holds the unlocked database and its key, the error log that writes
 * through it, and the refresh bus. The session is static, so the fixture clears it after each of
 * its tests to let the next one start locked. Keys and databases are held by shared pointers,
 * which lets a test keep its own handle and look at them after the session has let go.
 */
#include <gtest/gtest.h>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/error_logger.h"
#include "core/events/refresh_bus.h"
#include "core/utils/app_version.h"
#include "support/temp_dir.h"

using namespace cw;

namespace {

class AppSessionTest : public ::testing::Test {
 protected:
  void TearDown() override { AppSession::clear(); }
  std::shared_ptr<AppDatabase> openDb() {
    return std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(test::testKey(), dir.file("s.db")));
  }
  test::TempDir dir;
};

}  // namespace

TEST_F(AppSessionTest, ClearWipesKeyClosesDatabaseAndResetsStatics) {
  auto db = openDb();
  auto key = makeKey(test::testKey(0x5a));
  AppSession::initialize(db, key);
  AppSession::autoLockSeconds = 3600;
  ASSERT_TRUE(AppSession::isUnlocked());

  AppSession::clear();
  EXPECT_FALSE(AppSession::isUnlocked());
  // The test's key is the same object the session held, so the wipe shows here: still 32 bytes,
  // all zero.
  EXPECT_EQ(key->size(), 32u);
  EXPECT_TRUE(key->isAllZero());
  EXPECT_TRUE(db->isClosed());
  EXPECT_EQ(AppSession::autoLockSeconds, 0);

  AppSession::autoLockSeconds = 30;
  AppSession::clear();  // harmless when locked: only resets the statics
  EXPECT_EQ(AppSession::autoLockSeconds, 0);
}

TEST_F(AppSessionTest, UpdateDerivedKeyWipesOldKeyAndKeepsDatabase) {
  auto db = openDb();
  auto oldKey = makeKey(test::testKey(0x11));
  AppSession::initialize(db, oldKey);
  auto newKey = makeKey(test::testKey(0x22));
  AppSession::updateDerivedKey(newKey);
  EXPECT_TRUE(oldKey->isAllZero());
  // Compares pointers: the session takes the new key object itself, not a copy.
  EXPECT_EQ(AppSession::current()->key(), newKey);
  EXPECT_EQ(&AppSession::current()->database(), db.get());
  EXPECT_FALSE(db->isClosed());
}

TEST_F(AppSessionTest, UpdateDerivedKeyWithoutSessionFails) {
  EXPECT_THROW(AppSession::updateDerivedKey(makeKey(test::testKey())), StateError);
}

TEST_F(AppSessionTest, InitializeReplacesWithoutWiping) {
  auto first = makeKey(test::testKey(0x11));
  AppSession::initialize(openDb(), first);
  AppSession::initialize(openDb(), makeKey(test::testKey(0x22)));
  // Unlike clear and updateDerivedKey, replacing the session leaves the old key's bytes alone.
  EXPECT_FALSE(first->isAllZero());
}

TEST_F(AppSessionTest, ErrorLoggerWritesOnlyWhileUnlocked) {
  AppErrorLogger::log("Bootstrap _route failed", StateError("boom"));  // locked: nothing, no failure
  auto db = openDb();
  AppSession::initialize(db, makeKey(test::testKey()));
  AppVersion::setForTesting("1.0.0.7");
  AppErrorLogger::log("Bootstrap _route failed", std::runtime_error("boom"));
  auto rows = db->select<ErrorLogData>();
  // One row shows that the call made while locked was dropped, not kept for later.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].message, "Bootstrap _route failed: boom");
  EXPECT_EQ(rows[0].errorCode, QString("std::runtime_error"));
  EXPECT_EQ(rows[0].platform, QString("linux"));
  EXPECT_EQ(rows[0].appVersion, QString("1.0.0.7"));
  EXPECT_EQ(rows[0].id.size(), 36);

  // The session is not cleared here, so the logger meets a closed database and must not throw.
  db->close();  // a lock during the call: completes quietly
  AppErrorLogger::log("after close", StateError("x"));
}

TEST(RefreshBusTest, FireReachesListenersPresentAndIsHarmlessWithout) {
  RefreshBus::instance().fire();
  int got = 0;
  auto c = QObject::connect(&RefreshBus::instance(), &RefreshBus::refreshed, [&](RefreshEvent e) {
    EXPECT_EQ(refreshEventText(e), "RefreshEvent.all");
    ++got;
  });
  // Of the three fires only this one finds the listener connected, so got ends at 1.
  RefreshBus::instance().fire();
  QObject::disconnect(c);
  RefreshBus::instance().fire();
  EXPECT_EQ(got, 1);
}
