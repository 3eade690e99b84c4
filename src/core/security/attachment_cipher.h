#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/security/secure_bytes.h"

namespace cw {

class AppDatabase;

struct EncryptedAttachment {
  QByteArray ciphertext;  // as long as the plaintext
  QByteArray iv;          // 12 bytes, fresh for every encryption
  QByteArray tag;         // 16 bytes
};

// The one cipher for attachments: AES-256-GCM under the vault key, a key
// derived once from the master key (HKDF-SHA256, label "coinwren-vault-v1")
// and then kept in the app-config table, so a later change of the master key
// leaves earlier attachments readable. Needs an open session.
class AttachmentCipher {
 public:
  // Plaintexts of this size or more go to a file instead of a database blob.
  static constexpr qint64 kFileThresholdBytes = 5'242'880;
  static constexpr const char* kVaultKeyInfo = "coinwren-vault-v1";

  // StateError "Session is locked: no active key" without a session.
  static EncryptedAttachment encrypt(const QByteArray& plaintext);
  // ArgumentError "Attachment decryption failed: auth tag mismatch" when the
  // ciphertext, iv or tag was altered or the vault key differs.
  static QByteArray decrypt(const QByteArray& ciphertext, const QByteArray& iv, const QByteArray& tag);
  static QByteArray decryptFromFile(const QString& path, const QByteArray& iv, const QByteArray& tag);

  // The stored vault key of `db`, derived from `masterKey` and stored when
  // absent.
  static KeyBytes vaultKey(AppDatabase& db, const SecureBytes& masterKey);
  static KeyBytes deriveVaultKey(const SecureBytes& masterKey);
};

// Document ids become file names: only UUID text (either case) is accepted.
bool isDocumentId(const QString& id);
// <application support>/attachments/<id>.enc and <application support>/documents/<id>.
// ArgumentError for an id that is not a UUID.
QString attachmentFilePath(const QString& applicationSupport, const QString& documentId);
QString legacyDocumentPath(const QString& applicationSupport, const QString& documentId);

}  // namespace cw
