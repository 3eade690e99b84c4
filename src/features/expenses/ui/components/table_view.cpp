/*
 * Shows expenses in a sortable grid whose columns fit their contents, with the merchant column
 * taking the remaining width. The view hands a list to the model, which sorts it inside a model
 * reset; a heading click goes to tapHeading(), which sorts the same rows again, and
 * syncIndicator() then copies the model's key and direction to the header arrow. The grid caches
 * column widths and drops them on every model change, so it has to be told which model to watch.
 * Row clicks are passed to the onTap callback with the expense at that row.
 */
#include "features/expenses/ui/components/table_view.h"

#include <QFont>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/theme.h"

namespace cw {

namespace {

// A split expense shows "Split" even if it also has a category name; the dashes stand for a
// missing name.
QString categoryCell(const ExpenseWithCategory& e) {
  if (e.expense.isSplit == 1) return QStringLiteral("Split");
  return e.categoryName.value_or(QStringLiteral("--"));
}

// A column's content width is the widest of its cells' size hints. The
// delegate shapes each text to measure it, and the header asks again on
// every layout pass; over a month of rows that costs far more than the
// paint. Here each distinct text of a column is shaped once, only the widest
// few go through the delegate, and the width holds until the rows change.
class ExpenseTableGrid : public QTableView {
 public:
  // Before and after every change of the rows, so the header never reads a
  // width of the rows it replaces.
  void watchRows(QAbstractItemModel* m) {
    const auto forget = [this] { widths_.clear(); };
    connect(m, &QAbstractItemModel::modelAboutToBeReset, this, forget);
    connect(m, &QAbstractItemModel::modelReset, this, forget);
    connect(m, &QAbstractItemModel::layoutAboutToBeChanged, this, forget);
    connect(m, &QAbstractItemModel::layoutChanged, this, forget);
    connect(m, &QAbstractItemModel::dataChanged, this, forget);
    connect(m, &QAbstractItemModel::rowsAboutToBeInserted, this, forget);
    connect(m, &QAbstractItemModel::rowsInserted, this, forget);
    connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget);
    connect(m, &QAbstractItemModel::rowsRemoved, this, forget);
  }

  // Ranks the column's distinct texts by plain text advance, which is cheap, then asks the
  // delegate for the true size of the widest eight. The delegate's own padding is therefore
  // included in the result.
  int sizeHintForColumn(int column) const override {
    QAbstractItemModel* m = model();
    if (!m) return -1;
    if (const auto it = widths_.find(column); it != widths_.end()) return it->second;
    // Polishing can still change the font, so it comes before anything is measured.
    ensurePolished();
    const int rows = m->rowCount();
    constexpr int kMeasured = 8;
    // With eight rows or fewer the ranking would save nothing, so the base class measures them.
    if (rows <= kMeasured) return widths_[column] = QTableView::sizeHintForColumn(column);
    // (text advance, first row) per distinct text and font of the column.
    QHash<QString, std::pair<int, int>> seen;
    std::vector<std::pair<int, int>> ranked;
    // A column's rows mostly share one font: its key is made once per change.
    QFont lastFont;
    QString lastKey;
    bool haveFont = false;
    for (int r = 0; r < rows; ++r) {
      const QModelIndex index = m->index(r, column);
      const QVariant fontRole = index.data(Qt::FontRole);
      const QFont font = fontRole.isValid() ? fontRole.value<QFont>() : this->font();
      // The key is built again only when the font differs from that of the row before.
      if (!haveFont || font != lastFont || font.resolveMask() != lastFont.resolveMask()) {
        lastFont = font;
        lastKey = font.key();
        haveFont = true;
      }
      const QString text = index.data(Qt::DisplayRole).toString();
      // The null character keeps font key and text apart, so two different pairs cannot join into
      // the same string. The same text in another font counts as a new entry.
      const QString key = lastKey + QChar(0) + text;
      if (seen.contains(key)) continue;
      const int advance = QFontMetrics(font).horizontalAdvance(text);
      seen.insert(key, {advance, r});
      ranked.push_back({advance, r});
    }
    // There may be fewer distinct texts than eight: 30 rows with 3 categories give 3 entries, and
    // all of them are measured.
    const auto measured = ranked.begin() + std::min<std::ptrdiff_t>(kMeasured, std::ssize(ranked));
    // Pairs compare by advance first, so the widest come to the front. Advances 40, 90 and 70 in
    // rows 0, 1 and 2 are measured in the order of rows 1, 2, 0.
    std::partial_sort(ranked.begin(), measured, ranked.end(), std::greater<>());
    int hint = 0;
    for (auto it = ranked.begin(); it != measured; ++it)
      hint = std::max(hint, sizeHintForIndex(m->index(it->second, column)).width());
    // The extra pixel leaves room for the grid line, as the base class does.
    return widths_[column] = showGrid() ? hint + 1 : hint;
  }

 protected:
  void changeEvent(QEvent* event) override {
    // Cached widths were measured with the old font or style. They go before the base class
    // reacts, so a layout it starts measures afresh.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) widths_.clear();
    QTableView::changeEvent(event);
  }

 private:
  // Width by column; a missing entry means not measured yet. Mutable because the const size hint
  // fills it.
  mutable std::map<int, int> widths_;
};

}  // namespace

void ExpenseTableModel::setExpenses(std::vector<ExpenseWithCategory> expenses, bool showAccount) {
  beginResetModel();
  rows_ = std::move(expenses);
  // Keeps the cache to the dates of the current rows, so it does not grow with each new list.
  dateTexts_.clear();
  showAccount_ = showAccount;
  // Sorting before endResetModel() means the attached view never reads the new rows in unsorted
  // order.
  sortRows();
  endResetModel();
}

// Does no range check: callers must pass a section below columnCount(). Section 3 is Account when
// accounts are shown and Amount when they are not.
ExpenseTableModel::Column ExpenseTableModel::columnAt(int section) const {
  static const Column withAccount[] = {Column::Date, Column::Merchant, Column::Category, Column::Account,
                                       Column::Amount};
  static const Column without[] = {Column::Date, Column::Merchant, Column::Category, Column::Amount};
  return showAccount_ ? withAccount[section] : without[section];
}

// The reverse of columnAt() for the sortable columns. Only Amount moves, from 3 to 4, when the
// Account column stands before it.
int ExpenseTableModel::sortColumn() const {
  switch (key_) {
    case ExpenseSortKey::Date: return 0;
    case ExpenseSortKey::Merchant: return 1;
    case ExpenseSortKey::Category: return 2;
    case ExpenseSortKey::Amount: return showAccount_ ? 4 : 3;
  }
  return 0;
}

bool ExpenseTableModel::tapHeading(int section) {
  if (section < 0 || section >= columnCount()) return false;
  ExpenseSortKey key;
  switch (columnAt(section)) {
    case Column::Date: key = ExpenseSortKey::Date; break;
    case Column::Merchant: key = ExpenseSortKey::Merchant; break;
    case Column::Category: key = ExpenseSortKey::Category; break;
    case Column::Amount: key = ExpenseSortKey::Amount; break;
    case Column::Account: return false;
  }
  // Reads the old key, so it must come before key_ is assigned. From the initial newest-first
  // order, a tap on Date gives oldest first, a second tap newest first again, and a tap on Amount
  // then starts with the smallest.
  ascending_ = key == key_ ? !ascending_ : true;
  key_ = key;
  beginResetModel();
  sortRows();
  endResetModel();
  return true;
}

void ExpenseTableModel::sortRows() {
  // Compare once per key, then flip for a descending sort.
  const auto less = [this](const ExpenseWithCategory& a, const ExpenseWithCategory& b) {
    // Merchants compare without regard to case, and a missing category counts as empty text, which
    // comes first when ascending.
    switch (key_) {
      case ExpenseSortKey::Date: return a.expense.date < b.expense.date;
      case ExpenseSortKey::Merchant: return a.expense.merchant.toLower() < b.expense.merchant.toLower();
      case ExpenseSortKey::Category: return a.categoryName.value_or(QString()) < b.categoryName.value_or(QString());
      case ExpenseSortKey::Amount: return a.expense.amount < b.expense.amount;
    }
    return false;
  };
  // Descending swaps the arguments instead of negating the result, because a negated comparison
  // would call equal rows less than each other, which the sort does not allow. The sort is stable
  // and works on the current order: after newest first, a tap on Category keeps each category
  // newest first.
  if (ascending_)
    std::stable_sort(rows_.begin(), rows_.end(), less);
  else
    std::stable_sort(rows_.begin(), rows_.end(), [&less](const auto& a, const auto& b) { return less(b, a); });
}

int ExpenseTableModel::rowCount(const QModelIndex& parent) const {
  // Rows have no children, so a valid parent has none to report.
  return parent.isValid() ? 0 : int(rows_.size());
}

int ExpenseTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : (showAccount_ ? 5 : 4);
}

QVariant ExpenseTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const ExpenseWithCategory& e = rows_[size_t(index.row())];
  const Column col = columnAt(index.column());
  if (role == Qt::DisplayRole) {
    switch (col) {
      case Column::Date: {
        // Many rows share a date, and each local-time conversion is costly.
        auto it = dateTexts_.constFind(e.expense.date);
        if (it == dateTexts_.constEnd()) it = dateTexts_.insert(e.expense.date, formatDate(e.expense.date));
        return *it;
      }
      case Column::Merchant: return e.expense.merchant;
      case Column::Category: return categoryCell(e);
      case Column::Account: return e.accountName.value_or(QStringLiteral("--"));
      case Column::Amount: return formatCurrency(e.expense.amount);
    }
  }
  if (role == Qt::TextAlignmentRole)
    return col == Column::Amount ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
  if (role == Qt::FontRole && (col == Column::Merchant || col == Column::Amount)) {
    QFont f = textFont(TextRole::BodyMedium);
    f.setWeight(col == Column::Amount ? QFont::DemiBold : QFont::Medium);
    return f;
  }
  // An empty answer leaves the default to the view; for the font role the grid then measures with
  // its own font.
  return {};
}

QVariant ExpenseTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) {
    switch (columnAt(section)) {
      case Column::Date: return QStringLiteral("Date");
      case Column::Merchant: return QStringLiteral("Merchant");
      case Column::Category: return QStringLiteral("Category");
      case Column::Account: return QStringLiteral("Account");
      case Column::Amount: return QStringLiteral("Amount");
    }
  }
  if (role == Qt::TextAlignmentRole)
    return columnAt(section) == Column::Amount ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                               : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
  return {};
}

ExpenseTableView::ExpenseTableView(std::vector<ExpenseWithCategory> expenses, bool showAccount,
                                   std::function<void(const ExpenseWithCategory&)> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("ExpenseTableView"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  model_ = new ExpenseTableModel(this);
  auto* grid = new ExpenseTableGrid;
  table_ = grid;
  table_->setObjectName(QStringLiteral("expenseTable"));
  table_->setModel(model_);
  // Comes after setModel(), whose connections therefore run first on each signal. When the header
  // reacts to a finished reset, the clearing done before the reset has already emptied the cache.
  grid->watchRows(model_);
  table_->setFrameShape(QFrame::NoFrame);
  table_->setShowGrid(false);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  table_->verticalHeader()->hide();
  table_->verticalHeader()->setDefaultSectionSize(44);
  table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QHeaderView* header = table_->horizontalHeader();
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(true);
  header->setHighlightSections(false);
  header->setStyleSheet(QStringLiteral("QHeaderView::section { background: %1; border: none; padding: 8px; }")
                            .arg(appColors().surfaceContainerLow.name()));
  connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
    model_->tapHeading(section);
    // Called even when the tap was refused: the header moves its arrow by itself on a click, so a
    // click on Account needs it put back.
    syncIndicator();
  });
  connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    // The callback gets a reference into the model's rows, which holds only until the next sort or
    // new list.
    if (index.isValid() && onTap_) onTap_(model_->expenseAt(index.row()));
  });
  column->addWidget(table_);
  setExpenses(std::move(expenses), showAccount);
}

void ExpenseTableView::setExpenses(std::vector<ExpenseWithCategory> expenses, bool showAccount) {
  model_->setExpenses(std::move(expenses), showAccount);
  QHeaderView* header = table_->horizontalHeader();
  // Modes belong to header sections, which exist only once the model has its columns. They are set
  // for each list because showing accounts adds a fifth section. The stretched section 1 is
  // Merchant.
  for (int i = 0; i < model_->columnCount(); ++i)
    header->setSectionResizeMode(i, i == 1 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
  syncIndicator();
}

void ExpenseTableView::syncIndicator() {
  table_->horizontalHeader()->setSortIndicator(model_->sortColumn(),
                                               model_->sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

}  // namespace cw
