#pragma once

#include <QPointF>
#include <optional>
#include <vector>

namespace cw {

// The net-worth sparkline over a W × H area: slots evenly spaced by month,
// an empty slot breaking the line (gaps are never bridged). Each fill
// polygon starts on the bottom edge under its segment's first point; only a
// segment ending in the last slot drops straight down from it, the others
// close back to their start.
struct SparklineGeometry {
  std::vector<std::vector<QPointF>> lines;
  std::vector<std::vector<QPointF>> fills;
};
// Nothing with fewer than two values.
SparklineGeometry sparklineGeometry(const std::vector<std::optional<double>>& slots, double width, double height);

}  // namespace cw
