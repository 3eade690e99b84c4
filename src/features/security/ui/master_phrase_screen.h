#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace cw {

class BiometricSupport;
class Clipboard;
class ModalOverlay;
class OnboardingProvider;
class BiometricChoice;
class PinPad;
struct PhraseField;

struct MasterPhraseServices {
  // Wraps the open session's key under the phrase and records the flag;
  // throws on any failure (no open session included).
  std::function<void(const QString& phrase)> savePhrase;
  std::function<bool()> deviceSupportsBiometrics;
  // Nothing on success, else the message to show.
  std::function<std::optional<QString>(const QString& pin)> completePinSetup;
  // Enrols Windows Hello with the open session's key; may throw.
  std::function<void()> saveKeyForBiometric;
  Clipboard* clipboard = nullptr;
};

MasterPhraseServices masterPhraseServicesFor(OnboardingProvider& provider, const BiometricSupport& biometrics,
                                             Clipboard& clipboard);

// Shows the master phrase dialog (not closed by a click outside); `onClosed`
// runs when it closes.
ModalOverlay* showMasterPhraseDialog(QWidget* context, MasterPhraseServices services,
                                     std::function<void()> onClosed = {});

// Sets the optional master phrase while the data are open, then offers a
// quick PIN and Windows Hello.
class MasterPhraseScreen : public QWidget {
  Q_OBJECT
 public:
  enum class Flow { choose, randomShow, randomVerify, customEnter, customConfirm, pinEnter, pinConfirm, biometric };
  static const QString kSaveFailed;
  static const QString kDone;

  explicit MasterPhraseScreen(MasterPhraseServices services, QWidget* parent = nullptr);
  ~MasterPhraseScreen() override;

  Flow flow() const { return flow_; }
  bool saving() const { return saving_; }
  QString title() const;
  QString generatedPhrase() const { return generatedPhrase_; }
  QString pinError() const { return pinError_; }
  PinPad* pinPad() const { return flow_ == Flow::pinConfirm ? confirmPad_ : enterPad_; }

 Q_SIGNALS:
  void closeRequested();

 private:
  void pickRandom();
  void proceedFromShow();
  void verifyRandom();
  void proceedFromCustomEnter();
  void proceedFromCustomConfirm();
  void savePhrase(const QString& phrase);
  void onFirstPin(const QString& pin);
  void onConfirmPin(const QString& pin);
  void onBiometricNext();
  void finishAndClose();
  void setFlow(Flow flow);
  void render();

  MasterPhraseServices services_;
  Flow flow_ = Flow::choose;
  QString generatedPhrase_;
  QString firstPin_;
  QString pinError_;
  int padIdentity_ = 0;
  int enterIdentity_ = 0;
  bool biometricAvailable_ = false;
  bool biometricSaving_ = false;
  bool saving_ = false;

  QLabel* title_ = nullptr;
  QToolButton* close_ = nullptr;
  QStackedLayout* stack_ = nullptr;
  QLabel* phraseText_ = nullptr;
  QLineEdit* verify_ = nullptr;
  QLabel* verifyError_ = nullptr;
  std::unique_ptr<PhraseField> phrase_;
  std::unique_ptr<PhraseField> confirm_;
  PinPad* enterPad_ = nullptr;
  PinPad* confirmPad_ = nullptr;
  BiometricChoice* choice_ = nullptr;
  QPushButton* biometricNext_ = nullptr;
};

}  // namespace cw
