/*
 * Draws monthly totals as a Qt Charts bar chart with a tooltip on hover. The constructor does the
 * whole build: it fills one bar set, adds the axes and ties the bar width to the plot area, so
 * that bars keep their pixel width on a resize.
 */
#include "features/analytics/ui/components/year_review_monthly_chart.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QVBoxLayout>
#include <algorithm>

#include "features/analytics/review_figures.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/chart_rules.h"
#include "shared/widgets/theme.h"

namespace cw {

namespace {

constexpr int kMonthlyChartHeight = 180;
constexpr int kBarPx = 16;

}  // namespace

YearReviewMonthlyChart::YearReviewMonthlyChart(std::vector<MonthlyExpenseTotal> totals, QWidget* parent)
    : QWidget(parent), totals_(std::move(totals)) {
  setObjectName(QStringLiteral("yearReviewMonthlyChart"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  // Leaves bars_ null and maximum_ zero; fullColourBar() checks for that null.
  if (totals_.empty()) return;
  const ColorScheme& c = appColors();
  maximum_ = monthlyBarsMaximum(totals_);
  auto* chart = new QChart;
  auto* series = new QBarSeries;
  bars_ = new QBarSet(QString());
  QColor faded = c.primary;
  faded.setAlpha(100);
  bars_->setColor(faded);
  bars_->setBorderColor(Qt::transparent);
  // Qt Charts draws square bars; the current month is the selected one.
  bars_->setSelectedColor(c.primary);
  const int n = int(totals_.size());
  for (int i = 0; i < n; ++i) {
    bars_->append(totals_[std::size_t(i)].total);
    if (totals_[std::size_t(i)].isCurrentMonth) bars_->selectBar(i);
  }
  series->append(bars_);
  chart->addSeries(series);
  std::vector<int> positions;
  for (int i = 0; i < n; ++i) positions.push_back(i);
  // The axis and hover handlers outlive the constructor, so they hold copies of this list.
  const std::vector<MonthlyExpenseTotal> labels = totals_;
  addChartAxesAt(
      chart, positions, -0.5, n - 0.5,
      [labels](int i) -> QString { return i >= 0 && i < int(labels.size()) ? labels[std::size_t(i)].month : QString(); },
      8, ChartRange{0, maximum_});
  // Qt Charts takes the width as a fraction of a slot: 12 months over 480 pixels give slots of 40,
  // so 16 / 40 = 0.4. Slots under 16 pixels are filled whole, and a plot area without width is
  // passed over.
  auto keepWidth = [chart, series, n] {
    const double slot = chart->plotArea().width() / std::max(1, n);
    if (slot > 0) series->setBarWidth(std::clamp(kBarPx / slot, 0.01, 1.0));
  };
  connect(chart, &QChart::plotAreaChanged, series, keepWidth);
  keepWidth();
  auto* view = makeChartView(chart, kMonthlyChartHeight, this);
  view->setAccessibleName(QStringLiteral("Income and spending by month"));
  column->addWidget(view);
  connect(series, &QBarSeries::hovered, this, [view, labels](bool state, int index, QBarSet*) {
    // Leaving a bar, or an index outside the list, sends an empty text.
    showChartTooltip(view, state && index >= 0 && index < int(labels.size())
                               ? labels[std::size_t(index)].month + QLatin1Char('\n') +
                                     formatCurrency(labels[std::size_t(index)].total)
                               : QString());
  });
}

// Reads the selection made in the constructor; without a current month among the totals there is
// none.
std::optional<int> YearReviewMonthlyChart::fullColourBar() const {
  if (!bars_ || bars_->selectedBars().isEmpty()) return std::nullopt;
  return bars_->selectedBars().front();
}

}  // namespace cw
