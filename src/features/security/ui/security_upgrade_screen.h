#pragma once

#include <QWidget>
#include <optional>

#include "features/security/ui/security_settings_services.h"

class QLineEdit;
class QPushButton;
class QStackedLayout;
class QLabel;
class QVBoxLayout;

namespace cw {

class PinPad;

// Moves an account without security to a recovery key: shows a new key,
// has it typed back, re-keys the open database under it, offers a PIN and
// finally deletes the unwrapped key.
class SecurityUpgradeScreen : public QWidget {
  Q_OBJECT
 public:
  enum class Phase { showKey, verifyKey, upgrading, optionalPin, confirmPin };

  explicit SecurityUpgradeScreen(SecuritySettingsServices services, QWidget* parent = nullptr);

  Phase phase() const { return phase_; }
  // Shown on purpose: this screen is where the user writes the key down.
  QString recoveryKey() const { return recoveryKey_; }
  bool verifyFullKey() const { return verifyFullKey_; }
  QString verifyError() const { return verifyError_; }
  QString pinError() const { return pinError_; }
  bool completing() const { return completing_; }

  QLineEdit* verifyField() const { return verifyField_; }
  PinPad* firstPinPad() const { return firstPad_; }
  PinPad* confirmPinPad() const { return confirmPad_; }
  QPushButton* button(const QString& objectName) const;

 private:
  QWidget* buildShowKey();
  QWidget* buildVerifyKey();
  QWidget* buildOptionalPin();
  QWidget* buildConfirmPin();
  void rebuildVerifyField();
  void goToVerify();
  void showKeyAgain();
  void submitVerify();
  void performRekey();
  void showFailure();
  void onFirstPinComplete(const QString& pin);
  void onConfirmPinComplete(const QString& pin);
  void completeUpgrade(const std::optional<QString>& pin);
  void setPhase(Phase phase);
  void render();

  SecuritySettingsServices services_;
  Phase phase_ = Phase::showKey;
  QString recoveryKey_;
  bool verifyFullKey_ = false;
  QString verifyError_;
  KeyBytes masterKey_;  // the session's key after the re-key; the session owns its wiping
  QString firstPin_;
  int pinPadIdentity_ = 0;
  QString pinError_;
  bool completing_ = false;

  QStackedLayout* stack_ = nullptr;
  QVBoxLayout* verifyFieldSlot_ = nullptr;
  QLineEdit* verifyField_ = nullptr;
  QLabel* verifyInstruction_ = nullptr;
  QLabel* verifyErrorLabel_ = nullptr;
  PinPad* firstPad_ = nullptr;
  PinPad* confirmPad_ = nullptr;
  QPushButton* skip_ = nullptr;
};

}  // namespace cw
