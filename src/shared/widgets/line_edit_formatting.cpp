/*
 * Formats a line edit's text from inside its validator, before the edit takes effect. remember()
 * keeps the last accepted text and selection in committed_, and validate() hands that to the
 * formatters as the old value beside the proposed one. The functions below supply the formatters
 * and a ready-made field using them.
 */
#include "shared/widgets/line_edit_formatting.h"

#include "core/security/recovery_key.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

LineEditFormatting::LineEditFormatting(QLineEdit* edit, std::vector<EditFormatter> formatters)
    : QValidator(edit), edit_(edit), formatters_(std::move(formatters)) {
  remember();
  // The line edit signals only after validation, so at validate() time this
  // still holds the value from before the edit.
  connect(edit, &QLineEdit::textChanged, this, &LineEditFormatting::remember);
  // Moving the cursor changes no text, yet formatters also receive the old selection, so
  // committed_ has to follow it.
  connect(edit, &QLineEdit::cursorPositionChanged, this, &LineEditFormatting::remember);
  connect(edit, &QLineEdit::selectionChanged, this, &LineEditFormatting::remember);
}

void LineEditFormatting::remember() {
  const QString text = edit_->text();
  if (edit_->hasSelectedText()) {
    const int a = edit_->selectionStart();
    const int b = edit_->selectionEnd();
    // Dragging left from 5 to 2 leaves the caret at 2, which is stored as base 5 and extent 2.
    const int caret = edit_->cursorPosition();
    // Keep the caret at the moving end, as the user dragged.
    committed_ = caret == a ? EditValue{text, b, a} : EditValue{text, a, b};
  } else {
    committed_ = EditValue{text, edit_->cursorPosition(), edit_->cursorPosition()};
  }
}

QValidator::State LineEditFormatting::validate(QString& input, int& pos) const {
  // The line edit validates again what we produced: take it as it is.
  if (expected_ && expected_->text == input) {
    expected_.reset();
    return Acceptable;
  }
  // An expectation serves one call only; kept longer, it could let a later edit with the same text
  // skip the chain.
  expected_.reset();
  if (input == committed_.text) return Acceptable;
  EditValue value{input, pos, pos};
  // Every formatter gets the same old value but the previous one's output, so their order matters.
  for (const EditFormatter& f : formatters_) value = f(committed_, value);
  // The comparison includes the selection, so a formatter rejects an edit by returning the old
  // value whole.
  if (value == committed_) return Invalid;  // rejected: the line edit undoes the edit
  if (value.text != input) expected_ = value;
  input = value.text;
  pos = std::clamp(value.selectionEnd, 0, int(input.size()));
  return Acceptable;
}

LineEditFormatting* attachInputFormatters(QLineEdit* edit, std::vector<EditFormatter> formatters) {
  auto* formatting = new LineEditFormatting(edit, std::move(formatters));
  edit->setValidator(formatting);
  return formatting;
}

EditFormatter recoveryKeyEditFormatter() {
  return [](const EditValue& oldValue, const EditValue& newValue) {
    const TextEditValue out =
        RecoveryKeyFormatter().formatEditUpdate({oldValue.text, oldValue.selectionStart, oldValue.selectionEnd},
                                                {newValue.text, newValue.selectionStart, newValue.selectionEnd});
    return EditValue{out.text, out.selectionBase, out.selectionExtent};
  };
}

// Only growth past the limit is refused, and then the whole edit, not just the surplus. With a
// limit of 4 and a text of 6 already there, deleting down to 5 passes while typing a seventh is
// undone.
EditFormatter limitLength(int maxLength) {
  return [maxLength](const EditValue& oldValue, const EditValue& newValue) {
    if (newValue.text.size() > maxLength && newValue.text.size() > oldValue.text.size()) return oldValue;
    return newValue;
  };
}

EditFormatter capitalizeWords() {
  return [](const EditValue& oldValue, const EditValue& newValue) {
    EditValue out = newValue;
    // Deletions and same-length replacements pass untouched, so a letter the user put back to
    // lower case stays so.
    if (newValue.text.size() <= oldValue.text.size()) return out;
    for (int i = 0; i < out.text.size(); ++i) {
      const bool typed = i >= oldValue.text.size() || oldValue.text[i] != out.text[i];
      if (typed && (i == 0 || out.text[i - 1].isSpace()) && out.text[i].isLower()) out.text[i] = out.text[i].toUpper();
    }
    return out;
  };
}

QLineEdit* makeRecoveryKeyCheckField(bool fullKey, int pixelSize, const QString& lastFourPlaceholder) {
  auto* field = new QLineEdit;
  field->setFont(recoveryKeyFont(pixelSize, false));
  field->setAlignment(Qt::AlignCenter);
  field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhSensitiveData);
  if (fullKey) {
    field->setPlaceholderText(QStringLiteral("XXXX-XXXX-XXXX-XXXX"));
    attachInputFormatters(field, {recoveryKeyEditFormatter()});
  } else {
    field->setPlaceholderText(lastFourPlaceholder);
    field->setMaxLength(4);
    // Upper-casing must run first, since this filter keeps only capitals and digits: "a7-k"
    // becomes "A7-K", then "A7K". The other way round, the typed small letters would be lost.
    const CharacterFilterFormatter lettersAndDigits(
        [](QChar c) { return !((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')); });
    attachInputFormatters(field, {useFormatter(UpperCaseFormatter()), useFormatter(lettersAndDigits)});
  }
  return field;
}

}  // namespace cw
