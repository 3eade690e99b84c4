/*
 * Reports the size of the inner widget as its own, so that a surrounding layout can give it the
 * full height.
 */
#include "features/income/ui/components/fitting_scroll_area.h"

#include <QPointer>
#include <QTimer>

namespace cw {

FittingScrollArea::FittingScrollArea(QWidget* body, QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidget(body);
}

QSize FittingScrollArea::sizeHint() const {
  const QSize inner = widget() ? widget()->sizeHint() : QSize();
  return {inner.width() + 2 * frameWidth(), inner.height() + 2 * frameWidth()};
}

int FittingScrollArea::heightForWidth(int width) const {
  const QWidget* inner = widget();
  if (!inner) return 0;
  // The frame is taken off the width before the content is asked and added back to the height, so
  // both sides measure the same area.
  const int w = width - 2 * frameWidth();
  return (inner->hasHeightForWidth() ? inner->heightForWidth(w) : inner->sizeHint().height()) + 2 * frameWidth();
}

void FittingScrollArea::refitSoon() {
  QPointer<FittingScrollArea> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->updateGeometry();
  });
}

}  // namespace cw
