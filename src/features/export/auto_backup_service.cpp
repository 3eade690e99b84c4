/*
 * Writes sealed backups of the database into a folder under the data folder and removes the oldest
 * beyond a fixed number. run() does all of it before returning; start() takes the copy in the
 * background and leaves the sealing and writing to a worker. Both go through prepare(), which
 * gathers what the job needs on the calling thread, and then write(). With no backup passphrase
 * stored, neither does anything, and failures go to the log, not to the caller.
 */
#include "features/export/auto_backup_service.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <cerrno>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include "core/clock.h"
#include "core/database/database_snapshot.h"
#include "core/database/file_system_port.h"
#include "core/database/owner_only_files.h"
#include "core/error_logger.h"
#include "core/future_delivery.h"
#include "base/errors.h"
#include "core/security/key_manager.h"
#include "features/export/backup_service.h"
#include "platform/known_folders.h"

namespace cw {

namespace {

const QString kFolderName = QStringLiteral("auto_backups");
// Used both to name new backups and to find existing ones: files with another ending are neither
// listed nor rotated.
const QString kExtension = QStringLiteral(".cwbackup");

// Returns the backups oldest first. Sorting the paths as text is enough because names begin with a
// zero-padded timestamp of fixed width: within one day, "095959" sorts before "100000". rotate()
// and list() both rely on this order.
QStringList backupPaths(const QString& folder) {
  QStringList paths;
  const QDir dir(folder);
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort))
    if (info.filePath().endsWith(kExtension)) paths << info.filePath();
  paths.sort();
  return paths;
}

}  // namespace

// Keeps pointers to the folders and the key manager, so both must outlive the service.
AutoBackupService::AutoBackupService(QString dataFolder, const KnownFolders& folders, const KeyManager& keys,
                                     int keyDerivationIterations)
    : dataFolder_(std::move(dataFolder)), folders_(&folders), keys_(&keys), iterations_(keyDerivationIterations) {}

// Runs from the largest unit to the smallest with fixed widths, which makes text order follow the
// clock. In a UTC zone, 0 gives "19700101_000000".
QString AutoBackupService::formatTimestamp(qint64 epochMs) {
  return QDateTime::fromMSecsSinceEpoch(epochMs).toLocalTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
}

QString AutoBackupService::backupDir() const {
  // A missing data folder is an error and is not created, so backups do not end up in a fresh,
  // empty place. Only the subfolder is made on demand.
  if (!QFileInfo(dataFolder_).isDir())
    throw FileSystemError(QStringLiteral("The data folder ") + QDir::toNativeSeparators(dataFolder_) +
                              QStringLiteral(" cannot be found"),
                          ENOENT);
  const QString dir = QDir(dataFolder_).filePath(kFolderName);
  if (!makeOwnerOnlyPath(dir)) throw FileSystemError(QStringLiteral("Cannot create the folder ") + dir);
  return QDir::toNativeSeparators(dir);
}

// Newest first, the reverse of backupPaths(). Because it goes through backupDir(), listing also
// creates the subfolder if needed; a failure there gives an empty list.
QStringList AutoBackupService::list() const {
  try {
    QStringList paths = backupPaths(backupDir());
    std::reverse(paths.begin(), paths.end());
    return paths;
  } catch (const std::exception&) {
    return {};
  }
}

// Takes paths from the front, the oldest, until kKeep remain: with kKeep + 2 files, the first two
// go. Each path leaves the list whether or not its file could be removed, so the loop ends even
// when a file is locked.
void AutoBackupService::rotate(const QString& folder) {
  QStringList paths = backupPaths(folder);
  while (paths.size() > kKeep) QFile::remove(paths.takeFirst());
}

// Named, not anonymous: a job's member holds one.
namespace auto_backup_jobs {

// The folders as they were when a job began: the job's worker may outlive the
// caller's folder object (a test's fixture, the app at exit).
class ResolvedFolders : public KnownFolders {
 public:
  explicit ResolvedFolders(const KnownFolders& from)
      : support_(from.applicationSupport()),
        documents_(from.documents()),
        cache_(from.cache()),
        temporary_(from.temporary()),
        appData_(from.appDataBase()) {}
  QString applicationSupport() const override { return support_; }
  QString documents() const override { return documents_; }
  QString cache() const override { return cache_; }
  QString temporary() const override { return temporary_; }
  std::optional<QString> appDataBase() const override { return appData_; }

 private:
  QString support_, documents_, cache_, temporary_;
  std::optional<QString> appData_;
};

}  // namespace auto_backup_jobs

// Holds what the worker needs, so that writing never goes back to the AutoBackupService. prepare()
// fills all but the snapshot, which must be set before write(). Copying is disabled because a
// copied service would still point at the first job's folders.
struct AutoBackupService::Job {
  Job(const KnownFolders& from, BackupService::Options options) : folders(from), service(folders, std::move(options)) {}
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  QString passphrase;
  QString dir;
  QString name;
  auto_backup_jobs::ResolvedFolders folders;  // before `service`, which points at it
  BackupService service;
  std::shared_ptr<DatabaseSnapshot> snapshot;
};

// Null means that no passphrase is stored, which is not an error. That test comes first, so the
// backup folder is not created when there is nothing to do. Other failures throw.
std::shared_ptr<AutoBackupService::Job> AutoBackupService::prepare(const SecureBytes& masterKey) const {
  const std::optional<QString> passphrase = keys_->loadAutoBackupPassphrase(masterKey);
  if (!passphrase) return nullptr;
  BackupService::Options options;
  options.keyDerivationIterations = iterations_;
  auto job = std::make_shared<Job>(*folders_, std::move(options));
  job->passphrase = *passphrase;
  job->dir = backupDir();
  // Named before the copy is taken, so the name tells when the job began: one started at 14:05:09
  // ends in "_140509_open.cwbackup".
  job->name = formatTimestamp(nowMs()) + QStringLiteral("_open") + kExtension;
  return job;
}

void AutoBackupService::write(Job& job) {
  std::vector<ArchiveEntry> entries = job.service.dumpEntries(job.snapshot->open());
  job.snapshot.reset();  // the copy's files go before the sealing
  const QByteArray bytes = job.service.sealBackup(std::move(entries), job.passphrase);
  // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write leaves
  // no partial backup under the final name. The permissions are set before any content goes in.
  QSaveFile file(QDir(job.dir).filePath(job.name));
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnlyFile) || file.write(bytes) != bytes.size() ||
      !file.commit())
    throw FileSystemError(QStringLiteral("Cannot write the backup %1: %2").arg(job.name, file.errorString()));
  // The rotation removes older backups: the new one must be on the disk first.
  syncFolder(job.dir);
  rotate(job.dir);
}

void AutoBackupService::run(AppDatabase& db, const SecureBytes& masterKey) const {
  try {
    if (const auto job = prepare(masterKey)) {
      job->snapshot = DatabaseSnapshot::take(db, masterKey, folders_->temporary());
      write(*job);
    }
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Auto-backup failed"), e);
  }
}

// The returned future ends without an error even if the backup failed, so it tells when the job is
// over, not that it worked. It is ready at once if there is no passphrase or the preparation
// failed. The log entry is queued and may come after the future has finished.
QFuture<void> AutoBackupService::start(AppDatabase& db, const SecureBytes& masterKey, QObject* context) const {
  std::shared_ptr<Job> job;
  QFuture<std::shared_ptr<DatabaseSnapshot>> copy;
  try {
    job = prepare(masterKey);
    if (job) copy = DatabaseSnapshot::takeInBackground(db, masterKey, folders_->temporary(), context);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Auto-backup failed"), e);
    // The copy may fail to start after the job was made; dropping the job sends this case down the
    // same path as having no passphrase.
    job.reset();
  }
  if (!job) return QtFuture::makeReadyFuture();
  // The worker answers its failure; the log is written on the database's
  // thread. The answer is handed over on this thread first: a copy already
  // taken starts the worker inside this call.
  QFuture<std::exception_ptr> written = copy.then(QtFuture::Launch::Async,
            [job](QFuture<std::shared_ptr<DatabaseSnapshot>> taken) -> std::exception_ptr {
              try {
                // A copy without a result must not reach result(). If it carries an exception,
                // waitForFinished() throws it; a plain cancellation carries none, so the next line
                // supplies an error.
                if (taken.isCanceled() || taken.resultCount() == 0) {
                  taken.waitForFinished();  // rethrows the copy's failure
                  throw StateError(QStringLiteral("The copy of the database was abandoned"));
                }
                job->snapshot = taken.result();
                write(*job);
                return nullptr;
              } catch (...) {
                return std::current_exception();
              }
            });
  return finishedOn(QCoreApplication::instance(), std::move(written))
      // Not a continuation bound to `context`: one whose context is gone when
      // the copy ends (a copy dropped as the application goes) aborts in Qt.
      .then([context = QPointer<QObject>(context)](std::exception_ptr failure) {
        // A null pointer means success. If the context is gone, the failure is dropped unlogged.
        if (!failure || !context) return;
        // Queued, so the logging runs on the context's thread; Qt discards the call if the context
        // is destroyed before its turn comes.
        QMetaObject::invokeMethod(context.data(), [failure] {
          try {
            std::rethrow_exception(failure);
          } catch (const std::exception& e) {
            AppErrorLogger::log(QStringLiteral("Auto-backup failed"), e);
          } catch (...) {
            AppErrorLogger::log(QStringLiteral("Auto-backup failed"), QStringLiteral("Error"),
                                QStringLiteral("Unknown error"));
          }
        }, Qt::QueuedConnection);
      });
}

}  // namespace cw
