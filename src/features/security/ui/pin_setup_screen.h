#pragma once

#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

#include "features/onboarding/onboarding_provider.h"

class QLabel;
class QPushButton;
class QStackedLayout;

namespace cw {

class BiometricSupport;
class BiometricChoice;
class PinPad;

// What the PIN setup step asks and where it goes. Navigation left unset by
// the caller goes through the root navigator.
struct PinSetupServices {
  std::function<bool()> hasRawMasterKey;
  std::function<bool()> deviceSupportsBiometrics;
  // Nothing on success, else the message to show.
  std::function<std::optional<QString>(const QString& pin)> completePinSetup;
  std::function<void()> resetApp;
  std::function<QString(const StepRoutes&)> postUnlockRoute;
  // Enrols Windows Hello with the open session's key; may throw.
  std::function<void()> saveKeyForBiometric;
  std::function<void()> resetLockout;
  std::function<void()> initializeOnAppLaunch;  // optional; started without waiting
  std::function<void()> rescheduleAll;          // optional; its failure is ignored
  // Writes an app-config value of the open session; may throw.
  std::function<void(const QString& key, const QString& value)> setConfigValue;
  // Opens `route`, removing every other one.
  std::function<void(const QString& route, const QVariant& arguments)> replaceAll;
  // Replaces this page's route.
  std::function<void(QWidget* page, const QString& route)> replaceWith;
  // Goes back one page.
  std::function<void(QWidget* page)> goBack;
  // The onboarding progress panel of the manual path; none shows no panel.
  std::function<QWidget*()> progressPanel;
};

PinSetupServices pinSetupServicesFor(OnboardingProvider& provider, SecureStorage& store,
                                     const BiometricSupport& biometrics, std::function<void()> rescheduleAll);
// Fills unset navigation with the root navigator's.
PinSetupServices withRootNavigation(PinSetupServices services);
// Makes "/onboarding/pin-setup" and "/settings/set-pin" open the step.
void registerPinSetupScreen(PinSetupServices services);

// Lets the user choose a PIN of 6 to 9 digits, typed twice, protects the
// session's key with it, offers Windows Hello, then moves on: into the
// onboarding, back to the settings, or (after a reset) as after an unlock.
class Step3PinSetupScreen : public QWidget {
  Q_OBJECT
 public:
  enum class Phase { enter, confirm, biometric };
  static constexpr int kMinPinLength = 6;
  static constexpr int kMaxPinLength = 9;
  static const QString kCommonPinWarning;
  static const QString kMismatch;

  Step3PinSetupScreen(PinSetupServices services, bool fromSettings, bool isReset, QWidget* parent = nullptr);

  Phase phase() const { return phase_; }
  bool saving() const { return saving_; }
  QString errorText() const { return error_; }
  bool biometricsAvailable() const { return biometricsAvailable_; }
  PinPad* enterPad() const { return enterPad_; }
  PinPad* confirmPad() const { return confirmPad_; }
  // Where the PIN pads and the offer live (the page body on plain pages).
  QWidget* content() const { return content_; }
  bool showsProgressPanel() const;

 private:
  void start();
  void onFirstPin(const QString& pin);
  void onConfirmPin(const QString& pin);
  void save(const QString& pin);
  void onBiometricContinue();
  void continueOn();
  void storePendingQuizAnswer();
  void render();

  PinSetupServices services_;
  bool fromSettings_;
  bool isReset_;
  Phase phase_ = Phase::enter;
  QString firstPin_;
  QString error_;
  bool saving_ = false;
  int padIdentity_ = 0;
  int enterIdentity_ = 0;
  bool biometricsAvailable_ = false;
  bool enrolling_ = false;

  QWidget* content_ = nullptr;
  QWidget* twoPanel_ = nullptr;
  QStackedLayout* stack_ = nullptr;
  PinPad* enterPad_ = nullptr;
  PinPad* confirmPad_ = nullptr;
  BiometricChoice* choice_ = nullptr;
  QPushButton* continue_ = nullptr;
};

}  // namespace cw
