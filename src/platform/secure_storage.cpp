/*
 * Keeps credentials in a hash map; every operation passes check() first, so an unreachable store
 * neither reads nor changes anything.
 */
#include "platform/secure_storage.h"

namespace cw {

void InMemorySecureStorage::check() const {
  if (unreachable_) throw SecureStorageUnreachable(QStringLiteral("The credential store is not reachable"));
}

std::optional<QString> InMemorySecureStorage::read(const QString& key) {
  check();
  auto it = values_.constFind(key);
  if (it == values_.constEnd()) return std::nullopt;
  return it.value();
}

void InMemorySecureStorage::write(const QString& key, const QString& value) {
  check();
  if (!failNextWriteOf_.isEmpty() && key == failNextWriteOf_) {
    // Disarmed before the throw, since nothing after it runs. The failed write counts too, so one
    // failure and its retry raise writes_ by two.
    failNextWriteOf_.clear();
    values_.insert(key, value);
    ++writes_;
    throw SecureStorageError(QStringLiteral("Credential store: writing \"%1\": the credential store did not answer in time").arg(key));
  }
  values_.insert(key, value);
  ++writes_;
}

void InMemorySecureStorage::remove(const QString& key) {
  check();
  values_.remove(key);
}

void InMemorySecureStorage::deleteAll() {
  check();
  values_.clear();
}

}  // namespace cw
