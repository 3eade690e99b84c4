#include "features/analytics/ui/category_spending/components/category_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/analytics/category_spending_provider.h"
#include "features/analytics/ui/components/category_actions.h"
#include "features/analytics/ui/components/category_row.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

QString sortWord(CategorySort s) {
  switch (s) {
    case CategorySort::amount: return QStringLiteral("Amount");
    case CategorySort::change: return QStringLiteral("Change");
    case CategorySort::name: return QStringLiteral("Name");
  }
  return {};
}

// TITLE IN CAPITALS and a trailing text; an arrow before the title when it
// opens and closes; the whole line taps when given an action.
QWidget* groupHeader(const QString& name, const QString& title, const QString& trailing, std::optional<bool> open,
                     std::function<void()> onTap) {
  auto* header = new CardFrame;
  header->setObjectName(name);
  header->setFill(Qt::transparent);
  header->setProperty("tappable", static_cast<bool>(onTap));
  if (onTap) header->setOnTap(std::move(onTap));
  auto* line = new QHBoxLayout(header);
  line->setContentsMargins(4, 10, 4, 4);
  line->setSpacing(4);
  const QColor muted = appColors().onSurfaceVariant;
  if (open) line->addWidget(new IconView(*open ? MaterialIcon::ExpandMore : MaterialIcon::ChevronRight, 16, muted));
  const QString css = QStringLiteral("color: %1; font-weight: 700; letter-spacing: 0.5px;").arg(cssColor(muted));
  QLabel* t = makeLabel(title.toUpper(), TextRole::LabelSmall);
  t->setObjectName(QStringLiteral("groupTitle"));
  t->setTextFormat(Qt::PlainText);
  setOwnStyleSheet(t, css);
  line->addWidget(t, 1);
  if (!trailing.isEmpty()) {
    QLabel* tr = makeLabel(trailing, TextRole::LabelSmall);
    tr->setObjectName(QStringLiteral("groupTrailing"));
    setOwnStyleSheet(tr, css);
    line->addWidget(tr);
  }
  return header;
}

}  // namespace

CategoryList::CategoryList(CategorySpendingProvider& provider, std::function<void(const CategorySpend&)> onSelect,
                           QWidget* parent)
    : QWidget(parent), provider_(provider), onSelect_(std::move(onSelect)) {
  setObjectName(QStringLiteral("categoryList"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);

  auto* searchRow = new QHBoxLayout;
  searchRow->setSpacing(8);
  search_ = new QLineEdit(provider_.query());
  search_->setObjectName(QStringLiteral("categorySearch"));
  search_->setProperty("filled", true);
  search_->addAction(materialIcon(MaterialIcon::Search, appColors().onSurfaceVariant), QLineEdit::LeadingPosition);
  search_->setClearButtonEnabled(true);
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { provider_.setQuery(text); });
  searchRow->addWidget(search_, 1);
  sortChip_ = new ChipButton(QString());
  sortChip_->setObjectName(QStringLiteral("sortChip"));
  sortChip_->setToolTip(QStringLiteral("Sort"));
  sortChip_->setIcon(materialIcon(MaterialIcon::Sort, appColors().onSurfaceVariant));
  connect(sortChip_, &QPushButton::clicked, this, [this] { openSortMenu(); });
  searchRow->addWidget(sortChip_);
  column->addLayout(searchRow);

  rowsLayout_ = new QVBoxLayout;
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(rowsLayout_);
  column->addStretch(1);

  connect(&provider_, &CategorySpendingProvider::changed, this, &CategoryList::rebuild);
  rebuild();
}

QMenu* CategoryList::openSortMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("sortMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const std::pair<CategorySort, QString> entries[] = {{CategorySort::amount, QStringLiteral("Amount")},
                                                      {CategorySort::change, QStringLiteral("Change vs prior")},
                                                      {CategorySort::name, QStringLiteral("Name")}};
  for (const auto& [sort, label] : entries) {
    QAction* a = menu->addAction(label);
    a->setCheckable(true);
    a->setChecked(provider_.sort() == sort);
    connect(a, &QAction::triggered, this, [this, s = sort] { provider_.setSort(s); });
  }
  menu->popup(sortChip_->mapToGlobal(QPoint(0, sortChip_->height())));
  return menu;
}

void CategoryList::rebuild() {
  const DeferFirstPolish deferPolish;  // the rows' labels are polished once, when placed
  const StyleSheetBatch sheets;
  const QDateTime now = clockNow();
  const bool searching = !provider_.query().trimmed().isEmpty();
  const auto spent = provider_.spentRows();
  const auto zero = provider_.zeroRows();
  const auto hidden = provider_.hiddenRows();
  const double total = provider_.groups().spentTotal();
  const std::optional<QString> selectedId = provider_.selectedId();

  search_->setPlaceholderText(QStringLiteral("Search %1 categories...").arg(provider_.rows().size()));
  sortChip_->setText(QStringLiteral("Sort: ") + sortWord(provider_.sort()));

  discardWidget(rows_);
  rows_ = new QWidget;
  auto* col = new QVBoxLayout(rows_);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(4);
  QPointer<CategoryList> self(this);
  auto addRow = [&](const CategorySpend& r) {
    CategoryRow::Options o;
    o.row = r;
    o.total = total;
    o.onTap = [this, r] {
      if (onSelect_) onSelect_(r);
    };
    o.selected = selectedId && *selectedId == categoryKey(r);
    o.trend = provider_.trendFor(r);
    if (!(r.thisTotal > 0)) o.lastUsedText = lastUsedLabel(provider_.lastUsed(r), now);
    o.onAction = [this, r](CategoryRowAction a) { runCategoryAction(this, provider_, r, a); };
    o.painted = true;
    auto* row = new CategoryRow(std::move(o));
    row->setObjectName(QStringLiteral("categoryRow_") + categoryKey(r));
    col->addWidget(row);
  };

  col->addWidget(groupHeader(QStringLiteral("spentHeader"), QStringLiteral("With spending · %1").arg(spent.size()),
                             formatCurrency(total), std::nullopt, {}));
  if (spent.empty()) {
    QLabel* none = makeLabel(searching ? QStringLiteral("No matches with spending.")
                                       : QStringLiteral("No spending this period."),
                             TextRole::BodyMedium, true);
    none->setObjectName(QStringLiteral("noSpentRows"));
    none->setContentsMargins(4, 8, 4, 8);
    col->addWidget(none);
  }
  for (const auto& r : spent) addRow(r);

  if (!zero.empty()) {
    const bool open = zeroOpen_ || searching;
    col->addWidget(groupHeader(QStringLiteral("zeroHeader"),
                               QStringLiteral("No spending this period · %1").arg(zero.size()), formatCurrency(0),
                               open, [self] {
                                 if (!self) return;
                                 self->zeroOpen_ = !self->zeroOpen_;
                                 self->rebuild();
                               }));
    if (open)
      for (const auto& r : zero) addRow(r);
  }
  if (!hidden.empty()) {
    const bool open = hiddenOpen_ || searching;
    col->addWidget(groupHeader(QStringLiteral("hiddenHeader"),
                               QStringLiteral("Hidden from pickers · %1").arg(hidden.size()), QString(), open, [self] {
                                 if (!self) return;
                                 self->hiddenOpen_ = !self->hiddenOpen_;
                                 self->rebuild();
                               }));
    if (open)
      for (const auto& r : hidden) addRow(r);
  }
  rowsLayout_->addWidget(rows_);
}

}  // namespace cw
