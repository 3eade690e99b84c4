/*
 * Creates, stores and recovers the master key in its plain and encrypted forms. A PIN or phrase is
 * stretched with its own stored salt into a key that encrypts the master key into one blob in the
 * credential store; unlocking by PIN repeats the derivation and decrypts, and a failed tag check
 * yields null. Windows Hello follows the same path with a hashed signature as the key. A salt has
 * to outlive the blobs that depend on it, since a new one derives a different key. Writes to salts
 * and the pending key raise a shared revision counter.
 */
#include "core/security/key_manager.h"

#include <QtConcurrent/QtConcurrentRun>

#include "core/security/crypto.h"
#include "core/security/windows_hello_vault.h"

namespace cw {

namespace {

// SHA-256 of the Windows Hello signature is the wrapping key.
KeyBytes helloWrapKey(const QByteArray& signature) {
  const QByteArray digest = crypto::sha256(signature);
  return makeKey(digest);
}

// A null channel is reported as the same exception type as a platform failure, so callers that
// catch HelloPlatformError handle both cases in one place.
WindowsHelloVault vaultFor(HelloChannelPort* hello) {
  if (!hello)
    throw HelloPlatformError(QStringLiteral("NotAvailable"), QStringLiteral("Windows Hello is not available"));
  return WindowsHelloVault(*hello);
}

}  // namespace

KeyManager::KeyManager(SecureStorage& store, HelloChannelPort* hello, int iterations)
    : storage_(store), hello_(hello), iterations_(iterations) {}

QByteArray KeyManager::getOrCreateSalt(const QString& key) const {
  if (auto stored = storage_.readBytes(key)) return *stored;
  const QByteArray salt = crypto::randomBytes(kSaltBytes);
  // The guard raises the revision in its destructor, after the write has ended or thrown, so
  // declare it before the write. A salt that was already stored returns earlier and leaves the
  // counter alone.
  const CountedWrite counted{revision_};
  storage_.writeBytes(key, salt);
  return salt;
}

QByteArray KeyManager::getOrCreateRecoverySalt() const { return getOrCreateSalt(SecureKey::recoverySalt); }
QByteArray KeyManager::getOrCreatePinSalt() const { return getOrCreateSalt(SecureKey::pinSalt); }
QByteArray KeyManager::getOrCreateMasterPhraseSalt() const { return getOrCreateSalt(SecureKey::masterPhraseSalt); }

KeyBytes KeyManager::derive(const QString& secret, const QString& saltKey) const {
  return deriveKey(secret, getOrCreateSalt(saltKey), iterations_);
}

KeyBytes KeyManager::derivePinKey(const QString& pin) const { return derive(pin, SecureKey::pinSalt); }
KeyBytes KeyManager::derivePhraseKey(const QString& phrase) const {
  return derive(phrase, SecureKey::masterPhraseSalt);
}
KeyBytes KeyManager::deriveRecoveryKey(const QString& recoveryKey) const {
  QString normalized = normalizeRecoveryKey(recoveryKey);
  KeyBytes key = derive(normalized, SecureKey::recoverySalt);
  crypto::wipeText(normalized);
  return key;
}

// The salt is fetched on the calling thread, so the worker never touches the store. A store error
// comes back as a failed future instead of being thrown, which leaves callers one place to handle
// errors.
QFuture<KeyBytes> KeyManager::deriveInBackground(QString secret, const QString& saltKey) const {
  QByteArray salt;
  try {
    salt = getOrCreateSalt(saltKey);
  } catch (...) {
    crypto::wipeText(secret);
    return QtFuture::makeExceptionalFuture<KeyBytes>(std::current_exception());
  }
  // The lambda captures values and not `this`, so the manager may be destroyed while the worker
  // still runs. It is mutable because wiping changes the captured secret.
  return QtConcurrent::run([secret = std::move(secret), salt, iterations = iterations_]() mutable {
    KeyBytes key = deriveKey(secret, salt, iterations);
    crypto::wipeText(secret);
    return key;
  });
}

QFuture<KeyBytes> KeyManager::derivePhraseKeyInBackground(const QString& phrase) const {
  return deriveInBackground(phrase, SecureKey::masterPhraseSalt);
}

QFuture<KeyBytes> KeyManager::deriveRecoveryKeyInBackground(const QString& recoveryKey) const {
  return deriveInBackground(normalizeRecoveryKey(recoveryKey), SecureKey::recoverySalt);
}

KeyBytes KeyManager::generateAndSaveRawMasterKey() const {
  KeyBytes key = crypto::randomKey();
  // The key is stored before it is returned: if the write throws, no caller ends up using a key
  // that was not saved.
  storage_.writeSecret(SecureKey::rawMasterKey, *key);
  return key;
}

KeyBytes KeyManager::loadRawMasterKey() const { return storage_.readSecret(SecureKey::rawMasterKey); }
void KeyManager::saveRawMasterKey(const SecureBytes& masterKey) const {
  storage_.writeSecret(SecureKey::rawMasterKey, masterKey);
}
bool KeyManager::hasRawMasterKey() const { return storage_.contains(SecureKey::rawMasterKey); }
void KeyManager::deleteRawMasterKey() const { storage_.remove(SecureKey::rawMasterKey); }

void KeyManager::savePendingMasterKey(const SecureBytes& masterKey) const {
  const CountedWrite counted{revision_};
  storage_.writeSecret(SecureKey::pendingMasterKey, masterKey);
}
KeyBytes KeyManager::loadPendingMasterKey() const { return storage_.readSecret(SecureKey::pendingMasterKey); }
void KeyManager::deletePendingMasterKey() const {
  const CountedWrite counted{revision_};
  storage_.remove(SecureKey::pendingMasterKey);
}

QByteArray KeyManager::wrap(const char* plaintext, qint64 size, const SecureBytes& key) {
  // GCM requires that a nonce is not reused under the same key, so each call draws a new one.
  // Wrapping the same key twice therefore gives different blobs, and the nonce travels in front
  // for unwrap to find.
  const QByteArray nonce = crypto::randomBytes(crypto::kGcmNonceBytes);
  crypto::GcmSealed sealed = crypto::aes256GcmEncrypt(key, nonce, plaintext, size);
  return nonce + sealed.ciphertext + sealed.tag;
}

QByteArray KeyManager::wrap(const SecureBytes& plaintext, const SecureBytes& key) {
  return wrap(reinterpret_cast<const char*>(plaintext.data()), static_cast<qint64>(plaintext.size()), key);
}

KeyBytes KeyManager::unwrap(const QByteArray& blob, const SecureBytes& key) {
  constexpr int kOverhead = crypto::kGcmNonceBytes + crypto::kGcmTagBytes;
  // A wrapped 32-byte key is 60 bytes: nonce 0 to 11, ciphertext 12 to 43, tag 44 to 59. Under 28
  // bytes the nonce and tag would overlap and the ciphertext length would be negative; exactly 28
  // passes with an empty ciphertext.
  if (blob.size() < kOverhead) return nullptr;
  const QByteArray nonce = blob.left(crypto::kGcmNonceBytes);
  const QByteArray tag = blob.right(crypto::kGcmTagBytes);
  const QByteArray ciphertext = blob.mid(crypto::kGcmNonceBytes, blob.size() - kOverhead);
  return crypto::aes256GcmDecrypt(key, nonce, ciphertext, tag);
}

void KeyManager::saveWrappedMasterKey(const SecureBytes& masterKey, const SecureBytes& pinKey) const {
  storage_.writeBytes(SecureKey::wrappedMasterKey, wrap(masterKey, pinKey));
}

// Null covers both a missing entry and a key that does not authenticate; hasWrappedMasterKey tells
// the two apart.
KeyBytes KeyManager::unwrapMasterKey(const SecureBytes& pinKey) const {
  auto blob = storage_.readBytes(SecureKey::wrappedMasterKey);
  if (!blob) return nullptr;
  return unwrap(*blob, pinKey);
}

bool KeyManager::hasWrappedMasterKey() const { return storage_.contains(SecureKey::wrappedMasterKey); }
void KeyManager::clearWrappedMasterKey() const { storage_.remove(SecureKey::wrappedMasterKey); }

void KeyManager::saveMasterPhraseWrappedKey(const SecureBytes& masterKey, const SecureBytes& phraseKey) const {
  storage_.writeBytes(SecureKey::wrappedMasterKeyPhrase, wrap(masterKey, phraseKey));
}

bool KeyManager::hasMasterPhraseSet() const { return storage_.contains(SecureKey::wrappedMasterKeyPhrase); }

void KeyManager::saveKeyForBiometric(const SecureBytes& masterKey) const {
  // The random challenge is stored in clear before the wrapped key, because loading must have the
  // same bytes signed again: only an identical signature hashes to the same wrapping key. For a
  // 32-byte master key the entry is 32 + 60 = 92 bytes.
  const QByteArray challenge = crypto::randomBytes(kChallengeBytes);
  QByteArray signature = vaultFor(hello_).create(challenge);
  KeyBytes wrapKey = helloWrapKey(signature);
  wipeBytes(signature);
  storage_.writeBytes(SecureKey::biometricHelloBlob, challenge + wrap(masterKey, *wrapKey));
  // Removed last, so a failed enrolment or write leaves the older entry usable. It also has to go,
  // because loadKeyForBiometric looks at it first.
  storage_.remove(SecureKey::biometricUnlockKeyLegacy);
}

KeyBytes KeyManager::migrateLegacyBiometricKey(const SecureBytes& masterKey) const {
  try {
    saveKeyForBiometric(masterKey);
  } catch (...) {
    return nullptr;  // the older entry stays for the next attempt
  }
  return copyOfKey(masterKey);
}

KeyBytes KeyManager::loadKeyForBiometric() const {
  // While the older entry exists, the result depends on enrolling Windows Hello: the key is
  // returned only if saveKeyForBiometric succeeds, otherwise null. Later loads then take the
  // challenge and signature path below.
  if (KeyBytes legacy = storage_.readSecret(SecureKey::biometricUnlockKeyLegacy))
    return migrateLegacyBiometricKey(*legacy);
  auto blob = storage_.readBytes(SecureKey::biometricHelloBlob);
  if (!blob) return nullptr;
  if (blob->size() < kChallengeBytes) return nullptr;
  const QByteArray challenge = blob->left(kChallengeBytes);
  QByteArray signature;
  try {
    signature = vaultFor(hello_).sign(challenge);
  } catch (const HelloPlatformError&) {
    return nullptr;
  }
  KeyBytes wrapKey = helloWrapKey(signature);
  wipeBytes(signature);
  // A signature other than the one made at enrolment gives another wrapping key, so the tag check
  // fails and the answer is null rather than wrong key bytes.
  return unwrap(blob->mid(kChallengeBytes), *wrapKey);
}

bool KeyManager::hasBiometricKey() const {
  return storage_.contains(SecureKey::biometricUnlockKeyLegacy) || storage_.contains(SecureKey::biometricHelloBlob);
}

// Both store entries are removed even when the vault reports a platform error or there is no
// channel, so hasBiometricKey turns false once the removals succeed.
void KeyManager::clearBiometricKey() const {
  try {
    vaultFor(hello_).remove();
  } catch (const HelloPlatformError&) {
    // No credential, or no Windows Hello: nothing to remove there.
  }
  storage_.remove(SecureKey::biometricHelloBlob);
  storage_.remove(SecureKey::biometricUnlockKeyLegacy);
}

void KeyManager::saveAutoBackupPassphrase(const QString& passphrase, const SecureBytes& masterKey) const {
  QByteArray utf8 = passphrase.toUtf8();
  const QByteArray blob = wrap(utf8.constData(), utf8.size(), masterKey);
  wipeBytes(utf8);
  // The encrypted entry is written before the older one is removed, so a failing write does not
  // lose the passphrase.
  storage_.writeBytes(SecureKey::autoBackupPassphraseWrapped, blob);
  storage_.remove(SecureKey::autoBackupPassphraseLegacy);
}

std::optional<QString> KeyManager::loadAutoBackupPassphrase(const SecureBytes& masterKey) const {
  auto blob = storage_.readBytes(SecureKey::autoBackupPassphraseWrapped);
  if (!blob) return std::nullopt;
  KeyBytes plain = unwrap(*blob, masterKey);
  if (!plain) return std::nullopt;
  return QString::fromUtf8(reinterpret_cast<const char*>(plain->data()), static_cast<qsizetype>(plain->size()));
}

std::optional<QString> KeyManager::migrateLegacyAutoBackupPassphrase(const SecureBytes& masterKey) const {
  std::optional<QString> legacy = storage_.read(SecureKey::autoBackupPassphraseLegacy);
  if (!legacy) return std::nullopt;
  // If saving throws, the exception reaches the caller and the passphrase is not returned.
  saveAutoBackupPassphrase(*legacy, masterKey);
  return legacy;
}

}  // namespace cw
