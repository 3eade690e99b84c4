#pragma once

#include <QLineEdit>
#include <QValidator>
#include <functional>
#include <optional>
#include <vector>

namespace cw {

// A field's value as an input formatter sees it: the text and the selection
// (start == end is a plain caret).
struct EditValue {
  QString text;
  int selectionStart = 0;
  int selectionEnd = 0;

  static EditValue caretAt(QString text, int caret) { return {std::move(text), caret, caret}; }
  static EditValue caretAtEnd(QString text) {
    const int n = int(text.size());
    return {std::move(text), n, n};
  }
  bool operator==(const EditValue&) const = default;
};

// Turns the value an edit proposes into the value the field takes, given
// the value before the edit. Returning `oldValue` rejects the edit.
using EditFormatter = std::function<EditValue(const EditValue& oldValue, const EditValue& newValue)>;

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

// Installs the chain as the line edit's validator (replacing any other).
LineEditFormatting* attachInputFormatters(QLineEdit* edit, std::vector<EditFormatter> formatters);

}  // namespace cw
