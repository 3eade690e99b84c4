#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "core/database/file_system_port.h"

class QTemporaryDir;

namespace cw {

class AppDatabase;
class DatabaseExecutor;
class SecureBytes;

// A copy of an encrypted database file as of its last commit. Taken on the
// thread that writes the file, between two of its transactions (a memory
// copy of the file, no lock kept), so a worker can read the copy for as long
// as it needs while that thread goes on writing.
class DatabaseSnapshot {
 public:
  // The bytes of `path` as last committed. `writer` is the connection that
  // has the file open (null when none): inside one of its transactions, or
  // beside a journal that still holds changes, the copy is refused with a
  // StateError. A journal left by a killed process before any page changed
  // is ignored, as SQLite ignores it.
  static QByteArray readCommitted(FileSystemPort& fs, const QString& path, AppDatabase* writer);

  // A snapshot of `db`'s own file, keyed by the raw 32-byte `key` (the
  // file's key), to be opened under `tempRoot` (a private folder is made
  // there when the copy is opened).
  static std::shared_ptr<DatabaseSnapshot> take(AppDatabase& db, const SecureBytes& key, const QString& tempRoot);
  // Whether `db` lives in a file a snapshot can copy (not only in memory).
  static bool canTake(AppDatabase& db);

  ~DatabaseSnapshot();
  DatabaseSnapshot(const DatabaseSnapshot&) = delete;
  DatabaseSnapshot& operator=(const DatabaseSnapshot&) = delete;

  const QByteArray& bytes() const { return bytes_; }
  // Writes the copy into an owner-only folder and opens it with the
  // original's key; the connection belongs to the calling thread (a worker)
  // and the files go with the snapshot. Read-only use: nothing migrates it.
  AppDatabase& open();

 private:
  DatabaseSnapshot() = default;

  QByteArray bytes_;
  QString tempRoot_;
  std::shared_ptr<QString> path_;
  std::unique_ptr<DatabaseExecutor> executor_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<AppDatabase> db_;
};

}  // namespace cw
