#pragma once

#include <QString>
#include <QStringView>

// Money and count texts: always "$", "," for thousands and "." for decimals.
namespace cw {

// "$1,234.50", "-$1,234.50"; negative zero prints as "$0.00".
QString formatCurrency(double value);
// "$0", "$9,999.99", "$12.5k", "$1.0M" with "-" before the "$" for negatives.
QString formatCurrencyCompact(double value);
// "1,234,567".
QString formatCount(qint64 count);
// "1 card", "2 cards", "1,204 transactions": the count and the noun, the
// plural unless the count is 1 (the noun and "s" when no plural is given).
QString pluralCount(qint64 count, const QString& singular, const QString& plural = QString());
// The noun alone, as it goes with the count: "card" or "cards".
QString pluralNoun(qint64 count, const QString& singular, const QString& plural = QString());

// The magnitude of the value with exactly `decimals` decimals (no sign, no
// grouping): the exact binary value rounded to the nearest unit of the last
// place, an exact half going away from zero (0.125 -> "0.13", while 1.005,
// stored just below the half, -> "1.00"). "NaN" / "Infinity" for non-finite.
QString formatFixedMagnitude(double value, int decimals);

// Comma-groups the part before the first "." and keeps the rest unchanged.
QString formatWithCommas(QStringView text);

}  // namespace cw
