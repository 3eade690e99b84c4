#include "shared/widgets/fitting_scroll_area.h"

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
  QSize sizeHint() const override {
    const QSize hint = widget()->sizeHint();
    const int width = std::max(viewport()->width(), hint.width());
    return {hint.width(), widget()->hasHeightForWidth() ? widget()->heightForWidth(width) : hint.height()};
  }
};

}  // namespace

QScrollArea* makeFittingScrollArea(QWidget* body) { return new BodyFittingScrollArea(body); }

}  // namespace cw
