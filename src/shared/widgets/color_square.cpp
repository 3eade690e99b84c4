#include "shared/widgets/color_square.h"

#include <QPainter>

namespace cw {

ColorSquare::ColorSquare(const QColor& color, QWidget* parent) : QLabel(parent), color_(color) {}

void ColorSquare::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(color_);
  p.drawRoundedRect(QRectF(rect()), 3, 3);
}

}  // namespace cw
