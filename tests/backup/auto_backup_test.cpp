/*
 * Makes automatic backups of throwaway encrypted databases and checks which files land in the
 * backup folder and what they hold. The tests store a passphrase under the master key, then call
 * run, whose result is checked as soon as it returns, or start, which hands back a future to wait
 * on. Files are found through list, newest first, and two tests also import one with that
 * passphrase. A backup needs a stored passphrase, an existing data folder and a database outside a
 * transaction; some tests take one of these away.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFuture>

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
  // The data folder has to be there before backupDir is asked for: with a missing one it throws,
  // as the last test shows.
  ASSERT_TRUE(QDir().mkpath(data));
  AutoBackupService autoBackup(data, folders, keys, 10);
  const QString folder = autoBackup.backupDir();
  for (int i = 0; i < 14; ++i) {
    // The number is padded to two digits, so i = 7 gives 20250101_000007_open.cwbackup and the
    // order of names is the order of i.
    QFile f(QDir(folder).filePath(QStringLiteral("20250101_0000%1_open.cwbackup").arg(i, 2, 10, QChar(u'0'))));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // A name outside the backup pattern: it must neither count in list nor be removed when old
  // backups are trimmed.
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
  // Fourteen dummies and the new file make fifteen, so the oldest, 000000, is dropped and 000001
  // becomes the last.
  EXPECT_TRUE(files.back().endsWith(QStringLiteral("20250101_000001_open.cwbackup")));
  EXPECT_TRUE(QFile::exists(other.fileName()));

  // Importing the file shows that it opens with the stored passphrase; the name alone would not.
  QFile newest(files.front());
  ASSERT_TRUE(newest.open(QIODevice::ReadOnly));
  EXPECT_EQ(service().importBackup(*db, newest.readAll(), QStringLiteral("auto pass")).errorCount, 0);
}

// The automatic backup copies the file on a worker as of a moment between
// transactions and dumps the copy there: the user's writes meanwhile go
// through (the writer is not held), and the backup holds every row committed
// before it began and of later transactions only whole ones.
TEST_F(BackupTest, AutoBackupTakenWhileTheUserWritesHoldsACommittedState) {
  InMemorySecureStorage store;
  KeyManager keys(store, nullptr, 10);
  auto db = openDb("live.db");
  const SecureBytes master(testKey(0x11));
  keys.saveAutoBackupPassphrase(QStringLiteral("auto pass"), master);
  ASSERT_TRUE(QDir().mkpath(dir.file("data")));
  AutoBackupService autoBackup(dir.file("data"), folders, keys, 10);
  // Each batch is one transaction of 25 rows with ids such as after-3-24, so a row count that 25
  // does not divide betrays a split transaction.
  auto insertBatch = [&db](const QString& prefix, int batch) {
    db->transaction([&] {
      for (int i = 0; i < 25; ++i)
        db->customStatement(QStringLiteral("INSERT INTO financial_institutions (id, name, primary_color, "
                                           "secondary_color, last_modified) VALUES (?1, ?1, '#111111', '#222222', 1)"),
                            {QStringLiteral("%1-%2-%3").arg(prefix).arg(batch).arg(i)});
    });
  };
  for (int b = 0; b < 8; ++b) insertBatch(QStringLiteral("before"), b);

  QObject context;
  QFuture<void> job = autoBackup.start(*db, master, &context);
  int laterBatches = 0;
  // Writes and event handling take turns on this thread, so whatever the job posts to it can run
  // while the writes go on.
  while (!job.isFinished()) {
    insertBatch(QStringLiteral("after"), laterBatches++);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // Without a write during the job the checks below would hold trivially.
  EXPECT_GT(laterBatches, 0);
  auto count = [](AppDatabase& d, const char* like) {
    return d.customSelect(QStringLiteral("SELECT count(*) FROM financial_institutions WHERE id LIKE ?1"),
                          {QString::fromLatin1(like)})
        .front()
        .at(0)
        .toInteger();
  };
  EXPECT_EQ(count(*db, "after-%"), laterBatches * 25) << "every write during the backup went through";

  const QStringList files = autoBackup.list();
  ASSERT_EQ(files.size(), 1);
  QFile file(files.front());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  auto restored = openDb("restored.db");
  EXPECT_EQ(service().importBackup(*restored, file.readAll(), QStringLiteral("auto pass")).errorCount, 0);
  EXPECT_EQ(count(*restored, "before-%"), 8 * 25);
  const qint64 after = count(*restored, "after-%");
  // How many later batches get in depends on timing: 0 or 50 rows are fine, 60 would mean a batch
  // cut after ten rows.
  EXPECT_EQ(after % 25, 0) << "no transaction is half in the backup";
  EXPECT_LE(after, laterBatches * 25);
  EXPECT_TRUE(QDir(folders.temporary()).entryList({QStringLiteral("cw-snapshot-*")}, QDir::Dirs).isEmpty())
      << "the snapshot copy is removed";
}

// Inside a transaction no consistent copy exists: nothing half-written is
// backed up, and the refusal is logged as before.
TEST_F(BackupTest, AutoBackupInsideATransactionWritesNothing) {
  InMemorySecureStorage store;
  KeyManager keys(store, nullptr, 10);
  auto db = openDb("live.db");
  const SecureBytes master(testKey(0x11));
  keys.saveAutoBackupPassphrase(QStringLiteral("auto pass"), master);
  ASSERT_TRUE(QDir().mkpath(dir.file("data")));
  AutoBackupService autoBackup(dir.file("data"), folders, keys, 10);
  QObject context;
  db->transaction([&] {
    db->customStatement(QStringLiteral("INSERT INTO financial_institutions (id, name, primary_color, "
                                       "secondary_color, last_modified) VALUES ('half', 'half', '#1', '#2', 1)"));
    QFuture<void> job = autoBackup.start(*db, master, &context);
    // The refusal comes back as a finished future, so there is nothing to wait for inside the
    // transaction.
    EXPECT_TRUE(job.isFinished());
  });
  EXPECT_TRUE(autoBackup.list().isEmpty());
}

// The job's worker may outlive the folder object it was started with (a
// fixture's, the app's at exit): it seals with the folders as they were.
TEST_F(BackupTest, AutoBackupJobOutlivesTheFoldersItWasStartedWith) {
  InMemorySecureStorage store;
  KeyManager keys(store, nullptr, 10);
  auto db = openDb("live.db");
  const SecureBytes master(testKey(0x11));
  keys.saveAutoBackupPassphrase(QStringLiteral("auto pass"), master);
  auto gone = std::make_unique<RootedKnownFolders>(dir.path());
  ASSERT_TRUE(QDir().mkpath(dir.file("data")));
  QObject context;
  QFuture<void> job;
  {
    // The service ends with this block and the folders right after it, while the database, keys
    // and master key live on until the job is done.
    AutoBackupService autoBackup(dir.file("data"), *gone, keys, 10);
    job = autoBackup.start(*db, master, &context);
  }
  gone.reset();
  ASSERT_TRUE(test::waitFor([&] { return job.isFinished(); }, 20'000));
  // A new service over the same data folder does the listing, as the one that started the job is
  // gone.
  EXPECT_EQ(AutoBackupService(dir.file("data"), folders, keys, 10).list().size(), 1);
}

TEST_F(BackupTest, AutoBackupListCreatesTheFolder) {
  InMemorySecureStorage store;
  KeyManager keys(store, nullptr, 10);
  ASSERT_TRUE(QDir().mkpath(dir.file("fresh")));
  AutoBackupService autoBackup(dir.file("fresh"), folders, keys, 10);
  EXPECT_TRUE(autoBackup.list().isEmpty());
  EXPECT_TRUE(QDir(dir.file("fresh/auto_backups")).exists());
  // A data folder on a drive that is gone is never made afresh, nor is its backup written there.
  const QString gone = dir.file("usb/Coinwren");
  // Database and passphrase are in place, so the missing folder is the one thing that can stop
  // this backup.
  auto db = openDb("live.db");
  const SecureBytes master(testKey(0x11));
  keys.saveAutoBackupPassphrase(QStringLiteral("auto pass"), master);
  AutoBackupService away(gone, folders, keys, 10);
  EXPECT_TRUE(away.list().isEmpty());
  EXPECT_THROW((void)away.backupDir(), FileSystemError);
  // Unlike backupDir, run does not throw for the missing folder. The check looks at the parent,
  // usb, because making the whole path would have created that too.
  away.run(*db, master);
  EXPECT_FALSE(QFileInfo::exists(dir.file("usb")));
}

}  // namespace
}  // namespace cw::test
