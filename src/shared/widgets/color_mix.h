#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

namespace cw {

// `color` at `alpha` opacity (held to 0 to 1: an animation may overshoot).
inline QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
  return color;
}

// `color` with its own opacity scaled by `alpha` (0 to 1).
inline QColor withScaledAlpha(const QColor& color, double alpha) {
  QColor c = color;
  c.setAlphaF(float(color.alphaF() * alpha));
  return c;
}

// `top` laid at `alpha` opacity over the opaque `base`: tinted cards and
// rows that must not let what is behind them show through.
inline QColor colorOver(const QColor& top, double alpha, const QColor& base) {
  auto mix = [&](int a, int b) { return int(std::lround(a * alpha + b * (1 - alpha))); };
  return QColor(mix(top.red(), base.red()), mix(top.green(), base.green()), mix(top.blue(), base.blue()));
}

}  // namespace cw
