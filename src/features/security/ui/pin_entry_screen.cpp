/*
 * Drives the start-up lock: it checks the data folder, looks for a stored raw key, and otherwise
 * offers PIN, biometrics or recovery. init() starts the chain; the storage questions go through
 * askWithLimit, the unlocks through whenAnswered, and all successful unlocks end in afterUnlock,
 * which navigates away. Members such as busy_, problem_, damaged_ and the away flags decide what
 * render() shows, so changes to them must be followed by it. busy_ also keeps a second unlock from
 * starting while one runs. The rest of the program is reached through PinEntryServices, filled by
 * pinEntryServicesFor and completed by registerPinEntryScreen.
 */
#include "features/security/ui/pin_entry_screen.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <memory>

#include "shared/navigation/ui/app_navigator.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "core/utils/date_formatter.h"
#include "platform/biometric_support.h"
#include "shared/widgets/app_lock_badge.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/pin_pad.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

const QString PinEntryScreen::kNoPinText = QStringLiteral("No PIN set - use your recovery key to unlock.");
const QString PinEntryScreen::kUnexpectedError = QStringLiteral("Could not unlock. Please try again.");
const QString PinEntryScreen::kKeptOnThisComputer = QStringLiteral(
    "Your latest changes are kept on this computer meanwhile: you can keep working, and they are written to the "
    "folder once it is back.");
const QString PinEntryScreen::kEmptiedOnPurpose = QStringLiteral(
    "If you emptied it on purpose, your latest changes are kept on this computer: \"Use this folder\" saves them "
    "there again.");
const QString PinEntryScreen::kUseThisFolder = QStringLiteral("Use this folder");
const QString PinEntryScreen::kMoreOptionsText = QStringLiteral("Restore or Reset");

namespace {

// Runs `then` with the answer, or with `fallback` when the question fails or
// takes longer than `limitMs`, whichever comes first. Nothing runs once
// `context` is gone.
template <class T>
void askWithLimit(QObject* context, const std::function<QFuture<T>()>& ask, int limitMs, T fallback,
                  std::function<void(T)> then) {
  // The answer and the time limit share this flag, so whichever calls finish first wins and the
  // later one does nothing. Without it a slow answer could run then a second time over newer
  // state.
  auto done = std::make_shared<bool>(false);
  auto finish = [done, then](T value) {
    if (*done) return;
    *done = true;
    then(value);
  };
  QFuture<T> future;
  try {
    future = ask();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("PinEntryScreen start-up check failed"), e);
    QTimer::singleShot(0, context, [finish, fallback] { finish(fallback); });
    return;
  }
  auto* watcher = new QFutureWatcher<T>(context);
  QObject::connect(watcher, &QFutureWatcher<T>::finished, context, [watcher, finish, fallback] {
    watcher->deleteLater();
    T value = fallback;
    try {
      // A future cancelled without a result leaves the fallback in value; result() must not be
      // called then.
      if (watcher->future().resultCount() > 0) value = watcher->result();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("PinEntryScreen start-up check failed"), e);
    }
    finish(value);
  });
  QTimer::singleShot(limitMs, context, [finish, fallback] { finish(fallback); });
  // Set last, after the connection, so an already finished future cannot report before anyone
  // listens.
  watcher->setFuture(future);
}

// Adapts a plain question to the future that askWithLimit expects. The question runs at once on
// the calling thread, so the time limit cannot cut it short; what it throws leaves ask() and is
// caught in askWithLimit.
template <class T>
std::function<QFuture<T>()> answerNow(std::function<T()> question) {
  return [question] { return QtFuture::makeReadyFuture(question()); };
}

}  // namespace

// Binds the callbacks to the provider, store and biometrics object by reference, so those must
// outlive the returned value and the screens made from it. replaceWith, showRecovery and
// initializeOnAppLaunch are not set here, which is why their users test them first.
PinEntryServices pinEntryServicesFor(OnboardingProvider& provider, SecureStorage& store,
                                     const BiometricSupport& biometrics, std::function<void()> rescheduleAll) {
  const KeyManager* keys = &provider.keys();
  PinEntryServices s;
  s.hasRawMasterKey = answerNow<bool>([keys] { return keys->hasRawMasterKey(); });
  s.lockoutSeconds = answerNow<int>([&store] { return PinLockout(store).remainingSeconds(); });
  s.hasBiometricKey = answerNow<bool>([keys] { return keys->hasBiometricKey(); });
  s.hasWrappedMasterKey = answerNow<bool>([keys] { return keys->hasWrappedMasterKey(); });
  s.loadRawMasterKey = [keys] { return keys->loadRawMasterKey(); };
  s.loadKeyForBiometric = [keys] { return keys->loadKeyForBiometric(); };
  s.deviceSupportsBiometrics = [&biometrics] { return biometrics.deviceSupportsBiometrics(); };
  s.unlock = [&provider](const QString& pin) { return provider.unlockInBackground(pin); };
  s.unlockWithKey = [&provider](KeyBytes key) { return provider.unlockWithKeyInBackground(std::move(key)); };
  s.postUnlockRoute = [&provider](const StepRoutes& routes) { return provider.postUnlockRoute(routes); };
  s.dataFolderAway = [&provider] { return provider.dataFolderAway(); };
  s.keepEmptiedDataFolder = [&provider] { provider.keepEmptiedDataFolder(); };
  s.damagedBundle = [&provider] { return provider.damagedBundle(); };
  s.restoreNewestBackup = [&provider] { return provider.restoreNewestBackupInBackground(); };
  s.rescheduleAll = std::move(rescheduleAll);
  return s;
}

// Fills in navigation only where the caller supplied none, then registers a factory that gives
// each new screen its own copy of the services. The navigator is looked up at the moment of use;
// with none present these defaults do nothing.
void registerPinEntryScreen(PinEntryServices services) {
  if (!services.replaceWith) {
    services.replaceWith = [](const QString& route, const QVariant& arguments) {
      if (auto* nav = AppNavigator::root()) nav->replaceNamed(route, arguments);
    };
  }
  if (!services.showRecovery) {
    services.showRecovery = [](PinEntryScreen&) {
      if (auto* nav = AppNavigator::root()) nav->pushNamed(QStringLiteral("/pin-reset"));
    };
  }
  ScreenRegistry::registerScreen(QStringLiteral("PinEntryScreen"),
                            [services](const RouteArgs&) { return new PinEntryScreen(services); });
}

QString PinEntryScreen::restoreNewestText(qint64 madeMs) {
  return QStringLiteral("Restore the backup of %1").arg(formatDate(madeMs) + QStringLiteral(" at ") + formatTime(madeMs));
}

// An empty newestBackup means there is no automatic backup to offer, so the text names only the
// file; render() uses the same test for the button.
QString PinEntryScreen::damagedBundleOffer(const OnboardingProvider::DamagedBundle& damaged) {
  if (damaged.newestBackup.isEmpty()) return QStringLiteral("You can restore your data from a backup file.");
  return QStringLiteral("You can restore your newest automatic backup, made %1, or a backup file.")
      .arg(formatDate(damaged.newestBackupMs) + QStringLiteral(" at ") + formatTime(damaged.newestBackupMs));
}

QString PinEntryScreen::lockoutLabel(int seconds) { return OnboardingProvider::lockoutMessage(seconds); }

// Builds two stacked pages, the content at index 0 and the spinner at 1, which render() selects by
// busy_. The widgets must all exist before the first render(), and init() is posted so that its
// checks start only after construction has finished.
PinEntryScreen::PinEntryScreen(PinEntryServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("pinEntryScreen"));
  setAutoFillBackground(true);
  stack_ = new QStackedLayout(this);

  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->addStretch(1);
  column->addWidget(new AppLockBadge, 0, Qt::AlignHCenter);
  column->addSpacing(32);

  // A centred, wrapped line of the screen's messages.
  const auto messageLine = [column](const QString& text, const QString& name, bool muted, bool error) {
    QLabel* line = makeLabel(text, TextRole::BodyLarge, muted);
    line->setObjectName(name);
    if (error) line->setProperty("errorText", true);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    line->setContentsMargins(32, 16, 32, 16);
    column->addWidget(line);
    return line;
  };
  problemLine_ = messageLine(QString(), QStringLiteral("pinEntryProblem"), false, true);
  problemLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* awayButtons = new QHBoxLayout;
  awayButtons->setSpacing(8);
  awayButtons->addStretch(1);
  // Every folder message ends in "then try again": the button does it.
  tryAgain_ = makeButton(QStringLiteral("Try again"), ButtonVariant::Filled);
  tryAgain_->setObjectName(QStringLiteral("pinEntryTryAgain"));
  tryAgain_->setAccessibleName(QStringLiteral("Try again"));
  tryAgain_->setAutoDefault(true);
  connect(tryAgain_, &QPushButton::clicked, this, &PinEntryScreen::tryAgain);
  awayButtons->addWidget(tryAgain_);
  keepWorking_ = makeButton(QStringLiteral("Keep working"), ButtonVariant::Outlined);
  keepWorking_->setObjectName(QStringLiteral("pinEntryKeepWorking"));
  keepWorking_->setAutoDefault(true);
  keepWorking_->setAccessibleName(keepWorking_->text());
  connect(keepWorking_, &QPushButton::clicked, this, [this] {
    // Cleared before the unlock: while it is set render() hides the pad and recovery, so a stored
    // key that fails would otherwise leave them hidden.
    holdingAutoUnlock_ = false;
    unlockWithStoredKey();
  });
  awayButtons->addWidget(keepWorking_);
  useThisFolder_ = makeButton(kUseThisFolder, ButtonVariant::Outlined);
  useThisFolder_->setObjectName(QStringLiteral("pinEntryUseThisFolder"));
  useThisFolder_->setAccessibleName(kUseThisFolder);
  useThisFolder_->setAutoDefault(true);
  connect(useThisFolder_, &QPushButton::clicked, this, [this] {
    // Emptied on purpose: the user said so, and the folder takes the bundle again.
    if (services_.keepEmptiedDataFolder) {
      try {
        services_.keepEmptiedDataFolder();
      } catch (const std::exception& e) {
        AppErrorLogger::log(QStringLiteral("PinEntryScreen keeping the emptied folder failed"), e);
      }
    }
    // The folder is looked at again even if the call above failed, so the message and buttons
    // reflect its present state.
    lookAtDataFolder();
    render();
    // A PIN account opens by its PIN, as before; one without opens now.
    if (holdingAutoUnlock_) {
      holdingAutoUnlock_ = false;
      unlockWithStoredKey();
    }
  });
  awayButtons->addWidget(useThisFolder_);
  restoreNewest_ = makeButton(QString(), ButtonVariant::Filled);
  restoreNewest_->setObjectName(QStringLiteral("pinEntryRestoreNewest"));
  restoreNewest_->setAutoDefault(true);
  connect(restoreNewest_, &QPushButton::clicked, this, &PinEntryScreen::restoreNewestBackup);
  awayButtons->addWidget(restoreNewest_);
  restoreFile_ = makeButton(QStringLiteral("Restore from a backup file"), ButtonVariant::Outlined);
  restoreFile_->setObjectName(QStringLiteral("pinEntryRestoreFile"));
  restoreFile_->setAccessibleName(restoreFile_->text());
  restoreFile_->setAutoDefault(true);
  // The recovery paths hold the restore from a picked file.
  connect(restoreFile_, &QPushButton::clicked, this, [this] {
    if (services_.showRecovery) services_.showRecovery(*this);
  });
  awayButtons->addWidget(restoreFile_);
  awayButtons->addStretch(1);
  column->addLayout(awayButtons);
  noPin_ = messageLine(kNoPinText, QStringLiteral("pinEntryNoPin"), true, false);

  // Existing PINs are 6 to 9 digits: the pad completes by itself only at 9
  // and takes shorter ones by Enter or Continue.
  pad_ = new PinPad(kMinPinLength, kMaxPinLength, QStringLiteral("Enter PIN"));
  pad_->setObjectName(QStringLiteral("pinEntryPad"));
  pad_->setIdentity(padIdentity_);
  connect(pad_, &PinPad::completed, this, &PinEntryScreen::onPinComplete);
  column->addWidget(pad_, 0, Qt::AlignHCenter);

  lockout_ = messageLine(QString(), QStringLiteral("pinEntryLockout"), false, true);

  biometricGap_ = new QWidget;
  biometricGap_->setFixedHeight(16);
  column->addWidget(biometricGap_);
  biometricButton_ = makeButton(QStringLiteral("Use biometrics"), ButtonVariant::Text);
  biometricButton_->setObjectName(QStringLiteral("pinEntryBiometric"));
  biometricButton_->setIcon(materialIcon(MaterialIcon::Fingerprint, appColors().primary));
  connect(biometricButton_, &QPushButton::clicked, this, &PinEntryScreen::tryBiometric);
  column->addWidget(biometricButton_, 0, Qt::AlignHCenter);

  column->addSpacing(8);
  recoveryButton_ = makeButton(QString(), ButtonVariant::Text);
  recoveryButton_->setObjectName(QStringLiteral("pinEntryRecovery"));
  connect(recoveryButton_, &QPushButton::clicked, this, [this] {
    if (services_.showRecovery) services_.showRecovery(*this);
  });
  column->addWidget(recoveryButton_, 0, Qt::AlignHCenter);
  column->addStretch(1);
  stack_->addWidget(content);

  auto* waiting = new QWidget;
  auto* wcol = new QVBoxLayout(waiting);
  wcol->addStretch(1);
  auto* spinner = new QProgressBar;
  spinner->setObjectName(QStringLiteral("pinEntrySpinner"));
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedWidth(160);
  wcol->addWidget(spinner, 0, Qt::AlignHCenter);
  wcol->addStretch(1);
  stack_->addWidget(waiting);

  // One tick stands for one second of lockout in tick(), whatever interval tickMs gives.
  countdown_.setInterval(services_.tickMs);
  connect(&countdown_, &QTimer::timeout, this, &PinEntryScreen::tick);

  render();
  QTimer::singleShot(0, this, &PinEntryScreen::init);
}

// Works out what is visible from the members alone. waysIn gates the usual entries (pad, lockout
// line, biometrics, recovery): it is off while the folder is awaited, while an automatic unlock is
// held for the user's choice, or when the bundle is damaged. For example, lockoutSeconds_ at 30
// with a PIN set hides the pad and shows the countdown, and 0 swaps them back.
void PinEntryScreen::render() {
  stack_->setCurrentIndex(busy_ ? 1 : 0);
  problemLine_->setText(problem_);
  problemLine_->setVisible(!problem_.isEmpty());
  tryAgain_->setVisible(!problem_.isEmpty() && !damaged_);
  restoreNewest_->setVisible(damaged_ && !damaged_->newestBackup.isEmpty());
  if (damaged_ && !damaged_->newestBackup.isEmpty()) {
    restoreNewest_->setText(restoreNewestText(damaged_->newestBackupMs));
    restoreNewest_->setAccessibleName(restoreNewest_->text());
  }
  restoreFile_->setVisible(damaged_.has_value());
  keepWorking_->setVisible(holdingAutoUnlock_);
  // An emptied folder is offered back, to a PIN account too, before its PIN.
  useThisFolder_->setVisible(awayEmptied_ && awayKeepsFile_ && !busy_);
  // Away with nothing to open, or before the user chose to keep working: no other way in.
  const bool waysIn = !waitingForFolder_ && !holdingAutoUnlock_ && !damaged_;
  const bool locked = lockoutSeconds_ >= 1;
  noPin_->setVisible(waysIn && pinMissing_ && !rawKeyStored_);
  pad_->setVisible(waysIn && !pinMissing_ && !locked);
  lockout_->setVisible(waysIn && !pinMissing_ && locked);
  lockout_->setText(locked ? lockoutLabel(lockoutSeconds_) : QString());
  pad_->setErrorText(error_);
  pad_->setIdentity(padIdentity_);
  biometricGap_->setVisible(waysIn && biometricEnrolled_);
  biometricButton_->setVisible(waysIn && biometricEnrolled_);
  recoveryButton_->setVisible(waysIn);
  // Pointed to a recovery key only when one was ever shown.
  recoveryButton_->setText(rawKeyStored_ && pinMissing_ ? kMoreOptionsText
                           : pinMissing_                ? QStringLiteral("Unlock with Recovery Key")
                                                        : QStringLiteral("Forgot PIN?"));
  // Focus goes to the first available action: pad, newest backup, backup file, then Try again,
  // which takes it only if nothing here has focus yet. isVisibleTo is used because isVisible()
  // would be false while the screen itself is not yet shown.
  if (busy_) return;
  if (pad_->isVisibleTo(this)) pad_->setFocus(Qt::OtherFocusReason);
  else if (restoreNewest_->isVisibleTo(this)) restoreNewest_->setFocus(Qt::OtherFocusReason);
  else if (restoreFile_->isVisibleTo(this)) restoreFile_->setFocus(Qt::OtherFocusReason);
  else if (tryAgain_->isVisibleTo(this) && !focusWidget()) tryAgain_->setFocus(Qt::OtherFocusReason);
}

void PinEntryScreen::setBusy(bool busy) {
  busy_ = busy;
  render();
}

void PinEntryScreen::keyPressEvent(QKeyEvent* e) {
  // Typing reaches the pad wherever the focus went on this screen; a key it
  // leaves goes on up from here, never back to the pad (which would hand it
  // back to this screen again).
  if (!busy_ && pad_->isVisibleTo(this) && pad_->takeKey(e)) return;
  QWidget::keyPressEvent(e);
}

void PinEntryScreen::init() {
  // The chosen folder is away and no working file was kept: nothing opens until it is back.
  waitingForFolder_ = lookAtDataFolder() && !awayKeepsFile_;
  render();
  if (waitingForFolder_) return;
  // If the store fails or is too slow, the answer counts as no raw key and the PIN path follows.
  askWithLimit<bool>(this, services_.hasRawMasterKey, services_.storageTimeoutMs, false,
                     [this](bool hasRawKey) { afterRawKeyAnswer(hasRawKey); });
}

// Refreshes the away flags and awayText_, and returns whether the folder is away; a missing or
// throwing callback counts as not away. It does not render, so callers do. problem_ is cleared
// only if it still holds the previous folder text, which leaves messages about other things alone,
// while a folder still away overwrites them.
bool PinEntryScreen::lookAtDataFolder() {
  std::optional<OnboardingProvider::DataFolderAway> away;
  try {
    if (services_.dataFolderAway) away = services_.dataFolderAway();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("PinEntryScreen data folder check failed"), e);
  }
  awayKeepsFile_ = away && away->workingFileKept;
  awayEmptied_ = away && away->emptied;
  // Said where the folder's other problems are said; a folder back takes its words away.
  if (!awayText_.isEmpty() && problem_ == awayText_) problem_.clear();
  const QString& kept = awayEmptied_ ? kEmptiedOnPurpose : kKeptOnThisComputer;
  awayText_ = !away ? QString() : away->problem.message() + (awayKeepsFile_ ? QLatin1Char(' ') + kept : QString());
  if (away) problem_ = awayText_;
  return away.has_value();
}

// Looks at the folder again and acts on the state the screen was in. If nothing could be opened,
// the folder's return or a working file restarts init(). If an automatic unlock was held, a folder
// that is back releases it without a further press. Otherwise only the display is refreshed.
void PinEntryScreen::retryDataFolder() {
  if (busy_) return;
  const bool away = lookAtDataFolder();
  if (waitingForFolder_) {
    // Back (or a working file to open appeared): the start's ways in, from the beginning.
    if (!away || awayKeepsFile_) return init();
    return render();
  }
  if (!away && holdingAutoUnlock_) {
    holdingAutoUnlock_ = false;
    render();
    return unlockWithStoredKey();
  }
  render();
}

// Folder trouble is retried without forgetting the state reached; any other problem clears the
// messages and runs the start-up from the beginning.
void PinEntryScreen::tryAgain() {
  if (busy_) return;
  // The chosen folder away: looked at again, its ways in kept.
  if (!awayText_.isEmpty()) return retryDataFolder();
  problem_.clear();
  error_.clear();
  render();
  init();
}

// A stored raw key unlocks without asking for a PIN. While the folder is away the unlock is held
// until Keep working or Use this folder is pressed, or a retry finds the folder back.
void PinEntryScreen::afterRawKeyAnswer(bool hasRawKey) {
  rawKeyStored_ = hasRawKey;
  if (!hasRawKey) return askLockoutAndKeys();
  // The user hears of the folder before the data open without it.
  if (!awayText_.isEmpty()) {
    holdingAutoUnlock_ = true;
    return render();
  }
  unlockWithStoredKey();
}

// Opens the data with the stored raw key. No key, an exception or an ordinary failed open falls
// through to otherWaysIn, so the user still gets the PIN or recovery. Success leaves busy_ set
// until navigation.
void PinEntryScreen::unlockWithStoredKey() {
  setBusy(true);
  // The spinner shows before the open starts.
  QTimer::singleShot(0, this, [this] {
    const QString failedContext = QStringLiteral("PinEntryScreen automatic unlock failed");
    // Not shown: the other ways in stay open.
    auto otherWaysIn = [this] {
      // busy_ has to be cleared first, because tryBiometric, which askLockoutAndKeys may start,
      // returns at once while it is set.
      setBusy(false);
      askLockoutAndKeys();
    };
    QFuture<std::optional<QString>> answer;
    try {
      KeyBytes key = services_.loadRawMasterKey();
      if (!key) return otherWaysIn();
      answer = services_.unlockWithKey(std::move(key));
    } catch (const std::exception& e) {
      AppErrorLogger::log(failedContext, e);
      return otherWaysIn();
    }
    whenAnswered(answer, failedContext, [this, otherWaysIn](const std::optional<QString>& failure) {
      if (!failure) return afterUnlock();
      // Checked before the message is judged: a damaged bundle replaces the other ways in with the
      // restore offer. lookAtDamagedBundle sets the state and setBusy(false) renders it.
      if (lookAtDamagedBundle()) return setBusy(false);
      // The stored key opens nothing: the other ways in stay open, silently.
      // What the folder met is said, since no other way in gets past it.
      if (*failure != OnboardingProvider::kOpenFailed && *failure != kUnexpectedError) problem_ = *failure;
      otherWaysIn();
    });
  });
}

// Asks for the lockout first and then for both key flags side by side. The fallbacks are 0
// seconds, no biometric key and a PIN present, so a failing store leads to the pad and not to the
// no-PIN message.
void PinEntryScreen::askLockoutAndKeys() {
  const int limit = services_.storageTimeoutMs;
  askWithLimit<int>(this, services_.lockoutSeconds, limit, 0, [this, limit](int seconds) {
    // Shared by the two callbacks, which may come in either order. Each lowers pending, 2 to 1 to
    // 0, and the one reaching 0 applies both answers in one render, so the screen does not show
    // half of them.
    struct Answers {
      int pending = 2;
      bool biometric = false;
      bool wrapped = true;
    };
    auto answers = std::make_shared<Answers>();
    auto apply = [this, seconds, answers] {
      if (--answers->pending > 0) return;
      lockoutSeconds_ = std::max(0, seconds);
      biometricEnrolled_ = answers->biometric;
      pinMissing_ = !answers->wrapped;
      render();
      if (lockoutSeconds_ > 0) startLockoutTimer();
      // Also during a lockout: Windows Hello is not limited by it.
      if (biometricEnrolled_) QTimer::singleShot(0, this, &PinEntryScreen::tryBiometric);
    };
    askWithLimit<bool>(this, services_.hasBiometricKey, limit, false, [answers, apply](bool v) {
      answers->biometric = v;
      apply();
    });
    askWithLimit<bool>(this, services_.hasWrappedMasterKey, limit, true, [answers, apply](bool v) {
      answers->wrapped = v;
      apply();
    });
  });
}

void PinEntryScreen::startLockoutTimer() {
  countdown_.stop();
  countdown_.start();
}

// Counts down by one and stops at zero: from 2 the ticks give 1, then 0, where the timer ends,
// render() brings the pad back and biometrics, if enrolled, are tried again.
void PinEntryScreen::tick() {
  lockoutSeconds_ = std::max(0, lockoutSeconds_ - 1);
  if (lockoutSeconds_ < 1) countdown_.stop();
  render();
  if (lockoutSeconds_ < 1 && biometricEnrolled_) tryBiometric();
}

// Takes the key from biometric storage and unlocks with it. It runs by itself after the start-up
// questions and at the end of a lockout, as well as from the button, so lack of support returns
// silently.
void PinEntryScreen::tryBiometric() {
  if (busy_) return;  // never a second unlock while one runs
  bool supported = false;
  try {
    supported = services_.deviceSupportsBiometrics && services_.deviceSupportsBiometrics();
  } catch (const std::exception&) {
    supported = false;
  }
  if (!supported) return;
  setBusy(true);
  // loadKeyForBiometric runs right here and the screen may be gone when it returns. showFailure
  // uses the members, so self is tested before it and before the rest.
  QPointer<PinEntryScreen> self(this);
  const QString failedContext = QStringLiteral("PinEntryScreen biometric unlock failed");
  auto showFailure = [this](const QString& message) {
    error_ = message;
    ++padIdentity_;
    setBusy(false);
  };
  QFuture<std::optional<QString>> answer;
  bool gotKey = false;
  try {
    KeyBytes key = services_.loadKeyForBiometric();
    // Noted before the move, since the key is handed over in the next line and an empty key is not
    // an error.
    gotKey = static_cast<bool>(key);
    if (gotKey) answer = services_.unlockWithKey(std::move(key));
  } catch (const std::exception& e) {
    AppErrorLogger::log(failedContext, e);
    if (self) showFailure(kUnexpectedError);
    return;
  }
  if (!self) return;
  if (!gotKey) return setBusy(false);  // cancelled or refused: no message
  whenAnswered(answer, failedContext, [this, showFailure](const std::optional<QString>& failure) {
    if (!failure) return afterUnlock();
    if (lookAtDamagedBundle()) return setBusy(false);
    showFailure(*failure);
  });
}

void PinEntryScreen::onPinComplete(const QString& pin) {
  if (busy_) return;  // a second completion never starts a second unlock
  error_.clear();
  problem_ = awayText_;  // a folder still away stays said
  setBusy(true);
  // The spinner shows before the key derivation starts.
  QTimer::singleShot(0, this, [this, pin] { runPinUnlock(pin); });
}

// Ends in one of three ways: navigation, the restore offer for a damaged bundle, or the failure
// text with a fresh look at the lockout. A throw from starting the unlock takes the failure way
// without a damage check.
void PinEntryScreen::runPinUnlock(const QString& pin) {
  const QString failedContext = QStringLiteral("PinEntryScreen unlock failed");
  QFuture<std::optional<QString>> answer;
  try {
    answer = services_.unlock(pin);
  } catch (const std::exception& e) {
    AppErrorLogger::log(failedContext, e);
    return afterPinFailure(kUnexpectedError);
  }
  whenAnswered(answer, failedContext, [this](const std::optional<QString>& failure) {
    if (!failure) return afterUnlock();
    if (lookAtDamagedBundle()) return setBusy(false);
    afterPinFailure(*failure);
  });
}

// Waits for an unlock or restore without blocking and calls then with its answer, where empty
// means success. The watcher is a child of the screen, so then does not run once the screen is
// gone.
void PinEntryScreen::whenAnswered(const QFuture<std::optional<QString>>& answer, const QString& failedContext,
                                  std::function<void(std::optional<QString>)> then) {
  auto* watcher = new QFutureWatcher<std::optional<QString>>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [watcher, failedContext, then = std::move(then)] {
    watcher->deleteLater();
    // Starts as a failure, so an exception or a future without a result cannot pass for success,
    // which is the empty value.
    std::optional<QString> failure = kUnexpectedError;
    try {
      QFuture<std::optional<QString>> done = watcher->future();
      done.waitForFinished();  // raises what the unlock raised
      if (done.resultCount() > 0) failure = done.result();
    } catch (const std::exception& e) {
      AppErrorLogger::log(failedContext, e);
    }
    then(failure);
  });
  watcher->setFuture(answer);
}

// Asks whether the bundle is damaged and, if so, puts its path and the restore offer in problem_.
// damaged_ is reset first, so a throwing check leaves it empty and the caller goes on with the
// ordinary failure.
bool PinEntryScreen::lookAtDamagedBundle() {
  damaged_.reset();
  try {
    if (services_.damagedBundle) damaged_ = services_.damagedBundle();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("PinEntryScreen damaged bundle check failed"), e);
  }
  if (!damaged_) return false;
  error_.clear();
  problem_ = OnboardingProvider::damagedBundleMessage(damaged_->bundlePath) + QLatin1Char(' ') +
             damagedBundleOffer(*damaged_);
  return true;
}

// Works only while a damaged bundle is on offer. On success the damage is cleared and the screen
// goes on as after an unlock; on failure damaged_ stays, so the restore buttons remain for another
// attempt.
void PinEntryScreen::restoreNewestBackup() {
  if (busy_ || !damaged_ || !services_.restoreNewestBackup) return;
  setBusy(true);
  const QString failedContext = QStringLiteral("PinEntryScreen restore of the newest backup failed");
  QFuture<std::optional<QString>> answer;
  try {
    answer = services_.restoreNewestBackup();
  } catch (const std::exception& e) {
    AppErrorLogger::log(failedContext, e);
    // A throw becomes a ready answer, so failures to start and failures to finish share the
    // handler below.
    answer = QtFuture::makeReadyFuture(std::optional<QString>(kUnexpectedError));
  }
  whenAnswered(answer, failedContext, [this](const std::optional<QString>& failure) {
    if (!failure) {
      damaged_.reset();
      problem_.clear();
      return afterUnlock();
    }
    problem_ = QStringLiteral("The backup could not be restored: ") + *failure;
    setBusy(false);
  });
}

// busy_ stays set from the unlock through this extra turn, so the spinner stays up and no second
// unlock can start in between.
void PinEntryScreen::afterUnlock() {
  // The open and the next screen's first build are two turns: neither holds
  // the window long.
  QTimer::singleShot(0, this, &PinEntryScreen::navigateAfterUnlock);
}

// Asks for the lockout before showing the message, still busy, because the wrong PIN may have
// started one. With 30 seconds back the pad gives way to the countdown; with 0 and no earlier
// lockout it returns with the message and a new identity.
void PinEntryScreen::afterPinFailure(const QString& message) {
  askWithLimit<int>(this, services_.lockoutSeconds, services_.storageTimeoutMs, 0, [this, message](int seconds) {
    error_ = message;
    ++padIdentity_;
    if (seconds > 0) lockoutSeconds_ = seconds;
    setBusy(false);
    if (seconds > 0) startLockoutTimer();
  });
}

// Leaves for the route the provider picks; /dashboard is set beforehand so that it remains if the
// choice throws. Launch work and rescheduling run before the replacement, and an exception from
// rescheduleAll does not hold it back.
void PinEntryScreen::navigateAfterUnlock() {
  QString route = QStringLiteral("/dashboard");
  try {
    route = services_.postUnlockRoute(OnboardingProvider::pinEntryStepRoutes());
  } catch (const std::exception& e) {
    // The session is open: the dashboard is the safe place to land.
    AppErrorLogger::log(QStringLiteral("PinEntryScreen postUnlockRoute failed"), e);
  }
  if (services_.initializeOnAppLaunch) services_.initializeOnAppLaunch();
  if (services_.rescheduleAll) {
    try {
      services_.rescheduleAll();
    } catch (const std::exception&) {
      // The schedule is rebuilt at the next resume.
    }
  }
  QVariant arguments;
  if (route == QLatin1String("/ai/finance-builder")) arguments = QVariantMap{{QStringLiteral("fromOnboarding"), true}};
  countdown_.stop();
  if (services_.replaceWith) services_.replaceWith(route, arguments);
}

}  // namespace cw
