#include "core/database/database_snapshot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/database/app_database.h"
#include "core/errors.h"
#include "core/security/secure_bytes.h"

namespace cw {

namespace {

// A rollback journal whose header was never completed (the process died
// before any page of the file changed): SQLite ignores it, so the file
// itself is consistent, and the journal stays until the next write.
bool isIdleJournal(FileSystemPort& fs, const QString& path) {
  try {
    auto in = fs.openRead(path);
    char first = 0;
    return in->read(&first, 1) == 1 && first == 0;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

QByteArray DatabaseSnapshot::readCommitted(FileSystemPort& fs, const QString& path, AppDatabase* writer) {
  if (writer && writer->inTransaction())
    throw StateError(QStringLiteral("The database is inside a transaction; not copied"));
  const QString journal = path + QStringLiteral("-journal");
  if (fs.isFile(journal) && writer && !writer->isClosed()) {
    // A read on the open connection settles a hot journal (rolls it back).
    writer->customSelect(QStringLiteral("SELECT count(*) FROM sqlite_master"));
  }
  for (const QString& side : QStringList{journal, path + QStringLiteral("-wal")}) {
    if (fs.isFile(side) && fs.fileSize(side) > 0 && !(side == journal && isIdleJournal(fs, side)))
      throw StateError(QStringLiteral("The database has an unsettled journal; not copied"));
  }
  return fs.readAll(path);
}

std::shared_ptr<DatabaseSnapshot> DatabaseSnapshot::take(AppDatabase& db, const SecureBytes& key,
                                                         const QString& tempRoot) {
  // Opens the file when nothing has yet, so its path is known.
  db.ensureOpen();
  std::shared_ptr<DatabaseSnapshot> snapshot(new DatabaseSnapshot());
  snapshot->bytes_ = readCommitted(FileSystemPort::local(), db.executor().resolvedPath(), &db);
  snapshot->tempRoot_ = tempRoot;
  snapshot->path_ = std::make_shared<QString>();
  QByteArray raw = key.toByteArray();
  snapshot->executor_ = openEncryptedDatabase(raw, [path = snapshot->path_] { return *path; });
  wipeBytes(raw);
  return snapshot;
}

bool DatabaseSnapshot::canTake(AppDatabase& db) {
  db.ensureOpen();
  const QString path = db.executor().resolvedPath();
  return !path.isEmpty() && !path.startsWith(u':') && !path.startsWith(QStringLiteral("file:")) && QFile::exists(path);
}

DatabaseSnapshot::~DatabaseSnapshot() {
  // The connection closes before its folder goes.
  if (db_) db_->close();
  db_.reset();
}

AppDatabase& DatabaseSnapshot::open() {
  if (db_) return *db_;
  if (!executor_) throw StateError(QStringLiteral("The snapshot was already opened"));
  QDir().mkpath(tempRoot_);
  dir_ = std::make_unique<QTemporaryDir>(QDir(tempRoot_).filePath(QStringLiteral("cw-snapshot-XXXXXX")));
  if (!dir_->isValid()) throw FileSystemError(QStringLiteral("Cannot create a private temporary folder"));
  *path_ = dir_->filePath(QStringLiteral("snapshot.db"));
  QFile file(*path_);
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
      file.write(bytes_) != bytes_.size() || !file.flush())
    throw FileSystemError(QStringLiteral("Cannot write the snapshot copy: ") + file.errorString());
  file.close();
  // The copy is the bytes now; the memory goes.
  bytes_ = QByteArray();
  db_ = std::make_unique<AppDatabase>(std::move(executor_), MigrationStrategy{});
  db_->ensureOpen();
  return *db_;
}

}  // namespace cw
