/*
 * Shows transactions as one scrolling ledger with an optional side panel. Rows are first flattened
 * into captions, rows, at most one snapshot marker and an end space; the model serves that list,
 * and the delegate paints and sizes each entry by its kind. The list widget feeds the model
 * through setConfig and recomputes panel and highlight in updateLayout, which runs after changes
 * to config or selection, on resize and show, and when the panel scope changes. Clicks and key
 * presses both arrive as the view's clicked signal and end in tapItem.
 */
#include "shared/widgets/tx_ledger_list.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/database/row_keys.h"
#include "shared/widgets/accessible_parts.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/tx_ledger_row.h"
#include "shared/widgets/tx_side_panel_scope.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Local midnight of the day holding `ms`.
qint64 localDayMs(qint64 ms) { return dayKey(ms); }

}  // namespace

// Splits the rows into pending and posted by index, keeping their given order; nothing is sorted
// here. The items refer back to `rows` by index, so they hold only for that exact vector. Empty
// input still yields the end space.
std::vector<TxLedgerItem> flattenLedgerRows(const std::vector<TxRowData>& rows, std::optional<qint64> snapshotMs) {
  std::vector<int> pending, posted;
  for (int i = 0; i < int(rows.size()); ++i) (rows[size_t(i)].isPending ? pending : posted).push_back(i);
  std::vector<TxLedgerItem> items;
  // The four extra places are the two captions, the snapshot marker and the end space.
  items.reserve(rows.size() + 4);
  if (!pending.empty()) {
    items.push_back({TxLedgerItem::Kind::Label, -1, QStringLiteral("PENDING"), false});
    for (size_t k = 0; k < pending.size(); ++k) items.push_back({TxLedgerItem::Kind::Row, pending[k], {}, k % 2 == 0});
  }
  if (!posted.empty()) {
    if (!pending.empty()) items.push_back({TxLedgerItem::Kind::Label, -1, QStringLiteral("POSTED"), false});
    const qint64 snapDay = snapshotMs ? localDayMs(*snapshotMs) : 0;
    // Tells whether a row belongs above the snapshot marker. Different days are compared by day
    // alone; on the snapshot's own day the entry time decides, or the row's date if there is none,
    // and a tie counts as after. It dereferences snapshotMs, so it may run only when a snapshot
    // exists.
    auto after = [&](const TxRowData& r) {
      const qint64 d = localDayMs(r.dateMs);
      if (d != snapDay) return d > snapDay;
      return r.enteredAtMs.value_or(r.dateMs) >= *snapshotMs;
    };
    // Without a snapshot the marker counts as placed from the start, which also keeps `after` from
    // being called.
    bool placed = !snapshotMs;
    // The "after" answer of the next row is reused for the following one.
    std::optional<bool> nextAfter;
    // The marker goes below the first "after" row that is followed by an earlier one or by
    // nothing. With a snapshot on the 11th and rows of the 13th, 12th and 9th, it lands between
    // the 12th and the 9th. If no posted row is after the snapshot, there is no marker. This
    // relies on rows arriving newest first.
    for (size_t k = 0; k < posted.size(); ++k) {
      const TxRowData& r = rows[size_t(posted[k])];
      items.push_back({TxLedgerItem::Kind::Row, posted[k], {}, k % 2 == 0});
      if (placed) continue;
      const bool thisAfter = nextAfter.value_or(after(r));
      nextAfter.reset();
      if (!thisAfter) continue;
      bool place = k + 1 == posted.size();
      if (!place) {
        nextAfter = after(rows[size_t(posted[k + 1])]);
        place = !*nextAfter;
      }
      if (place) {
        items.push_back({TxLedgerItem::Kind::Snapshot, -1, {}, false});
        placed = true;
      }
    }
  }
  items.push_back({TxLedgerItem::Kind::EndSpace, -1, {}, false});
  return items;
}

// Rows and items change together inside one reset, because each Row item indexes into rows_.
// References obtained from item() or row() do not survive this call.
void TxLedgerModel::setRows(std::vector<TxRowData> rows, std::optional<qint64> snapshotMs) {
  beginResetModel();
  rows_ = std::move(rows);
  snapshotMs_ = snapshotMs;
  items_ = flattenLedgerRows(rows_, snapshotMs_);
  endResetModel();
}

int TxLedgerModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(items_.size()); }

QVariant TxLedgerModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(items_.size())) return {};
  const TxLedgerItem& it = items_[size_t(index.row())];
  switch (role) {
    case KindRole: return int(it.kind);
    case RowIndexRole: return it.rowIndex;
    case EvenRole: return it.even;
    case LabelRole: return it.label;
    case Qt::DisplayRole:
      if (it.kind == TxLedgerItem::Kind::Row) return rows_[size_t(it.rowIndex)].title;
      return it.label;
    case Qt::AccessibleTextRole:
      // The account is requested here whatever the list's showAccount says, so a row that has one
      // speaks it even while the column is hidden.
      if (it.kind == TxLedgerItem::Kind::Row) return txRowSpokenText(rows_[size_t(it.rowIndex)], true);
      if (it.kind == TxLedgerItem::Kind::Snapshot && snapshotMs_) return snapshotDividerText(*snapshotMs_);
      return it.label;
    default: return {};
  }
}

Qt::ItemFlags TxLedgerModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= int(items_.size())) return Qt::NoItemFlags;
  return items_[size_t(index.row())].kind == TxLedgerItem::Kind::Row ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                                                     : Qt::NoItemFlags;
}

void TxLedgerDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const TxLedgerItem& it = model_->item(index.row());
  switch (it.kind) {
    case TxLedgerItem::Kind::Label: paintTxSectionLabel(*p, option.rect, it.label); break;
    case TxLedgerItem::Kind::Snapshot: paintTxSnapshotDivider(*p, option.rect, model_->snapshotMs().value_or(0)); break;
    case TxLedgerItem::Kind::EndSpace: break;
    case TxLedgerItem::Kind::Row: {
      // Counted in a const method, hence the mutable field; only rows count, not captions or the
      // marker.
      ++paintedRows;
      const TxRowData& row = model_->row(it.rowIndex);
      TxRowLook look;
      look.even = it.even;
      // The highlight is matched by row id rather than by position, so it stays on the same
      // transaction when rows are replaced or reordered.
      look.selected = highlighted_ && row.id == *highlighted_;
      look.showAccount = showAccount_;
      look.focused = option.state & QStyle::State_HasFocus;
      paintTxLedgerRow(*p, option.rect, row, look);
      break;
    }
  }
}

// These fixed heights must agree with what paint() draws into option.rect; nothing is measured
// from the text.
QSize TxLedgerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int w = option.rect.width();
  switch (model_->item(index.row()).kind) {
    case TxLedgerItem::Kind::Label: return {w, kTxSectionLabelHeight};
    case TxLedgerItem::Kind::Snapshot: return {w, kTxSnapshotHeight};
    case TxLedgerItem::Kind::EndSpace: return {w, kTxLedgerEndSpace};
    case TxLedgerItem::Kind::Row: break;
  }
  return {w, kTxRowHeight};
}

namespace {

// A list laid out again whenever its width changes: the rows and section
// widgets take the width they were laid out at, and a scroll bar or a side
// panel that appears later narrows the list without a new layout. A key
// that presses the current row clicks it.
class LedgerWidthFollowingListView : public QListView {
 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const bool press = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space;
    const QModelIndex current = currentIndex();
    // The keypad flag is masked out because the keypad's Enter carries it; with Shift, Ctrl or Alt
    // held, the key goes to the base class instead. The enabled test keeps captions and the marker
    // from being clicked.
    if (press && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && current.isValid() &&
        (current.flags() & Qt::ItemIsEnabled)) {
      Q_EMIT clicked(current);
      e->accept();
      return;
    }
    QListView::keyPressEvent(e);
  }
  void resizeEvent(QResizeEvent* e) override {
    QListView::resizeEvent(e);
    // A change of height alone needs no new layout. The delayed call lets several width changes in
    // a row share one pass.
    if (e->size().width() != e->oldSize().width()) scheduleDelayedItemsLayout();
  }
};

}  // namespace

// The view is returned without a parent, so the caller has to place it in a layout or give it one.
// Model and delegate are only referenced; QListView does not take ownership of either.
QListView* makeLedgerListView(QAbstractItemModel* model, QAbstractItemDelegate* delegate, const QString& objectName,
                              const QString& spokenName) {
  QListView* view = new LedgerWidthFollowingListView;
  view->setObjectName(objectName);
  readRowsWithIndexWidgets(view);
  view->setAccessibleName(spokenName);
  view->setModel(model);
  view->setItemDelegate(delegate);
  view->setFrameShape(QFrame::NoFrame);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  // The highlighted row is painted by the delegate from an id, so the view's own selection stays
  // off. The current item still moves with the keyboard.
  view->setSelectionMode(QAbstractItemView::NoSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setMouseTracking(false);
  // Captions, rows, the marker and the end space differ in height, so the view must ask for each
  // size.
  view->setUniformItemSizes(false);
  return view;
}

TxLedgerList::TxLedgerList(Config config, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TxLedgerList"));
  model_ = new TxLedgerModel(this);
  delegate_ = new TxLedgerDelegate(model_, this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* listColumn = new QVBoxLayout;
  listColumn->setSpacing(0);
  header_ = new TxLedgerHeader(false, QStringLiteral("MERCHANT"), QStringLiteral("CATEGORY"));
  listColumn->addWidget(header_);
  headerDivider_ = makeDivider();
  listColumn->addWidget(headerDivider_);
  view_ = makeLedgerListView(model_, delegate_, QStringLiteral("ledgerView"));
  connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) { tapItem(index.row()); });
  listColumn->addWidget(view_, 1);
  empty_ = makeWrappedLabel(QString(), TextRole::BodyMedium);
  empty_->setObjectName(QStringLiteral("ledgerEmptyText"));
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setContentsMargins(24, 24, 24, 24);
  empty_->setStyleSheet(QStringLiteral("color: %1;").arg(appColors().outline.name()));
  empty_->hide();
  listColumn->addWidget(empty_, 1);
  row->addLayout(listColumn, 1);
  panelDivider_ = makeDivider(Qt::Vertical);
  row->addWidget(panelDivider_);
  panelColumn_ = new QWidget;
  panelColumn_->setObjectName(QStringLiteral("ledgerPanelColumn"));
  new QVBoxLayout(panelColumn_);
  panelColumn_->layout()->setContentsMargins(0, 0, 0, 0);
  row->addWidget(panelColumn_);
  panelDivider_->hide();
  panelColumn_->hide();
  // Has to come last: setConfig touches the header, view, empty text and panel column, all of
  // which must exist by then.
  setConfig(std::move(config));
}

void TxLedgerList::setConfig(Config config) {
  // The rows live in the model only.
  std::vector<TxRowData> rows = std::move(config.rows);
  config.rows.clear();
  config_ = std::move(config);
  panelColumn_->setFixedWidth(int(config_.panelWidth));
  header_->setShowAccount(config_.showAccount);
  delegate_->setShowAccount(config_.showAccount);
  // Worked out before the rows are moved into the model, since `rows` can't be relied on
  // afterwards.
  const bool none = rows.empty() && !config_.emptyText.isEmpty();
  model_->setRows(std::move(rows), config_.snapshotMs);
  empty_->setText(config_.emptyText);
  empty_->setVisible(none);
  header_->setVisible(!none);
  headerDivider_->setVisible(!none);
  view_->setVisible(!none);
  updateLayout();
}

// isHidden() reflects the explicit hide or show, so the answer is right even before the window is
// on screen, when isVisible() would be false.
QLabel* TxLedgerList::emptyLabel() const { return empty_->isHidden() ? nullptr : empty_; }

// Leaves the model alone, so changing the selection causes no reset.
void TxLedgerList::setSelection(std::optional<QString> selectedId, QWidget* sidePanel) {
  config_.selectedId = std::move(selectedId);
  config_.sidePanel = sidePanel;
  updateLayout();
}

// A panel supplied by the scope wins over the configured one; `fromScope` must not be null.
QWidget* TxLedgerList::currentPanel(bool* fromScope) const {
  *fromScope = false;
  if (scope_ && scope_->panel()) {
    *fromScope = true;
    return scope_->panel();
  }
  return config_.sidePanel;
}

// Brings panel, divider and highlight in line with the current width and panel. It can run on
// every resize, so repeating it with nothing changed must do no harm.
void TxLedgerList::updateLayout() {
  // Looked up again until one is found, because the list may be built before it is placed under a
  // scope.
  if (!scope_) {
    scope_ = TxSidePanelScope::maybeOf(this);
    if (scope_) connect(scope_, &TxSidePanelScope::changed, this, &TxLedgerList::updateLayout, Qt::UniqueConnection);
  }
  bool fromScope = false;
  QWidget* panel = currentPanel(&fromScope);
  const bool show = panel && width() >= config_.wideBreakpoint;
  if (shownPanel_ && shownPanel_ != panel) shownPanel_->hide();
  // setParent() hides a widget, so the show() below is needed after a move. The parent test avoids
  // adding the panel to the layout again on each pass.
  if (show && panel->parentWidget() != panelColumn_) {
    panel->setParent(panelColumn_);
    panelColumn_->layout()->addWidget(panel);
  }
  if (show) panel->show();
  shownPanel_ = show ? panel : nullptr;
  panelShown_ = show;
  panelDivider_->setVisible(show);
  panelColumn_->setVisible(show);
  // A row is highlighted only while the configured panel is showing. A narrow list or a scope's
  // panel leaves selectedId stored but undrawn.
  highlightActive_ = show && !fromScope;
  delegate_->setHighlightedId(highlightActive_ ? config_.selectedId : std::nullopt);
  // The delegate's setters notify nobody, so the repaint has to be requested here.
  view_->viewport()->update();
}

bool TxLedgerList::isHighlighted(const QString& id) const {
  return highlightActive_ && config_.selectedId && *config_.selectedId == id;
}

void TxLedgerList::tapItem(int index) {
  if (index < 0 || index >= model_->rowCount()) return;
  const TxLedgerItem& it = model_->item(index);
  if (it.kind != TxLedgerItem::Kind::Row) return;
  // Copied on purpose: the callbacks below may lead to setConfig, which would replace the rows a
  // reference points into.
  const TxRowData row = model_->row(it.rowIndex);
  // The close callback runs before the tap handler, so it cannot close what that handler opens. A
  // list-wide onRowTap then replaces the row's own onTap; they never both run.
  if (scope_ && scope_->onClose()) scope_->onClose()();
  if (config_.onRowTap)
    config_.onRowTap(row);
  else if (row.onTap)
    row.onTap();
}

void TxLedgerList::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  updateLayout();
}

// Showing gives another chance to find a scope if none was there at construction.
void TxLedgerList::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  updateLayout();
}

}  // namespace cw
