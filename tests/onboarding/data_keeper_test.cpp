// The keeper of the stored data: what a start does with a working file that
// reads back damaged, what the surroundings are called, and what a failed
// checkpoint leaves on screen and in the error log.
#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>

#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/storage/storage_problem.h"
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

}  // namespace
}  // namespace cw::test
