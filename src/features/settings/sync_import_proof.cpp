/*
 * Checks that a chosen file opens with the given key, then prepares a copy of it for import.
 * SyncImportProof::stage makes the copy, tries the key on a second one and returns the first;
 * stageSyncImport then upgrades that copy and records the import time in it. The private folder is
 * deleted with the proof object, so the result carries the proof along with the path.
 */
#include "features/settings/sync_import_proof.h"

#include <QDir>
#include <QtConcurrent/QtConcurrentRun>

#include "core/database/app_database.h"
#include "core/database/daos/sync_state_dao.h"
#include "core/database/fidb_bundle.h"
#include "core/database/file_system_port.h"
#include "core/database/migrations.h"
#include "core/database/snapshot_reads.h"
#include "core/sync/sync_service.h"

namespace cw {

// An exception of any kind means "no". Since none escapes, the raw key bytes are wiped on both
// outcomes.
bool databaseOpensWithKey(const QString& dbPath, const SecureBytes& key) {
  QByteArray raw = key.toByteArray();
  bool opened = false;
  try {
    AppDatabase db(openEncryptedDatabaseAtPath(raw, dbPath));
    // SQLite can put off reading a file until the first query, so this read is what brings out a
    // wrong key.
    db.customSelect(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // A copy whose pages read back damaged would replace readable data.
    const QueryRows check = db.customSelect(QStringLiteral("PRAGMA quick_check"));
    // A sound database answers with the single row "ok"; otherwise the rows describe the problems.
    opened = check.size() == 1 && check.front().at(0).toText() == QLatin1String("ok");
    db.close();
  } catch (...) {
    opened = false;
  }
  wipeBytes(raw);
  return opened;
}

SyncImportProof::SyncImportProof(QString temporaryFolder, FileSystemPort& fs)
    : temporaryFolder_(std::move(temporaryFolder)), fs_(fs) {}

SyncImportProof::~SyncImportProof() = default;

QString SyncImportProof::stage(const QString& path, const SecureBytes& key) {
  const SyncError refused{QLatin1String(kNotThisAccount)};
  if (!fs_.isFile(path)) throw refused;
  const QString& base = temporaryFolder_;
  if (base.isEmpty()) throw FileSystemError(QStringLiteral("No temporary folder"));
  QDir().mkpath(base);
  // Staging again with the same object replaces this folder, which deletes the file returned
  // earlier.
  temp_ = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("cw-import-XXXXXX")));
  if (!temp_->isValid()) throw FileSystemError(QStringLiteral("Cannot create a private temporary folder"));
  const QString staged = temp_->filePath(QStringLiteral("import.db"));
  const FidbBundle bundle(fs_);
  try {
    if (bundle.isZipBundle(path)) {
      if (!bundle.isCompleteBundle(path)) throw refused;
      bundle.extractDb(path, staged);
    } else {
      fs_.copyFile(path, staged);
    }
  } catch (const SyncError&) {
    // Keeps a SyncError as it is; other failures to copy or unpack turn into the one refusal.
    throw;
  } catch (const std::exception&) {
    throw refused;
  }
  // The proof opens (and may upgrade) a second copy: the staged file stays as chosen.
  const QString probe = temp_->filePath(QStringLiteral("probe.db"));
  fs_.copyFile(staged, probe);
  const bool ok = databaseOpensWithKey(probe, key);
  // The empty suffix removes the probe itself, the others SQLite's side files. This comes before
  // the refusal so that both outcomes clean up.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs_.removeQuietly(probe + QLatin1String(suffix));
  if (!ok) throw refused;
  return staged;
}

StagedSyncImport stageSyncImport(const QString& path, const QString& temporaryFolder, const SecureBytes& key,
                                 qint64 loadedAtMs) {
  auto proof = std::make_shared<SyncImportProof>(temporaryFolder, FileSystemPort::local());
  const QString staged = proof->stage(path, key);
  // The import time travels with the imported data.
  WipedBytes raw{key.toByteArray()};
  // Opening with the migration is what upgrades the staged copy.
  AppDatabase incoming(openEncryptedDatabaseAtPath(raw.bytes, staged), defaultMigration());
  SyncStateDao(incoming).updateLastLoadTime(loadedAtMs);
  incoming.close();
  return {std::move(proof), staged};
}

QFuture<StagedSyncImport> stageSyncImportInBackground(const QString& path, const QString& temporaryFolder,
                                                      KeyBytes key, qint64 loadedAtMs) {
  // Captures copies and takes over the key, because the caller's arguments may be gone when the
  // worker runs.
  return withWorkerErrors(QtConcurrent::run([path, temporaryFolder, key = std::move(key), loadedAtMs] {
    return stageSyncImport(path, temporaryFolder, *key, loadedAtMs);
  }));
}

}  // namespace cw
