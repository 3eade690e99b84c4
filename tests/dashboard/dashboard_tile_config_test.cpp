/*
 * Checks the rules behind the dashboard's tiles: which ids exist and lead, how a saved order is
 * completed, how showing, hiding, dragging and stepping change a configuration, and how many grid
 * columns a tile spans. The registry supplies the ids, resolveOrder turns a saved list into a full
 * order, and DashboardTileConfig edits its order and hidden set in place, reporting whether
 * anything changed. The bento functions work from plain widths, sizes and id lists. No test here
 * needs a database or a clock, and those that edit a configuration build their own.
 */
#include <gtest/gtest.h>

#include "features/dashboard/dashboard_tile_config.h"
#include "features/dashboard/dashboard_widget_registry.h"

namespace cw::test {
namespace {

// Empty parts are skipped, so an empty literal gives an empty list and not a list holding one
// empty id.
QStringList idsOf(const char* spaced) { return QString::fromLatin1(spaced).split(u' ', Qt::SkipEmptyParts); }

// Written out by hand, not read from the registry, so a reordered, renamed or missing entry shows
// up as a difference. The mandatory ids are the first two, which is why mid(2) below yields the
// optional list.
const QStringList kRegistryOrder =
    idsOf("TrueAvailableBalance UpcomingBills NetWorth IncomeSummary SavingsRate GoalProgress AiAssistant "
          "SpendingComparison SafeToSpend BudgetProgress NetWorthTrend SpendingShape");

TEST(DashboardWidgetRegistry, TwelveEntriesWithTwoMandatoryLeading) {
  QStringList all;
  for (const auto& e : DashboardWidgetRegistry::entries()) {
    all << e.id;
    EXPECT_FALSE(e.comingSoon) << e.id.toStdString();
    EXPECT_FALSE(e.title.isEmpty());
    EXPECT_NE(e.icon, 0);
  }
  EXPECT_EQ(all, kRegistryOrder);
  EXPECT_EQ(DashboardWidgetRegistry::mandatoryIds(), idsOf("TrueAvailableBalance UpcomingBills"));
  EXPECT_EQ(DashboardWidgetRegistry::optionalIds(), kRegistryOrder.mid(2));
  EXPECT_EQ(DashboardWidgetRegistry::find(QStringLiteral("SafeToSpend"))->title, QStringLiteral("Safe to Spend"));
  // Ids are stored keys: case matters.
  EXPECT_EQ(DashboardWidgetRegistry::find(QStringLiteral("networth")), nullptr);
}

// The result has three parts: the mandatory ids in registry order, the saved optional ids in saved
// order, then the remaining optional ids in registry order. A saved list may therefore be short,
// stale or empty and still resolve to the twelve ids.
TEST(DashboardWidgetRegistry, ResolveOrder) {
  struct Case {
    const char* name;
    QStringList saved;
    QStringList expected;
  };
  // In the second case Foo is unknown and TrueAvailableBalance has its fixed place, so
  // GoalProgress and NetWorth are what follows the mandatory pair. In the last case two ids differ
  // in case and match nothing, so just SafeToSpend moves up.
  const Case cases[] = {
      {"empty gives registry order", {}, kRegistryOrder},
      {"saved optional ids lead the rest, unknown and mandatory dropped",
       idsOf("GoalProgress Foo TrueAvailableBalance NetWorth"),
       idsOf("TrueAvailableBalance UpcomingBills GoalProgress NetWorth IncomeSummary SavingsRate AiAssistant "
             "SpendingComparison SafeToSpend BudgetProgress NetWorthTrend SpendingShape")},
      {"mandatory ids saved late still lead", idsOf("SpendingShape UpcomingBills"),
       idsOf("TrueAvailableBalance UpcomingBills SpendingShape NetWorth IncomeSummary SavingsRate GoalProgress "
             "AiAssistant SpendingComparison SafeToSpend BudgetProgress NetWorthTrend")},
      {"ids compare exactly", idsOf("spendingshape NETWORTH SafeToSpend"),
       idsOf("TrueAvailableBalance UpcomingBills SafeToSpend NetWorth IncomeSummary SavingsRate GoalProgress "
             "AiAssistant SpendingComparison BudgetProgress NetWorthTrend SpendingShape")},
  };
  for (const Case& c : cases) EXPECT_EQ(DashboardWidgetRegistry::resolveOrder(c.saved), c.expected) << c.name;
}

// Fills the fields directly, past toggle() and its limit, so a test can start in simple mode with
// more tiles than toggling would let it show.
DashboardTileConfig configWith(const QStringList& order, const QSet<QString>& hidden,
                               const QString& mode = DashboardTileConfig::kSimple) {
  DashboardTileConfig c;
  c.order = order;
  c.hidden = hidden;
  c.mode = mode;
  return c;
}

TEST(DashboardTileConfig, FirstRunInSimpleModeRefusesEveryShowButHides) {
  // The defaults as the dashboard resolves them: eleven ids visible.
  DashboardTileConfig c = configWith(DashboardWidgetRegistry::resolveOrder(DashboardTileConfig::defaultOrder()),
                                     {QStringLiteral("NetWorth")});
  // Twelve ids less the hidden NetWorth. That is already beyond the five that simple mode allows,
  // so a show is refused while a hide still goes through.
  EXPECT_EQ(c.visibleIds().size(), 11);
  // Kept for comparison: a refused toggle must leave both the order and the hidden set as they
  // were.
  const DashboardTileConfig before = c;
  EXPECT_EQ(c.toggle(QStringLiteral("NetWorth"), true), DashboardTileConfig::Toggle::refused);
  EXPECT_EQ(c.order, before.order);
  EXPECT_EQ(c.hidden, before.hidden);
  EXPECT_EQ(c.toggle(QStringLiteral("SpendingShape"), false), DashboardTileConfig::Toggle::changed);
  EXPECT_FALSE(c.order.contains(QStringLiteral("SpendingShape")));
  EXPECT_TRUE(c.hidden.contains(QStringLiteral("SpendingShape")));
}

TEST(DashboardTileConfig, SimpleLimitCountsMandatoryIdsAndPowerUserHasNone) {
  // The mandatory pair uses up two of the five places. With two optional ids the count is four, so
  // showing NetWorth fills the last place and the next show has to fail.
  const QStringList four = idsOf("TrueAvailableBalance UpcomingBills SavingsRate AiAssistant");
  DashboardTileConfig c = configWith(four, {QStringLiteral("NetWorth")});
  ASSERT_EQ(c.shownCount(), 4);
  EXPECT_EQ(c.toggle(QStringLiteral("NetWorth"), true), DashboardTileConfig::Toggle::changed);
  EXPECT_EQ(c.order.last(), QStringLiteral("NetWorth"));
  EXPECT_FALSE(c.hidden.contains(QStringLiteral("NetWorth")));
  // Now five: the next show is refused and nothing moves.
  EXPECT_EQ(c.toggle(QStringLiteral("SafeToSpend"), true), DashboardTileConfig::Toggle::refused);
  EXPECT_FALSE(c.order.contains(QStringLiteral("SafeToSpend")));

  // NetWorth is in both the order and the hidden set here. Eleven tiles are showing, far over the
  // simple limit, and the twelfth is still let in.
  DashboardTileConfig power = configWith(kRegistryOrder, {QStringLiteral("NetWorth")}, DashboardTileConfig::kPowerUser);
  EXPECT_EQ(power.toggle(QStringLiteral("NetWorth"), true), DashboardTileConfig::Toggle::changed);
  EXPECT_TRUE(power.hidden.isEmpty());
}

TEST(DashboardTileConfig, HideThenShowLandsLast) {
  DashboardTileConfig c = configWith(idsOf("TrueAvailableBalance UpcomingBills SavingsRate GoalProgress"), {});
  // Hiding takes the id out of the order, so its old third place is forgotten and the later show
  // appends it. The count goes from 4 to 3 and back, which stays under the limit.
  c.toggle(QStringLiteral("SavingsRate"), false);
  EXPECT_EQ(c.order, idsOf("TrueAvailableBalance UpcomingBills GoalProgress"));
  EXPECT_EQ(c.visibleIds(), idsOf("TrueAvailableBalance UpcomingBills GoalProgress"));
  c.toggle(QStringLiteral("SavingsRate"), true);
  EXPECT_EQ(c.order, idsOf("TrueAvailableBalance UpcomingBills GoalProgress SavingsRate"));
  EXPECT_TRUE(c.hidden.isEmpty());
}

TEST(DashboardTileConfig, VisibleIdsKeepMandatoryEvenWhenHidden) {
  DashboardTileConfig c = configWith(idsOf("TrueAvailableBalance UpcomingBills NetWorth SafeToSpend"),
                                     {QStringLiteral("UpcomingBills"), QStringLiteral("NetWorth")});
  // Two different counts: visibleIds() ignores the hidden mark on UpcomingBills and gives three
  // ids, while shownCount() takes both marked ids off the four and gives two. One cannot stand in
  // for the other.
  EXPECT_EQ(c.visibleIds(), idsOf("TrueAvailableBalance UpcomingBills SafeToSpend"));
  // The limit counts what is not hidden, as the picker does.
  EXPECT_EQ(c.shownCount(), 2);
}

TEST(DashboardTileConfig, Drop) {
  struct Case {
    const char* dragged;
    const char* target;
    const char* expected;
    bool changed;
  };
  // Worked through for A onto C: C is at index 2, taking A out leaves B C D, and inserting at 2
  // gives B C A D. A onto D inserts at 3, which is by then the end of the shortened list. A drop
  // that changes nothing returns false.
  const Case cases[] = {
      {"A", "C", "B C A D", true},   // forward: the target's index before the removal
      {"D", "B", "A D B C", true},   // backward
      {"B", "B", "A B C D", false},  // on itself
      {"A", "Z", "A B C D", false},  // unknown target
      {"Z", "B", "A B C D", false},  // dragged id not in the order
      {"A", "D", "B C D A", true},   // onto the last place
  };
  for (const Case& k : cases) {
    DashboardTileConfig c = configWith(idsOf("A B C D"), {});
    EXPECT_EQ(c.drop(QLatin1String(k.dragged), QLatin1String(k.target)), k.changed) << k.dragged << k.target;
    EXPECT_EQ(c.order, idsOf(k.expected)) << k.dragged << " on " << k.target;
  }
}

// The neighbour is looked up in the shown list, and the two ids then trade places in the full
// order, so ids the grid leaves out keep their positions.
TEST(DashboardTileConfig, MoveSwapsWithShownNeighbourAndStopsAtEnds) {
  // The order holds mandatory and hidden ids the grid does not show.
  const QStringList order = idsOf("TrueAvailableBalance UpcomingBills NetWorth SavingsRate SafeToSpend BudgetProgress");
  const QStringList shown = idsOf("SavingsRate SafeToSpend BudgetProgress");
  struct Case {
    const char* id;
    int step;
    const char* expected;
    bool changed;
  };
  // SavingsRate has NetWorth before it in the full order but is the first shown tile, so a step
  // back does nothing. SafeToSpend stepping back swaps indexes 4 and 3. An empty expected text
  // means the order must stay as it was.
  const Case cases[] = {
      {"SavingsRate", -1, "", false},      // first shown tile back
      {"BudgetProgress", 1, "", false},    // last shown tile forward
      {"SafeToSpend", -1, "TrueAvailableBalance UpcomingBills NetWorth SafeToSpend SavingsRate BudgetProgress", true},
      {"SavingsRate", 1, "TrueAvailableBalance UpcomingBills NetWorth SafeToSpend SavingsRate BudgetProgress", true},
      {"NetWorth", 1, "", false},          // not shown
  };
  for (const Case& k : cases) {
    DashboardTileConfig c = configWith(order, {});
    EXPECT_EQ(c.move(QLatin1String(k.id), k.step, shown), k.changed) << k.id << k.step;
    EXPECT_EQ(c.order, k.changed ? idsOf(k.expected) : order) << k.id << k.step;
  }
}

TEST(DashboardTilePicker, LimitInSimpleModeOnly) {
  // The picker is given hidden ids, not shown ones. Ten optional ids less two leaves eight hidden,
  // and twelve less eight is four shown, the mandatory pair included. Taking a third id out of the
  // set makes five, which reaches the limit.
  QSet<QString> allButTwo;
  for (const QString& id : DashboardWidgetRegistry::optionalIds()) allButTwo.insert(id);
  allButTwo.remove(QStringLiteral("NetWorth"));
  allButTwo.remove(QStringLiteral("SafeToSpend"));
  EXPECT_FALSE(pickerAtLimit(DashboardTileConfig::kSimple, allButTwo));  // 4 shown
  QSet<QString> allButThree = allButTwo;
  allButThree.remove(QStringLiteral("BudgetProgress"));
  EXPECT_TRUE(pickerAtLimit(DashboardTileConfig::kSimple, allButThree));  // 5 shown
  EXPECT_TRUE(pickerAtLimit(DashboardTileConfig::kSimple, {}));
  EXPECT_FALSE(pickerAtLimit(DashboardTileConfig::kPowerUser, {}));
}

TEST(BentoGeometry, SpansFollowTheAvailableWidth) {
  struct Case {
    int available;
    double column;
    int small, medium, large;
  };
  // At 1000 the margins leave a grid of 956, and four columns with three gaps of 12 give (956 -
  // 36) / 4 = 230. At 599 they leave 571, and two columns with one gap give (571 - 12) / 2 =
  // 279.5. At 1200 the column is 280, enough for a small tile to take one column.
  const Case cases[] = {
      {1000, 230, 4, 2, 4},   // wide, columns too narrow for a small tile alone
      {1200, 280, 1, 2, 4},   // wide from 1,200: small takes one column
      {700, 330, 1, 2, 2},    // narrow: half the row for small
      {599, 279.5, 2, 2, 2},  // narrow below 600: the full row
  };
  for (const Case& k : cases) {
    const bool wide = bento::isWide(k.available);
    // The steps depend on each other: wide or narrow sets the margin and the column count, these
    // give the column width, and that width together with wide or narrow gives the spans.
    const int grid = k.available - 2 * bento::sideMargin(wide);
    const double col = bento::columnWidth(grid, bento::columns(wide));
    EXPECT_DOUBLE_EQ(col, k.column) << k.available;
    EXPECT_EQ(bento::span(TileSize::s, wide, col), k.small) << k.available;
    EXPECT_EQ(bento::span(TileSize::m, wide, col), k.medium) << k.available;
    EXPECT_EQ(bento::span(TileSize::l, wide, col), k.large) << k.available;
    EXPECT_EQ(bento::addSlotSpan(wide, col), k.small) << k.available;
  }
  // A span includes the gaps it crosses: 2 * 230 + 12 = 472 and 4 * 230 + 3 * 12 = 956. A single
  // column crosses none and keeps its own width.
  EXPECT_EQ(bento::spanWidth(2, 230), 472);
  EXPECT_EQ(bento::spanWidth(4, 230), 956);
  EXPECT_EQ(bento::spanWidth(1, 330), 330);
}

TEST(BentoGeometry, DefaultSizesAndGridFilter) {
  EXPECT_EQ(bento::defaultTileSize(QStringLiteral("AiAssistant")), TileSize::m);
  EXPECT_EQ(bento::defaultTileSize(QStringLiteral("NetWorthTrend")), TileSize::m);
  EXPECT_EQ(bento::defaultTileSize(QStringLiteral("SafeToSpend")), TileSize::s);
  // A size given in the map wins over the default, which for NetWorthTrend is medium.
  EXPECT_EQ(bento::sizeFor({{QStringLiteral("NetWorthTrend"), TileSize::l}}, QStringLiteral("NetWorthTrend")),
            TileSize::l);

  const QStringList visible =
      idsOf("TrueAvailableBalance UpcomingBills SavingsRate AiAssistant GoalProgress SafeToSpend");
  struct Case {
    bool ai, goals;
    const char* expected;
  };
  // The mandatory ids are left out in all four cases. Without the assistant AiAssistant goes, and
  // without goals SavingsRate goes along with GoalProgress. What remains keeps its order from the
  // visible list.
  const Case cases[] = {
      {true, true, "SavingsRate AiAssistant GoalProgress SafeToSpend"},
      {false, true, "SavingsRate GoalProgress SafeToSpend"},
      {true, false, "AiAssistant SafeToSpend"},
      {false, false, "SafeToSpend"},
  };
  for (const Case& k : cases) EXPECT_EQ(bento::gridIds(visible, k.ai, k.goals), idsOf(k.expected)) << k.ai << k.goals;
}

}  // namespace
}  // namespace cw::test
