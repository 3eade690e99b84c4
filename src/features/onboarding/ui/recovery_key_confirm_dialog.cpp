/*
 * Shows a recovery key, then has the user type it back before the dialog reports success. Two
 * pages sit in one stack, and two flags drive them: verifying_ selects the page, and
 * fullKeyRequired_ selects how much of the key is asked for. The handlers change these flags and
 * the error text, then call render, which copies them into the widgets. Asking to see the key
 * again raises the demand to the full key for the rest of the dialog's life. Only a correct entry
 * finishes the enclosing overlay from here.
 */
#include "features/onboarding/ui/recovery_key_confirm_dialog.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/security/recovery_key.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

const QString RecoveryKeyConfirmDialog::kMismatch = QStringLiteral("Doesn't match -- check your notes and try again");

namespace {

// Glyphs of the icon font used only here.
constexpr auto kConfirmVisibilityIcon = static_cast<MaterialIcon>(0xe8f4);

}  // namespace

RecoveryKeyConfirmDialog::RecoveryKeyConfirmDialog(QString recoveryKey, QWidget* parent)
    : QWidget(parent), key_(std::move(recoveryKey)) {
  // The key is copied into the dialog and compared against there. The input field isn't built yet;
  // toVerify makes it, as its form depends on fullKeyRequired_.
  setObjectName(QStringLiteral("recoveryKeyConfirmDialog"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 20);
  column->setSpacing(16);
  title_ = makeLabel(QString(), TextRole::HeadlineSmall);
  title_->setObjectName(QStringLiteral("recoveryConfirmTitle"));
  title_->setWordWrap(true);
  column->addWidget(title_);

  // The order of insertion matters: the show page becomes index 0 and the verify page index 1, the
  // numbers render uses.
  views_ = new QStackedLayout;
  column->addLayout(views_);

  // Show view.
  auto* show = new QWidget;
  auto* showColumn = new QVBoxLayout(show);
  showColumn->setContentsMargins(0, 0, 0, 0);
  showColumn->setSpacing(16);
  showColumn->addWidget(makeWrappedLabel(QStringLiteral("A new recovery key has been generated for this device. Write it down or "
                                               "store it somewhere safe -- you will need it to restore to another device."),
                                TextRole::BodyMedium));
  auto* keyBox = new QLabel(key_);
  keyBox->setObjectName(QStringLiteral("recoveryConfirmKey"));
  keyBox->setFont(recoveryKeyFont(20, true));
  keyBox->setAlignment(Qt::AlignCenter);
  // Lets the user select the key with mouse or keyboard and copy it instead of transcribing it.
  keyBox->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  keyBox->setContentsMargins(16, 16, 16, 16);
  keyBox->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 12px; }")
                            .arg(cssColor(appColors().primaryContainer), cssColor(appColors().onPrimaryContainer)));
  showColumn->addWidget(keyBox);
  showHint_ = makeWrappedLabel(QString(), TextRole::BodySmall, true);
  showHint_->setObjectName(QStringLiteral("recoveryConfirmHint"));
  showColumn->addWidget(showHint_);
  auto* showActions = new QHBoxLayout;
  showActions->addStretch(1);
  QPushButton* written = makeButton(QStringLiteral("I've written it down"), ButtonVariant::Filled);
  written->setObjectName(QStringLiteral("recoveryConfirmWritten"));
  connect(written, &QPushButton::clicked, this, &RecoveryKeyConfirmDialog::toVerify);
  showActions->addWidget(written);
  showColumn->addLayout(showActions);
  views_->addWidget(show);

  // Verify view.
  auto* verify = new QWidget;
  auto* verifyColumn = new QVBoxLayout(verify);
  verifyColumn->setContentsMargins(0, 0, 0, 0);
  verifyColumn->setSpacing(12);
  verifyText_ = makeWrappedLabel(QString(), TextRole::BodyMedium);
  verifyText_->setObjectName(QStringLiteral("recoveryConfirmVerifyText"));
  verifyColumn->addWidget(verifyText_);
  // An empty holder that keeps the field's place between the text and the error label, so
  // rebuildField can swap the field without touching the rest of the column.
  fieldSlot_ = new QWidget;
  auto* slotLayout = new QVBoxLayout(fieldSlot_);
  slotLayout->setContentsMargins(0, 0, 0, 0);
  verifyColumn->addWidget(fieldSlot_);
  errorLabel_ = makeWrappedLabel(QString(), TextRole::BodySmall);
  errorLabel_->setObjectName(QStringLiteral("recoveryConfirmError"));
  errorLabel_->setProperty("errorText", true);
  verifyColumn->addWidget(errorLabel_);
  QPushButton* again = makeButton(QStringLiteral("Show my key again"), ButtonVariant::Text);
  again->setObjectName(QStringLiteral("recoveryConfirmShowAgain"));
  again->setIcon(materialIcon(kConfirmVisibilityIcon, appColors().primary));
  connect(again, &QPushButton::clicked, this, &RecoveryKeyConfirmDialog::showKeyAgain);
  verifyColumn->addWidget(again, 0, Qt::AlignLeft);
  auto* verifyActions = new QHBoxLayout;
  verifyActions->addStretch(1);
  QPushButton* confirm = makeButton(QStringLiteral("Confirm"), ButtonVariant::Filled);
  confirm->setObjectName(QStringLiteral("recoveryConfirmSubmit"));
  connect(confirm, &QPushButton::clicked, this, &RecoveryKeyConfirmDialog::submit);
  verifyActions->addWidget(confirm);
  verifyColumn->addLayout(verifyActions);
  views_->addWidget(verify);

  // Several labels were made with empty text; this first call fills them and must come after both
  // pages exist.
  render();
}

// Closing by a tap outside or by Escape is switched off, since either would let the user skip
// typing the key back.
ModalOverlay* RecoveryKeyConfirmDialog::open(QWidget* context, const QString& recoveryKey) {
  OverlayOptions options;
  options.barrierDismissible = false;
  options.escapeDismisses = false;
  options.minWidth = 320;
  options.maxWidth = 480;
  return ModalOverlay::open(context, new RecoveryKeyConfirmDialog(recoveryKey), options);
}

// Builds a new field on each visit, so nothing typed earlier carries over. The field has to exist
// before it can take the focus, and render brings its page to the front first.
void RecoveryKeyConfirmDialog::toVerify() {
  verifying_ = true;
  error_.clear();
  rebuildField();
  render();
  field_->setFocus(Qt::OtherFocusReason);
}

// Once the key has been shown a second time, its last 4 characters no longer suffice. Nothing sets
// fullKeyRequired_ back, so the next field asks for the whole key.
void RecoveryKeyConfirmDialog::showKeyAgain() {
  fullKeyRequired_ = true;
  verifying_ = false;
  error_.clear();
  // The field is null until the first visit to the verify page. The error is emptied before this
  // line, so the field's change handler returns at once.
  if (field_) field_->clear();
  render();
}

void RecoveryKeyConfirmDialog::rebuildField() {
  // A fresh field per mode: its formatting differs.
  delete field_;
  // The old field was deleted just above; on the first call that was a null pointer, which delete
  // accepts. The new one needs its name and connections set afresh.
  field_ = makeRecoveryKeyCheckField(fullKeyRequired_, 18, QStringLiteral("XXXX"));
  field_->setObjectName(QStringLiteral("recoveryConfirmField"));
  connect(field_, &QLineEdit::textChanged, this, [this] {
    // Typing after a mismatch removes the message. Without a message there is nothing to redraw,
    // so ordinary keystrokes end here.
    if (error_.isEmpty()) return;
    error_.clear();
    render();
  });
  connect(field_, &QLineEdit::returnPressed, this, &RecoveryKeyConfirmDialog::submit);
  fieldSlot_->layout()->addWidget(field_);
}

void RecoveryKeyConfirmDialog::submit() {
  // Before the first toVerify there is no field to read.
  if (!field_) return;
  if (recoveryKeyTypedBack(field_->text(), key_, fullKeyRequired_)) {
    // The overlay is looked up from the widget tree and receives true as its result. Placed
    // outside an overlay, the dialog accepts the key but closes nothing.
    if (ModalOverlay* overlay = ModalOverlay::enclosing(this)) overlay->finish(true);
    return;
  }
  // Clear first, then set the message. The other way round, clearing the text would fire
  // textChanged, whose handler would wipe the new message before the user saw it.
  field_->clear();
  error_ = kMismatch;
  render();
}

// Brings every changing widget in line with the flags and error_. It changes no state itself, so
// handlers may call it as often as they need, after their changes.
void RecoveryKeyConfirmDialog::render() {
  title_->setText(verifying_ ? QStringLiteral("Verify Your Key") : QStringLiteral("Save Your Recovery Key"));
  views_->setCurrentIndex(verifying_ ? 1 : 0);
  showHint_->setText(fullKeyRequired_
                         ? QStringLiteral("You will need to enter your full key on the next step.")
                         : QStringLiteral("On the next step you will enter the last 4 characters to confirm you have it saved."));
  verifyText_->setText(fullKeyRequired_ ? QStringLiteral("Enter your full recovery key to continue.")
                                        : QStringLiteral("Enter the last 4 characters of your recovery key."));
  errorLabel_->setText(error_);
  errorLabel_->setVisible(!error_.isEmpty());
}

}  // namespace cw
