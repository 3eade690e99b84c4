/*
 * Leads through the upgrade one page at a time: show a new recovery key, have it typed back,
 * re-key the open session, then take or skip a PIN. Handlers change the state and call setPhase()
 * or render(), which brings the widgets in line with it. The re-key must deliver masterKey_ before
 * completeUpgrade() can do anything, and the PIN pages come after it for that reason. The re-key
 * and the completion start from zero timers, so the interface can repaint first.
 */
#include "features/security/ui/security_upgrade_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "base/errors.h"
#include "core/security/recovery_key.h"
#include "features/security/security_upgrade.h"
#include "platform/gui/clipboard.h"
#include "shared/utils/future_then.h"
#include "shared/utils/input_formatters.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/pin_pad.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kUpgradePinLength = 6;
constexpr int kUpgradeBodyMaxWidth = 560;

// A page: its app bar, then the body centred at a readable width.
QWidget* upgradePage(QWidget* appBar, QWidget* body) {
  auto* p = new QWidget;
  auto* column = new QVBoxLayout(p);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // A null bar is allowed and simply leaves the page without one.
  if (appBar) column->addWidget(appBar);
  body->setMaximumWidth(kUpgradeBodyMaxWidth);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  // The stretches 1, 100, 1 give the body nearly the full width in a narrow window. Once it
  // reaches its 560 cap, the side stretches share the rest: at 1000 wide, about 220 on each side.
  row->addWidget(body, 100);
  row->addStretch(1);
  column->addLayout(row, 1);
  return p;
}

QVBoxLayout* bodyColumn(QWidget* body) {
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(24, 16, 24, 24);
  column->setSpacing(16);
  return column;
}

QPushButton* forwardButton(const QString& text, const QString& objectName) {
  QPushButton* b = makeButton(text, ButtonVariant::Filled);
  b->setObjectName(objectName);
  b->setIcon(materialIcon(MaterialIcon::ArrowForward, appColors().onPrimary));
  b->setLayoutDirection(Qt::RightToLeft);  // the arrow after the text
  return b;
}

// Used for a hint, not a refusal: a PIN listed here can still be set.
bool isCommonPin(const QString& pin) {
  return pin == QLatin1String("123456") || pin == QLatin1String("000000") || pin == QLatin1String("111111");
}

}  // namespace

// The recovery key is generated once in the initialiser list, before buildShowKey() puts it in a
// label. The same string is shown, copied, compared and used for the re-key, so it must not change
// during the life of the screen.
SecurityUpgradeScreen::SecurityUpgradeScreen(SecuritySettingsServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), recoveryKey_(generateRecoveryKey()) {
  setObjectName(QStringLiteral("securityUpgradeScreen"));
  setAutoFillBackground(true);
  stack_ = new QStackedLayout(this);
  // Pages are added in the order of the Phase enum, because render() uses the phase value as the
  // page index. A new phase needs its page at the same position.
  stack_->addWidget(buildShowKey());
  stack_->addWidget(buildVerifyKey());

  auto* upgrading = new QWidget;
  auto* u = new QVBoxLayout(upgrading);
  u->addStretch(1);
  u->addWidget(makeCentredProgress(QStringLiteral("upgradeProgress")));
  QLabel* working = makeLabel(QStringLiteral("Upgrading security..."), TextRole::TitleMedium);
  working->setAlignment(Qt::AlignCenter);
  u->addWidget(working);
  QLabel* stay = makeLabel(QStringLiteral("Do not close the app."), TextRole::BodySmall, true);
  stay->setAlignment(Qt::AlignCenter);
  u->addWidget(stay);
  u->addStretch(1);
  stack_->addWidget(upgrading);

  stack_->addWidget(buildOptionalPin());
  stack_->addWidget(buildConfirmPin());
  // Needs all pages built, since render() touches the verify field, both pads and the skip button
  // in every phase.
  render();
}

// Searches the whole widget tree by object name and returns null if no button has it, so the names
// set in the build functions must stay unique and unchanged.
QPushButton* SecurityUpgradeScreen::button(const QString& objectName) const {
  return findChild<QPushButton*>(objectName);
}

QWidget* SecurityUpgradeScreen::buildShowKey() {
  auto* body = new QWidget;
  QVBoxLayout* c = bodyColumn(body);
  c->addWidget(makeBoldLabel(QStringLiteral("Your Recovery Key"), TextRole::HeadlineSmall));
  c->addWidget(makeWrappedLabel(QStringLiteral("This is the only way to recover your data if you lose device access. Write it "
                                      "down and store it safely. It is never stored by QuillmereLabs."),
                       TextRole::BodyLarge));
  auto* frame = new QFrame;
  frame->setObjectName(QStringLiteral("recoveryKeyFrame"));
  frame->setStyleSheet(QStringLiteral("#recoveryKeyFrame { border: 1px solid %1; border-radius: 12px; }")
                           .arg(appColors().outline.name()));
  auto* f = new QVBoxLayout(frame);
  f->setContentsMargins(16, 20, 16, 20);
  auto* key = new QLabel(recoveryKey_);
  key->setObjectName(QStringLiteral("recoveryKeyText"));
  key->setFont(recoveryKeyFont(22));
  key->setAlignment(Qt::AlignCenter);
  key->setTextInteractionFlags(Qt::TextSelectableByMouse);
  f->addWidget(key);
  c->addWidget(frame);
  QPushButton* copy = makeButton(QStringLiteral("Copy to clipboard"), ButtonVariant::Text);
  copy->setObjectName(QStringLiteral("upgradeCopy"));
  copy->setIcon(materialIcon(MaterialIcon::ContentCopy, appColors().primary));
  connect(copy, &QPushButton::clicked, this, [this] {
    // Goes through the secret variant, so the copied key is covered by the clearing hook that
    // securitySettingsServicesFor() adds.
    if (services_.clipboard) services_.clipboard->setSecretText(recoveryKey_);
    showSuccessSnackbar(this);
  });
  c->addWidget(copy, 0, Qt::AlignHCenter);
  auto* warning = new QFrame;
  warning->setObjectName(QStringLiteral("upgradeWarning"));
  QColor tint = appColors().errorContainer;
  // An alpha of 120 out of 255 lets a little over half of the page background show through.
  tint.setAlpha(120);
  warning->setStyleSheet(QStringLiteral("#upgradeWarning { background: rgba(%1, %2, %3, %4); border-radius: 12px; }")
                             .arg(tint.red())
                             .arg(tint.green())
                             .arg(tint.blue())
                             .arg(tint.alpha()));
  auto* w = new QVBoxLayout(warning);
  w->setContentsMargins(16, 12, 16, 12);
  w->addWidget(makeWrappedLabel(QStringLiteral("Warning: If you lose this key and your device, your data cannot be recovered. "
                                      "QuillmereLabs has no way to help."),
                       TextRole::BodyMedium));
  c->addWidget(warning);
  c->addStretch(1);
  QPushButton* next = forwardButton(QStringLiteral("I've Written It Down - Continue"), QStringLiteral("upgradeWrittenDown"));
  connect(next, &QPushButton::clicked, this, &SecurityUpgradeScreen::goToVerify);
  c->addWidget(next);
  return upgradePage(
      makeSecurityAppBar(QStringLiteral("Enable Full Security"), [this] { closeSecurityScreen(services_, this); }),
      body);
}

QWidget* SecurityUpgradeScreen::buildVerifyKey() {
  auto* body = new QWidget;
  QVBoxLayout* c = bodyColumn(body);
  verifyInstruction_ = makeWrappedLabel(QString(), TextRole::BodyLarge);
  c->addWidget(verifyInstruction_);
  verifyFieldSlot_ = new QVBoxLayout;
  verifyFieldSlot_->setContentsMargins(0, 0, 0, 0);
  c->addLayout(verifyFieldSlot_);
  verifyErrorLabel_ = makeLabel(QString(), TextRole::BodySmall);
  verifyErrorLabel_->setObjectName(QStringLiteral("upgradeVerifyError"));
  verifyErrorLabel_->setProperty("errorText", true);
  c->addWidget(verifyErrorLabel_);
  QPushButton* again = makeButton(QStringLiteral("Show my key again"), ButtonVariant::Text);
  again->setObjectName(QStringLiteral("upgradeShowAgain"));
  again->setIcon(materialIcon(MaterialIcon::Visibility, appColors().primary));
  connect(again, &QPushButton::clicked, this, &SecurityUpgradeScreen::showKeyAgain);
  c->addWidget(again, 0, Qt::AlignHCenter);
  c->addStretch(1);
  QPushButton* submit = forwardButton(QStringLiteral("Continue"), QStringLiteral("upgradeVerifyContinue"));
  connect(submit, &QPushButton::clicked, this, &SecurityUpgradeScreen::submitVerify);
  c->addWidget(submit);
  // Must follow the creation of verifyFieldSlot_, into which the field is placed.
  rebuildVerifyField();
  return upgradePage(
      makeSecurityAppBar(QStringLiteral("Verify Your Key"), [this] { closeSecurityScreen(services_, this); }), body);
}

// Replaces the input field, because its form is fixed when it is made: four characters at first,
// the full key after the user asked to see it again. The signals are connected anew each time, as
// the old connections go with the old field.
void SecurityUpgradeScreen::rebuildVerifyField() {
  if (verifyField_) {
    verifyFieldSlot_->removeWidget(verifyField_);
    // Deletion waits for the event loop, so events still pending for the old field do not meet a
    // dead object.
    verifyField_->deleteLater();
  }
  verifyField_ = makeRecoveryKeyCheckField(verifyFullKey_, 20, QStringLiteral("AB3Z"));
  verifyField_->setObjectName(QStringLiteral("upgradeVerifyField"));
  // textEdited fires for typing but not for clear() called from code. That lets submitVerify() set
  // an error and empty the field without this handler wiping the message straight away.
  connect(verifyField_, &QLineEdit::textEdited, this, [this] {
    if (verifyError_.isEmpty()) return;
    verifyError_.clear();
    render();
  });
  connect(verifyField_, &QLineEdit::returnPressed, this, &SecurityUpgradeScreen::submitVerify);
  verifyFieldSlot_->addWidget(verifyField_);
}

QWidget* SecurityUpgradeScreen::buildOptionalPin() {
  auto* body = new QWidget;
  QVBoxLayout* c = bodyColumn(body);
  c->addWidget(makeBoldLabel(QStringLiteral("Quick unlock PIN"), TextRole::HeadlineSmall));
  c->addWidget(makeWrappedLabel(QStringLiteral("A PIN lets you unlock quickly without entering your recovery key each time. You "
                                      "can add one later in Settings -> Security."),
                       TextRole::BodyLarge));
  // Minimum and maximum are both 6, so a PIN made here has exactly six digits.
  firstPad_ = new PinPad(kUpgradePinLength, kUpgradePinLength, QStringLiteral("Enter a 6-digit PIN"));
  firstPad_->setObjectName(QStringLiteral("upgradeFirstPin"));
  connect(firstPad_, &PinPad::completed, this, &SecurityUpgradeScreen::onFirstPinComplete);
  c->addWidget(firstPad_, 1, Qt::AlignHCenter);
  skip_ = makeButton(QStringLiteral("Skip - I will add a PIN later"), ButtonVariant::Text);
  skip_->setObjectName(QStringLiteral("upgradeSkipPin"));
  // No PIN is passed as nullopt, and the rest of the completion is the same as with one.
  connect(skip_, &QPushButton::clicked, this, [this] { completeUpgrade(std::nullopt); });
  c->addWidget(skip_, 0, Qt::AlignHCenter);
  // The empty callback leaves out the back arrow: the session is already re-keyed here, so the
  // ways on are a PIN or Skip.
  return upgradePage(makeSecurityAppBar(QStringLiteral("Add a PIN (optional)"), {}), body);
}

QWidget* SecurityUpgradeScreen::buildConfirmPin() {
  auto* body = new QWidget;
  QVBoxLayout* c = bodyColumn(body);
  confirmPad_ = new PinPad(kUpgradePinLength, kUpgradePinLength, QStringLiteral("Re-enter your PIN"));
  confirmPad_->setObjectName(QStringLiteral("upgradeConfirmPin"));
  connect(confirmPad_, &PinPad::completed, this, &SecurityUpgradeScreen::onConfirmPinComplete);
  c->addWidget(confirmPad_, 1, Qt::AlignHCenter);
  return upgradePage(makeSecurityAppBar(QStringLiteral("Confirm PIN"),
                                        [this] {
                                          // Back is ignored while the completion is queued or
                                          // running, since that already holds the confirmed PIN.
                                          // Otherwise it returns to the first pad, and the next
                                          // entry there overwrites firstPin_.
                                          if (completing_) return;
                                          pinError_.clear();
                                          ++pinPadIdentity_;
                                          setPhase(Phase::optionalPin);
                                        }),
                     body);
}

void SecurityUpgradeScreen::setPhase(Phase phase) {
  phase_ = phase;
  render();
}

// Safe to repeat: it derives the widgets from the members and changes no state of its own.
// Handlers therefore set their members first and render once at the end.
void SecurityUpgradeScreen::render() {
  stack_->setCurrentIndex(static_cast<int>(phase_));
  // Busy: while the upgrade runs no other page takes a key or a click.
  const int upgradingPage = static_cast<int>(Phase::upgrading);
  // With the phase at upgrading, page 2 stays enabled and pages 0, 1, 3 and 4 are disabled; in any
  // other phase all five are enabled.
  for (int i = 0; i < stack_->count(); ++i)
    stack_->widget(i)->setEnabled(phase_ != Phase::upgrading || i == upgradingPage);
  verifyInstruction_->setText(verifyFullKey_ ? QStringLiteral("Enter your full recovery key to continue.")
                                             : QStringLiteral("Enter the last 4 characters of your recovery key."));
  verifyErrorLabel_->setText(verifyError_);
  verifyErrorLabel_->setVisible(!verifyError_.isEmpty());
  // Both pads share one identity, so a single increment reaches the pair of them.
  firstPad_->setIdentity(pinPadIdentity_);
  confirmPad_->setIdentity(pinPadIdentity_);
  confirmPad_->setErrorText(pinError_);
  skip_->setEnabled(!completing_);
  // Focus follows the page, so the user can type without clicking first; the two pages without
  // input are left alone.
  if (phase_ == Phase::verifyKey) verifyField_->setFocus(Qt::OtherFocusReason);
  else if (phase_ == Phase::optionalPin) firstPad_->setFocus(Qt::OtherFocusReason);
  else if (phase_ == Phase::confirmPin) confirmPad_->setFocus(Qt::OtherFocusReason);
}

// Starts each visit with an empty field and no old error, also when the user comes back from
// seeing the key again.
void SecurityUpgradeScreen::goToVerify() {
  verifyError_.clear();
  verifyField_->clear();
  setPhase(Phase::verifyKey);
}

// Seeing the key again raises the demand: from now on the full key must be typed, not the last
// four characters. verifyFullKey_ never goes back to false, so the field is rebuilt the first time
// and just cleared after that.
void SecurityUpgradeScreen::showKeyAgain() {
  const bool changed = !verifyFullKey_;
  verifyFullKey_ = true;
  verifyError_.clear();
  if (changed) rebuildVerifyField();
  else verifyField_->clear();
  setPhase(Phase::showKey);
}

void SecurityUpgradeScreen::submitVerify() {
  // Enter and the button both lead here, so a second trigger after the phase has moved on must not
  // start another re-key.
  if (phase_ != Phase::verifyKey) return;
  if (!recoveryKeyTypedBack(verifyField_->text(), recoveryKey_, verifyFullKey_)) {
    // A mismatch keeps the phase, so the user can try again without limit; the error stays until
    // the next edit.
    verifyError_ = QStringLiteral("Doesn't match - check your notes and try again");
    verifyField_->clear();
    return render();
  }
  performRekey();
}

// Failure can arrive in two ways, as an exception while the re-key is being started or through the
// future it returns. Both end in showFailure().
void SecurityUpgradeScreen::performRekey() {
  setPhase(Phase::upgrading);
  // The upgrading page shows before the re-key starts.
  QTimer::singleShot(0, this, [this] {
    SecurityUpgradeSteps steps;
    steps.keys = services_.keys;
    steps.checkpointToFidb = services_.checkpointToFidb;
    steps.wireRecoveryKey = services_.wireRecoveryKey;
    QFuture<KeyBytes> done;
    try {
      done = rekeySessionToRecoveryKey(steps, recoveryKey_);
    } catch (const std::exception&) {
      return showFailure();
    }
    // The upgrading page stays until the re-keyed database is in the bundle.
    thenWhileAlive(done, this, [this](QFuture<KeyBytes> finished) {
      try {
        // result() throws if the future finished with an exception, so masterKey_ is set after
        // success alone.
        masterKey_ = finished.result();
      } catch (const std::exception&) {
        return showFailure();
      }
      ++pinPadIdentity_;
      setPhase(Phase::optionalPin);
    });
  });
}

// The phase stays at upgrading behind the dialog, so the other pages remain disabled. The user
// cannot resume here: closing the dialog closes the screen, and a new one generates a new key.
void SecurityUpgradeScreen::showFailure() {
  AlertSpec spec;
  spec.title = QStringLiteral("Security upgrade failed");
  spec.content = makeWrappedLabel(QStringLiteral("Your data is safe and the app is still working normally. You can try the "
                                        "upgrade again from Settings."),
                         TextRole::BodyMedium);
  spec.actions = {{QStringLiteral("OK"), ButtonVariant::Text, true, QStringLiteral("upgradeFailedOk")}};
  // Neither a click outside nor Escape dismisses the dialog, which leaves the OK button as the way
  // out.
  spec.barrierDismissible = false;
  spec.escapeDismisses = false;
  ModalOverlay* dialog = showAlertDialog(this, spec);
  connect(dialog, &ModalOverlay::finished, this, [this] { closeSecurityScreen(services_, this); });
}

void SecurityUpgradeScreen::onFirstPinComplete(const QString& pin) {
  if (completing_ || phase_ != Phase::optionalPin) return;
  if (isCommonPin(pin)) {
    // The notice does not stop the flow; the PIN is stored below and the confirm page opens as for
    // any other.
    Snackbar* bar = Snackbar::show(this, QStringLiteral("Common PIN detected. Consider a harder-to-guess PIN."));
    bar->setStyleSheet(QStringLiteral("#cwSnackbar { background: #FF8F00; }"));
  }
  firstPin_ = pin;
  pinError_.clear();
  // Gives the confirm pad a fresh identity before it shows, along with the cleared error.
  ++pinPadIdentity_;
  setPhase(Phase::confirmPin);
}

void SecurityUpgradeScreen::onConfirmPinComplete(const QString& pin) {
  if (completing_ || phase_ != Phase::confirmPin) return;
  // After a mismatch firstPin_ is kept, so the user repeats just the confirmation. With 482915
  // first and 482916 now, the error shows and the phase stays at confirmPin; Back is the way to
  // choose another PIN.
  if (pin != firstPin_) {
    pinError_ = QStringLiteral("PINs don't match - try again");
    ++pinPadIdentity_;
    return render();
  }
  completeUpgrade(pin);
}

// Shared end of both paths, with the confirmed PIN or with nullopt from Skip.
void SecurityUpgradeScreen::completeUpgrade(const std::optional<QString>& pin) {
  // Does nothing without the key from the re-key, and a second call is dropped while one is
  // pending.
  if (completing_ || !masterKey_) return;
  completing_ = true;
  render();
  // The PIN is copied into the lambda, because the caller's reference ends before the timer fires.
  QTimer::singleShot(0, this, [this, pin] {
    try {
      AppSession* session = AppSession::current();
      if (!session) throw StateError(QStringLiteral("No open session"));
      completeSecurityUpgrade(*services_.keys, session->database(), *masterKey_, pin);
    } catch (const std::exception&) {
      // Releasing the flag makes Skip and the pads work again, while masterKey_ and the phase are
      // kept. The user can thus retry the completion without another re-key.
      completing_ = false;
      ++pinPadIdentity_;
      render();
      showSnackbar(this, QStringLiteral("Failed to complete upgrade. Try again."));
      return;
    }
    // The message goes to the window so it can outlast this screen. completing_ stays true, so
    // nothing can start the completion again before the screen closes.
    showSnackbar(window(), QStringLiteral("Security upgrade complete. Recovery key is active."));
    closeSecurityScreen(services_, this);
  });
}

}  // namespace cw
