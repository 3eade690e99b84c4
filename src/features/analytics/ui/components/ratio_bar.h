#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace cw {

// A rounded track filled from the left to a ratio (held between 0 and 1).
class RatioBar : public QWidget {
  Q_OBJECT
 public:
  RatioBar(double ratio, QColor fill, QColor track, int height, QWidget* parent = nullptr);
  double ratio() const { return ratio_; }
  const QColor& fillColor() const { return fill_; }
  // The bar as drawn in `r`, for a widget that paints one of its own.
  static void paint(QPainter& p, const QRectF& r, double ratio, const QColor& fill, const QColor& track);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double ratio_;
  QColor fill_;
  QColor track_;
};

}  // namespace cw
