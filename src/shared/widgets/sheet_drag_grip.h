#pragma once

#include <QWidget>
#include <functional>

namespace cw {

// The grip at the top of a draggable bottom sheet (a 36 by 4 bar): dragging it
// moves the sheet's share of the window height; the sheet keeps its limits.
class SheetDragGrip : public QWidget {
 public:
  SheetDragGrip(QWidget* sheet, std::function<double()> fraction, std::function<void(double)> setFraction);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  std::function<double()> fraction_;
  std::function<void(double)> setFraction_;
  qreal pressY_ = 0;
  double pressFraction_ = 0;
};

}  // namespace cw
