#pragma once

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/database/database_snapshot.h"
#include "core/database/db_paths.h"
#include "core/database/fidb_bundle.h"
#include "core/database/location_pointer.h"
#include "core/security/key_manager.h"
#include "core/security/pin_lockout.h"
#include "core/storage/data_keeper.h"
#include "core/storage/storage_problem.h"

namespace cw {

namespace ledger {
struct Rows;
}

class AppDatabase;
class BackupService;
class FileSystemPort;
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

  static StartupProbe yes() { return {State::Yes, {}}; }
  static StartupProbe no() { return {State::No, {}}; }
  static StartupProbe error(QString text) { return {State::Error, std::move(text)}; }
  // The probe of a caught failure.
  static StartupProbe failed(const std::exception& e);
  bool isYes() const { return state == State::Yes; }
  bool isError() const { return state == State::Error; }
};

enum class SetupMode { manual, aiBuilder, aiInterview };

// What a restore from a ".cwbackup" file answers.
struct CwBackupRestoreResult {
  std::optional<QString> error;           // set when the restore failed
  int errorCount = 0;                     // rows that could not be restored
  std::optional<QString> logPath;         // only when errorCount > 0
  std::optional<QString> newRecoveryKey;  // only on success
  std::optional<QString> laterStepFailure;  // restored, but attachments or quests failed
};

using StepRoutes = QHash<QString, QString>;

// The flow of onboarding and unlock: account creation, the one unlock
// sequence, the restores, the routing after unlock, the setup steps'
// completions and the reset. The stored data themselves (the working file,
// its checks and checkpoints into the bundle, every close) belong to its
// keeper, which it asks. Built once by the composition root; everything runs
// on the UI thread. Operations answer nothing on success or a message to
// show; store and file errors the caller must see are thrown.
class OnboardingProvider {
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
  };

  static constexpr int kCheckpointAttempts = DataKeeper::kCheckpointAttempts;
  static constexpr int kCheckpointQuietMs = DataKeeper::kCheckpointQuietMs;
  // Copies of the working file taken on a worker before one is taken on the
  // window's thread (each found written meanwhile is taken again).
  static constexpr int kCheckpointCopyTries = DatabaseSnapshot::kWorkerCopyTries;
  static const QString kSetupFailed;
  // Account creation's answer when the credential store failed or timed out.
  static const QString kKeyringNoAnswer;
  static const QString kOpenFailed;
  static const QString kIncorrectPin;
  static const QString kRecoveryDeriveFailed;
  static const QString kPinTooShort;
  static const QString kPinSetupFailed;
  static const QString kPinNeedsSecurity;
  static inline const QString& kCheckpointDeferredContext = DataKeeper::kCheckpointDeferredContext;

  OnboardingProvider(Services services, Options options);
  explicit OnboardingProvider(Services services) : OnboardingProvider(services, Options{}) {}
  ~OnboardingProvider();
  OnboardingProvider(const OnboardingProvider&) = delete;
  OnboardingProvider& operator=(const OnboardingProvider&) = delete;

  // Process-wide onboarding choices, in memory only.
  static SetupMode pendingSetupMode;
  static QString pendingQuizSetupChoice;
  static bool pendingRestorePinSetup;

  // Start-up ------------------------------------------------------------------
  [[nodiscard]] StartupProbe isAccountInitialized();
  [[nodiscard]] StartupProbe hasDataFile();

  // Account creation and unlock -----------------------------------------------
  [[nodiscard]] std::optional<QString> initializeAccount();
  [[nodiscard]] std::optional<QString> completeRecoverySetup(const QString& recoveryKey);
  // Failures propagate.
  void wireRecoveryKey(const QString& recoveryKey, const SecureBytes& masterKey);
  // The same with the recovery key already derived as master phrase (`phraseKey`).
  void wireRecoveryKey(const QString& recoveryKey, const SecureBytes& masterKey, const SecureBytes& phraseKey);
  [[nodiscard]] std::optional<QString> unlock(const QString& pin);
  // The one unlock sequence. The session gets its own copy of the key; the
  // buffer passed in is wiped before returning. Errors preparing the working
  // file propagate.
  [[nodiscard]] std::optional<QString> unlockWithKey(KeyBytes masterKey);
  [[nodiscard]] std::optional<QString> unlockWithRecoveryKey(const QString& recoveryKey);
  // The same sequences as the lock screen runs them: the PIN's key derivation
  // and the working file's extraction from the bundle run on a worker, the
  // open and the session's install on the provider's thread, so the window
  // keeps drawing. Answers (or raises) what unlock/unlockWithKey would. A
  // lock, detach or reset meanwhile waits for the worker; the unlock then
  // opens nothing and answers kOpenFailed.
  QFuture<std::optional<QString>> unlockInBackground(const QString& pin);
  QFuture<std::optional<QString>> unlockWithKeyInBackground(KeyBytes masterKey);
  // The recovery key's unlock as unlockWithRecoveryKey, with the bundle's
  // salt read, the key stretched, the working file placed and the balances'
  // rows read on workers; only the open and the session's install run here.
  QFuture<std::optional<QString>> unlockWithRecoveryKeyInBackground(const QString& recoveryKey);
  bool unlockRunning() const { return unlockSteps_ > 0; }
  // The bundle the last unlock could not read (not a whole archive, a CRC
  // error): it stays as it is, and a restore sets it aside before it puts
  // the restored data in place. None once an unlock opened the data.
  struct DamagedBundle {
    QString bundlePath;
    QString cause;          // what reading it answered
    QString newestBackup;   // the newest automatic backup, empty without one
    qint64 newestBackupMs = 0;
  };
  std::optional<DamagedBundle> damagedBundle() const;
  // The unlock's answer for a damaged bundle.
  static QString damagedBundleMessage(const QString& bundlePath);
  // The newest automatic backup restored under the key of the unlock that
  // met the damaged bundle (no recovery key asked again), then the session
  // opened, as autoRestoreAndUnlockInBackground does.
  QFuture<std::optional<QString>> restoreNewestBackupInBackground();
  using UnlockAnswer = std::shared_ptr<QPromise<std::optional<QString>>>;
  static QString lockoutMessage(int secondsLeft);

  // The keeper of the stored data ------------------------------------------------
  DataKeeper& keeper() { return keeper_; }
  const DataKeeper& keeper() const { return keeper_; }
  // The keeper's placing of the working file, with the salt it extracts stored.
  void ensureWorkingDb();
  void importLegacyLocationPointer();
  // The sync-folder step's choice: creates the folder and, unless it already
  // is the data folder, sets a bundle found there aside (another device's
  // data is never overwritten); then remembers the folder and uses it at once.
  void moveDataFolderTo(const QString& folder);
  // The hand-off's choice: a folder that already holds the bundle to open.
  void useDataFolder(const QString& folder);
  // The chosen data folder while it cannot be used, looked at now: what it
  // met (naming it), and whether a working file a crash left is kept here to
  // work on meanwhile (the close keeps it until a checkpoint reaches the
  // folder). None while it can be used (the start's notice of the folder
  // then ends) or when no folder was chosen.
  // A folder that held the bundle, holds none and is the same place is
  // `emptied`: the user is asked whether it was emptied on purpose.
  struct DataFolderAway {
    StorageProblem problem;
    bool workingFileKept = false;
    bool emptied = false;
  };
  std::optional<DataFolderAway> dataFolderAway();
  // The user's answer to an emptied folder: it was emptied on purpose, and
  // the working file's checkpoints write the bundle there again.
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

  // After unlock ----------------------------------------------------------------
  // The lock screen's map also holds "_interview_path_": where a user who
  // chose the interview and has not reached it yet starts again.
  static const StepRoutes& pinEntryStepRoutes();
  static const StepRoutes& pinStepRoutes();
  QString postUnlockRoute(const StepRoutes& stepRoutes);
  [[nodiscard]] std::optional<QString> completePinSetup(const QString& pin);
  // The quick PIN of an account without security: the PIN wrapping is
  // stored first, then the unwrapped key deleted, so a crash between the two
  // leaves both ways in. Answers as completePinSetup.
  [[nodiscard]] std::optional<QString> replaceRawKeyWithPin(const QString& pin);
  void completeAiSetup(const std::optional<QString>& apiKey, const std::optional<QString>& model,
                       const std::optional<QString>& backupModel, const std::optional<QString>& primaryModel,
                       const std::optional<QString>& tertiaryModel, const std::optional<QString>& provider);
  void saveFinancialSituation(const QString& situation);
  void saveIncomeType(const QString& incomeType);
  void completeBankAccountStep();
  void completeCreditCardsStep();
  void completeSubscriptionsStep();
  void completeSavingsGoalsStep();
  void completeLoansOnboardingStep();
  void completeInvestmentAccountsStep();
  void completeCategoriesSetupStep();
  void completeSyncFolderStep();
  void markAllStepsComplete();
  // Store and preference errors propagate; file errors are ignored.
  void resetApp();

  // Restores --------------------------------------------------------------------
  // Each proves the data in a temporary database (in a private temporary
  // folder) before it replaces the working file; a failure clears the session.
  [[nodiscard]] std::optional<QString> restoreFromBackup(const QString& bundlePath, const QString& recoveryKey);
  [[nodiscard]] CwBackupRestoreResult restoreFromCwBackup(const QString& backupPath, const QString& password);
  // The lock screen's restore of the newest automatic backup, then the
  // unlock with the recovery key's key: the key is stretched, the backup read
  // and imported into a temporary database and put in place of the working
  // file on workers (restoreRunning() holds meanwhile), then the unlock runs
  // as unlockWithKeyInBackground does. Answers nothing once the session is
  // open, else the message to show; a lock, close or reset meanwhile answers
  // kOpenFailed (a backup already put in place stays the working file).
  QFuture<std::optional<QString>> autoRestoreAndUnlockInBackground(const QString& recoveryKey);
  // The automatic backups of this machine, newest first.
  QStringList autoBackupFiles() const;
  // The restore screen's two restores: the session closes here, the file
  // work runs on a worker thread, and the restored session opens on the
  // provider's thread with the answer (or the error they raise). While the
  // worker runs restoreRunning() holds and the window's lock and checkpoint
  // triggers leave the files alone.
  QFuture<std::optional<QString>> restoreFromBackupInBackground(const QString& bundlePath,
                                                                const QString& recoveryKey);
  QFuture<CwBackupRestoreResult> restoreFromCwBackupInBackground(const QString& backupPath,
                                                                 const QString& password);
  bool restoreRunning() const { return restoreRunning_; }

  const DbPaths& paths() const { return paths_; }
  // The credential store the provider writes keys to.
  SecureStorage& secureStorage() const { return services_.secureStorage; }
  const KeyManager& keys() const { return keys_; }

 private:
  void ensureAutoBackupPassphrase(const SecureBytes& masterKey);
  void storeRecoverySalt(const QString& salt);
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
  // Ends a background unlock's wait: no later answer opens a session, and the
  // worker in flight has ended when `then` runs.
  void cancelBackgroundUnlock(std::function<void()> then);
  // The same, blocking (account creation, reset, destruction).
  void cancelBackgroundUnlockNow();
  // Runs `work` on a worker, then `then` on the provider's thread with the
  // work's failure (null when none); a cancel in between answers kOpenFailed.
  // `settled` runs on the provider's thread first, cancelled or not.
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
  void startPostUnlockJobs();
  // A quit's drafts that were never written are said in the error log.
  void logDraftsNotKept() noexcept;
  // The data folder 0700 and the data files in it, the bundle, the automatic
  // backups and the attachments 0600 (never throws).
  void tightenDataFileModes() const noexcept;
  void markAccountInitialized();
  std::shared_ptr<AppDatabase> createFreshDatabase(const QByteArray& rawKey);
  void clearForNewAccount();
  // Logs the failure, clears the session and removes what the attempt made:
  // the files (once `installing` began), the account marker and `storedKeys`.
  // Answers the message to show.
  QString failAccountCreation(const std::exception& error, const std::shared_ptr<AppDatabase>& db, bool installing,
                              const QStringList& storedKeys);
  // Fresh database keyed by `key`, session installed, account marked.
  std::shared_ptr<AppDatabase> installNewAccount(KeyBytes key);
  void markStep(const QString& stepKey);
  std::optional<QString> setPin(const QString& pin, bool replacingRawKey);
  static AppDatabase& sessionDatabase();

  // The stored pending key, or none (a store error is logged and answers none).
  KeyBytes storedPendingKey() const noexcept;
  // The restores in two halves: the file work (safe on a worker), then the
  // session opened on the restored file on this thread.
  struct RestorePlaced;
  // Why the bundle cannot be restored, or none with its recovery salt in `salt`.
  std::optional<QString> bundleToRestoreRefused(const QString& bundlePath, std::optional<QString>& salt) const;
  std::shared_ptr<RestorePlaced> placeBundleRestore(const QString& bundlePath, const QString& recoveryKey,
                                                    const QString& salt);
  std::optional<QString> openBundleRestore(RestorePlaced& placed, std::shared_ptr<ledger::Rows> balances);
  std::shared_ptr<RestorePlaced> placeCwBackupRestore(const QString& backupPath, const QString& password);
  CwBackupRestoreResult openCwBackupRestore(RestorePlaced& placed, std::shared_ptr<ledger::Rows> balances);
  // The working file opened under `key`, with the balance rows read from it on the worker.
  std::shared_ptr<AppDatabase> openRestored(const KeyBytes& key, std::shared_ptr<ledger::Rows> balances);
  template <class T>
  QFuture<T> runRestoreInBackground(std::function<std::shared_ptr<RestorePlaced>()> place,
                                    std::function<T(RestorePlaced&, std::shared_ptr<ledger::Rows>)> open);
  // The file work of the automatic backup's restore: read, imported into a
  // temporary database (never the program's session) and put in place of
  // the working file. Answers the message of a failure. For a worker.
  std::optional<QString> placeAutoBackup(const QString& backupPath, const KeyBytes& key, const QString& password);
  BackupService backupService() const;
  void finishRestoredAccount(const QString& saltText, const std::shared_ptr<AppDatabase>& db, KeyBytes key);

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
  // Steps started and not yet answered on the provider's thread.
  int unlockSteps_ = 0;
  std::vector<std::function<void()>> unlockWaiters_;
  QFuture<void> backgroundRestore_;
  // The balance rows the unlock's worker read from the working file, for the
  // open that follows (balance_ledger); taken by the first attempt.
  std::shared_ptr<ledger::Rows> balancePreload_;
  // What the last unlock found damaged, and the key it was unlocking with.
  std::optional<DamagedBundle> damaged_;
  KeyBytes damagedKey_;
};

}  // namespace cw
