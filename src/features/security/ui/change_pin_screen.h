#pragma once

#include <QWidget>
#include <optional>

#include "features/security/ui/security_settings_services.h"

class QStackedLayout;

namespace cw {

class PinPad;

// Wraps the master key under a new PIN after the current one unwrapped it.
// Only the PIN wrapping changes; wrong PINs here are not counted.
class ChangePinScreen : public QWidget {
  Q_OBJECT
 public:
  enum class Step { enterCurrent, enterNew, confirmNew };

  explicit ChangePinScreen(SecuritySettingsServices services, QWidget* parent = nullptr);
  ~ChangePinScreen() override;

  Step step() const { return step_; }
  bool busy() const { return busy_; }
  QString errorText() const { return error_; }
  PinPad* pinPad() const { return pad_; }

 private:
  void onPinComplete(const QString& pin);
  void verifyCurrent(const QString& pin);
  void applyPinChange(const QString& pin);
  void dropMasterKey();
  void setBusy(bool busy);
  void render();

  SecuritySettingsServices services_;
  Step step_ = Step::enterCurrent;
  std::optional<QString> firstPin_;
  QString error_;
  int padIdentity_ = 0;
  bool busy_ = false;
  KeyBytes masterKey_;

  QStackedLayout* stack_ = nullptr;
  PinPad* pad_ = nullptr;
};

}  // namespace cw
