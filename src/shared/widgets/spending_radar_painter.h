#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;

namespace cw {

// One arm of the spending shape: 0 is the centre, 1.5 and more the outer ring.
struct RadarAxisData {
  QString label;
  double value = 0;
  bool operator==(const RadarAxisData&) const = default;
};
using RadarAxes = std::shared_ptr<const std::vector<RadarAxisData>>;

struct RadarLabelStyle {
  QFont font;
  QColor color;
  // Size in logical pixels; 0 draws no labels (the home tile), below 0 keeps the font's.
  double pixelSize = -1;
  QFont resolvedFont() const;
};

// The spending shape: grid rings and spokes, the filled polygon, the labels.
class SpendingRadarPainter {
 public:
  RadarAxes axes;
  QColor spendColor;
  QColor gridColor;
  RadarLabelStyle labelStyle;

  void paint(QPainter& p, const QSizeF& size) const;
  // A different axes list (by identity) or another colour; the label style is not compared.
  bool shouldRepaint(const SpendingRadarPainter& old) const;

  // R = min(W, H)/2 - 32.
  static double radius(const QSizeF& size);
  // The point at a distance along axis i of n (axis 0 up, clockwise).
  static QPointF pointOnAxis(const QSizeF& size, int i, int n, double distance);
  // Vertex of a value: at R * clamp(value / 1.5, 0, 1).
  static QPointF vertex(const QSizeF& size, int i, int n, double value);
  // Where a label of that size goes for axis i, kept inside the canvas when it fits.
  static QRectF labelRect(const QSizeF& canvas, int i, int n, const QSizeF& labelSize);
  // The laid-out size of a label (wrapped at 80).
  static QSizeF labelSize(const QString& text, const QFont& font);
};

}  // namespace cw
