/*
 * Shows a period's spending by category as a donut beside or above a list of rows, with a total on
 * top and links below. Each refresh throws the whole body away and builds it again from the
 * provider's groups, then arranges donut and rows for the compact flag. A change of that flag
 * repeats only the arranging, so the rows survive it. The donut, middle and rows pointers belong
 * to the current body and are replaced at each refresh. Taps report a category key, or no value
 * for the full list, while menu choices go to the shared action code with the provider as host.
 */
#include "features/analytics/ui/components/category_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/analytics/analytics_provider.h"
#include "features/analytics/ui/category_spending/components/donut_card.h"
#include "features/analytics/ui/components/analytics_charts.h"
#include "features/analytics/ui/components/analytics_icons.h"
#include "features/analytics/ui/components/category_actions.h"
#include "features/analytics/ui/components/category_row.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/bento_card.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

// The base gets an empty widget as its content, because the tile's own members do not exist yet
// when the base is built. The provider is held by reference and has to outlive the tile.
CategoryTile::CategoryTile(AnalyticsProvider& provider, std::function<void(const std::optional<QString>&)> open,
                           bool compact, QWidget* parent)
    : BentoCard(new QWidget, {}, std::nullopt, std::nullopt, parent),
      provider_(provider),
      open_(std::move(open)),
      compact_(compact) {
  setObjectName(QStringLiteral("categoryTile"));
  // Relies on the base card keeping its content widget as the first item of its layout.
  host_ = new QVBoxLayout(layout()->itemAt(0)->widget());
  host_->setContentsMargins(0, 0, 0, 0);
  refresh();
}

void CategoryTile::setCompact(bool compact) {
  if (compact == compact_) return;
  compact_ = compact;
  if (!donut_) {
    refresh();
    return;
  }
  // Only the donut's size and place change: the rows are kept, not made again.
  DonutChart::Options o = donut_->options();
  // These sizes are repeated in buildBody(); both places must agree, or the donut would change
  // size at the next refresh.
  o.size = compact_ ? 180 : 170;
  donut_->setOptions(std::move(o));
  placeDonut();
  // Laid out now: the painted rows post no layout request that would make
  // the tile take the new arrangement's size.
  middle_->layout()->activate();
}

void CategoryTile::placeDonut() {
  // A widget takes only one layout, so the old one has to go first. Deleting it leaves the donut
  // and the rows alive as children of middle_. After a fresh buildBody() there is none yet, and
  // deleting null does nothing.
  delete middle_->layout();
  if (compact_) {
    auto* stack = new QVBoxLayout(middle_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // Centred, so the donut keeps its own width; the rows below it take the full one.
    stack->addWidget(donut_, 0, Qt::AlignHCenter);
    stack->addSpacing(12);
    stack->addWidget(rows_);
  } else {
    auto* line = new QHBoxLayout(middle_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(18);
    auto* donutBox = new QVBoxLayout;
    donutBox->setContentsMargins(0, 4, 0, 0);
    donutBox->addWidget(donut_);
    // The stretch takes the spare height, so the donut stays at the top beside a longer list.
    donutBox->addStretch(1);
    line->addLayout(donutBox);
    line->addWidget(rows_, 1);
  }
}

void CategoryTile::setShowAll(bool on) {
  if (on == showAll_) return;
  showAll_ = on;
  // The listed rows, the overflow line and the toggle's text all depend on the flag, so the body
  // is made anew.
  refresh();
}

// The constructor makes the first call, with body_ still null. The compact and expanded flags live
// in the tile and not in the body, so they carry over.
void CategoryTile::refresh() {
  discardWidget(body_);
  body_ = buildBody();
  host_->addWidget(body_);
}

QWidget* CategoryTile::buildBody() {
  const ColorScheme& c = appColors();
  // Made inside the tile, so what goes in is styled once.
  auto* body = new QWidget(host_->parentWidget());
  auto* col = new QVBoxLayout(body);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);

  // Taken once, so that the total, the donut, the rows and the counts all describe the same data.
  const CategoryGroups g = provider_.groups();
  const double total = g.spentTotal();
  QLabel* totalLabel = new QLabel(formatCurrency(total));
  totalLabel->setObjectName(QStringLiteral("categoryTileTotal"));
  col->addWidget(new TileLabel(kIconDonut,
                               QStringLiteral("Spending by category · ") + provider_.period().shortLabel(clockNow()),
                               std::nullopt, totalLabel));
  col->addSpacing(12);

  // The callbacks hold a copy of the function, not the tile, so they do not depend on the tile's
  // members.
  const auto open = open_;
  DonutChart::Options o;
  // The slices come from the spent categories whether the list is expanded or not, so the toggle
  // leaves the donut as it is.
  o.slices = categorySlices(g.spent);
  o.size = compact_ ? 180 : 170;
  o.centerLabel = QStringLiteral("Spent");
  o.centerValue = formatCurrency(total);
  // The key is passed as a value even when empty, which means the uncategorised row; only the "all
  // categories" links pass no value.
  o.onTap = [open](const QString& key) {
    if (open) open(key);
  };
  middle_ = new QWidget(body);
  middle_->setObjectName(QStringLiteral("categoryTileMiddle"));
  donut_ = new DonutChart(std::move(o), middle_);
  donut_->setObjectName(QStringLiteral("categoryTileDonut"));

  auto* rows = new QWidget(middle_);
  rows->setObjectName(QStringLiteral("categoryTileRows"));
  auto* list = new QVBoxLayout(rows);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(2);
  const std::vector<CategorySpend> listed = showAll_ ? g.expanded() : g.collapsed();
  if (listed.empty()) {
    QLabel* none = makeLabel(QStringLiteral("No spending recorded for this period."), TextRole::BodyMedium, true);
    none->setObjectName(QStringLiteral("categoryTileEmpty"));
    none->setContentsMargins(0, 16, 0, 16);
    list->addWidget(none);
  }
  // Goes null when the tile is destroyed; the menu and toggle callbacks test it before they use
  // the tile.
  QPointer<CategoryTile> self(this);
  for (const CategorySpend& r : listed) {
    CategoryRow::Options ro;
    ro.row = r;
    // Every row is measured against the period's whole spending, not against the sum of the rows
    // listed.
    ro.total = total;
    const QString key = categoryKey(r);
    ro.onTap = [open, key] {
      if (open) open(key);
    };
    // Copies the row's data, since the list it comes from ends with this function.
    ro.onAction = [self, r](CategoryRowAction a) {
      if (self) runCategoryAction(self, self->provider_, r, a);
    };
    ro.painted = true;
    // No trend or last-used text is set, so these rows show neither, and none is marked as
    // selected.
    list->addWidget(new CategoryRow(std::move(ro)));
  }
  // Only the expanded list tells how many categories it still leaves out; 3 of them read "+3 more"
  // before the link.
  if (showAll_ && g.overflowCount() > 0) {
    auto* more = new QWidget;
    more->setObjectName(QStringLiteral("categoryTileOverflow"));
    auto* line = new QHBoxLayout(more);
    line->setContentsMargins(0, 4, 0, 0);
    line->setSpacing(4);
    QLabel* count = makeLabel(QStringLiteral("+") + QString::number(g.overflowCount()) + QStringLiteral(" more · "),
                              TextRole::BodySmall, true);
    count->setObjectName(QStringLiteral("overflowCount"));
    line->addWidget(count);
    line->addWidget(new TileLink(QStringLiteral("Open all categories"), [open] {
      if (open) open(std::nullopt);
    }));
    list->addWidget(more);
  }
  list->addStretch(1);

  // placeDonut() reads rows_, donut_ and middle_, so all three must be set before it is called.
  rows_ = rows;
  placeDonut();
  col->addWidget(middle_);
  col->addStretch(1);

  col->addSpacing(6);
  auto* footer = new QHBoxLayout;
  footer->setSpacing(12);
  if (g.canExpand()) {
    // Counts categories without spending too: 5 with spending and 3 without make the button offer
    // all 8.
    const int n = int(g.spent.size() + g.zero.size());
    auto* toggle = new QPushButton(showAll_ ? QStringLiteral("Show fewer")
                                            : QStringLiteral("Show all ") +
                                                  pluralCount(n, QStringLiteral("category"), QStringLiteral("categories")));
    toggle->setObjectName(QStringLiteral("categoryTileToggle"));
    setButtonVariant(toggle, ButtonVariant::Outlined);
    toggle->setIcon(materialIcon(showAll_ ? MaterialIcon::ExpandLess : MaterialIcon::ExpandMore, c.primary));
    // Reversing the direction puts the arrow after the text.
    toggle->setLayoutDirection(Qt::RightToLeft);
    setOwnStyleSheet(toggle, QStringLiteral("min-height: 28px; padding: 0px 10px; border-radius: 14px; font-size: 12px;"));
    toggle->setCursor(Qt::PointingHandCursor);
    connect(toggle, &QPushButton::clicked, this, [self] {
      // Reads the flag at the time of the click. The refresh this starts discards the body that
      // holds the button.
      if (self) self->setShowAll(!self->showAll_);
    });
    footer->addWidget(toggle);
  }
  footer->addStretch(1);
  auto* all = new TileLink(QStringLiteral("All categories"), [open] {
    if (open) open(std::nullopt);
  });
  all->setObjectName(QStringLiteral("allCategoriesLink"));
  // Keeps the link from growing past the width of its text, so the stretch before it holds it at
  // the right edge.
  all->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  footer->addWidget(all);
  col->addLayout(footer);
  return body;
}

}  // namespace cw
