#include "features/security/security_upgrade.h"

#include <cstring>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "core/error_logger.h"
#include "core/errors.h"
#include "core/security/key_manager.h"
#include "core/security/secure_bytes.h"

namespace cw {

namespace {

KeyBytes copyOf(const SecureBytes& key) {
  auto copy = std::make_shared<SecureBytes>(key.size());
  if (key.size() > 0) std::memcpy(copy->data(), key.data(), key.size());
  return copy;
}

// A separate connection with `key` reads the schema: the file on disk, not
// only the open connection's cache, is keyed by it.
void proveKeyOpens(const QString& path, const SecureBytes& key) {
  WipedBytes raw{key.toByteArray()};
  std::unique_ptr<DatabaseExecutor> probe = openEncryptedDatabaseAtPath(raw.bytes, path);
  (void)probe->connection().query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
  probe->close();
}

// Puts the old key back on the file after a failed step.
void rekeyBack(AppDatabase& db, const SecureBytes& oldKey) {
  try {
    WipedBytes raw{oldKey.toByteArray()};
    db.executor().rekey(raw.bytes);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Security upgrade could not restore the previous key"), e);
  }
}

}  // namespace

KeyBytes rekeySessionToRecoveryKey(const SecurityUpgradeSteps& steps, const QString& recoveryKey) {
  const KeyManager& keys = *steps.keys;
  // The bundle gets the data under the old key first; its failure does not stop the upgrade.
  if (steps.checkpointToFidb) steps.checkpointToFidb();

  AppSession* session = AppSession::current();
  if (!session || !session->key()) throw StateError(QStringLiteral("No open session"));
  AppDatabase& db = session->database();
  const KeyBytes oldKey = copyOf(*session->key());
  KeyBytes newKey = keys.deriveRecoveryKey(recoveryKey);

  {
    WipedBytes raw{newKey->toByteArray()};
    db.executor().rekey(raw.bytes);
  }
  try {
    proveKeyOpens(db.executor().resolvedPath(), *newKey);
    keys.saveRawMasterKey(*newKey);
  } catch (...) {
    rekeyBack(db, *oldKey);
    throw;
  }
  AppSession::updateDerivedKey(newKey);

  try {
    steps.wireRecoveryKey(recoveryKey, *newKey);
  } catch (...) {
    // The bundle still holds the old key's copy; the stored key is the new one.
    if (steps.checkpointToFidb) steps.checkpointToFidb();
    throw;
  }
  return newKey;
}

void completeSecurityUpgrade(const KeyManager& keys, AppDatabase& db, const SecureBytes& masterKey,
                             const std::optional<QString>& pin) {
  if (pin) {
    KeyBytes pinKey = keys.derivePinKey(*pin);
    keys.saveWrappedMasterKey(masterKey, *pinKey);
    db.dao<OnboardingDao>().markComplete(QStringLiteral("pin_setup"));
    db.dao<AppConfigDao>().setValue(QStringLiteral("encryption_enabled"), QStringLiteral("1"));
  }
  keys.deleteRawMasterKey();
}

}  // namespace cw
