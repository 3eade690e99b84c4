#include "features/accounts/ui/components/width_layout_list.h"

#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/widgets/defer_first_polish.h"

namespace cw {

WidthLayoutList::WidthLayoutList(QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setAutoFillBackground(false);
}

void WidthLayoutList::rebuild() {
  if (!isVisible()) {
    pending_ = true;
    return;
  }
  pending_ = false;
  // The rows' labels are made apart and placed at once: one polish each, when placed.
  const DeferFirstPolish deferPolish;
  const int w = viewport()->width() > 0 ? viewport()->width() : width();
  key_ = layoutKey(w);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("listContent"));
  content->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  column->setSpacing(0);
  if (QWidget* old = takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  // In place before it is filled: moving a built subtree under a new
  // parent restyles every widget in it once more.
  setWidget(content);
  content_ = content;
  build(column, w);
  column->addStretch(1);
  relayout(w);
}

void WidthLayoutList::rebuildKeepingPlace() {
  const int y = verticalScrollBar()->value();
  rebuild();
  if (y == 0) return;
  // The new content is laid out on the next turn.
  QPointer<WidthLayoutList> self(this);
  QTimer::singleShot(0, this, [self, y] {
    if (self) self->verticalScrollBar()->setValue(y);
  });
}

void WidthLayoutList::showEvent(QShowEvent* e) {
  QScrollArea::showEvent(e);
  if (pending_) rebuild();
}

void WidthLayoutList::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  if (!isVisible()) {
    pending_ = true;
    return;
  }
  const int w = viewport()->width();
  if (!content_ || layoutKey(w) != key_) rebuild();
  else relayout(w);
}

}  // namespace cw
