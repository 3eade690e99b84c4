/*
 * Turns an account type or a percent value into the name, colour or text to show, by plain lookups
 * that keep no state.
 */
#include "shared/widgets/investment_style.h"

#include "shared/models/option_labels.h"
#include "core/utils/currency_formatter.h"

namespace cw {

namespace {

constexpr QRgb kOtherTypeColor = 0xFF5F6673;

}  // namespace

QString investmentTypeName(const std::optional<QString>& accountType) {
  return accountType ? kInvestmentTypeLabel(*accountType) : QStringLiteral("Investment");
}

QColor investmentTypeColor(const std::optional<QString>& accountType) {
  struct TypeColor {
    const char16_t* type;
    QRgb color;
  };
  static constexpr TypeColor kColors[] = {
      {u"401k", 0xFF13715A},  {u"roth_ira", 0xFF7B3FB5}, {u"traditional_ira", 0xFF3949AB},
      {u"brokerage", 0xFF1D6FD1}, {u"hsa", 0xFF00897B},  {u"crypto", 0xFFEF8A00},
  };
  // The match is exact and case-sensitive: "hsa" finds its colour, "HSA" falls through to the
  // grey.
  if (accountType)
    for (const TypeColor& c : kColors)
      if (*accountType == QStringView(c.type)) return QColor::fromRgba(c.color);
  return QColor::fromRgba(kOtherTypeColor);
}

// The sign comes from the unrounded value and the digits from its magnitude, so -12.34 gives "-"
// and "12.3".
QString signedPct(double value) {
  // A comparison, so that -0 reads "+0.0%" while -0.04 reads "-0.0%".
  const QString sign = value >= 0 ? QStringLiteral("+") : QStringLiteral("-");
  return sign + formatFixedMagnitude(value, 1) + u'%';
}

}  // namespace cw
