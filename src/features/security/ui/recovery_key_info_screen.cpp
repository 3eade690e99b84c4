/*
 * Explains the recovery key and checks a typed one by deriving key bytes from it and comparing
 * them with the open session's key. Two members drive the check: verifying_ while it is pending
 * and matches_ once there is a result. verify() and reset() change them and then call render(),
 * which brings the field, the button and the outcome page into line. A result stays until its card
 * is dismissed, which clears the field for another try. The support dialog stands apart from this
 * state.
 */
#include "features/security/ui/recovery_key_info_screen.h"

#include <QWidgetAction>
#include <algorithm>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app_session.h"
#include "base/errors.h"
#include "core/security/key_manager.h"
#include "core/update/service_endpoints.h"
#include "platform/gui/clipboard.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Page indices of outcome_. The constructor must add its pages in this order: button, progress,
// right card, wrong card.
enum VerifyOutcome { kVerifyButton, kChecking, kRight, kWrong };
constexpr int kFullKeyChars = 19;  // 16 characters and three dashes

QWidget* recoveryInfoCard(MaterialIcon icon, const QString& title, const QString& body, bool warning) {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("recoveryInfoCard"));
  const QColor background = warning ? appColors().errorContainer : appColors().surfaceContainerHighest;
  // The selector names the card itself, so the background and rounded corners are not passed on to
  // the labels inside it.
  card->setStyleSheet(QStringLiteral("#recoveryInfoCard { background: %1; border-radius: 12px; }").arg(background.name()));
  auto* row = new QHBoxLayout(card);
  row->setContentsMargins(16, 16, 16, 16);
  row->setSpacing(16);
  row->addWidget(new IconView(icon, 24, warning ? appColors().error : appColors().primary), 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  texts->addWidget(makeBoldLabel(title, TextRole::TitleSmall));
  QLabel* text = makeLabel(body, TextRole::BodySmall);
  text->setWordWrap(true);
  texts->addWidget(text);
  row->addLayout(texts, 1);
  return card;
}

// Builds the card for one outcome. Both cards exist from the start and are only switched in and
// out, so the close button has to work repeatedly.
QWidget* resultCard(MaterialIcon icon, const QColor& background, const QColor& iconColor, const QString& title,
                    const QString& body, const std::function<void()>& onDismiss) {
  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("recoveryResultCard"));
  card->setStyleSheet(QStringLiteral("#recoveryResultCard { background: %1; border-radius: 12px; }").arg(background.name()));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(16, 12, 8, 16);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->addWidget(new IconView(icon, 24, iconColor));
  row->addWidget(makeBoldLabel(title, TextRole::TitleSmall), 1);
  QToolButton* close = makeIconButton(MaterialIcon::Close, QStringLiteral("Try again"), true);
  close->setObjectName(QStringLiteral("recoveryResultDismiss"));
  // The callback is captured by value, because the parameter is a reference that may be gone by
  // the time of a click. With the card as context, the connection ends with the card.
  QObject::connect(close, &QToolButton::clicked, card, [onDismiss] { onDismiss(); });
  row->addWidget(close);
  column->addLayout(row);
  QLabel* text = makeLabel(body, TextRole::BodyMedium);
  text->setWordWrap(true);
  column->addWidget(text);
  return card;
}

}  // namespace

RecoveryKeyInfoScreen::RecoveryKeyInfoScreen(SecuritySettingsServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("recoveryKeyInfoScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeSecurityAppBar(QStringLiteral("Recovery Key"), [this] { closeSecurityScreen(services_, this); }));

  auto* body = new QWidget;
  body->setMaximumWidth(720);
  auto* list = new QVBoxLayout(body);
  list->setContentsMargins(24, 16, 24, 24);
  list->setSpacing(12);
  list->addWidget(new IconView(MaterialIcon::Key, 56, appColors().primary), 0, Qt::AlignHCenter);
  QLabel* heading = makeBoldLabel(QStringLiteral("Your Recovery Key"), TextRole::HeadlineSmall);
  heading->setAlignment(Qt::AlignCenter);
  list->addWidget(heading);
  list->addWidget(
      recoveryInfoCard(MaterialIcon::Lock, QStringLiteral("What it is"),
                       QStringLiteral("Your recovery key is a 16-character code used to decrypt your Coinwren "
                                      "database if you forget your PIN. Without it, your data cannot be recovered."),
                       false));
  list->addWidget(
      recoveryInfoCard(MaterialIcon::Warning, QStringLiteral("It cannot be re-shown"),
                       QStringLiteral("Coinwren does not store your recovery key -- only a one-way hash of it. The "
                                      "key itself was shown once during setup and cannot be displayed again."),
                       true));
  list->addWidget(
      recoveryInfoCard(MaterialIcon::CheckCircle, QStringLiteral("Where to keep it"),
                       QStringLiteral("Store it in a password manager (Bitwarden, 1Password), a secure note, or "
                                      "printed in a safe location. Do not store it in the same place as your PIN."),
                       false));
  list->addWidget(recoveryInfoCard(MaterialIcon::FormatQuote, QStringLiteral("Format"),
                                   QStringLiteral("XXXX-XXXX-XXXX-XXXX\n16 characters, grouped in fours. No ambiguous "
                                                  "characters (0, O, 1, I)."),
                                   false));
  list->addSpacing(8);
  list->addWidget(makeDivider());
  list->addWidget(makeBoldLabel(QStringLiteral("Verify Your Recovery Key"), TextRole::TitleMedium));
  QLabel* explain = makeLabel(QStringLiteral("Type your recovery key below to confirm you have the correct one saved. "
                                             "Nothing is stored or transmitted -- the check happens entirely in memory."),
                              TextRole::BodySmall);
  explain->setWordWrap(true);
  list->addWidget(explain);

  list->addWidget(makeLabel(QStringLiteral("Recovery key"), TextRole::LabelMedium, true));
  field_ = new QLineEdit;
  field_->setObjectName(QStringLiteral("recoveryKeyField"));
  field_->setPlaceholderText(QStringLiteral("XXXX-XXXX-XXXX-XXXX"));
  field_->setAccessibleName(QStringLiteral("Recovery key"));
  // Sixteen characters and three dashes fill the field exactly, so a complete key has no room for
  // extra characters.
  field_->setMaxLength(kFullKeyChars);
  attachInputFormatters(field_, {recoveryKeyEditFormatter()});
  eye_ = makeIconButton(MaterialIcon::Visibility, QStringLiteral("Show"), true);
  eye_->setObjectName(QStringLiteral("recoveryKeyEye"));
  eye_->setCursor(Qt::PointingHandCursor);
  // The action belongs to the field and takes over eye_ as its default widget, so the button sits
  // inside the field and is deleted along with it.
  auto* eyeAction = new QWidgetAction(field_);
  eyeAction->setDefaultWidget(eye_);
  field_->addAction(eyeAction, QLineEdit::TrailingPosition);
  connect(eye_, &QToolButton::clicked, this, [this] {
    obscureKey_ = !obscureKey_;
    render();
  });
  // render() also uses verify_ and outcome_, which are created further down, so the text must not
  // change before the constructor has built them.
  connect(field_, &QLineEdit::textChanged, this, [this] { render(); });
  // Return reaches verify() even while the button is disabled, which is why verify() checks the
  // length itself.
  connect(field_, &QLineEdit::returnPressed, this, &RecoveryKeyInfoScreen::verify);
  list->addWidget(field_);

  auto* outcomeHost = new QWidget;
  outcome_ = new QStackedLayout(outcomeHost);
  verify_ = makeButton(QStringLiteral("Verify key"), ButtonVariant::Filled);
  verify_->setObjectName(QStringLiteral("recoveryVerifyButton"));
  verify_->setIcon(materialIcon(MaterialIcon::VerifiedUser, appColors().onPrimary));
  connect(verify_, &QPushButton::clicked, this, &RecoveryKeyInfoScreen::verify);
  auto* verifyHost = new QWidget;
  auto* vh = new QHBoxLayout(verifyHost);
  vh->setContentsMargins(0, 0, 0, 0);
  vh->addWidget(verify_);
  outcome_->addWidget(verifyHost);
  outcome_->addWidget(makeCentredProgress(QStringLiteral("recoveryVerifyProgress")));
  // Both result cards share this handler, so closing either one leads back to an empty field and
  // the verify button.
  const auto dismiss = [this] { reset(); };
  rightCard_ = resultCard(MaterialIcon::CheckCircle, appColors().primaryContainer, appColors().primary,
                          QStringLiteral("Key is correct"),
                          QStringLiteral("This recovery key matches your database. Keep it somewhere safe."), dismiss);
  wrongCard_ = resultCard(MaterialIcon::Cancel, appColors().errorContainer, appColors().error,
                          QStringLiteral("Key does not match"),
                          QStringLiteral("This recovery key does not match the one used to encrypt your database. "
                                         "Check for typos or try your other saved key."),
                          dismiss);
  outcome_->addWidget(rightCard_);
  outcome_->addWidget(wrongCard_);
  list->addWidget(outcomeHost);

  list->addSpacing(8);
  list->addWidget(makeDivider());
  contact_ = makeButton(QStringLiteral("Contact support"), ButtonVariant::Outlined);
  contact_->setObjectName(QStringLiteral("recoveryContact"));
  contact_->setIcon(materialIcon(MaterialIcon::Mail, appColors().primary));
  connect(contact_, &QPushButton::clicked, this, &RecoveryKeyInfoScreen::showContactInfo);
  list->addWidget(contact_, 0, Qt::AlignLeft);
  list->addStretch(1);

  auto* centred = new QWidget;
  auto* centring = new QHBoxLayout(centred);
  centring->setContentsMargins(0, 0, 0, 0);
  centring->addStretch(1);
  // The large stretch gives the body nearly all the width until it reaches its maximum of 720; the
  // side stretches then share the rest. In a 1000 pixel wide view, about 140 pixels remain on each
  // side.
  centring->addWidget(body, 100);
  centring->addStretch(1);
  column->addWidget(makeScrollArea(centred), 1);
  // Sets the first state: hidden text, an empty field, a disabled button and the button page.
  render();
}

// Both cards hold a button with the same object name, so the search starts from the card that
// matches_ selects. Returns null while there is no result.
QToolButton* RecoveryKeyInfoScreen::dismissButton() const {
  QWidget* card = matches_ ? (*matches_ ? rightCard_ : wrongCard_) : nullptr;
  return card ? card->findChild<QToolButton*>(QStringLiteral("recoveryResultDismiss")) : nullptr;
}

// Derives the widgets' state from obscureKey_, verifying_, matches_ and the field's text. It
// changes none of these, so it can be called after any change, in any order.
void RecoveryKeyInfoScreen::render() {
  field_->setEchoMode(obscureKey_ ? QLineEdit::Password : QLineEdit::Normal);
  eye_->setToolTip(obscureKey_ ? QStringLiteral("Show") : QStringLiteral("Hide"));
  // Locked during the check and while a result shows, so the result always refers to the text in
  // the field. Dismissing the card unlocks it.
  field_->setEnabled(!matches_ && !verifying_);
  // A key with one character missing has 15 characters and three dashes, 18 in all, and keeps the
  // button disabled.
  verify_->setEnabled(field_->text().trimmed().size() >= kFullKeyChars);
  // The pending check comes first, then the absence of a result; only the last branch may
  // dereference matches_.
  if (verifying_) outcome_->setCurrentIndex(kChecking);
  else if (!matches_) outcome_->setCurrentIndex(kVerifyButton);
  else outcome_->setCurrentIndex(*matches_ ? kRight : kWrong);
}

// Moves the screen to the checking state, then does the work in a later turn of the event loop and
// stores the outcome in matches_.
void RecoveryKeyInfoScreen::verify() {
  const QString typed = field_->text().trimmed();
  // Rejects a short key, a second start during a check, and a new check before the last result has
  // been dismissed.
  if (typed.size() < kFullKeyChars || verifying_ || matches_) return;
  verifying_ = true;
  matches_.reset();
  render();
  // The derivation runs on the GUI thread. Deferring it lets control return to the event loop, so
  // that the progress page can appear first. With this as context, the call is dropped if the
  // screen is destroyed before then.
  QTimer::singleShot(0, this, [this, typed] {
    bool outcome = false;
    // Declared outside the try block so that it can still be wiped after an exception.
    KeyBytes derived;
    try {
      derived = services_.keys->deriveRecoveryKey(typed);
      AppSession* session = AppSession::current();
      if (!session || !session->key()) throw StateError(QStringLiteral("No open session"));
      // Only borrowed from the session, so it must not be wiped here; the derived key is this
      // method's own.
      const SecureBytes& current = *session->key();
      // The sizes are compared first because std::equal reads as many bytes from the session key
      // as the derived key holds.
      outcome = derived && derived->size() == current.size() &&
                std::equal(derived->data(), derived->data() + derived->size(), current.data());
    } catch (const std::exception&) {
      // A derivation that throws or a missing session counts as no match, so the screen always
      // leaves the checking state with a result.
      outcome = false;
    }
    // Runs on both the normal and the exception path, before the result is shown. If the
    // derivation itself threw, there is nothing to wipe.
    if (derived) derived->wipe();
    verifying_ = false;
    matches_ = outcome;
    render();
  });
}

// Clearing the field fires textChanged and so a render() that still sees the old result. The
// second render(), after matches_ is reset, brings back the verify button and enables the field.
void RecoveryKeyInfoScreen::reset() {
  field_->clear();
  matches_.reset();
  render();
}

// Builds the dialog's content and its actions, then handles the answer when the dialog reports
// that it has finished.
void RecoveryKeyInfoScreen::showContactInfo() {
  auto* content = new QWidget;
  auto* c = new QVBoxLayout(content);
  c->setContentsMargins(0, 0, 0, 0);
  c->addWidget(makeLabel(QStringLiteral("For recovery key issues, email:"), TextRole::BodyMedium));
  QLabel* address = makeBoldLabel(supportContactText(services_.supportEmail), TextRole::BodyLarge);
  address->setObjectName(QStringLiteral("supportEmail"));
  // Lets the user select the text and copy it by hand.
  address->setTextInteractionFlags(Qt::TextSelectableByMouse);
  c->addWidget(address);
  AlertSpec spec;
  spec.title = QStringLiteral("Contact Support");
  spec.content = content;
  // Without an address there is nothing to copy.
  if (!services_.supportEmail.trimmed().isEmpty())
    spec.actions.push_back({QStringLiteral("Copy email"), ButtonVariant::Text, QStringLiteral("copy"), QStringLiteral("contactCopy")});
  spec.actions.push_back({QStringLiteral("Close"), ButtonVariant::Text, QVariant(), QStringLiteral("contactClose")});
  ModalOverlay* dialog = showAlertDialog(this, spec);
  connect(dialog, &ModalOverlay::finished, this, [this](const QVariant& result) {
    // Close carries an invalid QVariant, which converts to an empty string and so ends here as
    // well.
    if (result.toString() != QLatin1String("copy")) return;
    // Copies the configured address itself, not the text that supportContactText() made for the
    // label.
    if (services_.clipboard) services_.clipboard->setText(services_.supportEmail);
    showSnackbar(window(), QStringLiteral("Email address copied"));
  });
}

}  // namespace cw
