/*
 * Creates a recovery key with the screen, shows it, has the user type it back and then hands it to
 * the provider to set up the account. phase_ selects the view, and rebuild() swaps that view into
 * phaseLayout_, so a change of phase sets its state first and calls rebuild() last. The pointers
 * to the verify view's widgets are set only while that view is the current one, and code shared by
 * both phases tests them for null. A correct answer leads through submitVerify() to
 * continueSetup(), which either replaces the page with the PIN step or reports the failure and
 * allows another try.
 */
#include "features/onboarding/ui/step2_recovery_key/step2_recovery_key_screen.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/security/recovery_key.h"
#include "features/onboarding/onboarding_provider.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/onboarding/ui/shared/onboarding_nav.h"
#include "features/onboarding/ui/shared/onboarding_shell.h"
#include "platform/gui/clipboard.h"
#include "shared/utils/input_formatters.h"
#include "shared/widgets/adaptive_two_panel.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kMismatch = QStringLiteral("Doesn't match - check your notes and try again");

}  // namespace

// The key is generated once, in the initializer list, and no rebuild replaces it. Going back to
// the first view therefore shows the same key the user may already have written down.
Step2RecoveryKeyScreen::Step2RecoveryKeyScreen(Clipboard& clipboard, QWidget* parent)
    : QWidget(parent), clipboard_(clipboard), key_(generateRecoveryKey()) {
  setObjectName(QStringLiteral("step2RecoveryKeyScreen"));
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  phaseHolder_ = new QWidget;
  phaseLayout_ = new QVBoxLayout(phaseHolder_);
  phaseLayout_->setContentsMargins(0, 0, 0, 0);
  QWidget* scroll = centredScrollColumn(phaseHolder_, 660);
  // The setup mode is read once, here. The manual path gets the progress panel beside the content,
  // while the other modes get a plain title bar and leave twoPanel_ null, which showsSidePanel()
  // reports as false.
  if (OnboardingProvider::pendingSetupMode == SetupMode::manual) {
    auto* panel = new OnboardingProgressPanel(QStringLiteral("recovery_key_shown"), true);
    twoPanel_ = new AdaptiveTwoPanel(scroll, panel);
    outer->addWidget(twoPanel_, 1);
  } else {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 12, 16, 12);
    row->addWidget(makeLabel(QStringLiteral("Recovery Key"), TextRole::TitleLarge), 1);
    outer->addWidget(bar);
    outer->addWidget(scroll, 1);
  }
  // This comes last because rebuild() needs phaseLayout_ to exist.
  rebuild();
}

Step2RecoveryKeyScreen::~Step2RecoveryKeyScreen() {
  // The key lives only in this screen; do not leave it behind in freed
  // memory. The widgets showing it share its text, so they let go first or
  // fill() would overwrite a fresh copy instead.
  dropShownKey();
  // The typed text may be the whole key, so the field is emptied too. field_ is null while the key
  // is being shown.
  if (field_) field_->clear();
  key_.fill(QLatin1Char('0'));
}

// keyLabel_ is a QPointer, so it turns null by itself if the label has already been destroyed.
// Clearing the label makes it release its share of the key's text.
void Step2RecoveryKeyScreen::dropShownKey() {
  if (keyLabel_) keyLabel_->clear();
  keyLabel_ = nullptr;
}

bool Step2RecoveryKeyScreen::showsSidePanel() const { return twoPanel_ && twoPanel_->showsPanel(); }

void Step2RecoveryKeyScreen::rebuild() {
  // The old label has to let go before the next view is built: buildShow() assigns keyLabel_
  // again, and a later call would blank the new label instead.
  dropShownKey();
  QWidget* next = phase_ == Phase::show ? buildShow() : buildVerify();
  // The layout is emptied before the new view is added, otherwise the new view would be cleared
  // along with the old one.
  clearLayoutLater(phaseLayout_);
  phaseLayout_->addWidget(next);
  // Only the verify view has a field; buildShow() sets the pointer to null, so nothing is focused
  // there.
  if (field_) field_->setFocus();
}

QWidget* Step2RecoveryKeyScreen::buildShow() {
  // The verify view is about to be removed, so its pointers are reset first. submitVerify(),
  // continueSetup() and rebuild() rely on null meaning that this view is gone.
  field_ = nullptr;
  errorLabel_ = nullptr;
  continue_ = nullptr;
  auto* view = new QWidget;
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  auto* title = makeWrappedLabel(QStringLiteral("Your Recovery Key"), TextRole::HeadlineSmall);
  title->setStyleSheet(QStringLiteral("font-weight: 700;"));
  column->addWidget(title);
  // A PIN is set right after this step, so the key is not called the alternative to one.
  auto* about = makeWrappedLabel(QStringLiteral("This key is the master encryption for all your data. Your recovery key is "
                                                "the only way back in if you lose access. We never store it. Write it "
                                                "down now."),
                                 TextRole::BodyMedium, true);
  about->setObjectName(QStringLiteral("recoveryKeyAbout"));
  column->addWidget(about);
  auto* box = new CardFrame;
  box->setFill(appColors().primaryContainer);
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(16, 20, 16, 20);
  keyLabel_ = new QLabel(key_);
  keyLabel_->setObjectName(QStringLiteral("recoveryKeyText"));
  keyLabel_->setFont(recoveryKeyFont(22));
  keyLabel_->setAlignment(Qt::AlignCenter);
  keyLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  boxLayout->addWidget(keyLabel_);
  column->addWidget(box);
  auto* copy = makeButton(QStringLiteral("Copy to clipboard"), ButtonVariant::Text);
  copy->setObjectName(QStringLiteral("copyRecoveryKey"));
  copy->setIcon(materialIcon(MaterialIcon::ContentCopy, appColors().primary));
  connect(copy, &QPushButton::clicked, this, [this] {
    clipboard_.setSecretText(key_);
    showSuccessSnackbar(this);
  });
  column->addWidget(copy, 0, Qt::AlignLeft);
  auto* written = new OnboardingContinueButton(QStringLiteral("I've Written It Down - Continue"));
  written->setObjectName(QStringLiteral("writtenDown"));
  connect(written, &QPushButton::clicked, this, &Step2RecoveryKeyScreen::toVerify);
  column->addWidget(written);
  column->addStretch(1);
  return view;
}

// The prompt and the field both follow fullKeyRequired_, so they ask for the same thing: the last
// 4 characters at first, the full key after a look back.
QWidget* Step2RecoveryKeyScreen::buildVerify() {
  auto* view = new QWidget;
  auto* column = new QVBoxLayout(view);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(16);
  auto* title = makeWrappedLabel(QStringLiteral("Verify Your Key"), TextRole::HeadlineSmall);
  title->setStyleSheet(QStringLiteral("font-weight: 700;"));
  column->addWidget(title);
  column->addWidget(makeWrappedLabel(fullKeyRequired_ ? QStringLiteral("Enter your full recovery key to continue.")
                                             : QStringLiteral("Enter the last 4 characters of your recovery key."),
                            TextRole::BodyMedium, true));
  field_ = makeRecoveryKeyCheckField(fullKeyRequired_, 20, QStringLiteral("AB3Z"));
  field_->setObjectName(QStringLiteral("recoveryKeyField"));
  field_->setMinimumHeight(48);
  // The first edit after an error removes the message. With no error showing, the handler returns
  // at once.
  connect(field_, &QLineEdit::textChanged, this, [this] {
    if (error_.isEmpty()) return;
    error_.clear();
    if (errorLabel_) errorLabel_->hide();
  });
  connect(field_, &QLineEdit::returnPressed, this, &Step2RecoveryKeyScreen::submitVerify);
  column->addWidget(field_);
  errorLabel_ = makeLabel(error_, TextRole::BodySmall);
  errorLabel_->setObjectName(QStringLiteral("recoveryKeyError"));
  errorLabel_->setProperty("errorText", true);
  errorLabel_->setVisible(!error_.isEmpty());
  column->addWidget(errorLabel_);
  auto* again = makeButton(QStringLiteral("Show my key again"), ButtonVariant::Text);
  again->setObjectName(QStringLiteral("showKeyAgain"));
  again->setIcon(materialIcon(MaterialIcon::Visibility, appColors().primary));
  connect(again, &QPushButton::clicked, this, &Step2RecoveryKeyScreen::showAgain);
  column->addWidget(again, 0, Qt::AlignLeft);
  continue_ = new OnboardingContinueButton(QStringLiteral("Continue"));
  continue_->setObjectName(QStringLiteral("verifyContinue"));
  // The user can leave this view and return while the setup is still pending, so a new button
  // takes its loading state from busy_.
  continue_->setLoading(busy_);
  connect(continue_, &QPushButton::clicked, this, &Step2RecoveryKeyScreen::submitVerify);
  column->addWidget(continue_);
  column->addStretch(1);
  return view;
}

void Step2RecoveryKeyScreen::toVerify() {
  phase_ = Phase::verify;
  error_.clear();
  rebuild();
}

void Step2RecoveryKeyScreen::showAgain() {
  // The flag is not reset anywhere in this class, so one look back means that each later check
  // asks for the full key.
  fullKeyRequired_ = true;
  phase_ = Phase::show;
  error_.clear();
  rebuild();
}

// This is public and also runs on Enter, so it can be called without a verify view or during a
// pending setup; both cases return without effect.
void Step2RecoveryKeyScreen::submitVerify() {
  if (!field_ || busy_) return;
  if (field_->text().trimmed().isEmpty()) {
    // Nothing typed is no mismatch: say what to type.
    error_ = fullKeyRequired_ ? QStringLiteral("Enter your full recovery key to continue.")
                              : QStringLiteral("Enter the last 4 characters of your recovery key.");
    errorLabel_->setText(error_);
    errorLabel_->show();
    return;
  }
  if (!recoveryKeyTypedBack(field_->text(), key_, fullKeyRequired_)) {
    field_->clear();  // before the error: any change of the text clears it
    error_ = kMismatch;
    errorLabel_->setText(error_);
    errorLabel_->show();
    return;
  }
  continueSetup();
}

void Step2RecoveryKeyScreen::continueSetup() {
  // busy_ is set before the work is queued, so a second call cannot create the account twice.
  if (busy_) return;
  busy_ = true;
  if (continue_) continue_->setLoading(true);
  // The setup runs after a paint so that the loading state is on screen before the work begins.
  runAfterPaint(this, [this] {
    OnboardingProvider* provider = onboardingServices().provider;
    // A missing provider is treated like a failed setup, with the same general message.
    const std::optional<QString> failure =
        provider ? provider->completeRecoverySetup(key_) : std::optional<QString>(OnboardingProvider::kSetupFailed);
    // On success busy_ stays true, which keeps further submits out until the page is replaced.
    if (!failure) {
      onboardingReplace(QStringLiteral("/onboarding/pin-setup"));
      return;
    }
    busy_ = false;
    // The button may be gone by now if the user went back to the key in the meantime.
    if (continue_) continue_->setLoading(false);
    showSnackbar(this, *failure);
  });
}

}  // namespace cw
