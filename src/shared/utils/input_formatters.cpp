/*
 * Turns a proposed edit of an input field into the value the field shows, keeping no state between
 * edits. The character filter drops single characters and pulls the selection back with them. The
 * amount and percent formatters judge the text as a whole instead and fall back to the old text
 * when it breaks a rule.
 */
#include "shared/utils/input_formatters.h"

#include <algorithm>

#include "shared/utils/amount_parser.h"
#include "core/utils/currency_formatter.h"

namespace cw {
namespace {

int clampToText(int offset, const QString& text) { return std::clamp(offset, 0, static_cast<int>(text.size())); }

// The selection before the edit is not restored: the caret goes to the end of the old text.
TextEditingValue rejectToOld(const TextEditingValue& oldValue) {
  return TextEditingValue::withCaretAtEnd(oldValue.text);
}

bool isControlChar(QChar c) { return c.unicode() <= 0x1F || c.unicode() == 0x7F; }
bool isControlCharButLineFeed(QChar c) { return c != u'\n' && isControlChar(c); }

// The caret just after the n-th character of `text` that is not a comma, or
// the end when there are fewer.
int afterNthNonComma(const QString& text, int n) {
  if (n <= 0) return 0;
  int seen = 0;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == u',') continue;
    // In "1,234" with n = 2 the second match is the 2 at index 2, so the result is 3.
    if (++seen == n) return i + 1;
  }
  return static_cast<int>(text.size());
}

}  // namespace

// Empty text and a lone "." pass too, so true does not mean that the text holds a number.
bool isDigitsPointDigits(QStringView text) {
  bool seenPoint = false;
  for (QChar c : text) {
    if (c == u'.') {
      if (seenPoint) return false;
      seenPoint = true;
    } else if (c < u'0' || c > u'9') {
      return false;
    }
  }
  return true;
}

TextEditingValue CharacterFilterFormatter::formatEditUpdate(const TextEditingValue&,
                                                            const TextEditingValue& newValue) const {
  TextEditingValue out;
  const int start = clampToText(newValue.selectionStart, newValue.text);
  const int end = clampToText(newValue.selectionEnd, newValue.text);
  out.selectionStart = start;
  out.selectionEnd = end;
  out.text.reserve(newValue.text.size());
  for (int i = 0; i < newValue.text.size(); ++i) {
    if (!denied_(newValue.text[i])) {
      out.text.append(newValue.text[i]);
      continue;
    }
    // Compares with the clamped offsets of the incoming text, not the shrinking ones. With a tab
    // at index 1 and the caret at 3, the caret ends at 2.
    if (i < start) --out.selectionStart;
    if (i < end) --out.selectionEnd;
  }
  return out;
}

// Initialised at compile time, so static initialisers elsewhere can already use it.
constinit const CharacterFilterFormatter kDenyControlChars(isControlChar);
constinit const CharacterFilterFormatter kDenyControlCharsMultiline(isControlCharButLineFeed);

TextEditingValue CurrencyAmountFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                           const TextEditingValue& newValue) const {
  QString raw = newValue.text;
  raw.remove(u',');
  // Text made of commas alone also ends here, as an empty value with the caret at 0.
  if (raw.isEmpty()) return {};
  const qsizetype point = raw.indexOf(u'.');
  // The subtraction counts the decimals: "1.234" gives 5 - 1 - 1 = 3 and is rejected.
  if (!isDigitsPointDigits(raw) || (point >= 0 && raw.size() - point - 1 > 2)) return rejectToOld(oldValue);

  const QString text = formatWithCommas(raw);
  const int caret = clampToText(newValue.selectionEnd, newValue.text);
  // Regrouping moves commas, so the caret is carried over as a count of the other characters
  // before it, the point included. "1234" with the caret at 2 becomes "1,234" with the caret at 3.
  const auto digitsBefore = static_cast<int>(caret - QStringView(newValue.text).left(caret).count(u','));
  const int at = afterNthNonComma(text, digitsBefore);
  return {text, at, at};
}

TextEditingValue PercentInputFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                         const TextEditingValue& newValue) const {
  const QString& t = newValue.text;
  if (t.isEmpty()) return newValue;
  if (!isDigitsPointDigits(t)) return rejectToOld(oldValue);
  const qsizetype point = t.indexOf(u'.');
  const QStringView whole = point < 0 ? QStringView(t) : QStringView(t).left(point);
  const QStringView decimals = point < 0 ? QStringView() : QStringView(t).mid(point + 1);
  if (whole.size() > maxIntDigits_ || decimals.size() > maxDecimals_) return rejectToOld(oldValue);
  // "0" and "0.5" pass, "05" does not.
  if (whole.size() >= 2 && whole.startsWith(u'0')) return rejectToOld(oldValue);
  const std::optional<double> value = tryParseAmount(t);
  if (!value) return newValue;  // a lone "."
  if (*value > max_) return rejectToOld(oldValue);
  return newValue;
}

TextEditingValue UpperCaseFormatter::formatEditUpdate(const TextEditingValue&, const TextEditingValue& newValue) const {
  // Upper-casing can lengthen text ("ß" becomes "SS"), so the incoming offsets may no longer fit.
  return TextEditingValue::withCaretAtEnd(newValue.text.toUpper());
}

}  // namespace cw
