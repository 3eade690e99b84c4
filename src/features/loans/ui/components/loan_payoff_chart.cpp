/*
 * Draws a loan's recorded and projected course as a balance line chart and a stacked bar chart of
 * payments, with a strip of interest totals below. The constructor computes the points once and
 * everything else reads them, with a point's index serving as its x value in both charts. Hovering
 * a balance line moves a tooltip over the view. Hovering or pressing a bar goes through
 * setTouchedIndex, which marks the bar and has showTouched rebuild the detail card. New loan data
 * needs a new widget.
 */
#include "features/loans/ui/components/loan_payoff_chart.h"

#include <QAreaSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/chart_legend_item.h"
#include "shared/widgets/chart_rules.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"
#include "shared/widgets/style_sheet_batch.h"

namespace cw {

namespace {

// The projected shades are lighter partners of the recorded ones. The legend dots and the detail
// card use only the two recorded shades.
constexpr QRgb kPrincipal = 0xFF4CAF50;
constexpr QRgb kPrincipalProjected = 0xFFA5D6A7;
constexpr QRgb kInterest = 0xFFFFA000;
constexpr QRgb kInterestProjected = 0xFFFFE082;

QLabel* payoffTinted(QLabel* label, const QColor& color, bool bold = false) {
  setOwnStyleSheet(label, 
      QStringLiteral("color: %1;%2").arg(cssColor(color), bold ? QStringLiteral(" font-weight: 600;") : QString()));
  return label;
}

// The chart's own legend is hidden because the heading rows carry the legend items, and the
// backgrounds are off so that the surface behind shows through.
QChart* bareChart() {
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setBackgroundVisible(false);
  chart->setPlotAreaBackgroundVisible(false);
  chart->setBackgroundRoundness(0);
  chart->setMargins(QMargins(0, 4, 8, 0));
  return chart;
}

// The view takes ownership of the chart. Only the height is fixed; the width follows the layout.
QChartView* chartView(QChart* chart, int height) {
  auto* view = new ReadChartView(chart);
  view->setRenderHint(QPainter::Antialiasing);
  view->setRubberBand(QChartView::NoRubberBand);
  view->setFixedHeight(height);
  view->setFrameShape(QFrame::NoFrame);
  setOwnStyleSheet(view, QStringLiteral("background: transparent;"));
  return view;
}

// The title takes the stretch, so legend items added by the caller line up at the right.
QHBoxLayout* payoffHeadingRow(const QString& title) {
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  row->addWidget(makeBoldLabel(title, TextRole::TitleSmall), 1);
  return row;
}

// A label at the left in the outline colour, its value at the right.
QWidget* figureRow(const QString& label, const QString& value, const QColor& valueColor, const QString& name) {
  auto* host = new QWidget;
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 1, 0, 1);
  row->addWidget(payoffTinted(makeLabel(label, TextRole::BodySmall), appColors().outline), 1);
  QLabel* v = payoffTinted(makeLabel(value, TextRole::BodySmall), valueColor, true);
  v->setObjectName(name);
  row->addWidget(v);
  return host;
}

// A coloured dot, the label and the amount in that colour.
QWidget* payoffSplitRow(const QString& label, double amount, const QColor& color, const QString& name) {
  auto* host = new QWidget;
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  auto* dot = new QLabel;
  dot->setPixmap(colorDotIcon(color, 8).pixmap(8, 8));
  row->addWidget(dot);
  row->addWidget(makeLabel(label, TextRole::BodySmall), 1);
  QLabel* v = payoffTinted(makeLabel(formatCurrency(amount), TextRole::BodySmall), color, true);
  v->setObjectName(name);
  row->addWidget(v);
  return host;
}

}  // namespace

LoanPayoffChart::LoanPayoffChart(const Loan& loan, const std::vector<LoanPayment>& newestFirst, QWidget* parent)
    : QWidget(parent), loan_(loan) {
  PayoffProjection projection = buildPayoffProjection(loan, newestFirst, nowMs());
  // Only the points are moved out; neverPaysOff in the same projection is still read for the strip
  // below.
  points_ = std::move(projection.points);
  setObjectName(QStringLiteral("LoanPayoffChart"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  // With no points the widget stays empty and no chart is built. setTouchedIndex then rejects any
  // index, since none is below a size of zero.
  if (points_.empty()) return;
  const ColorScheme& c = appColors();

  QHBoxLayout* head = payoffHeadingRow(QStringLiteral("Payoff Projection"));
  head->addWidget(new ChartLegendItem(QStringLiteral("Actual"), c.primary, false));
  head->addWidget(new ChartLegendItem(QStringLiteral("Projected"), withAlpha(c.outline, 0.7), true));
  head->addWidget(new ChartLegendItem(QStringLiteral("Today"), c.outline, true));
  column->addLayout(head);
  column->addWidget(buildBalanceChart());

  QHBoxLayout* breakdownHead = payoffHeadingRow(QStringLiteral("Payment Breakdown"));
  breakdownHead->addWidget(new ChartLegendItem(QStringLiteral("Principal"), QColor(kPrincipal), false));
  breakdownHead->addWidget(new ChartLegendItem(QStringLiteral("Interest"), QColor(kInterest), false));
  column->addLayout(breakdownHead);
  QLabel* hint = payoffTinted(
      makeLabel(QStringLiteral("Lighter = projected  ·  Tap for details"), TextRole::LabelSmall), c.outline);
  setOwnStyleSheet(hint, hint->styleSheet() + QStringLiteral(" font-style: italic;"));
  column->addWidget(hint);
  column->addWidget(buildBreakdownChart());

  // An empty host keeps the place between the bars and the strip, so the detail card can come and
  // go without disturbing the order of the column.
  auto* touchedHost = new QWidget;
  touchedSlot_ = new QVBoxLayout(touchedHost);
  touchedSlot_->setContentsMargins(0, 0, 0, 0);
  column->addWidget(touchedHost);

  // The interest strip.
  const PayoffInterestSums sums = payoffInterestSums(points_);
  auto* strip = new CardFrame;
  strip->setObjectName(QStringLiteral("interestStrip"));
  strip->setRadius(10);
  strip->setFill(c.surfaceContainerLow);
  auto* figures = new QHBoxLayout(strip);
  figures->setContentsMargins(12, 10, 12, 10);
  // A loan the minimum never pays off has no interest total to come.
  const auto money = [&](double value) {
    return projection.neverPaysOff ? QStringLiteral("-") : formatCurrency(value);
  };
  const auto figure = [&](const QString& caption, const QString& value, const QColor& color, const QString& name) {
    auto* v = new QVBoxLayout;
    v->setSpacing(2);
    QLabel* amount = payoffTinted(makeBoldLabel(value, TextRole::TitleSmall), color);
    amount->setObjectName(name);
    amount->setAlignment(Qt::AlignCenter);
    v->addWidget(amount);
    QLabel* label = payoffTinted(makeLabel(caption, TextRole::LabelSmall), c.outline);
    label->setAlignment(Qt::AlignCenter);
    v->addWidget(label);
    figures->addLayout(v, 1);
  };
  // Interest already paid is a recorded sum and is shown even for a loan that is never paid off;
  // only the two figures that depend on the future turn into a dash.
  figure(QStringLiteral("Interest Paid"), formatCurrency(sums.paid), QColor(kInterest), QStringLiteral("interestPaid"));
  figure(QStringLiteral("Remaining Interest"), money(sums.remaining), c.outline, QStringLiteral("remainingInterest"));
  figure(QStringLiteral("Total Interest"), money(sums.total()), c.error, QStringLiteral("totalInterest"));
  column->addWidget(strip);
}

// Sets up the axes first, then the series and last the tooltip, since each series is attached to
// both axes as it is added.
QWidget* LoanPayoffChart::buildBalanceChart() {
  const ColorScheme& c = appColors();
  QChart* chart = bareChart();
  chart->setAnimationOptions(QChart::SeriesAnimations);
  chart->setAnimationDuration(150);
  chart->setAnimationEasingCurve(QEasingCurve::Linear);
  const int n = int(points_.size());
  double maxBalance = 0;
  for (const AmortPoint& p : points_) maxBalance = std::max(maxBalance, p.balance);
  // Leaves 5 percent of room above the highest balance: 10000 gives a top of 10500. If all
  // balances are zero the top is 1, because an axis needs a range wider than nothing.
  const double maxY = maxBalance > 0 ? maxBalance * 1.05 : 1;

  auto* xAxis = new QCategoryAxis;
  // A single point would give a range from 0 to 0, so the end is at least 1.
  xAxis->setRange(0, std::max(1, n - 1));
  // Puts each label at its value; by default a category axis centres it in the interval before
  // that value.
  xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  const int every = payoffDateLabelEvery(n);
  for (int i = 0; i < n; i += every) {
    const QString label = formatShortDate(points_[size_t(i)].date);
    // A date that formats like an earlier one is skipped and its position stays unlabelled. Values
    // must also rise from one append to the next, which counting up ensures.
    if (!xAxis->categoriesLabels().contains(label)) xAxis->append(label, i);  // labels must be unique
  }
  auto* yAxis = new QCategoryAxis;
  yAxis->setRange(0, maxY);
  yAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // Five evenly spaced labels from zero to the top: for 10500 they stand at 0, 2625, 5250, 7875
  // and 10500. On a small range the compact text can repeat, hence the same uniqueness check.
  for (int i = 0; i <= 4; ++i) {
    const QString label = compactAxisCurrency(maxY * i / 4);
    if (!yAxis->categoriesLabels().contains(label)) yAxis->append(label, maxY * i / 4);
  }
  for (QCategoryAxis* axis : {xAxis, yAxis}) {
    axis->setLabelsFont(chartAxisFont());
    axis->setLabelsColor(c.outline);
    axis->setLineVisible(false);
    axis->setGridLineVisible(false);
  }
  // The loop turned the grid off for both axes; only the horizontal lines come back.
  yAxis->setGridLineVisible(true);
  yAxis->setGridLinePen(QPen(withAlpha(c.outlineVariant, 0.35), 1));
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(yAxis, Qt::AlignLeft);
  // A series must belong to the chart before an axis can be attached to it. Sharing both axes
  // keeps all the lines on one scale.
  const auto attach = [&](QAbstractSeries* s) {
    chart->addSeries(s);
    s->attachAxis(xAxis);
    s->attachAxis(yAxis);
  };

  int lastActual = -1;
  auto* actual = new QLineSeries;
  actual->setObjectName(QStringLiteral("actualLine"));
  auto* projected = new QLineSeries;
  projected->setObjectName(QStringLiteral("projectedLine"));
  // Splits the points into two lines. With recorded points at 0 to 2 and projected ones from 3,
  // `actual` gets 0, 1 and 2, `projected` gets 2, 3 and so on, and lastActual ends at 2.
  for (int i = 0; i < n; ++i) {
    const AmortPoint& p = points_[size_t(i)];
    if (!p.projected) {
      actual->append(i, p.balance);
      lastActual = i;
      continue;
    }
    // The projection starts from the last recorded point so the lines join.
    if (i > 0 && !points_[size_t(i - 1)].projected) projected->append(i - 1, points_[size_t(i - 1)].balance);
    projected->append(i, p.balance);
  }
  if (actual->count() > 0) {
    // The fill needs a boundary line of its own, copied from the recorded one. It is never added
    // to the chart as a series, so the chart is made its parent to tie their lifetimes together.
    // With no lower line the area reaches down to the x axis.
    auto* upper = new QLineSeries(chart);
    for (const QPointF& pt : actual->points()) upper->append(pt);
    auto* area = new QAreaSeries(upper);
    area->setPen(Qt::NoPen);
    area->setBrush(withAlpha(c.primary, 0.10));
    attach(area);
  }
  projected->setPen(dashedChartPen(withAlpha(c.outline, 0.6), 1.5, 6, 4));
  // Series added later are drawn on top, so the recorded line covers the fill and the start of the
  // dashed projection.
  attach(projected);
  QPen actualPen(c.primary, 2.5);
  actualPen.setCapStyle(Qt::RoundCap);
  actual->setPen(actualPen);
  attach(actual);
  // Today is marked at the last recorded point, not at the current date's own position. Without
  // recorded points there is no marker.
  if (lastActual >= 0) {
    auto* today = new QLineSeries;
    today->setObjectName(QStringLiteral("todayLine"));
    today->append(lastActual, 0);
    today->append(lastActual, maxY);
    today->setPen(dashedChartPen(withAlpha(c.outline, 0.6), 1.5, 4, 4));
    attach(today);
    auto* todayLabel = new QGraphicsSimpleTextItem(QStringLiteral("Today"), chart);
    todayLabel->setFont(chartAxisFont());
    todayLabel->setBrush(c.outline);
    // The label is a plain graphics item that the axes do not move, so it is placed again whenever
    // the plot area changes, such as on a resize. It sits 3 pixels right of the line, at the top
    // of the plot.
    connect(chart, &QChart::plotAreaChanged, chart, [chart, todayLabel, today, lastActual, maxY](const QRectF& plot) {
      const QPointF top = chart->mapToPosition(QPointF(lastActual, maxY), today);
      todayLabel->setPos(top.x() + 3, plot.top());
    });
  }

  balanceView_ = chartView(chart, kBalanceHeight);
  balanceView_->setAccessibleName(QStringLiteral("Balance over time"));
  balanceView_->setObjectName(QStringLiteral("balanceChart"));
  // A child of the view, so its position is in the view's pixels and it can lie over the chart
  // without a layout.
  tip_ = new QLabel(balanceView_);
  tip_->setObjectName(QStringLiteral("payoffTooltip"));
  tip_->setAlignment(Qt::AlignCenter);
  tip_->setMaximumWidth(120);
  QFont tipFont = textFont(TextRole::BodySmall);
  tipFont.setPixelSize(12);
  tipFont.setWeight(QFont::DemiBold);
  tip_->setFont(tipFont);
  setOwnStyleSheet(tip_, QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 4px 8px;")
                          .arg(cssColor(c.onInverseSurface), cssColor(c.inverseSurface)));
  // Otherwise the tooltip could take the mouse from the line beneath it, which would end the hover
  // and make it flicker.
  tip_->setAttribute(Qt::WA_TransparentForMouseEvents);
  tip_->hide();
  // The fill and the today line are left out, so they never bring up the tooltip.
  for (QLineSeries* s : {actual, projected})
    connect(s, &QLineSeries::hovered, this, &LoanPayoffChart::showBalanceTip);
  return balanceView_;
}

void LoanPayoffChart::showBalanceTip(const QPointF& at, bool state) {
  // The hover position lies anywhere along the line, so it is rounded to the nearest point: 2.4
  // shows point 2 and 2.6 shows point 3.
  const int i = int(std::lround(at.x()));
  if (!state || i < 0 || i >= int(points_.size())) {
    tip_->hide();
    return;
  }
  const AmortPoint& p = points_[size_t(i)];
  tip_->setText(formatShortDate(p.date) + QLatin1Char('\n') + formatCurrency(p.balance));
  // Sizes the label to the new text now, because the placement below depends on its width and
  // height.
  tip_->adjustSize();
  QChart* chart = balanceView_->chart();
  // Uses the point's own balance rather than the mouse position, so the tooltip stays put while
  // the mouse moves near the same point. All series share the axes, so none has to be named for
  // the mapping.
  const QPoint pos = balanceView_->mapFromScene(chart->mapToPosition(QPointF(i, p.balance)));
  // Centres the tooltip on the point but keeps it inside the view. With a view of 300 and a
  // tooltip of 100, a point at 20 gives 0 instead of -30, and one at 290 gives 200 instead of 240.
  // The inner max keeps the upper bound from falling below zero, which std::clamp does not allow.
  const int x = std::clamp(pos.x() - tip_->width() / 2, 0, std::max(0, balanceView_->width() - tip_->width()));
  // Sits 8 pixels above the point, or at the top edge when there is no room.
  tip_->move(x, std::max(0, pos.y() - tip_->height() - 8));
  tip_->show();
  tip_->raise();
}

QWidget* LoanPayoffChart::buildBreakdownChart() {
  const ColorScheme& c = appColors();
  QChart* chart = bareChart();
  // Lighter colours for the projected months.
  const QRgb colours[4] = {kPrincipal, kInterest, kPrincipalProjected, kInterestProjected};
  auto* series = new QStackedBarSeries;
  series->setObjectName(QStringLiteral("breakdownBars"));
  for (int s = 0; s < 4; ++s) {
    sets_[s] = new QBarSet(QString());
    sets_[s]->setColor(QColor(colours[s]));
    sets_[s]->setBorderColor(QColor(colours[s]));
    sets_[s]->setSelectedColor(QColor(colours[s]).darker(125));
  }
  double maxPayment = 0;
  for (const AmortPoint& p : points_) {
    // Principal from 0, interest from there to the whole payment.
    const double principal = std::max(0.0, p.principal);
    // The upper part is what the payment leaves after principal, never negative. A principal of
    // -50 in a payment of 100 gives 0 and 100, so the bar still has the height of the payment.
    const double rest = std::max(0.0, p.payment - principal);
    const int base = p.projected ? 2 : 0;
    // Every set gets a value for every point, zero where it does not apply, so that an index means
    // the same month in all four. A projected payment of 500 with 400 principal adds 0, 0, 400 and
    // 100.
    for (int s = 0; s < 4; ++s) *sets_[s] << (s == base ? principal : s == base + 1 ? rest : 0.0);
    maxPayment = std::max(maxPayment, principal + rest);
  }
  for (QBarSet* set : sets_) series->append(set);
  series->setBarWidth(0.6);
  chart->addSeries(series);
  auto* xAxis = new QValueAxis;
  // Bars are centred on whole numbers, so half a unit on each side keeps the first and last from
  // being cut: 3 points give -0.5 to 2.5.
  xAxis->setRange(-0.5, double(points_.size()) - 0.5);
  xAxis->setLabelsVisible(false);
  xAxis->setLineVisible(false);
  xAxis->setGridLineVisible(false);
  auto* yAxis = new QValueAxis;
  yAxis->setRange(0, maxPayment > 0 ? maxPayment * 1.05 : 1);
  yAxis->setLabelsVisible(false);
  yAxis->setLineVisible(false);
  yAxis->setTickCount(4);
  yAxis->setGridLinePen(QPen(withAlpha(c.outlineVariant, 0.35), 1));
  chart->addAxis(xAxis, Qt::AlignBottom);
  chart->addAxis(yAxis, Qt::AlignLeft);
  series->attachAxis(xAxis);
  series->attachAxis(yAxis);
  // Leaving a bar reports a false status, which clears the selection.
  connect(series, &QStackedBarSeries::hovered, this, [this](bool status, int index, QBarSet*) {
    setTouchedIndex(status ? std::optional<int>(index) : std::nullopt);
  });
  // Press and release do the same for touch input, where there may be no hover. A press on a bar
  // already hovered changes nothing, as setTouchedIndex ignores a repeated index.
  connect(series, &QStackedBarSeries::pressed, this, [this](int index, QBarSet*) { setTouchedIndex(index); });
  connect(series, &QStackedBarSeries::released, this, [this](int, QBarSet*) { setTouchedIndex(std::nullopt); });
  QChartView* view = chartView(chart, kBreakdownHeight);
  view->setAccessibleName(QStringLiteral("Principal and interest"));
  view->setObjectName(QStringLiteral("breakdownChart"));
  return view;
}

// The single way to change the touched bar, which keeps the highlight, touched_ and the detail
// card in step. An index out of range counts as no bar.
void LoanPayoffChart::setTouchedIndex(std::optional<int> index) {
  if (index && (*index < 0 || *index >= int(points_.size()))) index.reset();
  if (index == touched_) return;
  // The old bar is released before touched_ is overwritten, since its index is known only from
  // there. All four sets are told, so it does not matter which pair holds the month's values.
  if (touched_)
    for (QBarSet* set : sets_)
      if (set) set->deselectBar(*touched_);
  touched_ = index;
  if (touched_)
    for (QBarSet* set : sets_)
      if (set) set->selectBar(*touched_);
  showTouched();
}

void LoanPayoffChart::showTouched() {
  if (!touchedSlot_) return;
  // Clearing comes before the check for a touched bar, so that losing the touch leaves the slot
  // empty.
  clearLayoutLater(touchedSlot_);
  if (!touched_) return;
  const ColorScheme& c = appColors();
  const AmortPoint& p = points_[size_t(*touched_)];
  // The loan is needed as well as the point, which is why the widget keeps its own copy.
  const TouchedPointFigures f = touchedPointFigures(p, loan_);
  auto* card = new CardFrame;
  card->setObjectName(QStringLiteral("touchedPointCard"));
  card->setRadius(10);
  card->setFill(c.surfaceContainerLow);
  card->setBorder(c.outlineVariant, 1);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(4);
  auto* head = new QHBoxLayout;
  head->setSpacing(8);
  QLabel* date = makeBoldLabel(formatShortDate(p.date), TextRole::BodyMedium);
  date->setObjectName(QStringLiteral("touchedDate"));
  head->addWidget(date);
  if (p.projected) {
    QLabel* badge = makeLabel(QStringLiteral("Projected"), TextRole::LabelSmall);
    badge->setObjectName(QStringLiteral("projectedBadge"));
    setOwnStyleSheet(badge, QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 1px 6px;")
                             .arg(cssColor(c.onSecondaryContainer), cssColor(c.secondaryContainer)));
    head->addWidget(badge);
  }
  head->addStretch(1);
  QLabel* total = makeLabel(QStringLiteral("Total: ") + formatCurrency(p.payment), TextRole::BodySmall);
  total->setObjectName(QStringLiteral("touchedTotal"));
  head->addWidget(total);
  column->addLayout(head);
  column->addWidget(
      payoffSplitRow(QStringLiteral("Principal"), p.principal, QColor(kPrincipal), QStringLiteral("touchedPrincipal")));
  column->addWidget(
      payoffSplitRow(QStringLiteral("Interest"), p.interest, QColor(kInterest), QStringLiteral("touchedInterest")));
  column->addWidget(figureRow(QStringLiteral("Balance before payment"), formatCurrency(f.balanceBefore), c.onSurface,
                              QStringLiteral("balanceBefore")));
  column->addWidget(figureRow(QStringLiteral("Balance after payment"), formatCurrency(p.balance), c.error,
                              QStringLiteral("balanceAfter")));
  column->addWidget(figureRow(QStringLiteral("Daily interest cost"), formatCurrency(f.dailyInterest), QColor(kInterest),
                              QStringLiteral("dailyInterest")));
  // From 50 percent on the share is shown in the principal colour: 80 reads "80.0% of payment" in
  // green, while 49.9 takes the neutral outline colour.
  column->addWidget(figureRow(QStringLiteral("Principal portion"),
                              QString::number(f.principalPercent, 'f', 1) + QStringLiteral("% of payment"),
                              f.principalPercent >= 50 ? QColor(kPrincipal) : c.outline,
                              QStringLiteral("principalPortion")));
  touchedSlot_->addWidget(card);
}

}  // namespace cw
