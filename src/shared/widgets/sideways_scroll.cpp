/*
 * Wraps a widget in a scroll area whose own height tracks the content, leaving only sideways
 * scrolling. fit() works out that height and runs at construction, on each resize and when the
 * content is shown or asks for layout.
 */
#include "shared/widgets/sideways_scroll.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace cw {

namespace {

class SidewaysScroll : public QScrollArea {
 public:
  SidewaysScroll(QWidget* content, int width) {
    setObjectName(QStringLiteral("sidewaysScroll"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    content->setFixedWidth(width);
    setWidget(content);
    content->installEventFilter(this);
    fit();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == widget() && (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Show))
      fit();
    return QScrollArea::eventFilter(watched, e);
  }
  void resizeEvent(QResizeEvent* e) override {
    QScrollArea::resizeEvent(e);
    fit();
  }

 private:
  void fit() {
    QWidget* w = widget();
    if (!w) return;
    const int content = w->hasHeightForWidth() ? w->heightForWidth(w->width()) : w->sizeHint().height();
    // Room for the bar is added only when the content is wider than the box: 600 in a box of 400
    // needs it, 600 in one of 800 does not.
    const int bar = w->width() > viewport()->width() || width() < w->width() ? horizontalScrollBar()->sizeHint().height() : 0;
    const int h = std::max(content, w->minimumSizeHint().height()) + bar;
    // A new height brings another resizeEvent() and so another fit(); this check ends the round
    // once the height agrees.
    if (height() != h) setFixedHeight(h);
  }
};

}  // namespace

QScrollArea* makeSidewaysScroll(QWidget* content, int width) { return new SidewaysScroll(content, width); }

}  // namespace cw
