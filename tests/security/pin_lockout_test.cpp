/*
 * Checks how long PIN entry stays locked after wrong attempts. PinLockout keeps a failure count
 * and the local time of the latest failure as two text entries in the store, and works out the
 * remaining wait from them and the current clock. The tests replace the clock, so time moves only
 * through advance().
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/clock.h"
#include "core/security/pin_lockout.h"

using namespace cw;

namespace {

// 2024-03-10 01:59:50 America/New_York, ten seconds before clocks spring forward.
qint64 beforeDst() { return QDateTime(QDate(2024, 3, 10), QTime(1, 59, 50)).toMSecsSinceEpoch(); }

class PinLockoutTest : public ::testing::Test {
 protected:
  ScopedClockOverride clock{beforeDst()};
  InMemorySecureStorage store;
  PinLockout lockout{store};

  void fail(int times) {
    for (int i = 0; i < times; ++i) lockout.recordFailure();
  }
};

}  // namespace

// The wait begins at the 5th failure, grows at the 10th and then stays the same, however high the
// count goes.
TEST(PinLockoutRuleTest, WaitByFailureCount) {
  const std::pair<int, int> table[] = {{0, 0}, {4, 0}, {5, 30}, {9, 30}, {10, 300}, {11, 300}, {250, 300}};
  for (auto [failures, seconds] : table) EXPECT_EQ(PinLockout::lockoutSecondsFor(failures), seconds) << failures;
}

TEST_F(PinLockoutTest, CountdownFromTheLatestFailureAcrossTheClockChange) {
  fail(4);
  EXPECT_EQ(lockout.remainingSeconds(), 0);
  fail(1);
  EXPECT_EQ(*store.read("pin_fail_count"), "5");
  EXPECT_EQ(*store.read("pin_fail_last"), "2024-03-10T01:59:50.000");
  EXPECT_EQ(lockout.remainingSeconds(), 30);
  clock.advance(12'000);  // now 03:00:02 local: the wall clock jumped an hour
  // 30 - 12 = 18. Subtracting the wall-clock texts would give an extra hour and end the wait at
  // once.
  EXPECT_EQ(lockout.remainingSeconds(), 18);
  clock.advance(500);
  // The elapsed 12.5 seconds are cut to 12 before subtracting, so 18 remain and not 17.
  EXPECT_EQ(lockout.remainingSeconds(), 18);  // whole seconds, truncated
  clock.advance(17'500);
  EXPECT_EQ(lockout.remainingSeconds(), 0);

  // An expired wait does not reset the count: 5 + 4 = 9.
  fail(4);  // 9th
  EXPECT_EQ(lockout.remainingSeconds(), 30);
  fail(1);  // 10th
  EXPECT_EQ(lockout.remainingSeconds(), 300);
  clock.advance(100'000);
  EXPECT_EQ(lockout.remainingSeconds(), 200);
  fail(1);  // 11th: a new lockout from now
  EXPECT_EQ(lockout.remainingSeconds(), 300);
}

TEST_F(PinLockoutTest, ResetClearsBothEntries) {
  fail(6);
  lockout.resetOnSuccess();
  EXPECT_FALSE(store.read("pin_fail_count"));
  EXPECT_FALSE(store.read("pin_fail_last"));
  EXPECT_EQ(lockout.remainingSeconds(), 0);
  // Starts again at 1; without the reset this would be the 7th failure.
  fail(1);
  EXPECT_EQ(*store.read("pin_fail_count"), "1");
}

TEST_F(PinLockoutTest, UnreadableEntriesCountAsAbsent) {
  store.write("pin_fail_count", "7");
  EXPECT_EQ(lockout.remainingSeconds(), 0);  // no time stored
  store.write("pin_fail_last", "yesterday");
  EXPECT_EQ(lockout.remainingSeconds(), 0);
  // A count that is not a number is taken as 0, so the next failure stores 1.
  store.write("pin_fail_count", "many");
  lockout.recordFailure();
  EXPECT_EQ(*store.read("pin_fail_count"), "1");
}

TEST_F(PinLockoutTest, FailureTimeInTheFutureLengthensTheWait) {
  store.write("pin_fail_count", "5");
  store.write("pin_fail_last", localIsoDateTime(beforeDst() + 20'000));
  // The elapsed time is -20 seconds, so 30 + 20 = 50, and with ten failures 300 + 20 = 320.
  EXPECT_EQ(lockout.remainingSeconds(), 50);
  store.write("pin_fail_count", "10");
  EXPECT_EQ(lockout.remainingSeconds(), 320);
}

TEST_F(PinLockoutTest, StoreErrorsPropagate) {
  store.setUnreachable(true);
  // A store that cannot be reached is not read as "no failures"; the caller gets the exception.
  EXPECT_THROW(lockout.recordFailure(), SecureStorageError);
  EXPECT_THROW((void)lockout.remainingSeconds(), SecureStorageError);
}
