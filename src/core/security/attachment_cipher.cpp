/*
 * Encrypts and decrypts attachments under a vault key and builds the paths of their files. Both
 * directions first get the key through requireKey, which needs the current session's database and
 * master key; vaultKey then reads the stored key, or derives and stores it on first use. The file
 * form reads the whole ciphertext into memory and goes on through decrypt. The iv and tag are not
 * part of the ciphertext, so the caller has to keep all three together.
 */
#include "core/security/attachment_cipher.h"

#include <QFile>
#include <QRegularExpression>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/security/crypto.h"

namespace cw {

namespace {

const QString kVaultKeyConfig = QStringLiteral("vault_key");

KeyBytes readStoredVaultKey(AppDatabase& db) {
  std::optional<QString> hex = db.dao<AppConfigDao>().getValue(kVaultKeyConfig);
  if (!hex) return nullptr;
  KeyBytes key = crypto::secretFromHex(*hex);
  crypto::wipeText(*hex);
  return key;
}

void storeVaultKey(AppDatabase& db, const SecureBytes& key) {
  QString hex = crypto::secretToHex(key);
  db.dao<AppConfigDao>().setValue(kVaultKeyConfig, hex);
  crypto::wipeText(hex);
}

KeyBytes requireKey() {
  AppSession* session = AppSession::current();
  if (!session || !session->key()) throw StateError(QStringLiteral("Session is locked: no active key"));
  // The key is looked up again for each operation and comes in a buffer of its own, not the
  // session's master key buffer.
  return AttachmentCipher::vaultKey(session->database(), *session->key());
}

[[noreturn]] void tagMismatch() {
  throw ArgumentError(QStringLiteral("Attachment decryption failed: auth tag mismatch"));
}

}  // namespace

KeyBytes AttachmentCipher::deriveVaultKey(const SecureBytes& masterKey) {
  return crypto::hkdfSha256(masterKey, QByteArray(), QByteArray(kVaultKeyInfo), crypto::kKeyBytes);
}

KeyBytes AttachmentCipher::vaultKey(AppDatabase& db, const SecureBytes& masterKey) {
  if (KeyBytes stored = readStoredVaultKey(db)) return stored;
  KeyBytes key = deriveVaultKey(masterKey);
  // Stored before it is returned: if storing throws, the caller gets no key and so encrypts
  // nothing under one that was not kept.
  storeVaultKey(db, *key);
  return key;
}

EncryptedAttachment AttachmentCipher::encrypt(const QByteArray& plaintext) {
  KeyBytes key = requireKey();
  EncryptedAttachment out;
  // GCM must not use a nonce twice under one key, and the vault key is long-lived, so each call
  // draws a new one.
  out.iv = crypto::randomBytes(crypto::kGcmNonceBytes);
  crypto::GcmSealed sealed = crypto::aes256GcmEncrypt(*key, out.iv, plaintext.constData(), plaintext.size());
  out.ciphertext = std::move(sealed.ciphertext);
  out.tag = std::move(sealed.tag);
  return out;
}

QByteArray AttachmentCipher::decrypt(const QByteArray& ciphertext, const QByteArray& iv, const QByteArray& tag) {
  KeyBytes key = requireKey();
  std::optional<QByteArray> plain = crypto::aes256GcmDecryptBytes(*key, iv, ciphertext, tag);
  // Tested as an optional, not for emptiness: an empty attachment decrypts to an empty array,
  // which is a valid result.
  if (!plain) tagMismatch();
  return std::move(*plain);
}

QByteArray AttachmentCipher::decryptFromFile(const QString& path, const QByteArray& iv, const QByteArray& tag) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Error(QStringLiteral("Cannot open attachment file: ") + file.errorString());
  const QByteArray ciphertext = file.readAll();
  // readAll cannot report a failure itself and may return only part of the data; without this
  // check a read error would show up as a tag mismatch.
  if (file.error() != QFileDevice::NoError)
    throw Error(QStringLiteral("Cannot read attachment file: ") + file.errorString());
  return decrypt(ciphertext, iv, tag);
}

bool isDocumentId(const QString& id) {
  static const QRegularExpression uuid(
      QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
  return uuid.match(id).hasMatch();
}

namespace {
QString documentPath(const QString& applicationSupport, const char* folder, const QString& id, const char* suffix) {
  // The id is checked before it is joined into the path, so text with slashes or dots ends in an
  // ArgumentError instead of naming another folder.
  if (!isDocumentId(id)) throw ArgumentError(QStringLiteral("Invalid document id"));
  return applicationSupport + QLatin1Char('/') + QLatin1String(folder) + QLatin1Char('/') + id +
         QLatin1String(suffix);
}
}  // namespace

QString attachmentFilePath(const QString& applicationSupport, const QString& documentId) {
  return documentPath(applicationSupport, "attachments", documentId, ".enc");
}

QString legacyDocumentPath(const QString& applicationSupport, const QString& documentId) {
  return documentPath(applicationSupport, "documents", documentId, "");
}

}  // namespace cw
