/*
 * Builds money and count texts by rounding a magnitude to decimal digits, grouping its integer
 * part and putting the sign in front last. The money functions get their digits from
 * formatFixedMagnitude, which does its own decimal rounding on the exact binary value.
 */
#include "core/utils/currency_formatter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace cw {

QString formatFixedMagnitude(double value, int decimals) {
  if (std::isnan(value)) return QStringLiteral("NaN");
  if (std::isinf(value)) return QStringLiteral("Infinity");
  decimals = std::max(decimals, 0);
  const double magnitude = std::fabs(value);

  // A double is an integer times a power of two, so its decimal expansion ends
  // after at most as many fractional digits as it has fractional bits. Writing
  // those digits (plus one beyond the kept ones) gives the exact value; the
  // first dropped digit then decides: 5 or more means at least half a unit.
  int fractionalBits = 0;
  if (magnitude != 0) {
    int exponent = 0;
    const double mantissa = std::frexp(magnitude, &exponent);  // magnitude = mantissa * 2^exponent
    // The mantissa has at most 53 significant bits, so scaling it by 2^53 gives a whole number and
    // the cast loses nothing.
    auto bits = static_cast<unsigned long long>(std::ldexp(mantissa, 53));
    int scale = 53 - exponent;  // magnitude = bits * 2^-scale
    // Drops trailing zero bits to find the real count of fractional digits: 0.125 starts at scale
    // 55 and ends at 3.
    while (scale > 0 && (bits & 1ULL) == 0) {
      bits >>= 1;
      --scale;
    }
    fractionalBits = std::max(scale, 0);
  }
  const int precision = std::max(fractionalBits, decimals + 1);

  // The largest double has 309 digits before the point, so 330 extra characters leave room for
  // them and the point.
  std::string exact(static_cast<size_t>(precision) + 330, '\0');
  const auto res =
      std::to_chars(exact.data(), exact.data() + exact.size(), magnitude, std::chars_format::fixed, precision);
  exact.resize(static_cast<size_t>(res.ptr - exact.data()));

  const size_t point = exact.find('.');
  std::string kept = exact.substr(0, point + 1 + static_cast<size_t>(decimals));
  const bool roundUp = exact[point + 1 + static_cast<size_t>(decimals)] >= '5';
  if (decimals == 0) kept.pop_back();  // the "."

  if (roundUp) {
    // The carry runs leftwards over nines and skips the point. If it passes the first digit, a new
    // leading 1 is needed: 99.5 with no decimals goes from "99" to "00" to "100".
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0; --i) {
      if (kept[static_cast<size_t>(i)] == '.') continue;
      if (kept[static_cast<size_t>(i)] == '9') {
        kept[static_cast<size_t>(i)] = '0';
        continue;
      }
      ++kept[static_cast<size_t>(i)];
      break;
    }
    if (i < 0) kept.insert(kept.begin(), '1');
  }
  return QString::fromLatin1(kept.data(), static_cast<qsizetype>(kept.size()));
}

// The text must have no sign, because a "-" would be counted as a digit: "-123" would become
// "-,123".
QString formatWithCommas(QStringView text) {
  const qsizetype point = text.indexOf(u'.');
  const QStringView integerPart = point < 0 ? text : text.left(point);
  QString out;
  out.reserve(text.size() + integerPart.size() / 3);
  const qsizetype n = integerPart.size();
  for (qsizetype i = 0; i < n; ++i) {
    // A comma goes where a multiple of three digits remains: for 1234567, before the digits at
    // index 1 and 4.
    if (i > 0 && (n - i) % 3 == 0) out.append(u',');
    out.append(integerPart[i]);
  }
  if (point >= 0) out.append(text.mid(point));
  return out;
}

QString formatCurrency(double value) {
  const QString digits = formatWithCommas(formatFixedMagnitude(value, 2));
  return (value < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

QString formatCurrencyCompact(double value) {
  const double magnitude = std::fabs(value);
  if (magnitude == 0) return QStringLiteral("$0");
  const QString sign = value < 0 ? QStringLiteral("-$") : QStringLiteral("$");
  if (magnitude >= 1'000'000) return sign + formatFixedMagnitude(magnitude / 1'000'000, 1) + u'M';
  if (magnitude >= 10'000) return sign + formatFixedMagnitude(magnitude / 1'000, 1) + u'k';
  return sign + formatWithCommas(formatFixedMagnitude(magnitude, 2));
}

QString formatCount(qint64 count) {
  // Negating the lowest qint64 would overflow, so 1 is added before negating and again after the
  // cast to unsigned.
  if (count < 0) return u'-' + formatWithCommas(QString::number(static_cast<quint64>(-(count + 1)) + 1));
  return formatWithCommas(QString::number(count));
}

QString pluralNoun(qint64 count, const QString& singular, const QString& plural) {
  if (count == 1) return singular;
  return plural.isEmpty() ? singular + u's' : plural;
}

QString pluralCount(qint64 count, const QString& singular, const QString& plural) {
  return formatCount(count) + u' ' + pluralNoun(count, singular, plural);
}

}  // namespace cw
