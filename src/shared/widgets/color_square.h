#pragma once

#include <QColor>
#include <QLabel>

namespace cw {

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
