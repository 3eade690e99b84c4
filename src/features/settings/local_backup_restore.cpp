/*
 * Locates the backup kept beside the local database bundle, words its menu label, and proves that
 * it opens with a given key before anyone relies on it. The proof checks that the bundle is
 * complete, extracts its database into a temporary folder, tries the key there and removes the
 * copy, so the backup itself is only read. Failure is a plain false inside bundleOpensWithKey, and
 * proveCopy turns it into the exceptions callers see.
 */
#include "features/settings/local_backup_restore.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include "core/clock.h"
#include "core/database/db_paths.h"
#include "core/database/fidb_bundle.h"
#include "core/database/file_system_port.h"
#include "base/errors.h"
#include "features/settings/sync_import_proof.h"
#include "platform/known_folders.h"
#include "core/utils/day_ms.h"

namespace cw {

namespace {

void removeBackupDbFiles(FileSystemPort& fs, const QString& path) {
  // The empty suffix is the database itself; the others are the side files SQLite may leave next
  // to it, which can also hold page data.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs.removeQuietly(path + QLatin1String(suffix));
}

}  // namespace

bool bundleOpensWithKey(const QString& bundlePath, const SecureBytes& key, const KnownFolders& folders,
                        FileSystemPort& fs) {
  const FidbBundle bundle(fs);
  if (!bundle.isCompleteBundle(bundlePath)) return false;
  const QString base = folders.temporary();
  if (base.isEmpty()) return false;
  QDir().mkpath(base);
  QTemporaryDir temp(QDir(base).filePath(QStringLiteral("cw-proof-XXXXXX")));  // owner-only
  if (!temp.isValid()) return false;
  const QString dbPath = temp.filePath(QStringLiteral("proof.db"));
  bool opened = false;
  // Extraction and opening can both throw on a damaged bundle. Catching here turns that into false
  // and lets the cleanup below run on either outcome.
  try {
    bundle.extractDb(bundlePath, dbPath);
    opened = databaseOpensWithKey(dbPath, key);
  } catch (const std::exception&) {
    opened = false;
  }
  removeBackupDbFiles(fs, dbPath);
  return opened;
}

LocalBackupRestore::LocalBackupRestore(const DbPaths& paths, const KnownFolders& folders, FileSystemPort& fs)
    : paths_(paths), folders_(folders), fs_(fs) {}

QString LocalBackupRestore::backupPath() const { return paths_.getLocalDbPath() + QStringLiteral(".bak"); }

bool LocalBackupRestore::hasBackup() const { return fs_.isFile(backupPath()); }

QString LocalBackupRestore::label(std::optional<qint64> modifiedMs, qint64 now) {
  if (!modifiedMs) return QStringLiteral("Restore from Backup");
  // Counts full days elapsed, not calendar days: a backup from 23:00 yesterday is 0 days old at
  // 01:00. A file time ahead of the clock would give a negative age and is held at 0.
  const qint64 days = std::max<qint64>(0, (now - *modifiedMs) / kDayMs);
  const QDate day = QDateTime::fromMSecsSinceEpoch(*modifiedMs).date();
  const QString date = QStringLiteral("%1-%2-%3")
                           .arg(day.year())
                           .arg(day.month(), 2, 10, QLatin1Char('0'))
                           .arg(day.day(), 2, 10, QLatin1Char('0'));
  return QStringLiteral("Restore from Backup (") + date + QStringLiteral(", ") + QString::number(days) +
         (days == 1 ? QStringLiteral(" day") : QStringLiteral(" days")) + QStringLiteral(" ago)");
}

QString LocalBackupRestore::label(qint64 now) const {
  const QString path = backupPath();
  if (!fs_.isFile(path)) return label(std::nullopt, now);
  return label(fs_.lastModifiedMs(path), now);
}

void LocalBackupRestore::prove(const SecureBytes& key) const { proveCopy(backupPath(), key, folders_, fs_); }

void LocalBackupRestore::proveCopy(const QString& copyPath, const SecureBytes& key, const KnownFolders& folders,
                                   FileSystemPort& fs) {
  // Checked first so that an absent file and an unusable one give different messages.
  if (!fs.isFile(copyPath)) throw FileSystemError(QLatin1String(kNoBackup));
  if (!bundleOpensWithKey(copyPath, key, folders, fs)) throw StateError(QLatin1String(kNotThisAccount));
}

}  // namespace cw
