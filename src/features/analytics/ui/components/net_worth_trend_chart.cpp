/*
 * Draws a net-worth history as a curve with a filled area, a row of range chips above it and a
 * legend below. The chips are built once in the constructor; what lies under them is thrown away
 * and built again by rebuild(). setHistory and setRangeIndex each store their new value and then
 * call rebuild(), which takes the points from filtered() and hands that one list to buildChart and
 * buildLegend, so curve and legend describe the same points. With no points, a short hint takes
 * the place of both.
 */
#include "features/analytics/ui/components/net_worth_trend_chart.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QSplineSeries>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "features/analytics/review_figures.h"
#include "shared/widgets/tinted_label.h"
#include "shared/widgets/chart_rules.h"
#include "shared/widgets/chip_button.h"
#include "shared/widgets/discard_widget.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

constexpr MaterialIcon kIconTimeline = MaterialIcon(0xe922);
constexpr int kTrendChartHeight = 200;

// The list must not be empty, since back() on an empty vector is undefined; rebuild() shows
// emptyTrend() instead in that case. The newest value alone decides the colour, and exactly 0
// counts as green.
QColor trendColor(const std::vector<NetWorthPoint>& points) {
  return points.back().netWorth >= 0 ? QColor(kSuccessGreen) : appColors().error;
}

QWidget* emptyTrend() {
  auto* box = new QWidget;
  box->setObjectName(QStringLiteral("emptyTrend"));
  box->setFixedHeight(120);
  auto* column = new QVBoxLayout(box);
  column->setAlignment(Qt::AlignCenter);
  column->addWidget(new IconView(kIconTimeline, 32, appColors().outline), 0, Qt::AlignHCenter);
  QLabel* text =
      makeLabel(QStringLiteral("No history yet -- come back after\nyour next visit to see your trend."), TextRole::BodySmall, true);
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text);
  return box;
}

}  // namespace

NetWorthTrendChart::NetWorthTrendChart(std::vector<NetWorthPoint> history, QWidget* parent)
    : QWidget(parent), history_(std::move(history)) {
  setObjectName(QStringLiteral("netWorthTrendChart"));
  content_ = new QVBoxLayout(this);
  content_->setContentsMargins(0, 0, 0, 0);
  content_->setSpacing(8);

  // Each part goes in place before its children: a built subtree moved
  // under a new parent is restyled widget by widget once more.
  selector_ = new QWidget(this);
  selector_->setObjectName(QStringLiteral("rangeSelector"));
  content_->addWidget(selector_);
  auto* row = new QHBoxLayout(selector_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addStretch(1);
  for (int i = 0; i < int(kNetWorthRanges.size()); ++i) {
    auto* chip = new ChipButton(QString::fromLatin1(kNetWorthRanges[std::size_t(i)].label));
    chip->setObjectName(QStringLiteral("range_") + chip->text());
    // The captured i is the chip's place in kNetWorthRanges and also in chips_, which is what lets
    // rebuild() find the highlighted chip by comparing i with range_. The two orders must stay the
    // same.
    connect(chip, &QPushButton::clicked, this, [this, i] { setRangeIndex(i); });
    chips_.push_back(chip);
    row->addWidget(chip);
  }
  // Comes last, as rebuild() needs the chips, selector_ and content_ in place.
  rebuild();
}

void NetWorthTrendChart::setHistory(std::vector<NetWorthPoint> history) {
  history_ = std::move(history);
  rebuild();
}

void NetWorthTrendChart::setRangeIndex(int index) {
  // Out-of-range indexes are pulled to the nearest end: -1 becomes 0, and anything past the last
  // range becomes the last one. Choosing the current range again still rebuilds.
  range_ = std::clamp(index, 0, int(kNetWorthRanges.size()) - 1);
  rebuild();
}

std::vector<NetWorthPoint> NetWorthTrendChart::filtered() const {
  // The clock is read on each call, so the same history and range can give fewer points later on.
  return filterNetWorthHistory(history_, range_, nowMs());
}

void NetWorthTrendChart::rebuild() {
  for (int i = 0; i < int(chips_.size()); ++i) {
    chips_[std::size_t(i)]->setHighlighted(i == range_);
    QFont f = chips_[std::size_t(i)]->font();
    f.setBold(i == range_);
    chips_[std::size_t(i)]->setFont(f);
  }
  discardWidget(body_);
  const std::vector<NetWorthPoint> points = filtered();
  // An empty result means there is no history at all, as a range without points falls back to the
  // whole history. The chips would then have nothing to choose from.
  selector_->setVisible(!points.empty());
  if (points.empty()) {
    body_ = emptyTrend();
    content_->addWidget(body_);
  } else {
    body_ = new QWidget(this);
    content_->addWidget(body_);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(buildChart(points, body_));
    // buildLegend returns null when there is no change to report; the chart then stands alone.
    if (QWidget* legend = buildLegend(points, body_)) column->addWidget(legend);
  }
}

QWidget* NetWorthTrendChart::buildChart(const std::vector<NetWorthPoint>& points, QWidget* parent) {
  const QColor color = trendColor(points);
  const int n = int(points.size());
  const ValueSpan span = netWorthValueSpan(points);
  auto* chart = new QChart;
  auto* line = new QSplineSeries;
  line->setObjectName(QStringLiteral("trendLine"));
  // The x value is the point's index, not its date, so points stand at equal distances however
  // many days lie between them. Axis labels and tooltips turn the index back into a point.
  for (int i = 0; i < n; ++i) line->append(i, points[std::size_t(i)].netWorth);
  QPen pen(color, 2.5);
  pen.setCapStyle(Qt::RoundCap);
  line->setPen(pen);
  line->setPointsVisible(netWorthShowsDots(n));
  line->setMarkerSize(6);
  line->setColor(color);
  // The fill runs from the line down to the bottom of the range.
  auto* upper = new QLineSeries;
  auto* lower = new QLineSeries;
  for (int i = 0; i < n; ++i) {
    upper->append(i, points[std::size_t(i)].netWorth);
    lower->append(i, span.min);
  }
  auto* area = new QAreaSeries(upper, lower);
  QColor fill = color;
  fill.setAlpha(30);
  area->setBrush(fill);
  area->setPen(Qt::NoPen);
  // The area is added before the line so that the line is painted over the fill.
  chart->addSeries(area);
  chart->addSeries(line);
  const int count = n;
  // Room at both ends, so the first and last labels are not cut off.
  const double edge = std::max(0.5, 0.04 * (n - 1));
  // With one point the edge is max(0.5, 0) = 0.5 and the axis runs from -0.5 to 0.5, so it never
  // has zero width. With 31 points it is 0.04 * 30 = 1.2, giving -1.2 to 31.2.
  addChartAxesAt(
      chart, netWorthLabelPositions(n), -edge, n - 1 + edge,
      [points, count](int i) -> QString {
        // The axis reaches past the points at both ends, so an index such as -1 can be asked for
        // and gets an empty label.
        return i >= 0 && i < count ? netWorthDateLabel(points[std::size_t(i)].date, count) : QString();
      },
      10, ChartRange{span.min, span.max});
  auto* view = makeChartView(chart, kTrendChartHeight, parent);
  view->setAccessibleName(QStringLiteral("Net worth trend"));
  view->setObjectName(QStringLiteral("trendChartView"));
  // The points are captured by value because the caller's list is gone once rebuild() returns,
  // while hovering goes on as long as the view lives.
  connect(line, &QXYSeries::hovered, view, [view, points](const QPointF& at, bool state) {
    // Rounds to the nearest point: 2.6 gives point 3. On leaving the line, or outside the points,
    // the tooltip text is empty.
    const int i = int(std::lround(at.x()));
    showChartTooltip(view, state && i >= 0 && i < int(points.size()) ? netWorthTooltip(points[std::size_t(i)])
                                                                      : QString());
  });
  return view;
}

QWidget* NetWorthTrendChart::buildLegend(const std::vector<NetWorthPoint>& points, QWidget* parent) {
  const std::optional<NetWorthLegend> legend = netWorthLegend(points);
  if (!legend) return nullptr;
  const QColor tone = legend->rising ? QColor(kSuccessGreen) : appColors().error;
  auto* row = new QWidget(parent);
  row->setObjectName(QStringLiteral("trendLegend"));
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(6);
  h->addWidget(new IconView(legend->rising ? MaterialIcon::TrendingUp : MaterialIcon::TrendingDown, 18, tone));
  auto* change = new ElidedLabel(legend->changeText);
  change->setObjectName(QStringLiteral("legendChange"));
  setTextRole(change, TextRole::BodySmall);
  setOwnStyleSheet(change, QStringLiteral("font-weight: 600;"));
  tintLabel(change, tone);
  // The change text takes the spare width and is the part that gets shortened when the row is
  // narrow.
  h->addWidget(change, 1);
  QLabel* since = makeLabel(legend->sinceText, TextRole::BodySmall);
  since->setObjectName(QStringLiteral("legendSince"));
  tintLabel(since, appColors().outline);
  h->addWidget(since);
  return row;
}

}  // namespace cw
