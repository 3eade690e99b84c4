/*
 * Wipes, copies and compares secret bytes, using OpenSSL's cleanse because a plain memset before
 * release may be optimised away.
 */
#include "core/security/secure_bytes.h"

#include <openssl/crypto.h>

#include <cstring>

namespace cw {

void SecureBytes::wipe() {
  if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
}

bool SecureBytes::isAllZero() const {
  for (unsigned char b : bytes_)
    if (b != 0) return false;
  return true;
}

KeyBytes copyOfKey(const SecureBytes& key) {
  auto copy = std::make_shared<SecureBytes>(key.size());
  if (key.size() > 0) std::memcpy(copy->data(), key.data(), key.size());
  return copy;
}

bool sameKeyBytes(const SecureBytes& a, const SecureBytes& b) {
  // Sizes must match first, as CRYPTO_memcmp reads a.size() bytes from both; its running time does
  // not reveal where they differ.
  return a.size() == b.size() && (a.size() == 0 || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0);
}

void wipeBytes(QByteArray& bytes) {
  if (!bytes.isEmpty()) {
    bytes.detach();
    OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
  }
}

}  // namespace cw
