/*
 * Lists rows that are ordinary widgets but are drawn, not placed: the delegate asks the view for a
 * row's widget and renders it into the row's rectangle. rowWidget() builds a missing widget
 * through the caller's factory, prepared() sizes it under a hidden holder, and built_ owns it.
 * Heights go through a second store keyed by shape, so layout seldom needs a new widget. Both
 * stores hold for one set of rows at one width; setRows() and a change of width empty them.
 */
#include "shared/widgets/widget_rows_view.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/tx_ledger_row.h"

namespace cw {

namespace {

// Rows kept beyond those in sight before far ones are dropped.
constexpr int kKeptRows = 120;

}  // namespace

class WidgetRowsView::Model : public QAbstractListModel {
 public:
  Model(WidgetRowsView* view) : QAbstractListModel(view), view_(view) {}
  int count = 0;
  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count; }
  // Only a reader asks: the row's widget is built for it then.
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::AccessibleTextRole || !index.isValid()) return {};
    return view_->spokenRow(index.row());
  }
  void reset(int n) {
    beginResetModel();
    count = n;
    endResetModel();
  }

 private:
  WidgetRowsView* view_;
};

class WidgetRowsDelegate : public QStyledItemDelegate {
 public:
  explicit WidgetRowsDelegate(WidgetRowsView* view) : QStyledItemDelegate(view), view_(view) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* w = view_->rowWidget(index.row());
    if (!w) return;
    p->save();
    p->translate(option.rect.topLeft());
    // Without DrawWindowBackground the row's own widget is not filled with its palette colour, so
    // what lies behind the list shows through.
    w->render(p, QPoint(), QRegion(), QWidget::DrawChildren);
    p->restore();
    if (option.state & QStyle::State_HasFocus) paintRowFocusRing(*p, option.rect);
    // The line takes the bottom pixel that sizeHint() adds under the same condition; if the two
    // tests differed, it would cover the row's content or leave a gap.
    if (view_->dividerColor_.isValid() && index.row() + 1 < view_->rowCount()) {
      const QRect r = option.rect;
      p->fillRect(QRect(r.left() + view_->dividerInset_, r.bottom(), r.width() - 2 * view_->dividerInset_, 1),
                  view_->dividerColor_);
    }
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const int divider = view_->dividerColor_.isValid() && index.row() + 1 < view_->rowCount() ? 1 : 0;
    return {view_->rowWidth(), view_->rowHeight(index.row()) + divider};
  }

 private:
  WidgetRowsView* view_;
};

WidgetRowsView::WidgetRowsView(QWidget* parent)
    : QListView(parent), model_(new Model(this)), holder_(new QWidget(this)) {
  holder_->hide();
  setModel(model_);
  setItemDelegate(new WidgetRowsDelegate(this));
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(false);
  setFocusPolicy(Qt::StrongFocus);
  readRowsWithIndexWidgets(this);
  viewport()->setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
  verticalScrollBar()->setSingleStep(24);
  // The row widgets sit under the hidden holder and get no mouse events, so a tap is the view's
  // own click.
  connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { Q_EMIT rowTapped(index.row()); });
}

// Members go before the base class deletes its children: built_ frees the row widgets while
// holder_ still lives, and none is deleted twice.
WidgetRowsView::~WidgetRowsView() = default;

void WidgetRowsView::setRows(int count, Factory factory, ShapeOf shapeOf) {
  built_.clear();
  shapeHeights_.clear();
  factory_ = std::move(factory);
  shapeOf_ = std::move(shapeOf);
  // The reset comes last, because whatever asks for rows in answer to it must already meet the new
  // factory and empty stores.
  model_->reset(count);
}

int WidgetRowsView::rowCount() const { return model_->count; }

QString WidgetRowsView::spokenRow(int row) {
  QWidget* w = rowWidget(row);
  if (!w) return {};
  return w->accessibleName().isEmpty() ? childTexts(w) : w->accessibleName();
}

void WidgetRowsView::setCurrentRow(int row) {
  if (row < 0 || row >= model_->count) return;
  selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::NoUpdate);
}

void WidgetRowsView::keyPressEvent(QKeyEvent* e) {
  const bool press = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
  // The keypad's Enter carries KeypadModifier, so that bit is masked out; Ctrl+Return still goes
  // to the base class.
  if (press && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && currentIndex().isValid()) {
    // A held key taps once; its repeats are accepted without a signal.
    if (!e->isAutoRepeat()) Q_EMIT rowTapped(currentIndex().row());
    e->accept();
    return;
  }
  QListView::keyPressEvent(e);
}

int WidgetRowsView::rowWidth() const { return std::max(1, viewport()->width()); }

QWidget* WidgetRowsView::prepared(QWidget* w) {
  // Rows live under a hidden holder: shown to it, but never as windows.
  w->setParent(holder_);
  // Polishing first lets style sheet fonts and paddings count in the height measured below.
  w->ensurePolished();
  const int width = rowWidth();
  const int h = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
  w->resize(width, std::max(1, h));
  w->show();
  // The children need their places now, since the widget may be rendered before any layout event
  // reaches it.
  if (QLayout* l = w->layout()) l->activate();
  return w;
}

QWidget* WidgetRowsView::rowWidget(int row) {
  if (row < 0 || row >= model_->count || !factory_) return nullptr;
  // A stored widget is good for one width, checked here as well as in resizeEvent().
  if (builtWidth_ != rowWidth()) {
    built_.clear();
    builtWidth_ = rowWidth();
  }
  auto it = built_.find(row);
  if (it != built_.end()) return it->second.get();
  QWidget* w = factory_(row);
  if (!w) return nullptr;
  built_.emplace(row, std::unique_ptr<QWidget>(prepared(w)));
  // Trimming starts at the 241st widget. With row 500 at the top it keeps rows 440 to 620, and
  // also the row just built, whose pointer is returned below.
  if (int(built_.size()) > 2 * kKeptRows) {
    const QModelIndex top = indexAt(QPoint(0, 0));
    const int first = top.isValid() ? top.row() : row;
    dropFarRows(first, first + kKeptRows / 2, row);
  }
  return w;
}

// The first row asked of a shape is built and measured for all that share it. Without shapeOf_ the
// height is not stored but read from the row's own widget.
int WidgetRowsView::rowHeight(int row) {
  const int shape = shapeOf_ ? shapeOf_(row) : row;
  if (auto it = shapeHeights_.find(shape); it != shapeHeights_.end()) return it->second;
  QWidget* w = rowWidget(row);
  const int h = w ? w->height() : 0;
  if (shapeOf_) shapeHeights_[shape] = h;
  return h;
}

void WidgetRowsView::dropFarRows(int firstShown, int lastShown, int keep) {
  for (auto it = built_.begin(); it != built_.end();) {
    if (it->first != keep && (it->first < firstShown - kKeptRows / 2 || it->first > lastShown + kKeptRows / 2))
      it = built_.erase(it);
    else
      ++it;
  }
}

void WidgetRowsView::resizeEvent(QResizeEvent* e) {
  QListView::resizeEvent(e);
  // A change of height alone leaves rows and heights valid.
  if (e->oldSize().width() != e->size().width()) {
    built_.clear();
    shapeHeights_.clear();
    scheduleDelayedItemsLayout();
  }
}

}  // namespace cw
