#pragma once

#include <QWidget>

#include "features/security/ui/security_settings_services.h"

class QCheckBox;
class QPushButton;
class QStackedLayout;

namespace cw {

class PinPad;

// Takes the PIN out of the unlock methods after the current PIN proved
// itself and the warning was acknowledged: the PIN wrapping and the Windows
// Hello enrolment go, the master-phrase wrapping stays.
class RemovePinScreen : public QWidget {
  Q_OBJECT
 public:
  enum class Step { verify, confirm };

  explicit RemovePinScreen(SecuritySettingsServices services, QWidget* parent = nullptr);

  Step step() const { return step_; }
  bool busy() const { return busy_; }
  QString errorText() const { return error_; }
  PinPad* pinPad() const { return pad_; }
  QCheckBox* acknowledgeBox() const { return acknowledge_; }
  QPushButton* removeButton() const { return remove_; }

 private:
  void onPinComplete(const QString& pin);
  void removePin();
  void setBusy(bool busy);
  void render();

  SecuritySettingsServices services_;
  Step step_ = Step::verify;
  QString error_;
  int padIdentity_ = 0;
  bool busy_ = false;

  QStackedLayout* stack_ = nullptr;
  PinPad* pad_ = nullptr;
  QCheckBox* acknowledge_ = nullptr;
  QPushButton* remove_ = nullptr;
};

}  // namespace cw
