// The demo household as the demo seeds it, started on different days: it
// looks like a well-kept file every time, its balances explained by its
// snapshots and movements.
#include <QDateTime>
#include <limits>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/dashboard_dao.h"
#include "core/database/daos/overdue_auto_pending_mixin.h"
#include "core/database/daos/schedule_source_reads.h"
#include "core/database/migrations.h"
#include "core/schedule/bills_overview_logic.h"
#include "core/schedule/schedule_dates.h"
#include "features/dashboard/home_bills_split.h"
#include "features/settings/seed_data_service.h"
#include "figures/walk_fixture.h"
#include "support/new_york_time.h"
#include "support/temp_dir.h"

namespace cw::test {
namespace {

TEST(DemoDates, StartedOnAnyDayTheDemoHasNothingLateNoOldPendingTransferOnePaydayAndSnapshotsThatAddUp) {
  struct Case {
    const char* what;
    qint64 startMs;
  };
  const Case cases[] = {
      {"mid-December", walkMs(2026, 12, 17, 10)},
      {"early March, after a daylight-saving change", walkMs(2027, 3, 16, 15)},
      {"the first of a month", walkMs(2027, 6, 1, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    ScopedClockOverride clock(c.startMs);
    AppDatabase db(openEncryptedDatabaseAtPath(testKey(), dir.file("demo.db")), defaultMigration());
    ASSERT_EQ(SeedDataService::seedFullDemo(db, [] { return true; }), std::nullopt);
    const qint64 now = nowMs();
    // What the home screen runs after its first frame.
    OverdueAutoPending(db).createPendingForOverdueItems(now);
    OverdueAutoPending(db).createPendingForScheduledTransfers(now);

    DashboardDao& dash = dashboardDao(db);
    std::vector<OverdueBillItem> overdue;
    for (auto list : {dash.overdueRecurringBills(now), dash.overdueScheduledTransfers(now),
                      dash.overdueSubscriptions(now), dash.overdueCcCharges(now), dash.overdueExpenses(now)})
      overdue.insert(overdue.end(), list.begin(), list.end());
    for (const OverdueBillItem& item : overdue) ADD_FAILURE() << "late: " << item.label.toStdString();

    std::vector<UpcomingBillItem> upcoming;
    for (auto list : {dash.upcomingBills(now, now + DashboardDao::kUpcomingWindowMs), dash.upcomingRecurringBills(now),
                      dash.upcomingSubscriptions(now, now + DashboardDao::kUpcomingWindowMs),
                      dash.upcomingScheduledTransfers(now)})
      upcoming.insert(upcoming.end(), list.begin(), list.end());
    const HomeBills home = splitHomeBills(overdue, now, upcoming);
    for (const HomeBillLine& l : home.dueNow) EXPECT_GE(l.daysUntil, 0) << l.label.toStdString();

    // Each card asks for what is billed on it, all on its next due date; its
    // pending part is owed, not yet due. Home's card lines ask the same.
    double cardsDue = 0;
    for (const schedule::CardDueInput& in : readCardDueInputs(db)) {
      SCOPED_TRACE(in.name.toStdString());
      const schedule::CardStanding s = schedule::cardStanding(in, localDate(now));
      double due = 0;
      for (const schedule::CardDuePart& p : s.dues) {
        EXPECT_EQ(p.date, s.nextDueDate);
        due += p.amount;
      }
      EXPECT_NEAR(due, std::max(0.0, s.billed), 0.005);
      cardsDue += due;
    }
    double cardLines = 0;
    for (const OverdueBillItem& item : dash.cardPaymentsDue(now, std::numeric_limits<qint64>::max()))
      cardLines += item.amount;
    EXPECT_NEAR(cardLines, cardsDue, 0.005);

    // Transfers have reached the other account; none waits from weeks ago.
    const qint64 threeDaysAgo = now - 3 * DashboardDao::kDayMs;
    EXPECT_EQ(db.customSelect("SELECT COUNT(*) FROM bank_transfers WHERE is_hidden = 0 AND is_pending = 1 "
                              "AND transfer_date < ?1",
                              {threeDaysAgo})
                  .front()
                  .at(0)
                  .toInteger(),
              0);
    EXPECT_EQ(db.customSelect("SELECT COUNT(*) FROM expenses WHERE is_hidden = 0 AND bank_status = 'pending' "
                              "AND date < ?1",
                              {threeDaysAgo})
                  .front()
                  .at(0)
                  .toInteger(),
              0);

    // The payday home predicts is the paycheck the schedule still expects.
    const auto prediction = incomeDao(db).getLatestPrediction();
    ASSERT_TRUE(prediction);
    const auto presets = paycheckPresetsDao(db).getPresets();
    ASSERT_EQ(presets.size(), 1u);
    const auto lastPay = db.customSelect("SELECT MAX(pay_date) FROM income_periods WHERE preset_id = ?1 AND is_hidden = 0",
                                         {presets.front().id});
    ASSERT_FALSE(lastPay.front().at(0).isNull());
    const auto expected =
        schedule::nextPayDate(QDateTime::fromMSecsSinceEpoch(lastPay.front().at(0).toInteger()),
                              presets.front().payFrequency, QDateTime::fromMSecsSinceEpoch(now));
    ASSERT_TRUE(expected);
    EXPECT_EQ(expected->date(), QDateTime::fromMSecsSinceEpoch(prediction->nextDateMs).date());

    // Each account's recorded snapshots follow from the first and the seeded
    // movements, so what explains a balance adds up to it.
    const std::vector<BankAccountWithSnapshot> accounts = bankAccountsDao(db).accountsWithSnapshots();
    const std::vector<AccountEstimatedBalance> estimates = balanceDao(db).computeEstimatedBalances(accounts);
    ASSERT_EQ(estimates.size(), accounts.size());
    for (size_t i = 0; i < accounts.size(); ++i) {
      SCOPED_TRACE(accounts[i].name.toStdString());
      const AccountSnapshotSummary sum = dashboardAccountTx(db).snapshotSummary(accounts[i].id);
      EXPECT_NEAR(sum.snapshotBalance + sum.incomeSinceSnapshot - sum.expensesSinceSnapshot - sum.pendingExpenses -
                      sum.pendingCcPayments,
                  estimates[i].estimatedBalance, 0.005);
      ASSERT_TRUE(sum.priorSnapshotBalance.has_value());
      EXPECT_NEAR(*sum.priorSnapshotBalance + sum.incomeSincePrior - sum.expensesSincePrior, sum.snapshotBalance, 0.005);
    }
  }
}

}  // namespace
}  // namespace cw::test
