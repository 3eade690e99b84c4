/*
 * Paints a rounded track and over it a fill as wide as the share, from values set once in the
 * constructor.
 */
#include "shared/widgets/share_bar.h"

#include <QPainter>
#include <algorithm>

namespace cw {

ShareBar::ShareBar(double share, QColor fill, int height, QColor track, QWidget* parent)
    : QWidget(parent), share_(share), fill_(std::move(fill)), track_(std::move(track)) {
  setFixedHeight(height);
  setProperty("share", share);
  setProperty("barColor", fill_);
}

void ShareBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const qreal radius = std::min(4.0, height() / 2.0);
  p.setBrush(track_);
  p.drawRoundedRect(rect(), radius, radius);
  // Only painting clamps: a share of 1.5 fills the whole width while share() still returns 1.5.
  const QRectF done(0, 0, width() * std::clamp(share_, 0.0, 1.0), height());
  if (done.width() <= 0) return;
  p.setBrush(fill_);
  p.drawRoundedRect(done, radius, radius);
}

}  // namespace cw
