/*
 * Checks how skipped occurrences are stored and what a skip does to planned transfers. A skip is
 * identified by its item and local day, so a second skip of the same day reuses the row, and an
 * undone skip is revived with its old id. Skipping a transfer also hides that day's placeholder in
 * bank_transfers, which unskipping does not bring back.
 */
#include "plans_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class SkipsTest : public PlansTest {
 protected:
  ScheduleSkipsDao& dao() { return scheduleSkipsDao(db); }
  static QDateTime at(int y, int m, int d, int h, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }
};

}  // namespace

TEST_F(SkipsTest, DayKeyIsLocalMidnightAndReSkippingKeepsOneRow) {
  // The autumn change day has 25 hours; its key is still its own midnight.
  dao().skip(at(2024, 11, 3, 15, 30), "subscription", "sub");
  dao().skip(at(2024, 11, 3, 23, 59), "subscription", "sub");
  const auto rows = db.select<ScheduleSkip>();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].occurrenceDate, localMs(2024, 11, 3));
  // The hour differs from both skips; the day alone finds the row.
  EXPECT_EQ(dao().unskip(at(2024, 11, 3, 8), "sub"), 1);
  EXPECT_TRUE(dao().getSkippedDates("sub", localMs(2024, 11, 1), localMs(2024, 12, 1)).isEmpty());

  const QString firstId = rows[0].id;
  // Moving the clock separates the two timestamps: lastModified must follow it while createdAt
  // keeps the old value, which shows the row was revived and not written anew.
  clock.set(clock.now() + 5000);
  dao().skip(at(2024, 11, 3, 1), "subscription", "sub");
  const auto again = db.select<ScheduleSkip>();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].id, firstId);
  EXPECT_EQ(again[0].createdAt, rows[0].createdAt);
  EXPECT_EQ(again[0].isHidden, 0);
  EXPECT_FALSE(again[0].hiddenAt);
  EXPECT_EQ(again[0].lastModified, clock.now());
}

TEST_F(SkipsTest, TransferSkipHidesOnlyThatDaysPlaceholder) {
  addTransferRow("ph", localMs(2024, 6, 10), QString("S"), "");
  addTransferRow("phNext", localMs(2024, 6, 11), QString("S"), "");
  // Same schedule and same day as "ph", but a real transfer, so the skip must leave it visible.
  addTransferRow("logged", localMs(2024, 6, 10, 9), QString("S"));
  addTransferRow("phOther", localMs(2024, 6, 10), QString("T"), "");

  dao().skip(at(2024, 6, 10, 13), "bill", "S");
  EXPECT_FALSE(hidden("bank_transfers", "ph"));  // a bill skip touches no transfer

  dao().skip(at(2024, 6, 10, 13), "transfer", "S");
  EXPECT_TRUE(hidden("bank_transfers", "ph"));
  EXPECT_FALSE(hidden("bank_transfers", "phNext"));
  EXPECT_FALSE(hidden("bank_transfers", "logged"));
  EXPECT_FALSE(hidden("bank_transfers", "phOther"));
  dao().unskip(at(2024, 6, 10, 0), "S");
  EXPECT_TRUE(hidden("bank_transfers", "ph"));
}

TEST_F(SkipsTest, SkippedDatesExcludeTheUpperBoundAndStreamFollowsWrites) {
  dao().skip(at(2024, 6, 1, 9), "paycheck", "p");
  dao().skip(at(2024, 6, 30, 9), "paycheck", "p");
  // Midnight of 1 July equals the upper bound used below and is excluded, while 1 June equals the
  // lower bound and is included.
  dao().skip(at(2024, 7, 1, 9), "paycheck", "p");
  dao().skip(at(2024, 6, 5, 9), "paycheck", "q");
  EXPECT_EQ(dao().getSkippedDates("p", localMs(2024, 6, 1), localMs(2024, 7, 1)),
            (QSet<qint64>{localMs(2024, 6, 1), localMs(2024, 6, 30)}));

  Deliveries<std::vector<ScheduleSkip>> seen;
  auto sub = dao().watchSkipsBetween(localMs(2024, 6, 1), localMs(2024, 7, 1), seen.sink());
  pumpEvents();
  ASSERT_FALSE(seen.values.empty());
  // The watch covers all items in the range: two skips of "p" and one of "q". Undoing the one of
  // "q" leaves two.
  EXPECT_EQ(seen.values.back().size(), 3u);
  dao().unskip(at(2024, 6, 5, 0), "q");
  pumpEvents();
  EXPECT_EQ(seen.values.back().size(), 2u);
}
