/*
 * Runs backup export and restore as futures, so copying, key derivation, encryption and row import
 * stay off the calling thread where the database allows it. Export picks between a snapshot read
 * on a worker and a direct read on the calling thread, and both paths end in sealBackup. Restore
 * decrypts on a worker, returns to the context's thread to check the session, then imports there
 * or through a second connection on a worker. The service is captured by value, but its copies
 * share one KnownFolders, which must outlive the jobs.
 */
#include "features/export/backup_jobs.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QException>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/database_snapshot.h"
#include "core/database/snapshot_reads.h"
#include "core/security/secure_bytes.h"
#include "base/errors.h"
#include "core/utils/date_formatter.h"

namespace cw {
namespace {

// The worker futures of both jobs pass through here before a caller or a continuation on the
// context's thread sees them.
template <class T>
QFuture<T> unwrapped(QFuture<T> future) {
  return withWorkerErrors(std::move(future));
}

}  // namespace

QFuture<QByteArray> exportBackupInBackground(const BackupService& service, AppDatabase& db, const QString& password) {
  std::vector<ArchiveEntry> entries;
  try {
    // A file database is copied (on a worker, as of a moment between
    // transactions) and dumped on the worker.
    AppSession* session = AppSession::current();
    // The session must own this very database, because its key is what the snapshot is taken with.
    // If any condition fails, the dump below runs on the calling thread.
    if (session && &session->database() == &db && session->key() && DatabaseSnapshot::canTake(db)) {
      return unwrapped(
          DatabaseSnapshot::takeInBackground(db, *session->key(), service.temporaryFolder(),
                                             QCoreApplication::instance())
              .then(QtFuture::Launch::Async, [service, password](std::shared_ptr<DatabaseSnapshot> snapshot) {
                std::vector<ArchiveEntry> dumped = service.dumpEntries(snapshot->open());
                // Lets go of the copy before the slow key derivation and encryption, which need
                // only the dumped entries.
                snapshot.reset();
                return service.sealBackup(std::move(dumped), password);
              }));
    }
    entries = service.dumpEntries(db);
  } catch (...) {
    // A dump that throws on the calling thread reaches the caller the same way as a worker's
    // failure, through the future.
    return QtFuture::makeExceptionalFuture<QByteArray>(std::current_exception());
  }
  // The lambda is mutable so that the entries can be moved on into sealBackup instead of copied.
  return unwrapped(QtConcurrent::run([service, entries = std::move(entries), password]() mutable {
    return service.sealBackup(std::move(entries), password);
  }));
}

QFuture<RestoreResult> restoreBackupInBackground(const BackupService& service, std::shared_ptr<AppDatabase> db,
                                                 const QString& filePath, const QString& password,
                                                 const std::optional<QString>& logFilePath, QObject* context,
                                                 std::function<void(int done, int total)> onProgress) {
  return unwrapped(QtConcurrent::run([service, filePath, password] {
           return service.decryptArchive(BackupService::readBackupFile(filePath), password);
         }))
      .then(context, [service, db, logFilePath, context, onProgress](const std::vector<ArchiveEntry>& entries) {
        // A lock while the file was decrypted closed this database.
        AppSession* session = AppSession::current();
        // Compares the database objects themselves, so a lock followed by a new unlock also ends
        // the restore if the session now holds another one.
        if (!db || !session || session->databasePtr() != db)
          throw StateError(QStringLiteral("The app was locked during the restore"));
        // A database only in memory (or inside a transaction) imports here.
        if (!session->key() || db->inTransaction() || !DatabaseSnapshot::canTake(*db))
          return QtFuture::makeReadyFuture(service.importEntries(*db, entries, logFilePath));
        // Otherwise a worker imports through its own connection of the file;
        // this thread's connection sees the rows once they are committed.
        const bool wrapped = service.options().hasWrappedMasterKey && service.options().hasWrappedMasterKey();
        // Shares ownership of the key, so a lock during the import cannot free it under the
        // worker.
        std::shared_ptr<SecureBytes> key = session->key();
        const QString path = db->executor().resolvedPath();
        QFuture<RestoreResult> imported = QtConcurrent::run(
            [service, entries, logFilePath, key, path, wrapped, context, onProgress](QPromise<RestoreResult>& promise) {
              // This plain copy of the key is needed only to open the connection and is wiped
              // straight after.
              QByteArray raw = key->toByteArray();
              AppDatabase own(openEncryptedDatabaseAtPath(raw, path), MigrationStrategy{});
              wipeBytes(raw);
              // A read of the window's connection may hold the file for a moment at the commit.
              (void)own.customSelect(QStringLiteral("PRAGMA busy_timeout = 10000"));
              const BackupService::ImportedRows rows = service.importRows(own, entries, [&](int done, int total) {
                promise.setProgressRange(0, total);
                promise.setProgressValue(done);
                if (onProgress)
                  QMetaObject::invokeMethod(context, [onProgress, done, total] { onProgress(done, total); },
                                            Qt::QueuedConnection);
              });
              RestoreResult result = service.afterImport(own, entries, rows, logFilePath, [wrapped] { return wrapped; });
              // Closes the worker's connection before the result is published, so it is no longer
              // open when the continuation below runs.
              own.close();
              promise.addResult(result);
            });
        return unwrapped(imported).then(context, [service, db](RestoreResult result) {
          // Every table changed under this connection's readers.
          QStringList tables;
          for (const TableInfo* table : AppDatabase::allSchemaEntities()) tables << table->sqlNameStr();
          // The rows were written through another connection, so this one has to be told. It may
          // have been closed by a lock in the meantime.
          if (!db->isClosed()) db->markTablesUpdated(tables);
          service.runAfterCommit(result);
          return result;
        });
      })
      .unwrap();
}

QString suggestedBackupFileName(const QDate& date) {
  return QStringLiteral("coinwren_backup_%1-%2-%3.cwbackup")
      .arg(date.year())
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// The extension has nine characters, so "trip.CWBACKUP" keeps its first four and gives
// "trip_restore_log.txt", while "trip.zip" gives "trip.zip_restore_log.txt".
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
