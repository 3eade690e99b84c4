/*
 * Converts between a yearly percentage and a monthly fraction; each function undoes the other.
 */
#include "shared/finance/apy_rate.h"

#include <cmath>

namespace cw {

double monthlyRateOf(double apyPercent) { return std::pow(1 + apyPercent / 100.0, 1.0 / 12.0) - 1; }

double apyPercentOf(double monthlyRate) { return (std::pow(1 + monthlyRate, 12.0) - 1) * 100.0; }

}  // namespace cw
