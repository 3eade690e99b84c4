/*
 * Paints a horizontal bar with round ends, through one static function that the widget itself and
 * other painters share.
 */
#include "features/analytics/ui/components/ratio_bar.h"

#include <QPainter>
#include <algorithm>

namespace cw {

RatioBar::RatioBar(double ratio, QColor fill, QColor track, int height, QWidget* parent)
    : QWidget(parent), ratio_(std::clamp(ratio, 0.0, 1.0)), fill_(std::move(fill)), track_(std::move(track)) {
  setFixedHeight(height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RatioBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint(p, rect(), ratio_, fill_, track_);
}

// The ratio is not clamped here as it is in the constructor, so a direct caller must keep it at 1
// or below.
void RatioBar::paint(QPainter& p, const QRectF& r, double ratio, const QColor& fill, const QColor& track) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const double radius = r.height() / 2;
  p.setBrush(track);
  p.drawRoundedRect(r, radius, radius);
  if (ratio > 0) {
    p.setBrush(fill);
    // The fill is at least as wide as the bar is high, which keeps it round: at 200 by 8, a ratio
    // of 0.01 draws 8, not 2.
    p.drawRoundedRect(QRectF(r.left(), r.top(), std::max(r.height(), r.width() * ratio), r.height()), radius, radius);
  }
  p.restore();
}

}  // namespace cw
