/*
 * Shows a provider's categories as a searchable, sortable list in up to three groups: with
 * spending, without spending, and hidden from pickers. The search field and sort chip are made
 * once and write to the provider; its change signal then runs rebuild(), which replaces only the
 * widget holding the rows. Whether the two folding groups are open is kept in the list itself, so
 * it survives these rebuilds. Group headers are painted in one piece, and their size hint and
 * paint code have to agree.
 */
#include "features/analytics/ui/category_spending/components/category_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <algorithm>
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

// The chip's short word, where the menu has the longer "Change vs prior". The switch has no
// default; a value outside the listed ones gives an empty word.
QString sortWord(CategorySort s) {
  switch (s) {
    case CategorySort::amount: return QStringLiteral("Amount");
    case CategorySort::change: return QStringLiteral("Change");
    case CategorySort::name: return QStringLiteral("Name");
  }
  return {};
}

// The whole line taps when given an action.
QWidget* groupHeader(const QString& name, const QString& title, const QString& trailing, std::optional<bool> open,
                     std::function<void()> onTap) {
  auto* header = new CategoryGroupHeader(title, trailing, open);
  header->setObjectName(name);
  header->setFill(Qt::transparent);
  // Must come before the move in the next step, since it asks whether there is an action at all.
  header->setProperty("tappable", static_cast<bool>(onTap));
  if (onTap) header->setOnTap(std::move(onTap));
  return header;
}

}  // namespace

CategoryGroupHeader::CategoryGroupHeader(const QString& title, const QString& trailing, std::optional<bool> open)
    : title_(title.toUpper()), trailing_(trailing), font_(textFont(TextRole::LabelSmall)) {
  // Three states: no value means the group cannot fold and gets no arrow, true an arrow pointing
  // down, false one pointing right.
  if (open) glyph_ = *open ? MaterialIcon::ExpandMore : MaterialIcon::ChevronRight;
  // As the labels' sheet set it: bold, spaced half a pixel.
  font_.setWeight(QFont::Bold);
  font_.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
  setAccessibleName(trailing_.isEmpty() ? title_ : title_ + QStringLiteral(", ") + trailing_);
}

QSize CategoryGroupHeader::textSize(const QString& text) const {
  // Measures inside a 2000 by 2000 area without word wrap, so the text stays on one line. Both the
  // size hint and the painting of the trailing text use this.
  return QFontMetrics(font_).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::TextExpandTabs, text).size();
}

QSize CategoryGroupHeader::sizeHint() const {
  // An absent trailing text becomes an invalid QSize of -1 by -1. Its width is not added below,
  // and its height can never win the maximum.
  const QSize t = textSize(title_), tr = trailing_.isEmpty() ? QSize() : textSize(trailing_);
  const int w = t.width() + (glyph_ ? kIcon + kSpacing : 0) + (trailing_.isEmpty() ? 0 : kSpacing + tr.width());
  const int h = std::max({t.height(), tr.height(), glyph_ ? kIcon : 0});
  return {w + kMargins.left() + kMargins.right(), h + kMargins.top() + kMargins.bottom()};
}

void CategoryGroupHeader::paintEvent(QPaintEvent* e) {
  // The frame is painted first so that the arrow and the texts come out on top of it.
  CardFrame::paintEvent(e);
  QPainter p(this);
  const QColor muted = appColors().onSurfaceVariant;
  QRect box = rect().marginsRemoved(kMargins);
  if (glyph_) {
    // Centres the arrow in the height, and asks for the pixmap at the screen's pixel ratio so that
    // it stays sharp on high-density displays.
    p.drawPixmap(box.left(), box.top() + (box.height() - kIcon) / 2,
                 materialPixmap(*glyph_, kIcon, muted, devicePixelRatioF()));
    // From here on the box shrinks as parts are placed: the arrow takes from the left, the
    // trailing text from the right, and the title gets the remainder.
    box.setLeft(box.left() + kIcon + kSpacing);
  }
  p.setFont(font_);
  p.setPen(muted);
  if (!trailing_.isEmpty()) {
    const int w = textSize(trailing_).width();
    // The + 1 makes up for QRect::right() being the last pixel inside: with right() at 99 and a
    // text 30 wide, it starts at 70 and fills 70 to 99.
    p.drawText(QRect(box.right() + 1 - w, box.top(), w, box.height()), Qt::AlignLeft | Qt::AlignVCenter, trailing_);
    box.setRight(box.right() - w - kSpacing);
  }
  p.save();
  // A long title is cut off at the edge of its share instead of running into the trailing text.
  p.setClipRect(box);
  p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, title_);
  p.restore();
}

CategoryList::CategoryList(CategorySpendingProvider& provider, std::function<void(const CategorySpend&)> onSelect,
                           QWidget* parent)
    : QWidget(parent), provider_(provider), onSelect_(std::move(onSelect)) {
  setObjectName(QStringLiteral("categoryList"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);

  auto* searchRow = new QHBoxLayout;
  searchRow->setSpacing(8);
  // Starts with the provider's query, so a list made while a search is active shows that search.
  // The field stays in place across rebuilds, which keeps the cursor and focus while typing.
  search_ = new QLineEdit(provider_.query());
  search_->setObjectName(QStringLiteral("categorySearch"));
  search_->setProperty("filled", true);
  search_->addAction(materialIcon(MaterialIcon::Search, appColors().onSurfaceVariant), QLineEdit::LeadingPosition);
  search_->setClearButtonEnabled(true);
  // textEdited reports the user's edits but not setText(), so text set from code would not reach
  // the provider this way.
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& text) { provider_.setQuery(text); });
  searchRow->addWidget(search_, 1);
  sortChip_ = new ChipButton(QString());
  sortChip_->setObjectName(QStringLiteral("sortChip"));
  sortChip_->setToolTip(QStringLiteral("Sort"));
  sortChip_->setIcon(materialIcon(MaterialIcon::Sort, appColors().onSurfaceVariant));
  connect(sortChip_, &QPushButton::clicked, this, [this] { openSortMenu(); });
  searchRow->addWidget(sortChip_);
  column->addLayout(searchRow);

  // Holds the rows in a layout of their own, so that replacing them keeps their place between the
  // search line and the stretch.
  rowsLayout_ = new QVBoxLayout;
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(rowsLayout_);
  column->addStretch(1);

  connect(&provider_, &CategorySpendingProvider::changed, this, &CategoryList::rebuild);
  rebuild();
}

// popup() returns at once, so the caller gets the menu while it is open. The menu deletes itself
// on closing, and the pointer must not be kept beyond that.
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
    // The init-capture copies the value out of the structured binding, which would otherwise end
    // with the loop while the action can still fire.
    connect(a, &QAction::triggered, this, [this, s = sort] { provider_.setSort(s); });
  }
  // Places the menu's top left corner at the chip's lower left, in screen coordinates.
  menu->popup(sortChip_->mapToGlobal(QPoint(0, sortChip_->height())));
  return menu;
}

void CategoryList::rebuild() {
  const DeferFirstPolish deferPolish;  // the rows' labels are polished once, when placed
  const StyleSheetBatch sheets;
  const QDateTime now = clockNow();
  // A query of nothing but spaces does not count as a search, so it does not force the folded
  // groups open.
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
  // The builder itself captures by reference and is used only within this rebuild. The handlers it
  // creates outlive it, so they capture their own copy of the row.
  auto addRow = [&](const CategorySpend& r) {
    CategoryRow::Options o;
    o.row = r;
    o.total = total;
    o.onTap = [this, r] {
      // The selection callback may be empty, and calling an empty std::function throws.
      if (onSelect_) onSelect_(r);
    };
    // Rows are matched by categoryKey(), the same key that goes into the object name.
    o.selected = selectedId && *selectedId == categoryKey(r);
    o.trend = provider_.trendFor(r);
    // Only rows without spending get the last-used text.
    if (!(r.thisTotal > 0)) o.lastUsedText = lastUsedLabel(provider_.lastUsed(r), now);
    o.onAction = [this, r](CategoryRowAction a) { runCategoryAction(this, provider_, r, a); };
    o.painted = true;
    auto* row = new CategoryRow(std::move(o));
    row->setObjectName(QStringLiteral("categoryRow_") + categoryKey(r));
    col->addWidget(row);
  };

  // This header is always there, even at a count of 0, and has neither an arrow nor an action
  // because the group does not fold.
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
    // A search opens the group so that its matches can be seen, without touching zeroOpen_.
    // Clearing the query brings back the state the user had left.
    const bool open = zeroOpen_ || searching;
    col->addWidget(groupHeader(QStringLiteral("zeroHeader"),
                               QStringLiteral("No spending this period · %1").arg(zero.size()), formatCurrency(0),
                               open, [self] {
                                 // The guarded pointer turns null when the list is destroyed, so a
                                 // late tap does nothing.
                                 if (!self) return;
                                 self->zeroOpen_ = !self->zeroOpen_;
                                 // Folding is not a provider change and sends no signal, so the
                                 // rows have to be rebuilt by hand.
                                 self->rebuild();
                               }));
    if (open)
      for (const auto& r : zero) addRow(r);
  }
  if (!hidden.empty()) {
    // Folds and opens for a search like the group above, with a flag of its own, so each can be
    // open without the other.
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
  // The rows join the layout only now that they are complete, so the list does not lay itself out
  // again for each one added.
  rowsLayout_->addWidget(rows_);
}

}  // namespace cw
