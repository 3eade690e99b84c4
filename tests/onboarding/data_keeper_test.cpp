// The keeper of the stored data: what a start does with a working file that
// reads back damaged, what the surroundings are called, what a failed
// checkpoint leaves on screen and in the error log, how an import or a
// restore replaces the working file, and what a session that saves nothing
// leaves the bundle.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <atomic>

#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/database_errors.h"
#include "core/database/migrations.h"
#include "core/storage/storage_problem.h"
#include "core/sync/sync_service.h"
#include "onboarding_fixture.h"

namespace cw::test {
namespace {

constexpr int kRows = 3000;

class DataKeeperTest : public OnboardingTest {
 protected:
  AppDatabase& db() { return AppSession::current()->database(); }

  // An account whose data span many pages: `kRows` tags of some length.
  void accountWithManyRows() {
    ASSERT_EQ(provider.initializeAccount(), std::nullopt);
    db().transaction([&] {
      for (int i = 0; i < kRows; ++i)
        db().customStatement(QStringLiteral("INSERT INTO tags (id, name, last_modified) VALUES (?, ?, ?)"),
                             {QString(QStringLiteral("t-%1").arg(i)), QString(QStringLiteral("tag %1 ").arg(i) + QString(300, 'x')),
                              qint64(1)},
                             {QStringLiteral("tags")});
    });
    wait(provider.keeper().checkpoint());
    ASSERT_TRUE(provider.keeper().bundleHoldsWorkingFile());
  }

  // 4 KB of noise at each of `fractions` of the file's length.
  static void damage(const QString& path, std::initializer_list<double> fractions) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    for (const double at : fractions) {
      QByteArray noise(4096, '\0');
      for (char& c : noise) c = char(QRandomGenerator::global()->bounded(256));
      ASSERT_TRUE(f.seek(qint64(size * at) / 4096 * 4096));
      ASSERT_EQ(f.write(noise), noise.size());
    }
  }

  // Rows of the bundle's database, counted with plain SQL, and its integrity check.
  std::pair<qint64, QString> bundleRowsAndCheck() {
    const QString copy = dir.file(QStringLiteral("bundle-check-%1.db").arg(++bundleCopies));
    FidbBundle().extractDb(bundlePath(), copy);
    AppDatabase check(openEncryptedDatabaseAtPath(provider.keys().loadRawMasterKey()->toByteArray(), copy));
    const qint64 rows =
        check.customSelect(QStringLiteral("SELECT count(*) FROM tags WHERE id LIKE 't-%'")).front().at(0).toInteger();
    const QString integrity = check.customSelect(QStringLiteral("PRAGMA integrity_check")).front().at(0).toText();
    check.close();
    return {rows, integrity};
  }

  // A copy of the session's data holding `marker`, as another device's export would bring it.
  QString copyOfTheDataWith(const QString& name, const QString& marker) {
    const QString copy = dir.file(name);
    copyDatabaseFileConsistently(FileSystemPort::local(), db(), workingPath(), copy);
    AppDatabase other(openEncryptedDatabaseAtPath(provider.keys().loadRawMasterKey()->toByteArray(), copy));
    other.dao<AppConfigDao>().setValue(QStringLiteral("marker"), marker);
    other.close();
    return copy;
  }
  // The keeper's sync import, to its answer (its failure rethrown).
  QString importFile(const QString& staged) {
    QFuture<QString> placed = provider.keeper().importWorkingFile(staged);
    wait(placed);
    return placed.result();
  }
  // The marker of the plain database at `path`, read from a copy of it.
  QString markerIn(const QString& path) {
    const QString copy = dir.file(QStringLiteral("marker-read-%1.db").arg(++bundleCopies));
    EXPECT_TRUE(QFile::copy(path, copy));
    AppDatabase read(openEncryptedDatabaseAtPath(provider.keys().loadRawMasterKey()->toByteArray(), copy));
    const QString marker = read.dao<AppConfigDao>().getValue(QStringLiteral("marker")).value_or(QString());
    read.close();
    return marker;
  }

  QStringList asideCopies() const {
    const QFileInfo working(workingPath());
    return QDir(working.absolutePath())
        .entryList({working.fileName() + QStringLiteral(".aside-*")}, QDir::Files | QDir::Hidden);
  }
};

// A working file left by a crash and damaged between runs (pages of the data,
// not the first): the start sets it aside, opens the bundle, says what it
// did, and no checkpoint replaces the good bundle with the damaged file.
TEST_F(DataKeeperTest, AStartOnAWorkingFileWithDamagedPagesKeepsTheBundleAndSaysSo) {
  accountWithManyRows();
  const QByteArray goodBundle = bytesOf(bundlePath());
  AppSession::clear();  // the process dies: no lock, the working file stays
  ASSERT_TRUE(QFile::exists(workingPath()));
  damage(workingPath(), {0.6, 0.8});

  for (const bool onTheLockScreensWorker : {true, false}) {
    SCOPED_TRACE(onTheLockScreensWorker ? "the lock screen's unlock" : "the unlock on the window's thread");
    std::optional<QString> answer;
    if (onTheLockScreensWorker) {
      QFuture<std::optional<QString>> unlocking =
          provider.unlockWithKeyInBackground(provider.keys().loadRawMasterKey());
      while (!unlocking.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      answer = unlocking.result();
    } else {
      answer = provider.unlockWithKey(provider.keys().loadRawMasterKey());
    }
    ASSERT_EQ(answer, std::nullopt);
    waitCheckpointIdle();
    // The data open in full: every row reads back.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM tags WHERE id LIKE 't-%'")).front().at(0).toInteger(),
              kRows);
    EXPECT_EQ(db().customSelect(QStringLiteral("PRAGMA integrity_check")).front().at(0).toText(), QStringLiteral("ok"));
    const auto [rows, integrity] = bundleRowsAndCheck();
    EXPECT_EQ(rows, kRows);
    EXPECT_EQ(integrity, QStringLiteral("ok"));
    if (onTheLockScreensWorker) {
      EXPECT_EQ(bytesOf(bundlePath()), goodBundle) << "the bundle is the good one, untouched";
      // The user is told: what opened, from when, and where the damaged copy is.
      const std::optional<DataKeeper::SetAside> told = provider.keeper().takeSetAside();
      ASSERT_TRUE(told.has_value());
      EXPECT_TRUE(QFile::exists(told->asidePath));
      EXPECT_FALSE(told->problem.isEmpty());
      EXPECT_GT(told->bundleWrittenMs, 0);
      const QStringList aside = asideCopies();
      ASSERT_EQ(aside.size(), 1) << "the damaged copy is kept, never deleted";
      // A second start on the kept damaged copy's twin: damage the fresh working file again.
      AppSession::clear();
      damage(workingPath(), {0.7});
    }
  }
  EXPECT_EQ(asideCopies().size(), 2) << "every damaged copy is kept";
  wait(provider.keeper().closeSession());
  EXPECT_EQ(asideCopies().size(), 2) << "the lock keeps what was set aside";
}

// A checkpoint's copy that reads back damaged never replaces the bundle.
TEST_F(DataKeeperTest, ACheckpointWhoseCopyIsDamagedLeavesTheBundleAndTheWorkingFile) {
  accountWithManyRows();
  const QByteArray goodBundle = bytesOf(bundlePath());
  // The file on disk is damaged under the open session (a disk fault).
  db().customStatement(QStringLiteral("UPDATE tags SET name = 'changed' WHERE id = 't-1'"), {}, {QStringLiteral("tags")});
  damage(workingPath(), {0.5});
  wait(provider.keeper().checkpoint());
  EXPECT_EQ(bytesOf(bundlePath()), goodBundle);
  EXPECT_FALSE(provider.keeper().bundleHoldsWorkingFile());
  ASSERT_TRUE(provider.keeper().checkpointNotice().has_value());
  wait(provider.keeper().closeSession());
  EXPECT_TRUE(QFile::exists(workingPath())) << "a file the bundle does not hold is kept";
  EXPECT_EQ(bytesOf(bundlePath()), goodBundle);
}

// A checkpoint that cannot write (a full disk): four tries, one log row with
// the system's own words, a lasting notice naming the folder, the working
// file kept by the lock; the next checkpoint that lands clears the notice.
TEST_F(DataKeeperTest, AFullDiskGivesALastingNoticeAndALogRowWithTheRealCause) {
  accountWithManyRows();
  std::atomic<int> refused{0};
  fs.failWrites = [&](const QString& path) {
    if (!path.endsWith(QStringLiteral(".fidb.new"))) return false;
    ++refused;
    return true;
  };
  AppConfigDao(db()).setValue(QStringLiteral("marker"), QStringLiteral("not yet in the bundle"));
  wait(provider.keeper().checkpoint());
  EXPECT_EQ(refused.load(), DataKeeper::kCheckpointAttempts);
  const std::optional<QString> notice = provider.keeper().checkpointNotice();
  ASSERT_TRUE(notice.has_value());
  const QString folder = QDir::toNativeSeparators(provider.paths().getPrimaryDbDirectory());
  EXPECT_EQ(*notice, QStringLiteral("Your last changes are kept on this computer but could not be written to ") + folder +
                         QStringLiteral(": No space left on device. Free space or check the folder; Coinwren will try "
                                        "again."));
  const QueryRows logged = db().customSelect(QStringLiteral("SELECT message FROM error_log WHERE message LIKE ?1"),
                                             {QString(DataKeeper::kCheckpointDeferredContext + QStringLiteral("%"))});
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_TRUE(logged.front().at(0).toText().contains(QStringLiteral("No space left on device")))
      << logged.front().at(0).toText().toStdString();
  EXPECT_FALSE(logged.front().at(0).toText().contains(QStringLiteral("Unknown error")));

  // The space comes back: the next checkpoint lands and the notice goes.
  fs.failWrites = {};
  wait(provider.keeper().checkpoint());
  EXPECT_FALSE(provider.keeper().checkpointNotice().has_value());
  EXPECT_TRUE(provider.keeper().bundleHoldsWorkingFile());
  EXPECT_EQ(bundleMarker(), QStringLiteral("not yet in the bundle"));
}


// Settings › Sync › Import hands the staged file to the keeper: a safety
// copy of the working file under a name of its own each time, stale side
// files gone, the session's connection closed, and the bundle takes the
// import at the close that follows.
TEST_F(DataKeeperTest, TheSyncImportKeepsEverySafetyCopyAndTheCloseCarriesTheImportIntoTheBundle) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  AppConfigDao(db()).setValue(QStringLiteral("marker"), QStringLiteral("local"));
  wait(provider.keeper().checkpoint());
  const QString desktop = copyOfTheDataWith(QStringLiteral("from-desktop.db"), QStringLiteral("desktop"));
  const QByteArray original = bytesOf(workingPath());
  for (const char* stale : {"-wal", "-shm"}) {
    QFile side(workingPath() + QLatin1String(stale));
    ASSERT_TRUE(side.open(QIODevice::WriteOnly));
    side.write("stale");
  }

  // The copies are made on a worker, with the session's connection lent to it.
  std::atomic<int> copiedHere{0}, copiedOnWorker{0};
  fs.beforeOpenRead = [&](const QString& path) {
    if (path != desktop && path != workingPath()) return;
    (QThread::currentThread() == qApp->thread() ? copiedHere : copiedOnWorker)++;
  };
  QFuture<QString> placing = provider.keeper().importWorkingFile(desktop);
  EXPECT_TRUE(db().connectionLent());
  EXPECT_THROW(AppConfigDao(db()).setValue(QStringLiteral("marker"), QStringLiteral("during")), DatabaseBusyError)
      << "nothing writes the file while it is copied";
  wait(placing);
  fs.beforeOpenRead = {};
  EXPECT_EQ(copiedHere.load(), 0);
  EXPECT_EQ(copiedOnWorker.load(), 2) << "the working file aside and the staged copy beside it";
  const QString firstBak = placing.result();
  EXPECT_EQ(firstBak, workingPath() + QStringLiteral(".bak"));
  EXPECT_TRUE(db().isClosed());
  EXPECT_EQ(bytesOf(workingPath()), bytesOf(desktop));
  EXPECT_EQ(bytesOf(firstBak), original);
  EXPECT_FALSE(QFile::exists(workingPath() + QStringLiteral("-wal")));
  EXPECT_FALSE(QFile::exists(workingPath() + QStringLiteral("-shm")));
  EXPECT_FALSE(QFile::exists(workingPath() + QStringLiteral(".copying")));
  EXPECT_FALSE(provider.keeper().bundleHoldsWorkingFile()) << "the bundle still holds the data before the import";
  QFuture<bool> closed = provider.keeper().closeSession();
  wait(closed);
  EXPECT_TRUE(closed.result());
  EXPECT_FALSE(QFile::exists(workingPath()));
  EXPECT_EQ(bundleMarker(), QStringLiteral("desktop"));

  // A second import, after the next unlock, keeps the first copy.
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  EXPECT_EQ(AppConfigDao(db()).getValue(QStringLiteral("marker")), QStringLiteral("desktop"));
  const QString phone = copyOfTheDataWith(QStringLiteral("from-phone.db"), QStringLiteral("phone"));
  const QString secondBak = importFile(phone);
  EXPECT_EQ(secondBak, workingPath() + QStringLiteral(".2.bak"));
  EXPECT_EQ(bytesOf(firstBak), original);
  EXPECT_EQ(markerIn(firstBak), QStringLiteral("local"));
  EXPECT_EQ(markerIn(secondBak), QStringLiteral("desktop"));
  closed = provider.keeper().closeSession();
  wait(closed);
  EXPECT_TRUE(closed.result());
  EXPECT_EQ(bundleMarker(), QStringLiteral("phone"));
}

TEST_F(DataKeeperTest, ASyncImportOfAMissingOrEmptyFileOrOneThatCannotBeReadKeepsTheWorkingFile) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  AppConfigDao(db()).setValue(QStringLiteral("marker"), QStringLiteral("local"));
  const QByteArray original = bytesOf(workingPath());
  const QString empty = dir.file(QStringLiteral("empty.db"));
  {
    QFile f(empty);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  struct Case {
    QString path;
    QString message;
  };
  const Case cases[] = {
      {dir.file(QStringLiteral("vanished.db")),
       QStringLiteral("Import file not found. Check that the file still exists and try again.")},
      {dir.path(), QStringLiteral("Import file not found. Check that the file still exists and try again.")},
      {empty, QStringLiteral("Import file is empty. Select a valid backup file and try again.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    try {
      (void)importFile(c.path);
      ADD_FAILURE() << "no error";
    } catch (const SyncError& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    EXPECT_FALSE(db().isClosed());
    EXPECT_EQ(AppConfigDao(db()).getValue(QStringLiteral("marker")), QStringLiteral("local"));
    EXPECT_EQ(bytesOf(workingPath()), original);
    EXPECT_FALSE(QFile::exists(workingPath() + QStringLiteral(".bak")));
  }

  // The staged copy cannot be read (a drive gone): the working file stays whole.
  const QString incoming = copyOfTheDataWith(QStringLiteral("from-usb.db"), QStringLiteral("usb"));
  fs.beforeOpenRead = [incoming](const QString& path) {
    if (path == incoming) throw FileSystemError(QStringLiteral("Read failed: device removed"));
  };
  EXPECT_THROW((void)importFile(incoming), FileSystemError);
  fs.beforeOpenRead = {};
  EXPECT_FALSE(db().isClosed()) << "the session goes on";
  EXPECT_EQ(AppConfigDao(db()).getValue(QStringLiteral("marker")), QStringLiteral("local"));
  EXPECT_EQ(bytesOf(workingPath()), original);
  EXPECT_EQ(bytesOf(workingPath() + QStringLiteral(".bak")), original);
  EXPECT_FALSE(QFile::exists(workingPath() + QStringLiteral(".copying")));
}

// An import whose pages read back damaged (the staging only opened it) never
// becomes the working file, so no checkpoint can pack it over the bundle.
TEST_F(DataKeeperTest, ASyncImportWithDamagedPagesReplacesNeitherTheWorkingFileNorTheBundle) {
  accountWithManyRows();
  const QByteArray bundleBefore = bytesOf(bundlePath());
  const QString incoming = copyOfTheDataWith(QStringLiteral("damaged-export.db"), QStringLiteral("damaged"));
  damage(incoming, {0.5, 0.8});
  const QByteArray original = bytesOf(workingPath());
  try {
    (void)importFile(incoming);
    ADD_FAILURE() << "the damaged copy was imported";
  } catch (const SyncError& e) {
    EXPECT_TRUE(e.message().startsWith(QStringLiteral("The import file is damaged"))) << e.message().toStdString();
  }
  EXPECT_FALSE(db().isClosed()) << "the session goes on";
  EXPECT_EQ(bytesOf(workingPath()), original);
  EXPECT_FALSE(QFile::exists(workingPath() + QStringLiteral(".copying")));
  QFuture<bool> closed = provider.keeper().closeSession();
  wait(closed);
  EXPECT_TRUE(closed.result());
  EXPECT_EQ(bytesOf(bundlePath()), bundleBefore) << "nothing new was saved, the bundle stays as it is";
  const auto [rows, integrity] = bundleRowsAndCheck();
  EXPECT_EQ(rows, kRows);
  EXPECT_EQ(integrity, QStringLiteral("ok"));
}

// Settings' restore of the copy kept beside the bundle checks it again right
// before it replaces the bundle: a copy whose pages read back damaged leaves
// the bundle as it is and sets nothing aside.
TEST_F(DataKeeperTest, ABundleCopyWithDamagedPagesNeverReplacesTheBundle) {
  accountWithManyRows();
  const QString plain = copyOfTheDataWith(QStringLiteral("copy.db"), QStringLiteral("copy"));
  damage(plain, {0.5, 0.8});
  const QString copy = bundlePath() + QStringLiteral(".bak");
  FidbBundle().checkpoint(plain, copy, provider.keys());
  const KeyBytes key = copyOfKey(*AppSession::current()->key());
  QFuture<bool> closed = provider.keeper().closeSession();
  wait(closed);
  ASSERT_TRUE(closed.result());
  const QByteArray before = bytesOf(bundlePath());
  QFuture<QString> replaced = provider.keeper().replaceBundleWith(copy, *key);
  wait(replaced);
  EXPECT_THROW(replaced.waitForFinished(), FormatError);
  EXPECT_EQ(bytesOf(bundlePath()), before);
  EXPECT_FALSE(QFile::exists(bundlePath() + QStringLiteral(".bak.2")));
  EXPECT_FALSE(QFile::exists(FidbBundle::newFilePath(bundlePath())));
  const auto [rows, integrity] = bundleRowsAndCheck();
  EXPECT_EQ(rows, kRows);
  EXPECT_EQ(integrity, QStringLiteral("ok"));
}

// The file renamed over the bundle is the one checked: a copy rewritten
// (damaged, by a sync client say) after its first read never lands in place.
TEST_F(DataKeeperTest, TheBundleCopyPutInPlaceIsTheFileThatWasChecked) {
  accountWithManyRows();
  const QString copy = bundlePath() + QStringLiteral(".bak");
  ASSERT_TRUE(QFile::copy(bundlePath(), copy));
  const QString plain = copyOfTheDataWith(QStringLiteral("copy.db"), QStringLiteral("copy"));
  damage(plain, {0.5, 0.8});
  const QString damaged = dir.file(QStringLiteral("damaged.fidb"));
  FidbBundle().checkpoint(plain, damaged, provider.keys());
  const KeyBytes key = copyOfKey(*AppSession::current()->key());
  QFuture<bool> closed = provider.keeper().closeSession();
  wait(closed);
  ASSERT_TRUE(closed.result());
  int reads = 0;
  fs.beforeOpenRead = [&](const QString& path) {
    if (path != copy || ++reads != 2) return;
    QFile::remove(copy);
    QFile::copy(damaged, copy);
  };
  QFuture<QString> replaced = provider.keeper().replaceBundleWith(copy, *key);
  wait(replaced);
  fs.beforeOpenRead = {};
  try {
    replaced.waitForFinished();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "the restore was refused: " << e.what();
  }
  EXPECT_EQ(reads, 1) << "the copy is read once";
  const auto [rows, integrity] = bundleRowsAndCheck();
  EXPECT_EQ(rows, kRows);
  EXPECT_EQ(integrity, QStringLiteral("ok"));
  EXPECT_FALSE(QFile::exists(bundlePath() + QStringLiteral(".restoring")));
}

// A restore's proven file is copied beside the working file and renamed in:
// a copy that fails half way (a full disk) leaves the working file as it was.
TEST_F(DataKeeperTest, ARestoredFileReplacesTheWorkingFileOnlyOnceItIsWhole) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  AppConfigDao(db()).setValue(QStringLiteral("marker"), QStringLiteral("before the restore"));
  const QString restored = copyOfTheDataWith(QStringLiteral("restored.db"), QStringLiteral("restored"));
  AppSession::clear();  // a restore ends the session first
  const QByteArray original = bytesOf(workingPath());
  fs.failWrites = [this](const QString& path) { return path.startsWith(workingPath()); };
  EXPECT_THROW(provider.keeper().replaceWorkingFile(restored), FileSystemError);
  fs.failWrites = {};
  EXPECT_EQ(bytesOf(workingPath()), original) << "the working file is never left torn or gone";

  {
    QFile journal(workingPath() + QStringLiteral("-journal"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("an older file's journal");
  }
  provider.keeper().replaceWorkingFile(restored);
  EXPECT_EQ(bytesOf(workingPath()), bytesOf(restored));
  EXPECT_FALSE(QFile::exists(workingPath() + QStringLiteral("-journal")));
  EXPECT_FALSE(QFile::exists(workingPath() + QStringLiteral(".copying")));
  EXPECT_EQ(markerIn(workingPath()), QStringLiteral("restored"));
}

// The planner's statistics are measured again only right before a copy the
// session's saves made necessary: a session that saves nothing leaves the
// bundle holding its file, so the lock rewrites nothing; the next session
// that saves carries freshly measured statistics into the bundle.
TEST_F(DataKeeperTest, ASessionThatSavesNothingLeavesTheBundleAsItIsAndTheStatisticsRideWithTheNextSave) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  // A few expenses and no card charges, whose index has no statistics to give.
  db().transaction([&] {
    for (int i = 0; i < 5; ++i)
      db().customStatement(QStringLiteral("INSERT INTO expenses (id, merchant, amount, date, last_modified, category_id) "
                                          "VALUES (?, 'Shop', 30, 1, 1, 'grocery-food')"),
                           {QString(QStringLiteral("e-%1").arg(i))}, {QStringLiteral("expenses")});
  });
  refreshIndexStatistics(db());
  // Statistics that no longer match the rows.
  db().customStatement(QStringLiteral("UPDATE sqlite_stat1 SET stat = '7 7' WHERE idx = 'idx_expenses_is_hidden'"));
  wait(provider.keeper().checkpoint());
  QFuture<bool> closed = provider.keeper().closeSession();
  wait(closed);
  ASSERT_TRUE(closed.result());
  const QByteArray bundleBefore = bytesOf(bundlePath());
  fs.bundleRenames = 0;

  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  QElapsedTimer reading;
  reading.start();
  while (reading.elapsed() < 3500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  closed = provider.keeper().closeSession();
  wait(closed);
  EXPECT_TRUE(closed.result()) << "the bundle holds the file: it goes";
  EXPECT_EQ(fs.bundleRenames, 0) << "a session that saved nothing rewrites no bundle";
  EXPECT_EQ(bytesOf(bundlePath()), bundleBefore);

  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  AppConfigDao(db()).setValue(QStringLiteral("marker"), QStringLiteral("saved"));
  wait(provider.keeper().checkpoint());
  EXPECT_EQ(fs.bundleRenames, 1);
  EXPECT_EQ(bundleMarker(), QStringLiteral("saved"));
  const QString copy = dir.file(QStringLiteral("statistics-check.db"));
  FidbBundle().extractDb(bundlePath(), copy);
  AppDatabase check(openEncryptedDatabaseAtPath(provider.keys().loadRawMasterKey()->toByteArray(), copy));
  const qint64 rows = check.customSelect(QStringLiteral("SELECT count(*) FROM expenses")).front().at(0).toInteger();
  const QueryRows stat =
      check.customSelect(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE idx = 'idx_expenses_is_hidden'"));
  check.close();
  ASSERT_EQ(stat.size(), 1u);
  EXPECT_EQ(rows, 5);
  EXPECT_EQ(stat.front().at(0).toText().section(u' ', 0, 0).toLongLong(), rows) << "measured again before the copy";
}

}  // namespace
}  // namespace cw::test
