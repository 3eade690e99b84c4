#pragma once

#include <QColor>
#include <QLabel>
#include <QRectF>

class QPainter;

namespace cw {

// Paints a colour square with 3-pixel corners into `rect`, for an item that
// draws its own parts.
void paintColorSquare(QPainter& p, const QRectF& rect, const QColor& color);

// A small square of a colour with 3-pixel corners, painted: a sheet per
// square was parsed and polished row by row. Sized by its maker.
class ColorSquare : public QLabel {
  Q_OBJECT
 public:
  explicit ColorSquare(const QColor& color, QWidget* parent = nullptr);
  QColor color() const { return color_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QColor color_;
};

}  // namespace cw
