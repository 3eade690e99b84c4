#include "shared/widgets/fitting_scroll_area.h"

#include <QEvent>
#include <QScrollArea>
#include <algorithm>

namespace cw {

namespace {

class BodyFittingScrollArea : public QScrollArea {
 public:
  explicit BodyFittingScrollArea(QWidget* body) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(body);
  }
  // A body that grows later (rows loaded after the dialog opened) asks its
  // holder for the new height too, not only for new scroll bars.
  bool viewportEvent(QEvent* e) override {
    if (e->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::viewportEvent(e);
  }
  QSize sizeHint() const override {
    const QSize hint = widget()->sizeHint();
    const int width = std::max(viewport()->width(), hint.width());
    return {hint.width(), widget()->hasHeightForWidth() ? widget()->heightForWidth(width) : hint.height()};
  }
};

}  // namespace

QScrollArea* makeFittingScrollArea(QWidget* body) { return new BodyFittingScrollArea(body); }

}  // namespace cw
