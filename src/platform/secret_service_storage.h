#pragma once

#include <chrono>

#include "platform/secure_storage.h"

namespace cw {

// The Linux credential store: the desktop's Secret Service (through QtKeychain).
//
// Calls block the caller until the store answered, without a nested event
// loop: the keychain jobs run on one process-wide worker thread with its own
// event loop, and the caller waits on the result with a time-out. Every
// failure (no Secret Service, a locked or refusing store, no answer in time)
// throws SecureStorageError; only a genuinely absent entry reads as nullopt.
// Nothing is ever written to a plain file, and values never reach a log.
class SecretServiceStorage : public SecureStorage {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

  explicit SecretServiceStorage(std::chrono::milliseconds timeout = kDefaultTimeout);

  std::optional<QString> read(const QString& key) override;
  void write(const QString& key, const QString& value) override;
  void remove(const QString& key) override;
  void deleteAll() override;

  // Every entry of the application is filed under this service name.
  static QString serviceName();
  // Reserved entry holding the keys written through this class (one per
  // line), so that deleteAll can reach all of them. Not usable as a key.
  static QString indexKey();

  // What to tell a user whose store is out of reach (SecureStorageUnreachable).
  static QString unreachableHint();

  // Ends the worker thread (also done when the application object goes
  // away). Every later call fails with SecureStorageError.
  static void shutdownWorker();

 private:
  std::chrono::milliseconds timeout_;
};

}  // namespace cw
