#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/file_system_port.h"
#include "core/database/owner_only_files.h"
#include "core/private_temp_dir.h"
#include "support/file_modes.h"
#include "core/sync/sync_service.h"
#include "support/temp_dir.h"
#include "update/update_test_support.h"

using namespace cw;

namespace {

using test::readFileBytes;
using test::writeFileBytes;

std::unique_ptr<AppDatabase> openDb(const QString& path) {
  return std::make_unique<AppDatabase>(openEncryptedDatabaseAtPath(test::testKey(), path));
}

// A database file holding one bank account with the given id, closed again.
void makeDbWithAccount(const QString& path, const QString& id) {
  auto db = openDb(path);
  db->insert(BankAccountsCompanion::insert(id, QStringLiteral("Checking"), 1));
  db->close();
}

QStringList accountIds(const QString& path) {
  auto db = openDb(path);
  QStringList ids;
  for (const BankAccount& a : db->select<BankAccount>()) ids << a.id;
  db->close();
  return ids;
}

class SyncServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(tmp.file(QStringLiteral("temp")));
    working = tmp.file(QStringLiteral("working.db"));
    makeDbWithAccount(working, QStringLiteral("local-1"));
    db = openDb(working);
    ASSERT_EQ(db->select<BankAccount>().size(), 1u);  // opened
  }

  SyncPaths paths() const { return SyncPaths{working, tmp.file(QStringLiteral("temp"))}; }
  SyncService service(FileSystemPort& fs = FileSystemPort::local()) {
    return SyncService(
        *db, paths(),
        [this](const QString& w, const QString& b) {
          checkpoints.append({w, b});
          writeFileBytes(b, "bundle of " + readFileBytes(w).left(16));
        },
        fs);
  }

  test::TempDir tmp;
  QString working;
  std::unique_ptr<AppDatabase> db;
  QList<QPair<QString, QString>> checkpoints;
};

}  // namespace

TEST_F(SyncServiceTest, BundleExportIsNamedByTheLocalDateInAPrivateFolder) {
  // 8 March 2026, the day the clocks go forward in New York; late evening
  // local time is already the next day in UTC.
  ScopedClockOverride clock(QDateTime(QDate(2026, 3, 8), QTime(22, 30)).toMSecsSinceEpoch());
  SyncService sync = service();
  const QString tempRoot = tmp.file(QStringLiteral("temp"));
  {
    const SyncTempFile first = sync.exportBackupBundle();
    EXPECT_EQ(QFileInfo(first.path).fileName(), QStringLiteral("Coinwren_Backup_2026-03-08.fidb"));
    const QString folder = QFileInfo(first.path).absolutePath();
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(tempRoot).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(PrivateTempDir::kPrefix));
    ASSERT_EQ(checkpoints.size(), 1);
    EXPECT_EQ(checkpoints[0].first, working);
    EXPECT_EQ(checkpoints[0].second, first.path);

    clock.set(QDateTime(QDate(2026, 3, 9), QTime(0, 0)).toMSecsSinceEpoch());
    const SyncTempFile second = sync.exportBackupBundle();
    EXPECT_TRUE(second.path.endsWith(QStringLiteral("Coinwren_Backup_2026-03-09.fidb")));
    EXPECT_NE(QFileInfo(second.path).absolutePath(), folder) << "a new random folder each time";
  }
  EXPECT_TRUE(QDir(tempRoot).isEmpty()) << "both copies went with their holders";
}

TEST_F(SyncServiceTest, PlainExportCopiesTheCommittedDatabase) {
  db->insert(BankAccountsCompanion::insert(QStringLiteral("local-2"), QStringLiteral("Savings"), 1));
  SyncService sync = service();
  const QString tempRoot = tmp.file(QStringLiteral("temp"));
  {
    const SyncTempFile copy = sync.exportToTemp(QStringLiteral("Coinwren_laptop.db"));
    EXPECT_EQ(QFileInfo(copy.path).fileName(), QStringLiteral("Coinwren_laptop.db"));
    EXPECT_EQ(readFileBytes(copy.path), readFileBytes(working));
    EXPECT_EQ(accountIds(copy.path), (QStringList{"local-1", "local-2"}));
  }
  EXPECT_TRUE(QDir(tempRoot).isEmpty());

  // A name from outside never leaves the temporary folder.
  for (const QString& name : {QStringLiteral("../escape.db"), QStringLiteral("a/b.db"), QStringLiteral("a\\b.db"),
                              QString(), QStringLiteral(".."), QStringLiteral(".")}) {
    EXPECT_THROW((void)sync.exportToTemp(name), SyncError) << name.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("escape.db"))));

  // Inside a transaction the file may not hold what has been written yet.
  db->transaction([&] {
    db->insert(BankAccountsCompanion::insert(QStringLiteral("local-3"), QStringLiteral("Open"), 1));
    EXPECT_THROW((void)sync.exportToTemp(QStringLiteral("mid.db")), StateError);
  });
  EXPECT_TRUE(QDir(tempRoot).isEmpty()) << "a failed export leaves nothing";
}

#ifdef Q_OS_UNIX
// The copies of the encrypted database in the shared temporary folder: a
// private 0700 folder, 0600 files, nothing left after success, failure or a
// crash (swept at the next start), and nothing written through a file or a
// link someone planted at the old predictable names.
TEST_F(SyncServiceTest, TempCopiesArePrivateAndLeaveNothingBehind) {
  ScopedClockOverride clock(QDateTime(QDate(2026, 3, 8), QTime(12, 0)).toMSecsSinceEpoch());
  const QString tempRoot = tmp.file(QStringLiteral("temp"));
  const QString victim = tmp.file(QStringLiteral("victim.txt"));
  writeFileBytes(victim, "keep me");
  const QString oldBundleName = QDir(tempRoot).filePath(QStringLiteral("Coinwren_Backup_2026-03-08.fidb"));
  const QString oldCopyName = QDir(tempRoot).filePath(QStringLiteral("Coinwren_laptop.db"));
  ASSERT_TRUE(QFile::link(victim, oldBundleName));
  writeFileBytes(oldCopyName, "planted");
  const QStringList planted = QDir(tempRoot).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);

  // The real checkpoint and copy, through the local file system.
  SyncService sync(*db, paths(), [](const QString& w, const QString& b) { FileSystemPort::local().copyFile(w, b); });
  for (const bool bundle : {true, false}) {
    SCOPED_TRACE(bundle ? "bundle" : "plain copy");
    {
      const SyncTempFile copy = bundle ? sync.exportBackupBundle() : sync.exportToTemp(QStringLiteral("Coinwren_laptop.db"));
      const QString folder = QFileInfo(copy.path).absolutePath();
      EXPECT_EQ(test::unixMode(folder), 0700);
      EXPECT_EQ(test::unixMode(copy.path), 0600);
      EXPECT_FALSE(QFileInfo(copy.path).isSymLink());
    }
    EXPECT_EQ(QDir(tempRoot).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), planted);
  }
  EXPECT_EQ(readFileBytes(victim), "keep me");
  EXPECT_EQ(readFileBytes(oldCopyName), "planted");

  // A failing checkpoint leaves nothing.
  SyncService failing(*db, paths(), [](const QString&, const QString& b) {
    writeFileBytes(b, "half");
    throw FileSystemError(QStringLiteral("disk full"));
  });
  EXPECT_THROW((void)failing.exportBackupBundle(), FileSystemError);
  EXPECT_EQ(QDir(tempRoot).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), planted);

  // A crash keeps the folder; the next start sweeps it (and only ours).
  const QString crashedPath = QDir(tempRoot).filePath(QStringLiteral("cw-tmp-Ab12Cd"));
  ASSERT_TRUE(QDir().mkdir(crashedPath, kOwnerOnlyDir));
  writeFileBytes(QDir(crashedPath).filePath(QStringLiteral("Coinwren_Backup_2026-03-08.fidb")), "left by a crash");
  const QString outside = tmp.file(QStringLiteral("outside"));
  QDir().mkpath(outside);
  writeFileBytes(QDir(outside).filePath(QStringLiteral("keep.txt")), "keep");
  ASSERT_TRUE(QFile::link(outside, QDir(tempRoot).filePath(QStringLiteral("cw-tmp-alink"))));
  PrivateTempDir::sweepStale(tempRoot);
  EXPECT_FALSE(QFileInfo::exists(crashedPath));
  EXPECT_TRUE(QFileInfo(QDir(tempRoot).filePath(QStringLiteral("cw-tmp-alink"))).isSymLink()) << "links are not followed";
  EXPECT_EQ(readFileBytes(QDir(outside).filePath(QStringLiteral("keep.txt"))), "keep");
}
#endif

// The import itself is the keeper's (data_keeper_test); the page asks first whether the pick is a file.
TEST_F(SyncServiceTest, ThePickIsAFileOnlyWhenItIsOne) {
  EXPECT_TRUE(SyncService::checkFileExists(working));
  EXPECT_FALSE(SyncService::checkFileExists(tmp.path()));
}
