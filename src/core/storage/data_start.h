#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/database_snapshot.h"
#include "core/database/db_paths.h"
#include "core/database/fidb_bundle.h"
#include "core/database/location_pointer.h"
#include "core/security/key_derivation.h"
#include "core/security/key_manager.h"
#include "core/security/pin_lockout.h"
#include "core/storage/data_keeper.h"
#include "core/storage/storage_problem.h"

namespace cw {

namespace ledger {
struct Rows;
}

class AppDatabase;
class KnownFolders;
class Preferences;
class SecureStorage;

// What a start-up probe found. An error is never "no": the bootstrap screen
// shows it with Retry instead of resetting the app.
struct StartupProbe {
  enum class State { No, Yes, Error };
  State state = State::No;
  QString message;
  // The error is a credential store out of reach (SecureStorageUnreachable).
  bool storeUnreachable = false;
  // The error is the data folder the user chose holding no data here (away,
  // emptied, made again): that folder, for the warning of the reset the
  // first screen offers. Empty otherwise.
  QString chosenFolderHoldsNothing;

  static StartupProbe yes() { return {State::Yes, {}, false, {}}; }
  static StartupProbe no() { return {State::No, {}, false, {}}; }
  static StartupProbe error(QString text) { return {State::Error, std::move(text), false, {}}; }
  // The probe of a caught failure.
  static StartupProbe failed(const std::exception& e);
  bool isYes() const { return state == State::Yes; }
  bool isError() const { return state == State::Error; }
};

// The start and the unlock of the stored data, below the screens: which
// folder holds the data and whether it is there (the chosen folder away or
// emptied), the one unlock sequence (the working file placed, checked,
// upgraded and its rows read on workers, opened here, checkpointed when it
// held more than the bundle), a damaged bundle's way out, and the hand-over
// of a restore's file to the session. The files themselves belong to the
// keeper it holds. Built once by the onboarding provider; everything runs on
// the thread that made it, except where a function says.
class DataStart {
 public:
  struct Services {
    SecureStorage& secureStorage;
    Preferences& preferences;
    const KnownFolders& knownFolders;
    FileSystemPort& fileSystem;
  };
  // Started without waiting after every unlock, with the session's database and key.
  using BackupHook = std::function<void(const std::shared_ptr<AppDatabase>&, const KeyBytes&)>;
  struct Options {
    int keyDerivationIterations = kKeyDerivationIterations;  // lowered only by tests
    int checkpointRetryDelayMs = 500;
    // How long the saves must pause before the checkpoint they asked for runs.
    int checkpointQuietMs = DataKeeper::kCheckpointQuietMs;
    BackupHook autoBackup;
    // The automatic backups of this machine, newest first.
    std::function<QStringList()> listAutoBackups;
    // The automatic backup at the path put in place of the working file
    // under the key (with its password): the message of a failure. For a worker.
    std::function<std::optional<QString>(const QString&, const KeyBytes&, const QString&)> placeAutoBackup;
  };

  static const QString kOpenFailed;
  static const QString kIncorrectPin;
  static const QString kRecoveryDeriveFailed;
  // The credential store's marker of an account set up on this machine.
  static const QString kAccountInitialized;

  DataStart(Services services, Options options);
  ~DataStart();
  DataStart(const DataStart&) = delete;
  DataStart& operator=(const DataStart&) = delete;

  DataKeeper& keeper() { return keeper_; }
  const DataKeeper& keeper() const { return keeper_; }
  const DbPaths& paths() const { return paths_; }
  KeyManager& keys() { return keys_; }
  const KeyManager& keys() const { return keys_; }
  const FidbBundle& bundle() const { return bundle_; }
  // What answers posted to this object's thread wait on.
  QObject* context() { return &context_; }

  // The recovery key without its dashes (the automatic backups' passphrase).
  static QString undashed(const QString& recoveryKey);
  // The session's database; StateError without one.
  static AppDatabase& sessionDatabase();
  // A database over the working file under `rawKey` (opened at its first statement).
  std::shared_ptr<AppDatabase> createFreshDatabase(const QByteArray& rawKey);

  // Start-up ------------------------------------------------------------------
  [[nodiscard]] StartupProbe hasDataFile();

  // Unlock ----------------------------------------------------------------------
  using UnlockAnswer = std::shared_ptr<QPromise<std::optional<QString>>>;
  static QString lockoutMessage(int secondsLeft);
  [[nodiscard]] std::optional<QString> unlock(const QString& pin);
  // The one unlock sequence. The session gets its own copy of the key; the
  // buffer passed in is wiped before returning. Errors preparing the working
  // file propagate.
  [[nodiscard]] std::optional<QString> unlockWithKey(KeyBytes masterKey);
  [[nodiscard]] std::optional<QString> unlockWithRecoveryKey(const QString& recoveryKey);
  // The same sequences as the lock screen runs them: the PIN's key derivation,
  // the working file's extraction from the bundle, an older file's upgrade
  // and the balances' rows run on a worker, the open and the session's
  // install on this thread, so the window keeps drawing. Answers (or raises)
  // what unlock/unlockWithKey would. A lock, detach or reset meanwhile waits
  // for the worker; the unlock then opens nothing and answers kOpenFailed.
  QFuture<std::optional<QString>> unlockInBackground(const QString& pin);
  QFuture<std::optional<QString>> unlockWithKeyInBackground(KeyBytes masterKey);
  // The recovery key's unlock as unlockWithRecoveryKey, with the bundle's
  // salt read, the key stretched, the working file placed and the balances'
  // rows read on workers; only the open and the session's install run here.
  QFuture<std::optional<QString>> unlockWithRecoveryKeyInBackground(const QString& recoveryKey);
  bool unlockRunning() const { return unlockSteps_ > 0; }
  // Ends a background unlock's wait, blocking (account creation, reset, destruction).
  void cancelBackgroundUnlockNow();
  // The keeper's placing of the working file, with the salt it extracts stored.
  void ensureWorkingDb();
  void importLegacyLocationPointer();

  // The bundle the last unlock could not read (not a whole archive, a CRC
  // error): it stays as it is, and a restore sets it aside before it puts
  // the restored data in place. None once an unlock opened the data.
  struct DamagedBundle {
    QString bundlePath;
    QString cause;          // what reading it answered
    QString newestBackup;   // the newest automatic backup, empty without one
    qint64 newestBackupMs = 0;
  };
  std::optional<DamagedBundle> damagedBundle() const { return damaged_; }
  // The unlock's answer for a damaged bundle.
  static QString damagedBundleMessage(const QString& bundlePath);
  // The newest automatic backup restored under the key of the unlock that
  // met the damaged bundle (no recovery key asked again), then the session
  // opened, as autoRestoreAndUnlockInBackground does.
  QFuture<std::optional<QString>> restoreNewestBackupInBackground();
  // Forgets what the last unlock found damaged (a reset).
  void forgetDamagedBundle();

  // The restores' hand-over ----------------------------------------------------------
  // The lock screen's restore of the newest automatic backup, then the
  // unlock with the recovery key's key: the key is stretched, the backup put
  // in place of the working file on workers (restoreRunning() holds
  // meanwhile), then the unlock runs as unlockWithKeyInBackground does.
  // Answers nothing once the session is open, else the message to show; a
  // lock, close or reset meanwhile answers kOpenFailed (a backup already put
  // in place stays the working file).
  QFuture<std::optional<QString>> autoRestoreAndUnlockInBackground(const QString& recoveryKey);
  // A restore's file work on a worker holds the session from here until
  // endRestore: the session closes now, every checkpoint ends, and the
  // window's lock and checkpoint triggers leave the files alone meanwhile.
  void beginRestore();
  void endRestore() { restoreRunning_ = false; }
  bool restoreRunning() const { return restoreRunning_; }

  // The data folder ----------------------------------------------------------------
  // The sync-folder step's choice: creates the folder and, unless it already
  // is the data folder, sets a bundle found there aside (another device's
  // data is never overwritten); then records that a bundle is awaited there,
  // remembers the folder and uses it at once.
  void moveDataFolderTo(const QString& folder);
  // The hand-off's choice: a folder that already holds the bundle to open.
  void useDataFolder(const QString& folder);
  // The chosen data folder while it cannot be used, looked at now: what it
  // met (naming it), and whether a working file a crash left is kept here to
  // work on meanwhile (the close keeps it until a checkpoint reaches the
  // folder). A folder that holds no bundle where none is awaited (emptied,
  // made again, never recorded) is `emptied`: the user is asked whether it
  // was emptied on purpose. None
  // while it can be used (the start's notice of the folder then ends) or
  // when no folder was chosen.
  struct DataFolderAway {
    StorageProblem problem;
    bool workingFileKept = false;
    bool emptied = false;
  };
  std::optional<DataFolderAway> dataFolderAway();
  // The user's answer to an emptied folder: it was emptied on purpose, a
  // bundle is awaited there, and the working file's checkpoints write it.
  void keepEmptiedDataFolder();
  // Why a folder cannot be taken over as the data folder: no bundle in it,
  // or a file of that name that is not one (or cannot be read). None when it can.
  enum class DataFolderProblem { noBundle, notABundle };
  std::optional<DataFolderProblem> dataFolderProblem(const QString& folder) const;
  // The same look off the window's thread: the bundle in a synced folder may
  // be slow to give its first bytes (a cloud client may fetch it first).
  QFuture<std::optional<DataFolderProblem>> dataFolderProblemInBackground(const QString& folder) const;

  // A quit's drafts waiting for the session's connection (lent to a sync
  // import or a re-key): noted in the preferences (how many forms, when;
  // never their input) until they are written, so a program that ended
  // first says so in the error log at the next unlock.
  void noteDraftsWaiting(int forms);
  void noteDraftsKept();

 private:
  void ensureAutoBackupPassphrase(const SecureBytes& masterKey);
  void storeRecoverySalt(const QString& salt);
  void markAccountInitialized();
  // How one open-check-install attempt ended.
  enum class Attempt {
    opened,
    refused,      // the file did not open or check under the key
    failedAfter,  // it opened under the key, then a later step failed (the credential store)
    surroundings, // the folder or disk refused (full, read-only, gone, held): `surroundings_` says which
  };
  // One open-check-install attempt; clears the session on failure.
  Attempt attemptUnlock(const QByteArray& rawKey);
  // What the look at a working file found at start answered, under either stored key.
  struct FoundFileCheck {
    bool checked = false;
    DataKeeper::FileCheck check;
  };
  static FoundFileCheck checkFoundFile(const QString& workingPath, const QByteArray& rawKey,
                                       const QByteArray& pendingRaw);
  // Why the data folder cannot take the unlock's files, or none. File work only, safe on a worker.
  static std::optional<QString> surroundingsProblem(FileSystemPort& fs, const QString& folder,
                                                    const QString& workingPath, const QString& bundlePath);
  // The unlock once the working file is in place.
  std::optional<QString> finishUnlockWithKey(const QByteArray& rawKey, bool reusedWorkingFile,
                                             const FoundFileCheck& found);
  // One attempt under the key, then under a pending key change's other one.
  Attempt attemptEither(const QByteArray& rawKey, const QByteArray& pendingRaw, bool& openedWithPending);
  // The stored pending key when it is not `rawKey`, else empty.
  QByteArray otherPendingKey(const QByteArray& rawKey) const;
  // What the working file's attempt left for the bundle's second chance.
  struct SecondChance {
    bool damaged = false;  // it opened but read back damaged
    QString problem;       // what it met, for the user
    bool reusedWorkingFile = false;
    std::optional<QString> aside;  // where it was moved
  };
  // The attempt on the working file as placed: the unlock's answer when it
  // decides it; else none, with the working file moved aside for the
  // bundle's second chance described in `chance`.
  std::optional<std::optional<QString>> tryWorkingFile(const QByteArray& rawKey, bool reusedWorkingFile,
                                                       const FoundFileCheck& found, SecondChance& chance);
  // The second chance's file work: the bundle's copy extracted in place of
  // the working file, upgraded from an earlier build, its balance rows
  // read. Safe on a worker.
  struct BundlePlaced {
    bool placed = false;
    bool extracted = false;
    std::optional<QString> salt;
    std::optional<QString> damaged;  // what reading the bundle answered
    std::shared_ptr<ledger::Rows> balances;
  };
  static BundlePlaced placeFromBundle(FileSystemPort& fs, const FidbBundle& bundle, const QString& workingPath,
                                      const QString& bundlePath, const QByteArray& rawKey, const QByteArray& pendingRaw);
  // The open of what the second chance placed, on this thread.
  std::optional<QString> secondChanceFromBundle(const QByteArray& rawKey, const SecondChance& chance, BundlePlaced placed);
  // The second chance of a background unlock: its file work on a worker.
  void secondChanceInBackground(const UnlockAnswer& answer, std::shared_ptr<WipedBytes> rawKey, SecondChance chance);
  // Ends a background unlock's wait: no later answer opens a session, and the
  // worker in flight has ended when `then` runs.
  void cancelBackgroundUnlock(std::function<void()> then);
  // Runs `work` on a worker, then `then` on this thread with the work's
  // failure (null when none); a cancel in between answers kOpenFailed.
  // `settled` runs on this thread first, cancelled or not.
  void runUnlockStep(const UnlockAnswer& answer, std::function<void()> work,
                     std::function<void(std::exception_ptr)> then, std::function<void()> settled = {});
  // One step of an unlock ended: once none runs, the waiters for the unlock go on.
  void unlockStepDone();
  void continueUnlockWithKey(const UnlockAnswer& answer, std::shared_ptr<WipedBytes> rawKey);
  // The bundle could not be read at an unlock under `rawKey`: kept for the lock screen's way out.
  QString noteDamagedBundle(const QString& cause, const QByteArray& rawKey);
  // The automatic backup at `backup` put in place of the working file on a
  // worker, then the unlock under `key`.
  void restoreBackupThenUnlock(const UnlockAnswer& answer, const QString& backup, KeyBytes key,
                               const QString& password);
  QStringList autoBackupFiles() const;
  void startPostUnlockJobs();
  // A quit's drafts that were never written are said in the error log.
  void logDraftsNotKept() noexcept;
  // The data folder 0700 and the data files in it, the bundle, the automatic
  // backups and the attachments 0600 (never throws).
  void tightenDataFileModes() const noexcept;
  // A working file found at the unlock holds more than a damaged bundle: the
  // bundle is set aside before the checkpoint that follows could land over
  // it (a crash right after a restore placed its file). Safe on a worker.
  static void keepDamagedBundleAside(FileSystemPort& fs, const FidbBundle& bundle, const QString& bundlePath,
                                     const QString& defaultFolder) noexcept;
  // The stored pending key, or none (a store error is logged and answers none).
  KeyBytes storedPendingKey() const noexcept;

  Services services_;
  Options options_;
  DbPaths paths_;
  KeyManager keys_;
  PinLockout lockout_;
  FidbBundle bundle_;
  LocationPointer pointer_;
  QObject context_;
  DataKeeper keeper_;
  // Why the last attempt met its surroundings, in the user's words.
  QString surroundings_;
  bool restoreRunning_ = false;
  // The file just placed by a restore had its statistics measured on the
  // worker: the session's first copy takes them as they are.
  bool statisticsMeasured_ = false;
  // The background unlock's worker (derivation or extraction); raised
  // `unlockGeneration_` discards its answer.
  QFuture<void> unlockWorker_;
  int unlockGeneration_ = 0;
  // Steps started and not yet answered on this thread.
  int unlockSteps_ = 0;
  std::vector<std::function<void()>> unlockWaiters_;
  // The balance rows the unlock's worker read from the working file, for the
  // open that follows (balance_ledger); taken by the first attempt.
  std::shared_ptr<ledger::Rows> balancePreload_;
  // What the last unlock found damaged, and the key it was unlocking with.
  std::optional<DamagedBundle> damaged_;
  KeyBytes damagedKey_;
};

}  // namespace cw
