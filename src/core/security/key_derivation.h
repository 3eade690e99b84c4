#pragma once

#include <QByteArray>
#include <QString>

#include "core/security/secure_bytes.h"

namespace cw {

// PBKDF2-HMAC-SHA256 iterations for every user secret (PIN, master phrase,
// recovery key, backup password).
inline constexpr int kKeyDerivationIterations = 100000;

// 32 bytes from the UTF-8 bytes of `secret`, exactly as given, and `salt`.
// Never fails for any text or salt. `iterations` is lowered only by tests.
[[nodiscard]] KeyBytes deriveKey(const QString& secret, const QByteArray& salt,
                                 int iterations = kKeyDerivationIterations);

// The typed recovery key with every "-" removed; nothing else changes (no
// trimming, no case change).
QString normalizeRecoveryKey(const QString& typed);

}  // namespace cw
