/*
 * Turns spending and income prediction figures into the values and texts that the safe zone and
 * prediction cards show. Each function works from its arguments alone and keeps no state, so they
 * can be called in any order.
 */
#include "features/income/safe_zone_logic.h"

#include <algorithm>
#include <cmath>

#include "core/utils/date_formatter.h"

namespace cw {

SafeZoneProgress safeZoneProgress(double safeToSpend, double spent) {
  SafeZoneProgress p;
  // Testing for a positive amount also keeps the division away from zero. With 200 safe and 170
  // spent the share is 0.85, so 85 percent and nearLimit; with 250 spent the share stops at 1.0
  // and exceeded is set.
  p.share = safeToSpend > 0 ? std::clamp(spent / safeToSpend, 0.0, 1.0) : 1.0;
  p.percent = int(std::round(p.share * 100));  // std::round takes halves away from zero
  p.exceeded = safeToSpend > 0 && spent > safeToSpend;
  // With nothing safe to spend the band is nearLimit, not exceeded.
  p.band = p.exceeded ? SafeZoneProgress::Band::exceeded
           : p.share >= 0.8 ? SafeZoneProgress::Band::nearLimit
                            : SafeZoneProgress::Band::fine;
  return p;
}

QString predictionCaption(const QString& incomeType) {
  if (incomeType == QLatin1String("salary")) return QStringLiteral("Next paycheck");
  if (incomeType == QLatin1String("gig")) return QStringLiteral("Next payment window");
  if (incomeType == QLatin1String("retirement")) return QStringLiteral("Next retirement deposit");
  if (incomeType == QLatin1String("seasonal")) return QStringLiteral("Next seasonal payment");
  return QStringLiteral("Next income");
}

QString predictionDateText(const IncomePredictionResult& result) {
  QString text = formatDayMonth(result.predictedDate);
  if (result.rangeEnd) text += QStringLiteral(" - ") + formatDayMonth(*result.rangeEnd);
  return text;
}

QString predictionConfidenceText(double confidence) {
  return QString::number(int(std::round(confidence * 100))) + QLatin1Char('%');
}

}  // namespace cw
