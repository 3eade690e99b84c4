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

  QByteArray storedRawKey() {
    KeyBytes key = provider.keys().loadRawMasterKey();
    return key ? key->toByteArray() : QByteArray();
  }
  bool pendingStored() { return static_cast<bool>(provider.keys().loadPendingMasterKey()); }

  QByteArray oldKey;
  const QByteArray newKey = keyChangeKey(0x5a);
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
    AppSession::clear();
    provider.resetApp();
    accountWithASaveOnlyInTheWorkingFile();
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
    while (nextStart.isCheckpointRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(AppSession::checkpointPending);
    EXPECT_FALSE(pendingStored()) << "settled by the start's checkpoint";
    const QByteArray settled = c.settlesToNewKey ? newKey : oldKey;
    EXPECT_EQ(storedRawKey(), settled);
    EXPECT_EQ(AppSession::current()->key()->toByteArray(), settled);
    EXPECT_EQ(bundleMarkerUnder(settled), QStringLiteral("saved just before the key change"));
    EXPECT_TRUE(QDir(QFileInfo(workingPath()).absolutePath()).entryList({"*.aside-*"}, QDir::Files).isEmpty())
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
    AppSession::clear();
    provider.resetApp();
    accountWithASaveOnlyInTheWorkingFile();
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
    QFuture<void> done = provider.checkpointToFidb();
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
    EXPECT_FALSE(AppSession::checkpointPending) << "the checkpoint succeeded";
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
  wait(provider.checkpointToFidb());
  wait(provider.lockSession());
  const QDir folder(QFileInfo(workingPath()).absolutePath());
  const QStringList aside = folder.entryList({"*.aside-*"}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  AppDatabase kept(openEncryptedDatabaseAtPath(unknownKey, folder.filePath(aside.front())));
  EXPECT_EQ(kept.dao<AppConfigDao>().getValue(QStringLiteral("marker")), QStringLiteral("saved just before the key change"));
  kept.close();
}

// Forwards to another store; a write or a removal of one entry is refused.
class KeyChangeRefusingStore : public SecureStorage {
 public:
  explicit KeyChangeRefusingStore(SecureStorage& inner) : inner_(inner) {}
  QString refuseWrite;
  QString refuseRemove;
  std::optional<QString> read(const QString& key) override { return inner_.read(key); }
  void write(const QString& key, const QString& value) override {
    if (key == refuseWrite) throw SecureStorageError(QStringLiteral("store refused ") + key);
    inner_.write(key, value);
  }
  void remove(const QString& key) override {
    if (key == refuseRemove) throw SecureStorageError(QStringLiteral("store refused ") + key);
    inner_.remove(key);
  }
  void deleteAll() override { inner_.deleteAll(); }

 private:
  SecureStorage& inner_;
};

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
    AppSession::clear();
    provider.resetApp();
    accountWithASaveOnlyInTheWorkingFile();
    KeyChangeRefusingStore refusing(store);
    (c.writeRefused ? refusing.refuseWrite : refusing.refuseRemove) = QLatin1String(c.refused);
    OnboardingProvider refusingProvider({refusing, prefs, folders, fs}, options());
    EXPECT_EQ(refusingProvider.replaceRawKeyWithPin(QStringLiteral("13572468")), OnboardingProvider::kPinSetupFailed);
    EXPECT_TRUE(provider.keys().hasRawMasterKey());
    wait(provider.lockSession());
    ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
    EXPECT_EQ(keyChangeConfig().getValue(QStringLiteral("marker")), QStringLiteral("saved just before the key change"));
    wait(provider.lockSession());
    EXPECT_EQ(provider.unlock(QStringLiteral("13572468")) == std::nullopt, c.pinWorks);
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
  steps.checkpointToFidb = [this] { return provider.checkpointToFidb(); };
  steps.wireRecoveryKey = [this](const QString& key, const SecureBytes& master) { provider.wireRecoveryKey(key, master); };
  const QString recoveryKey = generateRecoveryKey();
  QFuture<KeyBytes> upgraded = rekeySessionToRecoveryKey(steps, recoveryKey);
  ASSERT_TRUE(waitFor([&] { return upgraded.isFinished(); }, 20'000));
  const QByteArray upgradedKey = upgraded.result()->toByteArray();
  EXPECT_EQ(storedRawKey(), upgradedKey);
  EXPECT_FALSE(pendingStored());
  EXPECT_EQ(bundleMarkerUnder(upgradedKey), QStringLiteral("after the update")) << "done only once in the bundle";

  wait(provider.lockSession());
  ASSERT_FALSE(QFile::exists(workingPath()));
  ASSERT_EQ(provider.unlockWithRecoveryKey(recoveryKey), std::nullopt);
  EXPECT_EQ(tagCount(), 200);
  EXPECT_EQ(keyChangeConfig().getValue(QStringLiteral("marker")), QStringLiteral("after the update"));
}

}  // namespace
}  // namespace cw::test
