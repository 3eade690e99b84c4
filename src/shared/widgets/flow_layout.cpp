/*
 * A wrapping layout whose placing and measuring share one routine, doLayout, so the height
 * reported for a width matches what setGeometry then lays out. The layout owns its items from
 * addItem until takeAt hands them back.
 */
#include "shared/widgets/flow_layout.h"

#include <QWidget>

#include "shared/widgets/widget_helpers.h"

namespace cw {

FlowLayout::FlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), hSpacing_(hSpacing), vSpacing_(vSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
  // The null past the end is what stops the destructor's loop.
  if (index < 0 || index >= items_.size()) return nullptr;
  return items_.takeAt(index);
}

void FlowLayout::clear() {
  clearLayoutLater(this);
  invalidate();
}

// Room for the largest single item, not their sum, since the others can wrap.
QSize FlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
  // One line of everything: the widest the layout would like to be.
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize s = item->sizeHint();
    width += s.width() + (width > 0 ? hSpacing_ : 0);
    height = std::max(height, s.height());
  }
  const QMargins m = contentsMargins();
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  doLayout(rect, false);
}

int FlowLayout::doLayout(const QRect& rect, bool testOnly) const {
  const QMargins m = contentsMargins();
  const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
  int x = area.x();
  int y = area.y();
  int lineHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize s = item->sizeHint();
    // The first item of a line never wraps, even if too wide. QRect::right() is x + width - 1,
    // hence the + 1: in a width of 100, two items of 46 with spacing 8 end at exactly 100 and
    // share a line.
    if (x > area.x() && x + s.width() > area.right() + 1) {
      x = area.x();
      y += lineHeight + vSpacing_;
      lineHeight = 0;
    }
    if (!testOnly) item->setGeometry(QRect(QPoint(x, y), s));
    x += s.width() + hSpacing_;
    lineHeight = std::max(lineHeight, s.height());
  }
  // Subtracting rect.y() turns the bottom edge into a height.
  return y + lineHeight - rect.y() + m.bottom();
}

}  // namespace cw
