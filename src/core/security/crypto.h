#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

#include "base/errors.h"
#include "core/security/secure_bytes.h"

namespace cw {

// The crypto library refused an operation (out of memory, no entropy).
class CryptoError : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("CryptoException"); }
};

namespace crypto {

inline constexpr int kKeyBytes = 32;
inline constexpr int kGcmNonceBytes = 12;
inline constexpr int kGcmTagBytes = 16;

// Bytes from the operating system's secure random source. Throws CryptoError.
QByteArray randomBytes(int count);
KeyBytes randomKey();

QByteArray sha256(const QByteArray& data);

// SHA-256 over a stream of chunks.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void addData(const char* data, qint64 size);
  void addData(const QByteArray& data) { addData(data.constData(), data.size()); }
  QByteArray result();  // 32 bytes; the object is spent afterwards

 private:
  struct Ctx;
  std::unique_ptr<Ctx> ctx_;
};

// PBKDF2 with HMAC-SHA256 (RFC 8018).
KeyBytes pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);
// HKDF with SHA-256 (RFC 5869).
KeyBytes hkdfSha256(const SecureBytes& ikm, const QByteArray& salt, const QByteArray& info, int length);

struct GcmSealed {
  QByteArray ciphertext;  // as long as the plaintext
  QByteArray tag;         // 16 bytes
};
// AES-256-GCM, optionally over associated data. The key must be 32 bytes.
GcmSealed aes256GcmEncrypt(const SecureBytes& key, const QByteArray& nonce, const char* plaintext, qint64 size,
                           const QByteArray& aad = {});
// The plaintext, or null when the key, nonce or tag does not authenticate the
// ciphertext (including a key or tag of the wrong length). Never throws for
// bad input.
KeyBytes aes256GcmDecrypt(const SecureBytes& key, const QByteArray& nonce, const QByteArray& ciphertext,
                          const QByteArray& tag);
// The same into a plain byte array, for large non-key data (attachments).
std::optional<QByteArray> aes256GcmDecryptBytes(const SecureBytes& key, const QByteArray& nonce,
                                                const QByteArray& ciphertext, const QByteArray& tag,
                                                const QByteArray& aad = {});
// AES-256-CBC with PKCS7 padding, decrypt only (old backup files). Null for
// any failure: wrong key length, empty or unaligned input, bad padding.
std::optional<QByteArray> aes256CbcDecrypt(const SecureBytes& key, const QByteArray& iv, const QByteArray& ciphertext);

// Lower-case hex of secret bytes; the caller wipes the text (wipeText).
QString secretToHex(const SecureBytes& bytes);
// Decodes hex text straight into a wiped-on-destruction buffer. Throws
// FormatError for text that is not hex.
KeyBytes secretFromHex(QStringView hex);
// Overwrites the characters of a text that held a secret.
void wipeText(QString& text);

}  // namespace crypto
}  // namespace cw
