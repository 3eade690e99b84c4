#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "backup_fixture.h"
#include "core/clock.h"
#include "core/security/key_manager.h"
#include "features/export/auto_backup_service.h"
#include "platform/secure_storage.h"

namespace cw::test {
namespace {

TEST_F(BackupTest, AutoBackupIsNamedByTheClockAndKeepsTheNewest14) {
  InMemorySecureStorage store;
  KeyManager keys(store, nullptr, 10);
  auto db = openDb("a.db");
  const SecureBytes master(testKey(0x11));
  const QString data = dir.file("data");
  AutoBackupService autoBackup(data, folders, keys, 10);
  const QString folder = autoBackup.backupDir();
  for (int i = 0; i < 14; ++i) {
    QFile f(QDir(folder).filePath(QStringLiteral("20250101_0000%1_open.cwbackup").arg(i, 2, 10, QChar(u'0'))));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QFile other(QDir(folder).filePath(QStringLiteral("notes.txt")));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();

  // No passphrase: nothing written.
  autoBackup.run(*db, master);
  EXPECT_EQ(autoBackup.list().size(), 14);

  keys.saveAutoBackupPassphrase(QStringLiteral("auto pass"), master);
  // 5 March 2026 14:02:09 New York time (EST).
  ScopedClockOverride clock(QDateTime(QDate(2026, 3, 5), QTime(14, 2, 9)).toMSecsSinceEpoch());
  autoBackup.run(*db, master);
  const QStringList files = autoBackup.list();
  ASSERT_EQ(files.size(), 14);
  EXPECT_TRUE(files.front().endsWith(QStringLiteral("20260305_140209_open.cwbackup")));
  EXPECT_TRUE(files.back().endsWith(QStringLiteral("20250101_000001_open.cwbackup")));
  EXPECT_TRUE(QFile::exists(other.fileName()));

  QFile newest(files.front());
  ASSERT_TRUE(newest.open(QIODevice::ReadOnly));
  EXPECT_EQ(service().importBackup(*db, newest.readAll(), QStringLiteral("auto pass")).errorCount, 0);
}

TEST_F(BackupTest, AutoBackupListCreatesTheFolder) {
  InMemorySecureStorage store;
  KeyManager keys(store, nullptr, 10);
  AutoBackupService autoBackup(dir.file("fresh"), folders, keys, 10);
  EXPECT_TRUE(autoBackup.list().isEmpty());
  EXPECT_TRUE(QDir(dir.file("fresh/auto_backups")).exists());
}

}  // namespace
}  // namespace cw::test
