// The three restores of onboarding: from a bundle, from a backup file and
// from the newest automatic backup.
#include <QDir>
#include <QFile>
#include <QPromise>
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
#include "core/storage/chosen_folder.h"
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

// The database at `path` opened under `key` (with balance rows read ahead
// from it, when given) and answering.
std::shared_ptr<AppDatabase> openProven(const KeyBytes& key, const QString& path,
                                        std::shared_ptr<ledger::Rows> balances = nullptr) {
  auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(key->toByteArray(), path));
  // Before the open, so every write from its first statement on is followed.
  if (balances) db->dao<BalanceLedger>().adopt(std::move(balances));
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

// Creates a database at `path`, imports the backup into it and closes it; on
// failure the files go. The program's session is never this database: the
// import may run on a worker, and session changes belong to the window's thread.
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
  if (start_.keys().hasRawMasterKey()) start_.keys().deleteRawMasterKey();
  AppSession::initialize(db, std::move(key));
}

BackupService OnboardingProvider::backupService() const {
  BackupService::Options o;
  o.keyDerivationIterations = options_.keyDerivationIterations;
  o.hasWrappedMasterKey = [this] { return start_.keys().hasWrappedMasterKey(); };
  return BackupService(services_.knownFolders, o);
}

QStringList OnboardingProvider::autoBackupFiles() const {
  try {
    // Listing makes the backups' folder: never in a chosen folder that is away.
    const QString primary = start_.paths().getPrimaryDbDirectory();
    if (ChosenFolder::look(services_.fileSystem, primary, start_.paths().getDefaultDbDirectory()).blocksWrites())
      return {};
    return AutoBackupService(primary, services_.knownFolders, start_.keys()).list();
  } catch (const std::exception&) {
    return {};
  }
}

// What a restore's file work left for the window's thread: the working file
// replaced by the restored data and the key that opens it, or the message of
// what failed.
struct OnboardingProvider::RestorePlaced {
  std::optional<QString> failure;
  KeyBytes key;
  QString saltText;
  // A backup file's restore: its new recovery key, what the import found and
  // the folder of its log.
  QString recoveryKey;
  RestoreResult restored;
  std::unique_ptr<QTemporaryDir> temp;
  QString logPath;

  static std::shared_ptr<RestorePlaced> failed(const QString& message) {
    auto placed = std::make_shared<RestorePlaced>();
    placed->failure = message;
    return placed;
  }
};

std::optional<QString> OnboardingProvider::bundleToRestoreRefused(const QString& bundlePath,
                                                                  std::optional<QString>& salt) const {
  if (!start_.bundle().isZipBundle(bundlePath)) return QStringLiteral("Selected file is not a Coinwren backup bundle.");
  salt = start_.bundle().readRecoverySalt(bundlePath);
  if (!salt || salt->isEmpty())
    return QStringLiteral("Invalid backup -- missing recovery_salt. This bundle may be from an older version of the app.");
  return std::nullopt;
}

std::shared_ptr<OnboardingProvider::RestorePlaced> OnboardingProvider::placeBundleRestore(const QString& bundlePath,
                                                                                          const QString& recoveryKey,
                                                                                          const QString& salt) {
  KeyBytes key;
  std::unique_ptr<QTemporaryDir> temp;
  QString tempPath;
  try {
    key = deriveKey(noDashes(recoveryKey), hexToBytes(salt), options_.keyDerivationIterations);
    temp = privateTempDir(services_.knownFolders);
    tempPath = temp->filePath(QStringLiteral("cw_restore_verify.db"));
    start_.bundle().extractDb(bundlePath, tempPath);
  } catch (const std::exception&) {
    return RestorePlaced::failed(QStringLiteral("Could not read the backup file. Please try again."));
  }
  try {
    openProven(key, tempPath)->close();
  } catch (const std::exception&) {
    removeRestoreDbFiles(tempPath);
    return RestorePlaced::failed(QStringLiteral("Recovery key is incorrect or the backup is corrupted."));
  }
  start_.keeper().replaceWorkingFile(tempPath);
  removeRestoreDbFiles(tempPath);
  auto placed = std::make_shared<RestorePlaced>();
  placed->key = std::move(key);
  placed->saltText = salt;
  return placed;
}

std::optional<QString> OnboardingProvider::openBundleRestore(RestorePlaced& placed,
                                                             std::shared_ptr<ledger::Rows> balances) {
  if (placed.failure) return placed.failure;
  std::shared_ptr<AppDatabase> db;
  try {
    db = openRestored(placed.key, std::move(balances));
  } catch (const std::exception&) {
    return QStringLiteral("Restore failed unexpectedly. Please try again.");
  }
  try {
    // A crafted bundle must not pre-trust a look-alike portal.
    db->dao<InstitutionsDao>().distrustAllPortals();
    finishRestoredAccount(placed.saltText, db, std::move(placed.key));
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

std::shared_ptr<AppDatabase> OnboardingProvider::openRestored(const KeyBytes& key,
                                                              std::shared_ptr<ledger::Rows> balances) {
  return openProven(key, start_.paths().getWorkingDbPath(), std::move(balances));
}

std::optional<QString> OnboardingProvider::restoreFromBackup(const QString& bundlePath, const QString& recoveryKey) {
  std::optional<QString> salt;
  if (auto refused = bundleToRestoreRefused(bundlePath, salt)) return refused;
  if (AppSession::isUnlocked()) AppSession::clear();
  return openBundleRestore(*placeBundleRestore(bundlePath, recoveryKey, *salt), nullptr);
}

std::shared_ptr<OnboardingProvider::RestorePlaced> OnboardingProvider::placeCwBackupRestore(const QString& backupPath,
                                                                                            const QString& password) {
  QByteArray bytes;
  try {
    bytes = BackupService::readBackupFile(backupPath);
  } catch (const BackupFormatError& e) {
    return RestorePlaced::failed(e.message());
  } catch (const std::exception&) {
    return RestorePlaced::failed(QStringLiteral("Could not read the backup file. Please try again."));
  }
  auto placed = std::make_shared<RestorePlaced>();
  placed->recoveryKey = generateRecoveryKey();
  const QByteArray salt = crypto::randomBytes(32);
  KeyBytes key = deriveKey(noDashes(placed->recoveryKey), salt, options_.keyDerivationIterations);
  try {
    placed->temp = privateTempDir(services_.knownFolders);
  } catch (const std::exception& e) {
    return RestorePlaced::failed(QStringLiteral("Could not initialize database: ") + errorMessage(e));
  }
  const QString tempPath = placed->temp->filePath(QStringLiteral("cw_cwbk_restore.db"));
  placed->logPath = placed->temp->filePath(QStringLiteral("cw_restore_log.txt"));
  const auto imported = importIntoTemporary(key, tempPath, backupService(), bytes, password, placed->logPath);
  if (const auto* failure = std::get_if<TempImportFailure>(&imported)) {
    return RestorePlaced::failed(failure->atOpen ? QStringLiteral("Could not initialize database: ") + failure->message
                                 : failure->formatError ? failure->message
                                                        : QStringLiteral("Restore failed: ") + failure->message);
  }
  placed->restored = std::get<RestoreResult>(imported);
  start_.keeper().replaceWorkingFile(tempPath);
  removeRestoreDbFiles(tempPath);
  placed->key = std::move(key);
  placed->saltText = bytesToHex(salt);
  return placed;
}

CwBackupRestoreResult OnboardingProvider::openCwBackupRestore(RestorePlaced& placed,
                                                              std::shared_ptr<ledger::Rows> balances) {
  CwBackupRestoreResult result;
  if (placed.failure) {
    result.error = placed.failure;
    return result;
  }
  std::shared_ptr<AppDatabase> db;
  try {
    db = openRestored(placed.key, std::move(balances));
  } catch (const std::exception& e) {
    result.error = QStringLiteral("Could not open restored database: ") + errorMessage(e);
    return result;
  }
  const KeyBytes key = copyOfKey(*placed.key);
  finishRestoredAccount(placed.saltText, db, std::move(placed.key));
  wireRecoveryKey(placed.recoveryKey, *key);
  auto& steps = db->dao<OnboardingDao>();
  steps.markAllComplete();
  steps.markIncomplete();

  result.errorCount = placed.restored.errorCount;
  result.laterStepFailure = placed.restored.laterStepFailure;
  if (placed.restored.errorCount > 0) {
    placed.temp->setAutoRemove(false);  // the log stays for the user
    result.logPath = placed.logPath;
  }
  result.newRecoveryKey = placed.recoveryKey;
  return result;
}

CwBackupRestoreResult OnboardingProvider::restoreFromCwBackup(const QString& backupPath, const QString& password) {
  if (AppSession::isUnlocked()) AppSession::clear();
  return openCwBackupRestore(*placeCwBackupRestore(backupPath, password), nullptr);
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
  start_.keeper().replaceWorkingFile(tempPath);
  removeRestoreDbFiles(tempPath);
  return std::nullopt;
}

template <class T>
QFuture<T> OnboardingProvider::runRestoreInBackground(
    std::function<std::shared_ptr<RestorePlaced>()> place,
    std::function<T(RestorePlaced&, std::shared_ptr<ledger::Rows>)> open) {
  // The session closes here, on the window's thread, before the worker
  // replaces the working file; no checkpoint may copy the file meanwhile.
  start_.beginRestore();
  const QString workingPath = start_.paths().getWorkingDbPath();
  auto answer = std::make_shared<QPromise<T>>();
  answer->start();
  QFuture<T> future = answer->future();
  // The new session opens on this thread, its hooks run here, and
  // restoreRunning() holds until then: the worker posts the opening, so it
  // never runs inside this call, however soon the file work ends.
  backgroundRestore_ = QtConcurrent::run([this, place = std::move(place), open = std::move(open), answer,
                                          workingPath] {
    std::shared_ptr<RestorePlaced> placed;
    std::shared_ptr<ledger::Rows> balances;
    std::exception_ptr failure;
    try {
      placed = place();
      // The restored file's balance rows are read here, so the first balance
      // after the restore reads nothing on the window's thread.
      if (!placed->failure && placed->key) {
        WipedBytes raw{placed->key->toByteArray()};
        balances = BalanceLedger::preload(raw.bytes, workingPath);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(
        start_.context(),
        [this, open, answer, placed, balances, failure]() mutable {
          start_.endRestore();
          try {
            if (failure) std::rethrow_exception(failure);  // what the restore raised
            answer->addResult(open(*placed, std::move(balances)));
          } catch (...) {
            answer->setException(std::current_exception());
          }
          answer->finish();
        },
        Qt::QueuedConnection);
  });
  return future;
}

QFuture<std::optional<QString>> OnboardingProvider::restoreFromBackupInBackground(const QString& bundlePath,
                                                                                  const QString& recoveryKey) {
  std::optional<QString> salt;
  if (auto refused = bundleToRestoreRefused(bundlePath, salt)) return QtFuture::makeReadyFuture(refused);
  return runRestoreInBackground<std::optional<QString>>(
      [this, bundlePath, recoveryKey, salt = *salt] { return placeBundleRestore(bundlePath, recoveryKey, salt); },
      [this](RestorePlaced& placed, std::shared_ptr<ledger::Rows> balances) {
        return openBundleRestore(placed, std::move(balances));
      });
}

QFuture<CwBackupRestoreResult> OnboardingProvider::restoreFromCwBackupInBackground(const QString& backupPath,
                                                                                   const QString& password) {
  return runRestoreInBackground<CwBackupRestoreResult>(
      [this, backupPath, password] { return placeCwBackupRestore(backupPath, password); },
      [this](RestorePlaced& placed, std::shared_ptr<ledger::Rows> balances) {
        return openCwBackupRestore(placed, std::move(balances));
      });
}

}  // namespace cw
