// Pay twice a month, as Home and the Schedule open it: both expect the next
// paycheck on the days it is paid on, from the paychecks logged or the pay
// dates chosen at set-up.
#include <QLabel>

#include "balance_screens_fixture.h"
#include "core/database/daos/app_config_dao.h"
#include "core/schedule/semi_monthly_pay.h"
#include "features/bills/ui/overview/components/schedule_row.h"
#include "features/dashboard/pinned_tiles_logic.h"

namespace cw::test {
namespace {

class SemiMonthlyPayWiring : public BalanceScreensWiring {
 protected:
  // "Acme Payroll", paid twice a month into checking, with paychecks on
  // those days.
  void addPayroll(const std::vector<QDate>& paid) {
    NewBankAccount account;
    account.name = QStringLiteral("Everyday Checking");
    addBankAccountWithSnapshot(db(), account, kChecking, walkMs(2026, 1, 2));
    auto preset = PaycheckPresetsCompanion::insert(QStringLiteral("acme"), QStringLiteral("Acme Payroll"), 2100.0,
                                                   nowMs(), nowMs());
    preset.payFrequency = QStringLiteral("semimonthly");
    db().insert(preset);
    int n = 0;
    for (const QDate& d : paid) {
      auto p = IncomePeriodsCompanion::insert(QStringLiteral("pay%1").arg(++n), 2800.0, 2100.0, "salary",
                                              walkMs(d.year(), d.month(), d.day(), 9), nowMs());
      p.presetId = QStringLiteral("acme");
      db().insert(p);
    }
  }
  // Home's "Payday" line under Coming up.
  QString homePayday() {
    showNavigator(QStringLiteral("/dashboard"), 1280, 900);
    QString sub;
    EXPECT_TRUE(waitFor([&] {
      for (QWidget* row : shownIn<QWidget>(nav.get(), QStringLiteral("paydayRow")))
        if (auto* l = row->findChild<QLabel*>(QStringLiteral("lineSub"))) sub = l->text();
      return !sub.isEmpty();
    }));
    return sub;
  }
  // The Schedule's expected paychecks of the month it opens on.
  QList<QDate> scheduleExpected() {
    nav->push(ScreenRegistry::buildScreen(QStringLiteral("BillsScreen"), {}));
    QList<QDate> out;
    EXPECT_TRUE(waitFor([&] {
      out.clear();
      for (schedule::ScheduleRow* row : shownIn<schedule::ScheduleRow>(nav->topPage()))
        if (row->item().kind == schedule::ScheduleKind::paycheck &&
            row->item().status == schedule::ScheduleStatus::expected)
          out.append(row->item().date.date());
      return !out.isEmpty();
    }));
    std::sort(out.begin(), out.end());
    return out;
  }
};

// Paid on the 1st and 15th: after 15 March the next paycheck is 1 April, then
// 15 April (not 30 March and 14 April, 15 days on from each).
TEST_F(SemiMonthlyPayWiring, PaychecksOnTheFirstAndFifteenthAreExpectedOnTheFirstAndFifteenth) {
  clock.set(walkMs(2026, 3, 20, 10));
  addPayroll({QDate(2026, 2, 1), QDate(2026, 2, 15), QDate(2026, 3, 1), QDate(2026, 3, 15)});
  EXPECT_EQ(homePayday(), pinned::paydaySubText(walkMs(2026, 4, 1)));
}

// Chosen at set-up: "15th & last day". One paycheck, on 28 February: March's
// are on the 15th and the 31st (not the 13th and the 28th).
TEST_F(SemiMonthlyPayWiring, TheChosenPayDatesPlaceTheNextPaychecksOnHomeAndTheSchedule) {
  clock.set(walkMs(2026, 3, 2, 10));
  appConfigDao(db()).setValue(
      kIncomePayScheduleKey,
      QStringLiteral(R"({"type":"semi_monthly","weekday":"friday","semiMonthlyPair":"15_last","monthDay":1})"));
  addPayroll({QDate(2026, 2, 28)});
  EXPECT_EQ(homePayday(), pinned::paydaySubText(walkMs(2026, 3, 15)));
  EXPECT_EQ(scheduleExpected(), (QList<QDate>{QDate(2026, 3, 15), QDate(2026, 3, 31)}));
}

}  // namespace
}  // namespace cw::test
