/*
 * With long presses enabled, a left press starts a one-shot timer; if it fires while the chip is
 * down, `longPressed` is emitted and the release is swallowed, otherwise the release is an
 * ordinary click.
 */
#include "shared/widgets/chip_button.h"

#include <QMouseEvent>

#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

ChipButton::ChipButton(const QString& text, QWidget* parent) : QPushButton(literalAmpersands(text), parent) {
  setProperty("chip", true);
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  timer_.setSingleShot(true);
  timer_.setInterval(kLongPressMs);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // Dragging off the chip lifts it, so such a press never counts as long.
    if (!isDown()) return;
    longFired_ = true;
    Q_EMIT longPressed();
  });
}

void ChipButton::mousePressEvent(QMouseEvent* e) {
  longFired_ = false;
  if (longPress_ && e->button() == Qt::LeftButton) timer_.start();
  QPushButton::mousePressEvent(e);
}

void ChipButton::mouseReleaseEvent(QMouseEvent* e) {
  timer_.stop();
  if (longFired_) {
    // The press was taken as a long press: it is not also a click.
    longFired_ = false;
    // The base handler is skipped, so the chip is raised here.
    setDown(false);
    e->accept();
    return;
  }
  QPushButton::mouseReleaseEvent(e);
}

}  // namespace cw
