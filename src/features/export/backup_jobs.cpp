#include "features/export/backup_jobs.h"

#include <QFile>
#include <QObject>
#include <QException>
#include <QtConcurrent/QtConcurrentRun>

#include "core/app_session.h"
#include "core/database/database_snapshot.h"
#include "core/errors.h"
#include "shared/utils/date_formatter.h"

namespace cw {
namespace {

// A worker's own error instead of the wrapper the thread pool puts round it,
// so callers can tell a refused file from any other failure.
template <class T>
QFuture<T> unwrapped(QFuture<T> future) {
  return future.onFailed([](const QUnhandledException& e) -> T {
    if (e.exception()) std::rethrow_exception(e.exception());
    throw e;
  });
}

}  // namespace

QFuture<QByteArray> exportBackupInBackground(const BackupService& service, AppDatabase& db, const QString& password) {
  std::vector<ArchiveEntry> entries;
  try {
    // A file database is copied between transactions and dumped on the worker.
    AppSession* session = AppSession::current();
    if (session && &session->database() == &db && session->key() && DatabaseSnapshot::canTake(db)) {
      std::shared_ptr<DatabaseSnapshot> snapshot = DatabaseSnapshot::take(db, *session->key(), service.temporaryFolder());
      return unwrapped(QtConcurrent::run([service, snapshot, password]() mutable {
        std::vector<ArchiveEntry> dumped = service.dumpEntries(snapshot->open());
        snapshot.reset();
        return service.sealBackup(std::move(dumped), password);
      }));
    }
    entries = service.dumpEntries(db);
  } catch (...) {
    return QtFuture::makeExceptionalFuture<QByteArray>(std::current_exception());
  }
  return unwrapped(QtConcurrent::run([service, entries = std::move(entries), password]() mutable {
    return service.sealBackup(std::move(entries), password);
  }));
}

QFuture<RestoreResult> restoreBackupInBackground(const BackupService& service, std::shared_ptr<AppDatabase> db,
                                                 const QString& filePath, const QString& password,
                                                 const std::optional<QString>& logFilePath, QObject* context) {
  return unwrapped(QtConcurrent::run([service, filePath, password] {
           return service.decryptArchive(BackupService::readBackupFile(filePath), password);
         }))
      .then(context, [service, db, logFilePath](const std::vector<ArchiveEntry>& entries) {
        // A lock while the file was decrypted closed this database.
        AppSession* session = AppSession::current();
        if (!db || !session || session->databasePtr() != db)
          throw StateError(QStringLiteral("The app was locked during the restore"));
        return service.importEntries(*db, entries, logFilePath);
      });
}

QString suggestedBackupFileName(const QDate& date) {
  return QStringLiteral("coinwren_backup_%1-%2-%3.cwbackup")
      .arg(date.year())
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString restoreLogPathFor(const QString& backupPath) {
  static const QString kExtension = QStringLiteral(".cwbackup");
  static const QString kLog = QStringLiteral("_restore_log.txt");
  if (backupPath.endsWith(kExtension, Qt::CaseInsensitive)) return backupPath.left(backupPath.size() - kExtension.size()) + kLog;
  return backupPath + kLog;
}

QString backupTimeText(qint64 epochMs) {
  return formatDate(epochMs) + QStringLiteral(" at ") + formatTime(epochMs);
}

QString backupCountText(int count) {
  return QString::number(count) + QStringLiteral(" backup") + (count == 1 ? QString() : QStringLiteral("s")) +
         QStringLiteral(" stored");
}

}  // namespace cw
