/*
 * Converts bytes to and from the hex text that the credential store holds. Text that does not
 * decode ends in the same FormatError message for plain and secret values, while an absent entry
 * is nullopt or null. The secret forms also wipe their hex text once it has been used, whether or
 * not the call succeeds.
 */
#include "core/security/app_secure_storage.h"

#include "core/security/crypto.h"
#include "core/utils/hex_utils.h"

namespace cw {

std::optional<QByteArray> AppSecureStorage::readBytes(const QString& key) const {
  const std::optional<QString> text = read(key);
  if (!text) return std::nullopt;
  if (text->size() % 2 != 0) throw FormatError(QStringLiteral("Stored value is not valid hexadecimal"));
  try {
    return hexToBytes(*text);
  } catch (const FormatError&) {
    throw FormatError(QStringLiteral("Stored value is not valid hexadecimal"));
  }
}

void AppSecureStorage::writeBytes(const QString& key, const QByteArray& bytes) const { write(key, bytesToHex(bytes)); }

KeyBytes AppSecureStorage::readSecret(const QString& key) const {
  std::optional<QString> text = read(key);
  if (!text) return nullptr;
  try {
    KeyBytes out = crypto::secretFromHex(*text);
    crypto::wipeText(*text);
    return out;
  } catch (...) {
    crypto::wipeText(*text);
    throw FormatError(QStringLiteral("Stored value is not valid hexadecimal"));
  }
}

void AppSecureStorage::writeSecret(const QString& key, const SecureBytes& bytes) const {
  QString hex = crypto::secretToHex(bytes);
  try {
    write(key, hex);
  } catch (...) {
    // Wiped before the rethrow, which passes the store's own error on unchanged.
    crypto::wipeText(hex);
    throw;
  }
  crypto::wipeText(hex);
}

}  // namespace cw
