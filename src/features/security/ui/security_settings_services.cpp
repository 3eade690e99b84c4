/*
 * Builds the bundle of services that the security screens share, registers those screens as
 * routes, and holds their common PIN check, closing step and small widgets. The bundle is copied
 * into each route and from there into each screen, but its pointers and callbacks still refer to
 * the same provider, store, biometrics and clipboard. Those objects must therefore outlive the
 * registered routes and the open screens.
 */
#include "features/security/ui/security_settings_services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "base/errors.h"
#include "core/security/pin_lockout.h"
#include "core/security/key_manager.h"
#include "core/security/recovery_key.h"
#include "features/onboarding/onboarding_provider.h"
#include "features/security/ui/biometric_unlock_screen.h"
#include "features/security/ui/change_pin_screen.h"
#include "features/security/ui/recover_accounts_screen.h"
#include "features/security/ui/recovery_key_info_screen.h"
#include "features/security/ui/remove_pin_screen.h"
#include "features/security/ui/security_upgrade_screen.h"
#include "platform/gui/clipboard.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// Can be called more than once: each call fills a fresh bundle, while the clear hook is added on
// the first call alone.
SecuritySettingsServices securitySettingsServicesFor(OnboardingProvider& provider, SecureStorage& store,
                                                     const BiometricSupport& biometrics, Clipboard& clipboard) {
  // A secret copied to the clipboard goes at lock.
  static const bool hooked = [] {
    // The static initialiser runs once per process, so repeated calls do not stack up hooks. The
    // hook takes no particular clipboard, so it does not depend on the one passed in.
    AppSession::addClearHook(&Clipboard::clearSecretsEverywhere);
    return true;
  }();
  (void)hooked;
  SecuritySettingsServices s;
  s.keys = &provider.keys();
  s.lockoutStore = &store;
  s.biometrics = &biometrics;
  s.clipboard = &clipboard;
  // Both callbacks hold the provider by reference and look up its keeper when called, not now.
  s.checkpointToFidb = [&provider] { return provider.keeper().checkpoint(); };
  s.wireRecoveryKey = [&provider](const QString& recoveryKey, const SecureBytes& masterKey,
                                  const SecureBytes& phraseKey) {
    provider.wireRecoveryKey(recoveryKey, masterKey, phraseKey);
  };
  return s;
}

void registerSecuritySettingsScreens(SecuritySettingsServices services) {
  // reg refers to the local parameter, but the inner lambda it registers copies services and make,
  // so the route stays valid after this function returns. Each opening of a route builds a new
  // screen, and the route arguments are ignored.
  const auto reg = [&services](const char* screen, auto make) {
    ScreenRegistry::registerScreen(QLatin1String(screen), [services, make](const RouteArgs&) { return make(services); });
  };
  reg("ChangePinScreen", [](const SecuritySettingsServices& s) { return new ChangePinScreen(s); });
  reg("RemovePinScreen", [](const SecuritySettingsServices& s) { return new RemovePinScreen(s); });
  reg("BiometricUnlockScreen", [](const SecuritySettingsServices& s) { return new BiometricUnlockScreen(s); });
  reg("RecoveryKeyInfoScreen", [](const SecuritySettingsServices& s) { return new RecoveryKeyInfoScreen(s); });
  reg("SecurityUpgradeScreen", [](const SecuritySettingsServices& s) { return new SecurityUpgradeScreen(s); });
  reg("RecoverAccountsScreen", [](const SecuritySettingsServices& s) { return new RecoverAccountsScreen(s); });
}

// Two stages: the PIN gives a derived key, and that key opens the wrapped master key.
KeyBytes unwrapMasterKeyWithPin(const KeyManager& keys, const QString& pin) {
  KeyBytes pinKey = keys.derivePinKey(pin);
  return keys.unwrapMasterKey(*pinKey);
}

// The order matters: the wait is read before any key is derived, so a try during a wait of 30
// seconds returns no key and 30 without touching the count.
LockedOutPinCheck checkPinThroughLockout(const SecuritySettingsServices& services, const QString& pin) {
  if (!services.lockoutStore || !services.keys) throw StateError(QStringLiteral("No PIN lockout store"));
  const PinLockout lockout(*services.lockoutStore);
  LockedOutPinCheck out;
  out.waitSeconds = lockout.remainingSeconds();
  if (out.waitSeconds >= 1) return out;
  // If this throws, neither the reset nor the failure below runs, so a store error is not counted
  // as a wrong PIN.
  out.key = unwrapMasterKeyWithPin(*services.keys, pin);
  if (out.key) {
    lockout.resetOnSuccess();
  } else {
    lockout.recordFailure();
    // Read again because this miss may have started a wait; 0 here means the PIN was wrong and
    // another try may follow at once.
    out.waitSeconds = lockout.remainingSeconds();
  }
  return out;
}

// The screens call this as their last step and use none of their members afterwards.
void closeSecurityScreen(const SecuritySettingsServices& services, QWidget* screen) {
  if (services.closeScreen) return services.closeScreen(screen);
  if (auto* nav = AppNavigator::root()) nav->removePage(screen);
}

QWidget* makeSecurityAppBar(const QString& title, std::function<void()> onBack) {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("securityAppBar"));
  bar->setFixedHeight(56);
  auto* row = new QHBoxLayout(bar);
  // With the arrow the left margin shrinks to 4, as the button brings its own padding; a bare
  // title starts at 16.
  row->setContentsMargins(onBack ? 4 : 16, 0, 16, 0);
  if (onBack) {
    QToolButton* back = makeIconButton(MaterialIcon::ArrowBack, QStringLiteral("Back"), false, appColors().onSurface);
    back->setObjectName(QStringLiteral("pageBack"));
    QObject::connect(back, &QToolButton::clicked, bar, [onBack] { onBack(); });
    row->addWidget(back);
  }
  auto* heading = makeLabel(title, TextRole::TitleLarge);
  heading->setObjectName(QStringLiteral("pageTitle"));
  row->addWidget(heading, 1);
  return bar;
}

QWidget* makeCentredProgress(const QString& objectName) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->addStretch(1);
  auto* spinner = new QProgressBar;
  spinner->setObjectName(objectName);
  // An equal minimum and maximum of 0 puts QProgressBar into its indeterminate, moving state.
  spinner->setRange(0, 0);
  spinner->setTextVisible(false);
  spinner->setFixedWidth(160);
  column->addWidget(spinner, 0, Qt::AlignHCenter);
  column->addStretch(1);
  return page;
}

QString pinCheckLockoutText(int seconds) {
  const QString lead = QStringLiteral("Too many attempts. Try again in ");
  if (seconds < 60) return lead + QString::number(seconds) + QStringLiteral(" seconds.");
  // Rounds up, so the text does not name a shorter wait than the real one: 60 gives 1, 61 gives 2,
  // and 120 still gives 2.
  return lead + QString::number((seconds + 59) / 60) + QStringLiteral(" minutes.");
}

}  // namespace cw
