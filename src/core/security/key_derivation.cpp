/*
 * Stretches a secret text and a salt into a 32-byte key with PBKDF2, wiping the temporary UTF-8
 * copy on success and on failure; hyphen removal is a separate step for the caller.
 */
#include "core/security/key_derivation.h"

#include "core/security/crypto.h"

namespace cw {

KeyBytes deriveKey(const QString& secret, const QByteArray& salt, int iterations) {
  QByteArray password = secret.toUtf8();
  try {
    KeyBytes key = crypto::pbkdf2Sha256(password, salt, iterations, crypto::kKeyBytes);
    wipeBytes(password);
    return key;
  } catch (...) {
    wipeBytes(password);
    throw;
  }
}

QString normalizeRecoveryKey(const QString& typed) {
  QString out = typed;
  out.remove(QLatin1Char('-'));
  return out;
}

}  // namespace cw
