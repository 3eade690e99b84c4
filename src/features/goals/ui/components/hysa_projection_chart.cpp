/*
 * Draws recorded balances and an interest projection around a line marking today, with a tooltip
 * on the recorded points, and provides a card of fixed explanatory text. The chart's constructor
 * first turns snapshots, balance and rate into data_, and the axes, lines and tooltip all read
 * from that one result. Its x values are days from today, negative for the past, and its y values
 * are money. Hovering the actual line leads to showTip(), which goes from chart values back to
 * pixels to place the label.
 */
#include "features/goals/ui/components/hysa_projection_chart.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "core/clock.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/chart_legend_item.h"
#include "shared/widgets/chart_rules.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {
constexpr int kHysaChartHeight = 200;
}  // namespace

// data_ is computed once with the current time, and its todayMs is used again for the axis dates
// and the tooltip, so they stay in agreement even if the chart is open past midnight.
HysaBalanceChart::HysaBalanceChart(const std::vector<BankSnapshotEntry>& snapshots, double currentAmount,
                                   double apyPercent, QWidget* parent)
    : QWidget(parent), data_(buildHysaChart(snapshots, currentAmount, apyPercent, nowMs())) {
  setObjectName(QStringLiteral("hysaBalanceChart"));
  const ColorScheme& c = appColors();

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(10);
  auto* head = new QHBoxLayout;
  head->setSpacing(12);
  head->addWidget(makeBoldLabel(QStringLiteral("Balance History & Projection"), TextRole::TitleSmall), 1);
  head->addWidget(new ChartLegendItem(QStringLiteral("Actual"), c.primary, false));
  head->addWidget(new ChartLegendItem(QStringLiteral("Projected"), withAlpha(c.outline, 0.7), true));
  col->addLayout(head);

  chart_ = new QChart;
  chart_->legend()->hide();
  chart_->setBackgroundVisible(false);
  chart_->setPlotAreaBackgroundVisible(false);
  chart_->setMargins(QMargins(0, 4, 8, 0));
  chart_->setBackgroundRoundness(0);
  chart_->setAnimationOptions(QChart::SeriesAnimations);
  chart_->setAnimationDuration(150);
  chart_->setAnimationEasingCurve(QEasingCurve::Linear);

  auto* xAxis = new QCategoryAxis;
  xAxis->setRange(-kHysaWindowDays, kHysaWindowDays);
  xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // Labels sit on multiples of the step, so one falls on day 0. Rounding up keeps the first inside
  // the window: with 182 days and a step of 60, -3.03 becomes -3 and the labels run from -180 to
  // 180.
  const int firstLabel = int(std::ceil(-kHysaWindowDays / kHysaLabelEveryDays));
  for (int i = firstLabel; i * kHysaLabelEveryDays <= kHysaWindowDays; ++i) {
    const double x = i * kHysaLabelEveryDays;
    xAxis->append(hysaAxisDate(data_.todayMs, x), x);
  }
  auto* yAxis = new QCategoryAxis;
  yAxis->setRange(data_.minY, data_.maxY);
  yAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  for (int i = 0; i <= 4; ++i) {
    // Five evenly spaced values including both ends: a range of 0 to 1000 gives 0, 250, 500, 750
    // and 1000. If two format to the same text, the lower one keeps the label.
    const double y = data_.minY + (data_.maxY - data_.minY) * i / 4;
    const QString label = hysaAxisMoney(y);
    if (!yAxis->categoriesLabels().contains(label)) yAxis->append(label, y);  // labels must be unique
  }
  for (QCategoryAxis* axis : {xAxis, yAxis}) {
    axis->setLabelsFont(chartAxisFont());
    axis->setLabelsColor(c.outline);
    axis->setLineVisible(false);
    axis->setGridLineVisible(false);
  }
  // Has to come after the loop, which turns the grid lines off for both axes.
  yAxis->setGridLineVisible(true);
  yAxis->setGridLinePen(QPen(withAlpha(c.outlineVariant, 0.35), 1));
  chart_->addAxis(xAxis, Qt::AlignBottom);
  chart_->addAxis(yAxis, Qt::AlignLeft);

  // A series can only attach to an axis once both belong to the chart, so the axes are added above
  // and addSeries comes first here. Series added later are drawn over earlier ones, which puts the
  // fill at the back and the actual line in front.
  auto attach = [&](QAbstractSeries* s) {
    chart_->addSeries(s);
    s->attachAxis(xAxis);
    s->attachAxis(yAxis);
  };

  // The fill under the actual line.
  auto* upper = new QLineSeries(chart_);
  // The area takes a line series of its own as its upper edge and, with no lower one given, fills
  // down to the bottom of the plot.
  for (const auto& p : data_.actual) upper->append(p.x, p.y);
  auto* area = new QAreaSeries(upper);
  // No outline here, as the actual line is drawn along the same points.
  area->setPen(Qt::NoPen);
  area->setBrush(withAlpha(c.primary, 0.08));
  attach(area);

  projected_ = new QLineSeries;
  projected_->setObjectName(QStringLiteral("projectedLine"));
  for (const auto& p : data_.projected) projected_->append(p.x, p.y);
  projected_->setPen(dashedChartPen(withAlpha(c.outline, 0.6), 1.5, 6, 4));
  attach(projected_);

  auto* today = new QLineSeries;
  today->setObjectName(QStringLiteral("todayLine"));
  // Two points at day 0 make a vertical line over the full height of the y range.
  today->append(0, data_.minY);
  today->append(0, data_.maxY);
  today->setPen(dashedChartPen(withAlpha(c.outline, 0.5), 1.5, 4, 4));
  attach(today);

  actual_ = new QLineSeries;
  actual_->setObjectName(QStringLiteral("actualLine"));
  for (const auto& p : data_.actual) actual_->append(p.x, p.y);
  QPen actualPen(c.primary, 2.5);
  actualPen.setCapStyle(Qt::RoundCap);
  actual_->setPen(actualPen);
  // The markers show which days have a recorded balance; these are the points the tooltip snaps
  // to.
  actual_->setPointsVisible(true);
  actual_->setMarkerSize(6);
  attach(actual_);

  auto* todayLabel = new QGraphicsSimpleTextItem(QStringLiteral("Today"), chart_);
  todayLabel->setFont(chartAxisFont());
  todayLabel->setBrush(c.outline);
  // The label belongs to no series, so the chart does not move it along. Its place is worked out
  // again whenever the plot area changes, such as on a resize: 3 pixels right of the today line,
  // at the top of the plot.
  connect(chart_, &QChart::plotAreaChanged, this, [this, todayLabel, today](const QRectF& plot) {
    const QPointF top = chart_->mapToPosition(QPointF(0, data_.maxY), today);
    todayLabel->setPos(top.x() + 3, plot.top());
  });

  view_ = new ReadChartView(chart_);
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setRubberBand(QChartView::NoRubberBand);
  view_->setFixedHeight(kHysaChartHeight);
  view_->setFrameShape(QFrame::NoFrame);
  setOwnStyleSheet(view_, QStringLiteral("background: transparent;"));
  col->addWidget(view_);

  // A child of the view, so it floats over the chart outside any layout and is placed in the
  // view's pixels.
  tip_ = new QLabel(view_);
  tip_->setObjectName(QStringLiteral("hysaTooltip"));
  tip_->setAlignment(Qt::AlignCenter);
  QFont tipFont = textFont(TextRole::BodySmall);
  tipFont.setWeight(QFont::DemiBold);
  tip_->setFont(tipFont);
  setOwnStyleSheet(tip_, QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 4px 8px;")
                          .arg(cssColor(c.onInverseSurface), cssColor(c.inverseSurface)));
  // The tip can cover the line near the pointer. If it took mouse events, the line would lose the
  // hover, the tip would hide and the two could alternate.
  tip_->setAttribute(Qt::WA_TransparentForMouseEvents);
  tip_->hide();
  // Only the actual line has a tooltip.
  connect(actual_, &QLineSeries::hovered, this, &HysaBalanceChart::showTip);
}

// The hovered position comes in chart values, days and money, not pixels. Only the day decides
// which point is nearest: with points at -30 and -10, a hover at -17 is 13 and 7 days away and
// picks -10. On a tie the earlier point in the list stays.
void HysaBalanceChart::showTip(const QPointF& hovered, bool state) {
  if (!state || data_.actual.empty()) {
    tip_->hide();
    return;
  }
  // Snap to the recorded point nearest the pointer.
  const ChartPoint* nearest = &data_.actual.front();
  for (const auto& p : data_.actual)
    if (std::abs(p.x - hovered.x()) < std::abs(nearest->x - hovered.x())) nearest = &p;
  tip_->setText(hysaAxisDate(data_.todayMs, nearest->x) + QLatin1Char('\n') + formatCurrency(nearest->y));
  // The size must fit the new text before the width and height are used below.
  tip_->adjustSize();
  // The tip is anchored to the recorded point rather than the pointer, so it stays still while the
  // pointer moves near the same point.
  const QPointF scenePos = chart_->mapToPosition(QPointF(nearest->x, nearest->y), actual_);
  const QPoint at = view_->mapFromScene(scenePos);
  // Kept inside the chart horizontally.
  const int x = std::clamp(at.x() - tip_->width() / 2, 0, std::max(0, view_->width() - tip_->width()));
  // Sits 8 pixels above the point, but not above the view's top edge: a point at 20 with a tip 40
  // high gives -28, which becomes 0.
  const int y = std::max(0, at.y() - tip_->height() - 8);
  tip_->move(x, y);
  tip_->show();
  tip_->raise();
}

// Takes no data: the wording is the same for any goal, and the colours are read once, when the
// card is made.
HysaMindsetCard::HysaMindsetCard(QWidget* parent) : CardFrame(parent) {
  setObjectName(QStringLiteral("hysaMindsetCard"));
  const ColorScheme& c = appColors();
  setRadius(12);
  setFill(c.surface);
  setBorder(c.outlineVariant, 1);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(14, 12, 14, 12);
  col->setSpacing(6);
  auto* title = new QHBoxLayout;
  title->setSpacing(6);
  title->addWidget(new IconView(MaterialIcon::Savings, 16, QColor(kSuccessGreen)));
  title->addWidget(makeBoldLabel(QStringLiteral("High-Yield Savings Mode"), TextRole::TitleSmall), 1);
  col->addLayout(title);
  col->addWidget(makeWrappedLabel(
      QStringLiteral("Keeping your savings in a High-Yield Savings Account (HYSA) lets your balance earn compound "
                     "interest automatically. Unlike a regular savings account, a HYSA works for you -- every dollar "
                     "earns more dollars. Stay consistent with contributions and let compound interest close the "
                     "gap to your goal faster."),
      TextRole::BodySmall, true));
  auto* note = makeWrappedLabel(QStringLiteral("Interest over $10/year is reported to the IRS on a 1099-INT. Track "
                                               "your earned interest here to stay prepared at tax time."),
                                TextRole::LabelSmall);
  setOwnStyleSheet(note, QStringLiteral("color: %1;").arg(cssColor(c.outline)));
  col->addWidget(note);
}

}  // namespace cw
