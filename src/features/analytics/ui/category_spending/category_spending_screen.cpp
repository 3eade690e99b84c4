/*
 * Shows how one period's money was spent by category, taking its figures from a provider that the
 * screen makes and owns. The constructor lays out the app bar, the scrolling column and the lower
 * part that lasts; the first resize then runs rebuild(), which makes the period bar and either a
 * state widget or the overview. Later rebuilds come from the provider's changed signal or from a
 * width that crosses a breakpoint. User actions go the other way, through callbacks into the
 * provider. In the narrow layout the detail appears in a sheet, built on the same provider as the
 * list.
 */
#include "features/analytics/ui/category_spending/category_spending_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/analytics/category_spending_provider.h"
#include "features/analytics/ui/category_spending/components/category_detail.h"
#include "features/analytics/ui/components/analytics_app_bar.h"
#include "features/analytics/ui/category_spending/components/category_list.h"
#include "features/analytics/ui/category_spending/components/donut_card.h"
#include "features/analytics/ui/components/category_row.h"
#include "features/analytics/ui/components/error_state.h"
#include "features/analytics/ui/components/period_bar.h"
#include "features/categories/ui/categories_screen.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/overview_rows.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/style_sheet_batch.h"
#include "shared/widgets/defer_first_polish.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// The four highlight tiles in two pairs: spent with biggest, jump with drop.
QWidget* buildHighlights(const CategorySpendingProvider& p, bool wide) {
  const CategoryGroups groups = p.groups();
  const CategoryHighlights h = p.highlights();
  const double total = groups.spentTotal();
  const QString vs = QStringLiteral(" vs ") + p.period().priorChipLabel();
  const int n = static_cast<int>(groups.spent.size());

  auto tile = [](const char* name, StatTileData d) {
    auto* t = new StatTile(d);
    t->setObjectName(QString::fromLatin1(name));
    // Category names are shown as typed.
    t->valueLabel()->setTextFormat(Qt::PlainText);
    return t;
  };
  // The count covers the spent group alone: one row reads "across 1 category", while none reads
  // "across 0 categories".
  StatTileData spent{QStringLiteral("Spent"), formatCurrency(total),
                     QStringLiteral("across %1 %2").arg(n).arg(n == 1 ? QStringLiteral("category")
                                                                       : QStringLiteral("categories"))};
  spent.emphasized = true;
  // wholePercent is given a fraction, so 150 out of a total of 600 goes in as 0.25. A total of
  // zero gives 0 instead of a division by zero.
  StatTileData biggest{QStringLiteral("Biggest"), h.biggest ? h.biggest->name : QStringLiteral("-"),
                       h.biggest ? formatCurrency(h.biggest->thisTotal) + QStringLiteral(" · ") +
                                       QString::number(wholePercent(total > 0 ? h.biggest->thisTotal / total : 0)) +
                                       QStringLiteral("%")
                                 : QStringLiteral("nothing to compare")};
  StatTileData jump{QStringLiteral("Biggest jump"), h.biggestJump ? h.biggestJump->name : QStringLiteral("-"),
                    QStringLiteral("nothing to compare")};
  if (h.biggestJump)
    jump.badge = new MiniChip(QStringLiteral("+") + formatCurrency(h.biggestJump->thisTotal - h.biggestJump->priorTotal) + vs,
                              MiniTone::warn);
  StatTileData drop{QStringLiteral("Biggest drop"), h.biggestDrop ? h.biggestDrop->name : QStringLiteral("-"),
                    QStringLiteral("nothing to compare")};
  // The subtraction is turned round compared with the jump tile, so a fall from 300 to 180 is
  // formatted as 120 and the sign comes from the text put in front.
  if (h.biggestDrop)
    drop.badge = new MiniChip(QStringLiteral("\u2212") +
                                  formatCurrency(h.biggestDrop->priorTotal - h.biggestDrop->thisTotal) + vs,
                              MiniTone::ok);

  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("categoryHighlights"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  // In the wide layout both pairs stretch equally, to fill the height beside the donut card.
  // Stacked below the donut they have no stretch and take the height they ask for.
  auto pair = [&](QWidget* a, QWidget* b) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(a, 1);
    row->addWidget(b, 1);
    column->addLayout(row, wide ? 1 : 0);
  };
  pair(tile("highlightSpent", spent), tile("highlightBiggest", biggest));
  pair(tile("highlightJump", jump), tile("highlightDrop", drop));
  return box;
}

// The detail sheet's body: asks for a set height whatever its content.
class SheetBody : public QWidget {
 public:
  explicit SheetBody(int height) : height_(height) {}
  // The width still comes from the layout. The height is given in both hints, since the minimum
  // would otherwise follow the content.
  QSize sizeHint() const override { return {QWidget::sizeHint().width(), height_}; }
  QSize minimumSizeHint() const override { return {QWidget::minimumSizeHint().width(), height_}; }

 private:
  int height_;
};

}  // namespace

// The provider is made in the initialiser list because the list below is handed a reference to it.
// Child widgets are deleted by QWidget's own destructor, after provider_ has gone, so their
// destructors must not use the provider.
CategorySpendingScreen::CategorySpendingScreen(AnalyticsPeriod period, std::optional<QString> initialCategoryId,
                                               std::function<void()> onBack,
                                               std::shared_ptr<CategorySpendingSource> source, QWidget* parent)
    : QWidget(parent),
      provider_(std::make_unique<CategorySpendingProvider>(std::move(period), std::move(initialCategoryId),
                                                           std::move(source))),
      onBack_(std::move(onBack)) {
  setObjectName(QStringLiteral("CategorySpendingScreen"));
  // Everything below is made apart and placed at once: one polish and one
  // sheet each, when in place.
  const DeferFirstPolish deferPolish;
  const StyleSheetBatch sheets;
  const ColorScheme& c = appColors();
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);

  // App bar: back, caption over the heading, "Manage categories".
  QPushButton* manageButton = makeButton(QStringLiteral("Manage categories"), ButtonVariant::Text);
  manageButton->setObjectName(QStringLiteral("manageCategories"));
  manageButton->setIcon(materialIcon(MaterialIcon::Tune, c.primary));
  connect(manageButton, &QPushButton::clicked, this, [this] { manage(); });
  page->addWidget(makeAnalyticsAppBar(QStringLiteral("Analytics"), {analyticsHeading(QStringLiteral("Spending by category"))},
                                      [this] {
                                        if (onBack_) onBack_();
                                        else closeScreen(this);
                                      },
                                      {manageButton}));

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("categorySpendingScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* canvas = new QWidget;
  auto* center = new QHBoxLayout(canvas);
  center->setContentsMargins(16, 4, 16, 32);
  auto* host = new QWidget;
  // The page can grow wider than this, but its content stops here and the spare width is left at
  // the sides.
  host->setMaximumWidth(kMaxContentWidth);
  center->addWidget(host, 1, Qt::AlignTop);
  column_ = new QVBoxLayout(host);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(14);
  scroll->setWidget(canvas);
  page->addWidget(scroll, 1);

  // The list and the detail panel keep their state across rebuilds.
  lower_ = new QWidget;
  auto* lowerRow = new QHBoxLayout(lower_);
  lowerRow->setContentsMargins(0, 0, 0, 0);
  lowerRow->setSpacing(16);
  list_ = new CategoryList(*provider_, [this](const CategorySpend& r) { select(r); });
  lowerRow->addWidget(list_, 1, Qt::AlignTop);
  detailColumn_ = new QWidget;
  detailColumn_->setObjectName(QStringLiteral("detailColumn"));
  detailColumn_->setFixedWidth(kDetailWidth);
  auto* detailLayout = new QVBoxLayout(detailColumn_);
  detailLayout->setContentsMargins(0, 0, 0, 0);
  // The panel is made when the column is first shown: the narrow layout
  // shows the detail in a sheet only.
  lowerRow->addWidget(detailColumn_, 0, Qt::AlignTop);
  // The lower part and the stretch are the column's only fixed entries. rebuild() inserts the
  // period bar at index 0 and the state or overview at index 1, which pushes these two down and
  // keeps the stretch last.
  column_->addWidget(lower_);
  column_->addStretch(1);

  connect(provider_.get(), &CategorySpendingProvider::changed, this, &CategorySpendingScreen::rebuild);
  // The body waits for the first resize, which gives the width it is made
  // for: one made now, for the default width, would be made again.
}

CategorySpendingScreen::~CategorySpendingScreen() {
  // Runs while the provider still exists: it is told to stop first, then a sheet that is still
  // open is finished, as the panel in it was made on this provider. sheet_ is a QPointer, so it is
  // null if the overlay has already been deleted.
  provider_->dispose();
  if (sheet_) sheet_->finish();
}

void CategorySpendingScreen::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int w = e->size().width();
  // Only crossing a breakpoint costs a rebuild: going from 700 to 880 changes nothing, while 880
  // to 920 turns wide_ on and 640 to 600 turns compact_ on. sized_ has to be set before the call,
  // because rebuild() returns at once without it.
  if (!sized_ || (w >= kWideFrom) != wide_ || (w < kCompactDonutBelow) != compact_) {
    sized_ = true;
    rebuild();
  }
}

void CategorySpendingScreen::rebuild() {
  // A notification that arrives before the first resize is dropped without loss, since the first
  // real rebuild reads the provider's state as it is then.
  if (!sized_) return;
  const DeferFirstPolish deferPolish;
  const StyleSheetBatch sheets;
  wide_ = width() >= kWideFrom;
  compact_ = width() < kCompactDonutBelow;
  CategorySpendingProvider& p = *provider_;

  discardWidget(periodBar_);
  periodBar_ = new PeriodBar(p.period(), [this](const AnalyticsPeriod& next) { provider_->setPeriod(next); });
  column_->insertWidget(0, periodBar_);

  // The pointer is cleared as well as the widget discarded, because not every pass makes a new
  // one; a stale pointer would be discarded a second time.
  discardWidget(state_);
  state_ = nullptr;
  // An error wins over loading. The spinner is for a load with no rows to show; a reload that
  // still has rows leaves the old figures in view until the next notification.
  if (p.error()) {
    state_ = new AnalyticsErrorState(*p.error(), [this] { provider_->load(); });
  } else if (p.loading() && p.rows().empty()) {
    state_ = analyticsSpinner(QStringLiteral("categorySpendingLoading"), 0);
  }
  // Index 1 is shared: the overview is made only when there is no state widget, so the two never
  // stand there together.
  if (state_) column_->insertWidget(1, state_);

  discardWidget(overview_);
  overview_ = nullptr;
  const bool content = !state_;
  // Hidden rather than discarded, so the list comes back as it was once an error or first load is
  // over.
  lower_->setVisible(content);
  if (!content) return;

  overview_ = new QWidget;
  overview_->setObjectName(QStringLiteral("categoryOverview"));
  auto* donut = new CategoryDonutCard(p, [this](const CategorySpend& r) { select(r); }, compact_);
  QWidget* highlights = buildHighlights(p, wide_);
  // Side by side the donut and the highlights share the width 5 to 4, so 900 free pixels become
  // about 500 and 400. Below the breakpoint they are stacked at full width.
  if (wide_) {
    auto* row = new QHBoxLayout(overview_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(donut, 5);
    row->addWidget(highlights, 4);
  } else {
    auto* col = new QVBoxLayout(overview_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    col->addWidget(donut);
    col->addWidget(highlights);
  }
  column_->insertWidget(1, overview_);
  // Made at most once and then kept. Going narrow hides the column around it, and going wide again
  // shows the same panel.
  if (wide_ && !detailPanel_) {
    detailPanel_ = new CategoryDetailPanel(*provider_);
    detailColumn_->layout()->addWidget(detailPanel_);
  }
  detailColumn_->setVisible(wide_);
}

void CategorySpendingScreen::select(const CategorySpend& row) {
  // The provider learns of the selection before the sheet opens, so the panel created in
  // openSheet() starts from the row just chosen. In the wide layout the panel beside the list is
  // enough.
  provider_->select(row);
  if (!wide_) openSheet();
}

void CategorySpendingScreen::openSheet() {
  // One sheet at a time. Once the overlay has been deleted the QPointer reads null and the next
  // selection can open a new one.
  if (sheet_) return;
  QWidget* window = this->window();
  const int h = window ? window->height() : 600;
  // Opens at 0.8 of the height; the sheet may take up to 0.95.
  auto* content = new SheetBody(static_cast<int>(h * 0.8));
  content->setObjectName(QStringLiteral("categoryDetailSheet"));
  auto* box = new QVBoxLayout(content);
  box->setContentsMargins(16, 8, 16, 16);
  box->setSpacing(8);
  box->addWidget(makeDragHandle(), 0, Qt::AlignHCenter);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(new CategoryDetailPanel(*provider_));
  box->addWidget(scroll, 1);
  OverlayOptions o = OverlayOptions::bottomSheet();
  // With a window 800 high the body asks for 640 and this margin is 40. Both products are cut down
  // to whole pixels.
  o.verticalMargin = static_cast<int>(h * 0.05);
  sheet_ = ModalOverlay::open(this, content, o);
}

FormRoute* CategorySpendingScreen::manage() {
  // The callback runs when the form closes, by which time this screen may have been deleted, so it
  // holds a guarded pointer instead of this. The form's result is ignored: the figures are
  // reloaded whatever it returns.
  QPointer<CategorySpendingScreen> self(this);
  return openFormAdaptive(
      this, [](bool asDialog) -> QWidget* { return new CategoriesScreen(asDialog); },
      [self](const QVariant&) {
        if (self) self->provider_->load();
      });
}

}  // namespace cw
