#include "core/sync/sync_service.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/clock.h"
#include "core/database/app_database.h"

namespace cw {
namespace {

constexpr qint64 kCopyBlockBytes = 1024 * 1024;

bool isPlainFileName(const QString& name) {
  return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") && !name.contains(u'/') &&
         !name.contains(u'\\') && !name.contains(QChar(0));
}

}  // namespace

void copyFileReplacing(const QString& source, const QString& destination) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    throw SyncError(QStringLiteral("Could not read %1: %2").arg(QDir::toNativeSeparators(source), in.errorString()));
  }
  QSaveFile out(destination);
  if (!out.open(QIODevice::WriteOnly)) {
    throw SyncError(
        QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(destination), out.errorString()));
  }
  QByteArray block(kCopyBlockBytes, Qt::Uninitialized);
  for (;;) {
    const qint64 n = in.read(block.data(), block.size());
    if (n < 0) {
      out.cancelWriting();
      throw SyncError(QStringLiteral("Could not read %1: %2").arg(QDir::toNativeSeparators(source), in.errorString()));
    }
    if (n == 0) break;
    if (out.write(block.constData(), n) != n) break;  // commit() reports the error
  }
  if (!out.commit()) {
    throw SyncError(
        QStringLiteral("Could not write %1: %2").arg(QDir::toNativeSeparators(destination), out.errorString()));
  }
}

void copyDatabaseFileConsistently(AppDatabase& database, const QString& databasePath, const QString& destination) {
  if (database.inTransaction()) throw StateError(QStringLiteral("Cannot copy the database inside a transaction"));
  if (!database.isClosed() && database.isOpen()) {
    // In write-ahead mode committed pages may still sit in the log.
    const QueryRows mode = database.customSelect(QStringLiteral("PRAGMA journal_mode;"));
    if (!mode.empty() && mode.front().at(0).toText().compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0) {
      database.customSelect(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
    }
  }
  copyFileReplacing(databasePath, destination);
}

SyncService::SyncService(AppDatabase& database, SyncPaths paths, BundleCheckpoint checkpoint)
    : database_(database), paths_(std::move(paths)), checkpoint_(std::move(checkpoint)) {}

QString SyncService::bundlePath() const {
  const QString date = QDateTime::fromMSecsSinceEpoch(nowMs()).date().toString(QStringLiteral("yyyy-MM-dd"));
  return QDir(paths_.temporaryFolder).filePath(QStringLiteral("Coinwren_Backup_") + date + QStringLiteral(".fidb"));
}

QString SyncService::exportBackupBundle() {
  const QString path = bundlePath();
  checkpoint_(paths_.workingDbPath, path);
  return path;
}

QString SyncService::exportToTemp(const QString& fileName) {
  if (!isPlainFileName(fileName)) {
    throw SyncError(QStringLiteral("The export file name must be a plain file name without folders."));
  }
  const QString destination = QDir(paths_.temporaryFolder).filePath(fileName);
  copyDatabaseFileConsistently(database_, paths_.workingDbPath, destination);
  return destination;
}

bool SyncService::checkFileExists(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && info.isFile();
}

QString SyncService::nextSafetyCopyPath(const QString& workingDbPath) {
  QString candidate = workingDbPath + QStringLiteral(".bak");
  for (int n = 2; QFileInfo::exists(candidate); ++n) {
    candidate = workingDbPath + u'.' + QString::number(n) + QStringLiteral(".bak");
  }
  return candidate;
}

QString SyncService::importFromFile(const QString& path) {
  if (!checkFileExists(path)) {
    throw SyncError(QStringLiteral("Import file not found. Check that the file still exists and try again."));
  }
  if (QFileInfo(path).size() == 0) {
    throw SyncError(QStringLiteral("Import file is empty. Select a valid backup file and try again."));
  }
  const QString safetyCopy = nextSafetyCopyPath(paths_.workingDbPath);
  copyDatabaseFileConsistently(database_, paths_.workingDbPath, safetyCopy);
  database_.close();
  try {
    copyFileReplacing(path, paths_.workingDbPath);
  } catch (...) {
    try {
      copyFileReplacing(safetyCopy, paths_.workingDbPath);
    } catch (const std::exception&) {
      // The import's own error is the one to report.
    }
    throw;
  }
  return safetyCopy;
}

void SyncService::importFromFileRaw(const QString& workingDbPath, const QString& path) {
  for (const char* side : {"-wal", "-shm"}) {
    const QString sidePath = workingDbPath + QString::fromLatin1(side);
    if (QFileInfo::exists(sidePath) && !QFile::remove(sidePath)) {
      throw SyncError(QStringLiteral("Could not remove %1").arg(QDir::toNativeSeparators(sidePath)));
    }
  }
  copyFileReplacing(path, workingDbPath);
}

}  // namespace cw
