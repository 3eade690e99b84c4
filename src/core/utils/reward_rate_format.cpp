/*
 * Writes reward rates as short texts. The badge, slider and summary texts all take their number
 * from rewardValueText, and any unit other than points or miles is shown as a percentage.
 */
#include "core/utils/reward_rate_format.h"

#include <cmath>

namespace cw {

QString rewardValueText(double value) {
  // The bound keeps the cast within qint64's range; larger values and NaN take the formatting
  // below.
  if (value == std::floor(value) && std::abs(value) < 1e15) return QString::number(static_cast<qint64>(value));
  // Rounding can still end in a zero: 1.96 gives "2.0".
  return QString::number(value, 'f', 1);
}

QString rewardBadgeText(double value, const QString& unit) {
  if (unit == u"points") return rewardValueText(value) + QStringLiteral("x pts");
  if (unit == u"miles") return rewardValueText(value) + QStringLiteral("x mi");
  return rewardValueText(value) + QLatin1Char('%');
}

QString rewardSliderText(double value, const QString& unit) {
  if (unit == u"points") return rewardValueText(value) + QStringLiteral("x pts");
  if (unit == u"miles") return rewardValueText(value) + QStringLiteral("x miles");
  return rewardValueText(value) + QLatin1Char('%');
}

QString rewardSummaryText(double value, const QString& unit, const QString& label) {
  return rewardSliderText(value, unit) + QLatin1Char(' ') + label;
}

QString rewardRateLabel(const std::optional<QString>& categoryName, const std::optional<QString>& siteName) {
  // An empty name counts as missing, so the next choice is tried.
  if (categoryName && !categoryName->isEmpty()) return *categoryName;
  if (siteName && !siteName->isEmpty()) return *siteName;
  return QString::fromLatin1(kBaseRewardLabel);
}

}  // namespace cw
