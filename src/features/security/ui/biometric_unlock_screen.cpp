/*
 * Shows a switch that stores or clears the biometric key, and asks for the current PIN before
 * clearing it. The switch follows enabled_ rather than the click: a click sets busy_, the work
 * runs, and render() then draws whatever enabled_ holds. Turning on needs device support and an
 * open session with a key; turning off goes through PinVerifyDialog, which finishes its overlay
 * with true only after checkPinThroughLockout returned a key. Each widget draws its fields through
 * its own render() and uses busy_ to refuse a second action while one is running.
 */
#include "features/security/ui/biometric_unlock_screen.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "base/errors.h"
#include "core/security/key_manager.h"
#include "core/security/pin_lockout.h"
#include "platform/biometric_support.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/pin_pad.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

BiometricUnlockScreen::BiometricUnlockScreen(SecuritySettingsServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("biometricUnlockScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(
      makeSecurityAppBar(QStringLiteral("Biometric Unlock"), [this] { closeSecurityScreen(services_, this); }));
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);
  // Page 0 is the progress and page 1 the list added below; render() picks them by number, so the
  // order of these calls matters.
  stack_->addWidget(makeCentredProgress(QStringLiteral("biometricLoading")));

  auto* list = new QWidget;
  auto* l = new QVBoxLayout(list);
  l->setContentsMargins(16, 8, 16, 8);
  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  row->addWidget(new IconView(MaterialIcon::Fingerprint, 24, appColors().onSurfaceVariant));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(makeLabel(QStringLiteral("Use Face ID / Fingerprint"), TextRole::BodyLarge));
  texts->addWidget(makeLabel(QStringLiteral("Unlock Coinwren without entering your PIN"), TextRole::BodyMedium, true));
  row->addLayout(texts, 1);
  switch_ = new QCheckBox;
  switch_->setObjectName(QStringLiteral("biometricSwitch"));
  switch_->setAccessibleName(QStringLiteral("Use Face ID / Fingerprint"));
  // clicked comes from the user's action and not from setChecked, so render() cannot start a
  // toggle.
  connect(switch_, &QCheckBox::clicked, this, &BiometricUnlockScreen::onToggle);
  row->addWidget(switch_);
  l->addLayout(row);
  l->addSpacing(8);
  auto* note = makeLabel(QStringLiteral("Biometrics only replace PIN entry. Your encryption key is never stored in the "
                                        "biometric enclave - your data remains fully encrypted."),
                         TextRole::BodySmall);
  note->setWordWrap(true);
  note->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().outline.name()));
  l->addWidget(note);
  l->addStretch(1);
  stack_->addWidget(list);
  column->addWidget(body, 1);
  render();
  // Runs in a later event loop turn, with the progress page current until then; it is dropped if
  // the screen is destroyed first.
  QTimer::singleShot(0, this, &BiometricUnlockScreen::loadState);
}

void BiometricUnlockScreen::loadState() {
  bool has = false;
  try {
    has = services_.keys->hasBiometricKey();
  } catch (const std::exception&) {
    has = false;  // an unreadable store shows the switch off
  }
  enabled_ = has;
  render();
}

void BiometricUnlockScreen::render() {
  // Tests whether enabled_ holds a value, not which one: unset gives the progress page, a loaded
  // false still gives the list.
  stack_->setCurrentIndex(enabled_ ? 1 : 0);
  const QSignalBlocker block(switch_);
  switch_->setChecked(enabled_.value_or(false));
  switch_->setEnabled(!busy_);
}

void BiometricUnlockScreen::onToggle(bool on) {
  if (busy_) return render();
  busy_ = true;
  // The click has already flipped the box; this puts it back to enabled_, so a switch being turned
  // on shows off and disabled until the key is saved.
  render();
  if (on) enableBiometric();
  else disableBiometric();
}

void BiometricUnlockScreen::finishToggle() {
  busy_ = false;
  render();
}

void BiometricUnlockScreen::enableBiometric() {
  bool supported = false;
  try {
    supported = services_.biometrics && services_.biometrics->deviceSupportsBiometrics();
  } catch (const std::exception&) {
    supported = false;
  }
  if (!supported) {
    showSnackbar(window(), QStringLiteral("Biometric authentication is not available on this device."));
    return finishToggle();
  }
  try {
    AppSession* session = AppSession::current();
    if (!session || !session->key()) throw StateError(QStringLiteral("No open session"));
    services_.keys->saveKeyForBiometric(*session->key());
    // Reached only when the save did not throw; otherwise enabled_ keeps its value and the switch
    // returns to it.
    enabled_ = true;
  } catch (const std::exception&) {
    showSnackbar(window(), QStringLiteral("Could not secure biometric key - try again immediately after authenticating."));
  }
  finishToggle();
}

void BiometricUnlockScreen::disableBiometric() {
  ModalOverlay* dialog = PinVerifyDialog::open(this, services_);
  QPointer<BiometricUnlockScreen> self(this);
  connect(dialog, &ModalOverlay::finished, this, [this, self](const QVariant& result) {
    if (!self) return;
    // Only a bool holding true clears the key; Cancel sends false, and a result of another type
    // counts as a refusal too.
    if (result.typeId() == QMetaType::Bool && result.toBool()) {
      try {
        services_.keys->clearBiometricKey();
        enabled_ = false;
      } catch (const std::exception&) {
        // The enrolment stays; the switch shows it.
      }
    }
    // Needed after a refusal as well: busy_ is still set from onToggle(), and the switch would
    // stay disabled.
    finishToggle();
  });
}

// PIN check ----------------------------------------------------------------------

ModalOverlay* PinVerifyDialog::open(QWidget* context, const SecuritySettingsServices& services) {
  OverlayOptions options;
  options.barrierDismissible = true;
  options.minWidth = 320;
  options.maxWidth = 420;
  return ModalOverlay::open(context, new PinVerifyDialog(services), options);
}

PinVerifyDialog::PinVerifyDialog(SecuritySettingsServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("pinVerifyDialog"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 16);
  progress_ = makeCentredProgress(QStringLiteral("pinVerifyProgress"));
  progress_->setMinimumHeight(120);
  column->addWidget(progress_);
  pad_ = new PinPad(kMinPinLength, kExistingPinMaxLength, QStringLiteral("Enter current PIN to disable"));
  pad_->setObjectName(QStringLiteral("pinVerifyPad"));
  connect(pad_, &PinPad::completed, this, &PinVerifyDialog::onPin);
  column->addWidget(pad_, 0, Qt::AlignHCenter);
  cancel_ = makeButton(QStringLiteral("Cancel"), ButtonVariant::Text);
  cancel_->setObjectName(QStringLiteral("pinVerifyCancel"));
  connect(cancel_, &QPushButton::clicked, this, [this] {
    if (auto* overlay = ModalOverlay::enclosing(this)) overlay->finish(false);
  });
  column->addWidget(cancel_, 0, Qt::AlignHCenter);
  render();
}

void PinVerifyDialog::render() {
  progress_->setVisible(busy_);
  pad_->setVisible(!busy_);
  pad_->setErrorText(error_);
  pad_->setIdentity(padIdentity_);
  // Hiding the pad during a check takes the keyboard focus from it, so it is given back whenever
  // the pad shows again.
  if (!busy_) pad_->setFocus(Qt::OtherFocusReason);
}

void PinVerifyDialog::onPin(const QString& pin) {
  if (busy_) return;
  const PinLockout lockout(*services_.lockoutStore);
  int left = 0;
  try {
    left = lockout.remainingSeconds();
  } catch (const std::exception&) {
    left = 0;
  }
  if (left >= 1) {
    // Not tried, and not counted.
    error_ = pinCheckLockoutText(left);
    // Goes up with each refused attempt, so render() hands the pad a new identity then, but the
    // same one when only busy_ changed.
    ++padIdentity_;
    return render();
  }
  busy_ = true;
  render();
  // Leaves this turn first, so the progress can be painted before check() occupies the thread.
  QTimer::singleShot(0, this, [this, pin] { check(pin); });
}

void PinVerifyDialog::check(const QString& pin) {
  try {
    LockedOutPinCheck result = checkPinThroughLockout(services_, pin);
    if (result.key) {
      // Only the proof that the PIN yields a key is wanted, so the key is wiped at once. busy_
      // stays set on this path, and onPin() ignores further input while the overlay closes.
      result.key->wipe();
      if (auto* overlay = ModalOverlay::enclosing(this)) overlay->finish(true);
      return;
    }
    const int left = result.waitSeconds;
    // A wait of 0 seconds reads "Incorrect PIN."; from 1 up, the lockout text is shown instead.
    error_ = left < 1 ? QStringLiteral("Incorrect PIN.") : pinCheckLockoutText(left);
  } catch (const std::exception&) {
    error_ = QStringLiteral("Verification failed.");
  }
  busy_ = false;
  ++padIdentity_;
  render();
}

}  // namespace cw
