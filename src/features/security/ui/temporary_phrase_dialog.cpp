/*
 * Shows a dialog that asks for a phrase twice and hands the accepted text to a callback. The
 * dialog is built first, then its submit button is rewired so that a failed check keeps it open.
 * The button and the Enter key share one submit routine, which runs the standalone check and
 * finishes the overlay only when that finds no error. The overlay's result then travels through
 * forwardTextResult to the caller.
 */
#include "features/security/ui/temporary_phrase_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/security/phrase_rules.h"
#include "features/security/ui/security_widgets.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

// Both texts are trimmed before they are compared, so "abcd1234 " and "abcd1234" match while
// "Abcd1234" and "abcd1234" do not. The phrase rule is checked first, so a phrase that breaks it
// gets that message even when the confirmation differs too.
std::optional<QString> temporaryPhraseError(const QString& phrase, const QString& confirmation) {
  const QString trimmed = phrase.trimmed();
  if (auto rule = phraseRuleError(trimmed)) return rule;
  // Case counts: the phrase is used exactly as typed.
  if (confirmation.trimmed() != trimmed) return QStringLiteral("Phrases do not match.");
  return std::nullopt;
}

ModalOverlay* showTemporaryPhraseDialog(QWidget* context, std::function<void(std::optional<QString>)> onResult) {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* text = makeLabel(QStringLiteral("You have not set a master phrase. Enter a temporary phrase to protect this "
                                        "export. You will need this phrase to restore it."),
                         TextRole::BodyMedium);
  text->setWordWrap(true);
  column->addWidget(text);
  column->addWidget(makeLabel(QStringLiteral("8-16 characters, letters and numbers only."), TextRole::BodySmall, true));
  PhraseField phrase = makePhraseField(QStringLiteral("Export phrase"), QStringLiteral("exportPhrase"));
  PhraseField confirm = makePhraseField(QStringLiteral("Confirm phrase"), QStringLiteral("exportPhraseConfirm"));
  column->addWidget(phrase.widget);
  column->addWidget(confirm.widget);

  AlertSpec spec;
  spec.title = QStringLiteral("Create a one-time export phrase");
  spec.content = content;
  spec.barrierDismissible = false;
  spec.actions = {{QStringLiteral("Cancel"), ButtonVariant::Text, {}, QStringLiteral("exportPhraseCancel")},
                  {QStringLiteral("Export"), ButtonVariant::Filled, {}, QStringLiteral("exportPhraseSubmit")}};
  // The overlay has to exist before the wiring below, which uses it as connection context and
  // searches it for the submit button by the object name given in the spec.
  ModalOverlay* overlay = showAlertDialog(context, spec);

  QLineEdit* first = phrase.edit;
  QLineEdit* second = confirm.edit;
  PhraseField errorOwner = phrase;
  // Mutable because setError is not const. Rule errors and mismatches both appear under the first
  // field.
  auto submit = [overlay, first, second, errorOwner]() mutable {
    if (auto error = temporaryPhraseError(first->text(), second->text())) {
      errorOwner.setError(*error);
      return;
    }
    // Finishes with the trimmed text, the same form that the check has just accepted.
    overlay->finish(first->text().trimmed());
  };
  auto clearError = [errorOwner]() mutable { errorOwner.setError(QString()); };
  // Editing either field removes the old message, so it does not linger beside text it no longer
  // describes.
  QObject::connect(first, &QLineEdit::textChanged, overlay, clearError);
  QObject::connect(second, &QLineEdit::textChanged, overlay, clearError);
  QObject::connect(second, &QLineEdit::returnPressed, overlay, submit);
  replaceDialogAction(overlay, QStringLiteral("exportPhraseSubmit"), submit);
  forwardTextResult(overlay, context, std::move(onResult));
  return overlay;
}

}  // namespace cw
