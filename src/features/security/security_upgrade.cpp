#include "features/security/security_upgrade.h"

#include <QCoreApplication>
#include <QPromise>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "core/database/lent_connection.h"
#include "core/error_logger.h"
#include "core/future_delivery.h"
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

QFuture<void> checkpointOf(const SecurityUpgradeSteps& steps) {
  return steps.checkpointToFidb ? steps.checkpointToFidb() : QtFuture::makeReadyFuture();
}

// The session whose key the upgrade replaces; throws when there is none to replace.
AppSession& upgradableSession(const KeyManager& keys) {
  AppSession* session = AppSession::current();
  if (!session || !session->key()) throw StateError(QStringLiteral("No open session"));
  // Only the unwrapped key of an account without security is replaced.
  if (!keys.loadRawMasterKey()) throw StateError(QStringLiteral("The account has no unwrapped key to upgrade from"));
  // An earlier key change the bundle has not settled: its key is the only
  // stored one that opens the file, and must not be replaced.
  if (const KeyBytes pending = keys.loadPendingMasterKey(); pending && sameKeyBytes(*pending, *session->key()))
    throw StateError(QStringLiteral("An earlier key change is not yet in the bundle"));
  return *session;
}

// What the worker left the file under.
struct RekeyOutcome {
  std::exception_ptr failure;      // the re-key or its proof
  std::exception_ptr undoFailure;  // the old key put back, or its proof
};

// On the worker, with the session's connection lent to it. A re-key that
// does not prove itself on a second connection is undone and the old key
// proven in turn.
void rekeyAndProve(DatabaseExecutor& executor, const std::function<void(const QString&, const SecureBytes&)>& prove,
                   const QString& path, const SecureBytes& newKey, const SecureBytes& oldKey, RekeyOutcome& outcome) {
  try {
    WipedBytes raw{newKey.toByteArray()};
    executor.rekey(raw.bytes);
    prove(path, newKey);
    return;
  } catch (...) {
    outcome.failure = std::current_exception();
  }
  try {
    WipedBytes raw{oldKey.toByteArray()};
    executor.rekey(raw.bytes);
    prove(path, oldKey);
  } catch (...) {
    outcome.undoFailure = std::current_exception();
  }
}

// Back on the application's thread, the connection still lent. The pending
// key goes only once a second connection read the file under the old key:
// until then it may be the one stored key that opens it.
void settleRekey(const KeyManager& keys, const std::shared_ptr<AppDatabase>& db, const KeyBytes& newKey,
                 const RekeyOutcome& outcome) {
  if (outcome.failure) {
    if (!outcome.undoFailure) {
      forgetPendingKey(keys);
    } else {
      try {
        std::rethrow_exception(outcome.undoFailure);
      } catch (const std::exception& e) {
        AppErrorLogger::log(
            QStringLiteral("Security upgrade could not restore the previous key; the new one stays pending"), e);
      }
    }
    std::rethrow_exception(outcome.failure);
  }
  // A session closed meanwhile leaves the new key pending, as a crash would: a start opens the file with it.
  AppSession* session = AppSession::current();
  if (!session || session->databasePtr() != db)
    throw StateError(QStringLiteral("The app was locked during the upgrade"));
  AppSession::updateDerivedKey(newKey);
}

// The re-key itself. The new key is durable as the pending key before the
// file changes, and no checkpoint is in flight then (this runs as one ends);
// the session takes the new key in the turn its connection comes back, before
// any statement, live query or checkpoint sees the file.
QFuture<KeyBytes> rekeyUnderPendingKey(const SecurityUpgradeSteps& steps, KeyBytes newKey) {
  const KeyManager& keys = *steps.keys;
  AppSession& session = upgradableSession(keys);
  std::shared_ptr<AppDatabase> db = session.databasePtr();
  db->ensureOpen();
  if (db->inTransaction() || db->connectionLent())
    throw StateError(QStringLiteral("The database is busy; the upgrade did not start"));
  const KeyBytes oldKey = copyOfKey(*session.key());
  const QString path = db->executor().resolvedPath();
  auto promise = std::make_shared<QPromise<KeyBytes>>();
  promise->start();
  QFuture<KeyBytes> answer = promise->future();
  // Durable before the file changes; a refusal here changes nothing.
  keys.savePendingMasterKey(*newKey);
  auto outcome = std::make_shared<RekeyOutcome>();
  try {
    runOnLentConnection(
        db,
        [prove = steps.proveKeyOpens, path, newKey, oldKey, outcome](DatabaseExecutor& executor) {
          rekeyAndProve(executor, prove, path, *newKey, *oldKey, *outcome);
        },
        [keys = steps.keys, db, newKey, outcome, promise](std::exception_ptr failure) {
          try {
            if (failure) std::rethrow_exception(failure);
            settleRekey(*keys, db, newKey, *outcome);
            promise->addResult(newKey);
          } catch (...) {
            promise->setException(std::current_exception());
          }
          // Whoever hears the answer finds the connection back.
          db->giveBackConnection();
          promise->finish();
        });
  } catch (...) {
    // Not lent: the file never changed.
    forgetPendingKey(keys);
    throw;
  }
  return answer;
}

// After the final checkpoint: the stored key is the new one and nothing is pending.
void requireSettled(const KeyManager& keys, const SecureBytes& newKey) {
  const KeyBytes stored = keys.loadRawMasterKey();
  if (keys.loadPendingMasterKey() || !stored || !sameKeyBytes(*stored, newKey))
    throw Error(QStringLiteral("The re-keyed database is not yet in the bundle"));
}

// The wiring under the recovery key (its stretching as master phrase on a
// worker), then the checkpoint under the new key, run whether or not the
// wiring failed.
QFuture<KeyBytes> wireAndCheckpoint(const SecurityUpgradeSteps& steps, const QString& recoveryKey, KeyBytes newKey) {
  QObject* app = QCoreApplication::instance();
  // Handed over on this thread first: the key stretching's worker may be finishing it now.
  return finishedOn(app, steps.keys->derivePhraseKeyInBackground(recoveryKey))
      .then(app,
            [steps, recoveryKey, newKey](QFuture<KeyBytes> derived) {
              std::exception_ptr wiring;
              try {
                const KeyBytes phraseKey = derived.result();
                steps.wireRecoveryKey(recoveryKey, *newKey, *phraseKey);
              } catch (...) {
                wiring = std::current_exception();
              }
              return wiring;
            })
      .then(app,
            [steps, newKey, app](std::exception_ptr wiring) {
              // Done only once the re-keyed file is in the bundle, wired or not.
              return checkpointOf(steps).then(app, [steps, newKey, wiring] {
                if (wiring) std::rethrow_exception(wiring);
                requireSettled(*steps.keys, *newKey);
                return newKey;
              });
            })
      .unwrap();
}

}  // namespace

QFuture<KeyBytes> rekeySessionToRecoveryKey(SecurityUpgradeSteps steps, const QString& recoveryKey) {
  if (!steps.proveKeyOpens) steps.proveKeyOpens = readSchemaOnSecondConnection;
  QObject* app = QCoreApplication::instance();
  // The bundle gets the data under the old key first (a failure there does
  // not stop the upgrade), and an earlier key change settles.
  return checkpointOf(steps)
      .then(app,
            [steps, recoveryKey, app] {
              (void)upgradableSession(*steps.keys);
              return finishedOn(app, steps.keys->deriveRecoveryKeyInBackground(recoveryKey));
            })
      .unwrap()
      .then(app,
            [steps, app](KeyBytes newKey) {
              // What was written while the key was stretched reaches the
              // bundle; the re-key starts as that checkpoint ends.
              return checkpointOf(steps)
                  .then(app, [steps, newKey] { return rekeyUnderPendingKey(steps, newKey); })
                  .unwrap();
            })
      .unwrap()
      .then(app, [steps, recoveryKey](KeyBytes newKey) { return wireAndCheckpoint(steps, recoveryKey, newKey); })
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
