/*
 * Draws the net worth tile, with its total and breakdown, and the trend tile with a six-month
 * sparkline. The first follows a live query and redraws on each delivery; the second reads once,
 * just after creation, and opens the net worth screen on a tap. The trend tile turns its monthly
 * points into slots that may be empty and hands them to SparklineView, which works out the shape
 * for its current size whenever it paints.
 */
#include "features/dashboard/ui/widgets/net_worth_tiles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "shared/navigation/ui/app_navigator.h"
#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/error_logger.h"
#include "features/dashboard/sparkline_geometry.h"
#include "shared/widgets/tinted_label.h"
#include "core/utils/currency_formatter.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr MaterialIcon kIconShowChart = MaterialIcon(0xe6e1);
// Used for both the chart area and its spinner, so the tile keeps its height when loading ends.
constexpr int kSparklineHeight = 56;

// The sign comes from `positive` and the digits from the absolute amount: a loan total of 1200
// passed with false shows a minus before the formatted 1200, in the error colour.
QWidget* netWorthTileRow(const QString& label, double amount, bool positive) {
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("netWorthRow"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  QLabel* name = makeLabel(label, TextRole::BodySmall);
  name->setObjectName(QStringLiteral("netWorthRowLabel"));
  h->addWidget(name, 1);
  QLabel* value = makeLabel((positive ? QStringLiteral("+") : QStringLiteral("-")) + formatCurrency(std::abs(amount)),
                            TextRole::BodySmall);
  value->setObjectName(QStringLiteral("netWorthRowAmount"));
  value->setStyleSheet(QStringLiteral("font-weight: 600;"));
  h->addWidget(tintLabel(value, positive ? QColor(kSuccessGreen) : appColors().error));
  return row;
}

}  // namespace

// NetWorthWidget -------------------------------------------------------------

NetWorthWidget::NetWorthWidget(AppDatabase& db, QWidget* parent)
    : SummaryTile(MaterialIcon::TrendingUp, QStringLiteral("Net Worth"), parent) {
  setObjectName(QStringLiteral("netWorthWidget"));
  // Until the first delivery this shows "No data yet."; the tile has no spinner.
  rebuild();
  // A failed run keeps the last figures.
  subscription_ = analyticsDao(db).watchNetWorth(
      [this](const NetWorthData& figures) {
        data_ = figures;
        rebuild();
      },
      logStreamError("Net worth tile", "net worth"));
}

void NetWorthWidget::rebuild() {
  QVBoxLayout* v = freshBody();
  if (!data_) {
    v->addWidget(summaryNote(QStringLiteral("No data yet."), "netWorthNoData"));
    return;
  }
  const double nw = data_->netWorth;
  // Exactly zero gets the neutral outline colour, neither gain nor debt.
  const QColor color = nw > 0 ? QColor(kSuccessGreen) : nw < 0 ? appColors().error : appColors().outline;
  QLabel* headline = tintLabel(makeBoldLabel(formatCurrency(nw), TextRole::HeadlineSmall), color);
  headline->setObjectName(QStringLiteral("netWorthAmount"));
  v->addWidget(headline);
  // Savings are counted into the Bank row: 3000 in bank accounts and 1500 in savings show as 4500.
  v->addWidget(netWorthTileRow(QStringLiteral("Bank"), data_->bankTotal + data_->savingsTotal, true));
  v->addWidget(netWorthTileRow(QStringLiteral("Investments"), data_->investmentTotal, true));
  // Loans are held as a positive total and marked as a minus here; with none the row is left out,
  // while the two rows above are drawn even at zero.
  if (data_->loanTotal > 0) v->addWidget(netWorthTileRow(QStringLiteral("Loans"), data_->loanTotal, false));
}

// NetWorthTrendWidget --------------------------------------------------------

NetWorthTrendWidget::NetWorthTrendWidget(AppDatabase& db, QWidget* parent)
    : SummaryTile(kIconShowChart, QStringLiteral("Net Worth Trend"), parent), db_(db) {
  setObjectName(QStringLiteral("netWorthTrendWidget"));
  titleRow()->addWidget(new IconView(MaterialIcon::ChevronRight, 18, appColors().onSurfaceVariant));
  card()->setOnTap([] {
    if (AppNavigator* nav = AppNavigator::root()) nav->push(ScreenRegistry::buildScreen(QStringLiteral("NetWorthScreen"), {}));
  });
  rebuild();
  // Runs after the constructor has returned to the event loop, and not at all if the tile is
  // destroyed before that.
  QTimer::singleShot(0, this, [this] { load(); });
}

void NetWorthTrendWidget::load() {
  try {
    points_ = analyticsDao(db_).getNetWorthLast6Months();
  } catch (const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("Net worth trend tile"), e);
    // A failed read leaves no points, so the tile falls through to the "No net worth data yet."
    // note.
    points_.clear();
  }
  // Must precede rebuild(), which shows the spinner for as long as this is set.
  loading_ = false;
  rebuild();
}

void NetWorthTrendWidget::rebuild() {
  QVBoxLayout* v = freshBody();
  auto* area = new QWidget;
  area->setObjectName(QStringLiteral("trendArea"));
  area->setFixedHeight(kSparklineHeight);
  auto* a = new QVBoxLayout(area);
  a->setContentsMargins(0, 0, 0, 0);
  // `slots` keeps a place for every month, known or not, so gaps hold their position in the chart;
  // `values` holds the known figures only. Points of 100, none, 120 give three slots but two
  // values, and two values are the least that gets a chart.
  std::vector<std::optional<double>> slots;
  std::vector<double> values;
  for (const auto& p : points_) {
    slots.push_back(p ? std::optional<double>(p->netWorth) : std::nullopt);
    if (p) values.push_back(p->netWorth);
  }
  if (loading_) {
    a->addWidget(summarySpinner(kSparklineHeight));
  } else if (values.size() < 2) {
    QLabel* none = summaryNote(QStringLiteral("No net worth data yet."), "trendNoData");
    none->setAlignment(Qt::AlignCenter);
    a->addWidget(none);
  } else {
    // Compares the last known figure with the first, whatever lies between: 100, 80, 100 is still
    // green because equal counts as not falling.
    const QColor line = values.back() >= values.front() ? QColor(kSuccessGreen) : appColors().error;
    a->addWidget(new SparklineView(slots, line));
  }
  v->addWidget(area);
  v->addWidget(summaryNote(QStringLiteral("Your net worth over the last 6 months."), "trendCaption"));
}

// SparklineView --------------------------------------------------------------

SparklineView::SparklineView(std::vector<std::optional<double>> slots, QColor line, QWidget* parent)
    : QWidget(parent), slots_(std::move(slots)), line_(std::move(line)) {
  setObjectName(QStringLiteral("sparkline"));
}

// The line's own colour at an alpha of 30 out of 255, about 12 percent, so the area stays fainter
// than the line.
QColor SparklineView::fillColor() const {
  QColor fill = line_;
  fill.setAlpha(30);
  return fill;
}

void SparklineView::paintEvent(QPaintEvent*) {
  // Worked out from the present width and height at each paint, so a resize needs no handling of
  // its own.
  const SparklineGeometry g = sparklineGeometry(slots_, width(), height());
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath fill;
  for (const auto& polygon : g.fills) {
    // front() requires that each polygon has at least one point; the same holds for the line
    // segments below.
    fill.moveTo(polygon.front());
    for (std::size_t i = 1; i < polygon.size(); ++i) fill.lineTo(polygon[i]);
    fill.closeSubpath();
  }
  // Filled before the line is drawn, so the line lies on top of the area's edge.
  p.fillPath(fill, fillColor());
  QPainterPath stroke;
  for (const auto& segment : g.lines) {
    // Each segment starts with its own moveTo, so separate segments are not joined by a line.
    stroke.moveTo(segment.front());
    for (std::size_t i = 1; i < segment.size(); ++i) stroke.lineTo(segment[i]);
  }
  p.setPen(QPen(line_, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(stroke);
}

}  // namespace cw
