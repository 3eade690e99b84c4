#pragma once

#include <QFuture>
#include <QHash>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "core/storage/data_start.h"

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

// The flow of onboarding: account creation, the restores' file work, the
// routing after unlock, the setup steps' completions and the reset. The start
// and the unlock of the stored data (the data folder, the unlock sequence,
// the restores' hand-over) belong to its DataStart, and the files themselves
// to the keeper that holds; both are reached through here. Built once by the
// composition root; everything runs on the UI thread. Operations answer
// nothing on success or a message to show; store and file errors the caller
// must see are thrown.
class OnboardingProvider {
 public:
  using Services = DataStart::Services;
  // Started without waiting after every unlock, with the session's database and key.
  using BackupHook = DataStart::BackupHook;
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
  static inline const QString& kOpenFailed = DataStart::kOpenFailed;
  static inline const QString& kIncorrectPin = DataStart::kIncorrectPin;
  static inline const QString& kRecoveryDeriveFailed = DataStart::kRecoveryDeriveFailed;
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

  // The start and the unlock of the stored data.
  DataStart& start() { return start_; }

  // Start-up ------------------------------------------------------------------
  [[nodiscard]] StartupProbe isAccountInitialized();
  [[nodiscard]] StartupProbe hasDataFile() { return start_.hasDataFile(); }

  // Account creation and unlock -----------------------------------------------
  [[nodiscard]] std::optional<QString> initializeAccount();
  [[nodiscard]] std::optional<QString> completeRecoverySetup(const QString& recoveryKey);
  // Failures propagate.
  void wireRecoveryKey(const QString& recoveryKey, const SecureBytes& masterKey);
  // The same with the recovery key already derived as master phrase (`phraseKey`).
  void wireRecoveryKey(const QString& recoveryKey, const SecureBytes& masterKey, const SecureBytes& phraseKey);
  // The unlocks are DataStart's (see there).
  [[nodiscard]] std::optional<QString> unlock(const QString& pin) { return start_.unlock(pin); }
  [[nodiscard]] std::optional<QString> unlockWithKey(KeyBytes masterKey) {
    return start_.unlockWithKey(std::move(masterKey));
  }
  [[nodiscard]] std::optional<QString> unlockWithRecoveryKey(const QString& recoveryKey) {
    return start_.unlockWithRecoveryKey(recoveryKey);
  }
  QFuture<std::optional<QString>> unlockInBackground(const QString& pin) { return start_.unlockInBackground(pin); }
  QFuture<std::optional<QString>> unlockWithKeyInBackground(KeyBytes masterKey) {
    return start_.unlockWithKeyInBackground(std::move(masterKey));
  }
  QFuture<std::optional<QString>> unlockWithRecoveryKeyInBackground(const QString& recoveryKey) {
    return start_.unlockWithRecoveryKeyInBackground(recoveryKey);
  }
  bool unlockRunning() const { return start_.unlockRunning(); }
  using UnlockAnswer = DataStart::UnlockAnswer;
  static QString lockoutMessage(int secondsLeft) { return DataStart::lockoutMessage(secondsLeft); }
  using DamagedBundle = DataStart::DamagedBundle;
  std::optional<DamagedBundle> damagedBundle() const { return start_.damagedBundle(); }
  static QString damagedBundleMessage(const QString& bundlePath) { return DataStart::damagedBundleMessage(bundlePath); }
  QFuture<std::optional<QString>> restoreNewestBackupInBackground() { return start_.restoreNewestBackupInBackground(); }

  // The keeper of the stored data ------------------------------------------------
  DataKeeper& keeper() { return start_.keeper(); }
  const DataKeeper& keeper() const { return start_.keeper(); }
  void ensureWorkingDb() { start_.ensureWorkingDb(); }
  void importLegacyLocationPointer() { start_.importLegacyLocationPointer(); }
  // The data folder's choices and state are DataStart's (see there).
  void moveDataFolderTo(const QString& folder) { start_.moveDataFolderTo(folder); }
  void useDataFolder(const QString& folder) { start_.useDataFolder(folder); }
  using DataFolderAway = DataStart::DataFolderAway;
  std::optional<DataFolderAway> dataFolderAway() { return start_.dataFolderAway(); }
  void keepEmptiedDataFolder() { start_.keepEmptiedDataFolder(); }
  using DataFolderProblem = DataStart::DataFolderProblem;
  std::optional<DataFolderProblem> dataFolderProblem(const QString& folder) const {
    return start_.dataFolderProblem(folder);
  }
  QFuture<std::optional<DataFolderProblem>> dataFolderProblemInBackground(const QString& folder) const {
    return start_.dataFolderProblemInBackground(folder);
  }
  void noteDraftsWaiting(int forms) { start_.noteDraftsWaiting(forms); }
  void noteDraftsKept() { start_.noteDraftsKept(); }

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
  // The lock screen's restore of the newest automatic backup, then the unlock (DataStart's).
  QFuture<std::optional<QString>> autoRestoreAndUnlockInBackground(const QString& recoveryKey) {
    return start_.autoRestoreAndUnlockInBackground(recoveryKey);
  }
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
  bool restoreRunning() const { return start_.restoreRunning(); }

  const DbPaths& paths() const { return start_.paths(); }
  // The credential store the provider writes keys to.
  SecureStorage& secureStorage() const { return services_.secureStorage; }
  const KeyManager& keys() const { return start_.keys(); }

 private:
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
  // Before the restore below: a worker of either uses the other's members.
  DataStart start_;
  QFuture<void> backgroundRestore_;
};

}  // namespace cw
