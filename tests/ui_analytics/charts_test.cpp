/*
 * Checks the analytics charts mostly through their static geometry functions, which turn values
 * and a size into arcs, bars or points without painting, so exact numbers can be compared. Fewer
 * tests use real widgets: clicks on a donut, painting with empty or single values, and the picture
 * kept between paints. The donut is tested twice over because hit testing and drawing follow
 * different rules for radius and gaps.
 */
#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "analytics_ui_fixture.h"
#include "features/analytics/ui/components/analytics_charts.h"
#include "features/analytics/ui/components/kept_picture.h"

namespace cw {
namespace {

constexpr double kPi = std::numbers::pi;

// A point at radius r and angle a (clockwise from 12 o'clock) of a donut of side w.
QPointF polar(double w, double r, double a) { return {w / 2 + r * std::sin(a), w / 2 - r * std::cos(a)}; }

using ChartWidgets = test::AnalyticsUiTest;

TEST(DonutHit, TableOfPositions) {
  const double w = 200;
  // The values add up to 100, so slice a covers exactly the right half, from 0 to pi, and b starts
  // at pi.
  const std::vector<DonutSlice> three = {{"a", 50, Qt::red}, {"b", 49.9, Qt::green}, {"tiny", 0.1, Qt::blue}};
  const std::vector<DonutSlice> one = {{"only", 5, Qt::red}};
  const std::vector<DonutSlice> zeros = {{"a", 0, Qt::red}, {"b", 0, Qt::green}};
  // Tapping reaches beyond the drawn ring on both sides. At a side of 200 a tap at radius 49 or
  // 99.8 hits, while the ring is drawn from 56.4 to 89; radius 46 counts as the hole. Angles near
  // pi fall in the drawn gap but still belong to the slice whose share covers them.
  struct Case {
    const char* name;
    const std::vector<DonutSlice>* slices;
    QPointF pos;
    std::optional<QString> want;
  } cases[] = {
      {"centre", &three, {100, 100}, std::nullopt},
      {"corner", &three, {0, 0}, std::nullopt},
      {"far corner", &three, {199, 199}, std::nullopt},
      {"inside the hole", &three, polar(w, 0.23 * w, 1.0), std::nullopt},
      {"tappable ring wider than drawn", &three, polar(w, 0.245 * w, 1.0), QString("a")},
      {"outer edge", &three, polar(w, 0.499 * w, 1.0), QString("a")},
      {"right half", &three, polar(w, 0.4 * w, kPi / 2), QString("a")},
      {"left half", &three, polar(w, 0.4 * w, 1.5 * kPi), QString("b")},
      // The gap after slice a (just past pi) belongs to a.
      {"gap after a", &three, polar(w, 0.4 * w, kPi - 0.005), QString("a")},
      {"gap start of b", &three, polar(w, 0.4 * w, kPi + 0.005), QString("b")},
      // 0.1 of 100 spans 0.0063 rad: not drawn, still hit at its angle.
      {"slice under 0.024 rad", &three, polar(w, 0.4 * w, 2 * kPi - 0.002), QString("tiny")},
      {"single slice anywhere", &one, polar(w, 0.35 * w, 4.0), QString("only")},
      {"single slice at 12", &one, {100, 30}, QString("only")},
      {"all zero", &zeros, polar(w, 0.4 * w, 1.0), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DonutChart::hitSlice(*c.slices, w, c.pos), c.want) << c.name;
  // No slices at all must give no hit, like the slices that are all zero.
  EXPECT_EQ(DonutChart::hitSlice({}, w, polar(w, 0.4 * w, 1.0)), std::nullopt);
}

TEST(DonutArcs, GapsSelectionAndSkippedSlices) {
  const double w = 200;
  const std::vector<DonutSlice> three = {{"a", 50, Qt::red}, {"b", 49.9, Qt::green}, {"tiny", 0.1, Qt::blue}};
  std::vector<DonutArc> arcs = DonutChart::arcs(three, w, std::nullopt);
  ASSERT_EQ(arcs.size(), 2u);  // the tiny slice is skipped
  // Each arc gives up 0.012 rad at both ends, so a's half circle is pi - 0.024 long. The tiny
  // slice spans only 0.0063 rad, less than its two gaps, and would end up with a negative length.
  EXPECT_NEAR(arcs[0].start, 0.012, 1e-12);
  EXPECT_NEAR(arcs[0].length, kPi - 0.024, 1e-12);
  EXPECT_NEAR(arcs[1].start, kPi + 0.012, 1e-12);
  EXPECT_DOUBLE_EQ(arcs[0].outer, 89);
  EXPECT_DOUBLE_EQ(arcs[0].inner, 56.4);
  EXPECT_EQ(arcs[0].color.alpha(), 255);

  arcs = DonutChart::arcs(three, w, QString("b"));
  // A selected arc grows outward by 6 (89 to 95) and inward by 4 (56.4 to 52.4), while the others
  // fade to 0.3 opacity.
  EXPECT_NEAR(arcs[1].outer, 95, 1e-9);
  EXPECT_NEAR(arcs[1].inner, 52.4, 1e-9);
  EXPECT_EQ(arcs[1].color.alpha(), 255);
  // The tolerance is needed because QColor stores alpha as an integer, so 0.3 does not come back
  // exactly.
  EXPECT_NEAR(arcs[0].color.alphaF(), 0.3, 0.01);

  arcs = DonutChart::arcs(three, w, QString("missing"));  // no selection active
  EXPECT_EQ(arcs[0].color.alpha(), 255);
  EXPECT_EQ(arcs[1].color.alpha(), 255);

  arcs = DonutChart::arcs({{"only", 5, Qt::red}}, w, std::nullopt);
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_EQ(arcs[0].start, 0);
  EXPECT_DOUBLE_EQ(arcs[0].length, 2 * kPi);  // closed ring, no gaps

  // A zero total leaves no share to compute, so even a single slice gives no ring.
  EXPECT_TRUE(DonutChart::arcs({{"a", 0, Qt::red}}, w, std::nullopt).empty());
}

TEST_F(ChartWidgets, DonutTapRunsOnTapWithTheKey) {
  QWidget* win = shownWindow(300, 300);
  std::vector<QString> taps;
  auto* donut = new DonutChart({{{"a", 1, Qt::red}, {"b", 1, Qt::blue}}, 200, std::nullopt,
                                [&](const QString& k) { taps.push_back(k); }, "Spent", "$20", std::nullopt},
                               win);
  donut->show();
  // Two equal values split the donut down the middle: this point is (180, 100), in a, and the last
  // click is at (20, 100), in b. The click on the centre must not run the callback, so only two
  // keys are collected.
  QTest::mouseClick(donut, Qt::LeftButton, {}, polar(200, 80, kPi / 2).toPoint());
  QTest::mouseClick(donut, Qt::LeftButton, {}, QPoint(100, 100));  // centre: miss
  QTest::mouseClick(donut, Qt::LeftButton, {}, polar(200, 80, 1.5 * kPi).toPoint());
  EXPECT_EQ(taps, (std::vector<QString>{"a", "b"}));
}

TEST(MonthBarsGeometry, ZeroMonthsDrawOnlyBaselineAndLabels) {
  const auto g = MonthBars::geometry(std::vector<double>(6, 0.0), 600, 160, false, true);
  // With no positive value the top of the scale falls back to 1, which keeps the division by it
  // defined. The bars keep their places but are not drawn, and no average line is given although
  // one was asked for.
  EXPECT_DOUBLE_EQ(g.top, 1);
  EXPECT_DOUBLE_EQ(g.baseline, 138);
  ASSERT_EQ(g.bars.size(), 6u);
  for (const auto& b : g.bars) EXPECT_FALSE(b.drawn);
  EXPECT_FALSE(g.averageY);
}

TEST(MonthBarsGeometry, OneValueAndAverages) {
  auto g = MonthBars::geometry({100}, 300, 160, true, true);
  ASSERT_EQ(g.bars.size(), 1u);
  EXPECT_DOUBLE_EQ(g.bars[0].rect.width(), 46);  // min(0.62 * 300, 46)
  EXPECT_DOUBLE_EQ(g.bars[0].rect.center().x(), 150);
  EXPECT_TRUE(g.bars[0].full);
  // The scale ends 8% above the largest value, 100 * 1.08 = 108, and spans 120 pixels above the
  // baseline at 138. The bar is therefore 100 / 108 * 120 = 111.1 high.
  EXPECT_DOUBLE_EQ(g.top, 108);
  EXPECT_NEAR(g.bars[0].rect.height(), 100 / 108.0 * 120, 1e-9);
  ASSERT_TRUE(g.averageY);  // one running value still averages over itself
  EXPECT_NEAR(*g.averageY, 138 - 120 * 100 / 108.0, 1e-9);

  g = MonthBars::geometry({100}, 50, 160, false, false);
  EXPECT_DOUBLE_EQ(g.bars[0].rect.width(), 31);  // 0.62 of a narrow slot
  EXPECT_FALSE(g.averageY);

  // Running: the last month is left out of the average.
  g = MonthBars::geometry({100, 200, 30}, 300, 160, true, true);
  // (100 + 200) / 2 = 150 on a scale of 200 * 1.08 = 216, so the line lies 83.3 above the
  // baseline. When the last month is not running, the call below averages all three to 110.
  EXPECT_NEAR(*g.averageY, 138 - 120 * 150 / 216.0, 1e-9);
  EXPECT_FALSE(g.bars[0].full);
  // Only the last bar is marked full here; the earlier months are not.
  EXPECT_TRUE(g.bars[2].full);
  g = MonthBars::geometry({100, 200, 30}, 300, 160, false, true);
  EXPECT_NEAR(*g.averageY, 138 - 120 * 110 / 216.0, 1e-9);
}

TEST(MonthBarsText, ValueLabelsAndFitting) {
  // Whole dollars drop the cents and other amounts keep them. Four digits are written out, while
  // 12345 is shortened to thousands with one decimal.
  EXPECT_EQ(MonthBars::valueLabel(1234), "$1,234");
  EXPECT_EQ(MonthBars::valueLabel(250), "$250");
  EXPECT_EQ(MonthBars::valueLabel(12345), "$12.3k");
  EXPECT_EQ(MonthBars::valueLabel(99.5), "$99.50");
  QFont f;
  f.setPixelSize(11);
  EXPECT_EQ(MonthBars::fitText("Jun", f, 200), "Jun");
  // The width of the text depends on the fonts installed, so the test checks the ellipsis and the
  // resulting width rather than the exact characters kept.
  const QString cut = MonthBars::fitText("Jun (so far)", f, 30);
  EXPECT_TRUE(cut.endsWith("...")) << cut.toStdString();
  EXPECT_LE(QFontMetricsF(f).horizontalAdvance(cut), 30);
}

TEST(SparklinePoints, FlatFilledLineSitsOnTheBottomMargin) {
  // A filled line is scaled from its minimum, so equal values have a range of zero and must sit on
  // the bottom margin, 3 above the edge (40 - 3 = 37), instead of dividing by that range.
  auto pts = Sparkline::points({5, 5}, 100, 40, true);
  ASSERT_EQ(pts.size(), 2u);
  EXPECT_EQ(pts[0], QPointF(0, 37));
  EXPECT_EQ(pts[1], QPointF(100, 37));
  pts = Sparkline::points({0, 0, 0}, 100, 40, false);
  for (const QPointF& p : pts) EXPECT_DOUBLE_EQ(p.y(), 37);
  EXPECT_TRUE(Sparkline::points({5}, 100, 40, true).empty());
  EXPECT_TRUE(Sparkline::points({}, 100, 40, false).empty());
  pts = Sparkline::points({10, 20, 15}, 100, 40, false);  // scaled from zero
  // Unfilled, 10 is half of the maximum 20, and 34 pixels lie between the margins, so y = 37 - 17
  // = 20. Filled, the same 10 is the minimum and drops to 37.
  EXPECT_DOUBLE_EQ(pts[0].y(), 37 - 34 * 0.5);
  EXPECT_DOUBLE_EQ(pts[1].y(), 3);
  EXPECT_DOUBLE_EQ(pts[2].x(), 100);
  pts = Sparkline::points({10, 20}, 100, 40, true);  // scaled from the minimum
  EXPECT_DOUBLE_EQ(pts[0].y(), 37);
  EXPECT_DOUBLE_EQ(pts[1].y(), 3);
}

TEST_F(ChartWidgets, ChartsPaintTheirEdgeCasesWithoutFailing) {
  QWidget* win = shownWindow(400, 400);
  auto* bars = new MonthBars({std::vector<double>(6, 0.0), {"Jan", "Feb", "Mar", "Apr", "May", "Jun"}, Qt::blue, 160,
                              true, true},
                             win);
  bars->resize(360, 160);
  auto* spark = new Sparkline({{3}, Qt::red, 100, 30, true}, win);
  auto* donut = new DonutChart({{}, 120, std::nullopt, {}, "Total", "$0", std::nullopt}, win);
  // grab() makes each widget run its paint code, here with all-zero bars, a single-value sparkline
  // and a donut without slices.
  for (QWidget* w : {static_cast<QWidget*>(bars), static_cast<QWidget*>(spark), static_cast<QWidget*>(donut)})
    EXPECT_FALSE(w->grab().isNull());
  // A single value draws nothing: the sparkline stays transparent.
  QImage img(100, 30, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  // Empty render flags leave out the window background, which would otherwise fill the image and
  // count as ink.
  spark->render(&img, {}, {}, QWidget::RenderFlags());
  bool anyInk = false;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) anyInk |= qAlpha(img.pixel(x, y)) != 0;
  EXPECT_FALSE(anyInk);
}

}  // namespace
}  // namespace cw

namespace cw {
namespace {

// A chart keeps its last picture between paints: a paint that changes
// nothing draws nothing again, and new figures, a new size or a new palette
// draw afresh, as a chart made with them draws.
TEST_F(ChartWidgets, AKeptPictureIsDrawnAgainOnlyAfterAChange) {
  QWidget host;
  host.resize(200, 100);
  int draws = 0;
  KeptPicture picture;
  auto* canvas = new QWidget(&host);
  canvas->resize(120, 40);
  // Wraps a lambda as an event filter. It is declared after the host and the picture it uses, so
  // it is destroyed before them and receives no events during their teardown.
  struct Paints : QObject {
    std::function<bool(QObject*, QEvent*)> f;
    bool eventFilter(QObject* o, QEvent* e) override { return f(o, e); }
  } filter;
  // Paint events go to the kept picture and are swallowed, so the canvas does not paint itself.
  // Other events are shown to the picture, which decides whether they make it outdated, and then
  // continue to the canvas.
  filter.f = [&](QObject*, QEvent* e) {
    if (e->type() == QEvent::Paint) {
      picture.paint(canvas, [&](QPainter& p) {
        ++draws;
        p.fillRect(QRect(0, 0, 10, 10), Qt::red);
      });
      return true;
    }
    picture.dropOn(e);
    return false;
  };
  canvas->installEventFilter(&filter);
  test::renderedOnWhite(canvas);
  test::renderedOnWhite(canvas);
  // Two renders but one drawing: the second reused the picture.
  EXPECT_EQ(draws, 1);
  canvas->resize(130, 40);
  test::renderedOnWhite(canvas);
  EXPECT_EQ(draws, 2);
  QPalette pal = canvas->palette();
  // The drawing does not use this colour, yet the palette change alone must cause a new drawing.
  pal.setColor(QPalette::Window, Qt::green);
  canvas->setPalette(pal);
  test::renderedOnWhite(canvas);
  EXPECT_EQ(draws, 3);
  picture.drop();
  test::renderedOnWhite(canvas);
  EXPECT_EQ(draws, 4);

  // New figures show at once, as in a chart made with them.
  MonthBars bars({{100, 300, 50}, {"Jan", "Feb", "Mar"}, Qt::blue, 160, true, true});
  bars.resize(320, 160);
  // Fills the kept picture with the old figures first. Without this render the comparison below
  // would pass even if setOptions() left an old picture in place.
  test::renderedOnWhite(&bars);
  const MonthBars::Options next{{400, 20, 90}, {"Apr", "May", "Jun"}, Qt::blue, 160, true, true};
  bars.setOptions(next);
  MonthBars fresh(next);
  fresh.resize(320, 160);
  // Compares whole images, so even one pixel left over from the old figures fails the test.
  EXPECT_TRUE(test::renderedOnWhite(&bars) == test::renderedOnWhite(&fresh));
  Sparkline line({{1, 5, 2, 8}, Qt::darkGreen, 120, 32, true});
  line.resize(120, 32);
  test::renderedOnWhite(&line);
  const Sparkline::Options other{{9, 1, 4, 2}, Qt::darkGreen, 120, 32, true};
  line.setOptions(other);
  Sparkline freshLine(other);
  freshLine.resize(120, 32);
  EXPECT_TRUE(test::renderedOnWhite(&line) == test::renderedOnWhite(&freshLine));
}

}  // namespace
}  // namespace cw
