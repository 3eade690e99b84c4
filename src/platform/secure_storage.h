#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "base/errors.h"

namespace cw {

// The credential store could not be reached, or refused an operation. Never
// a silent "not found".
class SecureStorageError : public Error {
 public:
  using Error::Error;
  QString kind() const override { return QStringLiteral("SecureStorageException"); }
};

// The credential store cannot be reached at all (no session bus, nobody
// serving the store), as opposed to one that refused or did not answer.
class SecureStorageUnreachable : public SecureStorageError {
 public:
  using SecureStorageError::SecureStorageError;
};

// Per-user encrypted text values (the OS credential store). Synchronous:
// each call returns when the store answered. Every backend keeps an index of
// the keys it wrote, so deleteAll reaches all of them.
class SecureStorage {
 public:
  virtual ~SecureStorage() = default;
  // nullopt when the key is absent. Throws SecureStorageError when unreachable.
  virtual std::optional<QString> read(const QString& key) = 0;
  virtual void write(const QString& key, const QString& value) = 0;
  virtual void remove(const QString& key) = 0;
  virtual void deleteAll() = 0;
  virtual bool containsKey(const QString& key) { return read(key).has_value(); }
};

// For tests and the demo: values in memory; can be switched to "unreachable".
class InMemorySecureStorage : public SecureStorage {
 public:
  std::optional<QString> read(const QString& key) override;
  void write(const QString& key, const QString& value) override;
  void remove(const QString& key) override;
  void deleteAll() override;

  void setUnreachable(bool unreachable) { unreachable_ = unreachable; }
  // The next write of `key` is kept but answers as a store that did not
  // answer in time would (the worst case: the value landed late); later
  // writes succeed.
  void failNextWriteOf(const QString& key) { failNextWriteOf_ = key; }
  QStringList keys() const { return values_.keys(); }
  int writeCount() const { return writes_; }

 private:
  void check() const;
  QHash<QString, QString> values_;
  bool unreachable_ = false;
  QString failNextWriteOf_;
  int writes_ = 0;
};

// The credential store of this platform (the Secret Service on Linux).
std::unique_ptr<SecureStorage> createDefaultSecureStorage();

}  // namespace cw
