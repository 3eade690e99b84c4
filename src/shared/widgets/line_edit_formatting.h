#pragma once

#include <QLineEdit>
#include <QValidator>
#include <functional>
#include <optional>
#include <vector>

#include "shared/utils/input_formatters.h"

namespace cw {

// The value a formatter sees and returns: text plus selection.
using EditValue = TextEditingValue;

// One step of a field's chain: (value before the edit, proposed value) to
// the value the field takes. Returning the old value rejects the edit.
using EditFormatter = std::function<EditValue(const EditValue& oldValue, const EditValue& newValue)>;

// The recovery-key field's formatting: letters and digits, upper case, at
// most 16, a dash after every 4.
EditFormatter recoveryKeyEditFormatter();

// A field for typing a recovery key back: the whole key, formatted as it is
// typed, or its last four characters (letters and digits, upper case). Its
// text is a secret: no prediction, no input history.
QLineEdit* makeRecoveryKeyCheckField(bool fullKey, int pixelSize, const QString& lastFourPlaceholder);

// Wraps one of the shared formatters (copied: they are small values).
template <typename Formatter>
EditFormatter useFormatter(Formatter formatter) {
  return [f = std::move(formatter)](const EditValue& oldValue, const EditValue& newValue) {
    return f.formatEditUpdate(oldValue, newValue);
  };
}

// Runs a chain of formatters on every change of a QLineEdit's text, before
// the line edit reports it: the field shows (and signals) only formatted
// text. Text set by the program passes through the chain as well, so fill
// fields with text the chain leaves as it is.
class LineEditFormatting : public QValidator {
  Q_OBJECT
 public:
  LineEditFormatting(QLineEdit* edit, std::vector<EditFormatter> formatters);
  State validate(QString& input, int& pos) const override;

 private:
  void remember();

  QLineEdit* edit_;
  std::vector<EditFormatter> formatters_;
  EditValue committed_;
  mutable std::optional<EditValue> expected_;
};

// Upper-cases the first letter of each word as it is typed.
EditFormatter capitalizeWords();

// Refuses an edit that makes the text longer than `maxLength`; a longer text
// the program put there stays (its length check reports it).
EditFormatter limitLength(int maxLength);

// Installs the chain as the line edit's validator (replacing any other).
LineEditFormatting* attachInputFormatters(QLineEdit* edit, std::vector<EditFormatter> formatters);

}  // namespace cw
