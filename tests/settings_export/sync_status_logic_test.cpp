/*
 * Checks the texts, file search and import proof behind backup sync. The text tests feed fixed
 * local times and names into functions and compare exact strings; the search test sets
 * modification times on real files in a temporary folder. The import test builds encrypted
 * databases under its own key or another, wraps them in bundles, and passes each to a
 * SyncImportProof. An accepted file comes back as a staged path that is read with the same key,
 * while a refused one must raise SyncError.
 */
#include <QDir>
#include <QFile>

#include "core/database/app_database.h"
#include "core/database/fidb_bundle.h"
#include "core/database/file_system_port.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "core/security/key_manager.h"
#include "core/sync/sync_service.h"
#include "features/settings/sync_import_proof.h"
#include "features/settings/sync_status_texts.h"
#include "platform/known_folders.h"
#include "platform/secure_storage.h"
#include "support/new_york_time.h"
#include "support/temp_dir.h"

namespace cw::test {
namespace {

// Reads the fields as local time, so the expected texts hold as long as the code under test also
// formats in local time.
qint64 syncMs(int y, int m, int d, int h, int min) {
  return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch();
}

TEST(SyncTexts, TimesNamesAndAges) {
  EXPECT_EQ(syncTimeText(std::nullopt), "Never");
  EXPECT_EQ(syncTimeText(syncMs(2026, 3, 5, 14, 7)), "2026-03-05 14:07");
  EXPECT_EQ(syncTimeText(syncMs(2026, 11, 1, 0, 5)), "2026-11-01 00:05");

  const QDate day(2026, 3, 5);
  // Letters, digits, hyphens and underscores stay; a space and a # each become one underscore.
  EXPECT_EQ(sharedBackupFileName(day, true, "My PC#1"), "coinwren_backup_2026-03-05_My_PC_1.db");
  EXPECT_EQ(sharedBackupFileName(day, true, "desk-2_b"), "coinwren_backup_2026-03-05_desk-2_b.db");
  // The four characters of the name each turn into an underscore, and with the separator before
  // them that makes five in a row. No slash survives, so a device name can't steer the path.
  EXPECT_EQ(sharedBackupFileName(day, true, QStringLiteral("../") + QChar(0xE9)), "coinwren_backup_2026-03-05_____.db");
  // Without a device name its separator goes too. The flag on the next line has the same effect
  // even when a name is given.
  EXPECT_EQ(sharedBackupFileName(day, true, ""), "coinwren_backup_2026-03-05.db");
  EXPECT_EQ(sharedBackupFileName(day, false, "Laptop"), "coinwren_backup_2026-03-05.db");

  const qint64 now = syncMs(2026, 3, 10, 12, 0);
  const qint64 minute = 60'000;
  struct Case {
    qint64 ago;
    const char* text;
  };
  // Ages round down to the largest whole unit: 49 hours is two days and one hour, shown as 2 days,
  // and 30 seconds is 0 min. The unit changes exactly at 60 minutes and at 24 hours.
  for (const Case& c : std::vector<Case>{{59 * minute, "59 min ago"},
                                         {60 * minute, "1 hr ago"},
                                         {23 * 60 * minute, "23 hr ago"},
                                         {24 * 60 * minute, "1 day ago"},
                                         {49 * 60 * minute, "2 days ago"},
                                         {30 * 1000, "0 min ago"}})
    EXPECT_EQ(syncFileAge(now - c.ago, now), c.text) << c.text;
}

// A failed ASSERT here leaves only this helper; the calling test goes on.
void touch(const QString& path, qint64 modifiedMs) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.close();
  // The time is set on a second opening, after the write has been flushed by close, because a
  // later write would move the modification time again. ReadWrite keeps the content, where
  // WriteOnly would truncate it.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(QDateTime::fromMSecsSinceEpoch(modifiedMs), QFileDevice::FileModificationTime));
}

TEST(SyncTexts, NewestDatabaseFileInTheFolderOnly) {
  TempDir dir;
  const qint64 t = syncMs(2026, 3, 5, 9, 0);
  touch(dir.file("a.fidb"), t + 50'000);
  EXPECT_FALSE(newestDatabaseFile(dir.path()).has_value()) << "bundles are not database files";
  EXPECT_FALSE(newestDatabaseFile(dir.file("missing")).has_value());
  EXPECT_FALSE(newestDatabaseFile(QString()).has_value());
  touch(dir.file("old.db"), t);
  // The upper-case extension must match as well, and this file is ten seconds newer than old.db.
  touch(dir.file("NEW.DB"), t + 10'000);
  QDir().mkpath(dir.file("sub"));
  // Newer than everything else, so the search would return it if it went into subfolders.
  touch(dir.file("sub/newest.db"), t + 90'000);
  const std::optional<NewestFile> found = newestDatabaseFile(dir.path());
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(QFileInfo(found->path).fileName(), "NEW.DB");
  EXPECT_EQ(found->modifiedMs, t + 10'000);
}

// Databases and bundles under this key and another; what the import accepts.
class SyncProof : public ::testing::Test {
 public:
  // Order matters: folders is built from dir and keys refers to store, so each must be declared
  // after what it uses.
  TempDir dir;
  RootedKnownFolders folders{dir.path() + "/root"};
  InMemorySecureStorage store;
  KeyManager keys{store};
  QByteArray key = crypto::randomKey()->toByteArray();

  // The note marks whose data a file holds, so a test can tell after staging that the content came
  // through.
  QString database(const QString& name, const QByteArray& withKey, const QString& note) {
    const QString path = dir.file(name);
    AppDatabase db(openEncryptedDatabaseAtPath(withKey, path), defaultMigration());
    db.customStatement("CREATE TABLE test_note (t TEXT)", {}, {});
    db.customStatement("INSERT INTO test_note (t) VALUES (?)", {note}, {});
    // Closed before the path is handed out, so that bundling and byte comparison work on a file
    // with no open connection.
    db.close();
    return path;
  }
  // Opens with the fixture's key, so it succeeds only on a database written under that key, and
  // expects at least one note row.
  QString noteOf(const QString& path) {
    AppDatabase db(openEncryptedDatabaseAtPath(key, path), defaultMigration());
    const QString t = db.customSelect("SELECT t FROM test_note").front().text("t");
    db.close();
    return t;
  }
  static QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(SyncProof, AcceptsThisAccountsDatabaseAndBundleOnly) {
  const QString ours = database("ours.db", key, "ours");
  const QString bundlePath = dir.file("Coinwren_Backup_2026-03-05.fidb");
  FidbBundle().checkpoint(ours, bundlePath, keys);
  // Taken after the bundle is made and before any staging, so a later difference can come only
  // from the staging or reading below.
  const QByteArray oursBefore = bytes(ours);
  for (const QString& accepted : {ours, bundlePath}) {
    // A new proof for each file, kept in scope while noteOf reads the staged path.
    SyncImportProof proof(folders.temporary(), FileSystemPort::local());
    const QString staged = proof.stage(accepted, SecureBytes(key));
    EXPECT_EQ(noteOf(staged), "ours") << accepted.toStdString();
  }
  EXPECT_EQ(bytes(ours), oursBefore) << "the chosen file is never opened in place";

  // A sound database whose only differences are its key and its note. Its bundle is written with
  // the same key manager as the accepted one, so the refusal has to come from the database inside.
  const QString foreign = database("foreign.db", crypto::randomKey()->toByteArray(), "theirs");
  QString foreignBundle = dir.file("foreign.fidb");
  FidbBundle().checkpoint(foreign, foreignBundle, keys);
  QFile text(dir.file("notes.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("just some text\n");
  text.close();
  QFile cut(dir.file("cut.fidb"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  // The first 40 bytes of the accepted bundle: a true beginning with the rest cut off.
  cut.write(bytes(bundlePath).left(40));
  cut.close();
  for (const QString& refused : {foreign, foreignBundle, dir.file("notes.txt"), dir.file("cut.fidb"),
                                 dir.file("absent.db")}) {
    SyncImportProof proof(folders.temporary(), FileSystemPort::local());
    try {
      (void)proof.stage(refused, SecureBytes(key));
      // ADD_FAILURE doesn't return, so the remaining files are still tried.
      ADD_FAILURE() << "accepted " << refused.toStdString();
    } catch (const SyncError& e) {
      // One message for all five cases, the absent file included.
      EXPECT_EQ(e.message(), "This file is not a Coinwren backup of this account.") << refused.toStdString();
    }
  }
}

}  // namespace
}  // namespace cw::test
