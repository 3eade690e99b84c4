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
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QRectF r = rect();
  const double radius = r.height() / 2;
  p.setBrush(track_);
  p.drawRoundedRect(r, radius, radius);
  if (ratio_ <= 0) return;
  p.setBrush(fill_);
  p.drawRoundedRect(QRectF(r.left(), r.top(), std::max(r.height(), r.width() * ratio_), r.height()), radius, radius);
}

}  // namespace cw
