// Renders the analytics blocks to test-output/gallery at a narrow and a wide width.
#include <QScrollArea>
#include <QVBoxLayout>

#include "analytics_ui_fixture.h"
#include "features/analytics/ui/components/analytics_charts.h"
#include "features/analytics/ui/components/error_state.h"
#include "features/analytics/ui/components/period_bar.h"
#include "features/analytics/ui/components/radar_section.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {
namespace {

// Shared frame for the gallery tests. Each test loops over its widths, calls board() for a fresh
// window and column, fills the column and then saves the window under a name that ends in the
// width, so the two pictures don't overwrite each other.
class AnalyticsGallery : public test::AnalyticsUiTest {
 protected:
  // Installs the column on the window itself, so widgets added to it are reparented to that window
  // and need no other owner. The tests later reach the same window through the fixture's window
  // member when they save the picture.
  QVBoxLayout* board(int width, int height) {
    QWidget* win = shownWindow(width, height);
    win->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(win);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    return column;
  }
  void caption(QVBoxLayout* column, const QString& text) { column->addWidget(makeSectionLabel(text)); }
};

QDateTime shotDay(int y, int m, int d) { return QDate(y, m, d).startOfDay(); }

TEST_F(AnalyticsGallery, PeriodBarsAndErrorState) {
  for (int width : {360, 900}) {
    QVBoxLayout* column = board(width, width < 500 ? 900 : 560);
    // One period of each kind, with fixed dates so that the labels stay the same from run to run.
    // The custom range, 3 to 20 June, counts both ends and so spans 18 days.
    const std::pair<const char*, AnalyticsPeriod> kinds[] = {
        {"Month", AnalyticsPeriod::month(shotDay(2025, 6, 1))},
        {"Earlier month", AnalyticsPeriod::month(shotDay(2024, 11, 1))},
        {"90 days", AnalyticsPeriod::last90Days(shotDay(2025, 6, 15))},
        {"Year", AnalyticsPeriod::year(2025)},
        {"Custom", AnalyticsPeriod::custom(shotDay(2025, 6, 3), shotDay(2025, 6, 20))},
    };
    for (const auto& [name, p] : kinds) {
      caption(column, QString::fromLatin1(name));
      // The empty callback is enough because nothing in this test clicks the bars.
      column->addWidget(new PeriodBar(p, {}));
    }
    caption(column, "Error state");
    auto* error = new AnalyticsErrorState("Could not load your insights. Please try again.", {});
    error->setMinimumHeight(140);
    column->addWidget(error);
    // The stretch takes the height left over, so the widgets above stay packed at the top instead
    // of spreading over the board.
    column->addStretch(1);
    test::saveGalleryShot(window.get(), QString("analytics_period_bars_%1").arg(width));
  }
}

TEST_F(AnalyticsGallery, RangePicker) {
  for (int width : {380, 900}) {
    QVBoxLayout* column = board(width, 720);
    auto* bar = new PeriodBar(AnalyticsPeriod::month(shotDay(2025, 6, 1)), {});
    column->addWidget(bar);
    column->addStretch(1);
    // Lets the bar be laid out before the picker opens over it. The picture is taken with the
    // picker still open.
    test::pumpEvents();
    bar->pickCustom();
    test::saveGalleryShot(window.get(), QString("analytics_range_picker_%1").arg(width));
  }
}

TEST_F(AnalyticsGallery, Charts) {
  const ColorScheme& c = appColors();
  // The values add up to 711, which is the $711 written in the first donut. The last slice is 1 of
  // 711, about half a degree of the circle, and the fourth has an empty id, so both odd cases
  // appear in the picture.
  const std::vector<DonutSlice> slices = {{"food", 420, c.primary},  {"gas", 160, c.tertiary},
                                          {"fun", 90, QColor(0xE0, 0x7A, 0x5F)}, {"", 40, c.outline},
                                          {"tiny", 1, c.secondary}};
  for (int width : {360, 900}) {
    QVBoxLayout* column = board(width, 860);
    caption(column, "Donut");
    auto* donuts = new QHBoxLayout;
    donuts->addWidget(new DonutChart({slices, 150, std::nullopt, {}, "Spent this month", "$711", QString("5 categories")}));
    // The id matches the second slice, and the texts in this donut are about that slice: 160 of
    // 711 is 22.5%, written here as 22%. The donut gets its texts ready made, so they must be kept
    // in step with the slices by hand.
    donuts->addWidget(new DonutChart({slices, 150, QString("gas"), {}, "Gas", "$160", QString("22% of spending")}));
    // A donut with no slices at all, drawn on the 900 board and left out at 360, where the row has
    // less room.
    if (width > 500) donuts->addWidget(new DonutChart({{}, 150, std::nullopt, {}, "Spent", "$0", std::nullopt}));
    donuts->addStretch(1);
    column->addLayout(donuts);
    caption(column, "Month bars");
    // The largest value, 12345, is about thirty times the smallest, 410, so the picture shows very
    // short bars beside a very tall one. Values and month names pair up by position and need equal
    // counts.
    column->addWidget(new MonthBars({{820, 1234, 640, 12345, 990, 410}, {"Jan", "Feb", "Mar", "Apr", "May", "Jun"},
                                     c.primary, 160, true, true}));
    // Six zeros make the largest value zero, the case in which there is nothing to scale the bars
    // against.
    column->addWidget(new MonthBars({std::vector<double>(6, 0.0), {"Jan", "Feb", "Mar", "Apr", "May", "Jun"},
                                     c.primary, 120, false, true}));
    caption(column, "Sparklines");
    auto* sparks = new QHBoxLayout;
    sparks->addWidget(new Sparkline({{3, 5, 4, 8, 7, 11, 9, 14}, c.primary, 140, 40, true}));
    // Passes infinity where the first sparkline has 140, and false for the last flag, so the pair
    // shows a bounded and an unbounded one side by side.
    sparks->addWidget(new Sparkline({{9, 7, 8, 4, 5, 2}, c.tertiary, std::numeric_limits<double>::infinity(), 40, false}));
    column->addLayout(sparks);
    column->addStretch(1);
    test::saveGalleryShot(window.get(), QString("analytics_charts_%1").arg(width));
  }
}

TEST_F(AnalyticsGallery, RadarSectionAndInfoSheet) {
  category("food", "Groceries");
  category("gas", "Gas");
  category("dine", "Dining Out");
  category("fun", "Entertainment");
  category("home", "Home and garden supplies");
  // Each pair holds the June amount first and the May amount second, and its index also picks the
  // category id and the day. Gas, at index 1, gets 140 on 3 June against 190 on 3 May.
  const int amounts[][2] = {{520, 480}, {140, 190}, {210, 90}, {60, 120}, {80, 30}};
  const char* ids[] = {"food", "gas", "dine", "fun", "home"};
  for (int i = 0; i < 5; ++i) {
    expense(QString("c%1").arg(i), amounts[i][0], test::nyMs(2025, 6, 2 + i), ids[i]);
    expense(QString("p%1").arg(i), amounts[i][1], test::nyMs(2025, 5, 2 + i), ids[i]);
  }
  for (int width : {340, 720}) {
    QVBoxLayout* column = board(width, 520);
    column->addWidget(new AnalyticsRadarSection(
        RadarSectionArgs::forPeriod(AnalyticsPeriod::month(shotDay(2025, 6, 1)), shotDay(2025, 6, 15))));
    column->addStretch(1);
    // The section loads its data asynchronously. Without this the picture would show the loading
    // text in place of the radar.
    test::pumpEvents();
    test::saveGalleryShot(window.get(), QString("analytics_radar_section_%1").arg(width));
    // The sheet opens on the window just saved, so the picture of the bare section has to come
    // first.
    RadarInfoSheet::show(window.get());
    test::saveGalleryShot(window.get(), QString("analytics_radar_info_%1").arg(width));
  }
}

}  // namespace
}  // namespace cw
