#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "features/security/ui/security_settings_services.h"

class QCheckBox;
class QPushButton;
class QStackedLayout;

namespace cw {

class ModalOverlay;
class PinPad;

// Switches Windows Hello unlock on (enrols the session's key) and off (after
// the current PIN, checked under the PIN lockout).
class BiometricUnlockScreen : public QWidget {
  Q_OBJECT
 public:
  explicit BiometricUnlockScreen(SecuritySettingsServices services, QWidget* parent = nullptr);

  std::optional<bool> enabled() const { return enabled_; }
  bool busy() const { return busy_; }
  QCheckBox* toggle() const { return switch_; }

 private:
  void loadState();
  void onToggle(bool on);
  void enableBiometric();
  void disableBiometric();
  void finishToggle();
  void render();

  SecuritySettingsServices services_;
  std::optional<bool> enabled_;
  bool busy_ = false;

  QStackedLayout* stack_ = nullptr;
  QCheckBox* switch_ = nullptr;
};

// The PIN check before Windows Hello is switched off. Finishes with true
// (right PIN), false ("Cancel") or no value (a press outside).
class PinVerifyDialog : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMinPinLength = 4;

  static ModalOverlay* open(QWidget* context, const SecuritySettingsServices& services);
  explicit PinVerifyDialog(SecuritySettingsServices services, QWidget* parent = nullptr);

  bool busy() const { return busy_; }
  QString errorText() const { return error_; }
  PinPad* pinPad() const { return pad_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  void onPin(const QString& pin);
  void check(const QString& pin);
  void render();

  SecuritySettingsServices services_;
  QString error_;
  int padIdentity_ = 0;
  bool busy_ = false;
  PinPad* pad_ = nullptr;
  QWidget* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace cw
