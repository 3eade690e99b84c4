/*
 * Creates savings goals, transfers set aside for one of them, and a health savings account with
 * its own goal. Rows are written in order of need: the vacation goal before the transfers tagged
 * with it, and the health account before its snapshot, contributions and goal. The count is 4
 * goals, 3 transfers, 1 account and 2 contributions, 10 in all; the snapshot is left out of it.
 */
#include "features/settings/seed_savings.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/system_categories.h"
#include "features/settings/seed_data_service.h"

namespace cw {

int seedSavings(AppDatabase& db, const SeedIds& ids) {
  SavingsDao& savings = savingsDao(db);
  int count = 0;

  GoalInput emergency;
  emergency.goalAccountId = ids.savingsId;
  emergency.name = QStringLiteral("Emergency Fund");
  emergency.targetAmount = 15000;
  emergency.category = QStringLiteral("emergency_fund");
  emergency.notes = QStringLiteral("6 months of living expenses");
  savings.insertGoal(emergency);
  ++count;

  // The demo's savings task names this goal.
  GoalInput vacation;
  vacation.goalAccountId = ids.savingsId;
  vacation.name = QStringLiteral("Europe Vacation");
  vacation.targetAmount = 5000;
  vacation.category = QStringLiteral("vacation");
  vacation.goalPriority = 1;
  // Days count into the past, so a negative number gives a date ahead, here 120 days from now.
  vacation.targetDate = SeedDataService::ms(-120);
  const QString vacationId = savings.insertGoal(vacation);
  ++count;

  GoalInput reserve;
  reserve.goalAccountId = ids.hysaId;
  reserve.name = QStringLiteral("High Yield Reserve");
  reserve.targetAmount = 10000;
  reserve.category = QStringLiteral("emergency_fund");
  reserve.notes = QStringLiteral("5% APY Discover savings");
  savings.insertGoal(reserve);
  ++count;

  // Three transfers of 400 put 1200 of the 5000 target aside. The savings account also holds the
  // emergency goal, so the tag is what assigns the money to the vacation.
  for (int day : {90, 60, 30}) {
    LogTransferOptions o;
    o.isPending = false;
    o.moneyReceivedSource = QStringLiteral("Vacation savings");
    const QString transferId =
        transfersDao(db).logTransfer(400, ids.checkingId, ids.savingsId, SeedDataService::ms(day), o);
    savings.setTransferGoalTag(transferId, vacationId, true);
    ++count;
  }

  InvestmentAccountInput hsa;
  hsa.accountType = QStringLiteral("hsa");
  hsa.institution = QStringLiteral("HealthEquity");
  hsa.name = QStringLiteral("HealthEquity HSA");
  const QString hsaId = investmentsDao(db).insertAccount(hsa);
  ++count;
  // The value is dated before both contributions below, which follow 40 and 10 days ago.
  investmentsDao(db).insertSnapshot(hsaId, 3200, SeedDataService::ms(45));

  NewExpenseOptions linked;
  // The account id in the options marks these expenses from checking as money going into the
  // health account.
  linked.investmentAccountId = hsaId;
  for (int day : {40, 10}) {
    expensesDao(db).insertExpense(300, ids.checkingId, QString::fromLatin1(category_id::kInvestments),
                                  SeedDataService::ms(day), QStringLiteral("HSA contribution"), linked);
    ++count;
  }

  GoalInput surgery;
  surgery.goalAccountId = hsaId;
  // This goal's account id comes from the investment accounts, not the bank accounts, so the kind
  // has to be set along with it.
  surgery.goalAccountKind = QStringLiteral("investment");
  surgery.name = QStringLiteral("Knee Surgery");
  surgery.targetAmount = 5000;
  surgery.category = QStringLiteral("other");
  surgery.targetDate = SeedDataService::ms(-200);
  savings.insertGoal(surgery);
  ++count;
  return count;
}

}  // namespace cw
