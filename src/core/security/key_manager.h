#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <atomic>
#include <optional>

#include "core/security/app_secure_storage.h"
#include "core/security/key_derivation.h"
#include "core/security/secure_bytes.h"

namespace cw {

class HelloChannelPort;

// Owns every credential-store entry that holds or protects the master key:
// salts, the unwrapped key of an account without security, and the wrappings
// under the PIN, the master phrase, Windows Hello and (for the automatic
// backups' passphrase) the master key itself.
//
// Keys in and out are 32-byte buffers; a null KeyBytes means "none". A wrong
// PIN, phrase or signature answers none, never an exception. Store errors and
// stored text that is not hex propagate.
class KeyManager {
 public:
  static constexpr int kSaltBytes = 32;
  static constexpr int kChallengeBytes = 32;

  // `hello` may be null where there is no Windows Hello channel at all.
  explicit KeyManager(SecureStorage& store, HelloChannelPort* hello = nullptr,
                      int iterations = kKeyDerivationIterations);

  QByteArray getOrCreateRecoverySalt() const;
  QByteArray getOrCreatePinSalt() const;
  QByteArray getOrCreateMasterPhraseSalt() const;

  [[nodiscard]] KeyBytes derivePinKey(const QString& pin) const;
  // The phrase as passed (a recovery key serving as phrase keeps its hyphens).
  [[nodiscard]] KeyBytes derivePhraseKey(const QString& phrase) const;
  // The recovery key with its hyphens removed.
  [[nodiscard]] KeyBytes deriveRecoveryKey(const QString& recoveryKey) const;
  // The same two without holding this thread: the salt is read (or made)
  // here, the stretching runs on a worker, whose thread the answer comes on.
  [[nodiscard]] QFuture<KeyBytes> derivePhraseKeyInBackground(const QString& phrase) const;
  [[nodiscard]] QFuture<KeyBytes> deriveRecoveryKeyInBackground(const QString& recoveryKey) const;

  [[nodiscard]] KeyBytes generateAndSaveRawMasterKey() const;
  [[nodiscard]] KeyBytes loadRawMasterKey() const;
  // Replaces the unwrapped key (the security upgrade keeps it in step with a re-key).
  void saveRawMasterKey(const SecureBytes& masterKey) const;
  bool hasRawMasterKey() const;
  void deleteRawMasterKey() const;

  // A key change in progress: the new key is stored here before the file is
  // re-keyed, so a start after a crash at any moment finds a key that opens
  // it; it replaces the unwrapped key once a bundle under it is in place.
  void savePendingMasterKey(const SecureBytes& masterKey) const;
  [[nodiscard]] KeyBytes loadPendingMasterKey() const;
  void deletePendingMasterKey() const;

  void saveWrappedMasterKey(const SecureBytes& masterKey, const SecureBytes& pinKey) const;
  [[nodiscard]] KeyBytes unwrapMasterKey(const SecureBytes& pinKey) const;
  bool hasWrappedMasterKey() const;
  void clearWrappedMasterKey() const;

  // Nothing unwraps this wrapping; only its presence is tested.
  void saveMasterPhraseWrappedKey(const SecureBytes& masterKey, const SecureBytes& phraseKey) const;
  bool hasMasterPhraseSet() const;

  // Enrols Windows Hello; its errors propagate before anything is written.
  void saveKeyForBiometric(const SecureBytes& masterKey) const;
  // Asks Windows Hello to sign. None on a platform error or a different
  // signature; a missing-value error propagates.
  [[nodiscard]] KeyBytes loadKeyForBiometric() const;
  bool hasBiometricKey() const;
  void clearBiometricKey() const;

  void saveAutoBackupPassphrase(const QString& passphrase, const SecureBytes& masterKey) const;
  [[nodiscard]] std::optional<QString> loadAutoBackupPassphrase(const SecureBytes& masterKey) const;
  [[nodiscard]] std::optional<QString> migrateLegacyAutoBackupPassphrase(const SecureBytes& masterKey) const;

  // The wrapped form: 12-byte nonce, AES-256-GCM ciphertext, 16-byte tag.
  static QByteArray wrap(const char* plaintext, qint64 size, const SecureBytes& key);
  static QByteArray wrap(const SecureBytes& plaintext, const SecureBytes& key);
  // None for a blob under 28 bytes or one that does not authenticate.
  static KeyBytes unwrap(const QByteArray& blob, const SecureBytes& key);

  const AppSecureStorage& storage() const { return storage_; }
  // Counts the writes this object made (or tried) to what a checkpoint reads
  // of the store (the salts, the pending key), so a reader that keeps what
  // it read knows when to read again.
  quint64 revision() const { return revision_.load(); }

 private:
  // Counts one write once it has ended, whether it succeeded or not.
  struct CountedWrite {
    std::atomic<quint64>& revision;
    ~CountedWrite() { ++revision; }
  };
  QByteArray getOrCreateSalt(const QString& key) const;
  KeyBytes derive(const QString& secret, const QString& saltKey) const;
  QFuture<KeyBytes> deriveInBackground(QString secret, const QString& saltKey) const;
  KeyBytes migrateLegacyBiometricKey(const SecureBytes& masterKey) const;

  AppSecureStorage storage_;
  HelloChannelPort* hello_;
  int iterations_;
  mutable std::atomic<quint64> revision_{0};
};

}  // namespace cw
