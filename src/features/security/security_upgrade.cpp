#include "features/security/security_upgrade.h"

#include <QCoreApplication>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "core/security/key_manager.h"
#include "core/security/secure_bytes.h"

namespace cw {

namespace {

// A separate connection with `key` reads the schema: the file on disk, not
// only the open connection's cache, is keyed by it.
void readSchemaOnSecondConnection(const QString& path, const SecureBytes& key) {
  WipedBytes raw{key.toByteArray()};
  std::unique_ptr<DatabaseExecutor> probe = openEncryptedDatabaseAtPath(raw.bytes, path);
  (void)probe->connection().query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
  probe->close();
}

void forgetPendingKey(const KeyManager& keys) {
  try {
    keys.deletePendingMasterKey();
  } catch (const std::exception& e) {
    // A pending key the file never reached is dropped after the next checkpoint.
    AppErrorLogger::log(QStringLiteral("Security upgrade could not drop the pending key"), e);
  }
}

// Puts the old key back on the file after a failed re-key or proof. The
// pending key goes only once a second connection reads the file under the
// old key: until then it may be the one stored key that opens it.
void undoReKey(const SecurityUpgradeSteps& steps, AppDatabase& db, const SecureBytes& oldKey) {
  try {
    WipedBytes raw{oldKey.toByteArray()};
    db.executor().rekey(raw.bytes);
    steps.proveKeyOpens(db.executor().resolvedPath(), oldKey);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Security upgrade could not restore the previous key; the new one stays pending"), e);
    return;
  }
  forgetPendingKey(*steps.keys);
}

QFuture<void> checkpointOf(const SecurityUpgradeSteps& steps) {
  return steps.checkpointToFidb ? steps.checkpointToFidb() : QtFuture::makeReadyFuture();
}

// The re-key itself, in one turn of the event loop: no checkpoint settles
// between the pending key's write and the session taking the new key.
KeyBytes rekeyUnderPendingKey(const SecurityUpgradeSteps& steps, const QString& recoveryKey) {
  const KeyManager& keys = *steps.keys;
  AppSession* session = AppSession::current();
  if (!session || !session->key()) throw StateError(QStringLiteral("No open session"));
  // Only the unwrapped key of an account without security is replaced.
  const KeyBytes stored = keys.loadRawMasterKey();
  if (!stored) throw StateError(QStringLiteral("The account has no unwrapped key to upgrade from"));
  // An earlier key change the bundle has not settled: its key is the only
  // stored one that opens the file, and must not be replaced.
  if (const KeyBytes pending = keys.loadPendingMasterKey(); pending && sameKeyBytes(*pending, *session->key()))
    throw StateError(QStringLiteral("An earlier key change is not yet in the bundle"));
  AppDatabase& db = session->database();
  const KeyBytes oldKey = copyOfKey(*session->key());
  KeyBytes newKey = keys.deriveRecoveryKey(recoveryKey);

  // Durable before the file changes; a refusal here changes nothing.
  keys.savePendingMasterKey(*newKey);
  try {
    WipedBytes raw{newKey->toByteArray()};
    db.executor().rekey(raw.bytes);
    steps.proveKeyOpens(db.executor().resolvedPath(), *newKey);
  } catch (...) {
    undoReKey(steps, db, *oldKey);
    throw;
  }
  AppSession::updateDerivedKey(newKey);
  return newKey;
}

// After the final checkpoint: the stored key is the new one and nothing is pending.
void requireSettled(const KeyManager& keys, const SecureBytes& newKey) {
  const KeyBytes stored = keys.loadRawMasterKey();
  if (keys.loadPendingMasterKey() || !stored || !sameKeyBytes(*stored, newKey))
    throw Error(QStringLiteral("The re-keyed database is not yet in the bundle"));
}

}  // namespace

QFuture<KeyBytes> rekeySessionToRecoveryKey(SecurityUpgradeSteps steps, const QString& recoveryKey) {
  if (!steps.proveKeyOpens) steps.proveKeyOpens = readSchemaOnSecondConnection;
  QObject* app = QCoreApplication::instance();
  // The bundle gets the data under the old key first (a failure there does
  // not stop the upgrade), and an earlier key change settles.
  return checkpointOf(steps)
      .then(app, [steps, recoveryKey] { return rekeyUnderPendingKey(steps, recoveryKey); })
      .then(app,
            [steps, recoveryKey, app](KeyBytes newKey) {
              std::exception_ptr wiring;
              try {
                steps.wireRecoveryKey(recoveryKey, *newKey);
              } catch (...) {
                wiring = std::current_exception();
              }
              // Done only once the re-keyed file is in the bundle, wired or not.
              return checkpointOf(steps).then(app, [steps, newKey, wiring] {
                if (wiring) std::rethrow_exception(wiring);
                requireSettled(*steps.keys, *newKey);
                return newKey;
              });
            })
      .unwrap();
}

void completeSecurityUpgrade(const KeyManager& keys, AppDatabase& db, const SecureBytes& masterKey,
                             const std::optional<QString>& pin) {
  if (pin) {
    KeyBytes pinKey = keys.derivePinKey(*pin);
    keys.saveWrappedMasterKey(masterKey, *pinKey);
    db.dao<OnboardingDao>().markComplete(QStringLiteral("pin_setup"));
    db.dao<AppConfigDao>().setValue(QStringLiteral("encryption_enabled"), QStringLiteral("1"));
  }
  // The pending copy first: while the unwrapped key stays, a start still opens the file.
  keys.deletePendingMasterKey();
  keys.deleteRawMasterKey();
}

}  // namespace cw
