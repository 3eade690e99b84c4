#pragma once

#include <QPixmap>
#include <functional>

class QEvent;
class QPainter;
class QWidget;

namespace cw {

// A chart's last picture at its widget's size: a paint that changes nothing
// (the window's next frame, a grab) copies it instead of drawing the chart
// again. Dropped on any change of what the chart shows.
class KeptPicture {
 public:
  void drop() { pixmap_ = QPixmap(); }
  // A change of the widget's font, palette or style drops the picture.
  void dropOn(const QEvent* e);
  // Paints `w` from the kept picture, drawn first by `draw` into a clear
  // picture of the widget's size when none is kept for it.
  void paint(QWidget* w, const std::function<void(QPainter&)>& draw);

 private:
  QPixmap pixmap_;
};

}  // namespace cw
