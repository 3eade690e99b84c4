#include "features/security/key_wrappings.h"

#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/security/key_manager.h"

namespace cw {

void changePin(const KeyManager& keys, const SecureBytes& masterKey, const QString& newPin) {
  KeyBytes pinKey = keys.derivePinKey(newPin);
  keys.saveWrappedMasterKey(masterKey, *pinKey);
}

void setMasterPhrase(const KeyManager& keys, AppDatabase& db, const SecureBytes& masterKey, const QString& phrase) {
  KeyBytes phraseKey = keys.derivePhraseKey(phrase);
  keys.saveMasterPhraseWrappedKey(masterKey, *phraseKey);
  // On an account without a PIN the unwrapped key is the only way in; the
  // quick PIN step replaces it then.
  if (keys.hasWrappedMasterKey()) keys.deleteRawMasterKey();
  db.dao<AppConfigDao>().setValue(QStringLiteral("master_phrase_set"), QStringLiteral("1"));
}

void removePin(const KeyManager& keys, AppDatabase& db) {
  keys.clearWrappedMasterKey();
  keys.clearBiometricKey();
  auto& config = db.dao<AppConfigDao>();
  config.setValue(QStringLiteral("encryption_enabled"), QStringLiteral("0"));
  config.setValue(QStringLiteral("biometric_enabled"), QStringLiteral("0"));
}

}  // namespace cw
