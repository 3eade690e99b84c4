// A restored backup keeps each figure a same-day snapshot replaced checked
// against that snapshot: the backup names it, and one written before it did
// gets the name as that build found it. Either way correcting the snapshot
// after the restore keeps the check on the figure it replaced. By hand: 800
// on 5 December; 1,000 on the 6th at 09:00 replaced by 1,200 at 12:00,
// corrected to 1,250: checked against 1,000.
#include <QRegularExpression>

#include "backup_fixture.h"
#include "core/database/app_database_daos.h"
#include "core/database/tables/all_tables.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace {

qint64 keptMs(int d, int h) { return QDateTime(QDate(2025, 12, d), QTime(h, 0)).toMSecsSinceEpoch(); }

class KeptFiguresRestoreTest : public BackupTest {
 protected:
  ScopedClockOverride clock{keptMs(5, 18)};
};

TEST_F(KeptFiguresRestoreTest, ACorrectionAfterARestoreIsStillCheckedAgainstTheReplacedFigure) {
  auto source = openDb(QStringLiteral("source.db"));
  BankAccountsDao& banks = bankAccountsDao(*source);
  NewBankAccount a;
  a.name = QStringLiteral("Checking");
  const QString account = banks.insertAccount(a);
  banks.insertSnapshot(account, 800, keptMs(5, 18));
  clock.set(keptMs(6, 9));
  const QString today = banks.insertOrUpsertTodaySnapshot(account, keptMs(6, 9), 1000);
  clock.set(keptMs(6, 12));
  banks.insertOrUpsertTodaySnapshot(account, keptMs(6, 12), 1200);

  // The backup of the build before the kept figure named its snapshot: the
  // snapshots' file without its last column.
  std::vector<ArchiveEntry> older = service().dumpEntries(*source);
  const QString snapshotsFile = BankSnapshot::tableInfo().sqlNameStr() + QStringLiteral(".csv");
  bool cut = false;
  for (ArchiveEntry& e : older) {
    if (e.name != snapshotsFile) continue;
    QStringList lines = QString::fromUtf8(e.bytes).split(u'\n');
    ASSERT_TRUE(lines.front().trimmed().endsWith(QStringLiteral(",replaced_by")));
    for (QString& line : lines) line.remove(QRegularExpression(QStringLiteral(",[^,\r]*(?=\r?$)")));
    e.bytes = lines.join(u'\n').toUtf8();
    cut = true;
  }
  ASSERT_TRUE(cut);
  const struct {
    const char* name;
    QByteArray file;
  } backups[] = {{"a backup naming the snapshot", service().exportBackup(*source, QStringLiteral("pw"))},
                 {"a backup written before", sealArchive(older, QStringLiteral("pw"))}};
  int n = 0;
  for (const auto& b : backups) {
    SCOPED_TRACE(b.name);
    auto restored = openDb(QStringLiteral("restored-%1.db").arg(n++));
    const RestoreResult r = service().importBackup(*restored, b.file, QStringLiteral("pw"));
    ASSERT_EQ(r.errorCount, 0);
    BankAccountsDao& again = bankAccountsDao(*restored);
    EXPECT_EQ(again.getAccountById(account)->priorBalance.value_or(-1), 1000);
    clock.set(keptMs(6, 13));
    again.updateBankSnapshot(today, keptMs(6, 12), 1250);
    EXPECT_EQ(again.getAccountById(account)->priorBalance.value_or(-1), 1000);
    EXPECT_EQ(again.getAccountById(account)->lastBalance.value_or(-1), 1250);
  }
}

}  // namespace
}  // namespace cw::test
