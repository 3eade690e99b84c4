/*
 * Draws check-in balances as a curve over a shaded area, with a dashed running total when there
 * are flows. buildData() turns the records into points whose x is the check-in's index, and that
 * index is the common key for dates, tooltips, highlight and hover reports. Hovering only tells
 * the owner through onSelect_; the highlight moves when setHighlighted() is called. As
 * setHighlighted() reports nothing back, the owner can call it from the callback without a loop.
 */
#include "features/investments/ui/components/journey_chart.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSplineSeries>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/theme.h"

namespace cw {

namespace {

// Sorts its own copy by date, so callers need not rely on the order they pass. Check-ins with the
// same date keep their given order.
std::vector<InvestmentSnapshot> oldestFirst(std::vector<InvestmentSnapshot> rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.snapshotDate < b.snapshotDate; });
  return rows;
}

QString journeySignedMoney(double v) {
  return (v >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + formatCurrency(std::abs(v));
}

}  // namespace

InvestmentJourneyChart::Data InvestmentJourneyChart::buildData(const std::vector<InvestmentSnapshot>& newestFirst,
                                                               const std::vector<InvestmentFlow>& flows) {
  Data d;
  const auto rows = oldestFirst(newestFirst);
  if (rows.empty()) return d;
  double lowest = rows.front().balance, highest = rows.front().balance, running = 0;
  // Starting at 0 lets the first check-in take in the flows dated up to it. Of two check-ins with
  // the same date the second has an empty interval, so no flow is added twice.
  qint64 previous = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& s = rows[i];
    d.dates.push_back(s.snapshotDate);
    d.values.push_back({double(i), s.balance});
    lowest = std::min(lowest, s.balance);
    highest = std::max(highest, s.balance);
    if (!flows.empty()) {
      for (const auto& f : flows)
        if (f.dateMs > previous && f.dateMs <= s.snapshotDate) running += f.amount;
      d.running.push_back({double(i), running});
    }
    previous = s.snapshotDate;
  }
  const double spread = highest - lowest;
  // Balances of 1000 and 1500 have a spread of 500 and a pad of 50, so the range is 950 to 1550. A
  // flat or single balance of 40 gets a pad of 100 instead, which keeps the range from collapsing,
  // and the floor at zero makes it 0 to 140.
  const double pad = spread >= 1 ? spread * 0.1 : 100;
  d.range = {std::max(0.0, lowest - pad), highest + pad};
  return d;
}

QString InvestmentJourneyChart::tooltip(const Data& data, int index) {
  // An index without a check-in gives an empty text, the same value the hover handler passes when
  // the pointer leaves.
  if (index < 0 || index >= int(data.values.size())) return {};
  QString text = formatCurrency(data.values[index].y) + QLatin1Char('\n') + formatDate(data.dates[index]);
  // The third line is the change since the check-in before, so the oldest one has none: 1500 after
  // 1000 shows the formatted 500 with "+".
  if (index > 0) text += QLatin1Char('\n') + journeySignedMoney(data.values[index].y - data.values[index - 1].y);
  return text;
}

InvestmentJourneyChart::InvestmentJourneyChart(const std::vector<InvestmentSnapshot>& newestFirst,
                                               std::optional<int> highlighted, SelectFn onSelect,
                                               const std::vector<InvestmentFlow>& flows, QWidget* parent)
    : QWidget(parent), onSelect_(std::move(onSelect)), data_(buildData(newestFirst, flows)) {
  setObjectName(QStringLiteral("journeyChart"));
  const auto& c = appColors();
  const Data& shown = data_;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  if (!shown.running.empty()) {
    auto* legend = makeChartLegend({{c.primary, tr("Value")}, {QColor(kChartGreen), tr("Net put in (running total)")}}, 10);
    legend->setObjectName(QStringLiteral("journeyLegend"));
    column->addWidget(legend);
  }

  auto* chart = new QChart;
  auto* value = new QSplineSeries;
  value->setObjectName(QStringLiteral("value"));
  QPen valuePen(c.primary, 2.5);
  valuePen.setCapStyle(Qt::RoundCap);
  value->setPen(valuePen);
  // Runs along the bottom of the value range, so the shading reaches down to the lower edge of the
  // plot.
  auto* floor = new QLineSeries;
  for (const auto& p : shown.values) {
    value->append(p.x, p.y);
    floor->append(p.x, shown.range.bottom);
  }
  auto* area = new QAreaSeries(value, floor);
  QColor fill = c.primary;
  fill.setAlphaF(0.08);
  area->setBrush(fill);
  area->setPen(Qt::NoPen);
  // The area goes in before the curve so that its fill lies underneath.
  chart->addSeries(area);
  chart->addSeries(value);

  QColor dotColor = c.primary;
  dotColor.setAlphaF(0.6);
  dots_ = new QScatterSeries;
  dots_->setMarkerSize(6);
  dots_->setColor(dotColor);
  dots_->setBorderColor(Qt::transparent);
  chart->addSeries(dots_);
  ring_ = new QScatterSeries;
  ring_->setObjectName(QStringLiteral("highlight"));
  ring_->setMarkerSize(14);
  ring_->setColor(c.primary);
  ring_->setPen(QPen(c.surface, 2));
  chart->addSeries(ring_);

  if (!shown.running.empty()) {
    auto* running = new QLineSeries;
    running->setObjectName(QStringLiteral("running"));
    QPen pen(QColor(kChartGreen), 1.5);
    // Qt counts dashes in pen widths, so dividing by the width of 1.5 gives 5 pixels drawn and 3
    // left out.
    pen.setDashPattern({5 / 1.5, 3 / 1.5});
    running->setPen(pen);
    for (const auto& p : shown.running) running->append(p.x, p.y);
    chart->addSeries(running);
  }

  const int n = int(shown.values.size());
  const auto dates = shown.dates;
  // The limits leave 0.3 of a step beside the outer points: five check-ins, 0 to 4, run from -0.3
  // to 4.3. The lower bound of 0.3 keeps the span positive without check-ins.
  addChartAxes(chart, n, true, 4, -0.3, std::max(0.3, n - 0.7),
               [dates](int i) { return formatShortDate(dates[i]); }, 10, shown.range);
  auto* view = makeChartView(chart, 180, this);
  view->setAccessibleName(QStringLiteral("Value over time"));
  column->addWidget(view);

  auto hover = [this, view](const QPointF& point, bool state) {
    // The pointer can be on the curve between two check-ins, so the nearest one is taken: 2.4
    // gives 2.
    const int index = int(std::lround(point.x()));
    if (state) {
      showChartTooltip(view, tooltip(data_, index));
      reportHover(index);
    } else {
      showChartTooltip(view, {});
      reportHover(std::nullopt);
    }
  };
  connect(value, &QLineSeries::hovered, this, hover);
  connect(dots_, &QScatterSeries::hovered, this, hover);
  connect(value, &QLineSeries::released, this, [this](const QPointF&) { reportRelease(); });
  connect(dots_, &QScatterSeries::released, this, [this](const QPointF&) { reportRelease(); });
  // dots_ and ring_ are still empty here; this call puts the check-in points into them.
  setHighlighted(highlighted);
}

void InvestmentJourneyChart::setHighlighted(std::optional<int> index) {
  highlighted_ = index;
  QList<QPointF> plain, ring;
  for (int i = 0; i < int(data_.values.size()); ++i)
    (index == i ? ring : plain).append(QPointF(data_.values[i].x, data_.values[i].y));
  dots_->replace(plain);
  ring_->replace(ring);
}

void InvestmentJourneyChart::reportHover(std::optional<int> index) {
  if (onSelect_) onSelect_(index);
}

void InvestmentJourneyChart::reportRelease() {
  if (onSelect_) onSelect_(std::nullopt);
}

}  // namespace cw
