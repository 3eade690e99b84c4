/*
 * Holds the common rules for how charts look and turns a chart into text for a screen reader.
 * chartLabelIndex decides which positions get a label, and addChartAxesAt draws those but also
 * stores the label of every whole position on the axis. bottomLabelAt reads these back for
 * chartValuesText, which ReadChartView speaks. Series must be in the chart before the axes are
 * added, because the axes are attached only to the series found then.
 */
#include "shared/widgets/chart_rules.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolTip>
#include <QValueAxis>
#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QDateTimeAxis>
#include <QPieSeries>
#include <QPieSlice>
#include <QXYSeries>
#include <algorithm>
#include <cmath>

#include "shared/widgets/flow_layout.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

int chartBarWidth(int groups) {
  if (groups <= 6) return 14;
  if (groups <= 12) return 10;
  if (groups <= 24) return 7;
  return 5;
}

std::optional<int> chartLabelIndex(double axisValue, int count, bool rounded, int divisor) {
  const int index = rounded ? int(std::lround(axisValue)) : int(std::trunc(axisValue));
  if (index < 0 || index >= count) return std::nullopt;
  if (count > 6 && index != 0 && index != count - 1) {
    // Division rounded up. With 12 entries and a divisor of 5 the step is 3, so 0, 3, 6 and 9 are
    // labelled, and 11 as well because the first and last skip this test.
    const int step = (count + divisor - 1) / divisor;
    if (index % step != 0) return std::nullopt;
  }
  return index;
}

// Collects the labelled indexes in ascending order, as the axis needs them. The positions tried
// are whole numbers, so rounded makes no difference here.
std::vector<int> chartLabelPositions(int count, bool rounded, int divisor) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i)
    if (auto index = chartLabelIndex(i, count, rounded, divisor)) out.push_back(*index);
  return out;
}

QString chartMonthLabel(qint64 epochMs) {
  // The date is in local time, so a moment close to the turn of a month can fall in either month
  // depending on the time zone.
  const QDate d = QDateTime::fromMSecsSinceEpoch(epochMs).date();
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The year is padded to two digits: March 2005 gives "Mar '05".
  return QStringLiteral("%1 '%2").arg(QLatin1String(kMonths[d.month() - 1])).arg(d.year() % 100, 2, 10, QLatin1Char('0'));
}

// Leaves headroom above the largest size, and room below zero only if some value is negative: 100
// and 40 give 0 to 135, 100 and -40 give -60 to 135. An empty or all-zero list uses emptyScale as
// its size, so the range does not collapse.
ChartRange barScaleRange(const std::vector<double>& values, double emptyScale) {
  double m = 0;
  bool negative = false;
  for (double v : values) {
    m = std::max(m, std::abs(v));
    negative = negative || v < 0;
  }
  if (m == 0) m = emptyScale;
  return {negative ? -0.6 * m : 0.0, 1.35 * m};
}

namespace {

// Dynamic properties through which addChartAxesAt hands its labels to bottomLabelAt.
const char* const kPointLabels = "cwPointLabels";
const char* const kFirstPointLabel = "cwFirstPointLabel";

QString chartNumber(double v) {
  // The tolerance hides floating-point residue: 12.0000000001 reads "12", while 12.5 reads
  // "12.50".
  return std::abs(v - std::round(v)) < 1e-9 ? QString::number(qint64(std::llround(v))) : QString::number(v, 'f', 2);
}

// What the bottom axis calls position `x` of `series`, else the number.
QString bottomLabelAt(const QChart* chart, QAbstractSeries* series, double x) {
  for (QAbstractAxis* axis : chart->axes(Qt::Horizontal, series)) {
    if (auto* bars = qobject_cast<QBarCategoryAxis*>(axis)) {
      const QStringList names = bars->categories();
      // Bars stand at whole positions, so the rounded x is the index of the category.
      const qsizetype i = qsizetype(std::llround(x));
      if (i >= 0 && i < names.size()) return names[i];
    }
    if (auto* dates = qobject_cast<QDateTimeAxis*>(axis))
      return QDateTime::fromMSecsSinceEpoch(qint64(x)).toString(dates->format());
    if (auto* labelled = qobject_cast<QCategoryAxis*>(axis)) {
      const QStringList every = labelled->property(kPointLabels).toStringList();
      // The stored list starts at the first whole position of the axis, not at zero: if that is 1,
      // position 3 is entry 2.
      const qsizetype i = qsizetype(std::llround(x)) - labelled->property(kFirstPointLabel).toInt();
      if (i >= 0 && i < every.size() && !every[i].isEmpty()) return every[i];
      // Else the label standing on the position, if one does.
      for (const QString& label : labelled->categoriesLabels())
        if (std::abs(labelled->endValue(label) - x) < 0.5) return QString(label).remove(QChar(0x200B)).trimmed();
    }
  }
  return chartNumber(x);
}

}  // namespace

// Joins values with commas and series with semicolons. A set named "Income" with 10 and 12.5 over
// Jan and Feb reads "Income: Jan 10, Feb 12.50". Series other than bars, XY and pies add nothing.
QString chartValuesText(const QChart* chart) {
  if (!chart) return {};
  QStringList out;
  for (QAbstractSeries* series : chart->series()) {
    if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
      for (QBarSet* set : bars->barSets()) {
        QStringList values;
        for (int i = 0; i < set->count(); ++i)
          values << bottomLabelAt(chart, series, i) + QLatin1Char(' ') + chartNumber(set->at(i));
        out << (set->label().isEmpty() ? QString() : set->label() + QStringLiteral(": ")) + values.join(QStringLiteral(", "));
      }
    } else if (auto* xy = qobject_cast<QXYSeries*>(series)) {
      QStringList values;
      for (const QPointF& pt : xy->points())
        values << bottomLabelAt(chart, series, pt.x()) + QLatin1Char(' ') + chartNumber(pt.y());
      out << (xy->name().isEmpty() ? QString() : xy->name() + QStringLiteral(": ")) + values.join(QStringLiteral(", "));
    } else if (auto* pie = qobject_cast<QPieSeries*>(series)) {
      // Slices are read as whole percentages, each rounded by itself, so they need not add up to
      // 100.
      QStringList values;
      for (QPieSlice* slice : pie->slices())
        values << slice->label() + QLatin1Char(' ') + QString::number(std::lround(slice->percentage() * 100)) + QLatin1Char('%');
      out << values.join(QStringLiteral(", "));
    }
  }
  // Unnamed series without values leave empty strings, which would show up as stray semicolons.
  out.removeAll(QString());
  return out.join(QStringLiteral("; "));
}

QString ReadChartView::spokenName() const {
  if (chart() && !chart()->title().isEmpty()) return chart()->title();
  return QStringLiteral("Chart");
}

QString ReadChartView::spokenDescription() const { return chartValuesText(chart()); }

QChartView* makeChartView(QChart* chart, int height, QWidget* parent) {
  const auto& c = appColors();
  chart->legend()->hide();
  // Chart, plot area and view are all made see-through; any one left painted would cover what lies
  // behind the chart.
  chart->setBackgroundVisible(false);
  chart->setPlotAreaBackgroundVisible(false);
  chart->setBackgroundRoundness(0);
  chart->setMargins(QMargins(0, 8, 4, 0));  // room for the top value label
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setAnimationOptions(QChart::SeriesAnimations);
  chart->setAnimationDuration(150);
  chart->setAnimationEasingCurve(QEasingCurve::Linear);
  auto* view = new ReadChartView(chart, parent);
  view->setRenderHint(QPainter::Antialiasing);
  view->setRubberBand(QChartView::NoRubberBand);
  view->setFrameShape(QFrame::NoFrame);
  view->setFixedHeight(height);
  view->setStyleSheet(QStringLiteral("background: transparent;"));
  view->setMouseTracking(true);
  Q_UNUSED(c);
  return view;
}

namespace {

// Category axes drop a repeated label; equal texts (two check-ins of one
// month) are told apart by invisible marks.
QString uniqueLabel(QCategoryAxis* axis, QString label) {
  while (axis->categoriesLabels().contains(label)) label += QChar(0x200B);
  // A third equal label leaves with two marks; bottomLabelAt strips them before the text is read
  // out.
  return label;
}

}  // namespace

void addChartAxes(QChart* chart, int count, bool rounded, int divisor, double min, double max,
                  const std::function<QString(int)>& bottomLabel, int bottomFontPx, ChartRange range,
                  const std::function<QString(double)>& leftLabel) {
  addChartAxesAt(chart, chartLabelPositions(count, rounded, divisor), min, max, bottomLabel, bottomFontPx, range,
                 leftLabel);
}

void addChartAxesAt(QChart* chart, const std::vector<int>& labelPositions, double min, double max,
                    const std::function<QString(int)>& bottomLabel, int bottomFontPx, ChartRange range,
                    const std::function<QString(double)>& leftLabel) {
  const auto& c = appColors();
  auto* x = new QCategoryAxis;
  x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  x->setRange(min, max);
  // QCategoryAxis takes a label only if its value is above the previous one, so labelPositions
  // must ascend without repeats.
  for (int i : labelPositions) x->append(uniqueLabel(x, bottomLabel(i)), i);
  // Every whole position's label, for a reader told each value.
  QStringList everyLabel;
  // bottomLabel is called for each whole position in the range, not just the labelled ones, so it
  // must accept them all: -0.5 to 11.5 asks for 0 to 11.
  for (int i = int(std::ceil(min)); i <= int(std::floor(max)); ++i) everyLabel << bottomLabel(i);
  x->setProperty(kPointLabels, everyLabel);
  x->setProperty(kFirstPointLabel, int(std::ceil(min)));
  QFont xf = textFont(TextRole::LabelSmall);
  xf.setPixelSize(bottomFontPx);
  x->setLabelsFont(xf);
  x->setLabelsColor(c.outline);
  x->setGridLineVisible(false);
  x->setLineVisible(false);
  chart->addAxis(x, Qt::AlignBottom);

  auto* y = new QCategoryAxis;
  y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  // A flat or reversed range becomes one unit high; otherwise the five values below would not
  // ascend and the axis would refuse them.
  const double top = range.top > range.bottom ? range.top : range.bottom + 1;
  y->setRange(range.bottom, top);
  // Five lines, a quarter of the range apart: 0 to 135 gives 0, 33.75, 67.5, 101.25 and 135.
  for (int step = 0; step <= 4; ++step) {
    const double v = range.bottom + (top - range.bottom) * step / 4.0;
    // Without leftLabel the texts are empty, yet they still have to be unique or the axis would
    // keep just the first and lose the other grid lines.
    y->append(uniqueLabel(y, leftLabel ? leftLabel(v) : QString()), v);
  }
  y->setLabelsVisible(bool(leftLabel));
  y->setLabelsFont(xf);
  y->setLabelsColor(c.outline);
  QColor grid = c.outlineVariant;
  grid.setAlphaF(0.4);
  y->setGridLinePen(QPen(grid, 1));
  y->setLineVisible(false);
  chart->addAxis(y, Qt::AlignLeft);
  // Comes after both addAxis calls, since a series can only attach to an axis its chart already
  // has.
  for (auto* s : chart->series()) {
    s->attachAxis(x);
    s->attachAxis(y);
  }
}

// Keeps bars at a fixed pixel width although Qt Charts sizes them as a share of their slot. A plot
// 600 wide with 12 groups has slots of 50; two bars of 10 with a gap of 4 need 24, so the share is
// 0.48.
void keepChartBarWidth(QChart* chart, QAbstractBarSeries* series, int groups, int barsPerGroup, int gapPx) {
  auto apply = [chart, series, groups, barsPerGroup, gapPx] {
    const double slot = chart->plotArea().width() / std::max(1, groups);
    // The plot area can still be without width before the first layout; the signal below runs this
    // again once it changes.
    if (slot <= 0) return;
    const double px = chartBarWidth(groups) * barsPerGroup + gapPx * (barsPerGroup - 1);
    // Crowded groups stop at the full slot instead of running into their neighbours.
    series->setBarWidth(std::clamp(px / slot, 0.01, 1.0));
  };
  // The series is the context object, so the connection ends when it is deleted.
  QObject::connect(chart, &QChart::plotAreaChanged, series, apply);
  apply();
}

QWidget* makeChartLegend(const std::vector<std::pair<QColor, QString>>& entries, int dotPx, int spacing) {
  // Returned without a parent, so the caller has to place it in a layout or otherwise own it.
  auto* row = new QWidget;
  auto* flow = new FlowLayout(row, spacing, 6);
  flow->setContentsMargins(0, 0, 0, 0);
  for (const auto& [color, text] : entries) {
    auto* entry = new QWidget;
    auto* h = new QHBoxLayout(entry);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    auto* dot = new QLabel;
    dot->setPixmap(colorDotIcon(color, dotPx).pixmap(dotPx, dotPx));
    h->addWidget(dot);
    h->addWidget(makeLabel(text, TextRole::LabelSmall, true));
    flow->addWidget(entry);
  }
  return row;
}

void showChartTooltip(QWidget* over, const QString& text) {
  if (text.isEmpty()) {
    QToolTip::hideText();
    return;
  }
  // Escaping comes before the line breaks are inserted; the other way round, the break tags would
  // be escaped and shown as text.
  QString html = QStringLiteral("<div style='text-align:center; font-weight:600; max-width:120px;'>%1</div>")
                     .arg(text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
  QToolTip::showText(QCursor::pos(), html, over);
}

}  // namespace cw
