#include "core/security/secure_bytes.h"

#include <openssl/crypto.h>

namespace cw {

void SecureBytes::wipe() {
  if (!bytes_.empty()) OPENSSL_cleanse(bytes_.data(), bytes_.size());
}

bool SecureBytes::isAllZero() const {
  for (unsigned char b : bytes_)
    if (b != 0) return false;
  return true;
}

void wipeBytes(QByteArray& bytes) {
  if (!bytes.isEmpty()) {
    bytes.detach();
    OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
  }
}

}  // namespace cw
