#pragma once

#include <QFuture>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

namespace cw {

class OnboardingProvider;

struct PinResetServices {
  // Nothing on success (the session is open), else a message (not shown).
  // Answers on the window's thread; the key's stretching and the file work run on workers.
  std::function<QFuture<std::optional<QString>>(const QString& recoveryKey)> unlockWithRecoveryKey;
  // Puts the PIN setup step, in its reset mode, in place of this screen.
  std::function<void(QWidget* screen)> openPinSetup;
  std::function<void(QWidget* screen)> goBack;
};

// Fills unset navigation with the root navigator's; `pinSetup` builds the
// reset-mode PIN setup page.
PinResetServices pinResetServicesFor(OnboardingProvider& provider, std::function<QWidget*()> pinSetup);
// Makes "/pin-reset" open the screen.
void registerPinResetScreen(PinResetServices services);

// Unlocks the data with the recovery key, then hands over to the PIN setup
// step so a user who forgot the PIN sets a new one.
class PinResetScreen : public QWidget {
  Q_OBJECT
 public:
  static const QString kEmptyKey;
  static const QString kUnlockFailed;

  explicit PinResetScreen(PinResetServices services, QWidget* parent = nullptr);

  bool busy() const { return busy_; }
  QString errorText() const { return error_; }
  QLineEdit* keyField() const { return field_; }
  QPushButton* unlockButton() const { return unlock_; }

 private:
  void verifyRecoveryKey();
  void render();

  PinResetServices services_;
  QString error_;
  bool busy_ = false;
  QStackedLayout* stack_ = nullptr;
  QLineEdit* field_ = nullptr;
  QLabel* errorLine_ = nullptr;
  QPushButton* unlock_ = nullptr;
};

}  // namespace cw
