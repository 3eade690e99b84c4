/*
 * Checks how transfers are tied to planned schedules: when an occurrence counts as covered, what
 * linking and unlinking do to the rows around it, and which transfers are offered for linking. The
 * fixture writes schedules and transfer rows into db, and the tests read back through the
 * transfers DAO. The current time is passed in as an argument, so results don't depend on the day
 * the tests run. Rows added with an empty fourth argument to addTransferRow play the placeholders.
 */
#include "plans_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class ScheduleLinksTest : public PlansTest {
 protected:
  TransfersDao& dao() { return transfersDao(db); }
  // Asks for the month's open occurrences and returns the day of the first one, in the DAO's
  // order, that belongs to scheduleId. nullopt means nothing is open, whether the occurrence is
  // covered, skipped, paused or too far ahead.
  std::optional<QDate> firstOpen(int year, int month, const QDateTime& now, const QString& scheduleId) {
    for (const auto& o : dao().getOpenTransferSchedules(year, month, now))
      if (o.schedule.id == scheduleId) return o.occurrence.date();
    return std::nullopt;
  }
  static QDateTime at(int y, int m, int d, int h = 12) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }
};

}  // namespace

TEST_F(ScheduleLinksTest, MonthlyOccurrenceCoveredWithinSevenDaysOnly) {
  addSchedule("S", "monthly", 10);
  // The occurrence falls on 10 June, so the 18th lies outside the seven days and leaves it open.
  // The UPDATE below moves this same row to the 16th, which covers it.
  addTransferRow("t", localMs(2024, 6, 18), QString("S"));  // 8 days after
  EXPECT_EQ(firstOpen(2024, 6, at(2024, 6, 20), "S"), QDate(2024, 6, 10));
  db.customStatement("UPDATE bank_transfers SET transfer_date = ?", {localMs(2024, 6, 16)});  // 6 days after
  EXPECT_FALSE(firstOpen(2024, 6, at(2024, 6, 20), "S"));
}

TEST_F(ScheduleLinksTest, WeeklyWindowIsThreeDaysAcrossTheSpringChange) {
  // Mondays of March 2024: 4, 11, 18, 25 (clocks change on the 10th).
  addSchedule("W", "weekly", 1, 1);
  // One day after Monday the 4th, so it covers that occurrence.
  addTransferRow("t1", localMs(2024, 3, 5), QString("W"));
  addTransferRow("t2", localMs(2024, 3, 13), QString("W"));  // 2 days after the 11th
  addTransferRow("t3", localMs(2024, 3, 22), QString("W"));  // 4 after the 18th, 3 before the 25th
  // With the 4th, 11th and 25th covered, the 18th is what remains. A window of four days would let
  // t3 cover it too.
  EXPECT_EQ(firstOpen(2024, 3, at(2024, 3, 31), "W"), QDate(2024, 3, 18));
}

TEST_F(ScheduleLinksTest, PreviousMonthTransferCoversEarlyOccurrence) {
  addSchedule("S", "monthly", 2);
  // Five days before 2 June. The June read has to look at transfers from late May, or this
  // occurrence would wrongly show as open.
  addTransferRow("t", localMs(2024, 5, 28), QString("S"));
  EXPECT_FALSE(firstOpen(2024, 6, at(2024, 6, 20), "S"));
}

TEST_F(ScheduleLinksTest, FutureOccurrencesOpenOnlyWithinTheWindowAndSkipsCloseThem) {
  // Seen from 20 June, the 25th is 5 days ahead and the 28th is 8 days ahead, one on each side of
  // the window.
  addSchedule("soon", "monthly", 25);
  addSchedule("later", "monthly", 28);
  addSchedule("skipped", "monthly", 10);
  addSchedule("paused", "monthly", 10);
  db.customStatement("UPDATE recurring_bills SET is_active = 0 WHERE id = 'paused'");
  // The skip is given at 15:00, yet it closes the whole day's occurrence.
  scheduleSkipsDao(db).skip(at(2024, 6, 10, 15), "transfer", "skipped");
  const QDateTime now = at(2024, 6, 20);
  EXPECT_EQ(firstOpen(2024, 6, now, "soon"), QDate(2024, 6, 25));
  EXPECT_FALSE(firstOpen(2024, 6, now, "later"));
  EXPECT_FALSE(firstOpen(2024, 6, now, "skipped"));
  EXPECT_FALSE(firstOpen(2024, 6, now, "paused"));
}

TEST_F(ScheduleLinksTest, PlaceholdersNeitherCoverNorShowInReads) {
  addSchedule("S", "monthly", 10);
  // The four rows pair linked and unlinked with real and placeholder, so each read below has one
  // row it should return and three it should not.
  addTransferRow("ph", localMs(2024, 6, 10), QString("S"), "");
  addTransferRow("real", localMs(2024, 6, 11, 12), QString("S"));
  addTransferRow("free", localMs(2024, 6, 9), std::nullopt);
  addTransferRow("freePh", localMs(2024, 6, 10), std::nullopt, "");

  auto ids = [](const std::vector<BankTransfer>& v) {
    QStringList out;
    for (const auto& t : v) out << t.id;
    return out;
  };
  EXPECT_EQ(ids(dao().scheduleLinks(localMs(2024, 6, 1), localMs(2024, 7, 1))), QStringList{"real"});
  EXPECT_EQ(ids(dao().linkedTransfers("S")), QStringList{"real"});
  const auto s = *db.selectOne<RecurringBill>("WHERE id = 'S'");
  // "real" is left out because it already has a schedule, and "freePh" because it is a
  // placeholder.
  EXPECT_EQ(ids(dao().getLinkCandidates(s, at(2024, 6, 10, 0))), QStringList{"free"});

  // Once "real" is unlinked, the linked row left is the placeholder on the very day of the
  // occurrence, and the 10th opens again.
  db.customStatement("UPDATE bank_transfers SET source_recurring_bill_id = NULL WHERE id = 'real'");
  EXPECT_EQ(firstOpen(2024, 6, at(2024, 6, 20), "S"), QDate(2024, 6, 10));
  // Nearest first among the unlinked.
  EXPECT_EQ(ids(dao().getLinkCandidates(s, at(2024, 6, 10, 0))), (QStringList{"free", "real"}));
  // Without a destination account there is nothing to match transfers against, so the list is
  // empty rather than unfiltered.
  RecurringBill noAccounts = s;
  noAccounts.toAccountId.reset();
  EXPECT_TRUE(dao().getLinkCandidates(noAccounts, at(2024, 6, 10, 0)).empty());
}

TEST_F(ScheduleLinksTest, LinkingHidesTheNearestOccurrencesPlaceholderOnly) {
  addSchedule("S", "monthly", 10);
  addSchedule("other", "monthly", 10);
  addTransferRow("ph", localMs(2024, 6, 10), QString("S"), "");
  addTransferRow("phOther", localMs(2024, 6, 10), QString("other"), "");
  addTransferRow("phJuly", localMs(2024, 7, 10), QString("S"), "");
  // Two days after the 10 June occurrence and four weeks before the July one, so June is the
  // nearest and "ph" is the row to hide.
  addTransferRow("t", localMs(2024, 6, 12, 18), std::nullopt);

  dao().linkToSchedule("t", "S");
  EXPECT_EQ(dao().getTransferById("t")->sourceRecurringBillId, "S");
  EXPECT_TRUE(hidden("bank_transfers", "ph"));
  EXPECT_FALSE(hidden("bank_transfers", "phOther"));
  EXPECT_FALSE(hidden("bank_transfers", "phJuly"));

  EXPECT_EQ(dao().unlinkFromSchedule("t"), 1);
  EXPECT_FALSE(dao().getTransferById("t")->sourceRecurringBillId);
  EXPECT_TRUE(hidden("bank_transfers", "ph"));  // stays hidden

  // Too far from every occurrence: linked, nothing hidden.
  addTransferRow("far", localMs(2024, 6, 25), std::nullopt);
  // 25 June is 15 days from both 10 June and 10 July, outside the window on either side.
  dao().linkToSchedule("far", "S");
  EXPECT_FALSE(hidden("bank_transfers", "phJuly"));
}

TEST_F(ScheduleLinksTest, LinkingAMissingRowFailsAndWritesNothing) {
  addSchedule("S", "monthly", 10);
  addTransferRow("t", localMs(2024, 6, 10), std::nullopt);
  // Each call has one valid id and one missing id. The last check shows that the existing transfer
  // was not left half linked.
  EXPECT_THROW(dao().linkToSchedule("t", "missing"), StateError);
  EXPECT_THROW(dao().linkToSchedule("missing", "S"), StateError);
  EXPECT_FALSE(dao().getTransferById("t")->sourceRecurringBillId);
}

TEST_F(ScheduleLinksTest, SchedulesBetweenIncludesPausedOnly) {
  addSchedule("S1", "monthly", 10);
  addSchedule("S2", "monthly", 11);
  // S3 has the two accounts the other way round, so it isn't among the two schedules expected from
  // A to B.
  addSchedule("S3", "monthly", 12, std::nullopt, QString("B"), QString("A"));
  db.customStatement("UPDATE recurring_bills SET is_active = 0 WHERE id = 'S2'");
  EXPECT_EQ(dao().getSchedulesBetween("A", "B").size(), 2u);
}
