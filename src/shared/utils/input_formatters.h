#pragma once

#include <QString>

// Text rules of the input fields, as pure functions: after every edit a field
// asks its formatters, in order, to turn the proposed value into the value it
// really shows, given the value before the edit.
namespace cw {

// A field's text with its selection (start == end: a caret).
struct TextEditingValue {
  QString text;
  int selectionStart = 0;
  int selectionEnd = 0;

  static TextEditingValue withCaretAtEnd(const QString& text) {
    const auto n = static_cast<int>(text.size());
    return {text, n, n};
  }
  bool operator==(const TextEditingValue&) const = default;
};

class TextInputFormatter {
 public:
  virtual ~TextInputFormatter() = default;
  [[nodiscard]] virtual TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                                          const TextEditingValue& newValue) const = 0;
};

// Removes the characters the predicate refuses, keeping the selection on the
// same characters.
class CharacterFilterFormatter : public TextInputFormatter {
 public:
  using Predicate = bool (*)(QChar);
  explicit constexpr CharacterFilterFormatter(Predicate denied) : denied_(denied) {}
  [[nodiscard]] TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                                  const TextEditingValue& newValue) const override;

 private:
  Predicate denied_;
};

// Free-text fields: drops U+0000..U+001F and U+007F (tab, line breaks too).
extern const CharacterFilterFormatter kDenyControlChars;
// The same, but a line feed passes.
extern const CharacterFilterFormatter kDenyControlCharsMultiline;

// Caret-keeping amount entry: digits, one point and at most two decimals,
// comma-grouped from four integer digits on.
class CurrencyAmountFormatter : public TextInputFormatter {
 public:
  [[nodiscard]] TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                                  const TextEditingValue& newValue) const override;
};

// Typed percentages: limited whole and decimal digits, no leading zero before
// another digit, at most `max`.
class PercentInputFormatter : public TextInputFormatter {
 public:
  PercentInputFormatter(int maxIntDigits, int maxDecimals, double max)
      : maxIntDigits_(maxIntDigits), maxDecimals_(maxDecimals), max_(max) {}
  [[nodiscard]] TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                                  const TextEditingValue& newValue) const override;

 private:
  int maxIntDigits_;
  int maxDecimals_;
  double max_;
};

class UpperCaseFormatter : public TextInputFormatter {
 public:
  [[nodiscard]] TextEditingValue formatEditUpdate(const TextEditingValue& oldValue,
                                                  const TextEditingValue& newValue) const override;
};

// True when the text is zero or more ASCII digits, at most one point, and zero
// or more ASCII digits.
bool isDigitsPointDigits(QStringView text);

}  // namespace cw
