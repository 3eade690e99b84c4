#pragma once

#include "shared/utils/chart_point.h"
#include "shared/widgets/accessible_parts.h"

#include <QChartView>
#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QChart;
class QAbstractBarSeries;
class QWidget;

// Arithmetic and drawing rules the charts share: label
// positions along the bottom, bar widths, bar scales and the plain look
// (no frame, horizontal grid only, short linear animation, no zoom).
namespace cw {

struct ChartRange {
  double bottom = 0;
  double top = 0;
  bool operator==(const ChartRange&) const = default;
};

inline constexpr QRgb kChartGreen = 0xFF4CAF50;
inline constexpr QRgb kChartValueGreen = 0xFF2E7D32;

// 14 / 10 / 7 / 5 pixels for up to 6 / 12 / 24 / more groups.
int chartBarWidth(int groups);
// The item an axis value labels, or none. The journey chart rounds the value
// (`rounded`) and steps by count / 4; the others truncate and step by count / 5.
std::optional<int> chartLabelIndex(double axisValue, int count, bool rounded, int divisor);
// The whole positions that carry a label.
std::vector<int> chartLabelPositions(int count, bool rounded, int divisor);
// "Mar '24", local time.
QString chartMonthLabel(qint64 epochMs);
// m = the largest magnitude (`emptyScale` when that is 0); bottom -0.6 m
// only when a value is negative; top 1.35 m. A bigger loss runs past it.
ChartRange barScaleRange(const std::vector<double>& values, double emptyScale);

// "Spending: Jan $1,200.00, Feb $980.00; Income: …": every series of the
// chart with its points, each labelled by the bottom axis where it can be.
QString chartValuesText(const QChart* chart);

// A chart view a reader reads as a chart: named by its accessible name (else
// the chart's title, else "Chart"), its values (`chartValuesText`) as the
// description, put together only when a reader asks.
class ReadChartView : public QChartView, public SpokenWidget {
  Q_OBJECT
 public:
  using QChartView::QChartView;
  QString spokenName() const override;
  QString spokenDescription() const override;
  QAccessible::Role spokenRole() const override { return QAccessible::Chart; }
};

// Drawing -------------------------------------------------------------------
// A chart view of a fixed height with the shared look applied.
QChartView* makeChartView(QChart* chart, int height, QWidget* parent = nullptr);
// Bottom position axis from `min` to `max` labelled at `chartLabelPositions`,
// and a left value axis over `range` (labels by `leftLabel` at five steps, or
// none when it is empty). Both are attached to every series of the chart.
void addChartAxes(QChart* chart, int count, bool rounded, int divisor, double min, double max,
                  const std::function<QString(int)>& bottomLabel, int bottomFontPx, ChartRange range,
                  const std::function<QString(double)>& leftLabel = {});
// The same with the labelled bottom positions given.
void addChartAxesAt(QChart* chart, const std::vector<int>& labelPositions, double min, double max,
                    const std::function<QString(int)>& bottomLabel, int bottomFontPx, ChartRange range,
                    const std::function<QString(double)>& leftLabel = {});
// Keeps the bars of `series` at `chartBarWidth(groups)` pixels each
// (`barsPerGroup` side by side, `gapPx` apart) as the plot resizes.
void keepChartBarWidth(QChart* chart, QAbstractBarSeries* series, int groups, int barsPerGroup = 1, int gapPx = 0);
// A wrapping row of round dots with their labels.
QWidget* makeChartLegend(const std::vector<std::pair<QColor, QString>>& entries, int dotPx, int spacing = 12);
// The shared tooltip look near the pointer (hidden for an empty text).
void showChartTooltip(QWidget* over, const QString& text);

}  // namespace cw
