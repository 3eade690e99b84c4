#include "features/security/backup_file_restore.h"

#include <QFileInfo>
#include <QStringList>

#include "core/database/db_paths.h"
#include "core/database/fidb_bundle.h"
#include "core/database/file_system_port.h"
#include "core/sync/sync_service.h"

namespace cw {
namespace {

// An older working file's journal must never be played onto the restored one.
const QStringList kRestoreSideSuffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

bool samePath(const QString& a, const QString& b) {
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

}  // namespace

BackupFileRestore::BackupFileRestore(const DbPaths& paths, FileSystemPort& fs, const FidbBundle& bundle)
    : workingPath_(paths.getWorkingDbPath()), bundlePath_(paths.getLocalDbPath()), fs_(fs), bundle_(bundle) {}

QString BackupFileRestore::freeBackupPath(FileSystemPort& fs, const QString& path) {
  const QString base = path + QStringLiteral(".bak");
  QString candidate = base;
  for (int n = 2; fs.isFile(candidate); ++n) candidate = base + QLatin1Char('.') + QString::number(n);
  return candidate;
}

void BackupFileRestore::copyAside(const QString& path, bool withSideFiles) const {
  if (!fs_.isFile(path)) return;  // nothing there, nothing to keep
  const QString aside = freeBackupPath(fs_, path);
  fs_.copyFile(path, aside);
  if (!withSideFiles) return;
  for (const QString& suffix : kRestoreSideSuffixes)
    if (fs_.isFile(path + suffix)) fs_.copyFile(path + suffix, aside + suffix);
}

void BackupFileRestore::removeSideFiles(const QString& workingPath) const {
  for (const QString& suffix : kRestoreSideSuffixes)
    if (fs_.isFile(workingPath + suffix)) fs_.remove(workingPath + suffix);
}

void BackupFileRestore::restore(const QString& chosenPath) const {
  const QString& workingPath = workingPath_;
  const QString& bundlePath = bundlePath_;
  if (!fs_.isFile(chosenPath)) throw FileSystemError(QStringLiteral("The chosen file does not exist"));
  const bool isBundle = bundle_.isZipBundle(chosenPath);

  copyAside(workingPath, true);
  if (isBundle) copyAside(bundlePath, false);

  removeSideFiles(workingPath);
  if (isBundle) {
    // The salt is read from the bundle by the unlock, and stored only when it works.
    (void)bundle_.extractDbAndMeta(chosenPath, workingPath);
    // Copied aside and renamed in: a cut-short copy never stands in for the file.
    if (!samePath(chosenPath, bundlePath)) copyFileReplacing(fs_, chosenPath, bundlePath);
  } else if (!samePath(chosenPath, workingPath)) {
    copyFileReplacing(fs_, chosenPath, workingPath);
  }
}

}  // namespace cw
