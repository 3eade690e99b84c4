#include "features/settings/dev_access_code.h"

#include <openssl/crypto.h>

#include "core/security/crypto.h"
#include "features/settings/dev_access_settings.h"

namespace cw {

namespace {

QByteArray digestOf(const QByteArray& salt, const QString& code) { return crypto::sha256(salt + code.toUtf8()); }

}  // namespace

DevAccessCode DevAccessCode::fromBuild() {
  const QByteArray digest = QByteArray::fromHex(QByteArrayLiteral(COINWREN_DEV_ACCESS_SHA256));
  return {QByteArrayLiteral(COINWREN_DEV_ACCESS_SALT), digest.size() == 32 ? digest : QByteArray()};
}

DevAccessCode DevAccessCode::fromCode(const QString& code, const QByteArray& salt) {
  return {salt, digestOf(salt, code)};
}

bool DevAccessCode::matches(const QString& entered) const {
  if (!configured()) return false;
  const QByteArray candidate = digestOf(salt_, entered);
  return CRYPTO_memcmp(candidate.constData(), digest_.constData(), 32) == 0;
}

}  // namespace cw
