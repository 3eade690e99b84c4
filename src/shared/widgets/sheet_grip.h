#pragma once

#include <QWidget>
#include <functional>

namespace cw {

// The grip at the top of a draggable bottom sheet ("dragHandle"): a 36 by 4
// bar; dragging it changes the share of the window height the sheet takes.
class DragSheetGrip : public QWidget {
 public:
  DragSheetGrip(QWidget* sheet, std::function<double()> fraction, std::function<void(double)> setFraction);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  QWidget* sheet_;
  std::function<double()> fraction_;
  std::function<void(double)> setFraction_;
  qreal startY_ = 0;
  double startFraction_ = 0;
};

// Asks the overlay holding `sheet` to lay its surface out again (after the
// sheet's wished height changed).
void relayoutSheet(QWidget* sheet);

}  // namespace cw
