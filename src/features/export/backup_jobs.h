#pragma once

#include <QByteArray>
#include <QDate>
#include <QFuture>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "features/export/backup_service.h"

class QObject;

namespace cw {

class AppDatabase;

// A backup export as a job: a file database is copied between transactions
// on the calling (database) thread and its tables are read from the copy on
// a worker, with the key derivation, ZIP and encryption (a database other
// than the session's, or one only in memory, is read on the calling thread). A failed
// read arrives as the future's error.
QFuture<QByteArray> exportBackupInBackground(const BackupService& service, AppDatabase& db, const QString& password);

// A restore as a job: the file is read and decrypted on a worker; `db` must
// still be the open session's database then. A file database is wiped and
// imported in one transaction on a worker's own connection of the file
// (`onProgress` hears entries done of entries on `context`'s thread), then
// `context`'s thread announces every table and runs `afterCommit`. A
// database only in memory imports on `context`'s thread.
QFuture<RestoreResult> restoreBackupInBackground(const BackupService& service, std::shared_ptr<AppDatabase> db,
                                                 const QString& filePath, const QString& password,
                                                 const std::optional<QString>& logFilePath, QObject* context,
                                                 std::function<void(int done, int total)> onProgress = {});

// "coinwren_backup_2025-03-07.cwbackup".
QString suggestedBackupFileName(const QDate& date);

// The restore log beside a backup: a final ".cwbackup" (any letter case)
// becomes "_restore_log.txt"; any other name gets "_restore_log.txt"
// appended, so the log never replaces the backup itself.
QString restoreLogPathFor(const QString& backupPath);

// "Mar 7, 2026 at 1:07 PM".
QString backupTimeText(qint64 epochMs);
// "0 backups stored", "1 backup stored".
QString backupCountText(int count);

}  // namespace cw
