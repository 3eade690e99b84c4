#pragma once

namespace cw {

// One point of a chart series in the chart's own units.
struct ChartPoint {
  double x = 0;
  double y = 0;
  bool operator==(const ChartPoint&) const = default;
};

}  // namespace cw
