// The three restores of onboarding: from a bundle, from a backup file and
// from the newest automatic backup.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <variant>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/balance_ledger.h"
#include "core/database/daos/onboarding_dao.h"
#include "core/database/daos/institutions_dao.h"
#include "core/database/file_system_port.h"
#include "core/database/migrations.h"
#include "base/errors.h"
#include "core/security/app_secure_storage.h"
#include "core/security/crypto.h"
#include "core/security/key_derivation.h"
#include "core/security/recovery_key.h"
#include "features/export/auto_backup_service.h"
#include "features/export/backup_service.h"
#include "features/onboarding/onboarding_provider.h"

#include "platform/known_folders.h"
#include "core/utils/hex_utils.h"

namespace cw {

namespace {

const QString kWorkingSuffixesForRestore[] = {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                              QStringLiteral("-shm")};

// An owner-only folder with a unique name inside the temporary folder.
std::unique_ptr<QTemporaryDir> privateTempDir(const KnownFolders& folders) {
  const QString base = folders.temporary();
  QDir().mkpath(base);
  auto dir = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("cw-restore-XXXXXX")));
  if (!dir->isValid()) throw FileSystemError(QStringLiteral("Cannot create a private temporary folder"));
  return dir;
}

std::shared_ptr<AppDatabase> openProven(const KeyBytes& key, const QString& path) {
  auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(key->toByteArray(), path));
  try {
    db->customSelect(QStringLiteral("SELECT 1"));
  } catch (...) {
    db->close();
    throw;
  }
  return db;
}

void removeRestoreDbFiles(const QString& path) {
  for (const QString& suffix : kWorkingSuffixesForRestore) QFile::remove(path + suffix);
}

QString noDashes(const QString& text) {
  QString out = text;
  out.remove(u'-');
  return out;
}

// A failed import into a temporary database: where it failed and why.
struct TempImportFailure {
  bool atOpen = false;       // the database could not be created
  bool formatError = false;  // the file was refused
  QString message;
};

// Creates a database at `path`, imports the backup into it with the session
// on it, and closes it; on failure the session is cleared and the files go.
std::variant<RestoreResult, TempImportFailure> importIntoTemporary(const KeyBytes& key, const QString& path,
                                                                   const BackupService& service,
                                                                   const QByteArray& bytes, const QString& password,
                                                                   const std::optional<QString>& logPath) {
  std::shared_ptr<AppDatabase> db;
  try {
    db = openProven(key, path);
  } catch (const std::exception& e) {
    removeRestoreDbFiles(path);
    return TempImportFailure{true, false, errorMessage(e)};
  }
  AppSession::initialize(db, makeKey(key->toByteArray()));
  std::variant<RestoreResult, TempImportFailure> out;
  try {
    out = service.importBackup(*db, bytes, password, logPath);
    // The tables were empty when this file was opened, so its indexes have
    // no statistics yet: measured here, on the worker, or the first open of
    // the restored file measures them on the window's thread.
    if (std::holds_alternative<RestoreResult>(out)) {
      try {
        refreshIndexStatistics(*db);
      } catch (const std::exception&) {
        // The restore stands; the first open measures them instead.
      }
    }
  } catch (const std::exception& e) {
    out = TempImportFailure{false, dynamic_cast<const BackupFormatError*>(&e) != nullptr, errorMessage(e)};
  }
  AppSession::clear();
  db->close();
  if (std::holds_alternative<TempImportFailure>(out)) removeRestoreDbFiles(path);
  return out;
}

}  // namespace

void OnboardingProvider::finishRestoredAccount(const QString& saltText, const std::shared_ptr<AppDatabase>& db,
                                               KeyBytes key) {
  AppSecureStorage store(services_.secureStorage);
  store.write(SecureKey::recoverySalt, saltText);
  store.write(QStringLiteral("account_initialized"), QStringLiteral("true"));
  if (keys_.hasRawMasterKey()) keys_.deleteRawMasterKey();
  AppSession::initialize(db, std::move(key));
}

BackupService OnboardingProvider::backupService() const {
  BackupService::Options o;
  o.keyDerivationIterations = options_.keyDerivationIterations;
  o.hasWrappedMasterKey = [this] { return keys_.hasWrappedMasterKey(); };
  return BackupService(services_.knownFolders, o);
}

QStringList OnboardingProvider::autoBackupFiles() const {
  try {
    return AutoBackupService(paths_.getPrimaryDbDirectory(), services_.knownFolders, keys_).list();
  } catch (const std::exception&) {
    return {};
  }
}

std::optional<QString> OnboardingProvider::restoreFromBackup(const QString& bundlePath, const QString& recoveryKey) {
  if (!bundle_.isZipBundle(bundlePath)) return QStringLiteral("Selected file is not a Coinwren backup bundle.");
  const std::optional<QString> salt = bundle_.readRecoverySalt(bundlePath);
  if (!salt || salt->isEmpty())
    return QStringLiteral("Invalid backup -- missing recovery_salt. This bundle may be from an older version of the app.");
  if (AppSession::isUnlocked()) AppSession::clear();
  KeyBytes key;
  std::unique_ptr<QTemporaryDir> temp;
  QString tempPath;
  try {
    key = deriveKey(noDashes(recoveryKey), hexToBytes(*salt), options_.keyDerivationIterations);
    temp = privateTempDir(services_.knownFolders);
    tempPath = temp->filePath(QStringLiteral("cw_restore_verify.db"));
    bundle_.extractDb(bundlePath, tempPath);
  } catch (const std::exception&) {
    return QStringLiteral("Could not read the backup file. Please try again.");
  }
  try {
    openProven(key, tempPath)->close();
  } catch (const std::exception&) {
    removeRestoreDbFiles(tempPath);
    return QStringLiteral("Recovery key is incorrect or the backup is corrupted.");
  }
  keeper_.replaceWorkingFile(tempPath);
  removeRestoreDbFiles(tempPath);
  std::shared_ptr<AppDatabase> db;
  try {
    db = openProven(key, paths_.getWorkingDbPath());
  } catch (const std::exception&) {
    return QStringLiteral("Restore failed unexpectedly. Please try again.");
  }
  try {
    // A crafted bundle must not pre-trust a look-alike portal.
    db->dao<InstitutionsDao>().distrustAllPortals();
    finishRestoredAccount(*salt, db, key);
    auto& steps = db->dao<OnboardingDao>();
    steps.markAllComplete();
    steps.markIncomplete();
  } catch (const std::exception&) {
    AppSession::clear();
    db->close();
    return QStringLiteral("Restore failed unexpectedly. Please try again.");
  }
  return std::nullopt;
}

CwBackupRestoreResult OnboardingProvider::restoreFromCwBackup(const QString& backupPath, const QString& password) {
  CwBackupRestoreResult result;
  QByteArray bytes;
  try {
    bytes = BackupService::readBackupFile(backupPath);
  } catch (const BackupFormatError& e) {
    result.error = e.message();
    return result;
  } catch (const std::exception&) {
    result.error = QStringLiteral("Could not read the backup file. Please try again.");
    return result;
  }
  if (AppSession::isUnlocked()) AppSession::clear();

  const QString recoveryKey = generateRecoveryKey();
  const QByteArray salt = crypto::randomBytes(32);
  KeyBytes key = deriveKey(noDashes(recoveryKey), salt, options_.keyDerivationIterations);

  std::unique_ptr<QTemporaryDir> temp;
  try {
    temp = privateTempDir(services_.knownFolders);
  } catch (const std::exception& e) {
    result.error = QStringLiteral("Could not initialize database: ") + errorMessage(e);
    return result;
  }
  const QString tempPath = temp->filePath(QStringLiteral("cw_cwbk_restore.db"));
  const QString logPath = temp->filePath(QStringLiteral("cw_restore_log.txt"));
  const auto imported = importIntoTemporary(key, tempPath, backupService(), bytes, password, logPath);
  if (const auto* failure = std::get_if<TempImportFailure>(&imported)) {
    result.error = failure->atOpen        ? QStringLiteral("Could not initialize database: ") + failure->message
                   : failure->formatError ? failure->message
                                          : QStringLiteral("Restore failed: ") + failure->message;
    return result;
  }
  const RestoreResult restored = std::get<RestoreResult>(imported);
  keeper_.replaceWorkingFile(tempPath);
  removeRestoreDbFiles(tempPath);

  std::shared_ptr<AppDatabase> db;
  try {
    db = openProven(key, paths_.getWorkingDbPath());
  } catch (const std::exception& e) {
    result.error = QStringLiteral("Could not open restored database: ") + errorMessage(e);
    return result;
  }
  finishRestoredAccount(bytesToHex(salt), db, key);
  wireRecoveryKey(recoveryKey, *key);
  auto& steps = db->dao<OnboardingDao>();
  steps.markAllComplete();
  steps.markIncomplete();

  result.errorCount = restored.errorCount;
  result.laterStepFailure = restored.laterStepFailure;
  if (restored.errorCount > 0) {
    temp->setAutoRemove(false);  // the log stays for the user
    result.logPath = logPath;
  }
  result.newRecoveryKey = recoveryKey;
  return result;
}

std::optional<QString> OnboardingProvider::placeAutoBackup(const QString& backupPath, const KeyBytes& key,
                                                          const QString& password) {
  {
    QFile file(backupPath);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("Could not read backup file: ") + file.errorString();
  }
  QByteArray bytes;
  try {
    bytes = BackupService::readBackupFile(backupPath);
  } catch (const std::exception& e) {
    return errorMessage(e);
  }

  std::unique_ptr<QTemporaryDir> temp;
  try {
    temp = privateTempDir(services_.knownFolders);
  } catch (const std::exception& e) {
    return QStringLiteral("Could not initialize restore database: ") + errorMessage(e);
  }
  const QString tempPath = temp->filePath(QStringLiteral("cw_auto_restore.db"));
  const auto imported = importIntoTemporary(key, tempPath, backupService(), bytes, password, std::nullopt);
  if (const auto* failure = std::get_if<TempImportFailure>(&imported)) {
    if (failure->atOpen) return QStringLiteral("Could not initialize restore database: ") + failure->message;
    if (failure->formatError) return QStringLiteral("Backup file is invalid or corrupted: ") + failure->message;
    return QStringLiteral("Restore failed: ") + failure->message;
  }
  keeper_.replaceWorkingFile(tempPath);
  removeRestoreDbFiles(tempPath);
  return std::nullopt;
}

template <class T>
QFuture<T> OnboardingProvider::runRestoreInBackground(std::function<T()> work) {
  // The worker replaces the working file: no checkpoint may copy it meanwhile.
  keeper_.abortCheckpoints();
  restoreRunning_ = true;
  auto balances = std::make_shared<std::shared_ptr<ledger::Rows>>();
  QFuture<T> done = QtConcurrent::run([this, work = std::move(work), balances] {
    T result = work();
    // The restored file's balance rows are read here, so the first balance
    // after the restore reads nothing on the window's thread.
    if (AppSession* session = AppSession::current()) {
      WipedBytes raw{session->key()->toByteArray()};
      *balances = BalanceLedger::preload(raw.bytes, paths_.getWorkingDbPath());
    }
    return result;
  });
  backgroundRestore_ = QFuture<void>(done);
  return done.then(&context_, [this, balances](QFuture<T> finished) {
    restoreRunning_ = false;
    reopenSessionHere(std::move(*balances));
    return finished.result();  // rethrows what the restore raised
  });
}

void OnboardingProvider::reopenSessionHere(std::shared_ptr<ledger::Rows> balances) {
  AppSession* session = AppSession::current();
  if (!session) return;
  // A database opened on the worker would deliver its live queries there.
  KeyBytes key = makeKey(session->key()->toByteArray());
  const int autoLockSeconds = AppSession::autoLockSeconds;
  AppSession::clear();
  auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(key->toByteArray(), paths_.getWorkingDbPath()));
  // Before the open, so every write from its first statement on is followed.
  if (balances) db->dao<BalanceLedger>().adopt(std::move(balances));
  try {
    db->customSelect(QStringLiteral("SELECT 1"));
  } catch (...) {
    db->close();
    throw;
  }
  AppSession::initialize(std::move(db), std::move(key));
  AppSession::autoLockSeconds = autoLockSeconds;
}

QFuture<std::optional<QString>> OnboardingProvider::restoreFromBackupInBackground(const QString& bundlePath,
                                                                                  const QString& recoveryKey) {
  return runRestoreInBackground<std::optional<QString>>(
      [this, bundlePath, recoveryKey] { return restoreFromBackup(bundlePath, recoveryKey); });
}

QFuture<CwBackupRestoreResult> OnboardingProvider::restoreFromCwBackupInBackground(const QString& backupPath,
                                                                                   const QString& password) {
  return runRestoreInBackground<CwBackupRestoreResult>(
      [this, backupPath, password] { return restoreFromCwBackup(backupPath, password); });
}

}  // namespace cw
