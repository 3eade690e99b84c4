// A change of the key that opens the working file, against a crash at any
// moment and a checkpoint running across it: the new key is stored as the
// pending key before the file changes, a start tries it after the stored
// one, and it replaces the stored key only once a bundle under it opens.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTimer>
#include <atomic>

#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/fidb_bundle.h"
#include "core/security/key_manager.h"
#include "core/security/recovery_key.h"
#include "features/security/security_upgrade.h"
#include "onboarding_fixture.h"

namespace cw::test {
namespace {

AppConfigDao& keyChangeConfig() { return AppSession::current()->database().dao<AppConfigDao>(); }

QByteArray keyChangeKey(char fill) { return QByteArray(32, fill); }

class KeyChange : public OnboardingTest {
 protected:
  // An account without security whose bundle holds everything but the last save.
  void accountWithASaveOnlyInTheWorkingFile() {
    ASSERT_EQ(provider.initializeAccount(), std::nullopt);
    waitCheckpointIdle();
    oldKey = provider.keys().loadRawMasterKey()->toByteArray();
    keyChangeConfig().setValue(QStringLiteral("marker"), QStringLiteral("saved just before the key change"));
  }

  // The same, afresh, for each case of a table.
  void freshAccountWithASaveOnlyInTheWorkingFile() {
    AppSession::clear();
    provider.resetApp();
    accountWithASaveOnlyInTheWorkingFile();
  }
  QStringList asideCopies() const {
    return QDir(QFileInfo(workingPath()).absolutePath()).entryList({"*.aside-*"}, QDir::Files);
  }

  QByteArray storedRawKey() {
    KeyBytes key = provider.keys().loadRawMasterKey();
    return key ? key->toByteArray() : QByteArray();
  }
  bool pendingStored() { return static_cast<bool>(provider.keys().loadPendingMasterKey()); }

  QByteArray oldKey;
  const QByteArray newKey = keyChangeKey(0x5a);

  // The upgrade's steps over this provider, as the screen wires them.
  SecurityUpgradeSteps upgradeSteps() {
    SecurityUpgradeSteps steps;
    steps.keys = &provider.keys();
    steps.checkpointToFidb = [this] { return provider.keeper().checkpoint(); };
    steps.wireRecoveryKey = [this](const QString& key, const SecureBytes& master, const SecureBytes& phrase) {
      provider.wireRecoveryKey(key, master, phrase);
    };
    return steps;
  }

  // The upgrade with its re-key held on the worker: once this thread's timer
  // finds the session's connection lent, `whileLent` runs here and the
  // worker's proof of the new key (the real one) waits `holdMs` more before
  // it goes on. Only a turning event loop lets the proof go, so the upgrade
  // fails if this thread were held by the re-key. `held` is true meanwhile.
  QFuture<KeyBytes> upgradeHeldOnTheWorker(std::function<void()> whileLent, int holdMs = 0) {
    auto gate = std::make_shared<QSemaphore>();
    SecurityUpgradeSteps steps = upgradeSteps();
    steps.proveKeyOpens = [gate](const QString& path, const SecureBytes& key) {
      if (!gate->tryAcquire(1, 20'000))
        throw StateError(QStringLiteral("the window's thread never turned during the re-key"));
      WipedBytes raw{key.toByteArray()};
      std::unique_ptr<DatabaseExecutor> probe = openEncryptedDatabaseAtPath(raw.bytes, path);
      (void)probe->connection().query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
      probe->close();
    };
    auto* watch = new QTimer;
    watch->setInterval(1);
    QObject::connect(watch, &QTimer::timeout, [this, watch, gate, whileLent, holdMs] {
      AppSession* session = AppSession::current();
      if (!session || !session->database().connectionLent()) return;
      watch->stop();
      watch->deleteLater();
      held = true;
      if (whileLent) whileLent();
      QTimer::singleShot(holdMs, [this, gate] {
        held = false;
        gate->release();
      });
    });
    watch->start();
    upgradeRecoveryKey = generateRecoveryKey();
    return rekeySessionToRecoveryKey(steps, upgradeRecoveryKey);
  }

  // The upgrade with `end` (a lock, the window's close) run while the worker
  // holds the connection; `stayed` tells whether the session was still open,
  // and `ended` unfinished, halfway through the hold.
  QFuture<KeyBytes> upgradeEndedMidway(std::function<QFuture<void>()> end, QFuture<void>& ended, bool& stayed) {
    return upgradeHeldOnTheWorker(
        [this, end, &ended, &stayed] {
          ended = end();
          QTimer::singleShot(AppDatabase::kLentConnectionPollMs, [this, &ended, &stayed] {
            stayed = AppSession::isUnlocked() && held && !ended.isFinished();
          });
        },
        2 * AppDatabase::kLentConnectionPollMs);
  }

  std::atomic<bool> held{false};
  QString upgradeRecoveryKey;
};

// Every moment of a re-key a process can die at, and what the next start
// (the stored key, as the lock screen passes it) must find.
TEST_F(KeyChange, AStartAfterACrashAtAnyMomentOfAReKeyOpensTheLastSaveAndSettlesTheKey) {
  enum class Cut { pendingStoredOnly, fileReKeyed, reKeyedFileInTheBundle };
  struct Case {
    const char* moment;
    Cut cut;
    bool settlesToNewKey;
  };
  const Case cases[] = {
      {"after the pending key was stored, before the re-key", Cut::pendingStoredOnly, false},
      {"right after the re-key committed", Cut::fileReKeyed, true},
      {"after a bundle under the new key landed (then locked)", Cut::reKeyedFileInTheBundle, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    freshAccountWithASaveOnlyInTheWorkingFile();
    provider.keys().savePendingMasterKey(SecureBytes(newKey));
    if (c.cut != Cut::pendingStoredOnly) AppSession::current()->database().executor().rekey(newKey);
    AppSession::clear();  // the process dies: no lock, the working file stays
    if (c.cut == Cut::reKeyedFileInTheBundle) {
      FidbBundle().checkpoint(workingPath(), bundlePath(), provider.keys());
      for (const char* suffix : {"", "-journal"}) QFile::remove(workingPath() + QLatin1String(suffix));
    }

    OnboardingProvider nextStart({store, prefs, folders, fs}, options());
    ASSERT_EQ(nextStart.unlockWithKey(nextStart.keys().loadRawMasterKey()), std::nullopt);
    EXPECT_EQ(keyChangeConfig().getValue(QStringLiteral("marker")), QStringLiteral("saved just before the key change"));
    while (nextStart.keeper().isCheckpointRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(nextStart.keeper().bundleHoldsWorkingFile());
    EXPECT_FALSE(pendingStored()) << "settled by the start's checkpoint";
    const QByteArray settled = c.settlesToNewKey ? newKey : oldKey;
    EXPECT_EQ(storedRawKey(), settled);
    EXPECT_EQ(AppSession::current()->key()->toByteArray(), settled);
    EXPECT_EQ(bundleMarkerUnder(settled), QStringLiteral("saved just before the key change"));
    EXPECT_TRUE(asideCopies().isEmpty())
        << "nothing was set aside";
    AppSession::clear();
  }
}

// A checkpoint whose worker copy reads the file slowly while the re-key
// rewrites it: the torn copy is taken again, never packed, and the bundle
// that lands opens under the new key. With the pending key stored (the
// upgrade's order) the landing also settles it.
TEST_F(KeyChange, ACopyStraddlingAReKeyIsTakenAgainNeverPacked) {
  for (const bool pendingKeyStored : {true, false}) {
    SCOPED_TRACE(pendingKeyStored ? "pending key stored first" : "no pending key");
    freshAccountWithASaveOnlyInTheWorkingFile();
    if (pendingKeyStored) provider.keys().savePendingMasterKey(SecureBytes(newKey));
    QSemaphore entered;
    QSemaphore release;
    std::atomic<int> workingReads{0};
    const QString working = workingPath();
    fs.afterFirstChunk = [&](const QString& p) {
      if (p != working || workingReads++ != 0) return;
      entered.release();
      release.acquire();
    };
    auto cleanup = qScopeGuard([&] {
      release.release(8);
      waitCheckpointIdle();
      fs.afterFirstChunk = {};
    });
    QFuture<void> done = provider.keeper().checkpoint();
    bool started = false;
    ASSERT_TRUE(waitFor([&] { return started = started || entered.tryAcquire(1, 0); }, 20'000))
        << "the worker never read the working file";
    // The first chunk was read under the old key; the rest is read after the re-key.
    AppSession::current()->database().executor().rekey(newKey);
    AppSession::updateDerivedKey(makeKey(newKey));
    release.release();
    wait(done);
    waitCheckpointIdle();
    EXPECT_GE(workingReads.load(), 2) << "the copy was taken again";
    EXPECT_TRUE(provider.keeper().bundleHoldsWorkingFile()) << "the checkpoint succeeded";
    EXPECT_EQ(bundleMarkerUnder(newKey), QStringLiteral("saved just before the key change"));
    EXPECT_EQ(bundleMarkerUnder(oldKey), std::nullopt);
    EXPECT_EQ(pendingStored(), false);
    EXPECT_EQ(storedRawKey(), pendingKeyStored ? newKey : oldKey) << "only a pending key is promoted";
    AppSession::clear();
  }
}

// A working file no stored key opens (here re-keyed under a key the store
// never got) is set aside and the start opens the bundle; the copy aside,
// which holds the last save, outlives the start's checkpoints and the lock.
TEST_F(KeyChange, AWorkingFileSetAsideIsKeptThroughCheckpointsAndTheLock) {
  accountWithASaveOnlyInTheWorkingFile();
  const QByteArray unknownKey = keyChangeKey(0x33);
  AppSession::current()->database().executor().rekey(unknownKey);
  AppSession::clear();
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  EXPECT_EQ(keyChangeConfig().getValue(QStringLiteral("marker")), std::nullopt) << "opened from the bundle";
  wait(provider.keeper().checkpoint());
  wait(provider.keeper().closeSession());
  const QDir folder(QFileInfo(workingPath()).absolutePath());
  const QStringList aside = folder.entryList({"*.aside-*"}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  AppDatabase kept(openEncryptedDatabaseAtPath(unknownKey, folder.filePath(aside.front())));
  EXPECT_EQ(kept.dao<AppConfigDao>().getValue(QStringLiteral("marker")), QStringLiteral("saved just before the key change"));
  kept.close();
}

// Forwards to another store; a write or a removal of one entry is refused
// (`refusals` times, or every time while it is negative).
class KeyChangeRefusingStore : public SecureStorage {
 public:
  explicit KeyChangeRefusingStore(SecureStorage& inner) : inner_(inner) {}
  QString refuseWrite;
  QString refuseRemove;
  int refusals = -1;
  std::optional<QString> read(const QString& key) override { return inner_.read(key); }
  void write(const QString& key, const QString& value) override {
    if (key == refuseWrite) refuse(key);
    inner_.write(key, value);
  }
  void remove(const QString& key) override {
    if (key == refuseRemove) refuse(key);
    inner_.remove(key);
  }
  void deleteAll() override { inner_.deleteAll(); }

 private:
  void refuse(const QString& key) {
    if (refusals == 0) return;
    if (refusals > 0) --refusals;
    throw SecureStorageError(QStringLiteral("store refused ") + key);
  }
  SecureStorage& inner_;
};

// A start whose working file opens under the stored key but whose next step
// fails once (the store refuses to reset the PIN lockout): the bundle, which
// lacks the last save, never opens in its place, nothing is set aside, and
// the next try opens the working file with the save.
TEST_F(KeyChange, AStoreFailingAfterTheFileOpenedNeverOpensTheBundleInItsPlace) {
  accountWithASaveOnlyInTheWorkingFile();
  AppSession::clear();  // the process dies: the working file stays
  KeyChangeRefusingStore refusing(store);
  refusing.refuseRemove = QLatin1String(SecureKey::pinFailCount);
  refusing.refusals = 1;
  OnboardingProvider nextStart({refusing, prefs, folders, fs}, options());
  EXPECT_EQ(nextStart.unlockWithKey(nextStart.keys().loadRawMasterKey()), OnboardingProvider::kOpenFailed);
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_TRUE(asideCopies().isEmpty());
  ASSERT_EQ(nextStart.unlockWithKey(nextStart.keys().loadRawMasterKey()), std::nullopt);
  EXPECT_EQ(keyChangeConfig().getValue(QStringLiteral("marker")), QStringLiteral("saved just before the key change"));
  while (nextStart.keeper().isCheckpointRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  AppSession::clear();
}

// A working file no stored key opens, which cannot be moved aside (another
// program holds it): it is never replaced by the bundle; it stays in place
// with its journal and its last save, and the start says it could not open.
TEST_F(KeyChange, AWorkingFileThatCannotBeSetAsideIsNeverReplaced) {
  for (const bool withJournal : {false, true}) {
    SCOPED_TRACE(withJournal ? "with a journal" : "without a journal");
    freshAccountWithASaveOnlyInTheWorkingFile();
    const QByteArray unknownKey = keyChangeKey(0x33);
    AppSession::current()->database().executor().rekey(unknownKey);
    AppSession::clear();
    const QString journal = workingPath() + QStringLiteral("-journal");
    if (withJournal) {
      QFile idle(journal);
      ASSERT_TRUE(idle.open(QIODevice::WriteOnly));
      idle.write(QByteArray(512, '\0'));  // a journal no page went into
    }
    const QString working = workingPath();
    fs.beforeRename = [working](const QString& from, const QString&) {
      if (from == working) throw FileSystemError(QStringLiteral("The process cannot access the file: ") + from);
    };
    auto cleanup = qScopeGuard([&] { fs.beforeRename = {}; });
    EXPECT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), OnboardingProvider::kOpenFailed);
    EXPECT_EQ(QFile::exists(journal), withJournal) << "the journal stays with its file";
    EXPECT_TRUE(asideCopies().isEmpty());
    AppDatabase kept(openEncryptedDatabaseAtPath(unknownKey, working));
    EXPECT_EQ(kept.dao<AppConfigDao>().getValue(QStringLiteral("marker")), QStringLiteral("saved just before the key change"));
    kept.close();
    QFile::remove(journal);
  }
}

// A checkpoint whose bundle under the new key failed to land and which then
// finds no working file packs nothing: it never makes the pending key the
// stored one, which opens only the bundle it replaced.
TEST_F(KeyChange, ACheckpointThatLandedNothingNeverSettlesTheKeyChange) {
  accountWithASaveOnlyInTheWorkingFile();
  waitCheckpointIdle();
  provider.keys().savePendingMasterKey(SecureBytes(newKey));
  AppSession::current()->database().executor().rekey(newKey);
  AppSession::updateDerivedKey(makeKey(newKey));
  const QString working = workingPath();
  fs.lockedRenames = 1;
  // The bundle's rename is refused, and the working file is gone before the retry.
  fs.beforeBundleRename = [working] { QFile::remove(working); };
  auto cleanup = qScopeGuard([&] { fs.beforeBundleRename = {}; });
  wait(provider.keeper().checkpoint());
  EXPECT_EQ(storedRawKey(), oldKey);
  EXPECT_TRUE(pendingStored());
  EXPECT_EQ(bundleMarkerUnder(oldKey), QString()) << "the bundle is the one from before the key change";
  AppSession::clear();
}

// The quick PIN in place of the unwrapped key with a store that fails part
// way: a clear message, and the next start still gets in.
TEST_F(KeyChange, AQuickPinTheStoreRefusesPartWayLeavesAWayIn) {
  struct Case {
    const char* refused;
    bool writeRefused;
    bool pinWorks;
  };
  const Case cases[] = {{"wrapped_master_key", true, false}, {"raw_master_key", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    freshAccountWithASaveOnlyInTheWorkingFile();
    KeyChangeRefusingStore refusing(store);
    (c.writeRefused ? refusing.refuseWrite : refusing.refuseRemove) = QLatin1String(c.refused);
    OnboardingProvider refusingProvider({refusing, prefs, folders, fs}, options());
    EXPECT_EQ(refusingProvider.replaceRawKeyWithPin(QStringLiteral("13572468")), OnboardingProvider::kPinSetupFailed);
    EXPECT_TRUE(provider.keys().hasRawMasterKey());
    wait(provider.keeper().closeSession());
    ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
    EXPECT_EQ(keyChangeConfig().getValue(QStringLiteral("marker")), QStringLiteral("saved just before the key change"));
    wait(provider.keeper().closeSession());
    EXPECT_EQ(provider.unlock(QStringLiteral("13572468")) == std::nullopt, c.pinWorks);
    AppSession::clear();
  }
}

// A re-key that a second connection cannot prove is undone; the pending key
// goes only once the file is proven back under the old key, else it stays
// (the file may be under it) and the next proven checkpoint drops it.
TEST_F(KeyChange, AnUnprovenReKeyIsUndoneAndItsPendingKeyGoesOnlyOnceTheOldKeyIsProven) {
  struct Case {
    const char* what;
    bool oldKeyProves;
  };
  const Case cases[] = {{"the old key proves", true}, {"no key proves", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshAccountWithASaveOnlyInTheWorkingFile();
    SecurityUpgradeSteps steps;
    steps.keys = &provider.keys();
    steps.checkpointToFidb = [this] { return provider.keeper().checkpoint(); };
    steps.wireRecoveryKey = [this](const QString& key, const SecureBytes& master, const SecureBytes& phrase) {
      provider.wireRecoveryKey(key, master, phrase);
    };
    const QByteArray old = oldKey;
    steps.proveKeyOpens = [old, c](const QString&, const SecureBytes& key) {
      if (!c.oldKeyProves || key.toByteArray() != old) throw DatabaseError(QStringLiteral("file is not a database"), 26);
    };
    QFuture<KeyBytes> upgraded = rekeySessionToRecoveryKey(steps, generateRecoveryKey());
    ASSERT_TRUE(waitFor([&] { return upgraded.isFinished(); }, 20'000));
    EXPECT_THROW((void)upgraded.result(), DatabaseError);
    EXPECT_EQ(AppSession::current()->key()->toByteArray(), oldKey);
    EXPECT_EQ(storedRawKey(), oldKey);
    EXPECT_EQ(pendingStored(), !c.oldKeyProves);
    wait(provider.keeper().checkpoint());
    EXPECT_FALSE(pendingStored()) << "a checkpoint proven under the session's key drops it";
    EXPECT_EQ(bundleMarkerUnder(oldKey), QStringLiteral("saved just before the key change"));
    AppSession::clear();
  }
}

// The credential store and the bundle as an earlier build wrote them (an
// account without security): they open, take the upgrade, and open again
// under the recovery key.
TEST_F(KeyChange, AnAccountWrittenByTheEarlierBuildOpensAndTakesTheUpgrade) {
  const QString fixture = QStringLiteral(COINWREN_TEST_DATA_DIR "/compat/raw_account");
  QFile entries(fixture + QStringLiteral("/store.json"));
  ASSERT_TRUE(entries.open(QIODevice::ReadOnly));
  const QJsonObject values = QJsonDocument::fromJson(entries.readAll()).object();
  ASSERT_FALSE(values.isEmpty());
  for (auto it = values.begin(); it != values.end(); ++it) store.write(it.key(), it.value().toString());
  QDir().mkpath(QFileInfo(bundlePath()).absolutePath());
  ASSERT_TRUE(QFile::copy(fixture + QStringLiteral("/coinwren.fidb"), bundlePath()));

  auto tagCount = [] {
    return AppSession::current()
        ->database()
        .customSelect(QStringLiteral("SELECT count(*) FROM tags WHERE name LIKE 'W:%'"))
        .front()
        .at(0)
        .toInteger();
  };
  ASSERT_EQ(provider.isAccountInitialized().state, StartupProbe::State::Yes);
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  EXPECT_EQ(tagCount(), 200);
  keyChangeConfig().setValue(QStringLiteral("marker"), QStringLiteral("after the update"));

  SecurityUpgradeSteps steps;
  steps.keys = &provider.keys();
  steps.checkpointToFidb = [this] { return provider.keeper().checkpoint(); };
  steps.wireRecoveryKey = [this](const QString& key, const SecureBytes& master, const SecureBytes& phrase) {
    provider.wireRecoveryKey(key, master, phrase);
  };
  const QString recoveryKey = generateRecoveryKey();
  QFuture<KeyBytes> upgraded = rekeySessionToRecoveryKey(steps, recoveryKey);
  ASSERT_TRUE(waitFor([&] { return upgraded.isFinished(); }, 20'000));
  const QByteArray upgradedKey = upgraded.result()->toByteArray();
  EXPECT_EQ(storedRawKey(), upgradedKey);
  EXPECT_FALSE(pendingStored());
  EXPECT_EQ(bundleMarkerUnder(upgradedKey), QStringLiteral("after the update")) << "done only once in the bundle";

  wait(provider.keeper().closeSession());
  ASSERT_FALSE(QFile::exists(workingPath()));
  ASSERT_EQ(provider.unlockWithRecoveryKey(recoveryKey), std::nullopt);
  EXPECT_EQ(tagCount(), 200);
  EXPECT_EQ(keyChangeConfig().getValue(QStringLiteral("marker")), QStringLiteral("after the update"));
}

// The re-key runs on a worker with the session's connection lent to it: the
// window's thread goes on turning (its timer lets the held re-key go on), and
// a save it makes meanwhile is refused with a message, never half-written nor
// lost; tried again after the upgrade it lands, and the bundle holds it.
TEST_F(KeyChange, TheWindowTurnsDuringTheReKeyAndASaveMeanwhileIsRefusedWithAMessage) {
  accountWithASaveOnlyInTheWorkingFile();
  std::optional<QString> refusal;
  QFuture<KeyBytes> upgraded = upgradeHeldOnTheWorker([&] {
    try {
      keyChangeConfig().setValue(QStringLiteral("during"), QStringLiteral("saved while the key changed"));
    } catch (const DatabaseBusyError& e) {
      refusal = errorMessage(e);
    }
  });
  ASSERT_TRUE(waitFor([&] { return upgraded.isFinished(); }, 30'000));
  const QByteArray upgradedKey = upgraded.result()->toByteArray();
  EXPECT_EQ(refusal, QStringLiteral("The database is busy; try again in a moment"));
  EXPECT_EQ(AppSession::current()->key()->toByteArray(), upgradedKey);
  EXPECT_EQ(storedRawKey(), upgradedKey);
  EXPECT_FALSE(pendingStored());
  EXPECT_EQ(keyChangeConfig().getValue(QStringLiteral("during")), std::nullopt) << "refused before it ran";
  EXPECT_EQ(keyChangeConfig().getValue(QStringLiteral("marker")), QStringLiteral("saved just before the key change"));
  keyChangeConfig().setValue(QStringLiteral("marker"), QStringLiteral("saved again after the upgrade"));
  wait(provider.keeper().checkpoint());
  EXPECT_EQ(bundleMarkerUnder(upgradedKey), QStringLiteral("saved again after the upgrade"));
}

// A checkpoint asked for while the worker holds the connection (a save's,
// the sync page's) neither copies the file nor writes a bundle until the
// connection is back; then it lands under the new key and settles it.
TEST_F(KeyChange, ACheckpointAskedForDuringTheReKeyWaitsForItAndLandsUnderTheNewKey) {
  accountWithASaveOnlyInTheWorkingFile();
  const QString working = workingPath();
  std::atomic<int> readsWhileHeld{0};
  std::atomic<int> bundlesWhileHeld{0};
  fs.beforeOpenRead = [&](const QString& p) {
    if (p == working && held) ++readsWhileHeld;
  };
  fs.beforeBundleRename = [&] {
    if (held) ++bundlesWhileHeld;
  };
  auto cleanup = qScopeGuard([&] {
    waitCheckpointIdle();
    fs.beforeOpenRead = {};
    fs.beforeBundleRename = {};
  });
  QFuture<void> asked;
  QFuture<KeyBytes> upgraded = upgradeHeldOnTheWorker(
      [&] {
        asked = provider.keeper().checkpoint();
        provider.keeper().checkpointAfterSaves();
      },
      4 * AppDatabase::kLentConnectionPollMs);
  ASSERT_TRUE(waitFor([&] { return upgraded.isFinished(); }, 30'000));
  const QByteArray upgradedKey = upgraded.result()->toByteArray();
  wait(asked);
  waitCheckpointIdle();
  EXPECT_EQ(readsWhileHeld.load(), 0);
  EXPECT_EQ(bundlesWhileHeld.load(), 0);
  EXPECT_TRUE(provider.keeper().bundleHoldsWorkingFile());
  EXPECT_EQ(storedRawKey(), upgradedKey);
  EXPECT_FALSE(pendingStored());
  EXPECT_EQ(bundleMarkerUnder(upgradedKey), QStringLiteral("saved just before the key change"));
}

// The lock (the idle timer, the window minimised) while the worker holds the
// connection: the session stays until the re-key is back, the lock's
// checkpoint lands under the new key, and the next start opens everything
// with the stored key and with the recovery key.
TEST_F(KeyChange, ALockDuringTheReKeyWaitsForItAndTheNextStartOpensEverything) {
  accountWithASaveOnlyInTheWorkingFile();
  QFuture<void> locked;
  bool unlockedWhileHeld = false;
  QFuture<KeyBytes> upgraded = upgradeEndedMidway([this] { return QFuture<void>(provider.keeper().closeSession()); }, locked, unlockedWhileHeld);
  ASSERT_TRUE(waitFor([&] { return upgraded.isFinished() && locked.isFinished(); }, 30'000));
  EXPECT_NO_THROW(upgraded.waitForFinished()) << "done: its bundle landed before the lock ended the session";
  EXPECT_TRUE(unlockedWhileHeld) << "the lock waited for the re-key";
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_FALSE(QFile::exists(workingPath()));
  const QByteArray upgradedKey = storedRawKey();
  EXPECT_NE(upgradedKey, oldKey);
  EXPECT_FALSE(pendingStored());
  EXPECT_EQ(bundleMarkerUnder(upgradedKey), QStringLiteral("saved just before the key change"));
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  EXPECT_EQ(keyChangeConfig().getValue(QStringLiteral("marker")), QStringLiteral("saved just before the key change"));
  wait(provider.keeper().closeSession());
  ASSERT_EQ(provider.unlockWithRecoveryKey(upgradeRecoveryKey), std::nullopt);
  EXPECT_EQ(keyChangeConfig().getValue(QStringLiteral("marker")), QStringLiteral("saved just before the key change"));
}

// The window closed while the worker holds the connection, as the app's
// close runs it (the pause's checkpoint and lock, then the detach): the
// session is not closed under the worker, the close ends once the re-key is
// back, and the next start opens the last save.
TEST_F(KeyChange, ClosingTheWindowDuringTheReKeyEndsAfterItAndLosesNothing) {
  accountWithASaveOnlyInTheWorkingFile();
  QFuture<void> detached;
  bool sessionWhileHeld = false;
  QFuture<KeyBytes> upgraded = upgradeEndedMidway(
      [this] {
        (void)provider.keeper().checkpoint();
        (void)provider.keeper().closeSession();
        return QFuture<void>(provider.keeper().closeSession());
      },
      detached, sessionWhileHeld);
  ASSERT_TRUE(waitFor([&] { return upgraded.isFinished() && detached.isFinished(); }, 30'000));
  waitCheckpointIdle();
  EXPECT_TRUE(sessionWhileHeld) << "nothing closed the connection under the worker";
  EXPECT_FALSE(AppSession::isUnlocked());

  OnboardingProvider nextStart({store, prefs, folders, fs}, options());
  ASSERT_EQ(nextStart.unlockWithKey(nextStart.keys().loadRawMasterKey()), std::nullopt);
  EXPECT_EQ(keyChangeConfig().getValue(QStringLiteral("marker")), QStringLiteral("saved just before the key change"));
  while (nextStart.keeper().isCheckpointRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(pendingStored()) << "settled by the start's checkpoint";
  EXPECT_EQ(bundleMarkerUnder(storedRawKey()), QStringLiteral("saved just before the key change"));
  AppSession::clear();
}

}  // namespace
}  // namespace cw::test
