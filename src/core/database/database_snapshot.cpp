/*
 * Copies an encrypted SQLite file between two transactions of its writer and reopens the copy
 * elsewhere under the same key. Each copy starts at commitPoint, which refuses an open transaction
 * or an unsettled journal. In the foreground the bytes are read right after it on the same thread;
 * in the background a worker reads them, and unchangedSince then decides on the context's thread
 * whether they count or the read is repeated. The bytes stay in memory until open() writes them to
 * a private folder and connects to that file.
 */
#include "core/database/database_snapshot.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPromise>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "core/app_session.h"
#include "core/future_delivery.h"
#include "core/database/app_database.h"
#include "core/database/sqlcipher_connection.h"
#include "base/errors.h"
#include "core/security/secure_bytes.h"

namespace cw {

namespace {

// A rollback journal whose header was never completed (the process died
// before any page of the file changed): SQLite ignores it, so the file
// itself is consistent, and the journal stays until the next write.
bool isIdleJournal(FileSystemPort& fs, const QString& path) {
  // A completed rollback journal header starts with a non-zero magic byte, so a zero there marks
  // one never filled in. A failed read answers false, and the journal then counts as unsettled.
  try {
    auto in = fs.openRead(path);
    char first = 0;
    return in->read(&first, 1) == 1 && first == 0;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// File-local helpers with a named namespace (the sources compile in batches).
namespace snapshot_copy {

// Either side file can hold what the main file lacks: a journal the pages to roll back, a
// write-ahead log commits not yet moved over. Only -journal gets the idle exception; a -wal with
// bytes in it counts as unsettled.
bool hasUnsettledJournal(FileSystemPort& fs, const QString& path) {
  const QString journal = path + QStringLiteral("-journal");
  for (const QString& side : QStringList{journal, path + QStringLiteral("-wal")}) {
    if (fs.isFile(side) && fs.fileSize(side) > 0 && !(side == journal && isIdleJournal(fs, side))) return true;
  }
  return false;
}

bool inAnyTransaction(AppDatabase& writer) { return writer.inTransaction() || writer.connection().inTransaction(); }


// One background copy's state, passed by value through the lambdas while the shared promise stays
// the same. `fs` is a plain pointer, so the file system object has to outlive the job.
struct BackgroundRead {
  FileSystemPort* fs;
  QString path;
  // Held, so the writer outlives the copy (a lock only closes it).
  std::shared_ptr<AppDatabase> writer;
  QPointer<QObject> context;
  std::shared_ptr<QPromise<QByteArray>> promise;
};

void finishRead(const BackgroundRead& job, QByteArray bytes) {
  job.promise->addResult(std::move(bytes));
  job.promise->finish();
}

void failRead(const BackgroundRead& job, std::exception_ptr failure) {
  job.promise->setException(failure);
  job.promise->finish();
}

AppDatabase* liveWriter(const BackgroundRead& job) {
  return job.writer && !job.writer->isClosed() ? job.writer.get() : nullptr;
}

void readOnWorker(BackgroundRead job, int tries);

void retryRead(BackgroundRead job, int tries, int delayMs) {
  if (!job.context) return;
  QTimer::singleShot(delayMs, job.context.data(), [job, tries] { readOnWorker(job, tries); });
}

// One try, run on the context's thread: note a commit point, let a worker read, compare on return.
// A changed file comes back here through retryRead with `tries` one higher; exceptions caught on
// the way go into the promise.
void readOnWorker(BackgroundRead job, int tries) {
  if (!job.context) return failRead(job, std::make_exception_ptr(StateError(QStringLiteral("The copy was abandoned"))));
  AppDatabase* writer = liveWriter(job);
  DatabaseSnapshot::CommitPoint point;
  try {
    // Tries 0 to 7 read on a worker; try 8 reads here, where the writer's own thread cannot commit
    // in the middle of the read.
    if (tries >= DatabaseSnapshot::kWorkerCopyTries) return finishRead(job, DatabaseSnapshot::readCommitted(*job.fs, job.path, writer));
    // Taken before the worker starts; taken later, it could already include a write that the
    // worker's bytes missed.
    point = DatabaseSnapshot::commitPoint(*job.fs, job.path, writer);
  } catch (...) {
    return failRead(job, std::current_exception());
  }
  // Handed over on the context's thread first: the worker may be finishing it now.
  finishedOn(job.context.data(), QtConcurrent::run([fs = job.fs, path = job.path] { return fs->readAll(path); }))
      .then(job.context.data(), [job, point, tries](QFuture<QByteArray> done) {
        QByteArray bytes;
        try {
          bytes = done.result();
        } catch (...) {
          return failRead(job, std::current_exception());
        }
        // Looked up again because the writer may have been closed during the read; hasWriter then
        // differs and the next try runs without a connection.
        AppDatabase* current = liveWriter(job);
        bool unchanged = false;
        try {
          unchanged = DatabaseSnapshot::unchangedSince(point, *job.fs, job.path, current);
        } catch (...) {
          return failRead(job, std::current_exception());
        }
        if (unchanged) return finishRead(job, std::move(bytes));
        // Written meanwhile, or inside a transaction now: read again once the writes pause.
        retryRead(job, tries + 1, DatabaseSnapshot::retryDelayMs(tries));
      });
}

}  // namespace snapshot_copy

using namespace snapshot_copy;

// The clamp bounds the shift: try 0 waits 10 ms, try 3 waits 10 << 3 = 80 ms, and from try 6 on it
// stays at 640 ms. The eight pauses add up to 1910 ms before the copy on the writer's thread.
int DatabaseSnapshot::retryDelayMs(int tries) { return 10 << std::clamp(tries, 0, 6); }

QByteArray DatabaseSnapshot::readCommitted(FileSystemPort& fs, const QString& path, AppDatabase* writer) {
  (void)commitPoint(fs, path, writer);
  return fs.readAll(path);
}

DatabaseSnapshot::CommitPoint DatabaseSnapshot::commitPoint(FileSystemPort& fs, const QString& path,
                                                           AppDatabase* writer) {
  if (writer && writer->inTransaction())
    throw StateError(QStringLiteral("The database is inside a transaction; not copied"));
  const QString journal = path + QStringLiteral("-journal");
  if (fs.isFile(journal) && writer && !writer->isClosed()) {
    // A read on the open connection settles a hot journal (rolls it back).
    writer->customSelect(QStringLiteral("SELECT count(*) FROM sqlite_master"));
  }
  // Without an open writer the query above is skipped, so a journal that still needs rolling back
  // ends here as a refusal.
  if (hasUnsettledJournal(fs, path))
    throw StateError(QStringLiteral("The database has an unsettled journal; not copied"));
  CommitPoint point;
  if (!writer || writer->isClosed()) return point;
  if (writer->connection().inTransaction())
    throw StateError(QStringLiteral("The database is inside a transaction; not copied"));
  point.hasWriter = true;
  const SqlCipherConnection::WriteStamp stamp = writer->connection().writeStamp();
  point.connection = stamp.connection;
  point.writesEnded = stamp.ended;
  // Moves when another connection (or process) committed to the file.
  point.dataVersion = writer->customSelect(QStringLiteral("PRAGMA data_version")).front().at(0).toInteger();
  return point;
}

bool DatabaseSnapshot::unchangedSince(const CommitPoint& point, FileSystemPort& fs, const QString& path,
                                      AppDatabase* writer) {
  const bool hasWriter = writer && !writer->isClosed();
  if (hasWriter != point.hasWriter) return false;
  if (hasUnsettledJournal(fs, path)) return false;
  // Without a connection nothing in this process writes the file.
  if (!hasWriter) return true;
  if (inAnyTransaction(*writer)) return false;
  const SqlCipherConnection::WriteStamp stamp = writer->connection().writeStamp();
  if (stamp.connection != point.connection || stamp.ended != point.writesEnded) return false;
  return writer->customSelect(QStringLiteral("PRAGMA data_version")).front().at(0).toInteger() == point.dataVersion;
}

QFuture<QByteArray> DatabaseSnapshot::readCommittedInBackground(FileSystemPort& fs, const QString& path,
                                                                std::shared_ptr<AppDatabase> writer,
                                                                QObject* context) {
  AppDatabase* live = writer && !writer->isClosed() ? writer.get() : nullptr;
  // The refusals of readCommitted come at once.
  (void)commitPoint(fs, path, live);
  BackgroundRead job{&fs, path, std::move(writer), context, std::make_shared<QPromise<QByteArray>>()};
  job.promise->start();
  QFuture<QByteArray> future = job.promise->future();
  readOnWorker(std::move(job), 0);
  return future;
}

// Builds the snapshot before it has bytes or a file. The executor's callback reads the shared path
// only when called, so the key is handed over now and open() fills in the path later.
std::shared_ptr<DatabaseSnapshot> DatabaseSnapshot::keyed(const SecureBytes& key, const QString& tempRoot) {
  std::shared_ptr<DatabaseSnapshot> snapshot(new DatabaseSnapshot());
  snapshot->tempRoot_ = tempRoot;
  snapshot->path_ = std::make_shared<QString>();
  QByteArray raw = key.toByteArray();
  snapshot->executor_ = openEncryptedDatabase(raw, [path = snapshot->path_] { return *path; });
  wipeBytes(raw);
  return snapshot;
}

QFuture<std::shared_ptr<DatabaseSnapshot>> DatabaseSnapshot::takeInBackground(AppDatabase& db,
                                                                              const SecureBytes& key,
                                                                              const QString& tempRoot,
                                                                              QObject* context) {
  db.ensureOpen();
  AppSession* session = AppSession::current();
  // The session's database is shared, so it outlives the copy. Any other `db` gets a pointer whose
  // empty deleter owns nothing, which leaves its lifetime to the caller.
  std::shared_ptr<AppDatabase> writer = session && &session->database() == &db
                                            ? session->databasePtr()
                                            : std::shared_ptr<AppDatabase>(&db, [](AppDatabase*) {});
  std::shared_ptr<DatabaseSnapshot> snapshot = keyed(key, tempRoot);
  return readCommittedInBackground(FileSystemPort::local(), db.executor().resolvedPath(), std::move(writer), context)
      .then([snapshot](QByteArray bytes) {
        snapshot->bytes_ = std::move(bytes);
        return snapshot;
      });
}

std::shared_ptr<DatabaseSnapshot> DatabaseSnapshot::take(AppDatabase& db, const SecureBytes& key,
                                                         const QString& tempRoot) {
  // Opens the file when nothing has yet, so its path is known.
  db.ensureOpen();
  const QByteArray bytes = readCommitted(FileSystemPort::local(), db.executor().resolvedPath(), &db);
  std::shared_ptr<DatabaseSnapshot> snapshot = keyed(key, tempRoot);
  snapshot->bytes_ = bytes;
  return snapshot;
}

bool DatabaseSnapshot::canTake(AppDatabase& db) {
  db.ensureOpen();
  const QString path = db.executor().resolvedPath();
  // A leading ':' rules out names like :memory:, and file: URIs are turned away because QFile
  // needs a plain path.
  return !path.isEmpty() && !path.startsWith(u':') && !path.startsWith(QStringLiteral("file:")) && QFile::exists(path);
}

void DatabaseSnapshot::proveOpens(const QByteArray& bytes, const SecureBytes& key, const QString& tempRoot) {
  std::shared_ptr<DatabaseSnapshot> copy = keyed(key, tempRoot);
  copy->bytes_ = bytes;
  const QueryRows check = copy->open().customSelect(QStringLiteral("PRAGMA quick_check"));
  if (check.size() != 1 || check.front().at(0).toText() != QLatin1String("ok"))
    throw FormatError(QStringLiteral("The copy of the database is damaged"));
}

// The folder is deleted with dir_ after this body has run, and Windows refuses to delete a file
// that is still open.
DatabaseSnapshot::~DatabaseSnapshot() {
  // The connection closes before its folder goes.
  if (db_) db_->close();
  db_.reset();
}

// Later calls return the same connection. path_ and the file's contents must be in place before
// ensureOpen(), and bytes() is empty afterwards.
AppDatabase& DatabaseSnapshot::open() {
  if (db_) return *db_;
  if (!executor_) throw StateError(QStringLiteral("The snapshot was already opened"));
  QDir().mkpath(tempRoot_);
  dir_ = std::make_unique<QTemporaryDir>(QDir(tempRoot_).filePath(QStringLiteral("cw-snapshot-XXXXXX")));
  if (!dir_->isValid())
    throw FileSystemError(
        QStringLiteral("Cannot create a private temporary folder in ") + QDir::toNativeSeparators(tempRoot_), errno);
  *path_ = dir_->filePath(QStringLiteral("snapshot.db"));
  QFile file(*path_);
  // A write cut short (a full folder) is tried on, so the failure that ends
  // it carries the system's own cause.
  const auto failed = [&file, this] {
    // Saved first, since building the message may change errno.
    const int osError = errno;
    throw FileSystemError(QStringLiteral("Cannot write the snapshot copy in %1: %2")
                              .arg(QDir::toNativeSeparators(tempRoot_), file.errorString()),
                          osError);
  };
  errno = 0;
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)) failed();
  // write() may take only part of the data: if 20 of 30 bytes go in, the next round starts at
  // offset 20 with 10 left. Zero or -1 ends the loop through failed().
  for (qint64 done = 0; done < bytes_.size();) {
    const qint64 n = file.write(bytes_.constData() + done, bytes_.size() - done);
    if (n <= 0) failed();
    done += n;
  }
  // QFile buffers writes, so a full disk may show only here; close() returns no result.
  if (!file.flush()) failed();
  file.close();
  // The copy is the bytes now; the memory goes.
  bytes_ = QByteArray();
  db_ = std::make_unique<AppDatabase>(std::move(executor_), MigrationStrategy{});
  db_->ensureOpen();
  return *db_;
}

}  // namespace cw
