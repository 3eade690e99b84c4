#pragma once

#include <QFuture>
#include <QString>
#include <functional>

#include "core/security/secure_bytes.h"
#include "core/update/service_endpoints.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/theme.h"

class QLabel;
class QWidget;

namespace cw {

class BiometricSupport;
class Clipboard;
class KeyManager;
class OnboardingProvider;
class SecureStorage;

// What the security settings screens use: the key manager and lockout store
// of the account, the platform's biometric service, the provider's
// checkpoint and recovery-key wiring, and how a screen leaves.
struct SecuritySettingsServices {
  const KeyManager* keys = nullptr;
  SecureStorage* lockoutStore = nullptr;  // the PIN lockout's counter
  const BiometricSupport* biometrics = nullptr;
  Clipboard* clipboard = nullptr;
  std::function<QFuture<void>()> checkpointToFidb;
  // `phraseKey`: the recovery key derived as master phrase.
  std::function<void(const QString& recoveryKey, const SecureBytes& masterKey, const SecureBytes& phraseKey)>
      wireRecoveryKey;
  // Removes the screen from the navigator; unset: through the root navigator.
  std::function<void(QWidget* screen)> closeScreen;
  QString supportEmail = ServiceEndpoints::fromBuild().supportAddress;
};

SecuritySettingsServices securitySettingsServicesFor(OnboardingProvider& provider, SecureStorage& store,
                                                     const BiometricSupport& biometrics, Clipboard& clipboard);

// Makes the change-PIN, remove-PIN, biometric, recovery-key, security-upgrade
// and recover-accounts routes open their screens.
void registerSecuritySettingsScreens(SecuritySettingsServices services);

// Leaves `screen` through the services' close action (a no-op when unset and
// there is no root navigator).
void closeSecurityScreen(const SecuritySettingsServices& services, QWidget* screen);

// Pads that ask for an existing PIN take every PIN that can be set (up to
// 9 digits): they complete by themselves only at 9, shorter ones by Enter or
// "Continue" from their minimum.
inline constexpr int kExistingPinMaxLength = 9;

// The master key unwrapped with `pin`, or none for a wrong PIN. Store errors propagate.
[[nodiscard]] KeyBytes unwrapMasterKeyWithPin(const KeyManager& keys, const QString& pin);

// A PIN check under the lock-out the lock screen keeps: during a wait the PIN
// is neither tried nor counted; a miss is recorded, a match clears the count.
struct LockedOutPinCheck {
  KeyBytes key;          // set for the right PIN
  int waitSeconds = 0;   // the wait now running (before or after the try)
};
// Store errors propagate.
[[nodiscard]] LockedOutPinCheck checkPinThroughLockout(const SecuritySettingsServices& services, const QString& pin);


// A page's top bar: an optional back arrow and the title, left-aligned.
QWidget* makeSecurityAppBar(const QString& title, std::function<void()> onBack);

// A centred indeterminate progress indicator.
QWidget* makeCentredProgress(const QString& objectName);

// "Too many attempts..." as the biometric PIN check words it (" minutes."
// for every count).
QString pinCheckLockoutText(int seconds);

}  // namespace cw
