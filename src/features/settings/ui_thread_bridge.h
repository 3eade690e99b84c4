#pragma once

#include <functional>

#include "platform/secure_storage.h"

namespace cw {

// Runs `work` on the application's thread and waits for it; an exception it
// throws is rethrown here. On that thread itself it runs at once. Work
// started from a worker must never wait on that worker (no deadlock then).
void runOnUiThread(const std::function<void()>& work);

// A credential store whose every call runs on the application's thread, for
// work on a worker (the platform store is made for one thread).
class UiThreadSecureStorage : public SecureStorage {
 public:
  explicit UiThreadSecureStorage(SecureStorage& inner) : inner_(inner) {}
  std::optional<QString> read(const QString& key) override;
  void write(const QString& key, const QString& value) override;
  void remove(const QString& key) override;
  void deleteAll() override;

 private:
  SecureStorage& inner_;
};

}  // namespace cw
