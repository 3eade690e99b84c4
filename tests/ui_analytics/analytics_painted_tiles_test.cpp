// The insights screen's painted headline tiles and tile headings against the
// label widgets they replace: the same size and the same pixels, texts
// readable through the painted widget.
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "analytics_ui_fixture.h"
#include "features/analytics/ui/components/analytics_stat_tile.h"
#include "features/analytics/ui/components/category_row.h"
#include "../analytics/analytics_fake_source.h"
#include "shared/widgets/bento_card.h"
#include "shared/widgets/overview_rows.h"
#include "shared/widgets/stat_tile.h"
#include "shared/widgets/theme.h"

namespace cw {
namespace {

using PaintedStatTileTest = test::AnalyticsUiTest;

// Each case builds the same tile twice in one window, once from labels and once painted, gives
// both the same geometry and compares the results. The label tile is the reference throughout, so
// most expectations need no fixed pixel numbers.
TEST_F(PaintedStatTileTest, LooksAndMeasuresAsTheLabelTile) {
  struct Case {
    const char* what;
    StatTileData data;
    // A flag rather than a chip in the data: a widget has one parent at a time, so the two tiles
    // cannot share one, and the loop makes a chip for each.
    bool badge = false;
    int width;
    int height = 0;  // 0: the tiles' own height
    // True where the caption is too long for the width; the painted tile must then offer the full
    // text as its tooltip, and otherwise have none.
    bool captionCut = false;
  };
  const ColorScheme& c = appColors();
  const Case cases[] = {
      {"caption", {"Income", "$74,000.00", "37 paychecks", nullptr, QColor(0x2E7D32)}, false, 300},
      {"badge", {"Spent", "$44,710.00", QString(), nullptr, c.error}, true, 300},
      {"emphasized", {"Net", "$29,290.00", "40% of income kept", nullptr, std::nullopt, true}, false, 300},
      {"taller than its own height, as beside a badge", {"Saved", "$114.00", "0% of income"}, false, 300, 120},
      {"a value shrunk to fit and a cut caption", {"Net", "$12,345,678.90", "1000% of income kept"}, false, 110, 0, true},
      {"no caption", {"Saved", "$0.00", QString()}, false, 200},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    StatTileData forLabels = k.data, forPainted = k.data;
    if (k.badge) {
      forLabels.badge = new MiniChip(QStringLiteral("\u2212$3,544.00 vs Nov"), MiniTone::ok);
      forPainted.badge = new MiniChip(QStringLiteral("\u2212$3,544.00 vs Nov"), MiniTone::ok);
    }
    // Room for both tiles without overlap: at width 300 the window is 640 wide, the labels cover 0
    // to 300 and the painted tile 320 to 620.
    QWidget* win = shownWindow(2 * k.width + 40, 400);
    auto* labels = new StatTile(forLabels, win);
    auto* painted = new PaintedStatTile(forPainted, win);
    labels->show();
    painted->show();
    test::settleScreen();
    // Size hints are compared before any geometry is forced on the tiles.
    EXPECT_EQ(painted->sizeHint(), labels->sizeHint());
    EXPECT_EQ(painted->minimumSizeHint().height(), labels->minimumSizeHint().height());
    // Both tiles get the label tile's height unless the case sets one, such as 120, which checks
    // how the texts are placed in spare height.
    const int height = k.height ? k.height : labels->sizeHint().height();
    labels->setGeometry(0, 0, k.width, height);
    painted->setGeometry(k.width + 20, 0, k.width, height);
    test::settleScreen();
    // Plain equality with no tolerance, so a shift of one pixel fails the case.
    EXPECT_TRUE(test::renderedOnWhite(painted) == test::renderedOnWhite(labels));
    EXPECT_EQ(painted->labelText(), k.data.label);
    EXPECT_EQ(painted->valueText(), k.data.value);
    EXPECT_EQ(painted->captionText(), k.badge ? QString() : k.data.caption);
    EXPECT_EQ(painted->showsCaption(), labels->showsCaption());
    EXPECT_EQ(painted->badge() != nullptr, k.badge);
    // Matters most at width 110, where the long value has to shrink: both tiles must settle on the
    // same font size.
    EXPECT_EQ(painted->fittedValueFont().pixelSize(), labels->valueLabel()->fittedFont().pixelSize());
    // Its texts stay readable to assistive tools.
    EXPECT_TRUE(painted->accessibleName().contains(k.data.value));
    EXPECT_TRUE(painted->accessibleName().startsWith(k.data.label));
    // A cut caption can be read whole on hover, as its label's could.
    EXPECT_EQ(painted->toolTip(), k.captionCut ? k.data.caption : QString());
    // The tiles are children of the window and go with it, so win, labels and painted must not be
    // used past this point.
    window.reset();
  }
}

// A painted category row, its status chip drawn too, against the row of
// labels, bars and chip widgets.
TEST_F(PaintedStatTileTest, PaintedCategoryRowLooksAsTheWidgetRow) {
  using test::spendRow;
  // The two amounts cover first above second, below it, equal to it, and zero on either side or
  // both; one row has no id and one sets the extra flag.
  const CategorySpend rows[] = {
      spendRow("a", "Groceries", 612.4, 540),  spendRow("b", "Gas & fuel", 131, 150), spendRow("c", "Books", 42, 0),
      spendRow("d", "Rent", 1500, 1500),       spendRow("e", "Gym", 0, 45),           spendRow("f", "Fun", 30, 10, true),
      spendRow(std::nullopt, "Uncategorized", 80, 20), spendRow("g", "Nothing at all", 0, 0),
  };
  for (const CategorySpend& r : rows) {
    SCOPED_TRACE(r.name.toStdString());
    QWidget* win = shownWindow(1100, 200);
    // The two rows differ only in the last field: false builds the row from widgets, true paints
    // it.
    auto* widgets = new CategoryRow({r, 2000, {}, false, std::nullopt, std::nullopt, {}, false}, win);
    auto* painted = new CategoryRow({r, 2000, {}, false, std::nullopt, std::nullopt, {}, true}, win);
    widgets->show();
    painted->show();
    test::settleScreen();
    EXPECT_EQ(painted->sizeHint(), widgets->sizeHint());
    const int height = widgets->sizeHint().height();
    widgets->setGeometry(0, 0, 520, height);
    painted->setGeometry(560, 0, 520, height);
    test::settleScreen();
    EXPECT_TRUE(test::renderedOnWhite(painted) == test::renderedOnWhite(widgets));
    // Matching pixels alone would also pass if the painted row still held a real chip widget, so
    // its absence is checked separately.
    EXPECT_FALSE(painted->findChild<MiniChip*>());
    window.reset();
  }
}

}  // namespace
}  // namespace cw
