#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <atomic>

#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/fidb_bundle.h"
#include "core/database/daos/documents_dao.h"
#include "features/export/auto_backup_service.h"
#include "core/security/recovery_key.h"
#include "onboarding_fixture.h"
#include "support/file_modes.h"
#include "core/utils/hex_utils.h"

#include <QDir>

namespace cw::test {
namespace {

using P = OnboardingProvider;

AppConfigDao& config() { return AppSession::current()->database().dao<AppConfigDao>(); }

#ifdef Q_OS_UNIX
// Another user of the machine reads none of the data: the data folder, the
// working database, the bundle, the automatic backups and the attachments
// are created owner-only, and files an older version left readable are
// tightened at the next unlock.
TEST_F(OnboardingTest, DataFilesAreOwnerOnlyAndOlderOnesAreTightenedAtUnlock) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  wait(provider.keeper().checkpoint());
  AppSession* session = AppSession::current();
  ASSERT_NE(session, nullptr);
  provider.keys().saveAutoBackupPassphrase(QStringLiteral("backup passphrase"), *session->key());
  AutoBackupService(provider.paths().getPrimaryDbDirectory(), folders, provider.keys(), 10)
      .run(session->database(), *session->key());
  DocumentsDao docs(session->database(), folders);
  (void)docs.insertAttachment(QByteArray(6 * 1024 * 1024, 'p'), QStringLiteral("e1"), QStringLiteral("expense"),
                              QStringLiteral("receipt.pdf"), QStringLiteral("application/pdf"));

  const QString dataDir = provider.paths().getDefaultDbDirectory();
  const QString backups = QDir(provider.paths().getPrimaryDbDirectory()).filePath(QStringLiteral("auto_backups"));
  const QString attachments = QDir(folders.applicationSupport()).filePath(QStringLiteral("attachments"));
  const QStringList backupFiles = QDir(backups).entryList({QStringLiteral("*.cwbackup")}, QDir::Files);
  const QStringList encFiles = QDir(attachments).entryList({QStringLiteral("*.enc")}, QDir::Files);
  ASSERT_FALSE(backupFiles.isEmpty());
  ASSERT_FALSE(encFiles.isEmpty());
  struct Kind {
    const char* what;
    QString path;
    int mode;
  };
  const std::vector<Kind> kinds = {
      {"data folder", dataDir, 0700},
      {"working database", workingPath(), 0600},
      {"bundle", bundlePath(), 0600},
      {"backups folder", backups, 0700},
      {"backup", QDir(backups).filePath(backupFiles.front()), 0600},
      {"attachments folder", attachments, 0700},
      {"attachment", QDir(attachments).filePath(encFiles.front()), 0600},
  };
  for (const Kind& k : kinds) EXPECT_EQ(unixMode(k.path), k.mode) << k.what;

  // As an older version left them; the next unlock tightens each.
  const KeyBytes key = makeKey(session->key()->toByteArray());
  wait(provider.keeper().closeSession());
  ASSERT_TRUE(QFile::exists(bundlePath()));
  for (const Kind& k : kinds) {
    if (QFileInfo::exists(k.path))
      QFile::setPermissions(k.path, k.mode == 0700 ? QFile::Permissions::fromInt(0x7755) : QFile::Permissions::fromInt(0x6644));
  }
  ASSERT_EQ(unixMode(dataDir), 0755);
  ASSERT_EQ(provider.unlockWithKey(makeKey(key->toByteArray())), std::nullopt);
  for (const Kind& k : kinds) EXPECT_EQ(unixMode(k.path), k.mode) << k.what << " after unlock";
}
#endif

TEST_F(OnboardingTest, AccountWithoutSecurityUnlocksWithItsRawKeyAndRefusesAPin) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  EXPECT_TRUE(provider.isAccountInitialized().isYes());
  waitCheckpointIdle();
  EXPECT_TRUE(QFile::exists(bundlePath()));
  EXPECT_EQ(provider.completePinSetup(QStringLiteral("123456")), P::kPinNeedsSecurity);
  wait(provider.keeper().closeSession());
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_FALSE(QFile::exists(workingPath()));

  KeyBytes raw = provider.keys().loadRawMasterKey();
  const QString hex = bytesToHex(raw->toByteArray());
  ASSERT_EQ(provider.unlockWithKey(std::move(raw)), std::nullopt);
  EXPECT_EQ(provider.keys().loadAutoBackupPassphrase(*AppSession::current()->key()), hex);
  EXPECT_EQ(provider.postUnlockRoute(P::pinEntryStepRoutes()), QStringLiteral("/onboarding/financial-situation"));
}

TEST_F(OnboardingTest, RecoveryAccountPinUnlockLockoutAndRecoveryKey) {
  const QString rk = generateRecoveryKey();
  ASSERT_EQ(provider.completeRecoverySetup(rk), std::nullopt);
  EXPECT_EQ(provider.keys().loadAutoBackupPassphrase(*AppSession::current()->key()), QString(rk).remove('-'));
  EXPECT_EQ(provider.completePinSetup(QStringLiteral("12345")), P::kPinTooShort);
  EXPECT_FALSE(provider.keys().hasWrappedMasterKey());
  ASSERT_EQ(provider.completePinSetup(QStringLiteral("123456")), std::nullopt);
  wait(provider.keeper().closeSession());

  for (int i = 0; i < 4; ++i) EXPECT_EQ(provider.unlock(QStringLiteral("999999")), P::kIncorrectPin);
  EXPECT_EQ(provider.unlock(QStringLiteral("999999")), QStringLiteral("Too many attempts. Try again in 30 seconds."));
  EXPECT_EQ(provider.unlock(QStringLiteral("123456")), QStringLiteral("Too many attempts. Try again in 30 seconds."));
  EXPECT_FALSE(AppSession::isUnlocked());
  clock.advance(31'000);
  ASSERT_EQ(provider.unlock(QStringLiteral("123456")), std::nullopt);
  wait(provider.keeper().closeSession());
  ASSERT_EQ(provider.unlockWithRecoveryKey(QString(rk).remove('-')), std::nullopt);
  EXPECT_TRUE(AppSession::isUnlocked());
}

// The lock screen's unlocks: the PIN's derivation and the working file's
// extraction run on a worker; the answers, the lockout and the opened session
// are those of the synchronous sequence.
TEST_F(OnboardingTest, BackgroundUnlockExtractsOnAWorkerAndKeepsTheLockout) {
  ASSERT_EQ(provider.completeRecoverySetup(generateRecoveryKey()), std::nullopt);
  ASSERT_EQ(provider.completePinSetup(QStringLiteral("123456")), std::nullopt);
  AppSession::current()->database().dao<AppConfigDao>().setValue("marker", QStringLiteral("kept"));
  wait(provider.keeper().closeSession());
  ASSERT_FALSE(QFile::exists(workingPath()));

  std::atomic<bool> bundleReadHere{false};
  std::atomic<int> bundleReads{0};
  QThread* const windowThread = QThread::currentThread();
  const QString bundle = bundlePath();
  fs.beforeOpenRead = [&, bundle](const QString& path) {
    if (path != bundle) return;
    ++bundleReads;
    if (QThread::currentThread() == windowThread) bundleReadHere = true;
  };
  auto answer = [](QFuture<std::optional<QString>> f) {
    while (!f.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return f.result();
  };
  const QString lockedOut = QStringLiteral("Too many attempts. Try again in 30 seconds.");
  const std::vector<std::pair<QString, std::optional<QString>>> attempts{
      {"999999", P::kIncorrectPin}, {"999999", P::kIncorrectPin}, {"999999", P::kIncorrectPin},
      {"999999", P::kIncorrectPin}, {"999999", lockedOut},        {"123456", lockedOut}};
  for (const auto& [pin, expected] : attempts) {
    EXPECT_EQ(answer(provider.unlockInBackground(pin)), expected) << pin.toStdString();
    EXPECT_FALSE(AppSession::isUnlocked());
  }
  EXPECT_EQ(bundleReads, 0) << "a wrong PIN never touches the files";
  clock.advance(31'000);
  QFuture<std::optional<QString>> right = provider.unlockInBackground(QStringLiteral("123456"));
  EXPECT_TRUE(provider.unlockRunning());
  EXPECT_FALSE(AppSession::isUnlocked()) << "answered later, not inside the call";
  EXPECT_EQ(answer(right), std::nullopt);
  EXPECT_FALSE(provider.unlockRunning());
  ASSERT_TRUE(AppSession::isUnlocked());
  EXPECT_EQ(AppSession::current()->database().dao<AppConfigDao>().getValue("marker"), QStringLiteral("kept"));
  EXPECT_GT(bundleReads, 0);
  EXPECT_FALSE(bundleReadHere) << "the bundle is read on a worker";
  EXPECT_FALSE(QFile::exists(workingPath() + QStringLiteral(".extracting")));

  // The raw key's way in, over the working file kept since the last unlock.
  KeyBytes key = makeKey(AppSession::current()->key()->toByteArray());
  EXPECT_EQ(answer(provider.unlockWithKeyInBackground(std::move(key))), std::nullopt);
  EXPECT_TRUE(AppSession::isUnlocked());
}

// A lock (or the window's close) while the working file is being extracted
// waits for the worker, opens nothing and leaves no working file behind.
TEST_F(OnboardingTest, LockDuringABackgroundUnlockOpensNothingAndRemovesTheFile) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  waitCheckpointIdle();
  for (const bool detach : {false, true}) {
    wait(provider.keeper().closeSession());
    ASSERT_FALSE(QFile::exists(workingPath()));
    QSemaphore entered;
    QSemaphore release;
    std::atomic<bool> gated{true};
    const QString bundle = bundlePath();
    fs.beforeOpenRead = [&, bundle](const QString& path) {
      if (path != bundle || !gated.exchange(false)) return;
      entered.release();
      release.acquire();
    };
    QFuture<std::optional<QString>> unlocking = provider.unlockWithKeyInBackground(provider.keys().loadRawMasterKey());
    entered.acquire();
    QFuture<bool> locked = detach ? provider.keeper().closeSession() : provider.keeper().closeSession();
    EXPECT_FALSE(locked.isFinished()) << "the lock waits for the extraction";
    release.release();
    wait(locked);
    fs.beforeOpenRead = nullptr;
    ASSERT_TRUE(unlocking.isFinished());
    EXPECT_EQ(unlocking.result(), P::kOpenFailed) << detach;
    EXPECT_FALSE(AppSession::isUnlocked()) << detach;
    EXPECT_FALSE(QFile::exists(workingPath())) << detach;
    EXPECT_FALSE(QFile::exists(workingPath() + QStringLiteral(".extracting"))) << detach;
    pumpEvents();
    EXPECT_FALSE(AppSession::isUnlocked()) << "no late answer opens a session";
  }
  // The next unlock goes through.
  QFuture<std::optional<QString>> again = provider.unlockWithKeyInBackground(provider.keys().loadRawMasterKey());
  while (!again.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(again.result(), std::nullopt);
  EXPECT_TRUE(AppSession::isUnlocked());
}

// An unlock on the window's thread while a background one still extracts
// (the lock screen's automatic unlock, then the recovery key): the background
// one yields, so no second copy is renamed over the open file and the
// session stays the one just opened, with what it wrote.
TEST_F(OnboardingTest, AnUnlockHereWhileABackgroundOneExtractsKeepsOneSessionAndItsWrites) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  waitCheckpointIdle();
  wait(provider.keeper().closeSession());
  QSemaphore entered;
  QSemaphore release;
  std::atomic<bool> gated{true};
  const QString bundle = bundlePath();
  QThread* const window = QThread::currentThread();
  fs.beforeOpenRead = [&, bundle](const QString& path) {
    if (path != bundle || QThread::currentThread() == window || !gated.exchange(false)) return;
    entered.release();
    (void)release.tryAcquire(1, 500);
  };
  auto cleanup = qScopeGuard([&] {
    release.release();
    fs.beforeOpenRead = nullptr;
  });
  QFuture<std::optional<QString>> background =
      provider.unlockWithKeyInBackground(provider.keys().loadRawMasterKey());
  ASSERT_TRUE(entered.tryAcquire(1, 20'000)) << "the background unlock never read the bundle";
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  AppDatabase* const opened = &AppSession::current()->database();
  config().setValue(QStringLiteral("marker"), QStringLiteral("written after the unlock"));
  release.release();
  ASSERT_TRUE(test::waitFor([&] { return background.isFinished(); }, 20'000));
  pumpEvents();
  EXPECT_EQ(background.result(), P::kOpenFailed);
  ASSERT_TRUE(AppSession::isUnlocked());
  EXPECT_EQ(&AppSession::current()->database(), opened) << "a second session replaced the first";
  EXPECT_EQ(config().getValue(QStringLiteral("marker")), QStringLiteral("written after the unlock"));
  EXPECT_FALSE(QFile::exists(workingPath() + QStringLiteral(".extracting")));
}

TEST(OnboardingLockout, MessageFormsAndMinuteRounding) {
  const std::vector<std::pair<int, QString>> cases{{59, "Too many attempts. Try again in 59 seconds."},
                                                   {60, "Too many attempts. Try again in 1 minute."},
                                                   {61, "Too many attempts. Try again in 2 minutes."},
                                                   {300, "Too many attempts. Try again in 5 minutes."}};
  for (const auto& [s, text] : cases) EXPECT_EQ(OnboardingProvider::lockoutMessage(s), text) << s;
}

TEST_F(OnboardingTest, BrokenWorkingFileIsRebuiltFromBundleAndWrongKeyLeavesItUntouched) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  wait(provider.keeper().closeSession());
  QFile junk(workingPath());
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  wait(provider.keeper().closeSession());

  // A kept working file (last checkpoint failed) and a wrong key.
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  config().setValue(QStringLiteral("marker"), QStringLiteral("not in the bundle"));
  fs.lockedRenames = 100;
  wait(provider.keeper().closeSession());
  ASSERT_TRUE(QFile::exists(workingPath()));
  const QByteArray before = bytesOf(workingPath());
  EXPECT_EQ(provider.unlockWithKey(makeKey(testKey(0x42))), P::kOpenFailed);
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_EQ(bytesOf(workingPath()), before);
}

TEST_F(OnboardingTest, LockedBundleGivesFourAttemptsOneLogRowAndKeepsTheWorkingFile) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  // The account's own first checkpoint ends before the counting starts.
  waitCheckpointIdle();
  config().setValue(QStringLiteral("marker"), QStringLiteral("newer"));
  fs.bundleRenames = 0;
  fs.lockedRenames = 100;
  wait(provider.keeper().checkpoint());
  EXPECT_EQ(fs.bundleRenames, 4);
  EXPECT_FALSE(provider.keeper().bundleHoldsWorkingFile());
  const auto rows = AppSession::current()->database().customSelect(
      QStringLiteral("SELECT message FROM error_log WHERE message LIKE ?1"), {QString(P::kCheckpointDeferredContext + QStringLiteral("%"))});
  EXPECT_EQ(rows.size(), 1u);

  wait(provider.keeper().closeSession());
  ASSERT_TRUE(QFile::exists(workingPath()));
  fs.lockedRenames = 0;
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  EXPECT_EQ(config().getValue(QStringLiteral("marker")), QStringLiteral("newer"));
  waitCheckpointIdle();
  EXPECT_TRUE(provider.keeper().bundleHoldsWorkingFile());  // the reused file was checkpointed
}

// A process killed as a transaction began leaves a journal whose header was
// never completed (its first bytes zero); SQLite ignores it, so the next
// start's checkpoint must not refuse the file, and the lock may then remove it.
TEST_F(OnboardingTest, JournalLeftByAKillBeforeAnyPageChangedDoesNotBlockTheCheckpoint) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  config().setValue(QStringLiteral("marker"), QStringLiteral("kept"));
  wait(provider.keeper().checkpoint());
  AppSession::clear();  // the kill: no lock, the working file stays
  QByteArray journal(8, '\0');
  journal += QByteArray::fromHex("0000000034 0dc608 000000cd 00000200 00000400").leftJustified(512, '\0');
  journal += QByteArray(4096, 'p');
  QFile side(workingPath() + QStringLiteral("-journal"));
  ASSERT_TRUE(side.open(QIODevice::WriteOnly));
  side.write(journal);
  side.close();

  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  config().setValue(QStringLiteral("marker"), QStringLiteral("after the kill"));
  AppSession::current()->database().customSelect(QStringLiteral("SELECT 1"));
  QFile::remove(workingPath() + QStringLiteral("-journal"));
  ASSERT_TRUE(side.open(QIODevice::WriteOnly));
  side.write(journal);  // the same state again, now with a newer row only in the working file
  side.close();
  wait(provider.keeper().checkpoint());
  EXPECT_TRUE(provider.keeper().bundleHoldsWorkingFile());

  wait(provider.keeper().closeSession());
  EXPECT_FALSE(QFile::exists(workingPath())) << "a checkpointed session's lock removes the working file";
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  EXPECT_EQ(config().getValue(QStringLiteral("marker")), QStringLiteral("after the kill"));
}

TEST_F(OnboardingTest, CheckpointSucceedsOnALaterAttemptAndSecondRequestQueues) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  waitCheckpointIdle();
  fs.bundleRenames = 0;
  fs.lockedRenames = 2;
  // Each run has something new to pack (one with nothing new writes nothing):
  // a save lands while the first run's last attempt renames its bundle.
  config().setValue(QStringLiteral("marker"), QStringLiteral("first"));
  QSemaphore entered;
  QSemaphore release;
  std::atomic<int> renames{0};
  fs.beforeBundleRename = [&] {
    if (++renames == 3) {
      entered.release();
      release.acquire();
    }
  };
  QFuture<void> first = provider.keeper().checkpoint();
  QFuture<void> second = provider.keeper().checkpoint();
  EXPECT_TRUE(provider.keeper().isCheckpointRunning());
  bool renaming = false;
  const bool reached = test::waitFor([&] { return renaming = renaming || entered.tryAcquire(1, 0); }, 20'000);
  if (reached) config().setValue(QStringLiteral("marker"), QStringLiteral("second"));
  release.release();
  ASSERT_TRUE(reached) << "the first run never reached its third rename";
  wait(second);
  fs.beforeBundleRename = {};
  EXPECT_TRUE(first.isFinished());
  EXPECT_EQ(fs.bundleRenames, 4);  // 3 for the first, 1 for the queued run
  EXPECT_TRUE(provider.keeper().bundleHoldsWorkingFile());
}

// The copy and the packing run on a worker, the copy as of a moment between
// transactions: while
// the bundle is written the window's thread keeps writing, the checkpoint is
// still running, and the bundle holds the state of the copy.
TEST_F(OnboardingTest, CheckpointPacksOnAWorkerFromACopyTakenBetweenTransactions) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  waitCheckpointIdle();
  config().setValue(QStringLiteral("marker"), QStringLiteral("copied"));
  QSemaphore entered;
  QSemaphore release;
  std::atomic<QThread*> renamer{nullptr};
  fs.beforeBundleRename = [&] {
    renamer = QThread::currentThread();
    entered.release();
    release.acquire();
  };
  QFuture<void> done = provider.keeper().checkpoint();
  // The copy is read on a worker and checked on this thread's next turn.
  bool renaming = false;
  ASSERT_TRUE(test::waitFor([&] { return renaming = renaming || entered.tryAcquire(1, 0); }, 20'000))
      << "the bundle was never renamed";
  EXPECT_NE(renamer.load(), QThread::currentThread());
  config().setValue(QStringLiteral("marker"), QStringLiteral("written meanwhile"));
  EXPECT_TRUE(provider.keeper().isCheckpointRunning());
  EXPECT_FALSE(done.isFinished());
  release.release();
  wait(done);
  fs.beforeBundleRename = {};
  EXPECT_FALSE(provider.keeper().bundleHoldsWorkingFile()) << "the bundle lacks the write made meanwhile";

  const QString copy = dir.file("from-bundle.db");
  FidbBundle().extractDb(bundlePath(), copy);
  KeyBytes key = provider.keys().loadRawMasterKey();
  AppDatabase fromBundle(openEncryptedDatabaseAtPath(key->toByteArray(), copy));
  EXPECT_EQ(fromBundle.dao<AppConfigDao>().getValue(QStringLiteral("marker")), QStringLiteral("copied"));
  fromBundle.close();
  EXPECT_EQ(config().getValue(QStringLiteral("marker")), QStringLiteral("written meanwhile"));
}

// A write that lands while the worker copies the working file: the copy is
// taken again, so the bundle holds the write and no torn file.
TEST_F(OnboardingTest, CheckpointCopyWrittenMeanwhileIsTakenAgain) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  waitCheckpointIdle();
  config().setValue(QStringLiteral("marker"), QStringLiteral("before"));
  QSemaphore entered;
  QSemaphore release;
  std::atomic<int> reads{0};
  const QString working = workingPath();
  fs.beforeOpenRead = [&](const QString& p) {
    if (p != working) return;
    if (reads++ == 0) {
      entered.release();
      release.acquire();
    }
  };
  QFuture<void> done = provider.keeper().checkpoint();
  ASSERT_TRUE(entered.tryAcquire(1, 20'000)) << "the worker never read the working file";
  config().setValue(QStringLiteral("marker"), QStringLiteral("landed meanwhile"));
  release.release();
  wait(done);
  fs.beforeOpenRead = {};
  EXPECT_GE(reads.load(), 2) << "the copy was taken again";
  EXPECT_TRUE(provider.keeper().bundleHoldsWorkingFile());
  const QString copy = dir.file("retaken.db");
  FidbBundle().extractDb(bundlePath(), copy);
  KeyBytes key = provider.keys().loadRawMasterKey();
  AppDatabase fromBundle(openEncryptedDatabaseAtPath(key->toByteArray(), copy));
  EXPECT_EQ(fromBundle.dao<AppConfigDao>().getValue(QStringLiteral("marker")), QStringLiteral("landed meanwhile"));
}

// Writes landing during several copies in a row (a batch entry) are waited
// out on workers: the 30 MB copy of a long history never falls back to the
// window's thread while the worker still has tries left.
TEST_F(OnboardingTest, CheckpointCopiesWrittenSeveralTimesInARowStayOnWorkers) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  waitCheckpointIdle();
  constexpr int kWrittenDuring = 5;
  static_assert(kWrittenDuring < OnboardingProvider::kCheckpointCopyTries);
  QSemaphore entered;
  QSemaphore release;
  std::atomic<int> reads{0};
  std::atomic<bool> readHere{false};
  QThread* const window = QThread::currentThread();
  const QString working = workingPath();
  fs.beforeOpenRead = [&](const QString& p) {
    if (p != working) return;
    if (QThread::currentThread() == window) readHere = true;
    if (reads++ < kWrittenDuring) {
      entered.release();
      release.acquire();
    }
  };
  config().setValue(QStringLiteral("marker"), QStringLiteral("before"));  // something new to pack
  QFuture<void> done = provider.keeper().checkpoint();
  // A failed step leaves no worker waiting on this test's locals.
  auto cleanup = qScopeGuard([&] {
    release.release(kWrittenDuring);
    test::waitFor([&] { return done.isFinished(); }, 20'000);
    fs.beforeOpenRead = {};
  });
  for (int i = 0; i < kWrittenDuring; ++i) {
    bool started = false;  // waitFor asks once more after the answer
    ASSERT_TRUE(test::waitFor([&] { return started = started || entered.tryAcquire(1, 0); }, 20'000))
        << "copy " << i << " never started";
    config().setValue(QStringLiteral("marker"), QString::number(i));
    release.release();
  }
  wait(done);
  EXPECT_FALSE(readHere.load()) << "the working file was copied on the window's thread";
  EXPECT_EQ(reads.load(), kWrittenDuring + 1);
  const QString copy = dir.file("waited-out.db");
  FidbBundle().extractDb(bundlePath(), copy);
  KeyBytes key = provider.keys().loadRawMasterKey();
  AppDatabase fromBundle(openEncryptedDatabaseAtPath(key->toByteArray(), copy));
  EXPECT_EQ(fromBundle.dao<AppConfigDao>().getValue(QStringLiteral("marker")), QString::number(kWrittenDuring - 1));
}

// A save burst (a batch entry) asks for many checkpoints: one runs, the rest
// are one queued run that copies the newest state.
TEST_F(OnboardingTest, ABurstOfCheckpointRequestsRunsAtMostTwice) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  waitCheckpointIdle();
  fs.bundleRenames = 0;
  QFuture<void> last;
  for (int i = 0; i < 20; ++i) {
    config().setValue(QStringLiteral("marker"), QString::number(i));
    last = provider.keeper().checkpoint();
  }
  wait(last);
  waitCheckpointIdle();
  // One run was going when the burst began; the rest fold into the one queued.
  EXPECT_GE(fs.bundleRenames, 1);
  EXPECT_LE(fs.bundleRenames, 2);
  const QString copy = dir.file("burst.db");
  FidbBundle().extractDb(bundlePath(), copy);
  KeyBytes key = provider.keys().loadRawMasterKey();
  AppDatabase fromBundle(openEncryptedDatabaseAtPath(key->toByteArray(), copy));
  EXPECT_EQ(fromBundle.dao<AppConfigDao>().getValue(QStringLiteral("marker")), QStringLiteral("19"));
  fromBundle.close();
}

// A continuation of a checkpoint's future runs inside the checkpoint's end
// and may ask for another (the security upgrade does): that request queues
// behind the run already queued, never runs beside it, and every future
// finishes without being dropped.
TEST_F(OnboardingTest, ACheckpointAskedForAsOneEndsQueuesBehindTheQueuedOne) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  waitCheckpointIdle();
  std::atomic<int> attemptsReading{0};
  std::atomic<int> mostAtOnce{0};
  const QString working = workingPath();
  fs.beforeOpenRead = [&](const QString& p) {
    if (p != working) return;
    mostAtOnce = std::max(mostAtOnce.load(), ++attemptsReading);
  };
  fs.beforeBundleRename = [&] { --attemptsReading; };
  QFuture<void> askedFromTheEnd;
  QFuture<void> first = provider.keeper().checkpoint();
  QFuture<void> queued = provider.keeper().checkpoint();
  QFuture<void> chained = first.then(QCoreApplication::instance(), [&] {
    config().setValue(QStringLiteral("marker"), QStringLiteral("written as the first ended"));
    askedFromTheEnd = provider.keeper().checkpoint();
  });
  wait(chained);
  wait(queued);
  ASSERT_TRUE(test::waitFor([&] { return askedFromTheEnd.isFinished(); }, 20'000));
  waitCheckpointIdle();
  fs.beforeOpenRead = {};
  fs.beforeBundleRename = {};
  EXPECT_FALSE(queued.isCanceled());
  EXPECT_FALSE(askedFromTheEnd.isCanceled()) << "its run was dropped for the queued one";
  EXPECT_EQ(mostAtOnce.load(), 1) << "two checkpoints ran at once";
  EXPECT_TRUE(provider.keeper().bundleHoldsWorkingFile());
  EXPECT_EQ(bundleMarker(), QStringLiteral("written as the first ended"));
}

// The checkpoint the saves ask for runs once they pause: a burst of saves
// starts none while it lasts (a save never waits for one) and costs one
// bundle write after it, holding the last save.
TEST_F(OnboardingTest, ABurstOfSavesCostsOneCheckpointOnceTheSavesPause) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  waitCheckpointIdle();
  fs.bundleRenames = 0;
  for (int i = 0; i < 20; ++i) {
    config().setValue(QStringLiteral("marker"), QString::number(i));
    provider.keeper().checkpointAfterSaves();
    EXPECT_FALSE(provider.keeper().isCheckpointRunning()) << "save " << i << " started a checkpoint";
  }
  EXPECT_TRUE(provider.keeper().isCheckpointDeferred());
  EXPECT_FALSE(provider.keeper().bundleHoldsWorkingFile()) << "the bundle is behind from the first save on";
  ASSERT_TRUE(test::waitFor([&] { return !provider.keeper().isCheckpointDeferred() && !provider.keeper().isCheckpointRunning(); }, 20'000));
  EXPECT_EQ(fs.bundleRenames, 1);
  EXPECT_TRUE(provider.keeper().bundleHoldsWorkingFile());
  EXPECT_EQ(bundleMarker(), QStringLiteral("19"));
}

// Lock, pause and the other direct checkpoints do not wait for the saves to
// pause: they take the deferred checkpoint at once and nothing follows it; a
// pause's checkpoint and the lock queued behind it write the bundle once.
TEST_F(OnboardingTest, ALockDuringTheQuietPeriodCheckpointsAtOnceAndRewritesNothingTwice) {
  OnboardingProvider::Options slow = options();
  slow.checkpointQuietMs = 3'600'000;  // never reached in this test
  OnboardingProvider quiet({store, prefs, folders, fs}, slow);
  ASSERT_EQ(quiet.initializeAccount(), std::nullopt);
  while (quiet.keeper().isCheckpointRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  fs.bundleRenames = 0;
  config().setValue(QStringLiteral("marker"), QStringLiteral("saved before the pause"));
  quiet.keeper().checkpointAfterSaves();
  ASSERT_TRUE(quiet.keeper().isCheckpointDeferred());
  // The pause's checkpoint, then the lock (its checkpoint queued behind).
  (void)quiet.keeper().checkpoint();
  EXPECT_FALSE(quiet.keeper().isCheckpointDeferred());
  wait(quiet.keeper().closeSession());
  EXPECT_EQ(fs.bundleRenames, 1) << "the lock's checkpoint found nothing new";
  EXPECT_FALSE(QFile::exists(workingPath())) << "a lock after a landed checkpoint removes the working file";
  ASSERT_EQ(quiet.unlockWithKey(quiet.keys().loadRawMasterKey()), std::nullopt);
  EXPECT_EQ(config().getValue(QStringLiteral("marker")), QStringLiteral("saved before the pause"));
  while (quiet.keeper().isCheckpointRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

  // Nothing new, but the bundle was replaced meanwhile (a sync client): it is written again.
  const int before = fs.bundleRenames;
  wait(quiet.keeper().checkpoint());
  EXPECT_EQ(fs.bundleRenames, before) << "the session opened an untouched copy of the bundle: nothing to rewrite";
  wait(quiet.keeper().checkpoint());
  EXPECT_EQ(fs.bundleRenames, before);
  QFile other(bundlePath());
  ASSERT_TRUE(other.open(QIODevice::Append));
  other.write("a sync client's copy");
  other.close();
  wait(quiet.keeper().checkpoint());
  EXPECT_EQ(fs.bundleRenames, before + 1);
  EXPECT_TRUE(FidbBundle().isCompleteBundle(bundlePath()));
  config().setValue(QStringLiteral("marker"), QStringLiteral("one more"));
  wait(quiet.keeper().checkpoint());
  EXPECT_EQ(fs.bundleRenames, before + 2);
  // Nor when the salt the bundle carries for the recovery key is another now.
  AppSecureStorage(store).writeBytes(SecureKey::recoverySalt, QByteArray(16, '\x5a'));
  wait(quiet.keeper().checkpoint());
  EXPECT_EQ(fs.bundleRenames, before + 3);
  EXPECT_EQ(FidbBundle().readRecoverySalt(bundlePath()), QString::fromLatin1(QByteArray(16, '\x5a').toHex()));
}

TEST_F(OnboardingTest, RoutingAndAutoLockParsing) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  for (const char* value : {"abc", ""}) {
    config().setValue(QStringLiteral("auto_lock_seconds"), QString::fromLatin1(value));
    (void)provider.postUnlockRoute(P::pinEntryStepRoutes());
    EXPECT_EQ(AppSession::autoLockSeconds, 0);
  }
  config().setValue(QStringLiteral("auto_lock_seconds"), QStringLiteral("30"));
  provider.saveFinancialSituation(QStringLiteral("managing_well"));
  EXPECT_EQ(config().getValue(QStringLiteral("early_payoff_nudges_enabled")), QStringLiteral("false"));
  provider.completeBankAccountStep();
  provider.completeCreditCardsStep();
  provider.completeSubscriptionsStep();
  provider.completeSavingsGoalsStep();
  EXPECT_EQ(provider.postUnlockRoute(P::pinEntryStepRoutes()), QStringLiteral("/onboarding/loans"));
  EXPECT_EQ(AppSession::autoLockSeconds, 30);
  EXPECT_EQ(provider.postUnlockRoute(P::pinStepRoutes()), QStringLiteral("/dashboard"));
  config().setValue(QStringLiteral("ai_interview_draft"), QStringLiteral("{}"));
  EXPECT_EQ(provider.postUnlockRoute(P::pinEntryStepRoutes()), QStringLiteral("/ai/finance-builder"));
  EXPECT_EQ(provider.postUnlockRoute(P::pinStepRoutes()), QStringLiteral("/dashboard"));
  provider.markAllStepsComplete();
  EXPECT_EQ(provider.postUnlockRoute(P::pinEntryStepRoutes()), QStringLiteral("/dashboard"));
}

TEST_F(OnboardingTest, AChosenInterviewNotYetReachedIsOfferedAgainOnlyByTheLockScreen) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  struct Case {
    const char* choice;
    QString lockScreen;  // the lock screen's map
    QString pinStep;     // the PIN step's map (after a reset)
  };
  const Case cases[] = {
      {"ai_interview", QStringLiteral("/ai/finance-builder/consent-level"), QStringLiteral("/onboarding/financial-situation")},
      {"manual", QStringLiteral("/onboarding/financial-situation"), QStringLiteral("/onboarding/financial-situation")},
      {"ai_chatbot", QStringLiteral("/onboarding/financial-situation"), QStringLiteral("/onboarding/financial-situation")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    config().setValue(QStringLiteral("welcome_quiz_setup_choice"), QString::fromLatin1(c.choice));
    EXPECT_EQ(provider.postUnlockRoute(P::pinEntryStepRoutes()), c.lockScreen);
    EXPECT_EQ(provider.postUnlockRoute(P::pinStepRoutes()), c.pinStep);
  }
  // Once the manual steps have begun, they go on.
  config().setValue(QStringLiteral("welcome_quiz_setup_choice"), QStringLiteral("ai_interview"));
  provider.saveFinancialSituation(QStringLiteral("learning"));
  EXPECT_EQ(provider.postUnlockRoute(P::pinEntryStepRoutes()), QStringLiteral("/onboarding/bank-account"));
}

TEST(AppConfigRealText, ShortestRoundTripWithPointZero) {
  const std::pair<double, const char*> cases[] = {{150, "150.0"}, {0.1, "0.1"}, {-2.5, "-2.5"}, {1e-7, "1e-7"}, {1.5e21, "1.5e+21"}, {1e-5, "0.00001"}};
  for (auto [value, text] : cases) {
    EXPECT_EQ(AppConfigDao::encodeReal(value), QString::fromLatin1(text));
    EXPECT_EQ(AppConfigDao::encodeReal(value).toDouble(), value);  // nothing lost
  }
}

TEST_F(OnboardingTest, AiSetupStoresProviderKeysAndModelsByProvider) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  const QString key = QStringLiteral("sk-test");
  provider.completeAiSetup(key, QStringLiteral("m1"), std::nullopt, std::nullopt, std::nullopt, QStringLiteral("none"));
  EXPECT_EQ(config().getValue(QStringLiteral("vision_provider")), std::nullopt);
  EXPECT_EQ(store.read(QStringLiteral("vision_api_key_none")), std::nullopt);

  provider.completeAiSetup(key, QStringLiteral("llama3"), std::nullopt, std::nullopt, std::nullopt,
                           QStringLiteral("ollama"));
  EXPECT_EQ(config().getValue(QStringLiteral("assistant_provider")), QStringLiteral("ollama"));
  EXPECT_EQ(store.read(QStringLiteral("assistant_api_key_ollama")), key);
  EXPECT_EQ(config().getValue(QStringLiteral("vision_ollama_model")), std::nullopt);

  provider.completeAiSetup(std::nullopt, std::nullopt, QStringLiteral("b"), QStringLiteral("p"), std::nullopt,
                           QStringLiteral("gemini"));
  EXPECT_EQ(config().getValue(QStringLiteral("vision_gemini_primary_model")), QStringLiteral("p"));
  EXPECT_EQ(config().getValue(QStringLiteral("assistant_gemini_backup_model")), QStringLiteral("b"));
  EXPECT_EQ(config().getValue(QStringLiteral("vision_gemini_tertiary_model")), std::nullopt);
}

TEST_F(OnboardingTest, CreationKeepsAnOldBundleAndResetWipesTheMachine) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  wait(provider.keeper().closeSession());
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  const QStringList replaced = QDir(QFileInfo(bundlePath()).absolutePath())
                                   .entryList({QStringLiteral("coinwren.fidb.replaced-*")}, QDir::Files);
  EXPECT_EQ(replaced.size(), 1);
  prefs.setBool(QStringLiteral("x"), true);
  provider.resetApp();
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_FALSE(QFile::exists(bundlePath()));
  EXPECT_FALSE(QFile::exists(workingPath()));
  EXPECT_TRUE(store.keys().isEmpty());
  EXPECT_FALSE(prefs.contains(QStringLiteral("x")));
  EXPECT_EQ(provider.isAccountInitialized().state, StartupProbe::State::No);
}

// A credential store that times out once, at any write of either creation:
// the keyring message, nothing half made (the timed-out write is taken to have
// landed late), and the next attempt creates the account.
TEST_F(OnboardingTest, CreationThatTheStoreTimesOutLeavesNothingAndTheRetryWorks) {
  const QString rk = generateRecoveryKey();
  struct Case {
    bool withRecoveryKey;
    const char* failingWrite;
  };
  const Case cases[] = {{false, "raw_master_key"},          {false, "account_initialized"},
                        {false, "recovery_salt"},           {true, "recovery_salt"},
                        {true, "account_initialized"},      {true, "master_phrase_salt"},
                        {true, "wrapped_master_key_phrase"}, {true, "auto_backup_passphrase_wrapped"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.withRecoveryKey ? "recovery " : "plain ") + c.failingWrite);
    provider.resetApp();
    store.failNextWriteOf(QLatin1String(c.failingWrite));
    auto create = [&] { return c.withRecoveryKey ? provider.completeRecoverySetup(rk) : provider.initializeAccount(); };

    EXPECT_EQ(create(), P::kKeyringNoAnswer);
    EXPECT_FALSE(AppSession::isUnlocked());
    EXPECT_FALSE(QFile::exists(workingPath())) << "no database without its key";
    EXPECT_FALSE(QFile::exists(bundlePath()));
    for (const char* key : {"raw_master_key", "account_initialized", "wrapped_master_key_phrase",
                            "auto_backup_passphrase_wrapped"})
      EXPECT_EQ(store.read(QLatin1String(key)), std::nullopt) << key << ": no key without its database";
    EXPECT_EQ(provider.isAccountInitialized().state, StartupProbe::State::No);

    ASSERT_EQ(create(), std::nullopt);
    EXPECT_TRUE(AppSession::isUnlocked());
    EXPECT_TRUE(provider.isAccountInitialized().isYes());
    EXPECT_EQ(provider.keys().hasRawMasterKey(), !c.withRecoveryKey);
    wait(provider.keeper().closeSession());
    const auto unlocked = c.withRecoveryKey ? provider.unlockWithRecoveryKey(rk)
                                            : provider.unlockWithKey(provider.keys().loadRawMasterKey());
    EXPECT_EQ(unlocked, std::nullopt) << "the stored key opens the stored database";
  }
}

TEST_F(OnboardingTest, StartupProbesReportErrorsInsteadOfNo) {
  prefs.setBool(QStringLiteral("pin_initialized"), true);
  EXPECT_TRUE(provider.isAccountInitialized().isYes());
  EXPECT_FALSE(prefs.contains(QStringLiteral("pin_initialized")));
  EXPECT_EQ(store.read(QStringLiteral("account_initialized")), QStringLiteral("true"));
  store.setUnreachable(true);
  const StartupProbe unreachable = provider.isAccountInitialized();
  EXPECT_TRUE(unreachable.isError());
  EXPECT_TRUE(unreachable.storeUnreachable) << "the first screen adds its hint for this one";
  store.setUnreachable(false);
  EXPECT_EQ(provider.hasDataFile().state, StartupProbe::State::No);
  DbPaths::locationFallbackPending = true;
  EXPECT_TRUE(provider.hasDataFile().isError());
}

}  // namespace
}  // namespace cw::test
