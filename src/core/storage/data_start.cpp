#include "core/storage/data_start.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "base/errors.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/balance_ledger.h"
#include "core/database/migrations.h"
#include "core/database/migrations/reencrypt_legacy_documents.h"
#include "core/database/owner_only_files.h"
#include "core/error_logger.h"
#include "core/future_delivery.h"
#include "core/security/app_secure_storage.h"
#include "core/security/secure_bytes.h"
#include "core/storage/chosen_folder.h"
#include "core/utils/hex_utils.h"
#include "platform/known_folders.h"
#include "platform/preferences.h"
#include "platform/secure_storage.h"

namespace cw {

const QString DataStart::kOpenFailed =
    QStringLiteral("Could not open the database. If you forgot your PIN, use your recovery key.");
const QString DataStart::kIncorrectPin = QStringLiteral("Incorrect PIN. Please try again.");
const QString DataStart::kRecoveryDeriveFailed =
    QStringLiteral("Could not derive key from recovery key. Please try again.");
const QString DataStart::kAccountInitialized = QStringLiteral("account_initialized");

namespace {
// "<forms> <epoch ms>" of a quit's drafts not yet written.
const QString kQuitDraftsWaitingKey = QStringLiteral("quit_drafts_waiting");
}  // namespace

QString DataStart::undashed(const QString& recoveryKey) {
  QString out = recoveryKey;
  out.remove(QLatin1Char('-'));
  return out;
}

DataStart::DataStart(Services services, Options options)
    : services_(services),
      options_(std::move(options)),
      paths_(services.knownFolders, services.fileSystem),
      keys_(services.secureStorage, nullptr, options_.keyDerivationIterations),
      lockout_(services.secureStorage),
      bundle_(services.fileSystem),
      pointer_(services.secureStorage),
      keeper_({services.knownFolders, services.fileSystem, keys_, paths_},
              {options_.checkpointRetryDelayMs, options_.checkpointQuietMs}) {
  // A background unlock's extraction ends before the keeper changes the files.
  keeper_.setBeforeFilesChange([this](std::function<void()> then) { cancelBackgroundUnlock(std::move(then)); });
  // A restore on a worker holds the session: the saves' checkpoint waits for it.
  keeper_.setSessionHeldElsewhere([this] { return restoreRunning_; });
}

DataStart::~DataStart() {
  cancelBackgroundUnlockNow();
  keeper_.abortCheckpoints();
}

void DataStart::beginRestore() {
  if (AppSession::isUnlocked()) AppSession::clear();
  keeper_.abortCheckpoints();
  restoreRunning_ = true;
}

void DataStart::forgetDamagedBundle() {
  damaged_.reset();
  damagedKey_.reset();
}

QStringList DataStart::autoBackupFiles() const {
  try {
    return options_.listAutoBackups ? options_.listAutoBackups() : QStringList();
  } catch (const std::exception&) {
    return {};
  }
}

// Start-up ---------------------------------------------------------------------

StartupProbe StartupProbe::failed(const std::exception& e) {
  StartupProbe probe = error(errorMessage(e));
  probe.storeUnreachable = dynamic_cast<const SecureStorageUnreachable*>(&e) != nullptr;
  return probe;
}

StartupProbe DataStart::hasDataFile() {
  try {
    FileSystemPort& fs = services_.fileSystem;
    const QString primary = paths_.getPrimaryDbDirectory();
    const QString defaultFolder = paths_.getDefaultDbDirectory();
    const bool chosen = canonicalFolderPath(primary) != canonicalFolderPath(defaultFolder);
    if (fs.isFile(paths_.getLocalDbPath())) {
      // A folder an earlier build moved the data to is recorded at the first start that finds the bundle there.
      if (chosen) ChosenFolder::noteBundleSeen(fs, primary, defaultFolder);
      return StartupProbe::yes();
    }
    if (fs.isFile(paths_.getWorkingDbPath())) return StartupProbe::yes();
    // A folder the user chose that holds no data here (away, emptied, made
    // again, a drive's empty mount point), or one unreachable just now,
    // proves nothing of the data: never a reset, only the user's, after the
    // warning the first screen shows.
    if (chosen || DbPaths::locationFallbackPending) {
      const ChosenFolder::Look folder = ChosenFolder::look(fs, primary, defaultFolder);
      StartupProbe probe = StartupProbe::error(
          folder.problem                     ? folder.problem->message()
          : DbPaths::locationFallbackPending ? QStringLiteral("The data folder you chose cannot be reached right now.")
                                             : StorageProblem{StorageProblem::Kind::folderEmptied, primary}.message());
      if (chosen) probe.chosenFolderHoldsNothing = primary;
      return probe;
    }
    return StartupProbe::no();
  } catch (const std::exception& e) {
    return StartupProbe::error(errorMessage(e));
  }
}

std::shared_ptr<AppDatabase> DataStart::createFreshDatabase(const QByteArray& rawKey) {
  const QString path = paths_.getWorkingDbPath();
  return std::make_shared<AppDatabase>(openEncryptedDatabase(rawKey, [path] { return path; }));
}

void DataStart::markAccountInitialized() {
  // A machine reached by hand-off has data but no marker yet; without it the
  // next start would offer to create an account over the synced bundle.
  try {
    AppSecureStorage store(services_.secureStorage);
    if (store.read(kAccountInitialized) != QStringLiteral("true")) store.write(kAccountInitialized, QStringLiteral("true"));
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Marking the account set up failed"), e);
  }
}

// Unlock -----------------------------------------------------------------------------

QString DataStart::lockoutMessage(int secondsLeft) {
  const QString lead = QStringLiteral("Too many attempts. Try again in ");
  if (secondsLeft < 60) return lead + QString::number(secondsLeft) + QStringLiteral(" seconds.");
  const int minutes = (secondsLeft + 59) / 60;
  return lead + QString::number(minutes) + (minutes >= 2 ? QStringLiteral(" minutes.") : QStringLiteral(" minute."));
}

std::optional<QString> DataStart::unlock(const QString& pin) {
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

DataStart::Attempt DataStart::attemptUnlock(const QByteArray& rawKey) {
  std::shared_ptr<AppDatabase> db;
  bool opened = false;
  try {
    db = createFreshDatabase(rawKey);
    // Before the open, so every write from its first statement on is followed.
    if (balancePreload_) db->dao<BalanceLedger>().adopt(std::exchange(balancePreload_, nullptr));
    db->customSelect(QStringLiteral("SELECT 1"));
    opened = true;
    AppSession::initialize(db, makeKey(rawKey));
    damaged_.reset();
    damagedKey_.reset();
    keeper_.sessionOpened();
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
    // A folder or disk that refuses is said as such, never as a wrong PIN.
    QString folder;
    try {
      folder = paths_.getDefaultDbDirectory();
    } catch (const std::exception&) {
    }
    if (const auto problem = storageProblemOf(e, folder)) {
      surroundings_ = problem->message();
      return Attempt::surroundings;
    }
    return opened ? Attempt::failedAfter : Attempt::refused;
  }
}

std::optional<QString> DataStart::unlockWithKey(KeyBytes masterKey) {
  WipedBytes raw{masterKey ? masterKey->toByteArray() : QByteArray()};
  if (masterKey) masterKey->wipe();
  // An unlock still extracting on a worker (the lock screen's automatic one)
  // yields: two extractions of one file would rename a copy over the open one.
  cancelBackgroundUnlockNow();
  if (AppSession::isUnlocked()) AppSession::clear();

  const QString workingPath = paths_.getWorkingDbPath();
  if (const auto problem = surroundingsProblem(services_.fileSystem, paths_.getDefaultDbDirectory(), workingPath,
                                               paths_.getLocalDbPath()))
    return problem;
  // A working file that outlived a lock holds writes the bundle may lack.
  const bool reusedWorkingFile = services_.fileSystem.isFile(workingPath);
  FoundFileCheck found;
  if (reusedWorkingFile) {
    const KeyBytes pending = storedPendingKey();
    WipedBytes pendingRaw{pending ? pending->toByteArray() : QByteArray()};
    found = checkFoundFile(workingPath, raw.bytes, pendingRaw.bytes);
  }
  try {
    ensureWorkingDb();
  } catch (const FormatError& e) {
    return noteDamagedBundle(errorMessage(e), raw.bytes);
  } catch (const BundleError& e) {
    return noteDamagedBundle(errorMessage(e), raw.bytes);
  } catch (const std::exception& e) {
    if (const auto problem = storageProblemOf(e, paths_.getDefaultDbDirectory())) return problem->message();
    throw;
  }
  if (reusedWorkingFile)
    keepDamagedBundleAside(services_.fileSystem, bundle_, paths_.getLocalDbPath(), paths_.getDefaultDbDirectory());
  return finishUnlockWithKey(raw.bytes, reusedWorkingFile, found);
}

void DataStart::keepDamagedBundleAside(FileSystemPort& fs, const FidbBundle& bundle, const QString& bundlePath,
                                       const QString& defaultFolder) noexcept {
  try {
    (void)DataKeeper::setDamagedBundleAside(fs, bundle, bundlePath, defaultFolder);
  } catch (const std::exception& e) {
    // Where it cannot be renamed, no checkpoint can write over it either.
    AppErrorLogger::log(QStringLiteral("Setting the damaged saved copy aside failed"), e);
  }
}

DataStart::FoundFileCheck DataStart::checkFoundFile(const QString& workingPath,
                                                                      const QByteArray& rawKey,
                                                                      const QByteArray& pendingRaw) {
  FoundFileCheck found;
  found.checked = true;
  found.check = DataKeeper::checkFile(workingPath, rawKey);
  if (!found.check.opens && !pendingRaw.isEmpty() && pendingRaw != rawKey)
    found.check = DataKeeper::checkFile(workingPath, pendingRaw);
  return found;
}

std::optional<QString> DataStart::surroundingsProblem(FileSystemPort& fs, const QString& folder,
                                                               const QString& workingPath,
                                                               const QString& bundlePath) {
  try {
    // The folder the bundle lives in (a chosen one may be on a drive that is
    // gone): without a working file the open would make an empty database.
    // A working file a crash left holds all the bundle does and more: it
    // opens without that folder, and the close keeps it until a checkpoint
    // reaches the folder.
    const QString primary = parentFolder(bundlePath);
    if (canonicalFolderPath(primary) != canonicalFolderPath(folder) && !fs.isFile(workingPath)) {
      if (const auto problem = ChosenFolder::look(fs, primary, folder).problem) return problem->message();
    }
    // Room for the working file when it is taken from the bundle, and for a journal.
    qint64 needed = 1 << 20;
    if (!fs.isFile(workingPath) && fs.isFile(bundlePath)) needed += fs.fileSize(bundlePath);
    if (const auto problem = probeStorage(fs, folder, needed)) return problem->message();
  } catch (const std::exception&) {
    // The open says what it meets.
  }
  return std::nullopt;
}

void DataStart::storeRecoverySalt(const QString& salt) {
  AppSecureStorage(services_.secureStorage).write(SecureKey::recoverySalt, salt);
}

KeyBytes DataStart::storedPendingKey() const noexcept {
  try {
    return keys_.loadPendingMasterKey();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Reading the pending database key failed"), e);
    return nullptr;
  }
}

namespace data_start_files {
// The balance rows read ahead hold for the file they were read from: gone
// once the attempt that may take them ends.
struct DropPreload {
  std::shared_ptr<ledger::Rows>& rows;
  ~DropPreload() { rows.reset(); }
};
}  // namespace data_start_files

DataStart::Attempt DataStart::attemptEither(const QByteArray& rawKey, const QByteArray& pendingRaw,
                                            bool& openedWithPending) {
  const Attempt first = attemptUnlock(rawKey);
  if (first != Attempt::refused || pendingRaw.isEmpty()) return first;
  const Attempt second = attemptUnlock(pendingRaw);
  openedWithPending = second == Attempt::opened;
  return second;
}

QByteArray DataStart::otherPendingKey(const QByteArray& rawKey) const {
  // A crash during a key change leaves the file (and the bundle) under the
  // old or the new key: both are tried, the given one first.
  const KeyBytes pending = storedPendingKey();
  if (pending && !sameKeyBytes(*pending, SecureBytes(rawKey))) return pending->toByteArray();
  return {};
}

std::optional<QString> DataStart::finishUnlockWithKey(const QByteArray& rawKey, bool reusedWorkingFile,
                                                      const FoundFileCheck& found) {
  SecondChance chance;
  if (const auto decided = tryWorkingFile(rawKey, reusedWorkingFile, found, chance)) return *decided;
  keeper_.waitForPacking();
  const WipedBytes pendingRaw{otherPendingKey(rawKey)};
  BundlePlaced placed = placeFromBundle(services_.fileSystem, bundle_, paths_.getWorkingDbPath(),
                                        paths_.getLocalDbPath(), rawKey, pendingRaw.bytes);
  if (placed.extracted) keeper_.noteExtracted();
  return secondChanceFromBundle(rawKey, chance, std::move(placed));
}

std::optional<std::optional<QString>> DataStart::tryWorkingFile(const QByteArray& rawKey, bool reusedWorkingFile,
                                                                const FoundFileCheck& found, SecondChance& chance) {
  // A preload holds for the file it was read from: the first attempt only.
  const data_start_files::DropPreload dropPreload{balancePreload_};
  const WipedBytes pendingRaw{otherPendingKey(rawKey)};
  bool openedWithPending = false;
  // A working file left by a crash that opens but reads back damaged never
  // becomes the data: it is set aside like one that does not open, and the
  // bundle stays.
  chance.damaged = found.checked && found.check.opens && !found.check.sound;
  chance.problem = chance.damaged ? found.check.problem : QStringLiteral("it did not open");
  chance.reusedWorkingFile = reusedWorkingFile;
  if (!chance.damaged) {
    const Attempt onWorkingFile = attemptEither(rawKey, pendingRaw.bytes, openedWithPending);
    if (onWorkingFile == Attempt::opened) {
      // A reused file may hold writes the bundle lacks; one under the pending
      // key settles the key change once it is in the bundle.
      if (reusedWorkingFile || openedWithPending) (void)keeper_.checkpoint();
      return std::optional<QString>();
    }
    if (onWorkingFile == Attempt::surroundings) return std::optional<QString>(surroundings_);
    // The file opens under a stored key: the bundle, which may lack its last
    // saves, never takes its place over a later step's failure.
    if (onWorkingFile == Attempt::failedAfter) return std::optional<QString>(kOpenFailed);
  }
  // Not the file the restore measured: the bundle's opens next.
  statisticsMeasured_ = false;
  // Without the bundle's folder there is no second chance: the file stays where it is.
  if (const auto away = ChosenFolder::look(services_.fileSystem, parentFolder(paths_.getLocalDbPath()),
                                           paths_.getDefaultDbDirectory())
                            .problem)
    return std::optional<QString>(away->message());
  // Second chance from the bundle; the current file is kept aside, not destroyed.
  try {
    chance.aside = keeper_.moveWorkingAside();
  } catch (const std::exception& e) {
    // A file that cannot be moved aside is never replaced.
    AppErrorLogger::log(QStringLiteral("Setting the working database aside failed"), e);
    return std::optional<QString>(kOpenFailed);
  }
  keeper_.removeWorkingFiles();
  return std::nullopt;
}

DataStart::BundlePlaced DataStart::placeFromBundle(FileSystemPort& fs, const FidbBundle& bundle,
                                                   const QString& workingPath, const QString& bundlePath,
                                                   const QByteArray& rawKey, const QByteArray& pendingRaw) {
  BundlePlaced placed;
  try {
    placed.salt = DataKeeper::placeWorkingDb(fs, bundle, workingPath, bundlePath, &placed.extracted);
    placed.placed = fs.isFile(workingPath);
  } catch (const FormatError& e) {
    placed.damaged = errorMessage(e);
    return placed;
  } catch (const BundleError& e) {
    placed.damaged = errorMessage(e);
    return placed;
  } catch (const std::exception&) {
    return placed;
  }
  if (placed.placed) {
    // A file of an earlier build is upgraded here, not in the open.
    if (!upgradeFileInPlace(rawKey, workingPath) && !pendingRaw.isEmpty()) (void)upgradeFileInPlace(pendingRaw, workingPath);
    placed.balances = BalanceLedger::preload(rawKey, workingPath);
  }
  return placed;
}

std::optional<QString> DataStart::secondChanceFromBundle(const QByteArray& rawKey, const SecondChance& chance,
                                                         BundlePlaced placed) {
  const data_start_files::DropPreload dropPreload{balancePreload_};
  const WipedBytes pendingRaw{otherPendingKey(rawKey)};
  bool openedWithPending = false;
  if (placed.salt) storeRecoverySalt(*placed.salt);
  if (placed.placed) {
    balancePreload_ = std::move(placed.balances);
    const Attempt fromBundle = attemptEither(rawKey, pendingRaw.bytes, openedWithPending);
    if (fromBundle == Attempt::opened) {
      if (chance.aside && chance.reusedWorkingFile) {
        // The user is told what was opened, from when, and where the other copy is kept.
        qint64 writtenMs = 0;
        try {
          writtenMs = services_.fileSystem.lastModifiedMs(paths_.getLocalDbPath());
        } catch (const std::exception&) {
        }
        keeper_.noteSetAside({*chance.aside, chance.problem, writtenMs});
        AppErrorLogger::log(QStringLiteral("The working database found at start was set aside"),
                            QStringLiteral("IntegrityError"), *chance.aside + QStringLiteral(": ") + chance.problem);
      }
      if (openedWithPending) (void)keeper_.checkpoint();
      return std::nullopt;
    }
    if (fromBundle == Attempt::surroundings) {
      keeper_.removeWorkingFiles();
      if (chance.aside) keeper_.restoreAside(*chance.aside);
      return surroundings_;
    }
  }
  // The bundle cannot be read either, and the working file does not open:
  // the bundle's way out is offered, and the working file stays aside (a
  // restore puts its file in place of the working one).
  if (placed.damaged && !chance.damaged) {
    if (chance.aside)
      AppErrorLogger::log(QStringLiteral("The working database found at start was set aside"),
                          QStringLiteral("IntegrityError"), *chance.aside + QStringLiteral(": ") + chance.problem);
    return noteDamagedBundle(*placed.damaged, rawKey);
  }
  if (chance.aside) {
    keeper_.removeWorkingFiles();
    keeper_.restoreAside(*chance.aside);
  }
  // Without a bundle to fall back on, what the damaged file still holds is
  // the user's data; no checkpoint packs it over anything (its copy fails the same check).
  if (chance.damaged && attemptEither(rawKey, pendingRaw.bytes, openedWithPending) == Attempt::opened)
    return std::nullopt;
  return kOpenFailed;
}

namespace {

DataStart::UnlockAnswer newUnlockAnswer() {
  auto answer = std::make_shared<QPromise<std::optional<QString>>>();
  answer->start();
  return answer;
}

void giveUnlockAnswer(const DataStart::UnlockAnswer& answer, std::optional<QString> value) {
  answer->addResult(std::move(value));
  answer->finish();
}

void failUnlockAnswer(const DataStart::UnlockAnswer& answer, std::exception_ptr failure) {
  answer->setException(failure);
  answer->finish();
}

}  // namespace

QFuture<std::optional<QString>> DataStart::unlockInBackground(const QString& pin) {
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

QFuture<std::optional<QString>> DataStart::unlockWithKeyInBackground(KeyBytes masterKey) {
  UnlockAnswer answer = newUnlockAnswer();
  QFuture<std::optional<QString>> future = answer->future();
  auto raw = std::make_shared<WipedBytes>();
  if (masterKey) raw->bytes = masterKey->toByteArray();
  if (masterKey) masterKey->wipe();
  continueUnlockWithKey(answer, std::move(raw));
  return future;
}

void DataStart::continueUnlockWithKey(const UnlockAnswer& answer, std::shared_ptr<WipedBytes> rawKey) {
  try {
    if (AppSession::isUnlocked()) AppSession::clear();
    const QString workingPath = paths_.getWorkingDbPath();
    const QString bundlePath = paths_.getLocalDbPath();
    const QString folder = paths_.getDefaultDbDirectory();
    // A working file that outlived a lock holds writes the bundle may lack.
    const bool reusedWorkingFile = services_.fileSystem.isFile(workingPath);
    const KeyBytes pending = reusedWorkingFile ? storedPendingKey() : nullptr;
    auto pendingRaw = std::make_shared<WipedBytes>();
    if (pending) pendingRaw->bytes = pending->toByteArray();
    auto salt = std::make_shared<std::optional<QString>>();
    auto balances = std::make_shared<std::shared_ptr<ledger::Rows>>();
    auto found = std::make_shared<FoundFileCheck>();
    auto problem = std::make_shared<std::optional<QString>>();
    auto damaged = std::make_shared<std::optional<QString>>();
    FileSystemPort* fs = &services_.fileSystem;
    runUnlockStep(
        answer,
        // A bundle still being packed lands before its ".new" is looked at.
        // The found file's check and the balances' rows are read here too, so
        // the window waits on no read of the whole file.
        [fs, bundle = bundle_, workingPath, bundlePath, folder, packing = keeper_.packingInFlight(), salt, balances,
         rawKey, pendingRaw, reusedWorkingFile, found, problem, damaged, keeper = &keeper_]() mutable {
          packing.waitForFinished();
          if ((*problem = surroundingsProblem(*fs, folder, workingPath, bundlePath))) return;
          if (reusedWorkingFile) {
            *found = checkFoundFile(workingPath, rawKey->bytes, pendingRaw->bytes);
            keepDamagedBundleAside(*fs, bundle, bundlePath, folder);
          }
          try {
            bool extracted = false;
            *salt = DataKeeper::placeWorkingDb(*fs, bundle, workingPath, bundlePath, &extracted);
            // Noted before the answer is heard, even when the unlock was called off meanwhile.
            if (extracted) keeper->noteExtractedFromWorker();
          } catch (const FormatError& e) {
            *damaged = errorMessage(e);
            return;
          } catch (const BundleError& e) {
            *damaged = errorMessage(e);
            return;
          } catch (const std::exception& e) {
            if (const auto met = storageProblemOf(e, folder)) {
              *problem = met->message();
              return;
            }
            throw;
          }
          if (!(found->checked && found->check.opens && !found->check.sound)) {
            // A file of an earlier build is upgraded here (a ten-year file's
            // placements take a second), not in the open on the window's thread.
            if (!upgradeFileInPlace(rawKey->bytes, workingPath) && !pendingRaw->bytes.isEmpty())
              (void)upgradeFileInPlace(pendingRaw->bytes, workingPath);
            *balances = BalanceLedger::preload(rawKey->bytes, workingPath);
          }
        },
        [this, answer, rawKey, reusedWorkingFile, salt, balances, found, problem,
         damaged](std::exception_ptr failure) {
          try {
            if (failure) std::rethrow_exception(failure);
            // Only the restored file's own open may take its statistics as measured.
            struct Once {
              bool& flag;
              ~Once() { flag = false; }
            } measuredOnce{statisticsMeasured_};
            if (*problem) return giveUnlockAnswer(answer, *problem);
            if (*damaged) return giveUnlockAnswer(answer, noteDamagedBundle(**damaged, rawKey->bytes));
            if (*salt) storeRecoverySalt(**salt);
            balancePreload_ = std::move(*balances);
            SecondChance chance;
            if (const auto decided = tryWorkingFile(rawKey->bytes, reusedWorkingFile, *found, chance))
              return giveUnlockAnswer(answer, *decided);
            secondChanceInBackground(answer, rawKey, std::move(chance));
          } catch (...) {
            failUnlockAnswer(answer, std::current_exception());
          }
        });
  } catch (...) {
    failUnlockAnswer(answer, std::current_exception());
  }
}

void DataStart::secondChanceInBackground(const UnlockAnswer& answer, std::shared_ptr<WipedBytes> rawKey,
                                         SecondChance chance) {
  auto pendingRaw = std::make_shared<WipedBytes>();
  pendingRaw->bytes = otherPendingKey(rawKey->bytes);
  auto placed = std::make_shared<BundlePlaced>();
  auto next = std::make_shared<SecondChance>(std::move(chance));
  runUnlockStep(
      answer,
      // The bundle's copy is extracted, upgraded from an earlier build and
      // its rows read here, as for the first chance: the window waits on none of it.
      [fs = &services_.fileSystem, bundle = bundle_, workingPath = paths_.getWorkingDbPath(),
       bundlePath = paths_.getLocalDbPath(), packing = keeper_.packingInFlight(), rawKey, pendingRaw, placed,
       keeper = &keeper_]() mutable {
        packing.waitForFinished();
        *placed = placeFromBundle(*fs, bundle, workingPath, bundlePath, rawKey->bytes, pendingRaw->bytes);
        if (placed->extracted) keeper->noteExtractedFromWorker();
      },
      [this, answer, rawKey, placed, next](std::exception_ptr failure) {
        try {
          if (failure) std::rethrow_exception(failure);
          giveUnlockAnswer(answer, secondChanceFromBundle(rawKey->bytes, *next, std::move(*placed)));
        } catch (...) {
          failUnlockAnswer(answer, std::current_exception());
        }
      });
}

void DataStart::unlockStepDone() {
  if (--unlockSteps_ > 0) return;
  auto waiters = std::move(unlockWaiters_);
  unlockWaiters_.clear();
  for (auto& waiter : waiters) waiter();
}

void DataStart::runUnlockStep(const UnlockAnswer& answer, std::function<void()> work,
                                       std::function<void(std::exception_ptr)> then, std::function<void()> settled) {
  const int generation = unlockGeneration_;
  ++unlockSteps_;
  // One step at a time touches the files.
  QFuture<void> previous = unlockWorker_;
  // The answer is always posted, never run inside this call; the destructor
  // and every cancel wait for the worker before `context_` goes.
  unlockWorker_ = QtConcurrent::run([this, previous, generation, answer, work = std::move(work),
                                     then = std::move(then), settled = std::move(settled)]() mutable {
    previous.waitForFinished();
    std::exception_ptr failure;
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(
        &context_,
        [this, generation, answer, failure, then = std::move(then), settled = std::move(settled)] {
          if (settled) settled();
          if (generation == unlockGeneration_) then(failure);
          else giveUnlockAnswer(answer, kOpenFailed);
          unlockStepDone();
        },
        Qt::QueuedConnection);
  });
}

void DataStart::cancelBackgroundUnlock(std::function<void()> then) {
  ++unlockGeneration_;
  if (unlockSteps_ > 0) unlockWaiters_.push_back(std::move(then));
  else then();
}

void DataStart::cancelBackgroundUnlockNow() {
  ++unlockGeneration_;
  unlockWorker_.waitForFinished();
}

std::optional<QString> DataStart::unlockWithRecoveryKey(const QString& recoveryKey) {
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
      if (!keys_.loadAutoBackupPassphrase(key)) keys_.saveAutoBackupPassphrase(undashed(recoveryKey), key);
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

QFuture<std::optional<QString>> DataStart::unlockWithRecoveryKeyInBackground(const QString& recoveryKey) {
  UnlockAnswer answer = newUnlockAnswer();
  QFuture<std::optional<QString>> future = answer->future();
  if (AppSession::isUnlocked()) AppSession::clear();
  // A salt taken from a bundle stays only when it opens the data (as in unlockWithRecoveryKey).
  auto previousSalt = std::make_shared<std::optional<QString>>();
  try {
    *previousSalt = AppSecureStorage(services_.secureStorage).read(SecureKey::recoverySalt);
  } catch (const std::exception&) {
    giveUnlockAnswer(answer, kRecoveryDeriveFailed);
    return future;
  }
  auto keepPreviousSalt = [this, previousSalt] {
    try {
      AppSecureStorage salts(services_.secureStorage);
      if (*previousSalt) salts.write(SecureKey::recoverySalt, **previousSalt);
      else salts.remove(SecureKey::recoverySalt);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Recovery salt not put back"), e);
    }
  };
  auto failed = [answer, keepPreviousSalt] {
    AppSession::clear();
    keepPreviousSalt();
    giveUnlockAnswer(answer, kRecoveryDeriveFailed);
  };
  QString bundlePath;
  try {
    bundlePath = paths_.getLocalDbPath();
  } catch (const std::exception&) {
    failed();
    return future;
  }
  auto bundleSalt = std::make_shared<std::optional<QString>>();
  runUnlockStep(
      answer,
      // On a machine reached by hand-off the bundle's salt is the one the key was made with.
      [bundle = bundle_, bundlePath, bundleSalt] {
        if (bundle.isZipBundle(bundlePath)) *bundleSalt = bundle.readRecoverySalt(bundlePath);
      },
      [this, answer, recoveryKey, bundleSalt, keepPreviousSalt, failed](std::exception_ptr failure) {
        QFuture<KeyBytes> derived;
        try {
          if (failure) std::rethrow_exception(failure);
          if (*bundleSalt) storeRecoverySalt(**bundleSalt);
          derived = keys_.deriveRecoveryKeyInBackground(recoveryKey);
        } catch (const std::exception&) {
          return failed();
        }
        const int generation = unlockGeneration_;
        ++unlockSteps_;
        // Handed over on this thread first: the derivation's worker may be finishing it now.
        derived = finishedOn(&context_, std::move(derived));
        derived.then(&context_, [this, answer, recoveryKey, generation, keepPreviousSalt, failed](QFuture<KeyBytes> d) {
          KeyBytes key;
          try {
            key = d.result();
          } catch (const std::exception&) {
            failed();
            return unlockStepDone();
          }
          // A lock or a close meanwhile: nothing opens.
          if (generation != unlockGeneration_) {
            keepPreviousSalt();
            giveUnlockAnswer(answer, kOpenFailed);
            return unlockStepDone();
          }
          auto opened = newUnlockAnswer();
          auto raw = std::make_shared<WipedBytes>();
          raw->bytes = key->toByteArray();
          key->wipe();
          continueUnlockWithKey(opened, raw);
          unlockStepDone();
          opened->future().then(&context_, [this, answer, recoveryKey, keepPreviousSalt,
                                            failed](QFuture<std::optional<QString>> done) {
            try {
              const std::optional<QString> result = done.result();
              if (!result) {
                const SecureBytes& sessionKey = *AppSession::current()->key();
                if (!keys_.loadAutoBackupPassphrase(sessionKey))
                  keys_.saveAutoBackupPassphrase(undashed(recoveryKey), sessionKey);
              } else {
                keepPreviousSalt();
              }
              giveUnlockAnswer(answer, result);
            } catch (const std::exception&) {
              failed();
            }
          });
        });
      });
  return future;
}

QFuture<std::optional<QString>> DataStart::autoRestoreAndUnlockInBackground(const QString& recoveryKey) {
  UnlockAnswer answer = newUnlockAnswer();
  QFuture<std::optional<QString>> future = answer->future();
  const QStringList backups = autoBackupFiles();
  if (backups.isEmpty()) {
    giveUnlockAnswer(answer, QStringLiteral("No auto-backups found."));
    return future;
  }
  if (AppSession::isUnlocked()) AppSession::clear();
  QFuture<KeyBytes> derived;
  try {
    derived = keys_.deriveRecoveryKeyInBackground(recoveryKey);
  } catch (const std::exception& e) {
    giveUnlockAnswer(answer, QStringLiteral("Could not derive encryption key: ") + errorMessage(e));
    return future;
  }
  const int generation = unlockGeneration_;
  ++unlockSteps_;
  // Handed over on this thread first: the derivation's worker may be finishing it now.
  derived = finishedOn(&context_, std::move(derived));
  derived.then(&context_, [this, answer, recoveryKey, generation, backup = backups.front()](QFuture<KeyBytes> d) {
    KeyBytes key;
    try {
      key = d.result();
    } catch (const std::exception& e) {
      giveUnlockAnswer(answer, QStringLiteral("Could not derive encryption key: ") + errorMessage(e));
      return unlockStepDone();
    }
    // A lock or a close meanwhile: nothing is restored.
    if (generation != unlockGeneration_) {
      giveUnlockAnswer(answer, kOpenFailed);
      return unlockStepDone();
    }
    try {
      std::optional<QString> password = keys_.loadAutoBackupPassphrase(*key);
      if (!password) password = undashed(recoveryKey);
      restoreBackupThenUnlock(answer, backup, std::move(key), *password);
    } catch (...) {
      failUnlockAnswer(answer, std::current_exception());
    }
    unlockStepDone();
  });
  return future;
}

void DataStart::restoreBackupThenUnlock(const UnlockAnswer& answer, const QString& backup, KeyBytes key,
                                                 const QString& password) {
  try {
    // The worker replaces the working file: no checkpoint may copy it
    // meanwhile, and the session it imports on is left alone.
    keeper_.abortCheckpoints();
    restoreRunning_ = true;
    auto failure = std::make_shared<std::optional<QString>>();
    runUnlockStep(
        answer, [this, backup, key, password, failure] { *failure = options_.placeAutoBackup ? options_.placeAutoBackup(backup, key, password)
                                                                              : std::optional<QString>(kOpenFailed); },
        [this, answer, key, failure](std::exception_ptr thrown) {
          try {
            if (thrown) std::rethrow_exception(thrown);
            if (*failure) return giveUnlockAnswer(answer, *failure);
            statisticsMeasured_ = true;
            auto raw = std::make_shared<WipedBytes>();
            raw->bytes = key->toByteArray();
            continueUnlockWithKey(answer, std::move(raw));
          } catch (...) {
            failUnlockAnswer(answer, std::current_exception());
          }
        },
        [this] { restoreRunning_ = false; });
  } catch (...) {
    restoreRunning_ = false;
    failUnlockAnswer(answer, std::current_exception());
  }
}

QString DataStart::damagedBundleMessage(const QString& bundlePath) {
  return QStringLiteral(
             "The saved copy of your data (%1) is damaged and cannot be opened. It is kept as it is: nothing "
             "deletes or overwrites it.")
      .arg(QDir::toNativeSeparators(bundlePath));
}

QString DataStart::noteDamagedBundle(const QString& cause, const QByteArray& rawKey) {
  DamagedBundle damaged;
  damaged.bundlePath = paths_.getLocalDbPath();
  damaged.cause = cause;
  const QStringList backups = autoBackupFiles();
  if (!backups.isEmpty()) {
    damaged.newestBackup = backups.front();
    // Named "yyyyMMdd_HHmmss_...": the time it was made.
    const QDateTime made = QDateTime::fromString(QFileInfo(damaged.newestBackup).fileName().left(15),
                                                 QStringLiteral("yyyyMMdd_HHmmss"));
    try {
      damaged.newestBackupMs =
          made.isValid() ? made.toMSecsSinceEpoch() : services_.fileSystem.lastModifiedMs(damaged.newestBackup);
    } catch (const std::exception&) {
    }
  }
  AppErrorLogger::log(QStringLiteral("The saved copy of the data cannot be read"), QStringLiteral("FormatError"),
                      damaged.bundlePath + QStringLiteral(": ") + cause);
  damaged_ = damaged;
  damagedKey_ = makeKey(rawKey);
  return damagedBundleMessage(damaged.bundlePath);
}

QFuture<std::optional<QString>> DataStart::restoreNewestBackupInBackground() {
  UnlockAnswer answer = newUnlockAnswer();
  QFuture<std::optional<QString>> future = answer->future();
  if (!damaged_ || !damagedKey_ || damaged_->newestBackup.isEmpty()) {
    giveUnlockAnswer(answer, QStringLiteral("No auto-backups found."));
    return future;
  }
  if (AppSession::isUnlocked()) AppSession::clear();
  KeyBytes key = copyOfKey(*damagedKey_);
  std::optional<QString> password;
  try {
    password = keys_.loadAutoBackupPassphrase(*key);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Reading the automatic backups' passphrase failed"), e);
  }
  // The passphrase an account is given when none was stored (ensureAutoBackupPassphrase).
  if (!password) password = bytesToHex(key->toByteArray());
  restoreBackupThenUnlock(answer, damaged_->newestBackup, std::move(key), *password);
  return future;
}

void DataStart::ensureAutoBackupPassphrase(const SecureBytes& masterKey) {
  if (keys_.migrateLegacyAutoBackupPassphrase(masterKey)) return;
  if (keys_.loadAutoBackupPassphrase(masterKey)) return;
  keys_.saveAutoBackupPassphrase(bytesToHex(masterKey.toByteArray()), masterKey);
}

void DataStart::tightenDataFileModes() const noexcept {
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

void DataStart::noteDraftsWaiting(int forms) {
  try {
    services_.preferences.setString(kQuitDraftsWaitingKey, QString::number(forms) + u' ' + QString::number(nowMs()));
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Noting the quit's waiting drafts failed"), e);
  }
}

void DataStart::noteDraftsKept() {
  try {
    services_.preferences.remove(kQuitDraftsWaitingKey);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Noting the quit's drafts kept failed"), e);
  }
}

void DataStart::logDraftsNotKept() noexcept {
  try {
    const std::optional<QString> note = services_.preferences.getString(kQuitDraftsWaitingKey);
    if (!note) return;
    services_.preferences.remove(kQuitDraftsWaitingKey);
    const QStringList parts = note->split(u' ');
    const int forms = parts.value(0).toInt();
    const qint64 at = parts.value(1).toLongLong();
    AppErrorLogger::log(
        QStringLiteral("The unsaved input of a quit from outside was not kept"), QStringLiteral("Timeout"),
        QStringLiteral("%1 form(s) at %2: the data were busy (a sync import or a key change) until the program ended")
            .arg(forms)
            .arg(QDateTime::fromMSecsSinceEpoch(at).toString(Qt::ISODate)));
  } catch (const std::exception&) {
    // Said at the next unlock.
  }
}

void DataStart::startPostUnlockJobs() {
  AppSession* session = AppSession::current();
  if (!session) return;
  logDraftsNotKept();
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
      // Nothing is written in place of a chosen folder that is away.
      if (dataFolderAway()) return;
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
  // The open measured only indexes without statistics; the rest are
  // measured again right before the first copy a checkpoint takes because
  // the session saved something (the rows they count changed only then), so
  // a session that only reads leaves the bundle holding its file and the
  // lock rewrites nothing.
  auto refresh = [](AppDatabase& db) { refreshIndexStatistics(db); };
  if (std::exchange(statisticsMeasured_, false)) {
    // Measured on the restore's worker: the copy of the file as restored
    // leaves them be, the one after the session's saves measures them.
    keeper_.beforeNextCopy(weakDb, [this, weakDb, refresh](AppDatabase&) { keeper_.beforeNextCopy(weakDb, refresh); });
  } else {
    keeper_.beforeNextCopy(weakDb, refresh);
  }
}

// The working file --------------------------------------------------------------------------

void DataStart::ensureWorkingDb() {
  keeper_.ensureWorkingDb([this](const QString& salt) { storeRecoverySalt(salt); });
}

void DataStart::importLegacyLocationPointer() {
  if (pointer_.load() || !AppSession::isUnlocked()) return;
  auto& config = sessionDatabase().dao<AppConfigDao>();
  const auto enabled = config.getValue(QStringLiteral("custom_db_location_enabled"));
  const auto folder = config.getValue(QStringLiteral("custom_db_location_path"));
  if (enabled != QStringLiteral("1") || !folder || folder->isEmpty()) return;
  FileSystemPort& fs = services_.fileSystem;
  if (fs.isDir(*folder) && fs.isFile(joinPath(*folder, QString::fromLatin1(kBundleFileName)))) {
    pointer_.write(*folder, QString::fromLatin1(LocationPointer::kSourceLegacyImport));
    ChosenFolder::noteBundleSeen(fs, *folder, paths_.getDefaultDbDirectory());
    config.setValue(QStringLiteral("custom_db_location_enabled"), QStringLiteral("0"));
    config.setValue(QStringLiteral("custom_db_location_path"), QString());
    config.setValue(QStringLiteral("legacy_location_import_banner"), QStringLiteral("1"));
  } else {
    config.setValue(QStringLiteral("custom_db_location_enabled"), QStringLiteral("0"));
  }
}

AppDatabase& DataStart::sessionDatabase() {
  AppSession* session = AppSession::current();
  if (!session) throw StateError(QStringLiteral("No open session"));
  return session->database();
}

void DataStart::moveDataFolderTo(const QString& folder) {
  FileSystemPort& fs = services_.fileSystem;
  if (!fs.isDir(folder)) fs.makeDirs(folder);
  if (canonicalFolderPath(folder) != canonicalFolderPath(paths_.getPrimaryDbDirectory())) {
    keeper_.setBundleAside(folder + QStringLiteral("/") + QLatin1String(kBundleFileName));
  }
  // Chosen empty: the next checkpoint writes the bundle there.
  ChosenFolder::noteBundleAwaited(fs, folder, paths_.getDefaultDbDirectory());
  pointer_.write(folder, QLatin1String(LocationPointer::kSourceUserSelected));
  DbPaths::primaryDbDirectory = folder;
}

void DataStart::keepEmptiedDataFolder() {
  ChosenFolder::noteBundleAwaited(services_.fileSystem, paths_.getPrimaryDbDirectory(), paths_.getDefaultDbDirectory());
  DbPaths::locationFallbackPending = false;
}

void DataStart::useDataFolder(const QString& folder) {
  pointer_.write(folder, QLatin1String(LocationPointer::kSourceUserSelected));
  DbPaths::primaryDbDirectory = folder;
  // It holds the bundle to open (the hand-off checked).
  ChosenFolder::noteBundleSeen(services_.fileSystem, folder, paths_.getDefaultDbDirectory());
}

std::optional<DataStart::DataFolderAway> DataStart::dataFolderAway() {
  try {
    const QString primary = paths_.getPrimaryDbDirectory();
    if (canonicalFolderPath(primary) == canonicalFolderPath(paths_.getDefaultDbDirectory())) return std::nullopt;
    const ChosenFolder::Look folder = ChosenFolder::look(services_.fileSystem, primary, paths_.getDefaultDbDirectory());
    if (folder.problem)
      return DataFolderAway{*folder.problem, services_.fileSystem.isFile(paths_.getWorkingDbPath()),
                            folder.state == ChosenFolder::State::emptied};
    DbPaths::locationFallbackPending = false;
  } catch (const std::exception&) {
    // Undecided or not to be looked at: the unlock says what it meets.
  }
  return std::nullopt;
}

namespace {

std::optional<DataStart::DataFolderProblem> dataFolderProblemIn(FileSystemPort& fs, const FidbBundle& bundle,
                                                                         const QString& folder) {
  using Problem = DataStart::DataFolderProblem;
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

std::optional<DataStart::DataFolderProblem> DataStart::dataFolderProblem(
    const QString& folder) const {
  return dataFolderProblemIn(services_.fileSystem, bundle_, folder);
}

QFuture<std::optional<DataStart::DataFolderProblem>> DataStart::dataFolderProblemInBackground(
    const QString& folder) const {
  return QtConcurrent::run(
      [fs = &services_.fileSystem, bundle = bundle_, folder] { return dataFolderProblemIn(*fs, bundle, folder); });
}
}  // namespace cw
