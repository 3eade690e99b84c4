#pragma once

#include <QPointer>

#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace cw {

class AdaptiveTwoPanel;
class Clipboard;
class OnboardingContinueButton;

// Shows a new recovery key, has the user prove they wrote it down, then
// creates the account keyed by it and moves on to the PIN step.
class Step2RecoveryKeyScreen : public QWidget {
  Q_OBJECT
 public:
  enum class Phase { show, verify };
  explicit Step2RecoveryKeyScreen(Clipboard& clipboard, QWidget* parent = nullptr);
  ~Step2RecoveryKeyScreen() override;

  Phase phase() const { return phase_; }
  bool fullKeyRequired() const { return fullKeyRequired_; }
  bool busy() const { return busy_; }
  QString errorText() const { return error_; }
  QLineEdit* field() const { return field_; }
  // The key shown; tests read it as the user would.
  QString shownKey() const { return key_; }
  bool showsSidePanel() const;

  void submitVerify();

 private:
  void rebuild();
  QWidget* buildShow();
  QWidget* buildVerify();
  void toVerify();
  void showAgain();
  void continueSetup();
  void dropShownKey();

  Clipboard& clipboard_;
  QString key_;
  Phase phase_ = Phase::show;
  bool fullKeyRequired_ = false;
  bool busy_ = false;
  QString error_;
  QWidget* phaseHolder_ = nullptr;
  QVBoxLayout* phaseLayout_ = nullptr;
  QPointer<QLabel> keyLabel_;
  QLineEdit* field_ = nullptr;
  QLabel* errorLabel_ = nullptr;
  OnboardingContinueButton* continue_ = nullptr;
  AdaptiveTwoPanel* twoPanel_ = nullptr;
};

}  // namespace cw
