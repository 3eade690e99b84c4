/*
 * Copies the working database file into private temporary folders and hands each copy back
 * together with its folder. The backup bundle leaves the copying to the checkpoint callback given
 * at construction, while the plain export empties the write-ahead log itself and copies through a
 * partial file that is renamed at the end.
 */
#include "core/sync/sync_service.h"

#include <QDateTime>
#include <QFileInfo>

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/file_system_port.h"
#include "core/private_temp_dir.h"

namespace cw {
namespace {

// Keeps a name from leaving the folder it is joined to: "a/b" and ".." are refused, while "..a"
// passes.
bool isPlainSyncFileName(const QString& name) {
  return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") && !name.contains(u'/') &&
         !name.contains(u'\\') && !name.contains(QChar(0));
}

}  // namespace

// The copy grows under a side name in the destination's own folder, so one that breaks off leaves
// whatever was at the destination untouched. On failure the error still reaches the caller.
void copyFileReplacing(FileSystemPort& fs, const QString& source, const QString& destination) {
  const QString partial = destination + QStringLiteral(".copying");
  try {
    fs.copyFile(source, partial);
    fs.rename(partial, destination);
  } catch (...) {
    fs.removeQuietly(partial);
    throw;
  }
}

void copyDatabaseFileConsistently(FileSystemPort& fs, AppDatabase& database, const QString& databasePath,
                                  const QString& destination) {
  if (database.inTransaction()) throw StateError(QStringLiteral("Cannot copy the database inside a transaction"));
  if (database.isOpen()) {
    // In write-ahead mode committed pages may still sit in the log.
    const QueryRows mode = database.customSelect(QStringLiteral("PRAGMA journal_mode;"));
    if (!mode.empty() && mode.front().at(0).toText().compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0) {
      // Moves the log's pages into the main file, since only that file is copied; otherwise the
      // newest commits could be absent from the copy.
      database.customSelect(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
    }
  }
  copyFileReplacing(fs, databasePath, destination);
}

FileSystemPort& SyncService::defaultFileSystem() { return FileSystemPort::local(); }

SyncService::SyncService(AppDatabase& database, SyncPaths paths, BundleCheckpoint checkpoint, FileSystemPort& fs)
    : database_(database), paths_(std::move(paths)), checkpoint_(std::move(checkpoint)), fs_(fs) {}

QString SyncService::bundleFileName() const {
  const QString date = QDateTime::fromMSecsSinceEpoch(nowMs()).date().toString(QStringLiteral("yyyy-MM-dd"));
  return QStringLiteral("Coinwren_Backup_") + date + QStringLiteral(".fidb");
}

SyncTempFile SyncService::exportBackupBundle() {
  // A private folder: no other user can see the copy or plant a link at its name.
  auto folder = std::make_shared<PrivateTempDir>(paths_.temporaryFolder);
  const QString path = folder->filePath(bundleFileName());
  checkpoint_(paths_.workingDbPath, path);
  return {std::move(folder), path};
}

SyncTempFile SyncService::exportToTemp(const QString& fileName) {
  if (!isPlainSyncFileName(fileName)) {
    throw SyncError(QStringLiteral("The export file name must be a plain file name without folders."));
  }
  auto folder = std::make_shared<PrivateTempDir>(paths_.temporaryFolder);
  const QString destination = folder->filePath(fileName);
  copyDatabaseFileConsistently(fs_, database_, paths_.workingDbPath, destination);
  // The result carries the folder's pointer along with the path, so the folder object outlives
  // this call.
  return {std::move(folder), destination};
}

bool SyncService::checkFileExists(const QString& path) { return QFileInfo(path).isFile(); }

}  // namespace cw
