/*
 * Takes a PIN change through three steps on one pad: the current PIN unwraps the master key, the
 * new PIN is remembered, and its repeat triggers the wrapping. Every completed entry arrives in
 * onPinComplete, which picks the step's handler; the handlers change the fields and render()
 * copies them to the widgets. The unwrapped key lives in masterKey_ from the first step until
 * success or destruction, so applyPinChange relies on verifyCurrent having filled it.
 */
#include "features/security/ui/change_pin_screen.h"

#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "core/security/key_manager.h"
#include "features/security/key_wrappings.h"
#include "features/onboarding/onboarding_provider.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/pin_pad.h"

namespace cw {

namespace {
constexpr int kChangedPinLength = 6;
}  // namespace

ChangePinScreen::ChangePinScreen(SecuritySettingsServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("changePinScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeSecurityAppBar(QStringLiteral("Change PIN"), [this] { closeSecurityScreen(services_, this); }));
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);
  auto* padPage = new QWidget;
  auto* padColumn = new QVBoxLayout(padPage);
  // The pad's lengths follow the step; it is rebuilt when they change.
  pad_ = new PinPad(kChangedPinLength, kExistingPinMaxLength, QStringLiteral("Enter current PIN"));
  pad_->setObjectName(QStringLiteral("changePinPad"));
  connect(pad_, &PinPad::completed, this, &ChangePinScreen::onPinComplete);
  padColumn->addWidget(pad_, 1, Qt::AlignCenter);
  stack_->addWidget(padPage);
  stack_->addWidget(makeCentredProgress(QStringLiteral("changePinProgress")));
  column->addWidget(body, 1);
  render();
}

ChangePinScreen::~ChangePinScreen() { dropMasterKey(); }

// Wipes the key before letting go of it. An empty masterKey_ is fine, so success and the
// destructor can both call this.
void ChangePinScreen::dropMasterKey() {
  if (masterKey_) masterKey_->wipe();
  masterKey_.reset();
}

void ChangePinScreen::render() {
  stack_->setCurrentIndex(busy_ ? 1 : 0);
  const int maxLength = step_ == Step::enterCurrent ? kExistingPinMaxLength : kChangedPinLength;
  if (pad_->maxLength() != maxLength) {
    auto* fresh = new PinPad(kChangedPinLength, maxLength, QString());
    fresh->setObjectName(pad_->objectName());
    connect(fresh, &PinPad::completed, this, &ChangePinScreen::onPinComplete);
    // replaceWidget hands back the old layout item, which the caller owns, but leaves the old pad
    // alive; hence the delete here and deleteLater below. The label, error and identity are set
    // after the swap so that they reach the fresh pad.
    delete pad_->parentWidget()->layout()->replaceWidget(pad_, fresh);
    pad_->deleteLater();
    pad_ = fresh;
  }
  switch (step_) {
    case Step::enterCurrent: pad_->setLabel(QStringLiteral("Enter current PIN")); break;
    case Step::enterNew: pad_->setLabel(QStringLiteral("Enter new PIN")); break;
    case Step::confirmNew: pad_->setLabel(QStringLiteral("Confirm new PIN")); break;
  }
  pad_->setErrorText(error_);
  pad_->setIdentity(padIdentity_);
  if (!busy_) pad_->setFocus(Qt::OtherFocusReason);
}

void ChangePinScreen::setBusy(bool busy) {
  busy_ = busy;
  render();
}

void ChangePinScreen::onPinComplete(const QString& pin) {
  if (busy_) return;  // one check at a time
  switch (step_) {
    case Step::enterCurrent: return verifyCurrent(pin);
    case Step::enterNew:
      firstPin_ = pin;
      step_ = Step::confirmNew;
      error_.clear();
      ++padIdentity_;
      return render();
    case Step::confirmNew: return applyPinChange(pin);
  }
}

void ChangePinScreen::verifyCurrent(const QString& pin) {
  setBusy(true);
  // The progress shows before the key derivation starts.
  QTimer::singleShot(0, this, [this, pin] {
    try {
      LockedOutPinCheck check = checkPinThroughLockout(services_, pin);
      KeyBytes key = std::move(check.key);
      // No key means the PIN was refused: a wait of 1 second or more gives the lockout message, 0
      // the wrong-PIN one.
      if (!key) {
        error_ = check.waitSeconds >= 1 ? OnboardingProvider::lockoutMessage(check.waitSeconds)
                                        : QStringLiteral("Incorrect PIN. Please try again.");
      } else {
        dropMasterKey();
        masterKey_ = std::move(key);
        step_ = Step::enterNew;
        error_.clear();
      }
    } catch (const std::exception&) {
      error_ = QStringLiteral("Verification failed. Please try again.");
    }
    ++padIdentity_;
    setBusy(false);
  });
}

// A mismatch keeps both the step and firstPin_: after 123456 and then 123465 the user is asked to
// confirm 123456 again. A failed changePin also stays here with the key still held, so confirming
// again retries it.
void ChangePinScreen::applyPinChange(const QString& pin) {
  if (pin != firstPin_) {
    error_ = QStringLiteral("PINs do not match. Try again.");
    ++padIdentity_;
    return render();
  }
  setBusy(true);
  QTimer::singleShot(0, this, [this] {
    try {
      changePin(*services_.keys, *masterKey_, *firstPin_);
    } catch (const std::exception&) {
      error_ = QStringLiteral("Failed to change PIN. Please try again.");
      ++padIdentity_;
      return setBusy(false);
    }
    dropMasterKey();
    // Shown on the window, since this screen is closing.
    showSnackbar(window(), QStringLiteral("PIN changed successfully."));
    closeSecurityScreen(services_, this);
  });
}

}  // namespace cw
