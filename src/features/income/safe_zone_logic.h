#pragma once

#include <QString>
#include <optional>

#include "core/utils/income_prediction_service.h"

namespace cw {

// How much of the safe-to-spend amount this month's spending has used.
struct SafeZoneProgress {
  enum class Band { exceeded, nearLimit, fine };
  double share = 0;  // 0 to 1
  int percent = 0;   // share × 100, halves away from zero
  bool exceeded = false;
  Band band = Band::fine;
};

// Nothing safe to spend counts as fully used; from a share of 0.8 the bar
// warns.
SafeZoneProgress safeZoneProgress(double safeToSpend, double spent);

// The prediction card's texts: the caption by income type, "Mar 5" or
// "Mar 5 - Mar 19" for a window, and "80%".
QString predictionCaption(const QString& incomeType);
QString predictionDateText(const IncomePredictionResult& result);
QString predictionConfidenceText(double confidence);

}  // namespace cw
