/*
 * Takes a new PIN twice, stores it, offers biometric unlock where the device supports it, and then
 * moves on to the next page. The PIN runs from onFirstPin() through onConfirmPin() to save(),
 * which hands it to completePinSetup. Handlers change phase_, saving_, enrolling_ and error_ first
 * and then call render(), which copies them to the widgets. continueOn() picks the destination
 * from the reset and settings flags and from static pending values in OnboardingProvider, which
 * outlive a single screen.
 */
#include "features/security/ui/pin_setup_screen.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/error_logger.h"
#include "features/security/ui/security_widgets.h"
#include "platform/biometric_support.h"
#include "shared/widgets/adaptive_two_panel.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/pin_pad.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

const QString Step3PinSetupScreen::kCommonPinWarning =
    QStringLiteral("Common PIN detected. Consider a harder-to-guess PIN.");
const QString Step3PinSetupScreen::kMismatch = QStringLiteral("PINs don't match - try again");

namespace {

// Exact matches only, and they warn without blocking: 123456 shows the notice and is still
// accepted, while 222222 shows none.
const QStringList kCommonPins{QStringLiteral("123456"), QStringLiteral("000000"), QStringLiteral("111111")};

// Adds the onboarding marker to the route arguments given, replacing a value already stored under
// that name.
QVariantMap pinSetupFromOnboarding(QVariantMap more = {}) {
  more.insert(QStringLiteral("fromOnboarding"), true);
  return more;
}

}  // namespace

// The functions capture the provider, the store and the biometrics object by reference, and keys
// points at the provider's key manager, so these must outlive every copy of the result. Navigation
// is not set here; withRootNavigation() fills it in.
PinSetupServices pinSetupServicesFor(OnboardingProvider& provider, SecureStorage& store,
                                     const BiometricSupport& biometrics, std::function<void()> rescheduleAll) {
  const KeyManager* keys = &provider.keys();
  PinSetupServices s;
  s.hasRawMasterKey = [keys] { return keys->hasRawMasterKey(); };
  s.deviceSupportsBiometrics = [&biometrics] { return biometrics.deviceSupportsBiometrics(); };
  s.completePinSetup = [&provider](const QString& pin) { return provider.completePinSetup(pin); };
  s.resetApp = [&provider] { provider.resetApp(); };
  s.postUnlockRoute = [&provider](const StepRoutes& routes) { return provider.postUnlockRoute(routes); };
  s.saveKeyForBiometric = [keys] {
    // The session is looked up when the function runs, not when it is built, because it may be
    // opened only later, by completing the setup. Without one there is no key to save, hence the
    // throw.
    AppSession* session = AppSession::current();
    if (!session) throw StateError(QStringLiteral("No open session"));
    keys->saveKeyForBiometric(*session->key());
  };
  s.resetLockout = [&store] { PinLockout(store).resetOnSuccess(); };
  s.rescheduleAll = std::move(rescheduleAll);
  s.setConfigValue = [](const QString& key, const QString& value) {
    AppSession* session = AppSession::current();
    // Throws without a session, since the database belongs to it; storePendingQuizAnswer() catches
    // this and keeps the answer pending.
    if (!session) throw StateError(QStringLiteral("No open session"));
    session->database().dao<AppConfigDao>().setValue(key, value);
  };
  return s;
}

// Fills only navigation functions that are still empty, so a caller's own ones are kept. The root
// navigator is fetched on each call, and without one the call does nothing.
PinSetupServices withRootNavigation(PinSetupServices s) {
  if (!s.replaceAll) {
    s.replaceAll = [](const QString& route, const QVariant& arguments) {
      if (auto* nav = AppNavigator::root()) nav->pushNamedAndRemoveAll(route, arguments);
    };
  }
  if (!s.replaceWith) {
    s.replaceWith = [](QWidget*, const QString& route) {
      if (auto* nav = AppNavigator::root()) nav->replaceNamed(route);
    };
  }
  if (!s.goBack) {
    s.goBack = [](QWidget* page) {
      // Removes the page only when another one lies under it, so the last page stays.
      if (auto* nav = AppNavigator::root(); nav && nav->depth() > 1) nav->removePage(page);
    };
  }
  return s;
}

void registerPinSetupScreen(PinSetupServices services) {
  // Done once before the capture, so every screen built for this route gets working navigation.
  services = withRootNavigation(std::move(services));
  ScreenRegistry::registerScreen(QStringLiteral("Step3PinSetupScreen"), [services](const RouteArgs& args) {
    return new Step3PinSetupScreen(services, args.value(QStringLiteral("isSettings")).toBool(),
                                   args.value(QStringLiteral("afterReset")).toBool());
  });
}

// Builds all four pages up front; later steps only switch between them. The reset and settings
// flags are fixed here for the life of the screen.
Step3PinSetupScreen::Step3PinSetupScreen(PinSetupServices services, bool fromSettings, bool isReset, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), fromSettings_(fromSettings), isReset_(isReset) {
  setObjectName(QStringLiteral("pinSetupScreen"));
  setAutoFillBackground(true);

  content_ = new QWidget;
  stack_ = new QStackedLayout(content_);

  auto padPage = [](PinPad* pad) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(pad, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
  };
  enterPad_ = new PinPad(kMinPinLength, kMaxPinLength, QStringLiteral("Set Your PIN"));
  enterPad_->setObjectName(QStringLiteral("pinSetupEnterPad"));
  connect(enterPad_, &PinPad::completed, this, &Step3PinSetupScreen::onFirstPin);
  stack_->addWidget(padPage(enterPad_));
  confirmPad_ = new PinPad(kMinPinLength, kMaxPinLength, QStringLiteral("Confirm PIN"));
  confirmPad_->setObjectName(QStringLiteral("pinSetupConfirmPad"));
  connect(confirmPad_, &PinPad::completed, this, &Step3PinSetupScreen::onConfirmPin);
  stack_->addWidget(padPage(confirmPad_));

  // The Windows Hello offer.
  auto* offer = new QWidget;
  auto* outer = new QVBoxLayout(offer);
  outer->addStretch(1);
  auto* inner = new QWidget;
  inner->setMaximumWidth(480);
  auto* column = new QVBoxLayout(inner);
  column->setSpacing(16);
  auto* heading = makeLabel(QStringLiteral("Faster unlock?"), TextRole::HeadlineSmall);
  heading->setAlignment(Qt::AlignCenter);
  column->addWidget(heading);
  auto* text = makeLabel(QStringLiteral("Your PIN is set. You can also use Face ID or fingerprint to unlock faster. "
                                        "Your PIN remains as backup."),
                         TextRole::BodyMedium, true);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text);
  choice_ = new BiometricChoice(QStringLiteral("Yes - set up now"),
                                QStringLiteral("Use Face ID or fingerprint to unlock. PIN is always available as backup."),
                                QStringLiteral("Skip - PIN only"), QStringLiteral("pinSetupBiometric"));
  column->addWidget(choice_);
  auto* note = makeLabel(QStringLiteral("Biometrics only replace PIN entry. Your encryption key is never stored in "
                                        "the biometric enclave."),
                         TextRole::BodySmall, true);
  note->setWordWrap(true);
  column->addWidget(note);
  continue_ = makeButton(QStringLiteral("Continue"), ButtonVariant::Filled);
  continue_->setObjectName(QStringLiteral("pinSetupContinue"));
  connect(continue_, &QPushButton::clicked, this, &Step3PinSetupScreen::onBiometricContinue);
  column->addWidget(continue_);
  outer->addWidget(inner, 0, Qt::AlignHCenter);
  outer->addStretch(1);
  // Pages are addressed by position in render(): 0 enter, 1 confirm, 2 this offer, 3 busy. Adding
  // or moving one means changing the numbers there.
  stack_->addWidget(offer);
  stack_->addWidget(makeBusyPage(QStringLiteral("pinSetupBusy")));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The two-panel layout is kept for manual onboarding. For example, onboarding with
  // SetupMode::aiBuilder gets the titled page "Set a PIN", and so does a visit from the settings,
  // whatever mode is pending.
  const bool plainPage = fromSettings_ || isReset_ || OnboardingProvider::pendingSetupMode != SetupMode::manual;
  if (plainPage) {
    const QString title = isReset_ ? QStringLiteral("Set a New PIN") : QStringLiteral("Set a PIN");
    layout->addWidget(makeTitledPage(title, content_, [this] {
      if (services_.goBack) services_.goBack(this);
    }));
  } else {
    QWidget* panel = services_.progressPanel ? services_.progressPanel() : nullptr;
    if (panel) {
      twoPanel_ = new AdaptiveTwoPanel(content_, panel);
      layout->addWidget(twoPanel_);
    } else {
      layout->addWidget(content_);
    }
  }

  render();
  // Deferred to the event loop because start() may navigate away, which must not happen while the
  // screen is still being constructed.
  QTimer::singleShot(0, this, &Step3PinSetupScreen::start);
}

// twoPanel_ is set only where an AdaptiveTwoPanel is created, which makes the static cast valid;
// on the other layouts it is null and the answer is false.
bool Step3PinSetupScreen::showsProgressPanel() const {
  return twoPanel_ && static_cast<AdaptiveTwoPanel*>(twoPanel_)->showsPanel();
}

// Checks that a PIN may be set here and whether biometrics can be offered. The pads are already
// usable, and save() later reads the biometric answer.
void Step3PinSetupScreen::start() {
  QPointer<Step3PinSetupScreen> self(this);
  if (!fromSettings_ && !isReset_) {
    bool raw = false;
    // A check that throws counts as no raw key, so the user can carry on with the setup.
    try {
      raw = services_.hasRawMasterKey && services_.hasRawMasterKey();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("PIN setup key check failed"), e);
    }
    // An account created without a PIN cannot be given one here: start over.
    if (raw) {
      if (services_.resetApp) services_.resetApp();
      // The reset may take this screen down with it, so self is tested before services_ is read
      // again.
      if (self && services_.replaceAll) services_.replaceAll(QStringLiteral("/onboarding/welcome"), {});
      return;
    }
  }
  bool supported = false;
  try {
    supported = services_.deviceSupportsBiometrics && services_.deviceSupportsBiometrics();
  } catch (const std::exception&) {
    supported = false;
  }
  // Stays false when the query is unset or throws, and save() then skips the offer.
  if (self) biometricsAvailable_ = supported;
}

// saving_ outranks phase_: during a save the phase is still confirm, yet the busy page shows.
void Step3PinSetupScreen::render() {
  if (saving_) {
    stack_->setCurrentIndex(3);
  } else {
    stack_->setCurrentIndex(phase_ == Phase::enter ? 0 : phase_ == Phase::confirm ? 1 : 2);
  }
  // One error_ serves both pads, so it goes to the pad of the current phase and the other is given
  // an empty text.
  enterPad_->setErrorText(phase_ == Phase::enter ? error_ : QString());
  enterPad_->setIdentity(enterIdentity_);
  confirmPad_->setErrorText(phase_ == Phase::confirm ? error_ : QString());
  confirmPad_->setIdentity(padIdentity_);
  continue_->setEnabled(!enrolling_);
  continue_->setText(enrolling_ ? QStringLiteral("Setting up...") : QStringLiteral("Continue"));
  // isVisibleTo() also works before the screen itself is shown, as in the constructor's call, when
  // isVisible() would still be false.
  if (!saving_ && phase_ == Phase::enter && enterPad_->isVisibleTo(this)) enterPad_->setFocus(Qt::OtherFocusReason);
  if (!saving_ && phase_ == Phase::confirm && confirmPad_->isVisibleTo(this))
    confirmPad_->setFocus(Qt::OtherFocusReason);
}

void Step3PinSetupScreen::onFirstPin(const QString& pin) {
  if (saving_ || phase_ != Phase::enter) return;
  if (kCommonPins.contains(pin)) {
    if (Snackbar* bar = Snackbar::show(this, kCommonPinWarning)) {
      bar->setObjectName(QStringLiteral("commonPinWarning"));
      bar->setStyleSheet(QStringLiteral("background:#FFC107;color:#000000;"));
    }
  }
  // Kept until the repeat matches; a mismatch leaves it in place and only a failed save clears it.
  firstPin_ = pin;
  phase_ = Phase::confirm;
  error_.clear();
  ++padIdentity_;
  render();
}

// Compares the repeat with firstPin_. With 135790 entered first, 135791 gives kMismatch and stays
// on the confirm pad, so the user repeats 135790 without starting over.
void Step3PinSetupScreen::onConfirmPin(const QString& pin) {
  if (saving_ || phase_ != Phase::confirm) return;
  if (pin != firstPin_) {
    error_ = kMismatch;
    ++padIdentity_;
    render();
    return;
  }
  // Set before the save is queued, so a further completed signal from either pad is dropped by the
  // guards.
  saving_ = true;
  error_.clear();
  render();
  // The ring shows before the key derivation starts.
  QTimer::singleShot(0, this, [this, pin] { save(pin); });
}

// Runs on the window's thread. An empty optional means the PIN is stored; a message or an
// exception sends the user back to the first pad.
void Step3PinSetupScreen::save(const QString& pin) {
  std::optional<QString> failure;
  try {
    failure = services_.completePinSetup(pin);
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("PIN setup failed"), e);
    failure = OnboardingProvider::kPinSetupFailed;
  }
  if (failure) {
    saving_ = false;
    error_ = *failure;
    // Both entries are asked for again after a failed save, so the first PIN is dropped and the
    // enter pad gets a new identity.
    phase_ = Phase::enter;
    firstPin_.clear();
    ++enterIdentity_;
    render();
    return;
  }
  // The PIN is already stored at this point, so the offer is an extra step and skipping it loses
  // nothing.
  if (biometricsAvailable_) {
    saving_ = false;
    phase_ = Phase::biometric;
    choice_->setWantsBiometrics(true);
    render();
    return;
  }
  continueOn();
}

// Tries to save the key if the user chose biometrics and moves on whatever comes of it, since the
// PIN already unlocks.
void Step3PinSetupScreen::onBiometricContinue() {
  if (enrolling_) return;
  if (choice_->wantsBiometrics()) {
    enrolling_ = true;
    render();
    QPointer<Step3PinSetupScreen> self(this);
    trySaveKeyForBiometric(services_.saveKeyForBiometric);
    // The page may be gone when the call returns, and enrolling_ would then be a write to freed
    // memory.
    if (!self) return;
    enrolling_ = false;
    render();
  }
  continueOn();
}

// Tests the cases in a fixed order: reset, settings, restored backup, then the onboarding mode. A
// screen with both flags set therefore follows the reset path.
void Step3PinSetupScreen::continueOn() {
  QPointer<Step3PinSetupScreen> self(this);
  if (isReset_) {
    // A failure here is only logged, because the new PIN is stored and the user should still reach
    // the app.
    try {
      if (services_.resetLockout) services_.resetLockout();
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("PIN lockout reset failed"), e);
    }
    if (services_.initializeOnAppLaunch) services_.initializeOnAppLaunch();
    if (services_.rescheduleAll) {
      try {
        services_.rescheduleAll();
      } catch (const std::exception&) {
        // Rebuilt at the next resume.
      }
    }
    if (!self) return;
    // The fallback is set first, so a throw from postUnlockRoute leaves the dashboard as the
    // destination.
    QString route = QStringLiteral("/dashboard");
    try {
      route = services_.postUnlockRoute(OnboardingProvider::pinStepRoutes());
    } catch (const std::exception& e) {
      // The session is open: the dashboard is the safe place to land.
      AppErrorLogger::log(QStringLiteral("PIN setup postUnlockRoute failed"), e);
    }
    if (self && services_.replaceAll) services_.replaceAll(route, {});
    return;
  }
  if (fromSettings_) {
    if (services_.goBack) services_.goBack(this);
    return;
  }
  if (OnboardingProvider::pendingRestorePinSetup) {
    // Cleared before navigating, so that a later PIN setup does not take this branch again.
    OnboardingProvider::pendingRestorePinSetup = false;
    if (services_.replaceAll) services_.replaceAll(QStringLiteral("/dashboard"), {});
    return;
  }
  // Must come before the switch, because the navigation below can remove this page.
  storePendingQuizAnswer();
  if (!self) return;
  switch (OnboardingProvider::pendingSetupMode) {
    case SetupMode::aiInterview:
      if (services_.replaceAll)
        services_.replaceAll(QStringLiteral("/ai/finance-builder/consent-level"), pinSetupFromOnboarding());
      break;
    case SetupMode::aiBuilder:
      if (services_.replaceAll)
        services_.replaceAll(QStringLiteral("/ai/finance-builder"),
                             pinSetupFromOnboarding({{QStringLiteral("preselectMode"), QStringLiteral("chatbot")}}));
      break;
    case SetupMode::manual:
      // The manual route replaces just this page, while the two AI routes remove every other page.
      if (services_.replaceWith) services_.replaceWith(this, QStringLiteral("/onboarding/financial-situation"));
      break;
  }
}

// Writes the welcome quiz answer only now because the values go into the session's database, which
// the quiz may have preceded. With no pending choice nothing is written.
void Step3PinSetupScreen::storePendingQuizAnswer() {
  if (OnboardingProvider::pendingQuizSetupChoice.isEmpty() || !services_.setConfigValue) return;
  try {
    services_.setConfigValue(QStringLiteral("welcome_quiz_completed"), QStringLiteral("1"));
    services_.setConfigValue(QStringLiteral("welcome_quiz_setup_choice"), OnboardingProvider::pendingQuizSetupChoice);
    services_.setConfigValue(QStringLiteral("welcome_quiz_completed_at"), QString::number(nowMs()));
    // Reached only when all three writes succeed; a throw from any of them skips it and the choice
    // is kept.
    OnboardingProvider::pendingQuizSetupChoice.clear();
  } catch (const std::exception&) {
    // The answer stays pending; nothing else depends on it.
  }
}

}  // namespace cw
