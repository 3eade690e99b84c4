#pragma once

#include <QFuture>
#include <QString>
#include <functional>
#include <optional>

#include "core/security/secure_bytes.h"

namespace cw {

class AppDatabase;
class KeyManager;

// Moves an account without security (its random key stored unwrapped) to a
// database keyed by a recovery key. The steps the onboarding provider owns
// come in as functions so a failure can be injected.
struct SecurityUpgradeSteps {
  const KeyManager* keys = nullptr;
  std::function<QFuture<void>()> checkpointToFidb;  // never fails to its caller
  std::function<void(const QString& recoveryKey, const SecureBytes& masterKey)> wireRecoveryKey;
};

// Re-keys the open session's database under the key derived from
// `recoveryKey` and returns that key, now also the session's.
//
// At every point the stored unwrapped key opens the database the next start
// will find: the re-key is proven on a second connection and the stored key
// replaced at once; if either fails the database goes back to the old key.
// A later failure (wiring the recovery key) leaves the new key stored and
// the bundle rewritten under it. Throws on any failure.
KeyBytes rekeySessionToRecoveryKey(const SecurityUpgradeSteps& steps, const QString& recoveryKey);

// The last step: an optional PIN wrapping (with its onboarding step and
// flag), then the unwrapped key deleted. Throws; may be run again.
void completeSecurityUpgrade(const KeyManager& keys, AppDatabase& db, const SecureBytes& masterKey,
                             const std::optional<QString>& pin);

}  // namespace cw
