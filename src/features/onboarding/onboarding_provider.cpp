#include "features/onboarding/onboarding_provider.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/balance_ledger.h"
#include "core/database/daos/onboarding_dao.h"
#include "core/database/database_snapshot.h"
#include "core/database/migrations.h"
#include "core/database/migrations/reencrypt_legacy_documents.h"
#include "core/database/owner_only_files.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "core/security/key_derivation.h"
#include "core/security/secure_bytes.h"
#include "platform/known_folders.h"
#include "platform/preferences.h"
#include "platform/secure_storage.h"
#include "core/utils/hex_utils.h"

namespace cw {

const QString OnboardingProvider::kSetupFailed = QStringLiteral("Setup failed. Please try again.");
const QString OnboardingProvider::kKeyringNoAnswer =
    QStringLiteral("The system keyring did not answer. Please try again.");
const QString OnboardingProvider::kOpenFailed =
    QStringLiteral("Could not open the database. If you forgot your PIN, use your recovery key.");
const QString OnboardingProvider::kIncorrectPin = QStringLiteral("Incorrect PIN. Please try again.");
const QString OnboardingProvider::kRecoveryDeriveFailed =
    QStringLiteral("Could not derive key from recovery key. Please try again.");
const QString OnboardingProvider::kPinTooShort = QStringLiteral("PIN must be at least 6 digits");
const QString OnboardingProvider::kPinSetupFailed = QStringLiteral("PIN setup failed. Please try again.");
const QString OnboardingProvider::kPinNeedsSecurity =
    QStringLiteral("This account has no security yet. Set up a recovery key before adding a PIN.");
const QString OnboardingProvider::kCheckpointDeferredContext =
    QStringLiteral("checkpoint_deferred: reason=target_locked attempts=3");

SetupMode OnboardingProvider::pendingSetupMode = SetupMode::manual;
QString OnboardingProvider::pendingQuizSetupChoice;
bool OnboardingProvider::pendingRestorePinSetup = false;

namespace {
const QString kAccountInitialized = QStringLiteral("account_initialized");
const QString kPinInitialized = QStringLiteral("pin_initialized");
const QString kTrue = QStringLiteral("true");
const QString kJournalSuffix = QStringLiteral("-journal");
const QString kAsideInfix = QStringLiteral(".aside-");
const QStringList kWorkingSuffixes{QString(), QStringLiteral("-journal"), QStringLiteral("-wal"),
                                   QStringLiteral("-shm")};

QString withoutDashes(const QString& text) {
  QString out = text;
  out.remove(QLatin1Char('-'));
  return out;
}
}  // namespace

OnboardingProvider::OnboardingProvider(Services services, Options options)
    : services_(services),
      options_(std::move(options)),
      paths_(services.knownFolders, services.fileSystem),
      keys_(services.secureStorage, nullptr, options_.keyDerivationIterations),
      lockout_(services.secureStorage),
      bundle_(services.fileSystem),
      pointer_(services.secureStorage) {
  retryTimer_.setSingleShot(true);
  QObject::connect(&retryTimer_, &QTimer::timeout, &context_, [this] { runCheckpointAttempt(); });
  quietTimer_.setSingleShot(true);
  QObject::connect(&quietTimer_, &QTimer::timeout, &context_, [this] {
    // A restore on a worker holds the session: the saves' checkpoint waits for it.
    if (restoreRunning_) return quietTimer_.start(options_.checkpointQuietMs);
    (void)checkpointToFidb();
  });
}

OnboardingProvider::~OnboardingProvider() {
  // A restore on a worker uses this object until it ends.
  try {
    backgroundRestore_.waitForFinished();
  } catch (const std::exception&) {
    // Its answer has no one left to go to.
  }
  cancelBackgroundUnlockNow();
  destroying_ = true;
  abortCheckpoints();
}

// Start-up ---------------------------------------------------------------------

StartupProbe StartupProbe::failed(const std::exception& e) {
  StartupProbe probe = error(errorMessage(e));
  probe.storeUnreachable = dynamic_cast<const SecureStorageUnreachable*>(&e) != nullptr;
  return probe;
}

StartupProbe OnboardingProvider::isAccountInitialized() {
  try {
    AppSecureStorage store(services_.secureStorage);
    if (const auto marker = store.read(kAccountInitialized)) return *marker == kTrue ? StartupProbe::yes() : StartupProbe::no();
    if (services_.preferences.getBool(kPinInitialized).value_or(false)) {
      store.write(kAccountInitialized, kTrue);
      services_.preferences.remove(kPinInitialized);
      return StartupProbe::yes();
    }
    if (store.read(kPinInitialized) == kTrue) {
      store.write(kAccountInitialized, kTrue);
      return StartupProbe::yes();
    }
    return StartupProbe::no();
  } catch (const std::exception& e) {
    return StartupProbe::failed(e);
  }
}

StartupProbe OnboardingProvider::hasDataFile() {
  try {
    FileSystemPort& fs = services_.fileSystem;
    if (fs.isFile(paths_.getLocalDbPath()) || fs.isFile(paths_.getWorkingDbPath())) return StartupProbe::yes();
    // The chosen folder is unreachable just now: its absence proves nothing.
    if (DbPaths::locationFallbackPending)
      return StartupProbe::error(QStringLiteral("The data folder you chose cannot be reached right now."));
    return StartupProbe::no();
  } catch (const std::exception& e) {
    return StartupProbe::error(errorMessage(e));
  }
}

// Account creation -----------------------------------------------------------------

void OnboardingProvider::clearForNewAccount() {
  cancelBackgroundUnlockNow();
  abortCheckpoints();
  removeWorkingFiles();
  // A new account never destroys an old bundle: it stays restorable beside the new one.
  const QString bundlePath = paths_.getLocalDbPath();
  if (services_.fileSystem.isFile(bundlePath))
    services_.fileSystem.rename(bundlePath, bundlePath + QStringLiteral(".replaced-") + QString::number(nowMs()));
}

std::shared_ptr<AppDatabase> OnboardingProvider::createFreshDatabase(const QByteArray& rawKey) {
  const QString path = paths_.getWorkingDbPath();
  return std::make_shared<AppDatabase>(openEncryptedDatabase(rawKey, [path] { return path; }));
}

std::shared_ptr<AppDatabase> OnboardingProvider::installNewAccount(KeyBytes key) {
  clearForNewAccount();
  WipedBytes raw{key->toByteArray()};
  auto db = createFreshDatabase(raw.bytes);
  db->customSelect(QStringLiteral("SELECT 1"));
  AppSession::initialize(db, std::move(key));
  AppSecureStorage(services_.secureStorage).write(kAccountInitialized, kTrue);
  return db;
}

std::optional<QString> OnboardingProvider::initializeAccount() {
  std::shared_ptr<AppDatabase> db;
  bool installing = false;
  try {
    KeyBytes key = keys_.generateAndSaveRawMasterKey();
    installing = true;
    db = installNewAccount(std::move(key));
    (void)keys_.getOrCreateRecoverySalt();
    auto& steps = db->dao<OnboardingDao>();
    steps.markComplete(QStringLiteral("welcome"));
    steps.markComplete(QStringLiteral("recovery_key_shown"));
    steps.markComplete(QStringLiteral("pin_setup"));
    db->dao<AppConfigDao>().setValue(QStringLiteral("security_onboarding_enabled"), QStringLiteral("0"));
    checkpointToFidb();
    return std::nullopt;
  } catch (const std::exception& e) {
    // The key may have reached the store before its write timed out.
    return failAccountCreation(e, db, installing, {SecureKey::rawMasterKey});
  }
}

std::optional<QString> OnboardingProvider::completeRecoverySetup(const QString& recoveryKey) {
  std::shared_ptr<AppDatabase> db;
  bool installing = false;
  try {
    KeyBytes key = keys_.deriveRecoveryKey(recoveryKey);
    installing = true;
    db = installNewAccount(std::move(key));
    auto& steps = db->dao<OnboardingDao>();
    steps.markComplete(QStringLiteral("welcome"));
    steps.markComplete(QStringLiteral("recovery_key_shown"));
    db->dao<AppConfigDao>().setValue(QStringLiteral("security_onboarding_enabled"), QStringLiteral("1"));
    wireRecoveryKey(recoveryKey, *AppSession::current()->key());
    // The data are now keyed by the recovery key; an unprotected key must not linger.
    if (keys_.hasRawMasterKey()) keys_.deleteRawMasterKey();
    return std::nullopt;
  } catch (const std::exception& e) {
    const QStringList made = {SecureKey::wrappedMasterKeyPhrase, SecureKey::autoBackupPassphraseWrapped};
    return failAccountCreation(e, db, installing, installing ? made : QStringList());
  }
}

QString OnboardingProvider::failAccountCreation(const std::exception& error, const std::shared_ptr<AppDatabase>& db,
                                                bool installing, const QStringList& storedKeys) {
  AppErrorLogger::log(QStringLiteral("Creating the account failed"), error);
  AppSession::clear();
  if (db) db->close();
  // Nothing half made stays: no key without its database, no database
  // (working file or bundle) without its key, no marker of an account.
  if (installing) {
    abortCheckpoints();
    try {
      removeWorkingFiles();
      // Any earlier bundle was set aside before this account was made: one here is this attempt's.
      const QString bundlePath = paths_.getLocalDbPath();
      if (services_.fileSystem.isFile(bundlePath)) services_.fileSystem.remove(bundlePath);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Removing the files of a failed account creation failed"), e);
    }
  }
  try {
    AppSecureStorage store(services_.secureStorage);
    for (const QString& key : storedKeys) store.remove(key);
    if (installing) store.remove(kAccountInitialized);
  } catch (const std::exception& e) {
    // The next attempt writes every entry afresh.
    AppErrorLogger::log(QStringLiteral("Removing the entries of a failed account creation failed"), e);
  }
  return dynamic_cast<const SecureStorageError*>(&error) ? kKeyringNoAnswer : kSetupFailed;
}

void OnboardingProvider::wireRecoveryKey(const QString& recoveryKey, const SecureBytes& masterKey) {
  KeyBytes phraseKey = keys_.derivePhraseKey(recoveryKey);
  wireRecoveryKey(recoveryKey, masterKey, *phraseKey);
}

void OnboardingProvider::wireRecoveryKey(const QString& recoveryKey, const SecureBytes& masterKey,
                                         const SecureBytes& phraseKey) {
  keys_.saveMasterPhraseWrappedKey(masterKey, phraseKey);
  keys_.saveAutoBackupPassphrase(withoutDashes(recoveryKey), masterKey);
  checkpointToFidb();
}

void OnboardingProvider::markAccountInitialized() {
  // A machine reached by hand-off has data but no marker yet; without it the
  // next start would offer to create an account over the synced bundle.
  try {
    AppSecureStorage store(services_.secureStorage);
    if (store.read(kAccountInitialized) != kTrue) store.write(kAccountInitialized, kTrue);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Marking the account set up failed"), e);
  }
}

// Unlock -----------------------------------------------------------------------------

QString OnboardingProvider::lockoutMessage(int secondsLeft) {
  const QString lead = QStringLiteral("Too many attempts. Try again in ");
  if (secondsLeft < 60) return lead + QString::number(secondsLeft) + QStringLiteral(" seconds.");
  const int minutes = (secondsLeft + 59) / 60;
  return lead + QString::number(minutes) + (minutes >= 2 ? QStringLiteral(" minutes.") : QStringLiteral(" minute."));
}

std::optional<QString> OnboardingProvider::unlock(const QString& pin) {
  int left = lockout_.remainingSeconds();
  if (left >= 1) return lockoutMessage(left);
  if (AppSession::isUnlocked()) AppSession::clear();
  KeyBytes pinKey = keys_.derivePinKey(pin);
  KeyBytes master = keys_.unwrapMasterKey(*pinKey);
  if (master) return unlockWithKey(std::move(master));
  lockout_.recordFailure();
  left = lockout_.remainingSeconds();
  return left == 0 ? kIncorrectPin : lockoutMessage(left);
}

OnboardingProvider::Attempt OnboardingProvider::attemptUnlock(const QByteArray& rawKey) {
  std::shared_ptr<AppDatabase> db;
  bool opened = false;
  try {
    db = createFreshDatabase(rawKey);
    // Before the open, so every write from its first statement on is followed.
    if (balancePreload_) db->dao<BalanceLedger>().adopt(std::exchange(balancePreload_, nullptr));
    db->customSelect(QStringLiteral("SELECT 1"));
    opened = true;
    AppSession::initialize(db, makeKey(rawKey));
    lockout_.resetOnSuccess();
    markAccountInitialized();
    ensureAutoBackupPassphrase(*AppSession::current()->key());
    startPostUnlockJobs();
    return Attempt::opened;
  } catch (const std::exception& e) {
    if (opened) AppErrorLogger::log(QStringLiteral("Unlock failed after the database opened"), e);
    // Whatever was installed goes, key wiped, so no half-unlocked state remains.
    AppSession::clear();
    if (db) db->close();
    return opened ? Attempt::failedAfter : Attempt::refused;
  }
}

std::optional<QString> OnboardingProvider::unlockWithKey(KeyBytes masterKey) {
  WipedBytes raw{masterKey ? masterKey->toByteArray() : QByteArray()};
  if (masterKey) masterKey->wipe();
  // An unlock still extracting on a worker (the lock screen's automatic one)
  // yields: two extractions of one file would rename a copy over the open one.
  cancelBackgroundUnlockNow();
  if (AppSession::isUnlocked()) AppSession::clear();

  const QString workingPath = paths_.getWorkingDbPath();
  // A working file that outlived a lock holds writes the bundle may lack.
  const bool reusedWorkingFile = services_.fileSystem.isFile(workingPath);
  ensureWorkingDb();
  return finishUnlockWithKey(raw.bytes, reusedWorkingFile);
}

KeyBytes OnboardingProvider::storedPendingKey() const noexcept {
  try {
    return keys_.loadPendingMasterKey();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Reading the pending database key failed"), e);
    return nullptr;
  }
}

std::optional<QString> OnboardingProvider::finishUnlockWithKey(const QByteArray& rawKey, bool reusedWorkingFile) {
  // A preload holds for the file it was read from: the first attempt only.
  struct DropPreload {
    std::shared_ptr<ledger::Rows>& rows;
    ~DropPreload() { rows.reset(); }
  } dropPreload{balancePreload_};
  // A crash during a key change leaves the file (and the bundle) under the
  // old or the new key: both are tried, the given one first.
  const KeyBytes pending = storedPendingKey();
  WipedBytes pendingRaw;
  if (pending && !sameKeyBytes(*pending, SecureBytes(rawKey))) pendingRaw.bytes = pending->toByteArray();
  bool openedWithPending = false;
  auto attemptEither = [&] {
    const Attempt first = attemptUnlock(rawKey);
    if (first != Attempt::refused || pendingRaw.bytes.isEmpty()) return first;
    const Attempt second = attemptUnlock(pendingRaw.bytes);
    openedWithPending = second == Attempt::opened;
    return second;
  };
  const Attempt onWorkingFile = attemptEither();
  if (onWorkingFile == Attempt::opened) {
    // A reused file may hold writes the bundle lacks; one under the pending
    // key settles the key change once it is in the bundle.
    if (reusedWorkingFile || openedWithPending) checkpointToFidb();
    return std::nullopt;
  }
  // The file opens under a stored key: the bundle, which may lack its last
  // saves, never takes its place over a later step's failure.
  if (onWorkingFile == Attempt::failedAfter) return kOpenFailed;
  // Second chance from the bundle; the current file is kept aside, not destroyed.
  std::optional<QString> aside;
  try {
    aside = moveWorkingAside();
  } catch (const std::exception& e) {
    // A file that cannot be moved aside is never replaced.
    AppErrorLogger::log(QStringLiteral("Setting the working database aside failed"), e);
    return kOpenFailed;
  }
  if (recoverWorkingDbFromBundle() && attemptEither() == Attempt::opened) {
    if (openedWithPending) checkpointToFidb();
    return std::nullopt;
  }
  if (aside) {
    removeWorkingFiles();
    restoreAside(*aside);
  }
  return kOpenFailed;
}

namespace {

OnboardingProvider::UnlockAnswer newUnlockAnswer() {
  auto answer = std::make_shared<QPromise<std::optional<QString>>>();
  answer->start();
  return answer;
}

void giveUnlockAnswer(const OnboardingProvider::UnlockAnswer& answer, std::optional<QString> value) {
  answer->addResult(std::move(value));
  answer->finish();
}

void failUnlockAnswer(const OnboardingProvider::UnlockAnswer& answer, std::exception_ptr failure) {
  answer->setException(failure);
  answer->finish();
}

}  // namespace

QFuture<std::optional<QString>> OnboardingProvider::unlockInBackground(const QString& pin) {
  UnlockAnswer answer = newUnlockAnswer();
  QFuture<std::optional<QString>> future = answer->future();
  try {
    const int left = lockout_.remainingSeconds();
    if (left >= 1) {
      giveUnlockAnswer(answer, lockoutMessage(left));
      return future;
    }
    if (AppSession::isUnlocked()) AppSession::clear();
    // The store is read here; only the derivation and the unwrap run on the worker.
    const QByteArray salt = keys_.getOrCreatePinSalt();
    const std::optional<QByteArray> wrapped = keys_.storage().readBytes(SecureKey::wrappedMasterKey);
    auto master = std::make_shared<KeyBytes>();
    const int iterations = options_.keyDerivationIterations;
    runUnlockStep(
        answer,
        [pin, salt, wrapped, iterations, master] {
          const KeyBytes pinKey = deriveKey(pin, salt, iterations);
          if (wrapped) *master = KeyManager::unwrap(*wrapped, *pinKey);
        },
        [this, answer, master](std::exception_ptr failure) {
          try {
            if (failure) std::rethrow_exception(failure);
            if (*master) {
              auto raw = std::make_shared<WipedBytes>();
              raw->bytes = (*master)->toByteArray();
              (*master)->wipe();
              return continueUnlockWithKey(answer, std::move(raw));
            }
            lockout_.recordFailure();
            const int now = lockout_.remainingSeconds();
            giveUnlockAnswer(answer, now == 0 ? kIncorrectPin : lockoutMessage(now));
          } catch (...) {
            failUnlockAnswer(answer, std::current_exception());
          }
        });
  } catch (...) {
    failUnlockAnswer(answer, std::current_exception());
  }
  return future;
}

QFuture<std::optional<QString>> OnboardingProvider::unlockWithKeyInBackground(KeyBytes masterKey) {
  UnlockAnswer answer = newUnlockAnswer();
  QFuture<std::optional<QString>> future = answer->future();
  auto raw = std::make_shared<WipedBytes>();
  if (masterKey) raw->bytes = masterKey->toByteArray();
  if (masterKey) masterKey->wipe();
  continueUnlockWithKey(answer, std::move(raw));
  return future;
}

void OnboardingProvider::continueUnlockWithKey(const UnlockAnswer& answer, std::shared_ptr<WipedBytes> rawKey) {
  try {
    if (AppSession::isUnlocked()) AppSession::clear();
    const QString workingPath = paths_.getWorkingDbPath();
    const QString bundlePath = paths_.getLocalDbPath();
    // A working file that outlived a lock holds writes the bundle may lack.
    const bool reusedWorkingFile = services_.fileSystem.isFile(workingPath);
    auto salt = std::make_shared<std::optional<QString>>();
    auto balances = std::make_shared<std::shared_ptr<ledger::Rows>>();
    FileSystemPort* fs = &services_.fileSystem;
    runUnlockStep(
        answer,
        // A bundle still being packed lands before its ".new" is looked at.
        // The balances' rows are read here too, so Home's first figures wait
        // on no read on the window's thread.
        [fs, bundle = bundle_, workingPath, bundlePath, packing = packing_, salt, balances, rawKey]() mutable {
          packing.waitForFinished();
          *salt = placeWorkingDb(*fs, bundle, workingPath, bundlePath);
          *balances = BalanceLedger::preload(rawKey->bytes, workingPath);
        },
        [this, answer, rawKey, reusedWorkingFile, salt, balances](std::exception_ptr failure) {
          try {
            if (failure) std::rethrow_exception(failure);
            if (*salt) AppSecureStorage(services_.secureStorage).write(SecureKey::recoverySalt, **salt);
            balancePreload_ = std::move(*balances);
            giveUnlockAnswer(answer, finishUnlockWithKey(rawKey->bytes, reusedWorkingFile));
          } catch (...) {
            failUnlockAnswer(answer, std::current_exception());
          }
        });
  } catch (...) {
    failUnlockAnswer(answer, std::current_exception());
  }
}

void OnboardingProvider::runUnlockStep(const UnlockAnswer& answer, std::function<void()> work,
                                       std::function<void(std::exception_ptr)> then) {
  const int generation = unlockGeneration_;
  ++unlockSteps_;
  // One step at a time touches the files.
  QFuture<void> previous = unlockWorker_;
  // The answer is always posted, never run inside this call; the destructor
  // and every cancel wait for the worker before `context_` goes.
  unlockWorker_ = QtConcurrent::run([this, previous, generation, answer, work = std::move(work),
                                     then = std::move(then)]() mutable {
    previous.waitForFinished();
    std::exception_ptr failure;
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(
        &context_,
        [this, generation, answer, failure, then = std::move(then)] {
          if (generation == unlockGeneration_) then(failure);
          else giveUnlockAnswer(answer, kOpenFailed);
          if (--unlockSteps_ > 0) return;
          auto waiters = std::move(unlockWaiters_);
          unlockWaiters_.clear();
          for (auto& waiter : waiters) waiter();
        },
        Qt::QueuedConnection);
  });
}

void OnboardingProvider::cancelBackgroundUnlock(std::function<void()> then) {
  ++unlockGeneration_;
  if (unlockSteps_ > 0) unlockWaiters_.push_back(std::move(then));
  else then();
}

void OnboardingProvider::cancelBackgroundUnlockNow() {
  ++unlockGeneration_;
  unlockWorker_.waitForFinished();
}

std::optional<QString> OnboardingProvider::unlockWithRecoveryKey(const QString& recoveryKey) {
  if (AppSession::isUnlocked()) AppSession::clear();
  AppSecureStorage salts(services_.secureStorage);
  // A salt taken from a bundle stays only when it opens the data: after a
  // restored file that is not this account's, the old salt still opens the
  // copies kept aside.
  std::optional<QString> previousSalt;
  try {
    previousSalt = salts.read(SecureKey::recoverySalt);
  } catch (const std::exception&) {
    AppSession::clear();
    return kRecoveryDeriveFailed;
  }
  auto keepPreviousSalt = [&] {
    try {
      if (previousSalt) salts.write(SecureKey::recoverySalt, *previousSalt);
      else salts.remove(SecureKey::recoverySalt);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Recovery salt not put back"), e);
    }
  };
  try {
    // On a machine reached by hand-off the bundle's salt is the one the key was made with.
    const QString bundlePath = paths_.getLocalDbPath();
    if (bundle_.isZipBundle(bundlePath)) {
      if (const auto salt = bundle_.readRecoverySalt(bundlePath))
        AppSecureStorage(services_.secureStorage).write(SecureKey::recoverySalt, *salt);
    }
    auto result = unlockWithKey(keys_.deriveRecoveryKey(recoveryKey));
    if (!result) {
      const SecureBytes& key = *AppSession::current()->key();
      if (!keys_.loadAutoBackupPassphrase(key)) keys_.saveAutoBackupPassphrase(withoutDashes(recoveryKey), key);
    } else {
      keepPreviousSalt();
    }
    return result;
  } catch (const std::exception&) {
    AppSession::clear();
    keepPreviousSalt();
    return kRecoveryDeriveFailed;
  }
}

void OnboardingProvider::ensureAutoBackupPassphrase(const SecureBytes& masterKey) {
  if (keys_.migrateLegacyAutoBackupPassphrase(masterKey)) return;
  if (keys_.loadAutoBackupPassphrase(masterKey)) return;
  keys_.saveAutoBackupPassphrase(bytesToHex(masterKey.toByteArray()), masterKey);
}

void OnboardingProvider::tightenDataFileModes() const noexcept {
  try {
    // Files written by older versions got the umask's modes.
    restrictFolderToOwner(paths_.getDefaultDbDirectory(), {QStringLiteral("coinwren*")});
    restrictToOwner(paths_.getWorkingDbPath());
    restrictToOwner(paths_.getLocalDbPath());
    restrictFolderToOwner(QDir(paths_.getPrimaryDbDirectory()).filePath(QStringLiteral("auto_backups")),
                          {QStringLiteral("*.cwbackup")});
    const QString support = services_.knownFolders.applicationSupport();
    if (!support.isEmpty())
      restrictFolderToOwner(QDir(support).filePath(QStringLiteral("attachments")), {QStringLiteral("*.enc")});
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Tightening data file modes failed"), e);
  }
}

void OnboardingProvider::startPostUnlockJobs() {
  AppSession* session = AppSession::current();
  if (!session) return;
  tightenDataFileModes();
  std::weak_ptr<AppDatabase> weakDb = session->databasePtr();
  KeyBytes key = session->key();
  // Each job runs on the next turn, only for the session it was started for.
  auto stillCurrent = [weakDb] {
    auto db = weakDb.lock();
    AppSession* now = AppSession::current();
    return db && now && now->databasePtr() == db && !db->isClosed() ? db : std::shared_ptr<AppDatabase>();
  };
  if (options_.autoBackup) {
    QTimer::singleShot(0, &context_, [this, stillCurrent, key] {
      if (auto db = stillCurrent()) {
        try {
          options_.autoBackup(db, key);
        } catch (const std::exception& e) {
          AppErrorLogger::log(QStringLiteral("Auto-backup failed"), e);
        }
      }
    });
  }
  QTimer::singleShot(0, &context_, [this, stillCurrent] {
    if (auto db = stillCurrent()) {
      try {
        reencryptLegacyDocuments(*db, services_.knownFolders);
      } catch (const std::exception&) {
        // Tried again after the next unlock.
      }
    }
    if (stillCurrent()) {
      try {
        importLegacyLocationPointer();
      } catch (const std::exception&) {
        // Tried again after the next unlock.
      }
    }
  });
  // The open measured only indexes without statistics; the rest once the
  // screen the unlock led to has drawn and the backup has copied the file.
  QTimer::singleShot(options_.statisticsRefreshDelayMs, &context_, [stillCurrent] {
    if (auto db = stillCurrent()) {
      try {
        refreshIndexStatistics(*db);
      } catch (const std::exception& e) {
        AppErrorLogger::log(QStringLiteral("Refreshing index statistics failed"), e);
      }
    }
  });
}

// Working file --------------------------------------------------------------------------

void OnboardingProvider::ensureWorkingDb() {
  // A bundle still being packed must land before its ".new" is looked at.
  waitForPacking();
  if (const auto salt =
          placeWorkingDb(services_.fileSystem, bundle_, paths_.getWorkingDbPath(), paths_.getLocalDbPath()))
    AppSecureStorage(services_.secureStorage).write(SecureKey::recoverySalt, *salt);
}

std::optional<QString> OnboardingProvider::placeWorkingDb(FileSystemPort& fs, const FidbBundle& bundle,
                                                          const QString& workingPath, const QString& bundlePath) {
  const QString newPath = FidbBundle::newFilePath(bundlePath);
  try {
    // Only a complete copy may replace the bundle; a cut-short one is ignored.
    if (fs.isFile(newPath) && bundle.isCompleteBundle(newPath)) fs.rename(newPath, bundlePath);
  } catch (const std::exception&) {
    // The bundle stays as it is.
  }
  if (fs.isFile(workingPath) || !fs.isFile(bundlePath)) return std::nullopt;
  // Side files of an older working file must never be played onto the fresh copy.
  for (const QString& suffix : kWorkingSuffixes.mid(1)) fs.remove(workingPath + suffix);
  if (bundle.isZipBundle(bundlePath)) return bundle.extractDbAndMeta(bundlePath, workingPath);
  fs.copyFile(bundlePath, workingPath);
  return std::nullopt;
}

bool OnboardingProvider::keyChangeInPlay() const noexcept {
  try {
    return keys_.storage().contains(SecureKey::pendingMasterKey);
  } catch (const std::exception&) {
    return true;  // unknown: the copy is proven anyway
  }
}

bool OnboardingProvider::recoverWorkingDbFromBundle() {
  try {
    removeWorkingFiles();
    ensureWorkingDb();
    return services_.fileSystem.isFile(paths_.getWorkingDbPath());
  } catch (const std::exception&) {
    return false;
  }
}

void OnboardingProvider::removeWorkingFiles() {
  QString workingPath;
  try {
    workingPath = paths_.getWorkingDbPath();
  } catch (const std::exception&) {
    return;
  }
  for (const QString& suffix : kWorkingSuffixes) services_.fileSystem.removeQuietly(workingPath + suffix);
}

std::optional<QString> OnboardingProvider::moveWorkingAside() {
  FileSystemPort& fs = services_.fileSystem;
  const QString workingPath = paths_.getWorkingDbPath();
  if (!fs.isFile(workingPath)) return std::nullopt;
  const QString aside = workingPath + kAsideInfix + QString::number(nowMs());
  // The journal travels with its file: it belongs to that file only.
  const bool journal = fs.isFile(workingPath + kJournalSuffix);
  if (journal) fs.rename(workingPath + kJournalSuffix, aside + kJournalSuffix);
  try {
    fs.rename(workingPath, aside);
  } catch (...) {
    if (journal) {
      try {
        fs.rename(aside + kJournalSuffix, workingPath + kJournalSuffix);
      } catch (const std::exception& e) {
        AppErrorLogger::log(QStringLiteral("Putting the working database's journal back failed"), e);
      }
    }
    throw;
  }
  return aside;
}

void OnboardingProvider::restoreAside(const QString& asidePath) {
  FileSystemPort& fs = services_.fileSystem;
  try {
    const QString workingPath = paths_.getWorkingDbPath();
    fs.rename(asidePath, workingPath);
    if (fs.isFile(asidePath + kJournalSuffix)) fs.rename(asidePath + kJournalSuffix, workingPath + kJournalSuffix);
  } catch (const std::exception&) {
    // The aside copy stays where it is, untouched.
  }
}

void OnboardingProvider::removeAsideCopies() {
  FileSystemPort& fs = services_.fileSystem;
  try {
    const QFileInfo working(paths_.getWorkingDbPath());
    const QString prefix = working.fileName() + kAsideInfix;
    for (const QString& name : fs.fileNames(working.absolutePath()))
      if (name.startsWith(prefix)) fs.removeQuietly(joinPath(working.absolutePath(), name));
  } catch (const std::exception&) {
    // Removed after a later checkpoint.
  }
}

QFuture<void> OnboardingProvider::deleteWorkingDb() {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> future = promise->future();
  cancelBackgroundUnlock([this, promise] {
    whenCheckpointIdle([this, promise] {
      removeWorkingFiles();
      promise->finish();
    });
  });
  return future;
}

QFuture<void> OnboardingProvider::lockSession() {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> future = promise->future();
  auto finishLock = [this, promise] {
    // Read before clear() resets it: a failed checkpoint keeps the file.
    const bool keep = AppSession::checkpointPending || lastCheckpointFailed_;
    AppSession::clear();
    if (!keep) removeWorkingFiles();
    promise->finish();
  };
  // An unlock in flight opens nothing; its extraction ends before the files go.
  cancelBackgroundUnlock([this, finishLock] {
    if (AppSession::isUnlocked()) checkpointToFidb();
    whenCheckpointIdle(finishLock);
  });
  return future;
}

QFuture<void> OnboardingProvider::detachSession() {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> future = promise->future();
  auto detach = [this, promise] {
    const bool pendingBefore = AppSession::checkpointPending && !running_;
    // The saves' checkpoint was for the session that ends here; their writes stay in the kept file.
    stopQuietTimer();
    AppSession::clear();
    cancelBackgroundUnlock([this, promise, pendingBefore] {
      whenCheckpointIdle([this, promise, pendingBefore] {
        if (!pendingBefore && !lastCheckpointFailed_) removeWorkingFiles();
        promise->finish();
      });
    });
  };
  // A worker holding the session's connection (a re-key) ends first; the
  // close would otherwise wait for it here, holding the window.
  AppSession* session = AppSession::current();
  if (session && session->database().connectionLent())
    session->database().whenConnectionBack(&context_, detach);
  else
    detach();
  return future;
}

// Checkpoint ------------------------------------------------------------------------------

void OnboardingProvider::checkpointAfterSaves() {
  if (destroying_) return;
  AppSession::checkpointPending = true;
  // Every save starts the quiet period again: a burst ends in one checkpoint.
  if (QThread::currentThread() == quietTimer_.thread()) {
    quietTimer_.start(options_.checkpointQuietMs);
    return;
  }
  QMetaObject::invokeMethod(&context_, [this] { checkpointAfterSaves(); }, Qt::QueuedConnection);
}

void OnboardingProvider::stopQuietTimer() {
  if (QThread::currentThread() == quietTimer_.thread()) quietTimer_.stop();
  else QMetaObject::invokeMethod(&context_, [this] { quietTimer_.stop(); }, Qt::QueuedConnection);
}

bool OnboardingProvider::bundleHoldsWorkingFile(const QString& workingPath, const QString& bundlePath,
                                                const std::optional<QByteArray>& salt, AppDatabase* writer) const {
  if (!bundled_ || !writer || !bundled_->copiedAt.hasWriter || bundled_->bundlePath != bundlePath ||
      bundled_->recoverySalt != salt)
    return false;
  FileSystemPort& fs = services_.fileSystem;
  // The bundle must still be the file written then (a sync client may have replaced it).
  if (!fs.isFile(bundlePath) || fs.isFile(FidbBundle::newFilePath(bundlePath)) ||
      fs.fileSize(bundlePath) != bundled_->bundleBytes || fs.lastModifiedMs(bundlePath) != bundled_->bundleModifiedMs)
    return false;
  return DatabaseSnapshot::unchangedSince(bundled_->copiedAt, fs, workingPath, writer);
}

QFuture<void> OnboardingProvider::checkpointToFidb() {
  // Asked for by a continuation of the destructor's abort: nothing may start.
  if (destroying_) return QtFuture::makeReadyFuture();
  // This run covers what the saves asked for.
  stopQuietTimer();
  AppSession::checkpointPending = true;
  if (running_) {
    if (!queued_) {
      queued_ = std::make_shared<QPromise<void>>();
      queued_->start();
    }
    return queued_->future();
  }
  running_ = std::make_shared<QPromise<void>>();
  running_->start();
  QFuture<void> future = running_->future();
  attempt_ = 0;
  copyTries_ = 0;
  runCheckpointAttempt();
  return future;
}

void OnboardingProvider::runCheckpointAttempt() {
  AppSession* session = AppSession::current();
  if (session && session->database().inTransaction()) {
    // Only a database between transactions is copied; try again next turn.
    scheduleCheckpointRetry(0);
    return;
  }
  if (session && session->database().connectionLent()) {
    // A worker holds the connection (a re-key) and may be writing the file.
    scheduleCheckpointRetry(AppDatabase::kLentConnectionPollMs);
    return;
  }
  // The working file is copied on a worker and the copy kept only when no
  // transaction ended meanwhile (else copied again; the last try copies here,
  // between transactions); packing, flush and rename run on a worker.
  QString workingPath;
  QByteArray meta;
  QString bundlePath;
  std::shared_ptr<AppDatabase> writer;
  DatabaseSnapshot::CommitPoint point;
  KeyBytes provenKey;
  const bool onThisThread = QThread::currentThread() != context_.thread() || copyTries_ >= kCheckpointCopyTries;
  QByteArray data;
  std::optional<QByteArray> salt;
  bool nothingNew = false;
  try {
    workingPath = paths_.getWorkingDbPath();
    if (!services_.fileSystem.isFile(workingPath)) {
      bundled_.reset();
      settleCheckpointAttempt(nullptr);
      return;
    }
    if (session && !session->database().isClosed()) writer = session->databasePtr();
    // Around a key change the copy must prove it opens under the session's key before it is packed.
    if (writer && session->key() && keyChangeInPlay()) provenKey = copyOfKey(*session->key());
    meta = bundle_.checkpointMeta(keys_);
    salt = keys_.storage().readBytes(SecureKey::recoverySalt);
    bundlePath = paths_.getLocalDbPath();
    // A lock right after the saves' checkpoint, or a pause and its lock, rewrite nothing.
    nothingNew = !provenKey && bundleHoldsWorkingFile(workingPath, bundlePath, salt, writer.get());
    if (!nothingNew) {
      point = DatabaseSnapshot::commitPoint(services_.fileSystem, workingPath, writer.get());
      if (onThisThread) data = services_.fileSystem.readAll(workingPath);
    }
  } catch (...) {
    settleCheckpointAttempt(std::current_exception());
    return;
  }
  if (nothingNew) return settleCheckpointAttempt(nullptr);
  if (onThisThread) return packCheckpoint(std::move(data), std::move(meta), provenKey, Bundled{point, bundlePath, salt});
  const int generation = checkpointGeneration_;
  std::weak_ptr<AppDatabase> weakWriter = writer;
  // Like the packing below, the answer is always posted.
  packing_ = QtConcurrent::run([this, generation, workingPath, point, meta, bundlePath, salt, weakWriter, provenKey]() {
    std::exception_ptr failure;
    QByteArray copy;
    try {
      copy = services_.fileSystem.readAll(workingPath);
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(
        &context_,
        [this, generation, workingPath, point, meta, bundlePath, salt, weakWriter, provenKey, failure,
         copy = std::move(copy)]() mutable {
          if (generation != checkpointGeneration_) return;
          if (failure) return settleCheckpointAttempt(failure);
          bool unchanged = false;
          try {
            const std::shared_ptr<AppDatabase> now = weakWriter.lock();
            // Lent since: copied again once it is back, without counting a try.
            if (now && !now->isClosed() && now->connectionLent())
              return scheduleCheckpointRetry(AppDatabase::kLentConnectionPollMs);
            unchanged = DatabaseSnapshot::unchangedSince(point, services_.fileSystem, workingPath,
                                                         now && !now->isClosed() ? now.get() : nullptr);
          } catch (...) {
            return settleCheckpointAttempt(std::current_exception());
          }
          if (!unchanged) {
            // Written while it was read: copied again once the writes pause.
            return scheduleCheckpointRetry(DatabaseSnapshot::retryDelayMs(copyTries_++));
          }
          packCheckpoint(std::move(copy), std::move(meta), provenKey, Bundled{point, bundlePath, salt});
        },
        Qt::QueuedConnection);
    return std::exception_ptr();
  });
}

void OnboardingProvider::packCheckpoint(QByteArray data, QByteArray meta, KeyBytes provenKey, Bundled target) {
  copyTries_ = 0;
  packedUnder_ = provenKey;
  const QString bundlePath = target.bundlePath;
  auto landed = std::make_shared<Bundled>(std::move(target));
  landing_ = landed;
  auto pack = [bundle = bundle_, data = std::move(data), meta = std::move(meta), bundlePath,
               provenKey = std::move(provenKey), tempRoot = services_.knownFolders.temporary(),
               fs = &services_.fileSystem, landed]() -> std::exception_ptr {
    try {
      // A copy that does not open under its key never replaces the bundle.
      if (provenKey) DatabaseSnapshot::proveOpens(data, *provenKey, tempRoot);
      bundle.writeBundle(data, meta, bundlePath);
      try {
        landed->bundleBytes = fs->fileSize(bundlePath);
        landed->bundleModifiedMs = fs->lastModifiedMs(bundlePath);
      } catch (const std::exception&) {
        landed->bundleBytes = -1;  // unknown: the next checkpoint rewrites it
      }
      return nullptr;
    } catch (...) {
      return std::current_exception();
    }
  };
  if (QThread::currentThread() != context_.thread()) {
    // Already off the window's thread (a restore's worker): packed here.
    settleCheckpointAttempt(pack());
    return;
  }
  const int generation = checkpointGeneration_;
  // The answer is always posted, never run inside this call: a pack that ends
  // before a continuation is attached would otherwise settle here, and the
  // next checkpoint it starts would replace `packing_` under our feet. The
  // destructor and every abort wait for the worker before `context_` goes.
  packing_ = QtConcurrent::run([this, generation, pack = std::move(pack)]() {
    std::exception_ptr failure = pack();
    QMetaObject::invokeMethod(
        &context_,
        [this, generation, failure] {
          // An abort in the meantime already ended this checkpoint.
          if (generation == checkpointGeneration_) settleCheckpointAttempt(failure);
        },
        Qt::QueuedConnection);
    return failure;
  });
}

void OnboardingProvider::settleCheckpointAttempt(std::exception_ptr failure) {
  if (!failure) {
    finishCheckpoint(true);
    return;
  }
  // What that attempt was packing never landed, nor was its key proven in a bundle.
  landing_.reset();
  packedUnder_.reset();
  try {
    std::rethrow_exception(failure);
  } catch (const FileSystemError& e) {
    if (attempt_ >= kCheckpointAttempts - 1) {
      AppErrorLogger::log(kCheckpointDeferredContext, e);
      finishCheckpoint(false);
    } else {
      ++attempt_;
      scheduleCheckpointRetry(options_.checkpointRetryDelayMs);
    }
  } catch (...) {
    finishCheckpoint(false);
  }
}

void OnboardingProvider::waitForPacking() { packing_.waitForFinished(); }

void OnboardingProvider::scheduleCheckpointRetry(int delayMs) {
  if (QThread::currentThread() == retryTimer_.thread()) {
    retryTimer_.start(delayMs);
    return;
  }
  QMetaObject::invokeMethod(&context_, [this, delayMs] { retryTimer_.start(delayMs); }, Qt::QueuedConnection);
}

void OnboardingProvider::finishCheckpoint(bool succeeded) {
  lastCheckpointFailed_ = !succeeded;
  KeyBytes provenKey = std::move(packedUnder_);
  const std::shared_ptr<Bundled> landed = std::move(landing_);
  if (succeeded) {
    AppSession::checkpointPending = false;
    // Kept only when it can be recognised again; a run that packed nothing leaves it as it was.
    if (landed && landed->copiedAt.hasWriter && landed->bundleBytes >= 0) bundled_ = *landed;
    else if (landed) bundled_.reset();
    // Before the waiters hear of it: a key change waits for this.
    settlePendingKey(provenKey);
  } else {
    bundled_.reset();
  }
  // The queued run takes over before anyone hears of the end: a
  // continuation runs inside finish() and may ask for a checkpoint, which
  // must queue behind it rather than start beside it.
  std::shared_ptr<QPromise<void>> done = std::move(running_);
  std::shared_ptr<QPromise<void>> next = std::move(queued_);
  if (next) {
    running_ = next;
    attempt_ = 0;
    copyTries_ = 0;
    AppSession::checkpointPending = true;
  }
  if (done) done->finish();
  if (next) {
    // An abort meanwhile ended it already.
    if (running_ == next) runCheckpointAttempt();
    return;
  }
  // One asked for while this one was answered: the waiters wait for it.
  if (running_) return;
  auto waiters = std::move(idleWaiters_);
  idleWaiters_.clear();
  for (auto& waiter : waiters) waiter();
}

void OnboardingProvider::settlePendingKey(const KeyBytes& provenKey) {
  // Without a key change in play at the copy, nothing was proven.
  if (!provenKey) return;
  AppSession* session = AppSession::current();
  // The key changed after the copy was taken: the bundle is not the file now.
  if (!session || !session->key() || !sameKeyBytes(*session->key(), *provenKey)) return;
  try {
    const KeyBytes pending = keys_.loadPendingMasterKey();
    if (!pending) return;
    if (sameKeyBytes(*pending, *provenKey)) {
      // Without an unwrapped key to replace it stays: it may be the only stored way in.
      if (!keys_.hasRawMasterKey()) return;
      // The re-keyed file is in a bundle that opens: the new key becomes the stored one.
      keys_.saveRawMasterKey(*pending);
    }
    // Else the file and the bundle are under the session's key: one the re-key never reached opens neither.
    keys_.deletePendingMasterKey();
  } catch (const std::exception& e) {
    // Tried again after the next checkpoint; until then both keys are tried at a start.
    AppErrorLogger::log(QStringLiteral("Settling the database key failed"), e);
  }
}

void OnboardingProvider::abortCheckpoints() {
  retryTimer_.stop();
  stopQuietTimer();
  bundled_.reset();
  landing_.reset();
  // A bundle packed for the ended checkpoint must not land after the abort.
  ++checkpointGeneration_;
  waitForPacking();
  packedUnder_.reset();
  // Everything ends before anyone hears of it (continuations run inside finish()).
  std::shared_ptr<QPromise<void>> queued = std::move(queued_);
  std::shared_ptr<QPromise<void>> running = std::move(running_);
  auto waiters = std::move(idleWaiters_);
  idleWaiters_.clear();
  if (queued) queued->finish();
  if (running) running->finish();
  for (auto& waiter : waiters) waiter();
}

void OnboardingProvider::whenCheckpointIdle(std::function<void()> then) {
  if (running_) idleWaiters_.push_back(std::move(then));
  else then();
}

void OnboardingProvider::importLegacyLocationPointer() {
  if (pointer_.load() || !AppSession::isUnlocked()) return;
  auto& config = sessionDatabase().dao<AppConfigDao>();
  const auto enabled = config.getValue(QStringLiteral("custom_db_location_enabled"));
  const auto folder = config.getValue(QStringLiteral("custom_db_location_path"));
  if (enabled != QStringLiteral("1") || !folder || folder->isEmpty()) return;
  FileSystemPort& fs = services_.fileSystem;
  if (fs.isDir(*folder) && fs.isFile(joinPath(*folder, QString::fromLatin1(kBundleFileName)))) {
    pointer_.write(*folder, QString::fromLatin1(LocationPointer::kSourceLegacyImport));
    config.setValue(QStringLiteral("custom_db_location_enabled"), QStringLiteral("0"));
    config.setValue(QStringLiteral("custom_db_location_path"), QString());
    config.setValue(QStringLiteral("legacy_location_import_banner"), QStringLiteral("1"));
  } else {
    config.setValue(QStringLiteral("custom_db_location_enabled"), QStringLiteral("0"));
  }
}

// After unlock -------------------------------------------------------------------------------

AppDatabase& OnboardingProvider::sessionDatabase() {
  AppSession* session = AppSession::current();
  if (!session) throw StateError(QStringLiteral("No open session"));
  return session->database();
}

void OnboardingProvider::markStep(const QString& stepKey) { sessionDatabase().dao<OnboardingDao>().markComplete(stepKey); }

const StepRoutes& OnboardingProvider::pinEntryStepRoutes() {
  static const StepRoutes routes{
      {QStringLiteral("_finance_builder_resume_"), QStringLiteral("/ai/finance-builder")},
      {QStringLiteral("_interview_path_"), QStringLiteral("/ai/finance-builder/consent-level")},
      {QStringLiteral("financial_situation"), QStringLiteral("/onboarding/financial-situation")},
      {QStringLiteral("first_bank_account"), QStringLiteral("/onboarding/bank-account")},
      {QStringLiteral("credit_cards_setup"), QStringLiteral("/onboarding/credit-cards")},
      {QStringLiteral("subscriptions_setup"), QStringLiteral("/onboarding/subscriptions")},
      {QStringLiteral("savings_goals_setup"), QStringLiteral("/onboarding/savings-goals")},
      {QStringLiteral("loans_setup"), QStringLiteral("/onboarding/loans")},
      {QStringLiteral("investment_accounts_setup"), QStringLiteral("/onboarding/investment-accounts")},
      {QStringLiteral("categories_setup"), QStringLiteral("/onboarding/categories-setup")},
      {QStringLiteral("ai_setup"), QStringLiteral("/onboarding/ai-setup")},
      {QStringLiteral("sync_folder_setup"), QStringLiteral("/onboarding/sync-folder")}};
  return routes;
}

const StepRoutes& OnboardingProvider::pinStepRoutes() {
  static const StepRoutes routes = [] {
    StepRoutes r = pinEntryStepRoutes();
    r.remove(QStringLiteral("_finance_builder_resume_"));
    r.remove(QStringLiteral("_interview_path_"));
    r.remove(QStringLiteral("loans_setup"));
    return r;
  }();
  return routes;
}

QString OnboardingProvider::postUnlockRoute(const StepRoutes& stepRoutes) {
  AppDatabase& db = sessionDatabase();
  auto& config = db.dao<AppConfigDao>();
  const auto seconds = AppConfigDao::parseInteger(config.getValue(QStringLiteral("auto_lock_seconds")));
  AppSession::autoLockSeconds = static_cast<int>(seconds.value_or(0));
  const auto step = db.dao<OnboardingDao>().getFirstIncompleteStep();
  const QString dashboard = QStringLiteral("/dashboard");
  if (!step) return dashboard;
  if (config.getValue(QStringLiteral("ai_interview_draft")))
    return stepRoutes.value(QStringLiteral("_finance_builder_resume_"), dashboard);
  // The interview was chosen but never reached (no draft yet): it is offered
  // again rather than the manual steps that path never began.
  const QString interviewPath = QStringLiteral("_interview_path_");
  if (*step == QStringLiteral("financial_situation") && stepRoutes.contains(interviewPath) &&
      config.getValue(QStringLiteral("welcome_quiz_setup_choice")) == QStringLiteral("ai_interview"))
    return stepRoutes.value(interviewPath);
  return stepRoutes.value(*step, dashboard);
}

std::optional<QString> OnboardingProvider::completePinSetup(const QString& pin) { return setPin(pin, false); }

std::optional<QString> OnboardingProvider::replaceRawKeyWithPin(const QString& pin) { return setPin(pin, true); }

std::optional<QString> OnboardingProvider::setPin(const QString& pin, bool replacingRawKey) {
  if (pin.size() < 6) return kPinTooShort;
  try {
    AppSession* session = AppSession::current();
    if (!session) throw StateError(QStringLiteral("No open session"));
    // A PIN beside an unprotected key would guard nothing.
    if (!replacingRawKey && keys_.hasRawMasterKey()) return kPinNeedsSecurity;
    // While a key change is unsettled the unwrapped key may be the only one
    // that opens the bundle: it stays until the change settles.
    const KeyBytes pending = replacingRawKey ? keys_.loadPendingMasterKey() : nullptr;
    if (pending && sameKeyBytes(*pending, *session->key())) return kPinSetupFailed;
    KeyBytes pinKey = keys_.derivePinKey(pin);
    keys_.saveWrappedMasterKey(*session->key(), *pinKey);
    // Only once the PIN's way in is stored does the unwrapped key go.
    if (replacingRawKey) keys_.deleteRawMasterKey();
    markStep(QStringLiteral("pin_setup"));
    session->database().dao<AppConfigDao>().setValue(QStringLiteral("encryption_enabled"), QStringLiteral("1"));
    return std::nullopt;
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("PIN setup failed"), e);
    return kPinSetupFailed;
  }
}

void OnboardingProvider::completeAiSetup(const std::optional<QString>& apiKey, const std::optional<QString>& model,
                                         const std::optional<QString>& backupModel,
                                         const std::optional<QString>& primaryModel,
                                         const std::optional<QString>& tertiaryModel,
                                         const std::optional<QString>& provider) {
  AppDatabase& db = sessionDatabase();
  auto& config = db.dao<AppConfigDao>();
  if (provider && *provider != QStringLiteral("none")) {
    const QString& p = *provider;
    config.setValue(QStringLiteral("vision_provider"), p);
    config.setValue(QStringLiteral("assistant_provider"), p);
    if (apiKey && !apiKey->isEmpty()) {
      AppSecureStorage store(services_.secureStorage);
      store.write(QStringLiteral("vision_api_key_") + p, *apiKey);
      store.write(QStringLiteral("assistant_api_key_") + p, *apiKey);
    }
    auto setBoth = [&config](const QString& suffix, const std::optional<QString>& value) {
      if (!value) return;
      config.setValue(QStringLiteral("vision_") + suffix, *value);
      config.setValue(QStringLiteral("assistant_") + suffix, *value);
    };
    if (p == QStringLiteral("gemini")) {
      setBoth(QStringLiteral("gemini_primary_model"), primaryModel);
      setBoth(QStringLiteral("gemini_backup_model"), backupModel);
      setBoth(QStringLiteral("gemini_tertiary_model"), tertiaryModel);
    } else if (p != QStringLiteral("ollama")) {
      setBoth(p + QStringLiteral("_model"), model);
    }
  }
  markStep(QStringLiteral("ai_setup"));
}

void OnboardingProvider::saveFinancialSituation(const QString& situation) {
  auto& config = sessionDatabase().dao<AppConfigDao>();
  config.setValue(QStringLiteral("financial_situation"), situation);
  const bool nudges = situation == QStringLiteral("stressful") || situation == QStringLiteral("learning");
  config.setValue(QStringLiteral("early_payoff_nudges_enabled"), nudges ? QStringLiteral("true") : QStringLiteral("false"));
  markStep(QStringLiteral("financial_situation"));
}

void OnboardingProvider::saveIncomeType(const QString& incomeType) {
  sessionDatabase().dao<AppConfigDao>().setValue(QStringLiteral("default_income_type"), incomeType);
  markStep(QStringLiteral("income_type"));
}

void OnboardingProvider::completeBankAccountStep() { markStep(QStringLiteral("first_bank_account")); }
void OnboardingProvider::completeCreditCardsStep() { markStep(QStringLiteral("credit_cards_setup")); }
void OnboardingProvider::completeSubscriptionsStep() { markStep(QStringLiteral("subscriptions_setup")); }
void OnboardingProvider::completeSavingsGoalsStep() { markStep(QStringLiteral("savings_goals_setup")); }
void OnboardingProvider::completeLoansOnboardingStep() { markStep(QStringLiteral("loans_setup")); }
void OnboardingProvider::completeInvestmentAccountsStep() { markStep(QStringLiteral("investment_accounts_setup")); }
void OnboardingProvider::completeCategoriesSetupStep() { markStep(QStringLiteral("categories_setup")); }
void OnboardingProvider::completeSyncFolderStep() { markStep(QStringLiteral("sync_folder_setup")); }
void OnboardingProvider::moveDataFolderTo(const QString& folder) {
  FileSystemPort& fs = services_.fileSystem;
  if (!fs.isDir(folder)) fs.makeDirs(folder);
  if (canonicalFolderPath(folder) != canonicalFolderPath(paths_.getPrimaryDbDirectory())) {
    const QString existing = folder + QStringLiteral("/") + QLatin1String(kBundleFileName);
    if (fs.isFile(existing)) fs.rename(existing, existing + QStringLiteral(".replaced-") + QString::number(nowMs()));
  }
  useDataFolder(folder);
}

void OnboardingProvider::useDataFolder(const QString& folder) {
  pointer_.write(folder, QLatin1String(LocationPointer::kSourceUserSelected));
  DbPaths::primaryDbDirectory = folder;
}

namespace {

std::optional<OnboardingProvider::DataFolderProblem> dataFolderProblemIn(FileSystemPort& fs, const FidbBundle& bundle,
                                                                         const QString& folder) {
  using Problem = OnboardingProvider::DataFolderProblem;
  const QString path = joinPath(folder, QString::fromLatin1(kBundleFileName));
  if (!fs.isFile(path)) return Problem::noBundle;
  try {
    if (!bundle.isZipBundle(path)) return Problem::notABundle;
  } catch (const std::exception&) {
    return Problem::notABundle;
  }
  return std::nullopt;
}

}  // namespace

std::optional<OnboardingProvider::DataFolderProblem> OnboardingProvider::dataFolderProblem(
    const QString& folder) const {
  return dataFolderProblemIn(services_.fileSystem, bundle_, folder);
}

QFuture<std::optional<OnboardingProvider::DataFolderProblem>> OnboardingProvider::dataFolderProblemInBackground(
    const QString& folder) const {
  return QtConcurrent::run(
      [fs = &services_.fileSystem, bundle = bundle_, folder] { return dataFolderProblemIn(*fs, bundle, folder); });
}

void OnboardingProvider::markAllStepsComplete() { sessionDatabase().dao<OnboardingDao>().markAllComplete(); }

void OnboardingProvider::resetApp() {
  AppSession::clear();
  cancelBackgroundUnlockNow();
  abortCheckpoints();
  try {
    removeWorkingFiles();
    removeAsideCopies();
    const QString bundlePath = paths_.getLocalDbPath();
    if (services_.fileSystem.isFile(bundlePath)) services_.fileSystem.remove(bundlePath);
  } catch (const std::exception&) {
    // File errors do not stop the reset.
  }
  services_.secureStorage.deleteAll();
  services_.preferences.clear();
}

}  // namespace cw
