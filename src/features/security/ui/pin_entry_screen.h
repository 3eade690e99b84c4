#pragma once

#include <QFuture>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/security/secure_bytes.h"
#include "features/onboarding/onboarding_provider.h"

class QLabel;
class QPushButton;
class QStackedLayout;

namespace cw {

class BiometricSupport;
class PinEntryScreen;
class PinPad;

// What the lock screen asks and does. The start-up questions may answer
// late; the screen gives each one its own time limit and then goes on with
// a default, so a hanging credential store leads to the PIN pad.
struct PinEntryServices {
  std::function<QFuture<bool>()> hasRawMasterKey;
  std::function<QFuture<int>()> lockoutSeconds;
  std::function<QFuture<bool>()> hasBiometricKey;
  std::function<QFuture<bool>()> hasWrappedMasterKey;
  std::function<KeyBytes()> loadRawMasterKey;
  std::function<KeyBytes()> loadKeyForBiometric;  // asks the user
  std::function<bool()> deviceSupportsBiometrics;
  // Nothing on success, else the message to show; the answer may come later
  // (the real ones derive, extract and open without holding the window).
  std::function<QFuture<std::optional<QString>>(const QString& pin)> unlock;
  std::function<QFuture<std::optional<QString>>(KeyBytes masterKey)> unlockWithKey;
  std::function<QString(const StepRoutes&)> postUnlockRoute;
  std::function<void()> initializeOnAppLaunch;  // optional; started without waiting
  std::function<void()> rescheduleAll;          // optional; its failure is ignored
  // Replaces the lock screen's route.
  std::function<void(const QString& route, const QVariant& arguments)> replaceWith;
  // Opens the recovery paths (recovery key, backup restore, PIN reset).
  std::function<void(PinEntryScreen&)> showRecovery;
  // The chosen data folder while it cannot be reached (looked at again at
  // each call), none while it can; optional.
  std::function<std::optional<OnboardingProvider::DataFolderAway>()> dataFolderAway;
  // The user says the chosen folder was emptied on purpose; optional.
  std::function<void()> keepEmptiedDataFolder;
  // The bundle the last unlock found damaged, and its way out: the newest
  // automatic backup restored and the session opened; optional.
  std::function<std::optional<OnboardingProvider::DamagedBundle>()> damagedBundle;
  std::function<QFuture<std::optional<QString>>()> restoreNewestBackup;
  int storageTimeoutMs = 5000;
  int tickMs = 1000;  // one countdown second
};

// The services of a real start, over the provider's keys and lockout. The
// store answers at once here; the time limits matter for slower stores.
PinEntryServices pinEntryServicesFor(OnboardingProvider& provider, SecureStorage& store,
                                     const BiometricSupport& biometrics, std::function<void()> rescheduleAll);

// Makes "/pin-entry" open the lock screen. Unset navigation and recovery
// actions go through the root navigator.
void registerPinEntryScreen(PinEntryServices services);

// The lock screen: unlocks by itself without security, with Windows Hello,
// with the PIN or through the recovery paths, then routes to where the
// onboarding left off (normally the dashboard).
class PinEntryScreen : public QWidget {
  Q_OBJECT
 public:
  static const QString kNoPinText;
  static const QString kUnexpectedError;
  // Said after the folder's problem when the working file a crash left is kept.
  static const QString kKeptOnThisComputer;
  // Said after an emptied folder's words when the working file a crash left is kept.
  static const QString kEmptiedOnPurpose;
  static const QString kUseThisFolder;
  // What the lock screen offers after a damaged bundle's words.
  static QString damagedBundleOffer(const OnboardingProvider::DamagedBundle& damaged);
  // The newest automatic backup's button, naming its date.
  static QString restoreNewestText(qint64 madeMs);
  // The recovery button of an account whose key is kept on this computer
  // (no PIN, no recovery key ever shown): its restore and reset.
  static const QString kMoreOptionsText;
  static constexpr int kMinPinLength = 4;
  static constexpr int kMaxPinLength = 9;

  explicit PinEntryScreen(PinEntryServices services, QWidget* parent = nullptr);

  bool busy() const { return busy_; }
  int lockoutSecondsLeft() const { return lockoutSeconds_; }
  bool pinMissing() const { return pinMissing_; }
  bool biometricEnrolled() const { return biometricEnrolled_; }
  // The account's key is kept on this computer (no PIN): it was never shown a recovery key.
  bool keyKeptHereOnly() const { return rawKeyStored_ && pinMissing_; }
  QString errorText() const { return error_; }
  // What the data folder met at the last unlock (a full disk, a read-only or
  // missing folder, a file another program holds), shown over the ways in.
  // A chosen data folder that cannot be reached is said here too.
  QString problemText() const { return problem_; }
  // Looks at the chosen data folder again ("Try again"); once it is back the
  // ways in go on as at the start.
  void retryDataFolder();
  PinPad* pinPad() const { return pad_; }

  // Windows Hello, as the button and the recovery paths start it.
  void tryBiometric();
  // The route after any successful unlock (the recovery paths call it too).
  void navigateAfterUnlock();

  static QString lockoutLabel(int seconds);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void init();
  // Whether the chosen data folder is away (its words kept for the screen).
  bool lookAtDataFolder();
  // The folder's problem gone (the user says so): the start's unlock again.
  void tryAgain();
  void afterRawKeyAnswer(bool hasRawKey);
  // The unlock of an account without security, with its stored key.
  void unlockWithStoredKey();
  void askLockoutAndKeys();
  void startLockoutTimer();
  void tick();
  void onPinComplete(const QString& pin);
  void runPinUnlock(const QString& pin);
  void afterPinFailure(const QString& message);
  // Runs `then` with the unlock's answer when it lands (kUnexpectedError,
  // logged under `failedContext`, when it raised); nothing once the screen went.
  void whenAnswered(const QFuture<std::optional<QString>>& answer, const QString& failedContext,
                    std::function<void(std::optional<QString>)> then);
  // Whether the last unlock met a damaged bundle (its words and ways out kept for the screen).
  bool lookAtDamagedBundle();
  void restoreNewestBackup();
  // Leaves for the next screen in a later turn than the open's.
  void afterUnlock();
  void setBusy(bool busy);
  void render();

  PinEntryServices services_;
  bool busy_ = false;
  QString error_;
  QString problem_;
  QLabel* problemLine_ = nullptr;
  // What the lock screen says of a chosen data folder that cannot be reached.
  QString awayText_;
  bool awayKeepsFile_ = false;
  // The folder holds no bundle and none is awaited: "Use this folder" writes it there again.
  bool awayEmptied_ = false;
  // Away with nothing to open: only "Try again" is offered.
  bool waitingForFolder_ = false;
  // Away with the working file kept: the stored key's unlock waits for "Keep working".
  bool holdingAutoUnlock_ = false;
  QPushButton* keepWorking_ = nullptr;
  // The folder holds no data: the user says it was emptied on purpose.
  QPushButton* useThisFolder_ = nullptr;
  // The bundle is damaged: only its ways out are offered.
  std::optional<OnboardingProvider::DamagedBundle> damaged_;
  QPushButton* restoreNewest_ = nullptr;
  QPushButton* restoreFile_ = nullptr;
  QPushButton* tryAgain_ = nullptr;
  int padIdentity_ = 0;
  int lockoutSeconds_ = 0;
  bool biometricEnrolled_ = false;
  bool pinMissing_ = false;
  // The key is kept on this computer: the account was never shown a recovery key.
  bool rawKeyStored_ = false;
  QTimer countdown_;

  QStackedLayout* stack_ = nullptr;
  PinPad* pad_ = nullptr;
  QLabel* noPin_ = nullptr;
  QLabel* lockout_ = nullptr;
  QWidget* biometricGap_ = nullptr;
  QPushButton* biometricButton_ = nullptr;
  QPushButton* recoveryButton_ = nullptr;
};

}  // namespace cw
