/*
 * Turns typed text into a double in three steps: clean the text, check its form, then convert it.
 * The form check comes before the conversion because std::from_chars would also take "inf" and
 * "nan". parseAmount is the throwing face of tryParseAmount, so both accept the same texts.
 */
#include "shared/utils/amount_parser.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "base/errors.h"

namespace cw {
namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Decimal power of the value's leading significant digit: enough to tell an
// overflow from an underflow. The exponent saturates far outside the range.
long long leadingPower(const std::string& s) {
  const size_t exponentAt = std::min(s.find_first_of("eE"), s.size());
  const size_t pointAt = std::min(s.find('.'), exponentAt);
  const size_t firstNonZero = s.find_first_of("123456789");
  long long power = 0;
  // "123.4" has its first non-zero digit at 0 and the point at 3, giving power 2; "0.05" has them
  // at 3 and 1, giving -2.
  if (firstNonZero < pointAt) {
    power = static_cast<long long>(pointAt - firstNonZero) - 1;
  } else if (firstNonZero < exponentAt) {
    power = -static_cast<long long>(firstNonZero - pointAt);
  }
  long long exponent = 0;
  size_t i = exponentAt + 1;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // The cap keeps a very long exponent from overflowing the integer while leaving its sign and
  // rough size right.
  for (; i < s.size(); ++i) exponent = std::min(exponent * 10 + (s[i] - '0'), 1'000'000'000LL);
  return power + (negative ? -exponent : exponent);
}

}  // namespace

bool isDecimalNumberText(QStringView text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
  qsizetype mantissaDigits = 0;
  while (i < n && isDigit(text[i])) ++i, ++mantissaDigits;
  if (i < n && text[i] == u'.') {
    ++i;
    while (i < n && isDigit(text[i])) ++i, ++mantissaDigits;
  }
  // Digits may stand on either side of the point, so "5." and ".5" pass while "." and "+" do not.
  if (mantissaDigits == 0) return false;
  if (i < n && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) ++i;
    qsizetype exponentDigits = 0;
    while (i < n && isDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == n;
}

std::optional<double> readDecimalNumber(QStringView text) {
  std::string s = text.toLatin1().toStdString();
  // from_chars takes no leading "+".
  const size_t start = s[0] == '+' ? 1 : 0;
  double value = 0;
  const auto res = std::from_chars(s.data() + start, s.data() + s.size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    // from_chars reports both extremes with the same error: "1e400" has power 400 and is refused,
    // while "1e-400" has -400 and reads as zero with its sign kept.
    if (leadingPower(s) > 0) return std::nullopt;  // overflow
    return s[0] == '-' ? -0.0 : 0.0;               // underflow
  }
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

std::optional<double> tryParseAmount(QStringView text) {
  QString s = text.toString();
  // Commas go before the trim, so ", 5" becomes " 5" and then "5". Their positions are not
  // checked: "1,2,3" reads as 123.
  s.remove(u',');
  s = s.trimmed();
  if (!isDecimalNumberText(s)) return std::nullopt;
  return readDecimalNumber(s);
}

double parseAmount(QStringView text) {
  const std::optional<double> value = tryParseAmount(text);
  if (!value) throw FormatError(QStringLiteral("Invalid amount: \"%1\"").arg(text.toString()));
  return *value;
}

}  // namespace cw
