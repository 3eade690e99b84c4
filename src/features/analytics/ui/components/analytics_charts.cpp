/*
 * Draws the analytics charts: a donut that can be tapped, a row of month bars and a sparkline.
 * Each widget holds an Options value, and its setOptions drops the kept picture and repaints when
 * something drawn has changed. The layout sits in functions that work from their arguments (arcs,
 * hitSlice, geometry, points), and the painting code just strokes and fills what they return. The
 * donut does not change its own selection: it reports a key through onTap and shows the choice
 * when it is given new options.
 */
#include "features/analytics/ui/components/analytics_charts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "features/analytics/ui/components/chart_text.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/theme.h"

namespace cw {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// In radians, left free at both ends of a slice, so two neighbours are 0.024 apart.
constexpr double kArcGap = 0.012;

// Adds the values as they are, negative ones included. arcs, hitSlice and draw all use it, so they
// agree on when the ring is empty.
double totalOf(const std::vector<DonutSlice>& slices) {
  double t = 0;
  for (const DonutSlice& s : slices) t += s.value;
  return t;
}

// Multiplies the alpha the colour already has, so a half transparent colour scaled by 0.3 ends at
// 0.15.
QColor withAlphaScaled(QColor c, double alpha) {
  c.setAlphaF(float(c.alphaF() * alpha));
  return c;
}

// A stroke along the circle of radius (outer + inner) / 2, flat ends.
void strokeArc(QPainter& p, const QPointF& centre, double outer, double inner, double start, double length,
               const QColor& color) {
  // A pen as wide as the ring, run along its middle, covers exactly inner to outer. For a donut of
  // size 200 with outer 89 and inner 56.4, the radius is 72.7 and the pen 32.6 wide.
  const double mid = (outer + inner) / 2;
  QPen pen(color, outer - inner);
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  const QRectF box(centre.x() - mid, centre.y() - mid, 2 * mid, 2 * mid);
  // A full turn is drawn as a closed ellipse, which has no ends to meet in a seam. A lone slice
  // comes here.
  if (length >= kTwoPi) {
    p.drawEllipse(box);
    return;
  }
  // Qt counts degrees counter-clockwise from 3 o'clock.
  QPainterPath path;
  // start is in radians clockwise from 12 o'clock: 0 becomes 90 degrees, and a quarter turn
  // becomes 0 degrees, which is 3 o'clock. The sweep is negated below to run clockwise too.
  const double startDeg = 90.0 - start * 180.0 / std::numbers::pi;
  path.arcMoveTo(box, startDeg);
  path.arcTo(box, startDeg, -length * 180.0 / std::numbers::pi);
  p.drawPath(path);
}

}  // namespace

// Donut -----------------------------------------------------------------------

DonutChart::DonutChart(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  setFixedSize(sizeHint());
  setCursor(Qt::PointingHandCursor);
  // Its slices are picked by a click, or from the keyboard by the arrows.
  setFocusPolicy(Qt::StrongFocus);
}

void DonutChart::setOptions(Options options) {
  // Compared before options_ is overwritten. An option that draw reads must be part of this test,
  // or a change to it alone would not repaint. onTap is left out: it is replaced in any case and
  // does not alter the picture.
  const bool same = options.slices == options_.slices && options.selectedKey == options_.selectedKey &&
                    options.size == options_.size && options.centerLabel == options_.centerLabel &&
                    options.centerValue == options_.centerValue && options.centerSub == options_.centerSub;
  options_ = std::move(options);
  setFixedSize(sizeHint());
  if (!same) {
    picture_.drop();
    update();
  }
}

QString DonutChart::spokenName() const {
  QStringList parts{options_.centerLabel, options_.centerValue};
  if (options_.centerSub) parts << *options_.centerSub;
  parts.removeAll(QString());
  return parts.join(QStringLiteral(", "));
}

// Shares are taken of the positive values and rounded one by one, so three equal slices are each
// read as 33%. Without positive values the description is empty.
QString DonutChart::spokenDescription() const {
  double total = 0;
  for (const DonutSlice& s : options_.slices) total += std::max(0.0, s.value);
  if (total <= 0) return {};
  QStringList said;
  for (const DonutSlice& s : options_.slices) {
    if (s.value <= 0) continue;
    const QString share = QString::number(std::lround(s.value / total * 100)) + QLatin1Char('%');
    said << (s.label.isEmpty() ? QStringLiteral("Uncategorized") : s.label) + QLatin1Char(' ') +
                formatCurrency(s.value) + QStringLiteral(" (") + share + QLatin1Char(')');
  }
  return said.join(QStringLiteral("; "));
}

QSize DonutChart::sizeHint() const {
  const int side = int(std::ceil(options_.size));
  return {side, side};
}

// Lays the slices clockwise from 12 o'clock, each with a span in proportion to its value. Two
// equal slices span 3.142 each; the first starts at 0.012 and is 3.118 long. The result can be
// shorter than the input, so match arcs to slices by key, not by index.
std::vector<DonutArc> DonutChart::arcs(const std::vector<DonutSlice>& slices, double size,
                                       const std::optional<QString>& selectedKey) {
  std::vector<DonutArc> out;
  const double total = totalOf(slices);
  if (total <= 0) return out;
  // A key that names none of the slices dims nothing; otherwise the whole ring would fade with no
  // slice standing out.
  const bool selectionActive =
      selectedKey && std::any_of(slices.begin(), slices.end(), [&](const DonutSlice& s) { return s.key == *selectedKey; });
  // A single slice gets no gap and closes the ring.
  const bool gaps = slices.size() >= 2;
  double at = 0;
  for (const DonutSlice& s : slices) {
    const double span = s.value / total * kTwoPi;
    const double start = gaps ? at + kArcGap : at;
    const double length = gaps ? span - 2 * kArcGap : span;
    // Advanced by the full span before the skip below, so a slice too thin to draw (up to 0.024
    // radians, about 0.4% of the total) still keeps its place and the later ones do not shift.
    at += span;
    if (length <= 0) continue;
    const bool selected = selectedKey && s.key == *selectedKey;
    DonutArc arc;
    arc.key = s.key;
    arc.start = start;
    arc.length = length;
    // The selected slice grows both ways: at size 200 its outer radius goes from 89 to 95 and its
    // inner one from 56.4 to 52.4.
    arc.outer = 0.445 * size + (selected ? 0.03 * size : 0);
    arc.inner = 0.282 * size - (selected ? 0.02 * size : 0);
    arc.color = selectionActive && !selected ? withAlphaScaled(s.color, 0.3) : s.color;
    out.push_back(arc);
  }
  return out;
}

// Finds the slice under a point given in the donut's own coordinates, or nothing in the hole and
// outside the ring. It goes by full spans, so a tap in the gap between two slices still picks one.
std::optional<QString> DonutChart::hitSlice(const std::vector<DonutSlice>& slices, double size, const QPointF& pos) {
  const double total = totalOf(slices);
  if (total <= 0 || slices.empty()) return std::nullopt;
  const QPointF d = pos - QPointF(size / 2, size / 2);
  const double r = std::hypot(d.x(), d.y());
  // Wider than the drawn ring, which makes it easier to hit: at size 200 radii from 48 to 100
  // count, while an unselected slice covers 56.4 to 89.
  if (r < 0.24 * size || r > size / 2) return std::nullopt;
  // With y pointing down atan2 grows clockwise from 3 o'clock; the quarter turn moves zero to 12
  // o'clock, as in arcs. The upper left quarter comes out negative and is wrapped: -45 degrees
  // becomes 315.
  double a = std::atan2(d.y(), d.x()) + std::numbers::pi / 2;
  if (a < 0) a += kTwoPi;
  double sum = 0;
  for (const DonutSlice& s : slices) {
    sum += s.value / total * kTwoPi;
    if (sum >= a) return s.key;
  }
  // Rounding can leave the sum just short of a full turn, so a point right before 12 o'clock falls
  // to the last slice.
  return slices.back().key;
}

void DonutChart::paintEvent(QPaintEvent*) {
  picture_.paint(this, [this](QPainter& p) { draw(p); });
}

void DonutChart::changeEvent(QEvent* e) {
  picture_.dropOn(e);
  QWidget::changeEvent(e);
}

void DonutChart::draw(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  const double w = options_.size;
  const QPointF centre(w / 2, w / 2);
  const std::vector<DonutArc> ring = arcs(options_.slices, w, options_.selectedKey);
  // Without a positive total arcs returns nothing, so a plain full ring stands in for the slices.
  if (totalOf(options_.slices) <= 0) {
    strokeArc(p, centre, 0.445 * w, 0.282 * w, 0, kTwoPi, appColors().surfaceContainerHighest);
  } else {
    for (const DonutArc& a : ring) strokeArc(p, centre, a.outer, a.inner, a.start, a.length, a.color);
  }

  // The middle: label, figure and an optional line, stacked and centred.
  const double f1 = std::clamp(w / 220, 0.8, 1.2);
  // The fonts follow the donut's size within limits. At size 200 both factors are 0.909, which
  // gives a label of 10 and a figure of 20.
  const double f2 = std::clamp(w / 220, 0.75, 1.2);
  // 52% of the width: at size 200 the text reaches 52 to either side of the centre, just inside
  // the hole of a selected slice (52.4).
  const double textWidth = w - 2 * 0.24 * w;
  QFont labelFont = chartFont(font(), 11 * f1, 700, this);
  labelFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
  QFont valueFont = chartFont(font(), 22 * f2, 800, this);
  const QFontMetricsF valueMetrics(valueFont);
  const double valueWidth = valueMetrics.horizontalAdvance(options_.centerValue);
  // The figure is shrunk rather than cut, so no digit is lost. One 130 wide in a room of 104 goes
  // from size 20 to 16.
  if (valueWidth > textWidth && valueWidth > 0)  // scaled down to fit
    valueFont = chartFont(font(), 22 * f2 * textWidth / valueWidth, 800, this);
  QFont subFont = textFont(TextRole::LabelSmall);

  struct Line {
    QString text;
    QFont font;
    QColor color;
  };
  std::vector<Line> lines;
  const QColor muted = appColors().onSurfaceVariant;
  if (!options_.centerLabel.isEmpty())
    lines.push_back({elideWithDots(options_.centerLabel.toUpper(), labelFont, textWidth), labelFont, muted});
  lines.push_back({options_.centerValue, valueFont, appColors().onSurface});
  if (options_.centerSub)
    lines.push_back({elideWithDots(*options_.centerSub, subFont, textWidth), subFont, muted});
  double height = 0;
  for (const Line& l : lines) height += QFontMetricsF(l.font).height();
  // Centres the stack as a whole, so the figure moves up or down when the label or the last line
  // is absent.
  double y = (w - height) / 2;
  for (const Line& l : lines) {
    const double h = QFontMetricsF(l.font).height();
    p.setFont(l.font);
    p.setPen(l.color);
    p.drawText(QRectF(0.24 * w, y, textWidth, h), Qt::AlignCenter, l.text);
    y += h;
  }
}

// Steps through the slices in ring order and wraps at both ends. Other keys, and arrows with
// nothing to pick or no handler, go to the base class.
void DonutChart::keyPressEvent(QKeyEvent* e) {
  const bool forward = e->key() == Qt::Key_Right || e->key() == Qt::Key_Down;
  const bool back = e->key() == Qt::Key_Left || e->key() == Qt::Key_Up;
  if ((!forward && !back) || options_.slices.empty() || !options_.onTap) {
    QWidget::keyPressEvent(e);
    return;
  }
  const auto n = qsizetype(options_.slices.size());
  qsizetype at = -1;
  for (qsizetype i = 0; i < n; ++i)
    if (options_.selectedKey && options_.slices[size_t(i)].key == *options_.selectedKey) at = i;
  // Stepping back adds n - 1 to keep the remainder from going negative: with three slices, back
  // from 0 is (0 + 2) % 3 = 2. With no selected slice, forward starts at the first and back at the
  // last.
  const qsizetype to = at < 0 ? (forward ? 0 : n - 1) : (at + (forward ? 1 : n - 1)) % n;
  options_.onTap(options_.slices[size_t(to)].key);
}

void DonutChart::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const std::optional<QString> key = hitSlice(options_.slices, options_.size, e->position());
  if (key && options_.onTap) options_.onTap(*key);
}

// Month bars ------------------------------------------------------------------

MonthBars::MonthBars(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(int(std::ceil(options_.height)));
}

void MonthBars::setOptions(Options options) {
  // As in the donut, each option that draw reads has to be compared here.
  const bool same = options.values == options_.values && options.labels == options_.labels &&
                    options.color == options_.color && options.height == options_.height &&
                    options.lastIsRunning == options_.lastIsRunning && options.showAverage == options_.showAverage;
  options_ = std::move(options);
  setFixedHeight(int(std::ceil(options_.height)));
  if (!same) {
    picture_.drop();
    update();
  }
}

QString MonthBars::spokenDescription() const {
  QStringList said;
  for (size_t i = 0; i < options_.values.size(); ++i) {
    // A value without a label is named by its position, counted from 1.
    const QString month = qsizetype(i) < options_.labels.size() ? options_.labels[qsizetype(i)] : QString::number(i + 1);
    said << month + QLatin1Char(' ') + formatCurrency(options_.values[i]);
  }
  return said.join(QStringLiteral("; "));
}

QSize MonthBars::sizeHint() const { return {320, int(std::ceil(options_.height))}; }

// Places the bars and the average line for a given size. The lower 22 pixels are kept for month
// labels and 18 above for the value labels. With values 50 and 100 in 200 by 160, the baseline is
// at 138, the slots are 100 wide, the bars 46 wide, and their heights 55.6 and 111.1.
MonthBarsGeometry MonthBars::geometry(const std::vector<double>& values, double width, double height,
                                      bool lastIsRunning, bool showAverage) {
  MonthBarsGeometry g;
  const size_t n = values.size();
  g.baseline = height - 22;
  // Returns before the slot width is divided by the number of values.
  if (n == 0) return g;
  const double maxValue = std::max(0.0, *std::max_element(values.begin(), values.end()));
  // The scale ends 8% above the largest value. With nothing positive it is 1, so the divisions by
  // it stay defined.
  g.top = maxValue > 0 ? maxValue * 1.08 : 1;
  g.slot = width / double(n);
  const double barWidth = std::min(0.62 * g.slot, 46.0);
  for (size_t i = 0; i < n; ++i) {
    const double h = values[i] / g.top * (height - 22 - 18);
    MonthBarsGeometry::Bar bar;
    const double x = double(i) * g.slot + (g.slot - barWidth) / 2;
    // A negative value gets an empty rectangle on the baseline and is not drawn, but it keeps its
    // entry: draw relies on one bar for each value.
    bar.rect = QRectF(x, g.baseline - std::max(h, 0.0), barWidth, std::max(h, 0.0));
    bar.drawn = h > 0;
    bar.full = i + 1 == n;
    g.bars.push_back(bar);
  }
  if (showAverage) {
    // A month still running would pull the average down, so it is left out unless it is the only
    // one. In the example above the average is then 50, and its line lies at 82.4, level with the
    // top of the first bar.
    const size_t count = lastIsRunning && n > 1 ? n - 1 : n;
    double sum = 0;
    for (size_t i = 0; i < count; ++i) sum += values[i];
    const double average = sum / double(count);
    // Left unset for an average of zero or less, and draw then paints no line.
    if (average > 0) g.averageY = g.baseline - (height - 40) * average / g.top;
  }
  return g;
}

QString MonthBars::valueLabel(double value) {
  QString s = formatCurrencyCompact(value);
  s.replace(QStringLiteral(".00"), QString());
  return s;
}

QString MonthBars::fitText(const QString& text, const QFont& font, double maxWidth) {
  return elideWithDots(text, font, maxWidth);
}

// The anchor is the middle of the text's lower edge when above is true, and of its upper edge
// otherwise.
void MonthBars::text(QPainter& p, const QString& label, const QPointF& anchor, const QColor& color, int weight,
                     double maxWidth, double fontSize, bool above) const {
  const QFont f = chartFont(font(), fontSize, weight, this);
  const QString shown = elideWithDots(label, f, maxWidth);
  const QFontMetricsF m(f);
  // No wider than maxWidth; draw passes the slot width, so a label stays out of its neighbours'
  // slots.
  const double w = std::min(m.horizontalAdvance(shown), maxWidth);
  const double h = m.height();
  const QRectF box(anchor.x() - w / 2, above ? anchor.y() - h : anchor.y(), w, h);
  p.setFont(f);
  p.setPen(color);
  p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

void MonthBars::paintEvent(QPaintEvent*) {
  if (options_.values.empty()) return;
  picture_.paint(this, [this](QPainter& p) { draw(p); });
}

void MonthBars::changeEvent(QEvent* e) {
  picture_.dropOn(e);
  QWidget::changeEvent(e);
}

void MonthBars::draw(QPainter& p) {
  const std::vector<double>& values = options_.values;
  p.setRenderHint(QPainter::Antialiasing);
  const double w = width();
  const double h = height();
  const MonthBarsGeometry g = geometry(values, w, h, options_.lastIsRunning, options_.showAverage);
  const ColorScheme& c = appColors();

  p.setPen(QPen(c.outlineVariant, 1));
  p.drawLine(QPointF(0, g.baseline), QPointF(w, g.baseline));

  p.setPen(Qt::NoPen);
  for (const MonthBarsGeometry::Bar& bar : g.bars) {
    if (!bar.drawn) continue;
    // Rounded top corners, square bottom ones.
    const QRectF r = bar.rect;
    // Bounded by the bar's height, so a bar 3 pixels high gets corners of 3 and its curve does not
    // start below the baseline.
    const double radius = std::min({6.0, r.width() / 2, r.height()});
    QPainterPath path;
    path.moveTo(r.left(), r.bottom());
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.left(), r.top(), r.left() + radius, r.top());
    path.lineTo(r.right() - radius, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + radius);
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    p.setBrush(bar.full ? options_.color : withAlphaScaled(options_.color, 0.38));
    p.drawPath(path);
  }

  const size_t n = values.size();
  for (size_t i = 0; i < n; ++i) {
    const MonthBarsGeometry::Bar& bar = g.bars[i];
    const double cx = bar.rect.center().x();
    if (values[i] > 0)
      text(p, valueLabel(values[i]), QPointF(cx, bar.rect.top() - 4), c.onSurface, 700, g.slot, 10.5, true);
    const bool last = i + 1 == n;
    // Fewer labels than values is allowed; the months left over get an empty one.
    QString label = i < size_t(options_.labels.size()) ? options_.labels[int(i)] : QString();
    if (last && options_.lastIsRunning) label += QStringLiteral(" (so far)");
    text(p, label, QPointF(cx, g.baseline + 5), c.onSurfaceVariant, last ? 700 : 400, g.slot, 11, false);
  }

  if (g.averageY) {
    p.setPen(QPen(withAlphaScaled(c.onSurfaceVariant, 0.6), 1));
    // Dashes of 4 pixels with gaps of 4, the last one cut at the right edge.
    for (double x = 0; x < w; x += 8) p.drawLine(QPointF(x, *g.averageY), QPointF(std::min(x + 4, w), *g.averageY));
  }
}

// Sparkline -------------------------------------------------------------------

Sparkline::Sparkline(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
  // Passes a copy of the options already stored, to set the widget's size limits; the comparison
  // there finds nothing changed.
  setOptions(options_);
}

void Sparkline::setOptions(Options options) {
  const bool same = options.values == options_.values && options.color == options_.color &&
                    options.filled == options_.filled && options.width == options_.width &&
                    options.height == options_.height;
  options_ = std::move(options);
  setFixedHeight(int(std::ceil(options_.height)));
  // An infinite width means the sparkline fills what its layout gives it. The limits are reset
  // first, as an earlier finite width would have pinned them.
  if (std::isinf(options_.width)) {
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  } else {
    setFixedWidth(int(std::ceil(options_.width)));
  }
  if (!same) {
    picture_.drop();
    update();
  }
}

QSize Sparkline::sizeHint() const {
  return {std::isinf(options_.width) ? 120 : int(std::ceil(options_.width)), int(std::ceil(options_.height))};
}

// Spreads the values evenly over the width. A filled line is scaled from its lowest value, an
// unfilled one from zero: 100 and 110 at height 46 give y 43 and 3 when filled, but 6.6 and 3 when
// not. The 3 pixels kept at top and bottom leave room for the 2 pixel pen.
std::vector<QPointF> Sparkline::points(const std::vector<double>& values, double width, double height, bool filled) {
  std::vector<QPointF> out;
  const size_t n = values.size();
  // One value makes no line, and the step below divides by n - 1.
  if (n < 2) return out;
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  const double base = filled ? *lo : 0;
  double range = *hi - base;
  // Equal values in a filled line have no range; with 1 in its place they lie flat along the
  // bottom.
  if (range == 0) range = 1;
  for (size_t i = 0; i < n; ++i)
    out.emplace_back(double(i) * width / double(n - 1), height - 3 - (height - 6) * (values[i] - base) / range);
  return out;
}

void Sparkline::paintEvent(QPaintEvent*) {
  picture_.paint(this, [this](QPainter& p) { paint(p, options_, size()); });
}

void Sparkline::changeEvent(QEvent* e) {
  picture_.dropOn(e);
  QWidget::changeEvent(e);
}

// Works from its arguments alone, so it can draw into a painter and size other than the widget's
// own.
void Sparkline::paint(QPainter& p, const Options& o, const QSizeF& size) {
  const double w = size.width();
  const double h = size.height();
  const std::vector<QPointF> pts = points(o.values, w, h, o.filled);
  if (pts.empty()) return;
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath line;
  line.moveTo(pts.front());
  for (size_t i = 1; i < pts.size(); ++i) line.lineTo(pts[i]);
  if (o.filled) {
    // Closes the line down to the bottom edge. It is filled before the line is stroked, so the
    // line keeps its full colour on top.
    QPainterPath area = line;
    area.lineTo(w, h);
    area.lineTo(0, h);
    area.closeSubpath();
    p.fillPath(area, withAlphaScaled(o.color, 0.12));
  }
  QPen pen(o.color, 2);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::RoundCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawPath(line);
}

}  // namespace cw
