#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <optional>

#include "core/security/secure_bytes.h"
#include "platform/secure_storage.h"

namespace cw {

// The credential-store entries of the storage and key layer. Keys are used
// unchanged: no prefix, no namespace.
namespace SecureKey {
inline constexpr QLatin1String recoverySalt{"recovery_salt"};
inline constexpr QLatin1String pinSalt{"pin_salt"};
inline constexpr QLatin1String masterPhraseSalt{"master_phrase_salt"};
inline constexpr QLatin1String rawMasterKey{"raw_master_key"};
// The key a re-key is moving the database to, stored before the file changes
// and dropped once a bundle under it is in place (absent in older stores).
inline constexpr QLatin1String pendingMasterKey{"pending_master_key"};
inline constexpr QLatin1String wrappedMasterKey{"wrapped_master_key"};
inline constexpr QLatin1String wrappedMasterKeyPhrase{"wrapped_master_key_phrase"};
inline constexpr QLatin1String biometricHelloBlob{"biometric_hello_blob"};
inline constexpr QLatin1String biometricUnlockKeyLegacy{"biometric_unlock_key"};
inline constexpr QLatin1String autoBackupPassphraseWrapped{"auto_backup_passphrase_wrapped"};
inline constexpr QLatin1String autoBackupPassphraseLegacy{"auto_backup_passphrase"};
inline constexpr QLatin1String pinFailCount{"pin_fail_count"};
inline constexpr QLatin1String pinFailLast{"pin_fail_last"};
inline constexpr QLatin1String customDbLocationPath{"custom_db_location_path"};
inline constexpr QLatin1String customDbLocationSource{"custom_db_location_source"};
}  // namespace SecureKey

// The system's one door to the credential store: text values under text
// keys, plus the hex forms in which bytes are stored. Every read goes to the
// store (no caching); store errors propagate unchanged.
class AppSecureStorage {
 public:
  explicit AppSecureStorage(SecureStorage& store) : store_(&store) {}

  std::optional<QString> read(const QString& key) const { return store_->read(key); }
  void write(const QString& key, const QString& value) const { store_->write(key, value); }
  // Deleting an absent key is no error.
  void remove(const QString& key) const { store_->remove(key); }
  void deleteAll() const { store_->deleteAll(); }
  bool contains(const QString& key) const { return store_->containsKey(key); }

  // Bytes stored as lower-case hex. nullopt when absent; FormatError when the
  // stored text is not hex.
  std::optional<QByteArray> readBytes(const QString& key) const;
  void writeBytes(const QString& key, const QByteArray& bytes) const;
  // The same for secret bytes: decoded into a wiped buffer, null when absent.
  KeyBytes readSecret(const QString& key) const;
  void writeSecret(const QString& key, const SecureBytes& bytes) const;

  SecureStorage& store() const { return *store_; }

 private:
  SecureStorage* store_;
};

}  // namespace cw
