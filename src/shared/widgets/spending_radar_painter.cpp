/*
 * Draws a radar chart in three layers: the grid, the value polygon, then the labels on top. The
 * geometry lives in static functions of the canvas size, axis index and axis count, and paint uses
 * the same functions, so callers can compute the positions it draws at. Everything is measured
 * from the canvas centre with one shared radius.
 */
#include "shared/widgets/spending_radar_painter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace cw {
namespace {

constexpr double kLabelWrap = 80;
constexpr int kLabelFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;

// The quarter turn taken off puts axis 0 at the top, and since y grows downwards the angles run
// clockwise: with n = 4, axis 1 has angle 0 and points right.
double angleOf(int i, int n) { return 2 * std::numbers::pi * i / n - std::numbers::pi / 2; }

}  // namespace

// A pixelSize of 16 gives 12 pt; zero or less leaves the font's own size alone.
QFont RadarLabelStyle::resolvedFont() const {
  QFont f = font;
  // Fixed scale: logical pixels at 96 dpi, whatever the text-size setting.
  if (pixelSize > 0) f.setPointSizeF(pixelSize * 0.75);
  return f;
}

// The 32 pixels are room for the labels: a 200 x 160 canvas gives 80 - 32 = 48.
double SpendingRadarPainter::radius(const QSizeF& size) { return std::min(size.width(), size.height()) / 2 - 32; }

QPointF SpendingRadarPainter::pointOnAxis(const QSizeF& size, int i, int n, double distance) {
  const double t = angleOf(i, n);
  return {size.width() / 2 + distance * std::cos(t), size.height() / 2 + distance * std::sin(t)};
}

QPointF SpendingRadarPainter::vertex(const QSizeF& size, int i, int n, double value) {
  // With a radius of 48, a value of 0.75 lies at 24; negative values stay at the centre.
  return pointOnAxis(size, i, n, radius(size) * std::clamp(value / 1.5, 0.0, 1.0));
}

QSizeF SpendingRadarPainter::labelSize(const QString& text, const QFont& font) {
  const QFontMetricsF m(font);
  // The huge height leaves the wrap width as the only limit on the layout.
  return m.boundingRect(QRectF(0, 0, kLabelWrap, 1e6), kLabelFlags, text).size();
}

QRectF SpendingRadarPainter::labelRect(const QSizeF& canvas, int i, int n, const QSizeF& labelSize) {
  const QPointF anchor = pointOnAxis(canvas, i, n, radius(canvas) + 8);
  const double c = std::cos(angleOf(i, n));
  const double w = labelSize.width();
  const double h = labelSize.height();
  // Labels grow away from the chart: left of centre they end at the anchor, right of centre they
  // start there. The 0.1 band centres labels near the vertical, where the cosine may be a tiny
  // nonzero number.
  double x = c < -0.1 ? anchor.x() - w : c > 0.1 ? anchor.x() : anchor.x() - w / 2;
  double y = anchor.y() - h / 2;
  // Not std::clamp: when the label is larger than the canvas the range is empty.
  x = std::max(0.0, std::min(x, canvas.width() - w));
  y = std::max(0.0, std::min(y, canvas.height() - h));
  return {x, y, w, h};
}

void SpendingRadarPainter::paint(QPainter& p, const QSizeF& size) const {
  const int n = axes ? int(axes->size()) : 0;
  if (n == 0) return;
  const double r = radius(size);
  const QPointF centre(size.width() / 2, size.height() / 2);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);

  QPen grid(gridColor, 0.8);
  p.setPen(grid);
  p.setBrush(Qt::NoBrush);
  for (int k = 1; k <= 4; ++k) {
    QPolygonF ring;
    for (int i = 0; i < n; ++i) ring << pointOnAxis(size, i, n, r * k / 4);
    // Ring k stands for the value 1.5 * k / 4, so the rings are 0.375 apart.
    p.drawPolygon(ring);
  }
  for (int i = 0; i < n; ++i) p.drawLine(centre, pointOnAxis(size, i, n, r));

  QPolygonF shape;
  for (int i = 0; i < n; ++i) shape << vertex(size, i, n, (*axes)[size_t(i)].value);
  QColor fill = spendColor;
  // Scales the colour's own alpha, so a translucent colour stays proportionally lighter and the
  // grid shows through.
  fill.setAlphaF(float(spendColor.alphaF() * 0.28));
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPolygon(shape);
  QPen stroke(spendColor, 2);
  stroke.setJoinStyle(Qt::RoundJoin);
  p.setPen(stroke);
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(shape);

  if (labelStyle.pixelSize != 0) {
    const QFont font = labelStyle.resolvedFont();
    p.setFont(font);
    p.setPen(labelStyle.color);
    for (int i = 0; i < n; ++i) {
      const QString& text = (*axes)[size_t(i)].label;
      // Measured with the font and flags used for drawing, so the text wraps the same way in its
      // box.
      const QRectF box = labelRect(size, i, n, labelSize(text, font));
      p.drawText(box, kLabelFlags, text);
    }
  }
  p.restore();
}

bool SpendingRadarPainter::shouldRepaint(const SpendingRadarPainter& old) const {
  return axes != old.axes || spendColor != old.spendColor || gridColor != old.gridColor;
}

}  // namespace cw
