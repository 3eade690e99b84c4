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
  // Never fails to its caller; a successful one settles a pending key.
  std::function<QFuture<void>()> checkpointToFidb;
  // `phraseKey`: the recovery key derived as master phrase.
  std::function<void(const QString& recoveryKey, const SecureBytes& masterKey, const SecureBytes& phraseKey)>
      wireRecoveryKey;
  // Throws unless a second connection reads the file at `path` under `key`;
  // null: the real one. Runs on a worker.
  std::function<void(const QString& path, const SecureBytes& key)> proveKeyOpens;
};

// Re-keys the open session's database under the key derived from
// `recoveryKey`; the answer is that key, now also the session's, on the
// application's thread once the re-keyed database is in the bundle and the
// stored unwrapped key is the new one.
//
// At every moment a start finds a stored key that opens the file and the
// bundle: the new key is stored as the pending key before the file is
// re-keyed (the start tries it after the stored one), and it replaces the
// stored key only once a checkpoint proved a bundle under it opens. A
// refused store write before the re-key changes nothing; a re-key that does
// not prove itself on a second connection is undone, and the pending key
// dropped once the file is proven back under the old one. Any failure ends
// the future with its error; a failed wiring or checkpoint leaves the file
// under the new key, still opened by the pending key.
//
// The key stretching and the re-key with its proof run on workers, so the
// window keeps turning. For the re-key the session's connection is lent to
// the worker: meanwhile statements are refused (DatabaseBusyError), live
// queries and checkpoints wait, and the session takes the new key in the
// turn the connection comes back.
QFuture<KeyBytes> rekeySessionToRecoveryKey(SecurityUpgradeSteps steps, const QString& recoveryKey);

// The last step: an optional PIN wrapping (with its onboarding step and
// flag), then the unwrapped keys deleted. Throws; may be run again.
void completeSecurityUpgrade(const KeyManager& keys, AppDatabase& db, const SecureBytes& masterKey,
                             const std::optional<QString>& pin);

}  // namespace cw
