/*
 * Scales the slots that hold a value into points and splits them at empty slots, growing each line
 * and its fill polygon together so both lists keep the same length and order.
 */
#include "features/dashboard/sparkline_geometry.h"

#include <algorithm>

namespace cw {

SparklineGeometry sparklineGeometry(const std::vector<std::optional<double>>& slots, double width, double height) {
  SparklineGeometry g;
  std::vector<double> values;
  for (const auto& s : slots)
    if (s) values.push_back(*s);
  if (values.size() < 2) return g;
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  const double min = *lo;
  const double range = *hi - min;
  const std::size_t n = slots.size();
  bool open = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!slots[i]) {
      open = false;
      continue;
    }
    const double x = n > 1 ? width * double(i) / double(n - 1) : width * 0.5;
    // Equal values would divide by zero, so a flat series sits at mid height.
    const double v = range == 0 ? 0.5 : (*slots[i] - min) / range;
    // Y grows downward, so at height 100 the values 10, 20 and 30 land at 90, 50 and 10.
    const QPointF p(x, 0.9 * height - v * 0.8 * height);
    if (!open) {
      g.lines.push_back({});
      g.fills.push_back({QPointF(x, height)});
      open = true;
    }
    g.lines.back().push_back(p);
    g.fills.back().push_back(p);
  }
  if (slots.back()) g.fills.back().push_back(QPointF(g.lines.back().back().x(), height));
  return g;
}

}  // namespace cw
