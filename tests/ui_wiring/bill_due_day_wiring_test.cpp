// A bill due on a day the month lacks, on Home and on the Schedule as the app
// opens them: both date it on the month's last day, and Home's first run
// leaves it alone until then.
#include "balance_screens_fixture.h"
#include "core/database/daos/recurring_bills_dao.h"
#include "features/bills/ui/overview/components/schedule_row.h"
#include "features/dashboard/ui/bento/pinned_tiles.h"

namespace cw::test {
namespace {

class BillDueDayWiring : public BalanceScreensWiring {
 protected:
  // "Harbor Rent", 1,200 due on that day of each month, paid from checking.
  void addRent(int dueDay) {
    BillInput rent;
    rent.name = QStringLiteral("Harbor Rent");
    rent.expectedAmount = 1200;
    rent.dueDayOfMonth = dueDay;
    NewBankAccount account;
    account.name = QStringLiteral("Everyday Checking");
    rent.fromAccountId = checking = addBankAccountWithSnapshot(db(), account, kChecking, walkMs(2026, 6, 1));
    recurringBillsDao(db()).insertBill(rent);
  }
  // Pay Now's rows on Home: each bill's name and its tags.
  QMap<QString, QStringList> payNow() {
    QMap<QString, QStringList> out;
    EXPECT_TRUE(waitFor([&] {
      out.clear();
      for (PayRow* row : shownIn<PayRow>(nav.get(), QStringLiteral("payRow"))) out[row->label()] = row->tags();
      return !out.isEmpty();
    }));
    return out;
  }
  // The Schedule's "Due Jun 30" line of the row of that name.
  QString scheduleWhen(const QString& name) {
    nav->push(ScreenRegistry::buildScreen(QStringLiteral("BillsScreen"), {}));
    QString when;
    EXPECT_TRUE(waitFor([&] {
      for (schedule::ScheduleRow* row : shownIn<schedule::ScheduleRow>(nav->topPage()))
        if (row->item().name == name) when = row->verbAndDate();
      return !when.isEmpty();
    }));
    return when;
  }
};

// 29 June: June has 30 days, so rent due on the 31st falls due tomorrow, the
// 30th. Home says "in 1d", the Schedule "Due Jun 30", and no pending payment
// was written for it (the 28th would have made it a day late).
TEST_F(BillDueDayWiring, ABillDueOnTheThirtyFirstIsDueOnTheLastDayOfJuneOnHomeAndTheSchedule) {
  clock.set(walkMs(2026, 6, 29, 10));
  addRent(31);
  // By hand: the last day of June, the 31st being past its end.
  const QDate due(2026, 6, std::min(31, QDate(2026, 6, 1).daysInMonth()));
  ASSERT_EQ(due, QDate(2026, 6, 30));

  showNavigator(QStringLiteral("/dashboard"), 1280, 900);
  ASSERT_TRUE(waitFor([&] { return appConfigDao(db()).getTransfersPendingSince().has_value(); }))
      << "Home's first run";
  const QMap<QString, QStringList> home = payNow();
  ASSERT_TRUE(home.contains(QStringLiteral("Harbor Rent"))) << QStringList(home.keys()).join(u',').toStdString();
  EXPECT_EQ(home.value(QStringLiteral("Harbor Rent")).value(0),
            QStringLiteral("in %1d").arg(QDate(2026, 6, 29).daysTo(due)));
  EXPECT_EQ(sqlTotal(QStringLiteral("SELECT COUNT(*) FROM recurring_bill_payments")), 0) << "not late yet";
  EXPECT_EQ(scheduleWhen(QStringLiteral("Harbor Rent")), QStringLiteral("Due Jun 30"));
  saveGalleryShot(nav.get(), QStringLiteral("wired_schedule_bill_due_on_months_last_day"));
}

}  // namespace
}  // namespace cw::test
