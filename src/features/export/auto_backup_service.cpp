#include "features/export/auto_backup_service.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>

#include "core/clock.h"
#include "core/database/owner_only_files.h"
#include "core/error_logger.h"
#include "core/security/key_manager.h"
#include "features/export/backup_service.h"

namespace cw {

namespace {

const QString kFolderName = QStringLiteral("auto_backups");
const QString kExtension = QStringLiteral(".cwbackup");

QStringList backupPaths(const QString& folder) {
  QStringList paths;
  const QDir dir(folder);
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort))
    if (info.filePath().endsWith(kExtension)) paths << info.filePath();
  paths.sort();
  return paths;
}

}  // namespace

AutoBackupService::AutoBackupService(QString dataFolder, const KnownFolders& folders, const KeyManager& keys,
                                     int keyDerivationIterations)
    : dataFolder_(std::move(dataFolder)), folders_(&folders), keys_(&keys), iterations_(keyDerivationIterations) {}

QString AutoBackupService::formatTimestamp(qint64 epochMs) {
  return QDateTime::fromMSecsSinceEpoch(epochMs).toLocalTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

QString AutoBackupService::backupDir() const {
  const QString dir = QDir(dataFolder_).filePath(kFolderName);
  if (!makeOwnerOnlyPath(dir)) throw FileSystemError(QStringLiteral("Cannot create the folder ") + dir);
  return QDir::toNativeSeparators(dir);
}

QStringList AutoBackupService::list() const {
  try {
    QStringList paths = backupPaths(backupDir());
    std::reverse(paths.begin(), paths.end());
    return paths;
  } catch (const std::exception&) {
    return {};
  }
}

void AutoBackupService::rotate(const QString& folder) {
  QStringList paths = backupPaths(folder);
  while (paths.size() > kKeep) QFile::remove(paths.takeFirst());
}

void AutoBackupService::run(AppDatabase& db, const SecureBytes& masterKey) const {
  try {
    const std::optional<QString> passphrase = keys_->loadAutoBackupPassphrase(masterKey);
    if (!passphrase) return;
    const QString name = formatTimestamp(nowMs()) + QStringLiteral("_open") + kExtension;
    const QString dir = backupDir();
    BackupService::Options options;
    options.keyDerivationIterations = iterations_;
    const QByteArray bytes = BackupService(*folders_, options).exportBackup(db, *passphrase);
    QSaveFile file(QDir(dir).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnlyFile) || file.write(bytes) != bytes.size() ||
        !file.commit())
      throw FileSystemError(QStringLiteral("Cannot write the backup %1: %2").arg(name, file.errorString()));
    rotate(dir);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Auto-backup failed"), e);
  }
}

}  // namespace cw
