/*
 * Answers heightForWidth() from a small ring of width and height pairs, good while a snapshot of
 * the label's inputs compares equal; event() voids the ring for changes the snapshot cannot show.
 */
#include "shared/widgets/wrapped_label.h"

#include <QEvent>

namespace cw {

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

WrappedLabel::Inputs WrappedLabel::inputs() const {
  return {text(),  font(),           textFormat(),      alignment(),     wordWrap(),
          indent(), margin(),        contentsMargins(), frameWidth(),    minimumSize(),
          maximumWidth(), layoutDirection(), !pixmap().isNull(), buddy()};
}

int WrappedLabel::heightForWidth(int width) const {
  const Inputs now = inputs();
  // Comparing on each call catches any changed input, whichever setter changed it.
  if (!valid_ || !(now == cachedFor_)) {
    cachedFor_ = now;
    heights_.fill(QSize(-1, 0));
    next_ = 0;
    valid_ = true;
  }
  for (const QSize& h : heights_)
    if (h.width() == width) return h.height();
  const int height = QLabel::heightForWidth(width);
  heights_[size_t(next_)] = QSize(width, height);
  // Slots 0 to 5 fill in turn, so a seventh width replaces the oldest.
  next_ = (next_ + 1) % kRemembered;
  return height;
}

bool WrappedLabel::event(QEvent* e) {
  // The screen's metrics and the style's sizes are not among the inputs.
  switch (e->type()) {
    case QEvent::StyleChange:
    case QEvent::Polish:
    case QEvent::ScreenChangeInternal:
    case QEvent::ApplicationFontChange:
      valid_ = false;
      break;
    default:
      break;
  }
  return QLabel::event(e);
}

}  // namespace cw
