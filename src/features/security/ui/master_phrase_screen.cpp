/*
 * Builds the dialog that sets a master phrase and then offers a PIN and biometric unlock. One
 * stacked layout holds a page for each Flow value plus a busy page; slots change flow_ and the
 * flags, and render() derives the visible page, title and errors from them. Both phrase branches,
 * generated and typed, meet in savePhrase, and from there the way leads to pinEnter, pinConfirm
 * and perhaps biometric, with finishAndClose at the end. The real work goes through the callbacks
 * in MasterPhraseServices, and closing is a signal that showMasterPhraseDialog turns into
 * finishing the overlay.
 */
#include "features/security/ui/master_phrase_screen.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/error_logger.h"
#include "core/security/recovery_key.h"
#include "features/onboarding/onboarding_provider.h"
#include "features/security/key_wrappings.h"
#include "features/security/phrase_rules.h"
#include "features/security/ui/security_widgets.h"
#include "platform/biometric_support.h"
#include "platform/gui/clipboard.h"
#include "shared/utils/input_formatters.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/pin_pad.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

const QString MasterPhraseScreen::kSaveFailed = QStringLiteral("Failed to save phrase. Try again.");
const QString MasterPhraseScreen::kDone = QStringLiteral("Your data is now encrypted and protected.");

namespace {

bool notMasterPhraseChar(QChar c) { return !isPhraseCharacter(c); }

// Throws when no session is open, so callers can use the reference without a null check. It is
// looked up at each call, so the services hold no session of their own.
AppSession& openSession() {
  AppSession* session = AppSession::current();
  if (!session) throw StateError(QStringLiteral("No open session"));
  return *session;
}

QLabel* bodyText(const QString& text) {
  auto* label = makeLabel(text, TextRole::BodyMedium);
  label->setWordWrap(true);
  return label;
}

QLabel* boxText(const QString& text, const QColor& fill, const QColor& ink) {
  auto* label = bodyText(text);
  label->setStyleSheet(
      QStringLiteral("background:%1;color:%2;border-radius:8px;padding:12px;").arg(fill.name(), ink.name()));
  return label;
}

// Stacks the widgets from the top in a scroll area, so a page taller than the dialog can still be
// reached. The page takes the widgets as children and the scroll area takes the page; the returned
// area has no parent until it is added to stack_.
QWidget* stepPage(std::initializer_list<QWidget*> widgets) {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  for (QWidget* w : widgets) column->addWidget(w);
  column->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(page);
  return scroll;
}

}  // namespace

// The callbacks keep pointers and references to the provider, its key manager, the biometrics
// object and the clipboard, so these must outlive the returned services and any screen holding a
// copy.
MasterPhraseServices masterPhraseServicesFor(OnboardingProvider& provider, const BiometricSupport& biometrics,
                                             Clipboard& clipboard) {
  const KeyManager* keys = &provider.keys();
  MasterPhraseServices s;
  s.savePhrase = [keys](const QString& phrase) {
    AppSession& session = openSession();
    setMasterPhrase(*keys, session.database(), *session.key(), phrase);
  };
  s.deviceSupportsBiometrics = [&biometrics] { return biometrics.deviceSupportsBiometrics(); };
  s.completePinSetup = [&provider, keys](const QString& pin) -> std::optional<QString> {
    // This try covers both the raw-key question and the replacement. With no raw key stored,
    // control leaves it and the normal setup runs, whose exceptions go to the caller.
    try {
      // The PIN wrapping replaces the unwrapped key.
      if (keys->hasRawMasterKey()) return provider.replaceRawKeyWithPin(pin);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("PIN setup failed"), e);
      return OnboardingProvider::kPinSetupFailed;
    }
    return provider.completePinSetup(pin);
  };
  s.saveKeyForBiometric = [keys] { keys->saveKeyForBiometric(*openSession().key()); };
  s.clipboard = &clipboard;
  return s;
}

// Outside clicks and Escape are both turned off, so the screen's closeRequested is what closes the
// overlay from within. onClosed hangs on the overlay's finished signal, not on closeRequested, so
// it also runs for a finish from elsewhere; it may be empty.
ModalOverlay* showMasterPhraseDialog(QWidget* context, MasterPhraseServices services, std::function<void()> onClosed) {
  auto* screen = new MasterPhraseScreen(std::move(services));
  OverlayOptions options;
  options.placement = OverlayPlacement::Center;
  options.barrierDismissible = false;
  options.escapeDismisses = false;
  options.maxWidth = 480;
  options.minWidth = 400;
  ModalOverlay* overlay = ModalOverlay::open(context, screen, options);
  QObject::connect(screen, &MasterPhraseScreen::closeRequested, overlay, [overlay] { overlay->finish(); });
  QObject::connect(overlay, &ModalOverlay::finished, overlay, [onClosed](const QVariant&) {
    if (onClosed) onClosed();
  });
  return overlay;
}

// Defined here and not in the header, where PhraseField is only declared: the unique_ptr members
// need the complete type to delete it.
MasterPhraseScreen::~MasterPhraseScreen() = default;

// Creates all pages up front. The order in which pages are added to stack_ must match the order of
// the Flow values, since render() uses the enum value as the page index: choose is 0, biometric is
// 7 and the busy page added last is 8. A new step needs its page at the same place as its enum
// value, and the busy index moved.
MasterPhraseScreen::MasterPhraseScreen(MasterPhraseServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("masterPhraseScreen"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 20, 24, 24);
  column->setSpacing(12);
  auto* top = new QHBoxLayout;
  title_ = makeLabel(QString(), TextRole::HeadlineSmall);
  title_->setObjectName(QStringLiteral("masterPhraseTitle"));
  top->addWidget(title_, 1);
  close_ = makeIconButton(MaterialIcon::Close, QStringLiteral("Cancel"));
  close_->setObjectName(QStringLiteral("masterPhraseClose"));
  connect(close_, &QToolButton::clicked, this, &MasterPhraseScreen::closeRequested);
  top->addWidget(close_);
  column->addLayout(top);
  stack_ = new QStackedLayout;
  column->addLayout(stack_, 1);
  const ColorScheme& c = appColors();

  // choose
  auto* random = makeButton(QStringLiteral("Generate a random phrase (recommended)"), ButtonVariant::Filled);
  random->setObjectName(QStringLiteral("masterPhraseRandom"));
  connect(random, &QPushButton::clicked, this, &MasterPhraseScreen::pickRandom);
  auto* custom = makeButton(QStringLiteral("Use a custom phrase"), ButtonVariant::Outlined);
  custom->setObjectName(QStringLiteral("masterPhraseCustom"));
  connect(custom, &QPushButton::clicked, this, [this] { setFlow(Flow::customEnter); });
  stack_->addWidget(stepPage(
      {bodyText(QStringLiteral("A master phrase encrypts your data. If you lose it, your data cannot be recovered -- "
                               "there is no backup or reset option.")),
       boxText(QStringLiteral("Warning: losing your master phrase means permanent data loss. Write it down and store "
                              "it safely."),
               c.errorContainer, c.onErrorContainer),
       random, custom}));

  // randomShow
  phraseText_ = makeLabel(QString(), TextRole::TitleLarge);
  phraseText_->setObjectName(QStringLiteral("masterPhraseGenerated"));
  QFont mono = phraseText_->font();
  mono.setFamily(QStringLiteral("monospace"));
  mono.setStyleHint(QFont::Monospace);
  phraseText_->setFont(mono);
  phraseText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QToolButton* copy = makeIconButton(MaterialIcon::ContentCopy, QStringLiteral("Copy"), false, c.primary);
  copy->setObjectName(QStringLiteral("masterPhraseCopy"));
  connect(copy, &QToolButton::clicked, this, [this] {
    // Copies the phrase as displayed, with any dashes, which verifyRandom removes before saving.
    if (services_.clipboard) services_.clipboard->setSecretText(generatedPhrase_);
    Snackbar::show(this, QStringLiteral("Copied to clipboard."), 4000);
  });
  auto* phraseRow = new QWidget;
  auto* phraseLayout = new QHBoxLayout(phraseRow);
  phraseLayout->setContentsMargins(0, 0, 0, 0);
  phraseLayout->addWidget(phraseText_, 1);
  phraseLayout->addWidget(copy);
  auto* written = makeButton(QStringLiteral("I have written it down"), ButtonVariant::Filled);
  written->setObjectName(QStringLiteral("masterPhraseWritten"));
  connect(written, &QPushButton::clicked, this, &MasterPhraseScreen::proceedFromShow);
  stack_->addWidget(stepPage({bodyText(QStringLiteral("Write this down exactly and store it somewhere safe. You will "
                                                      "need it to restore a backup or if you forget your PIN.")),
                              phraseRow, written}));

  // randomVerify
  verify_ = new QLineEdit;
  verify_->setObjectName(QStringLiteral("masterPhraseVerify"));
  verify_->setMaxLength(4);
  attachInputFormatters(
      verify_, {useFormatter(CharacterFilterFormatter(&notMasterPhraseChar)), useFormatter(UpperCaseFormatter())});
  verifyError_ = makeErrorLine(QStringLiteral("masterPhraseVerifyError"));
  auto* confirmLast = makeButton(QStringLiteral("Confirm"), ButtonVariant::Filled);
  confirmLast->setObjectName(QStringLiteral("masterPhraseVerifyConfirm"));
  connect(confirmLast, &QPushButton::clicked, this, &MasterPhraseScreen::verifyRandom);
  stack_->addWidget(stepPage({bodyText(QStringLiteral("Enter the last 4 characters of your master phrase to confirm "
                                                      "you have it saved.")),
                              makeLabel(QStringLiteral("Last 4 characters"), TextRole::LabelLarge), verify_,
                              verifyError_, confirmLast}));

  // customEnter / customConfirm
  phrase_ = std::make_unique<PhraseField>(makePhraseField(QStringLiteral("Master phrase"), QStringLiteral("masterPhraseEdit")));
  confirm_ = std::make_unique<PhraseField>(
      makePhraseField(QStringLiteral("Confirm phrase"), QStringLiteral("masterPhraseConfirmEdit")));
  auto* next = makeButton(QStringLiteral("Continue"), ButtonVariant::Filled);
  next->setObjectName(QStringLiteral("masterPhraseContinue"));
  connect(next, &QPushButton::clicked, this, &MasterPhraseScreen::proceedFromCustomEnter);
  connect(phrase_->edit, &QLineEdit::returnPressed, this, &MasterPhraseScreen::proceedFromCustomEnter);
  stack_->addWidget(stepPage({bodyText(QStringLiteral("8-16 characters, letters and numbers only. Choose something "
                                                      "memorable that you will not forget.")),
                              phrase_->widget, next}));
  auto* set = makeButton(QStringLiteral("Set Phrase"), ButtonVariant::Filled);
  set->setObjectName(QStringLiteral("masterPhraseSet"));
  connect(set, &QPushButton::clicked, this, &MasterPhraseScreen::proceedFromCustomConfirm);
  connect(confirm_->edit, &QLineEdit::returnPressed, this, &MasterPhraseScreen::proceedFromCustomConfirm);
  stack_->addWidget(stepPage({bodyText(QStringLiteral("Re-enter your phrase to confirm you have it correct.")),
                              confirm_->widget, set}));

  // pinEnter / pinConfirm
  enterPad_ = new PinPad(6, 9, QStringLiteral("Set Your PIN"));
  enterPad_->setObjectName(QStringLiteral("masterPhrasePinPad"));
  connect(enterPad_, &PinPad::completed, this, &MasterPhraseScreen::onFirstPin);
  auto* skip = makeButton(QStringLiteral("Skip -- I will use my phrase to unlock"), ButtonVariant::Text);
  skip->setObjectName(QStringLiteral("masterPhraseSkipPin"));
  // Skipping is possible because the phrase was saved before this page could appear.
  connect(skip, &QPushButton::clicked, this, &MasterPhraseScreen::finishAndClose);
  stack_->addWidget(stepPage({boxText(QStringLiteral("Your data is now encrypted with your recovery phrase."),
                                      c.primaryContainer, c.onPrimaryContainer),
                              bodyText(QStringLiteral("Set a PIN for quick daily access. Your recovery phrase remains "
                                                      "the master key -- the PIN is a convenience unlock only.")),
                              makeLabel(QStringLiteral("6-9 digits required."), TextRole::BodySmall, true), enterPad_,
                              skip}));
  confirmPad_ = new PinPad(6, 9, QStringLiteral("Confirm PIN"));
  confirmPad_->setObjectName(QStringLiteral("masterPhraseConfirmPad"));
  connect(confirmPad_, &PinPad::completed, this, &MasterPhraseScreen::onConfirmPin);
  stack_->addWidget(stepPage({bodyText(QStringLiteral("Enter your PIN one more time to confirm.")), confirmPad_}));

  // biometric
  choice_ = new BiometricChoice(QStringLiteral("Yes -- set up now"),
                                QStringLiteral("Use Face ID or fingerprint. PIN is always available as backup."),
                                QStringLiteral("Skip -- PIN only"), QStringLiteral("masterPhraseBiometric"));
  biometricNext_ = makeButton(QStringLiteral("Continue"), ButtonVariant::Filled);
  biometricNext_->setObjectName(QStringLiteral("masterPhraseBiometricContinue"));
  connect(biometricNext_, &QPushButton::clicked, this, &MasterPhraseScreen::onBiometricNext);
  stack_->addWidget(stepPage(
      {bodyText(QStringLiteral("Your PIN is set. Would you like to also use fingerprint or Face ID for faster unlock? "
                               "Your PIN remains as backup.")),
       choice_,
       makeLabel(QStringLiteral("Biometrics only replace PIN entry. Your encryption key is never stored in the "
                                "biometric enclave."),
                 TextRole::BodySmall, true),
       biometricNext_}));
  stack_->addWidget(makeBusyPage(QStringLiteral("masterPhraseBusy")));
  render();
}

QString MasterPhraseScreen::title() const {
  switch (flow_) {
    case Flow::choose: return QStringLiteral("Set Master Phrase");
    case Flow::randomShow: return QStringLiteral("Your Master Phrase");
    case Flow::randomVerify: return QStringLiteral("Verify Your Phrase");
    case Flow::customEnter: return QStringLiteral("Enter Your Phrase");
    case Flow::customConfirm: return QStringLiteral("Confirm Your Phrase");
    case Flow::pinEnter: return QStringLiteral("Set a Quick PIN");
    case Flow::pinConfirm: return QStringLiteral("Confirm Your PIN");
    case Flow::biometric: return QStringLiteral("Faster Unlock");
  }
  return {};
}

void MasterPhraseScreen::setFlow(Flow flow) {
  flow_ = flow;
  render();
}

void MasterPhraseScreen::render() {
  title_->setText(title());
  // The close button is offered only while nothing has been saved. From pinEnter on the phrase is
  // in force, and the way out leads through finishAndClose, which reports it.
  const bool beforeSave = flow_ == Flow::choose || flow_ == Flow::randomShow || flow_ == Flow::randomVerify ||
                          flow_ == Flow::customEnter || flow_ == Flow::customConfirm;
  close_->setVisible(!saving_ && beforeSave);
  // 8 is the busy page. While saving_ is set it covers the current step without changing flow_, so
  // a failed phrase save shows the step it came from again.
  stack_->setCurrentIndex(saving_ ? 8 : static_cast<int>(flow_));
  phraseText_->setText(generatedPhrase_);
  enterPad_->setErrorText(pinError_);
  enterPad_->setIdentity(enterIdentity_);
  confirmPad_->setIdentity(padIdentity_);
  biometricNext_->setEnabled(!biometricSaving_);
}

void MasterPhraseScreen::pickRandom() {
  generatedPhrase_ = generateRecoveryKey();
  setFlow(Flow::randomShow);
}

void MasterPhraseScreen::proceedFromShow() {
  verify_->clear();
  setErrorLine(verifyError_, QString());
  setFlow(Flow::randomVerify);
}

// Compares the last four characters without dashes and in upper case: ABCD-EFGH becomes ABCDEFGH
// and EFGH is expected. The dashless upper-case form is also what gets saved, not the displayed
// text.
void MasterPhraseScreen::verifyRandom() {
  const QString bare = QString(generatedPhrase_).remove(QLatin1Char('-')).toUpper();
  const QString expected = bare.size() >= 4 ? bare.right(4) : bare;
  if (verify_->text().trimmed().toUpper() == expected) return savePhrase(bare);
  setErrorLine(verifyError_, QStringLiteral("Incorrect. Enter the last 4 characters of the phrase."));
}

// Checks the typed phrase against the phrase rules before asking for it again, so
// proceedFromCustomConfirm has to test only equality. Both steps trim in the same way, otherwise a
// phrase could pass the rules in one form and be saved in another.
void MasterPhraseScreen::proceedFromCustomEnter() {
  if (auto error = phraseRuleError(phrase_->edit->text().trimmed())) {
    phrase_->setError(*error);
    return;
  }
  phrase_->setError(QString());
  confirm_->setError(QString());
  confirm_->edit->clear();
  setFlow(Flow::customConfirm);
  // Focus waits for the next turn of the event loop, after the page switch. With the edit as
  // context the call is dropped if the edit is gone.
  QTimer::singleShot(0, confirm_->edit, [edit = confirm_->edit] { edit->setFocus(Qt::OtherFocusReason); });
}

// The phrase is read again from the first field, whose page is hidden by now, so it is still the
// text that passed the rules. On a mismatch only the second field is emptied.
void MasterPhraseScreen::proceedFromCustomConfirm() {
  const QString phrase = phrase_->edit->text().trimmed();
  if (confirm_->edit->text().trimmed() == phrase) return savePhrase(phrase);
  confirm_->setError(QStringLiteral("Phrases do not match. Try again."));
  confirm_->edit->clear();
}

// Runs the save one event-loop turn later, so that the busy page can appear before the blocking
// call. The phrase is copied into the closure because the reference may be gone by then, and
// saving_ makes a second request do nothing. Failure returns to the same step with a message;
// success moves to pinEnter.
void MasterPhraseScreen::savePhrase(const QString& phrase) {
  if (saving_) return;
  saving_ = true;
  render();
  QPointer<MasterPhraseScreen> self(this);
  QTimer::singleShot(0, this, [this, self, phrase] {
    try {
      services_.savePhrase(phrase);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("Saving the master phrase failed"), e);
      // The screen may have been destroyed during the save, so members are touched only after this
      // test; the error is logged before it in either case.
      if (!self) return;
      saving_ = false;
      render();
      Snackbar::show(this, kSaveFailed, 4000);
      return;
    }
    if (!self) return;
    // Biometric support is asked for now but used only after the PIN is set. A missing callback or
    // an exception counts as unsupported, as the phrase is already saved and must not be reported
    // as failed.
    bool supported = false;
    try {
      supported = services_.deviceSupportsBiometrics && services_.deviceSupportsBiometrics();
    } catch (const std::exception&) {
      supported = false;
    }
    biometricAvailable_ = supported;
    saving_ = false;
    pinError_.clear();
    setFlow(Flow::pinEnter);
  });
}

// Gives the confirm pad a new identity for each first PIN and drops the old error. The flow test
// ignores a completion that arrives when its page is no longer the current one.
void MasterPhraseScreen::onFirstPin(const QString& pin) {
  if (saving_ || flow_ != Flow::pinEnter) return;
  firstPin_ = pin;
  ++padIdentity_;
  pinError_.clear();
  setFlow(Flow::pinConfirm);
}

// A mismatch starts over at pinEnter with the first PIN forgotten, so both entries are needed
// again: 123456 then 123465 leads back to the first pad with the error. A match is set up behind
// the busy page; a returned message or an exception also leads back to pinEnter.
void MasterPhraseScreen::onConfirmPin(const QString& pin) {
  if (saving_ || flow_ != Flow::pinConfirm) return;
  if (pin != firstPin_) {
    pinError_ = QStringLiteral("PINs don't match -- try again");
    ++padIdentity_;
    ++enterIdentity_;
    firstPin_.clear();
    setFlow(Flow::pinEnter);
    return;
  }
  saving_ = true;
  render();
  QPointer<MasterPhraseScreen> self(this);
  QTimer::singleShot(0, this, [this, self, pin] {
    std::optional<QString> failure;
    try {
      failure = services_.completePinSetup(pin);
    } catch (const std::exception& e) {
      AppErrorLogger::log(QStringLiteral("PIN setup failed"), e);
      failure = OnboardingProvider::kPinSetupFailed;
    }
    if (!self) return;
    saving_ = false;
    if (failure) {
      pinError_ = *failure;
      firstPin_.clear();
      ++enterIdentity_;
      setFlow(Flow::pinEnter);
      return;
    }
    // The offer appears only if savePhrase found support, with the biometric choice preselected.
    if (biometricAvailable_) {
      choice_->setWantsBiometrics(true);
      setFlow(Flow::biometric);
      return;
    }
    finishAndClose();
  });
}

// Enrolment is optional: the screen finishes after trySaveKeyForBiometric without looking at an
// outcome, because the PIN is already set. biometricSaving_ disables the button and blocks a
// second start during the call, and self is tested afterwards because the screen may be gone by
// then.
void MasterPhraseScreen::onBiometricNext() {
  if (biometricSaving_) return;
  if (!choice_->wantsBiometrics()) return finishAndClose();
  biometricSaving_ = true;
  render();
  QPointer<MasterPhraseScreen> self(this);
  trySaveKeyForBiometric(services_.saveKeyForBiometric);
  if (!self) return;
  biometricSaving_ = false;
  finishAndClose();
}

// Anchors the message to the window, not to this widget, which is about to close. The signal comes
// last because a receiver may tear the dialog down, so nothing after it should use the members.
void MasterPhraseScreen::finishAndClose() {
  QWidget* anchor = window();
  Snackbar::show(anchor, kDone, 4000);
  Q_EMIT closeRequested();
}

}  // namespace cw
