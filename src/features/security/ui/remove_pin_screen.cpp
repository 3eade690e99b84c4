/*
 * Removes the PIN in two steps held in step_: the pad checks the current PIN through the shared
 * lockout, then a confirm page enables its button once the box is ticked. Handlers change step_,
 * error_, padIdentity_ and busy_, and render() turns that state into widgets. Each slow call goes
 * through setBusy(true) and a zero timer, so the progress page gets a turn of the event loop
 * before the work blocks it.
 */
#include "features/security/ui/remove_pin_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "base/errors.h"
#include "core/security/key_manager.h"
#include "features/security/key_wrappings.h"
#include "features/onboarding/onboarding_provider.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/pin_pad.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {
// These values are indexes into stack_, so their order must match the order of the addWidget calls
// in the constructor.
enum RemovePinPage { kPadPage, kConfirmPage, kBusyPage };
constexpr int kPinMinLength = 6;
}  // namespace

RemovePinScreen::RemovePinScreen(SecuritySettingsServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("removePinScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeSecurityAppBar(QStringLiteral("Remove PIN"), [this] { closeSecurityScreen(services_, this); }));
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);

  auto* padPage = new QWidget;
  auto* padColumn = new QVBoxLayout(padPage);
  // The pad accepts 6 to 9 digits because the length of the PIN already set is not known here.
  pad_ = new PinPad(kPinMinLength, kExistingPinMaxLength, QStringLiteral("Enter current PIN"));
  pad_->setObjectName(QStringLiteral("removePinPad"));
  connect(pad_, &PinPad::completed, this, &RemovePinScreen::onPinComplete);
  padColumn->addWidget(pad_, 1, Qt::AlignCenter);
  stack_->addWidget(padPage);

  auto* confirm = new QWidget;
  auto* c = new QVBoxLayout(confirm);
  c->setContentsMargins(24, 24, 24, 24);
  c->setSpacing(16);
  auto* headingRow = new QHBoxLayout;
  headingRow->addWidget(new IconView(MaterialIcon::Warning, 28, appColors().error));
  headingRow->addWidget(makeBoldLabel(QStringLiteral("Remove PIN Protection"), TextRole::TitleLarge), 1);
  c->addLayout(headingRow);
  auto* text = makeLabel(QStringLiteral("Your financial data will no longer require a PIN to open. Anyone with access "
                                        "to this device can open the app."),
                         TextRole::BodyLarge);
  text->setWordWrap(true);
  c->addWidget(text);
  acknowledge_ = new QCheckBox(QStringLiteral("I understand my data will not be PIN-protected"));
  acknowledge_->setObjectName(QStringLiteral("removePinAcknowledge"));
  // Ticking or clearing the box re-renders, so the button follows it both ways.
  connect(acknowledge_, &QCheckBox::toggled, this, [this] { render(); });
  c->addWidget(acknowledge_);
  c->addStretch(1);
  remove_ = makeButton(QStringLiteral("Remove PIN"), ButtonVariant::Filled);
  remove_->setObjectName(QStringLiteral("removePinButton"));
  // The colours apply to the enabled state alone, so the button keeps its ordinary disabled look
  // until the box is ticked.
  remove_->setStyleSheet(QStringLiteral("QPushButton:enabled { background: %1; color: %2; }")
                             .arg(appColors().error.name(), appColors().onError.name()));
  connect(remove_, &QPushButton::clicked, this, &RemovePinScreen::removePin);
  c->addWidget(remove_);
  stack_->addWidget(confirm);

  stack_->addWidget(makeCentredProgress(QStringLiteral("removePinProgress")));
  column->addWidget(body, 1);
  // Comes last, as render() uses the stack, the pad, the box and the button without null checks.
  render();
}

void RemovePinScreen::render() {
  // Busy wins over the step: during a check step_ is still verify, yet the progress page shows.
  stack_->setCurrentIndex(busy_ ? kBusyPage : step_ == Step::verify ? kPadPage : kConfirmPage);
  pad_->setErrorText(error_);
  pad_->setIdentity(padIdentity_);
  remove_->setEnabled(acknowledge_->isChecked() && !busy_);
  // The busy page takes the pad out of view, so focus is given back after a failed try and the
  // next PIN can be typed at once.
  if (!busy_ && step_ == Step::verify) pad_->setFocus(Qt::OtherFocusReason);
}

void RemovePinScreen::setBusy(bool busy) {
  busy_ = busy;
  render();
}

void RemovePinScreen::onPinComplete(const QString& pin) {
  // A second completion while a check is queued or running is dropped, so one entry costs at most
  // one recorded failure.
  if (busy_ || step_ != Step::verify) return;
  setBusy(true);
  // With this as context the timer does not fire once the screen is destroyed; the PIN is captured
  // by value because the reference may not outlive the signal.
  QTimer::singleShot(0, this, [this, pin] {
    try {
      LockedOutPinCheck check = checkPinThroughLockout(services_, pin);
      if (check.key) {
        check.key->wipe();  // only the proof was needed
        step_ = Step::confirm;
        error_.clear();
      } else {
        // Without a key, a wait tells the two cases apart: waitSeconds 30 gives the lockout
        // message, 0 gives the plain wrong-PIN text.
        error_ = check.waitSeconds >= 1 ? OnboardingProvider::lockoutMessage(check.waitSeconds)
                                        : QStringLiteral("Incorrect PIN. Please try again.");
        // A new identity goes to the pad with each failed try; the error text alone could be the
        // same as before.
        ++padIdentity_;
      }
    } catch (const std::exception&) {
      error_ = QStringLiteral("Verification failed. Please try again.");
      ++padIdentity_;
    }
    // Runs after success, a miss and an exception alike, and its render() shows the new step or
    // error.
    setBusy(false);
  });
}

void RemovePinScreen::removePin() {
  if (busy_ || !acknowledge_->isChecked()) return;
  setBusy(true);
  QTimer::singleShot(0, this, [this] {
    try {
      AppSession* session = AppSession::current();
      if (!session) throw StateError(QStringLiteral("No open session"));
      // The cw:: is needed, because inside the class the plain name finds this member function and
      // not the free function.
      cw::removePin(*services_.keys, session->database());
    } catch (const std::exception&) {
      // The steps done stay done; pressing again runs them all again.
      setBusy(false);
      showSnackbar(window(), QStringLiteral("Failed to remove PIN. Please try again."));
      return;
    }
    // Shown on the window, since this screen closes next. busy_ stays true, so the button cannot
    // start a second removal.
    showSnackbar(window(), QStringLiteral("PIN removed. The app will no longer require a PIN to open."));
    closeSecurityScreen(services_, this);
  });
}

}  // namespace cw
