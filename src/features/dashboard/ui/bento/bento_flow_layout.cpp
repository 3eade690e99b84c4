/*
 * Places the home tiles row by row, with one routine, place(), serving both measuring and moving.
 * heightForWidth() runs it without touching the items and setGeometry() runs it for real, so the
 * height reported matches the rows laid out. The layout owns its item wrappers but not the widgets
 * inside them.
 */
#include "features/dashboard/ui/bento/bento_flow_layout.h"

#include <QWidget>
#include <QWidgetItem>

#include "features/dashboard/dashboard_tile_config.h"

namespace cw {

BentoFlowLayout::BentoFlowLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(bento::kGap);
}

BentoFlowLayout::~BentoFlowLayout() {
  // Deleting a QWidgetItem leaves its widget alive; that belongs to its parent.
  for (Item& i : items_) delete i.item;
}

void BentoFlowLayout::setEntries(const std::vector<Entry>& entries) {
  for (Item& i : items_) delete i.item;
  items_.clear();
  for (const Entry& e : entries) {
    // setParent() hides a widget, so the show() below has to come after it.
    if (QWidget* parent = parentWidget(); parent && e.widget->parentWidget() != parent) e.widget->setParent(parent);
    items_.push_back({new QWidgetItem(e.widget), e.size});
    e.widget->show();
  }
  invalidate();
}

void BentoFlowLayout::setWide(bool wide) {
  if (wide == wide_) return;
  wide_ = wide;
  invalidate();
}

int BentoFlowLayout::spanAt(int index, int gridWidth) const {
  const double col = bento::columnWidth(gridWidth, bento::columns(wide_));
  // The index must be in range, as at() throws otherwise.
  const Item& i = items_.at(size_t(index));
  return i.size ? bento::span(*i.size, wide_, col) : bento::addSlotSpan(wide_, col);
}

// An item added through the plain QLayout interface has no size and so spans like the add slot.
void BentoFlowLayout::addItem(QLayoutItem* item) { items_.push_back({item, std::nullopt}); }

QLayoutItem* BentoFlowLayout::itemAt(int index) const {
  return index >= 0 && index < int(items_.size()) ? items_[size_t(index)].item : nullptr;
}

QLayoutItem* BentoFlowLayout::takeAt(int index) {
  if (index < 0 || index >= int(items_.size())) return nullptr;
  // Ownership of the item passes to the caller, and the widget stays where it is.
  QLayoutItem* item = items_[size_t(index)].item;
  items_.erase(items_.begin() + index);
  return item;
}

QSize BentoFlowLayout::sizeHint() const {
  const int w = parentWidget() ? std::max(parentWidget()->width(), 1) : 600;
  return {w, heightForWidth(w)};
}

void BentoFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  place(rect, true);
}

int BentoFlowLayout::place(const QRect& rect, bool apply) const {
  const int gridWidth = rect.width();
  const double col = bento::columnWidth(gridWidth, bento::columns(wide_));
  int x = 0, y = 0, rowHeight = 0;
  for (int i = 0; i < int(items_.size()); ++i) {
    QLayoutItem* item = items_[size_t(i)].item;
    // Hidden widgets count as empty and take neither a column nor a gap.
    if (item->isEmpty()) continue;
    const int w = bento::spanWidth(spanAt(i, gridWidth), col);
    // The first tile of a row is placed even if it is too wide, which avoids an empty row above
    // it. In a 400 wide grid with gaps of 12, a second 194 tile starts at 206, ends exactly at 400
    // and stays.
    if (x > 0 && x + w > gridWidth) {
      x = 0;
      y += rowHeight + bento::kGap;
      rowHeight = 0;
    }
    const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
    if (apply) item->setGeometry(QRect(rect.x() + x, rect.y() + y, w, h));
    x += w + bento::kGap;
    // A row is as tall as its tallest tile, and the next row starts below that.
    rowHeight = std::max(rowHeight, h);
  }
  return y + rowHeight;
}

}  // namespace cw
