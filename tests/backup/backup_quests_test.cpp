/*
 * Checks that a restore also brings the quests up to date with the restored rows, and what is
 * reported when that pass fails. Both tests import the same small backup into a database with
 * another key and steer the pass through the hasWrappedMasterKey callback.
 */
#include <gtest/gtest.h>

#include "backup_fixture.h"
#include "core/clock.h"
#include "core/database/app_database_daos.h"
#include "core/database/daos/app_config_dao.h"

namespace cw::test {
namespace {

class BackupQuestsTest : public BackupTest {
 protected:
  // Same settings as service(), with the answer to the PIN question supplied by the test.
  BackupService serviceAsking(std::function<bool()> hasPin) const {
    BackupService::Options o;
    o.keyDerivationIterations = 10;
    o.hasWrappedMasterKey = std::move(hasPin);
    return BackupService(folders, o);
  }
  static int completed(AppDatabase& db, const char* id) {
    return int(db.selectOne<QuestStateData>(QStringLiteral("WHERE quest_id = ?"), {QString::fromLatin1(id)})->completed);
  }
  // Holds a bank account and an expense but no income, so after a restore some quests are due and
  // base_log_income is not.
  QByteArray backupWithAnExpense() {
    auto source = openDb("source.db");
    source->insert(BankAccountsCompanion::insert("b1", "Checking", nowMs()));
    source->insert(ExpensesCompanion::insert("e1", "Shop", 12.5, nowMs(), nowMs()));
    return service().exportBackup(*source, QStringLiteral("pw"));
  }
};

TEST_F(BackupQuestsTest, ARestoredFileGetsItsQuestsCompleted) {
  const QByteArray file = backupWithAnExpense();
  auto target = openDb("target.db", 0x22);
  const RestoreResult r = serviceAsking([] { return true; }).importBackup(*target, file, QStringLiteral("pw"));
  EXPECT_FALSE(r.laterStepFailure);
  for (const char* id : {"base_set_pin", "base_add_bank", "base_log_expense", "track_starter_expense"})
    EXPECT_EQ(completed(*target, id), 1) << id;
  // The backup has no income row, so this quest must stay open: the pass goes by the data and does
  // not complete everything.
  EXPECT_EQ(completed(*target, "base_log_income"), 0);
  EXPECT_TRUE(target->dao<AppConfigDao>().getValue(QStringLiteral("quest_week_number")));
}

TEST_F(BackupQuestsTest, AFailingPassIsTheLaterStepFailureAndTheTablesStay) {
  const QByteArray file = backupWithAnExpense();
  auto target = openDb("target.db", 0x22);
  bool checkpointed = false;
  BackupService::Options o;
  o.keyDerivationIterations = 10;
  // Thrown from inside the quest pass, after the tables are in. importBackup does not let it
  // escape but returns its text in laterStepFailure.
  o.hasWrappedMasterKey = []() -> bool { throw std::runtime_error("credential store locked"); };
  o.afterCommit = [&checkpointed] { checkpointed = true; };
  const RestoreResult r = BackupService(folders, o).importBackup(*target, file, QStringLiteral("pw"));
  ASSERT_TRUE(r.laterStepFailure);
  EXPECT_TRUE(r.laterStepFailure->contains(QStringLiteral("credential store locked")));
  // The one expense from the backup is still there, so the failing pass did not roll the restore
  // back.
  EXPECT_EQ(tableText(*target, Expense::tableInfo()).size(), 1);
  // The steps before the failing one keep their marks.
  EXPECT_TRUE(target->dao<AppConfigDao>().getValue(QStringLiteral("quest_week_number")));
  EXPECT_EQ(completed(*target, "base_log_expense"), 0);
  // The rows are committed, so the bundle takes them even though a later step failed.
  EXPECT_TRUE(checkpointed);
}

}  // namespace
}  // namespace cw::test
