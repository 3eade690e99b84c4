#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <memory>

#include "core/database/file_system_port.h"

class QObject;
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

  // Where the file stands as `writer` sees it between two of its
  // transactions (the checks of readCommitted, which throw alike). A later
  // point equal to it means no connection wrote the file in between.
  // Worker copies tried before the copy is made on the writer's thread: a
  // 30 MB file copied there holds the window for a long moment, so a burst
  // of writes is waited out rather than raced.
  static constexpr int kWorkerCopyTries = 8;
  // The pause before worker try `tries` + 1: doubling from 10 ms, at most 640 ms.
  static int retryDelayMs(int tries);

  struct CommitPoint {
    bool hasWriter = false;
    quint64 connection = 0;
    quint64 writesEnded = 0;
    qint64 dataVersion = 0;
  };
  static CommitPoint commitPoint(FileSystemPort& fs, const QString& path, AppDatabase* writer);
  // On `writer`'s thread: no write transaction ended since `point` (this
  // connection's or another's), none is open and no journal holds changes.
  static bool unchangedSince(const CommitPoint& point, FileSystemPort& fs, const QString& path, AppDatabase* writer);
  // readCommitted without holding the thread: the file is read on a worker
  // and, back on `context`'s thread (the writer's), kept only when it was
  // not written meanwhile; else read again, the last try on this thread. A
  // refusal at the start (inside a transaction) throws here.
  static QFuture<QByteArray> readCommittedInBackground(FileSystemPort& fs, const QString& path,
                                                       std::shared_ptr<AppDatabase> writer, QObject* context);
  // take() with the copy read by readCommittedInBackground. The open
  // session's database is held until the copy is made; any other `db` must
  // outlive the future.
  static QFuture<std::shared_ptr<DatabaseSnapshot>> takeInBackground(AppDatabase& db, const SecureBytes& key,
                                                                     const QString& tempRoot, QObject* context);

  // A snapshot of `db`'s own file, keyed by the raw 32-byte `key` (the
  // file's key), to be opened under `tempRoot` (a private folder is made
  // there when the copy is opened).
  static std::shared_ptr<DatabaseSnapshot> take(AppDatabase& db, const SecureBytes& key, const QString& tempRoot);
  // Whether `db` lives in a file a snapshot can copy (not only in memory).
  static bool canTake(AppDatabase& db);
  // Throws unless `bytes`, written to a private folder under `tempRoot`,
  // open under `key` and every page reads back sound (a quick check). For a
  // copy taken around a key change, before it replaces what opens today.
  static void proveOpens(const QByteArray& bytes, const SecureBytes& key, const QString& tempRoot);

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
  static std::shared_ptr<DatabaseSnapshot> keyed(const SecureBytes& key, const QString& tempRoot);

  QByteArray bytes_;
  QString tempRoot_;
  std::shared_ptr<QString> path_;
  std::unique_ptr<DatabaseExecutor> executor_;
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<AppDatabase> db_;
};

}  // namespace cw
