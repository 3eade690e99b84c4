/*
 * Fills a borderless rounded square with a colour, putting the painter's settings back afterwards;
 * the label widget draws itself through the same routine, over its whole area.
 */
#include "shared/widgets/color_square.h"

#include <QPainter>

namespace cw {

void paintColorSquare(QPainter& p, const QRectF& rect, const QColor& color) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawRoundedRect(rect, 3, 3);
  p.restore();
}

ColorSquare::ColorSquare(const QColor& color, QWidget* parent) : QLabel(parent), color_(color) {}

void ColorSquare::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintColorSquare(p, QRectF(rect()), color_);
}

}  // namespace cw
