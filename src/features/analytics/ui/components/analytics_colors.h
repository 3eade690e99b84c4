#pragma once

#include <QColor>

namespace cw {

// Money received, saved or paid off in the insights.
inline constexpr QRgb kAnalyticsGreen = 0xFF2E9D47;

}  // namespace cw
