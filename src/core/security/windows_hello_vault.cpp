/*
 * Asks the channel whether Windows Hello is available before each request and turns an empty
 * signature into HelloMissingValueError, so a caller gets either non-empty bytes or an exception.
 */
#include "core/security/windows_hello_vault.h"

namespace cw {

// Asked anew on every call, since no answer is kept between calls.
void WindowsHelloVault::requireAvailable() {
  if (!channel_->isAvailable())
    throw HelloPlatformError(QStringLiteral("NotAvailable"), QStringLiteral("Windows Hello is not available"));
}

QByteArray WindowsHelloVault::create(const QByteArray& challenge) {
  requireAvailable();
  QByteArray signature = channel_->create(challenge);
  if (signature.isEmpty()) throw HelloMissingValueError(QStringLiteral("Windows Hello create returned no value"));
  return signature;
}

QByteArray WindowsHelloVault::sign(const QByteArray& challenge) {
  requireAvailable();
  QByteArray signature = channel_->sign(challenge);
  if (signature.isEmpty()) throw HelloMissingValueError(QStringLiteral("Windows Hello sign returned no value"));
  return signature;
}

void WindowsHelloVault::remove() {
  requireAvailable();
  channel_->remove();
}

}  // namespace cw
