#include "features/analytics/ui/components/analytics_bento.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <optional>

#include "shared/widgets/input_behaviour.h"
#include "shared/navigation/ui/app_navigator.h"
#include "features/analytics/analytics_provider.h"
#include "features/analytics/ui/analytics_screen.h"
#include "features/analytics/ui/components/category_tile.h"
#include "features/analytics/ui/components/insight_tiles.h"
#include "features/analytics/ui/components/net_worth_tile.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

constexpr int kBentoGap = 12;

void openNetWorthPage() {
  if (AppNavigator* nav = AppNavigator::root()) nav->push(ScreenRegistry::buildScreen(QStringLiteral("NetWorthScreen"), {}));
}

void openYearInReviewRoute() {
  if (AppNavigator* nav = AppNavigator::root()) nav->pushNamed(QStringLiteral("/analytics/year-in-review"));
}

QAbstractScrollArea* scrollAreaAround(QWidget* w) {
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (auto* area = qobject_cast<QAbstractScrollArea*>(p)) return area;
  return nullptr;
}

// Empties a layout and its nested rows; the widgets stay children of the board.
void clearRows(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    if (QLayout* inner = item->layout()) clearRows(inner);
    delete item;
  }
}

}  // namespace

AnalyticsBento::AnalyticsBento(AnalyticsProvider& provider, Actions actions, QWidget* parent)
    : QWidget(parent), provider_(provider), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("analyticsBento"));
  if (!actions_.openNetWorth) actions_.openNetWorth = openNetWorthPage;
  if (!actions_.openYearInReview) actions_.openYearInReview = openYearInReviewRoute;
  rows_ = new QVBoxLayout(this);
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(0);
  wide_ = width() >= kWideFrom;

  {
    // The tiles are made inside the board: their own sheets are set once here.
    StyleSheetBatch sheets;
    category_ = new CategoryTile(provider_, actions_.openCategories, width() < kCompactBelow, this);
    netWorth_ = new NetWorthTile(provider_.netWorth(), provider_.netWorthSeries(), actions_.openNetWorth, this);
    // A load that made the shape's figures leaves the tile nothing to read.
    if (provider_.radar())
      shape_ = new SpendingShapeTile(provider_.period(), provider_.loading() ? std::nullopt : provider_.radar(), this);
    else
      shape_ = new SpendingShapeTile(provider_.period(), this);
  }
  connect(&provider_, &AnalyticsProvider::changed, this, &AnalyticsBento::refresh);
  refresh();
}

template <class T>
void AnalyticsBento::drop(T*& tile) {
  discardWidget(tile);
  tile = nullptr;
}

void AnalyticsBento::refresh() {
  const AnalyticsProvider& p = provider_;
  const InsightTilesShown shown = insightTilesShown(p);
  bool rearrange = false;
  // Closed before the tiles are shown (and so styled) below.
  std::optional<StyleSheetBatch> sheets(std::in_place);
  netWorth_->setFigures(p.netWorth(), p.netWorthSeries());

  // The period's figures change only when a load lands: the notifications of
  // a load starting or of a once-read figure leave those tiles alone.
  if (!built_ || (!p.loading() && p.generation() != figuresGeneration_)) {
    // The category tile was made from these figures a moment ago.
    if (built_) category_->refresh();
    built_ = true;
    // Built while a load runs: that load's figures still have to come in.
    figuresGeneration_ = p.loading() ? -1 : p.generation();
    rearrange = true;
    const QString label = p.period().shortLabel(clockNow());
    if (p.radar())
      shape_->setGiven(p.period(), p.loading() ? std::nullopt : p.radar());
    else
      shape_->setPeriod(p.period());
    drop(monthly_);
    monthly_ = new MonthlySpendingTile(p.monthlyTotals(), this);
    drop(income_);
    if (shown.income)
      income_ = new IncomeTile(*p.incomeSummary(), incomeTileAmount(p.summary(), *p.incomeSummary()),
                               p.summary() ? p.summary()->savings : 0, this);
    drop(split_);
    if (shown.budgetSplit) split_ = new BudgetSplitTile(*p.budgetTotals(), this);
    drop(debt_);
    if (shown.debt) debt_ = new DebtTile(*p.loanSummary(), label, this);
    drop(investments_);
    if (shown.investments) investments_ = new InvestmentsTile(*p.investmentSummary(), label, this);
  }
  // The tag section reads its month's totals when made: kept while the month stays.
  if (tags_ && (!shown.tags || !(tags_->month() == TagsTile::monthOf(p.period())))) {
    drop(tags_);
    rearrange = true;
  }
  if (shown.tags && !tags_) {
    tags_ = new TagsTile(p.period(), this);
    rearrange = true;
  }
  const std::optional<YearSoFar> year = shown.yearSoFar ? p.yearSoFar() : std::nullopt;
  if (year != yearShown_) {
    yearShown_ = year;
    drop(year_);
    if (year) year_ = new YearSoFarTile(*year, actions_.openYearInReview, this);
    rearrange = true;
  }
  shown_ = shown;
  sheets.reset();
  if (rearrange) arrange();
  // Outside a scroll area every tile is in view.
  if (!scrollAreaAround(this)) buildInView();
}

std::vector<QWidget*> AnalyticsBento::tiles() const {
  std::vector<QWidget*> all{category_, netWorth_, monthly_, shape_};
  for (QWidget* t : std::initializer_list<QWidget*>{income_, split_, debt_, investments_, tags_, year_})
    if (t) all.push_back(t);
  return all;
}

void AnalyticsBento::arrange() {
  clearRows(rows_);
  const std::vector<QWidget*> all = tiles();
  const QSizePolicy::Policy across = wide_ ? QSizePolicy::Ignored : QSizePolicy::Preferred;
  for (QWidget* t : all) {
    t->setSizePolicy(across, QSizePolicy::Preferred);
    // Tab reads a tile whole before the one beside it.
    setFocusRegion(t, FocusRegion::block);
    watch(t);
    t->show();
  }
  if (!wide_) {
    for (QWidget* t : all) {
      rows_->addWidget(t);
      rows_->addSpacing(kBentoGap);
    }
    return;
  }
  auto pair = [&](QWidget* twoThirds, QWidget* oneThird, Qt::Alignment align) {
    auto* row = new QHBoxLayout;
    row->setSpacing(kBentoGap);
    row->addWidget(twoThirds, 2, align);
    row->addWidget(oneThird, 1, align);
    rows_->addLayout(row);
  };
  pair(category_, netWorth_, {});
  rows_->addSpacing(kBentoGap);
  pair(monthly_, shape_, Qt::AlignTop);
  for (size_t i = 4; i < all.size(); i += 3) {
    rows_->addSpacing(kBentoGap);
    auto* row = new QHBoxLayout;
    row->setSpacing(kBentoGap);
    for (size_t j = i; j < all.size() && j < i + 3; ++j) row->addWidget(all[j], 1);
    rows_->addLayout(row);
  }
}

void AnalyticsBento::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int w = e->size().width();
  category_->setCompact(w < kCompactBelow);
  const bool wide = w >= kWideFrom;
  if (wide != wide_) {
    wide_ = wide;
    arrange();
    return;  // the tiles are placed again, each looked at when placed
  }
  buildInView();
}

void AnalyticsBento::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  buildInView();
}

bool AnalyticsBento::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type t = e->type();
  if (t == QEvent::Move || t == QEvent::Resize) {
    if (watchedArea_ && watched == watchedArea_->viewport())
      buildInView();
    else if (auto* tile = qobject_cast<DeferredBodyTile*>(watched); tile && tile->parentWidget() == this) {
      tile->setPlaced();
      buildInView(tile);
    }
  }
  return QWidget::eventFilter(watched, e);
}

void AnalyticsBento::watch(QWidget* tile) {
  auto* deferred = qobject_cast<DeferredBodyTile*>(tile);
  if (deferred && !deferred->bodyBuilt()) tile->installEventFilter(this);
}

namespace {

// Lays out every widget of a page whose layout waits, parents first.
void activateLayouts(QWidget* w) {
  if (QLayout* l = w->layout()) {
    l->activate();
    // A widget resized after its own resize went out is laid out to its new size.
    l->setGeometry(w->contentsRect());
  }
  for (QObject* o : w->children())
    if (o->isWidgetType() && !static_cast<QWidget*>(o)->isWindow()) activateLayouts(static_cast<QWidget*>(o));
}

}  // namespace

void AnalyticsBento::buildInView(QWidget* only) {
  if (buildingInView_) return;
  // Unshown, the tiles a made one moves get no events: look again.
  while (buildDueInView(only) && !isVisible()) only = nullptr;
}

bool AnalyticsBento::buildDueInView(QWidget* only) {
  QAbstractScrollArea* area = scrollAreaAround(this);
  if (area && area != watchedArea_) {
    watchedArea_ = area;
    area->viewport()->installEventFilter(this);
    connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildInView(); });
  }
  const std::vector<QWidget*> all = tiles();
  // Squeezed into a page not yet grown to them, the tiles are not where they
  // will be: the layout places them again, and they are looked at then.
  if (area)
    for (QWidget* t : all)
      if (t->height() < t->minimumSizeHint().height()) return false;
  std::vector<DeferredBodyTile*> due;
  for (QWidget* t : all) {
    auto* tile = qobject_cast<DeferredBodyTile*>(t);
    if (!tile || tile->bodyBuilt() || (area && !tile->placed()) || (only && t != only)) continue;
    if (area) {
      QWidget* view = area->viewport();
      // Above the view too: a tile made there later would push what is shown down.
      if (tile->mapTo(view, QPoint(0, 0)).y() >= view->height()) continue;
    }
    due.push_back(tile);
  }
  if (due.empty()) return false;
  buildingInView_ = true;
  {
    StyleSheetBatch sheets;
    for (DeferredBodyTile* tile : due) {
      tile->removeEventFilter(this);
      tile->buildBody();
    }
  }
  // Shown, the page is laid out again before its paint; unshown (rendered
  // to a picture) it must be now.
  if (area && !isVisible()) settleHiddenPage(area);
  buildingInView_ = false;
  return area != nullptr;
}

void AnalyticsBento::settleHiddenPage(QAbstractScrollArea* area) {
  QEvent request(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(area, &request);
  if (auto* page = area->viewport()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) activateLayouts(page);
}

void registerAnalyticsBoard() {
  setAnalyticsBoardBuilder([](AnalyticsProvider& p, const OpenCategoriesFn& open, QWidget* parent) -> QWidget* {
    return new AnalyticsBento(p, {open, {}, {}}, parent);
  });
}

}  // namespace cw
