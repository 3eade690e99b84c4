/*
 * Lets a user back in with a recovery key and then hands over to setting a new PIN. The trimmed
 * key goes from the field to unlockWithRecoveryKey, whose future yields nothing on success or a
 * message on failure. Success opens the PIN setup page in place of this one, while failure brings
 * the form back with an error line. What the user sees follows busy_ and error_, which render()
 * copies to the widgets, so both must be set before it is called.
 */
#include "features/security/ui/pin_reset_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/error_logger.h"
#include "features/onboarding/onboarding_provider.h"
#include "features/security/ui/security_widgets.h"
#include "shared/utils/future_then.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

const QString PinResetScreen::kEmptyKey = QStringLiteral("Please enter your recovery key.");
const QString PinResetScreen::kUnlockFailed =
    QStringLiteral("Recovery key is incorrect or the backup could not be opened.");

// The returned functions keep a reference to the provider, so it must outlive them and the screens
// that hold copies.
PinResetServices pinResetServicesFor(OnboardingProvider& provider, std::function<QWidget*()> pinSetup) {
  PinResetServices s;
  s.unlockWithRecoveryKey = [&provider](const QString& key) {
    return provider.unlockWithRecoveryKeyInBackground(key);
  };
  s.openPinSetup = [pinSetup](QWidget* screen) {
    auto* nav = AppNavigator::root();
    if (!nav || !pinSetup) return;
    // The new page goes on before the old one comes off: from a depth of 1 the stack runs 1, 2, 1
    // and is not left empty in between.
    nav->push(pinSetup());
    nav->removePage(screen);
  };
  s.goBack = [](QWidget* screen) {
    // At depth 1 there is no page to go back to, so the screen stays.
    if (auto* nav = AppNavigator::root(); nav && nav->depth() > 1) nav->removePage(screen);
  };
  return s;
}

void registerPinResetScreen(PinResetServices services) {
  ScreenRegistry::registerScreen(QStringLiteral("PinResetScreen"),
                            [services](const RouteArgs&) { return new PinResetScreen(services); });
}

PinResetScreen::PinResetScreen(PinResetServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("pinResetScreen"));
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);

  auto* formPage = new QWidget;
  auto* outer = new QVBoxLayout(formPage);
  outer->addStretch(1);
  auto* form = new QWidget;
  form->setMaximumWidth(480);
  form->setMinimumWidth(320);
  auto* column = new QVBoxLayout(form);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(12);
  column->addWidget(new IconView(MaterialIcon::LockReset, 64, appColors().primary), 0, Qt::AlignHCenter);
  column->addSpacing(8);
  auto* heading = makeLabel(QStringLiteral("Enter your recovery key"), TextRole::HeadlineSmall);
  heading->setAlignment(Qt::AlignCenter);
  column->addWidget(heading);
  auto* text = makeLabel(QStringLiteral("Your recovery key is the master encryption for your data. Enter it to "
                                        "unlock and set a new PIN."),
                         TextRole::BodyMedium, true);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text);
  column->addSpacing(8);
  QLabel* caption = makeLabel(QStringLiteral("Recovery Key"), TextRole::LabelLarge);
  column->addWidget(caption);
  field_ = makeRecoveryKeyEdit();
  field_->setObjectName(QStringLiteral("pinResetKey"));
  column->addWidget(field_);
  labelField(caption, field_);
  errorLine_ = makeErrorLine(QStringLiteral("pinResetError"));
  // Caps the line at three rows of text plus 2 pixels: a line spacing of 16 gives 50.
  errorLine_->setMaximumHeight(errorLine_->fontMetrics().lineSpacing() * 3 + 2);
  column->addWidget(errorLine_);
  column->addSpacing(8);
  unlock_ = makeButton(QStringLiteral("Unlock"), ButtonVariant::Filled);
  unlock_->setObjectName(QStringLiteral("pinResetUnlock"));
  connect(unlock_, &QPushButton::clicked, this, &PinResetScreen::verifyRecoveryKey);
  column->addWidget(unlock_);
  outer->addWidget(form, 0, Qt::AlignHCenter);
  outer->addStretch(2);
  // The order fixes the indexes render() uses: 0 for the form, 1 for the busy page.
  stack_->addWidget(formPage);
  stack_->addWidget(makeBusyPage(QStringLiteral("pinResetBusy")));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(makeTitledPage(QStringLiteral("Unlock with Recovery Key"), body, [this] {
    if (services_.goBack) services_.goBack(this);
  }));
  render();
}

void PinResetScreen::render() {
  stack_->setCurrentIndex(busy_ ? 1 : 0);
  setErrorLine(errorLine_, error_);
}

// Runs one attempt at a time. A key made only of spaces trims to nothing and ends here with
// kEmptyKey, before the service is called.
void PinResetScreen::verifyRecoveryKey() {
  if (busy_) return;
  const QString key = field_->text().trimmed();
  if (key.isEmpty()) {
    error_ = kEmptyKey;
    render();
    return;
  }
  busy_ = true;
  error_.clear();
  render();
  QPointer<PinResetScreen> self(this);
  auto answered = [this, self](std::optional<QString> failure) {
    // The page can be destroyed while the key is worked on; self is then null and no member may be
    // touched.
    if (!self) return;
    if (!failure) {
      // busy_ stays true on success, so the ring remains and no second attempt starts while the
      // page is being replaced.
      if (services_.openPinSetup) services_.openPinSetup(this);
      return;
    }
    busy_ = false;
    // What the data folder met is said as such; a key that opens nothing is the key's failure.
    const bool keyFailed = *failure == OnboardingProvider::kOpenFailed ||
                           *failure == OnboardingProvider::kRecoveryDeriveFailed || *failure == kUnlockFailed;
    error_ = keyFailed ? kUnlockFailed : *failure;
    render();
  };
  // The ring shows before the key derivation starts.
  QTimer::singleShot(0, this, [this, self, key, answered] {
    QFuture<std::optional<QString>> answer;
    // Starting the work can throw before a future exists, for example std::bad_function_call when
    // the function is unset.
    try {
      answer = services_.unlockWithRecoveryKey(key);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Recovery key unlock failed"), e);
      return answered(kUnlockFailed);
    }
    thenWhileAlive(answer, this, [answered](QFuture<std::optional<QString>> done) {
      // Preset to a failure because an empty optional means unlocked: if result() throws, the
      // message remains and PIN setup is not opened.
      std::optional<QString> failure = kUnlockFailed;
      try {
        failure = done.result();
      } catch (const std::exception& e) {
        AppErrorLogger::log(QStringLiteral("Recovery key unlock failed"), e);
      }
      answered(failure);
    });
  });
}

}  // namespace cw
