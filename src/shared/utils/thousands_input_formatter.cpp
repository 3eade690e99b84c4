/*
 * Regroups an amount as it is typed and refuses an edit that is no number by giving back the old
 * value.
 */
#include "shared/utils/thousands_input_formatter.h"

#include "core/utils/currency_formatter.h"

namespace cw {

TextEditingValue ThousandsInputFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                           const TextEditingValue& newValue) const {
  const bool negative = allowNegative_ && newValue.text.startsWith(u'-');
  QString s = newValue.text;
  s.remove(u',');
  // Only one minus is taken out, so a second one is left for the digit check; without negatives
  // allowed, "-5" becomes "5".
  if (const qsizetype minus = s.indexOf(u'-'); minus >= 0) s.remove(minus, 1);
  if (!isDigitsPointDigits(s)) return oldValue;

  const QString sign = negative ? QStringLiteral("-") : QString();
  // A lone "-" is kept, so a negative amount can be begun.
  if (s.isEmpty()) return TextEditingValue::withCaretAtEnd(sign);
  const qsizetype point = s.indexOf(u'.');
  const QStringView whole = point < 0 ? QStringView(s) : QStringView(s).left(point);
  // Digits beyond the second decimal are dropped, not refused.
  const QStringView decimals = point < 0 ? QStringView() : QStringView(s).mid(point, 3);
  // The three characters kept hold the point too: 1234.567 becomes 1,234.56.
  return TextEditingValue::withCaretAtEnd(sign + formatWithCommas(whole) + decimals);
}

QString ThousandsInputFormatter::format(double value, int decimals) {
  const QString digits = formatWithCommas(formatFixedMagnitude(value, decimals));
  return value < 0 ? u'-' + digits : digits;
}

}  // namespace cw
