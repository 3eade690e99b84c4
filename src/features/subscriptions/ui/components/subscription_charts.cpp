/*
 * Draws subscription spending as two kinds of bar tab, one year alone and two years side by side,
 * and as a curve of one subscription's charges. Both tabs put up a spinner, read the database
 * within their constructor, and swap the spinner for the chart if the read succeeds. The curve
 * reads nothing and works from the totals handed to it. All three take their upper limit and money
 * axes from the same helpers, so their scales and labels agree.
 */
#include "features/subscriptions/ui/components/subscription_charts.h"

#include <QAreaSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSplineSeries>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/error_logger.h"
#include "features/subscriptions/subscription_chart_logic.h"
#include "features/subscriptions/subscriptions_list_logic.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/chart_rules.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

constexpr int kSubscriptionChartHeight = 260;

// Gives the axis positions 0 to 11, one per month; January is 0, the same numbering the bar
// indexes and tooltips use.
std::vector<int> allMonths() {
  std::vector<int> out(12);
  for (int i = 0; i < 12; ++i) out[static_cast<size_t>(i)] = i;
  return out;
}

// The value axis starts at 0 in each chart, so bar heights can be compared directly; callers
// choose only its upper end.
void addMoneyAxes(QChart* chart, const std::vector<int>& positions, double min, double max,
                  const std::function<QString(int)>& bottom, double maxY) {
  addChartAxesAt(chart, positions, min, max, bottom, 10, ChartRange{0, maxY},
                 [](double v) { return subscriptionChartValueLabel(v); });
}

QWidget* spinner() {
  auto* box = new QWidget;
  auto* v = new QVBoxLayout(box);
  v->addWidget(new BusySpinner(32, appColors().primary), 0, Qt::AlignCenter);
  return box;
}

// A failed read is logged; the tab keeps its spinner.
template <class Read>
bool readLogged(const char* what, Read read) {
  // With no unlocked session there is no database to read, so this returns false without a log
  // entry. Callers treat it like a failed read and leave their state alone.
  if (!AppSession::isUnlocked()) return false;
  try {
    read(AppSession::current()->database());
    return true;
  } catch (const std::exception& e) {
    AppErrorLogger::log(QString::fromLatin1(what), e);
    return false;
  }
}

// Draws one group of bars per month, with one bar from each set. Every set needs a value for all
// twelve months, because the callers' tooltips index their values by month. The tooltip function
// receives the set's position in `sets`, then the month from 0.
QChartView* barChart(const std::vector<std::pair<QColor, std::vector<double>>>& sets, int barsPerGroup, int gapPx,
                     const std::function<QString(int set, int month)>& tooltip) {
  std::vector<double> all;
  for (const auto& [color, values] : sets) all.insert(all.end(), values.begin(), values.end());
  // The limit is taken over all sets together, so two years share one scale and neither is cut
  // off.
  const double maxY = subscriptionChartMaxY(all);
  auto* chart = new QChart;
  auto* series = new QBarSeries;
  for (const auto& [color, values] : sets) {
    auto* set = new QBarSet(QString());
    set->setColor(color);
    set->setBorderColor(Qt::transparent);
    for (double v : values) set->append(v);
    series->append(set);
  }
  chart->addSeries(series);
  // Bar groups are centred on whole numbers, so half a slot is added at each end: January covers
  // -0.5 to 0.5 and December 10.5 to 11.5. A range of 0 to 11 would cut both in half.
  addMoneyAxes(chart, allMonths(), -0.5, 11.5, subscriptionChartMonthLabel, maxY);
  keepChartBarWidth(chart, series, 12, barsPerGroup, gapPx);
  auto* view = makeChartView(chart, kSubscriptionChartHeight);
  view->setAccessibleName(QStringLiteral("Monthly subscription cost"));
  // The view is the context object, so the connection ends with it. Leaving a bar, or an index
  // outside the twelve months, passes an empty text instead of calling the tooltip function, which
  // would index past its values.
  QObject::connect(series, &QBarSeries::hovered, view, [view, series, tooltip](bool state, int index, QBarSet* set) {
    const int s = static_cast<int>(series->barSets().indexOf(set));
    showChartTooltip(view, state && index >= 0 && index < 12 ? tooltip(s, index) : QString());
  });
  return view;
}

}  // namespace

MonthlyAnalyticsTab::MonthlyAnalyticsTab(int year, std::function<void(int)> onYear, QWidget* parent)
    : QWidget(parent), year_(year) {
  setObjectName(QStringLiteral("MonthlyAnalyticsTab"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 16);
  auto* years = new QHBoxLayout;
  years->addStretch(1);
  previous_ = makeIconButton(MaterialIcon::ChevronLeft, QStringLiteral("Previous year"));
  previous_->setObjectName(QStringLiteral("previousYear"));
  // The tab never changes its own year: an arrow only reports the neighbouring one, and the owner
  // decides what to show. On a tab for 2024 this reports 2023.
  connect(previous_, &QToolButton::clicked, this, [onYear, year] { onYear(year - 1); });
  years->addWidget(previous_);
  auto* label = makeBoldLabel(QString::number(year), TextRole::TitleMedium);
  label->setObjectName(QStringLiteral("yearLabel"));
  years->addWidget(label);
  next_ = makeIconButton(MaterialIcon::ChevronRight, QStringLiteral("Next year"));
  next_->setObjectName(QStringLiteral("nextYear"));
  // Stops at the clock's current year, so future years cannot be reached by this arrow. If it is
  // 2025 now, a tab for 2024 can go forward and a tab for 2025 cannot.
  next_->setEnabled(year < clockNow().date().year());
  connect(next_, &QToolButton::clicked, this, [onYear, year] { onYear(year + 1); });
  years->addWidget(next_);
  years->addStretch(1);
  column->addLayout(years);
  body_ = new QVBoxLayout;
  column->addLayout(body_, 1);
  body_->addWidget(spinner());
  // Must come last, since it replaces what is in body_. The read finishes before the constructor
  // returns, so the spinner stays only when the read did not succeed.
  load();
}

// Reads the year's totals, then fills the body with the sum and the bars. When the read does not
// succeed it returns before touching anything, so loading_ stays true and the spinner stays in
// place.
void MonthlyAnalyticsTab::load() {
  if (!readLogged("Error loading subscription spending",
                  [&](AppDatabase& db) { totals_ = SubscriptionsDao(db).monthlyLinkedSpend(year_); }))
    return;
  loading_ = false;
  clearLayoutLater(body_);
  // Turns the database rows into plain values by month; the sum, the bars and the tooltips all use
  // this one list and so cannot disagree.
  const std::vector<double> values = monthTotals(totals_);
  double sum = 0;
  for (double v : values) sum += v;
  auto* totalRow = new QHBoxLayout;
  totalRow->addWidget(makeLabel(QStringLiteral("Total %1").arg(year_), TextRole::BodyMedium, true));
  totalRow->addStretch(1);
  auto* total = makeBoldLabel(plainDollars(sum), TextRole::TitleSmall);
  total->setObjectName(QStringLiteral("yearTotal"));
  total->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(appColors().primary)));
  totalRow->addWidget(total);
  auto* row = new QWidget;
  row->setLayout(totalRow);
  body_->addWidget(row);
  // The tooltip keeps its own copy of the values, because it is called long after this method's
  // locals are gone.
  body_->addWidget(barChart({{appColors().primary, values}}, 1, 0,
                            [values](int, int m) { return monthlyBarTooltip(m, values[static_cast<size_t>(m)]); }));
  body_->addStretch(1);
}

YoyAnalyticsTab::YoyAnalyticsTab(int year, QWidget* parent) : QWidget(parent), year_(year) {
  setObjectName(QStringLiteral("YoyAnalyticsTab"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 16);
  body_ = new QVBoxLayout;
  column->addLayout(body_, 1);
  body_->addWidget(spinner());
  load();
}

// Works like the monthly tab's load, but for two years: with year_ 2025 it reads 2024 and 2025 in
// one call. A failed read leaves the spinner and loading_ as they were.
void YoyAnalyticsTab::load() {
  if (!readLogged("Error loading subscription spending",
                  [&](AppDatabase& db) { data_ = SubscriptionsDao(db).yoyComparison(year_ - 1, year_); }))
    return;
  loading_ = false;
  clearLayoutLater(body_);
  const ColorScheme& c = appColors();
  // Colours and order here must match the sets given to barChart below, as the chart's own sets
  // have no names and only this legend tells the years apart.
  QWidget* legend = makeChartLegend({{c.secondary, QString::number(data_.previousYear)},
                                     {c.primary, QString::number(data_.currentYear)}},
                                    10);
  body_->addWidget(legend, 0, Qt::AlignHCenter);
  const YoyData d = data_;
  body_->addWidget(barChart({{c.secondary, d.previousMonthly}, {c.primary, d.currentMonthly}}, 2, 2,
                            [d](int set, int m) {
                              // Set 0 is the earlier year because it comes first in the list
                              // above. Swapping the two sets without changing this test would put
                              // the wrong year and amount in the tooltip.
                              const bool previous = set == 0;
                              const auto& values = previous ? d.previousMonthly : d.currentMonthly;
                              return yoyBarTooltip(previous ? d.previousYear : d.currentYear, m,
                                                   values[static_cast<size_t>(m)]);
                            }));
  body_->addStretch(1);
}

// Reverses the totals so that time runs left to right: March, February, January become x = 0 for
// January up to x = 2 for March. The x value is a place in the list, not a date, so a month that
// is not in the list leaves no gap.
SubscriptionDetailChart::SubscriptionDetailChart(const std::vector<SubMonthlyTotal>& newestFirst, QWidget* parent)
    : QWidget(parent), points_(newestFirst.rbegin(), newestFirst.rend()) {
  setObjectName(QStringLiteral("SubscriptionDetailChart"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  const ColorScheme& c = appColors();
  std::vector<double> values;
  for (const auto& p : points_) values.push_back(p.total);
  const double maxY = subscriptionChartMaxY(values);
  const int n = static_cast<int>(points_.size());

  auto* chart = new QChart;
  auto* line = new QSplineSeries;
  auto* base = new QLineSeries;
  for (int i = 0; i < n; ++i) {
    line->append(i, values[static_cast<size_t>(i)]);
    base->append(i, 0);
  }
  QColor fill = c.primary;
  fill.setAlphaF(0.10);
  auto* area = new QAreaSeries(line, base);
  // QAreaSeries does not take ownership of its two edge lines. Making them its children frees them
  // with the area, which the chart owns once it is added.
  line->setParent(area);
  base->setParent(area);
  area->setBrush(fill);
  area->setPen(Qt::NoPen);
  chart->addSeries(area);
  // The same points again as a series of its own: the area has no outline, and this one carries
  // the visible line, the point marks and the hover signal.
  auto* curve = new QSplineSeries;
  for (int i = 0; i < n; ++i) curve->append(i, values[static_cast<size_t>(i)]);
  curve->setPen(QPen(c.primary, 2));
  curve->setPointsVisible(true);
  chart->addSeries(curve);
  const std::vector<SubMonthlyTotal> pts = points_;
  // Leaves 0.3 of a step beside the first and last points: five points give -0.3 to 4.3. The lower
  // bound of 0.3 keeps the range from collapsing when the list is empty; a single point gives -0.3
  // to 0.3.
  addMoneyAxes(chart, subscriptionDetailLabelPositions(n), -0.3, std::max(0.3, n - 0.7),
               [pts](int i) { return i >= 0 && i < int(pts.size()) ? yearMonthLabel(pts[size_t(i)]) : QString(); },
               maxY);
  auto* view = makeChartView(chart, kSubscriptionChartHeight, this);
  view->setAccessibleName(QStringLiteral("Charges by month"));
  column->addWidget(view);
  connect(curve, &QSplineSeries::hovered, this, [view, pts](const QPointF& p, bool state) {
    // The hover position can lie between two points, so it is rounded to the nearest one: 1.6
    // shows the third month. The bounds test then guards the index into the copied list.
    const int i = static_cast<int>(std::lround(p.x()));
    showChartTooltip(view, state && i >= 0 && i < int(pts.size()) ? detailPointTooltip(pts[size_t(i)]) : QString());
  });
}

}  // namespace cw
