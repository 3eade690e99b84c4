// A planned transfer's occurrence has one status a month, on Home and on
// the Schedule alike.
#include "figures/walk_fixture.h"

#include "core/database/daos/dashboard_dao.h"
#include "features/bills/bills_overview_provider.h"

namespace cw::test {
namespace {

using schedule::ScheduleItem;
using schedule::ScheduleKind;
using schedule::ScheduleStatus;

class ScheduleStatusTest : public WalkTest {
 protected:
  // Monthly from checking to savings unless a weekday is given.
  QString plan(const char* name, int dueDay, std::optional<int> weekday = std::nullopt) {
    PlannedTransferInput t;
    t.name = QString::fromLatin1(name);
    t.amount = 300;
    t.dueDayOfMonth = dueDay;
    t.fromAccountId = checking;
    t.toAccountId = savings;
    if (weekday) {
      t.frequency = QStringLiteral("weekly");
      t.dayOfWeek = weekday;
    }
    return recurringBillsDao(db()).insertTransfer(t);
  }
  void logFor(const QString& scheduleId, qint64 date) {
    LogTransferOptions posted;
    posted.isPending = false;
    transfersDao(db()).linkToSchedule(transfersDao(db()).logTransfer(300, checking, savings, date, posted),
                                      scheduleId);
  }
};

// The statuses by tracking start: a new user's first session (tracking
// starts today, as the first Home run stores it) and one tracked since the
// 1st. Home lists a plan as late at its first awaiting occurrence and as
// coming at its first upcoming one within its window; nothing else.
TEST_F(ScheduleStatusTest, HomeListsAPlannedTransferExactlyAsTheScheduleRatesItsOccurrences) {
  walk();  // today, Wednesday 9 December, tracking from now on
  const QString missed = plan("Monthly savings", 6);
  const QString moved = plan("Moved late", 6);
  logFor(moved, walkMs(2026, 12, 7));
  const QString skipped = plan("Skipped", 6);
  scheduleSkipsDao(db()).skip(QDateTime(QDate(2026, 12, 6), QTime(0, 0)), QStringLiteral("transfer"), skipped);
  const QString movedEarly = plan("Moved early", 20);
  logFor(movedEarly, walkMs(2026, 12, 15));
  const QString coming = plan("Coming", 20);
  const QString weekly = plan("Weekly", 1, 3);  // Wednesdays: the 2nd, today, the 16th ...

  struct Expected {
    QString id;
    ScheduleStatus firstStatus;
  };
  struct Case {
    const char* name;
    qint64 trackedSince;
    std::vector<Expected> expected;
  };
  const Case cases[] = {
      {"a new user",
       startMs(),
       {{missed, ScheduleStatus::passed},
        {moved, ScheduleStatus::paid},
        {skipped, ScheduleStatus::skipped},
        {movedEarly, ScheduleStatus::paid},
        {coming, ScheduleStatus::upcoming},
        {weekly, ScheduleStatus::passed}}},
      {"tracked since the 1st",
       walkMs(2026, 12, 1),
       {{missed, ScheduleStatus::awaiting},
        {moved, ScheduleStatus::paid},
        {skipped, ScheduleStatus::skipped},
        {movedEarly, ScheduleStatus::paid},
        {coming, ScheduleStatus::upcoming},
        {weekly, ScheduleStatus::awaiting}}},
  };
  const qint64 now = nowMs();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    appConfigDao(db()).setValue(QStringLiteral("transfers_pending_since"), QString::number(c.trackedSince));
    auto month = std::make_unique<BillsOverviewProvider>(
        db(), BillsOverviewProvider::Options{.createPendingTransfers = false});
    ASSERT_TRUE(waitFor([&] { return month->bills().has_value() && month->transfersLoaded(); }));
    waitFor([] { return false; }, 50);
    const auto late = dashboardDao(db()).overdueScheduledTransfers(now);
    const auto later = dashboardDao(db()).upcomingScheduledTransfers(now);
    for (const Expected& e : c.expected) {
      const auto row = month->transfer(e.id);
      ASSERT_TRUE(row);
      SCOPED_TRACE(row->name.toStdString());
      QList<ScheduleItem> occurrences;
      for (const ScheduleItem& i : month->items())
        if (i.kind == ScheduleKind::transfer && i.sourceId == e.id) occurrences.append(i);
      ASSERT_FALSE(occurrences.isEmpty());
      EXPECT_EQ(occurrences.front().status, e.firstStatus);
      std::optional<qint64> awaiting, upcoming;
      for (const ScheduleItem& i : occurrences) {
        const qint64 at = i.date.toMSecsSinceEpoch();
        if (i.status == ScheduleStatus::awaiting && !awaiting) awaiting = at;
        if (i.status == ScheduleStatus::upcoming && !upcoming && at < now + DashboardDao::kUpcomingWindowMs)
          upcoming = at;
      }
      std::optional<qint64> homeLate, homeComing;
      for (const OverdueBillItem& i : late)
        if (i.id == e.id) {
          EXPECT_FALSE(homeLate) << "listed late once";
          homeLate = i.dueDateMs;
        }
      for (const UpcomingBillItem& i : later)
        if (i.id == e.id) homeComing = i.dueDateMs;
      EXPECT_EQ(homeLate, awaiting);
      EXPECT_EQ(homeComing, upcoming);
    }
  }
}

}  // namespace
}  // namespace cw::test
