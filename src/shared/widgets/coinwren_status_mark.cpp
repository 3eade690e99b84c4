/*
 * Draws a notebook cover with spine, ruled page and a status dot, with each measure a fraction of
 * the square's side so that it scales to any size. The widget keeps a level, repaints when it
 * changes and leaves the drawing to `paintStatusMark`.
 */
#include "shared/widgets/coinwren_status_mark.h"

#include <QPainter>
#include <QPainterPath>

namespace cw {
namespace {

// How far the halo reaches past the top and right edges, per side length.
constexpr double kHaloOverhang = 0.24 - 0.187;

}  // namespace

QColor statusDotColor(StatusLevel level) {
  switch (level) {
    case StatusLevel::needsAttention: return QColor(0xC0, 0x39, 0x2B);
    case StatusLevel::inProgress: return QColor(0xD9, 0xA2, 0x1B);
    case StatusLevel::done: return QColor(0x3F, 0xB5, 0x8F);
  }
  // Reached only by a value outside the enum, which is shown as done.
  return QColor(0x3F, 0xB5, 0x8F);
}

void paintStatusMark(QPainter& p, const QRectF& sq, StatusLevel level) {
  const double w = sq.width();
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  QPainterPath cover;
  cover.addRoundedRect(sq, 0.16 * w, 0.16 * w);
  p.fillPath(cover, QColor(0x1F, 0x5C, 0x50));
  // The spine: the cover's left edge, clipped to its rounded shape.
  p.save();
  p.setClipPath(cover);
  p.fillRect(QRectF(sq.left(), sq.top(), 0.14 * w, sq.height()), QColor(0x17, 0x3F, 0x37));
  p.restore();
  const double inset = 0.13 * w;
  // The page starts 0.4 of an inset past the spine and ends a full inset before the right edge:
  // from 0.192 to 0.87 of the width.
  const QRectF page(sq.left() + 0.14 * w + 0.4 * inset, sq.top() + inset,
                    sq.width() - 0.14 * w - 0.4 * inset - inset, sq.height() - 2 * inset);
  p.setBrush(QColor(0xF4, 0xEF, 0xE6));
  p.drawRoundedRect(page, 0.04 * w, 0.04 * w);
  QColor rule(0x8C, 0x99, 0xA6);
  rule.setAlphaF(0.55f);
  p.setPen(QPen(rule, 0.045 * sq.height(), Qt::SolidLine, Qt::RoundCap));
  const double bandTop = page.top() + 0.1 * sq.height();
  // Three equal bands with a rule in the middle of each: for a side of 100 the page spans 13 to
  // 87, the bands start at 23 and are 18 high, so the rules lie at 32, 50 and 68.
  const double band = (page.height() - 0.2 * sq.height()) / 3.0;
  for (int i = 0; i < 3; ++i) {
    const double y = bandTop + band * (i + 0.5);
    p.drawLine(QPointF(page.left() + 0.06 * w, y), QPointF(page.right() - 0.1 * w, y));
  }
  const QPointF dot(sq.right() - 0.187 * w, sq.top() + 0.187 * w);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // The halo is the larger circle and has to be painted first; the dot then leaves a white rim of
  // 0.02 of the width.
  p.drawEllipse(dot, 0.24 * w, 0.24 * w);
  p.setBrush(statusDotColor(level));
  p.drawEllipse(dot, 0.22 * w, 0.22 * w);
  p.restore();
}

CoinwrenStatusMark::CoinwrenStatusMark(StatusLevel level, int size, QWidget* parent) : QWidget(parent), level_(level) {
  setFixedSize(size, size);
}

void CoinwrenStatusMark::setLevel(StatusLevel level) {
  if (level == level_) return;
  level_ = level;
  update();
}

void CoinwrenStatusMark::paintEvent(QPaintEvent*) {
  ++paints_;
  QPainter p(this);
  // The dot's halo overhangs the cover's corner; keep it inside the widget.
  const double side = width() / (1.0 + kHaloOverhang);
  // Bottom left, so that the overhang falls inside at the top and right: a 42-pixel widget gives a
  // side of about 39.9 and leaves 2.1 pixels for the halo.
  paintStatusMark(p, QRectF(0, width() - side, side, side), level_);
}

}  // namespace cw
