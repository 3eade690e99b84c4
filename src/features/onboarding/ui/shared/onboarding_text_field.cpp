/*
 * A labelled line edit with a note below it that shows an error or, failing that, a helper text.
 * Errors come from the field's own check, run by validate() on request or when the edit loses
 * focus, or from outside through setErrorText(). Both ways end in refreshNote(), which alone
 * decides what the note shows. The free functions build plain and amount fields and fill or check
 * them.
 */
#include "features/onboarding/ui/shared/onboarding_text_field.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>
#include <QVBoxLayout>

#include "shared/widgets/field_errors.h"
#include "shared/utils/thousands_input_formatter.h"
#include "shared/widgets/line_edit_formatting.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

OnboardingTextField::OnboardingTextField(const QString& label, const QString& hint, Check check, QWidget* parent)
    : QWidget(parent), check_(std::move(check)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  label_ = makeLabel(label, TextRole::BodySmall, true);
  column->addWidget(label_);
  edit_ = new QLineEdit;
  edit_->setPlaceholderText(hint);
  edit_->setAccessibleName(label);
  // Lets eventFilter() see the edit's focus changes without subclassing QLineEdit.
  edit_->installEventFilter(this);
  column->addWidget(edit_);
  note_ = makeWrappedLabel(QString(), TextRole::BodySmall, true);
  note_->hide();
  column->addWidget(note_);
}

QString OnboardingTextField::text() const { return edit_->text(); }

void OnboardingTextField::setText(const QString& text) { edit_->setText(text); }

void OnboardingTextField::setHelperText(const QString& text) {
  helper_ = text;
  refreshNote();
}

void OnboardingTextField::setErrorText(const QString& text) {
  error_ = text;
  setFieldError(edit_, text);
  refreshNote();
}

// A field without a check passes, and its error is cleared. A check must return nullopt for valid
// input: an empty string would count as failed yet show no message.
bool OnboardingTextField::validate() {
  const std::optional<QString> message = check_ ? check_(edit_->text()) : std::nullopt;
  setErrorText(message.value_or(QString()));
  return !message;
}

bool OnboardingTextField::eventFilter(QObject* watched, QEvent* e) {
  // Skipped without a check, since validate() would then wipe an error set from outside through
  // setErrorText().
  if (watched == edit_ && e->type() == QEvent::FocusOut && check_) validate();
  return QWidget::eventFilter(watched, e);
}

// An error hides the helper text but leaves it in helper_, so it returns once the error is
// cleared. With both empty the note is hidden and takes no space.
void OnboardingTextField::refreshNote() {
  const bool error = !error_.isEmpty();
  note_->setText(error ? error_ : helper_);
  note_->setStyleSheet(error ? QStringLiteral("color: %1;").arg(cssColor(appColors().error)) : QString());
  setMutedText(note_, !error);
  note_->setVisible(!note_->text().isEmpty());
}

QString OnboardingTextField::label() const { return label_->text(); }

void OnboardingTextField::setLabel(const QString& label) { label_->setText(label); }

OnboardingTextField* makeOnboardingField(const QString& label, const QString& hint, const char* editName) {
  auto* field = new OnboardingTextField(label, hint);
  field->edit()->setObjectName(QLatin1String(editName));
  return field;
}

OnboardingTextField* makeOnboardingAmountField(const QString& label, const QString& hint, const char* editName) {
  auto* field = makeOnboardingField(label, hint, editName);
  field->edit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  setLineEditPrefix(field->edit(), QStringLiteral("$"));
  // Attached to the edit itself, so stored values should go in through setStoredText(), which
  // bypasses the edit's validator.
  attachInputFormatters(field->edit(), {useFormatter(ThousandsInputFormatter(false))});
  return field;
}

void setStoredText(OnboardingTextField* field, const QString& text) {
  QLineEdit* edit = field->edit();
  // The validator is taken off so that it does not act on the stored text, then put back for
  // typing. QLineEdit does not own its validator, so removing it does not delete it.
  const QValidator* formatting = edit->validator();
  edit->setValidator(nullptr);
  field->setText(text);
  edit->setValidator(formatting);
}

// For a message the caller has worked out itself: shows it, or clears the old one on nullopt, and
// returns true when the field passed.
bool showFieldCheck(OnboardingTextField* field, const std::optional<QString>& message) {
  field->setErrorText(message.value_or(QString()));
  return !message;
}

}  // namespace cw
