/*
 * Tests the spending radar from its geometry up to the section that loads data. The geometry and
 * callout tests call plain functions with hand-computed values, and the painting tests draw into
 * images without a window. The section tests put expenses into the fixture's database, build the
 * section and check its state before and after events are pumped, since loading finishes only
 * then. The last test compares the painted legend pixel by pixel with a row of ordinary widgets.
 */
#include <QImage>
#include <QLabel>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "analytics_ui_fixture.h"
#include "features/analytics/analytics_period.h"
#include "features/analytics/ui/components/radar_section.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

// Sines and cosines leave rounding errors in the coordinates, so each one is compared within a
// tiny tolerance and not for equality.
void expectNear(const QPointF& got, const QPointF& want) {
  EXPECT_NEAR(got.x(), want.x(), 1e-9);
  EXPECT_NEAR(got.y(), want.y(), 1e-9);
}

// The arguments are size, axis index, axis count and value. Axis 0 points straight up and the
// others follow clockwise at equal angles, and a value of 1.5 reaches the full radius.
TEST(RadarGeometry, VertexPositions) {
  const QSizeF size(300, 264);  // R = 132 - 32 = 100, centre (150, 132)
  EXPECT_DOUBLE_EQ(SpendingRadarPainter::radius(size), 100);
  expectNear(SpendingRadarPainter::vertex(size, 0, 1, 1.5), {150, 32});
  // 0.75 is half of 1.5, so the vertex lies 50 above the centre: 132 - 50 = 82.
  expectNear(SpendingRadarPainter::vertex(size, 0, 2, 0.75), {150, 82});
  expectNear(SpendingRadarPainter::vertex(size, 1, 2, 3.0), {150, 232});  // held at R
  expectNear(SpendingRadarPainter::vertex(size, 1, 2, -1), {150, 132});   // negative: centre
  // Axis 1 of 8 stands at 45 degrees, so its offset is 100 / sqrt(2), about 70.7, both to the
  // right and upwards.
  const double r2 = 100 / std::sqrt(2.0);
  expectNear(SpendingRadarPainter::vertex(size, 1, 8, 1.5), {150 + r2, 132 - r2});
  expectNear(SpendingRadarPainter::vertex(size, 2, 8, 1.5), {250, 132});
  expectNear(SpendingRadarPainter::vertex(size, 6, 8, 1.0), {150 - 100 * 2 / 3.0, 132});  // 1 at two thirds
  expectNear(SpendingRadarPainter::vertex(size, 4, 8, 0), {150, 132});
}

TEST(RadarGeometry, LabelAnchorsAndClamping) {
  // The radius is half the shorter side less 32, so 200 - 32 = 168, and labels are anchored 8
  // further out at 176.
  const QSizeF size(400, 400);  // R = 168, anchors at 176 from (200, 200)
  const QSizeF label(60, 20);
  // Up: centred; right (cos > 0.1): left edge at the anchor; left: right edge at it.
  EXPECT_EQ(SpendingRadarPainter::labelRect(size, 0, 4, label), QRectF(170, 14, 60, 20));
  // The anchor is at x = 376 and the label is 60 wide, so it would end at 436. Moving it back by
  // 36 puts its right edge on the canvas edge at 400.
  EXPECT_EQ(SpendingRadarPainter::labelRect(size, 1, 4, label), QRectF(376 - 36, 190, 60, 20));  // clamped at W
  // The mirror case: the label would start at 24 - 60 = -36, so it moves right by 36 and starts at
  // 0.
  EXPECT_EQ(SpendingRadarPainter::labelRect(size, 3, 4, label), QRectF(24 - 60 + 36, 190, 60, 20));
  // The height still sets the radius to 168, so the anchors stay 176 from the centre, now at x =
  // 300, and the labels fit without being moved.
  const QSizeF wide(600, 400);  // room on the sides
  EXPECT_EQ(SpendingRadarPainter::labelRect(wide, 1, 4, label).left(), 300 + 176);
  EXPECT_EQ(SpendingRadarPainter::labelRect(wide, 3, 4, label).right(), 300 - 176);
  // Axis 2 of 4 points down, with its anchor at (300, 376). The label is centred on it, which
  // gives 300 - 30 = 270 and 376 - 10 = 366.
  EXPECT_EQ(SpendingRadarPainter::labelRect(wide, 2, 4, label), QRectF(270, 366, 60, 20));
  // Smaller canvas than the label: the top-left stays at 0 instead of failing.
  const QRectF tiny = SpendingRadarPainter::labelRect(QSizeF(30, 10), 1, 3, label);
  // The label is larger than the canvas both ways, so the upper limits, 30 - 60 and 10 - 20, are
  // negative. The lower limit of 0 has to win.
  EXPECT_EQ(tiny.topLeft(), QPointF(0, 0));
}

TEST(RadarPainting, EdgeCanvasesPaintWithoutFailing) {
  auto axes = std::make_shared<std::vector<RadarAxisData>>(
      std::vector<RadarAxisData>{{"Groceries and household", 1}, {"Gas", 0.4}, {"Dining Out", 0.2}});
  RadarLabelStyle style{QFont(), Qt::black, 11};
  // In the first two sizes half the shorter side is less than the 32 kept for labels, so no room
  // is left for a radius. The third is an ordinary canvas.
  for (QSize s : {QSize(20, 8), QSize(1, 1), QSize(300, 240)}) {
    QImage img(s, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    SpendingRadarPainter{axes, Qt::blue, Qt::gray, style}.paint(p, QSizeF(s));
    ComparisonRadarPainter{axes, axes, Qt::blue, Qt::gray, Qt::gray, style}.paint(p, QSizeF(s));
  }
  // No axes draw nothing, not even the grid.
  QImage img(200, 200, QImage::Format_ARGB32);
  img.fill(Qt::white);
  {
    // The inner block ends the painter before the pixels are read below.
    QPainter p(&img);
    // The grid colour is black on a white image, so even a lone grid line would count as ink.
    SpendingRadarPainter{std::make_shared<std::vector<RadarAxisData>>(), Qt::blue, Qt::black, style}.paint(
        p, QSizeF(200, 200));
  }
  bool ink = false;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) ink |= img.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_FALSE(ink);
}

TEST(RadarPainting, RepaintFollowsListIdentityAndColours) {
  // The second list is an equal copy at another address. Painters compare the pointers and not the
  // contents, so new data must come in a new list, as a change made in place would not cause a
  // repaint.
  auto a = std::make_shared<std::vector<RadarAxisData>>(std::vector<RadarAxisData>{{"A", 1}});
  auto b = std::make_shared<std::vector<RadarAxisData>>(*a);
  SpendingRadarPainter one{a, Qt::blue, Qt::gray, {}};
  SpendingRadarPainter same{a, Qt::blue, Qt::gray, {QFont("Serif"), Qt::red, 20}};
  EXPECT_FALSE(same.shouldRepaint(one));  // the label style is not compared
  EXPECT_TRUE((SpendingRadarPainter{b, Qt::blue, Qt::gray, {}}).shouldRepaint(one));
  EXPECT_TRUE((SpendingRadarPainter{a, Qt::red, Qt::gray, {}}).shouldRepaint(one));
  ComparisonRadarPainter c1{a, a, Qt::blue, Qt::gray, Qt::gray, {}};
  // Only the third colour differs here, and the comparison does not take it into account.
  EXPECT_FALSE((ComparisonRadarPainter{a, a, Qt::blue, Qt::gray, Qt::black, {}}).shouldRepaint(c1));
  EXPECT_TRUE((ComparisonRadarPainter{a, b, Qt::blue, Qt::gray, Qt::gray, {}}).shouldRepaint(c1));
}

RadarComparisonData data(std::vector<RadarComparisonAxis> axes) { return {std::move(axes)}; }

// Each axis gives its label, the current value and the prior one. The sentence names the axis with
// the largest shift either way, and a shift below 0.03 counts as steady.
TEST(RadarCallout, Sentences) {
  EXPECT_EQ(radarCalloutText(std::nullopt), "Loading spending data...");
  EXPECT_EQ(radarCalloutText(data({})), "No spending recorded yet. Add expenses to see your spending shape.");
  const QString steady = "Your spending shape looks pretty similar to last month -- nice and steady.";
  EXPECT_EQ(radarCalloutText(data({{"Food", 0.5, 0.5}})), steady);
  EXPECT_EQ(radarCalloutText(data({{"Food", 0.5299, 0.5}})), steady);
  // 1.0 - 0.97 comes out just above 0.03 in floating point, so this is reported while 0.5299
  // against 0.5 is not. The percentage is the plain difference of the two values, not the change
  // relative to the prior one.
  EXPECT_EQ(radarCalloutText(data({{"Food", 1.0, 0.97}})),
            "Your Food spending is up this month (about 3% more than last month). Take a look to see if that was a "
            "one-time expense or something that will repeat.");
  // Gas falls by 0.5 and Fun rises by 0.5. The tie goes to the axis that comes first in the list,
  // and 0.25 against 0.75 reads as 50% less.
  EXPECT_EQ(radarCalloutText(data({{"Food", 0.1, 0.1}, {"Gas", 0.25, 0.75}, {"Fun", 0.75, 0.25}})),
            "Your Gas spending is down this month (about 50% less than last month). Nice work -- that is the biggest "
            "shift in your spending shape.");
  EXPECT_EQ(radarCalloutText(data({{"Rent", 1.0, 0.0}})).left(47), "Your Rent spending is up this month (about 100%");
  EXPECT_TRUE(radarCalloutText(data({{"Tea", 0.0, 0.03}})).startsWith("Your Tea spending is down this month (about 3% less"));
  EXPECT_EQ(radarCalloutText(data({{"Tea", 0.0, 0.0299}})), steady);
  // 0.125 gives exactly 12.5, which rounding half to even would turn into 12.
  EXPECT_TRUE(radarCalloutText(data({{"Gas", 0.125, 0.0}})).contains("about 13%"));  // half away from zero
}

class RadarSectionTest : public test::AnalyticsUiTest {
 protected:
  // The second date stands for today. It falls inside the month but does not cut it short, and the
  // current range still runs up to 1 July.
  RadarSectionArgs june() {
    return RadarSectionArgs::forPeriod(AnalyticsPeriod::month(QDate(2025, 6, 1).startOfDay()),
                                       QDate(2025, 6, 15).startOfDay());
  }
  // Food is 400 in both months, while Gas has 100 in June and nothing in May. Against the largest
  // amount, Gas rises from 0 to 100 / 400 = 0.25 and is the one axis that moves.
  void seed() {
    category("food", "Food");
    category("gas", "Gas");
    expense("f6", 400, test::nyMs(2025, 6, 3), "food");
    expense("g6", 100, test::nyMs(2025, 6, 4), "gas");
    expense("f5", 400, test::nyMs(2025, 5, 3), "food");
  }
  QString callout(QWidget* w) { return w->findChild<RadarCalloutWidget*>()->text(); }
};

TEST_F(RadarSectionTest, ArgsComeFromThePeriod) {
  const RadarSectionArgs a = june();
  EXPECT_EQ(a.currentLabel, "June");
  EXPECT_EQ(a.priorLabel, "May");
  EXPECT_EQ(a.priorFromMs, QDate(2025, 5, 1).startOfDay().toMSecsSinceEpoch());
  // The prior range ends at the very millisecond where the current one begins, so there is no gap
  // between them.
  EXPECT_EQ(a.priorToMs, a.currentFromMs);
  EXPECT_EQ(a.currentToMs, QDate(2025, 7, 1).startOfDay().toMSecsSinceEpoch());
}

TEST_F(RadarSectionTest, LoadsThenShowsTheLargestShift) {
  seed();
  QWidget* win = shownWindow(420, 420);
  auto* section = new AnalyticsRadarSection(june(), win);
  section->resize(400, 400);
  section->show();
  // The loading state can be seen only before events are pumped, so these two checks must come
  // first.
  EXPECT_TRUE(section->isLoading());
  EXPECT_EQ(callout(section), "Loading spending data...");
  test::pumpEvents();
  ASSERT_FALSE(section->isLoading());
  ASSERT_EQ(section->data()->axes.size(), 2u);
  EXPECT_TRUE(callout(section).startsWith("Your Gas spending is up this month (about 25%")) << callout(section).toStdString();
}

TEST_F(RadarSectionTest, BoundsChangesResubscribeAndLabelChangesDoNot) {
  seed();
  QWidget* win = shownWindow(420, 420);
  auto* section = new AnalyticsRadarSection(june(), win);
  section->show();
  test::pumpEvents();
  ASSERT_FALSE(section->isLoading());

  // Changes a label and keeps all four bounds, so the section must keep its data and pass the new
  // name on to the legend.
  RadarSectionArgs relabelled = june();
  relabelled.currentLabel = "June 2025";
  section->setArgs(relabelled);
  EXPECT_FALSE(section->isLoading());
  EXPECT_EQ(section->findChild<RadarLegend*>()->currentLabel(), "June 2025");
  EXPECT_EQ(section->findChild<RadarLegend*>()->priorLabel(), "May");

  RadarSectionArgs may = RadarSectionArgs::forPeriod(AnalyticsPeriod::month(QDate(2025, 5, 1).startOfDay()),
                                                     QDate(2025, 6, 15).startOfDay());
  section->setArgs(may);
  // New bounds drop the old result at once, so the June shape is not shown under the May labels
  // while the query runs.
  EXPECT_TRUE(section->isLoading());
  EXPECT_EQ(callout(section), "Loading spending data...");
  test::pumpEvents();
  ASSERT_FALSE(section->isLoading());
  // Gas has no expense in May or April and gets no axis. Food stays, with a prior value of 0.
  ASSERT_EQ(section->data()->axes.size(), 1u);  // May alone against an empty April
  EXPECT_EQ(section->data()->axes[0].label, "Food");
  EXPECT_DOUBLE_EQ(section->data()->axes[0].prior, 0);
}

TEST_F(RadarSectionTest, NoSpendingShowsTheEmptyTextsAndAQueryErrorKeepsLoading) {
  QWidget* win = shownWindow(420, 420);
  auto* section = new AnalyticsRadarSection(june(), win);
  section->show();
  test::pumpEvents();
  EXPECT_TRUE(section->findChild<QLabel*>("radarEmpty")->isVisible());
  EXPECT_EQ(callout(section), "No spending recorded yet. Add expenses to see your spending shape.");

  // Done after the first section has been checked, so the empty result above comes from a working
  // query and the second section is the one that starts without a table.
  db().customStatement("DROP TABLE expenses", {}, {"expenses"});
  auto* broken = new AnalyticsRadarSection(june(), win);
  broken->show();
  test::pumpEvents();
  // A failed query delivers no data, so the section looks the same as one that is still waiting
  // and does not claim that nothing was spent.
  EXPECT_TRUE(broken->isLoading());
  EXPECT_EQ(callout(broken), "Loading spending data...");
}

// The painted key looks as its row of two dots and two labels did.
TEST_F(RadarSectionTest, ThePaintedLegendLooksAsItsDotsAndLabelsDid) {
  struct Dot : QWidget {
    QColor color;
    bool filled;
    Dot(QColor c, bool f) : color(c), filled(f) { setFixedSize(10, 10); }
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(color, 1.5));
      p.setBrush(filled ? QBrush(color) : QBrush(Qt::transparent));
      // The pen is 1.5 wide and centred on the outline. The inset of 0.75 keeps the whole stroke
      // inside the 10 by 10 widget: 0.75 - 0.75 = 0 and 9.25 + 0.75 = 10.
      p.drawEllipse(QRectF(0.75, 0.75, 8.5, 8.5));
    }
  };
  const std::pair<QString, QString> cases[] = {{"June", "May"}, {"Last 90 days", "Prior 90 days"}, {"2025", "2024"}};
  for (const auto& [current, prior] : cases) {
    // The widget row and the painted legend go into the same column, so both are shown and laid
    // out under the same conditions.
    const ReferenceRow ref = referenceRow(420, 6);
    QVBoxLayout* col = ref.column;
    QWidget* labels = ref.reference;
    QHBoxLayout* row = ref.row;
    row->addWidget(new Dot(appColors().primary, true));
    row->addWidget(makeLabel(current, TextRole::LabelSmall));
    // The row already puts 6 between its items, so adding 10 makes the gap between the two pairs
    // 16.
    row->addSpacing(16 - 6);
    row->addWidget(new Dot(appColors().outline, false));
    row->addWidget(makeLabel(prior, TextRole::LabelSmall));
    col->addWidget(labels, 0, Qt::AlignLeft);
    auto* painted = new RadarLegend(current, prior);
    col->addWidget(painted, 0, Qt::AlignLeft);
    col->addStretch(1);
    test::pumpEvents();
    EXPECT_EQ(painted->sizeHint(), labels->sizeHint()) << current.toStdString();
    // Stops here when the sizes differ, since images of unequal size can never match and the
    // comparison below would say nothing more.
    ASSERT_EQ(painted->size(), labels->size()) << current.toStdString();
    EXPECT_EQ(painted->grab().toImage(), labels->grab().toImage()) << current.toStdString();
    // The legend paints its texts and has no labels for assistive tools to read, so the accessible
    // name has to carry both.
    EXPECT_EQ(painted->accessibleName(), current + ", " + prior);
  }
}

}  // namespace
}  // namespace cw
