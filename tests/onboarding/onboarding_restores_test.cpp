/*
 * Drives the restore paths of the onboarding provider: a password-protected backup file, the
 * newest automatic backup opened with a recovery key, and a bundle that is refused. The success
 * cases create data, write a backup, close the session, restore, and then inspect the reopened
 * session and the temporary folder. The open session is shared state reached through
 * AppSession::current(), so the database is fetched again after a restore instead of reusing the
 * reference from before the close.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "core/security/app_secure_storage.h"
#include "core/security/recovery_key.h"
#include "features/export/auto_backup_service.h"
#include "features/export/backup_service.h"
#include "onboarding_fixture.h"

namespace cw::test {
namespace {

class OnboardingRestores : public OnboardingTest {
 protected:
  // An account holding one marker row, exported as a backup file; the session is closed after.
  QString exportedBackup(const QString& password) {
    // The checks here are EXPECT and not ASSERT because gtest's ASSERT macros return void and
    // cannot compile in a function that returns a QString. A failed step is recorded and the
    // helper runs on.
    EXPECT_EQ(provider.initializeAccount(), std::nullopt);
    AppDatabase& db = AppSession::current()->database();
    db.customStatement(QStringLiteral("INSERT INTO financial_institutions (id, name, primary_color, secondary_color, last_modified) "
                                      "VALUES ('inst-probe', 'Probe Bank', '#111111', '#222222', 1)"));
    BackupService::Options o;
    o.keyDerivationIterations = 10;
    const QByteArray bytes = BackupService(folders, o).exportBackup(db, password);
    const QString path = dir.file("mine.cwbackup");
    QFile f(path);
    // A short write fails the check too. Bytes may still sit in QFile's buffer at this point; its
    // destructor flushes and closes the file on return, before a caller reads the path.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    AppSession::clear();
    return path;
  }
  // The temporary folder holds no restore database after a restore.
  // The lock screen's restore of the newest automatic backup and its unlock, to their answer.
  std::optional<QString> autoRestore(const QString& recoveryKey) {
    // An empty optional means the restore and unlock succeeded; a string is the refusal message.
    QFuture<std::optional<QString>> answer = provider.autoRestoreAndUnlockInBackground(recoveryKey);
    wait(answer);
    return answer.result();
  }
  // Looks exactly one folder level below the temporary folder. The trailing wildcard also catches
  // SQLite's side files, so x.db, x.db-wal and x.db-shm in one subfolder count as 3.
  int leftoverDatabases() const {
    int count = 0;
    for (const QString& sub : QDir(folders.temporary()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      count += QDir(QDir(folders.temporary()).filePath(sub)).entryList({QStringLiteral("*.db*")}).size();
    return count;
  }
};

TEST_F(OnboardingRestores, BackupFileRestoreInstallsNewKeysAndReopensPinStep) {
  const QString path = exportedBackup(QStringLiteral("secret pw"));
  AppSecureStorage secrets(store);
  // Read before the restore, as the old salt is the baseline for proving that new credentials were
  // written.
  const std::optional<QString> oldSalt = secrets.read(SecureKey::recoverySalt);

  const CwBackupRestoreResult r = provider.restoreFromCwBackup(path, QStringLiteral("secret pw"));
  ASSERT_EQ(r.error, std::nullopt);
  EXPECT_EQ(r.errorCount, 0);
  EXPECT_EQ(r.logPath, std::nullopt);
  ASSERT_TRUE(r.newRecoveryKey);
  // Four groups of four joined by hyphens, 19 characters in all, such as ABCD-EFGH-JKLM-NPQR.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z0-9]{4}(-[A-Z0-9]{4}){3}$")).match(*r.newRecoveryKey).hasMatch());

  ASSERT_TRUE(AppSession::isUnlocked());
  AppDatabase& db = AppSession::current()->database();
  const QueryRows probe = db.customSelect(QStringLiteral("SELECT name FROM financial_institutions WHERE id = 'inst-probe'"));
  ASSERT_EQ(probe.size(), 1u);
  EXPECT_EQ(probe[0].text(QStringLiteral("name")), QStringLiteral("Probe Bank"));
  EXPECT_EQ(OnboardingDao(db).getFirstIncompleteStep(), QStringLiteral("pin_setup"));
  EXPECT_NE(secrets.read(SecureKey::recoverySalt), oldSalt);
  EXPECT_FALSE(provider.keys().hasRawMasterKey());
  // The automatic backup passphrase is the new recovery key without its hyphens:
  // ABCD-EFGH-JKLM-NPQR is stored as ABCDEFGHJKLMNPQR. Loading it with the session's key shows
  // that the stored passphrase and the reopened session belong together.
  QString passphraseText = *r.newRecoveryKey;
  passphraseText.remove(u'-');
  EXPECT_EQ(provider.keys().loadAutoBackupPassphrase(*AppSession::current()->key()), passphraseText);
  EXPECT_EQ(leftoverDatabases(), 0);
}

TEST_F(OnboardingRestores, RefusedBackupFilesChangeNothingAndCloseTheSession) {
  const QString path = exportedBackup(QStringLiteral("pw"));
  QByteArray damaged = bytesOf(path);
  // Flipping the lowest bit always changes the byte, for example 0x40 to 0x41, and keeps the file
  // length, so only the content is wrong.
  damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x01);
  const QString damagedPath = dir.file("damaged.cwbackup");
  QFile f(damagedPath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(damaged) == damaged.size());
  // f lives until the end of the test, so it is closed by hand to flush the bytes before the
  // restore reads them.
  f.close();
  // Both baselines are taken after the export, so the account setup's own writes are not counted.
  // Every case is compared with the same baselines.
  const QByteArray workingBefore = bytesOf(workingPath());
  const int writesBefore = store.writeCount();

  struct Case {
    QString path, password, error;
  };
  // A damaged file with the right password gives the same message as a wrong password; a file that
  // cannot be read has its own.
  const Case cases[] = {
      {path, QStringLiteral("wrong"), BackupService::kWrongPassword},
      {damagedPath, QStringLiteral("pw"), BackupService::kWrongPassword},
      {dir.file("missing.cwbackup"), QStringLiteral("pw"), QStringLiteral("Could not read the backup file. Please try again.")},
  };
  for (const Case& c : cases) {
    const CwBackupRestoreResult r = provider.restoreFromCwBackup(c.path, c.password);
    EXPECT_EQ(r.error, c.error) << c.path.toStdString();
    EXPECT_EQ(r.errorCount, 0);
    EXPECT_EQ(r.newRecoveryKey, std::nullopt);
    EXPECT_FALSE(AppSession::isUnlocked()) << "the temporary session is closed";
    EXPECT_EQ(bytesOf(workingPath()), workingBefore);
    EXPECT_EQ(store.writeCount(), writesBefore) << "credential store untouched";
    EXPECT_EQ(leftoverDatabases(), 0);
  }
}

TEST_F(OnboardingRestores, AutoBackupRestoreUnlocksWithTheRecoveryKey) {
  const QString rk = generateRecoveryKey();
  ASSERT_EQ(provider.completeRecoverySetup(rk), std::nullopt);
  AppDatabase& db = AppSession::current()->database();
  db.customStatement(QStringLiteral("INSERT INTO financial_institutions (id, name, primary_color, secondary_color, "
                                    "last_modified) VALUES ('inst-auto', 'Auto Bank', '#111111', '#222222', 1)"));
  AutoBackupService(provider.paths().getPrimaryDbDirectory(), folders, provider.keys(), 10)
      .run(db, *AppSession::current()->key());
  // With exactly one file there is no doubt which backup counts as the newest.
  ASSERT_EQ(provider.autoBackupFiles().size(), 1);
  // Deleted after the backup was taken, so the row can only come back from the backup; merely
  // reopening the working database would find 0 rows.
  db.customStatement(QStringLiteral("DELETE FROM financial_institutions WHERE id = 'inst-auto'"));
  wait(provider.keeper().closeSession());

  // A wrong key unwraps no passphrase and is itself the wrong password.
  EXPECT_EQ(autoRestore(QStringLiteral("ZZZZ-ZZZZ-ZZZZ-ZZZZ")),
            QStringLiteral("Backup file is invalid or corrupted: ") + BackupService::kWrongPassword);
  EXPECT_FALSE(AppSession::isUnlocked());
  // The refused attempt has to clear the running state as well, since the same provider is asked
  // again next.
  EXPECT_FALSE(provider.restoreRunning());
  ASSERT_EQ(autoRestore(rk), std::nullopt);
  ASSERT_TRUE(AppSession::isUnlocked());
  EXPECT_FALSE(provider.restoreRunning());
  EXPECT_EQ(AppSession::current()
                ->database()
                .customSelect(QStringLiteral("SELECT id FROM financial_institutions WHERE id = 'inst-auto'"))
                .size(),
            1u);
  waitCheckpointIdle();  // the unlock's checkpoint proves its copy in a folder of its own
  EXPECT_EQ(leftoverDatabases(), 0);
}

// The restored file's index statistics are measured on the restore's
// worker: neither its open nor the checkpoint of the file as restored
// measures them on the window's thread (each would be a commit of the
// session), and the session still finds them.
TEST_F(OnboardingRestores, AutoBackupRestoreMeasuresItsStatisticsOnTheWorker) {
  const QString rk = generateRecoveryKey();
  ASSERT_EQ(provider.completeRecoverySetup(rk), std::nullopt);
  AppDatabase& db = AppSession::current()->database();
  // arg() replaces both %1 markers, so i = 3 gives id 'e-3' and date 3. The table needs rows
  // because SQLite's ANALYZE records no index statistics for an empty one.
  for (int i = 0; i < 20; ++i)
    db.customStatement(QStringLiteral("INSERT INTO expenses (id, merchant, amount, date, last_modified) "
                                      "VALUES ('e-%1', 'Shop', 5, %1, 1)")
                           .arg(i));
  AutoBackupService(provider.paths().getPrimaryDbDirectory(), folders, provider.keys(), 10)
      .run(db, *AppSession::current()->key());
  wait(provider.keeper().closeSession());

  ASSERT_EQ(autoRestore(rk), std::nullopt);
  // The stamp below is read only once the checkpoint has finished; a commit made by a checkpoint
  // still running would be missed.
  waitCheckpointIdle();
  AppDatabase& restored = AppSession::current()->database();
  EXPECT_EQ(restored.connection().writeStamp().ended, 0u) << "the session measured statistics itself";
  EXPECT_EQ(restored.customSelect(QStringLiteral("SELECT 1 FROM sqlite_stat1 WHERE idx = 'idx_expenses_is_hidden'"))
                .size(),
            1u);
  // A later copy after the session's saves measures them again.
  restored.customStatement(QStringLiteral("INSERT INTO expenses (id, merchant, amount, date, last_modified) "
                                          "VALUES ('e-new', 'Shop', 5, 99, 1)"));
  // Taken after the insert, so the insert's own commit is already in the baseline. If it reads 1
  // here, the checkpoint must leave 2: one commit for measuring, no more.
  const quint64 afterSave = restored.connection().writeStamp().ended;
  wait(provider.keeper().checkpoint());
  EXPECT_EQ(restored.connection().writeStamp().ended, afterSave + 1);
}

TEST_F(OnboardingRestores, BundleAndAutoBackupRefusals) {
  // The name ends in .zip but the content is five bytes of text, so the extension alone does not
  // get a file accepted.
  const QString notZip = dir.file("notes.zip");
  QFile f(notZip);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("hello") == 5);
  f.close();
  EXPECT_EQ(provider.restoreFromBackup(notZip, QStringLiteral("ABCD-EFGH-JKLM-NPQR")),
            QStringLiteral("Selected file is not a Coinwren backup bundle."));
  // This test writes no automatic backup, so the answer concerns the missing files and not the
  // key.
  EXPECT_EQ(autoRestore(QStringLiteral("ABCD-EFGH-JKLM-NPQR")), QStringLiteral("No auto-backups found."));
}

}  // namespace
}  // namespace cw::test
