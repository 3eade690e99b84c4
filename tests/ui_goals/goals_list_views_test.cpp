// The goal list views: tiles, tables, grouping, the completed group, the
// row menu, the sidebar block and the account goals strip.
#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "features/accounts/ui/components/accounts_sidebar.h"
#include "features/goals/ui/components/account_goals_section.h"
#include "features/goals/ui/components/goals_grouped_view.h"
#include "features/goals/ui/components/goals_sidebar_items.h"
#include "goals_list_fixture.h"
#include "shared/navigation/ui/screen_registry.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/segmented_button.h"

using namespace cw;
using namespace cw::test;

TEST_F(GoalsListTest, AZeroTargetShowsZeroPercentInTilesAndTable) {
  // A target of zero leaves nothing to divide by, and both views have to catch that and show 0%.
  // The tiles are checked first, as the view a body starts with, and then the table built from the
  // same goal.
  goal("Placeholder", 0);
  GoalsListBody* body = showBody(1000);
  auto tiles = named<GoalsTilesView>(body, "goalsTilesView")->tiles();
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0]->ringText(), "0%");
  setView(GoalListView::table);
  auto rows = named<GoalsTableView>(body, "goalsTableView")->rows();
  ASSERT_EQ(rows.size(), 1u);
  // Column 4 is the percent. The full order is name, category, account, amounts, percent, monthly
  // need and date.
  EXPECT_EQ(rows[0]->cells().at(4), "0%");
}

TEST_F(GoalsListTest, ABehindTileNamesTheMonthlyNeedInBrown) {
  // The target is the monthly need times the months left, 123.45 * 33 = 4,073.85. With nothing
  // saved, dividing by the 33 months has to give 123.45 back.
  goal("House", 123.45 * 33, kMar2027);  // 33 months from June 2024
  const QString fine = goal("Someday", 500);
  GoalsListBody* body = showBody(1000);
  auto tiles = named<GoalsTilesView>(body, "goalsTilesView")->tiles();
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0]->paceText(), "Needs $123.45/mo · Mar 2027");
  EXPECT_EQ(tiles[0]->paceColor(), QColor::fromRgba(kGoalBehindColor));
  EXPECT_EQ(tiles[1]->paceText(), "No date");
  // A goal without a date cannot be behind, so its line keeps the quiet text colour.
  EXPECT_EQ(tiles[1]->paceColor(), appColors().onSurfaceVariant);
}

// The tiles of the registered screen are painted whole: each keeps only its
// menu as a widget, says its texts, and lays them out as its labels did
// (the ring, then the name, the account, the amounts and the pace stacked
// from the top, a long pace wrapped onto a second line).
TEST_F(GoalsListTest, TheScreensTilesArePaintedWholeWithTheirTextsStackedAsTheirLabelsWere) {
  bankWithBalance("sav", "Savings", 900);
  goal("House", 123.45 * 33, kMar2027);  // behind: "Needs $123.45/mo · Mar 2027"
  goal("Car", 1000, kDec2024, QString("sav"));
  goal("Trip", 400);
  // Builds the screen through the registry, as navigation does, which works because the fixture's
  // setup registered the goal screens.
  QWidget* screen = ScreenRegistry::buildScreen(QStringLiteral("GoalsScreen"), {});
  ASSERT_TRUE(screen);
  // At 650 the screen shows the plain list. In a window wide enough for the workspace it would
  // open that in place of its own body.
  host(screen, 650);
  setView(GoalListView::tiles);
  auto tiles = shownChildren<GoalListTile>(screen);
  ASSERT_EQ(tiles.size(), 3u);
  std::map<QString, GoalListTile*> byName;
  // The tiles are looked up by name, so the checks below do not depend on the order in which they
  // are found.
  for (GoalListTile* t : tiles) byName[t->name()] = t;
  ASSERT_TRUE(byName.count("House") && byName.count("Car") && byName.count("Trip"));
  GoalListTile* house = byName["House"];
  GoalListTile* car = byName["Car"];
  for (GoalListTile* t : tiles) {
    SCOPED_TRACE(t->name().toStdString());
    // The search goes through the whole tree under the tile, so a count of one proves that no
    // label widget is left at any depth.
    const QList<QWidget*> inside = t->findChildren<QWidget*>();
    ASSERT_EQ(inside.size(), 1);
    EXPECT_EQ(inside.front(), t->menu());
    // Read as a button: the name, the ring's percent and the lines under it.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(t);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::Button);
    // Painted text is invisible to a screen reader, so the tile has to pass on its lines itself,
    // in the order in which they are seen.
    EXPECT_EQ(read->text(QAccessible::Name), t->name() + ", " + t->ringText() + ", " + t->accountText() + ", " +
                                                 t->amountsText() + ", " + t->paceText());
    EXPECT_EQ(t->ringRect(), QRect(15, 13, 48, 48));
    // Stacked from the top, 6 above the amounts and 2 above the pace.
    EXPECT_EQ(t->textRect(GoalListTile::kName).top(), 13);
    // QRect::bottom() is the last row inside the rectangle, so + 1 means that the lines touch. The
    // + 7 and + 3 below therefore stand for gaps of 6 and 2.
    EXPECT_EQ(t->textRect(GoalListTile::kAccount).top(), t->textRect(GoalListTile::kName).bottom() + 1);
    EXPECT_EQ(t->textRect(GoalListTile::kAmounts).top(), t->textRect(GoalListTile::kAccount).bottom() + 7);
    EXPECT_EQ(t->textRect(GoalListTile::kPace).top(), t->textRect(GoalListTile::kAmounts).bottom() + 3);
    // The text starts after the left margin of 15, the ring of 48 and a gap of 12, which is at 75.
    EXPECT_EQ(t->textRect(GoalListTile::kName).left(), 15 + 48 + 12);
    EXPECT_EQ(t->width(), kGoalTileWidth);
    EXPECT_GE(t->height(), t->textRect(GoalListTile::kPace).bottom() + 13);
    EXPECT_EQ(t->menu()->geometry().top(), 13);
    EXPECT_EQ(t->menu()->geometry().right(), kGoalTileWidth - 8);
  }
  EXPECT_EQ(house->accountText(), "No account yet");
  EXPECT_EQ(car->accountText(), "Savings");
  // The amount comes from the linked account: its balance of 900 against the target of 1,000 gives
  // the ring's 90%.
  EXPECT_EQ(car->amountsText(), "$900.00 of $1,000.00");
  EXPECT_EQ(car->ringText(), "90%");
  EXPECT_EQ(house->paceText(), "Needs $123.45/mo · Mar 2027");
  // The long pace wraps onto a second line in its room; the short one takes one.
  const QFontMetrics fm(textFont(TextRole::BodySmall));
  const QRect pace = house->textRect(GoalListTile::kPace);
  // Makes sure that the text really is too wide for its room, because the height checks below
  // would prove nothing about wrapping otherwise.
  EXPECT_GT(fm.horizontalAdvance(house->paceText()), pace.width());
  // The expected height is measured with the same font, width and wrapping. The 2,000 is just a
  // height large enough not to limit the result.
  EXPECT_EQ(pace.height(), fm.boundingRect(0, 0, pace.width(), 2000, Qt::TextWordWrap, house->paceText()).height());
  EXPECT_GT(pace.height(), fm.height());
  EXPECT_EQ(byName["Trip"]->paceText(), "No date");
  EXPECT_EQ(byName["Trip"]->textRect(GoalListTile::kPace).height(), fm.height());
}

TEST_F(GoalsListTest, ATilesCutNameIsReadableWholeOnHover) {
  const QString longName = QStringLiteral("A very long goal name that cannot fit on one tile line");
  goal(longName, 500);
  goal("Car", 500);
  GoalsListBody* body = showBody(1000);
  window->grab();  // painted once, as shown
  std::map<QString, GoalListTile*> byName;
  for (GoalListTile* t : named<GoalsTilesView>(body, "goalsTilesView")->tiles()) byName[t->name()] = t;
  // Checked before the lookups, because operator[] on a missing name would add a null pointer and
  // the next line would crash.
  ASSERT_TRUE(byName.count(longName) && byName.count("Car"));
  EXPECT_EQ(byName[longName]->toolTip(), longName);
  // A name that fits gets no tooltip, as it would just repeat what is already on the tile.
  EXPECT_TRUE(byName["Car"]->toolTip().isEmpty());
}

TEST_F(GoalsListTest, TableRowsShowTheirCellsAndStripeEvenRows) {
  bankWithBalance("sav", "Savings", 900);
  // The last argument is the category, so the first "Car" in the expected cells is the goal's name
  // and the second is the category's.
  goal("Car", 1000, kDec2024, QString("sav"), QString("car"));
  goal("Trip", 400);
  GoalsListBody* body = showBody(1000);
  setView(GoalListView::table);
  auto rows = named<GoalsTableView>(body, "goalsTableView")->rows();
  ASSERT_EQ(rows.size(), 2u);
  // The dated goal first; 100 missing over six months.
  EXPECT_EQ(rows[0]->cells(), (QStringList{"Car", "Car", "Savings", "$900.00 / $1,000.00", "90%", "$16.67",
                                           "Dec 2, 2024"}));
  // Without a category, a date or a monthly need the cells hold "--", while a missing account is
  // put into words.
  EXPECT_EQ(rows[1]->cells(), (QStringList{"Trip", "--", "No account yet", "$0.00 / $400.00", "0%", "--", "--"}));
  // Rows count from zero here, so the first row is the striped one.
  EXPECT_TRUE(rows[0]->striped());
  EXPECT_FALSE(rows[1]->striped());
}

TEST_F(GoalsListTest, GroupingByAccountSharesNamesAndLabelsBankModes) {
  // Two accounts share the name "Savings" but have different ids, and just the first has a mode
  // set. Their goals are expected under one title.
  bankWithBalance("a1", "Savings", 100, QString("full_balance"));
  bankWithBalance("a2", "Savings", 50);
  bankWithBalance("a3", "Joint", 10, QString("proportional"));
  addInvestment("brk", "Brokerage", QString("brokerage"));
  goal("One", 1000, std::nullopt, QString("a1"));
  goal("Two", 1000, std::nullopt, QString("a2"));
  goal("Three", 1000, std::nullopt, QString("a3"));
  goal("Four", 1000);
  goal("Five", 1000, std::nullopt, QString("brk"), std::nullopt, "investment");
  // Undated goals come by name: Five, Four, One, Three, Two.
  GoalsListBody* body = showBody(1200);
  setView(GoalListView::grouped);
  // The grouping belongs to this body and is not part of the shared view preference, so it is set
  // on the body itself.
  body->setGrouping(GoalGrouping::account);
  settle();
  auto* grouped = named<GoalsGroupedView>(body, "goalsGroupedView");
  ASSERT_TRUE(grouped);
  // The groups follow the first goal of each: "Five" brings Brokerage, "Four" the group without an
  // account, "One" Savings and "Three" Joint. "Two" then joins the Savings group, which adds up to
  // 100 + 50 = 150 of 2,000 and takes its label from the mode of a1. The first two groups have no
  // bank mode, so their titles end after the amounts.
  EXPECT_EQ(grouped->titles(),
            (QStringList{"Brokerage  $0.00 of $1,000.00", "No account yet  $0.00 of $1,000.00",
                         "Savings  $150.00 of $2,000.00 · Full balance (each goal sees all)",
                         "Joint  $10.00 of $1,000.00 · Proportional (balance split evenly)"}));
}

TEST_F(GoalsListTest, GroupingByCategoryKeepsFirstAppearanceOrder) {
  goal("B", 100, std::nullopt, std::nullopt, QString("car"));
  // No category has the id "gone", so this goal has to land under "No category" and must not be
  // lost or open a group named after the id.
  goal("A", 100, std::nullopt, std::nullopt, QString("gone"));
  goal("C", 100, std::nullopt, std::nullopt, QString("car"));
  GoalsListBody* body = showBody(1200);
  setView(GoalListView::grouped);
  auto* grouped = named<GoalsGroupedView>(body, "goalsGroupedView");
  ASSERT_TRUE(grouped);
  // Goals without a date come by name: A, B, C.
  EXPECT_EQ(grouped->titles(),
            (QStringList{"No category  $0.00 of $100.00", "Car  $0.00 of $200.00"}));
  // The grouping is the body's own and switches from the control.
  Q_EMIT grouped->groupingSwitch()->chosen("account");
  settle();
  EXPECT_EQ(body->grouping(), GoalGrouping::account);
}

TEST_F(GoalsListTest, TheRowMenuOffersActionsByStateAndActsAtOnce) {
  const QString open = goal("Open", 100);
  const QString done = goal("Done", 100);
  savingsDao(db()).completeGoal(done);
  GoalsListBody* body = showBody(1000);
  setView(GoalListView::table);
  std::map<QString, GoalRowMenu*> menus;
  for (GoalRowMenu* m : shownChildren<GoalRowMenu>(body)) {
    // Keeps the menus that sit directly in a table row and files them under the row's goal id.
    // Rows of the completed group are table rows too, so both goals are found.
    auto* row = qobject_cast<GoalTableRow*>(m->parentWidget());
    if (row) menus[row->goalId()] = m;
  }
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[open]->labels(), (QStringList{"Open", "Edit", "Mark complete", "Archive"}));
  EXPECT_EQ(menus[done]->labels(), (QStringList{"Open", "Edit", "Reopen", "Archive"}));
  EXPECT_EQ(menus[open]->toolTip(), "Goal actions");

  // The database is read right after each choice, with no settle() in between, so the action has
  // to be finished when choose() returns.
  menus[done]->choose("reopen");
  EXPECT_EQ(goal(done)->isCompleted, 0);
  menus[open]->choose("archive");  // no confirmation
  EXPECT_EQ(goal(open)->isHidden, 1);
  settle();
  auto rows = named<GoalsTableView>(body, "goalsTableView")->rows();
  // After the rebuild the reopened goal is the one open row. The archived goal is gone from the
  // list, and with no completed goal left the group disappears as well.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->goalId(), done);
  EXPECT_FALSE(named(body, "completedGoalsGroup"));
}

TEST_F(GoalsListTest, AFailedMenuActionIsSaidAndChangesNothing) {
  const QString id = goal("Car", 100);
  GoalsListBody* body = showBody(1000);
  // The write block is set after the goal was inserted and the body shown, so the menu action is
  // the write that meets it.
  failWrites("finance_goals", "UPDATE");
  auto menus = shownChildren<GoalRowMenu>(body);
  ASSERT_EQ(menus.size(), 1u);
  menus[0]->choose("complete");
  // Just the beginning is compared, since the text after it depends on the database's error.
  EXPECT_TRUE(snack().startsWith("Error completing goal: ")) << snack().toStdString();
  EXPECT_EQ(goal(id)->isCompleted, 0);
  EXPECT_GE(loggedErrors(), 1);
}

TEST_F(GoalsListTest, ThreeCompletedGoalsCollapseUnderOneStruckGroup) {
  for (const char* name : {"A", "B", "C"}) savingsDao(db()).completeGoal(goal(name, 100));
  GoalsListBody* body = showBody(1000);
  auto* group = named<CompletedGoalsGroup>(body, "completedGoalsGroup");
  ASSERT_TRUE(group);
  EXPECT_EQ(group->title(), "Completed · 3");
  EXPECT_FALSE(group->expanded());
  auto rows = group->rows();
  ASSERT_EQ(rows.size(), 3u);
  // The rows exist while the group is collapsed and are merely hidden in it. isVisibleTo() asks
  // about the group alone, so the state of the window has no part in the answer.
  EXPECT_FALSE(rows[0]->isVisibleTo(group));
  for (GoalTableRow* r : rows) {
    EXPECT_TRUE(r->nameStruck());
    // Column 2 is the account and column 5 the monthly need. A completed goal shows neither, even
    // though its row has the same columns as an open one.
    EXPECT_EQ(r->cells().at(2), "--");
    EXPECT_EQ(r->cells().at(5), "--");
  }
  click(named<QToolButton>(group, "completedGoalsToggle"));
  settle();
  EXPECT_TRUE(rows[0]->isVisibleTo(group));
  // The group stays open when the list rebuilds.
  goal("New", 10);
  settle();
  // The group is looked up again because a rebuild may replace the widget. The pointers in group
  // and rows must not be used after this point.
  EXPECT_TRUE(named<CompletedGoalsGroup>(body, "completedGoalsGroup")->expanded());
}

TEST_F(GoalsListTest, SidebarBlockShowsOverallAndPerGoalPercents) {
  // Pairs each entry's label with its detail. The detail is optional, so an entry without a
  // percent can be told from one that shows 0%.
  auto entries = [](GoalsSidebarItems* items) {
    std::vector<std::pair<QString, std::optional<QString>>> out;
    for (SidebarItem* i : items->items()) out.emplace_back(i->label(), i->detail());
    return out;
  };
  {
    auto* items = host(new GoalsSidebarItems(true, std::nullopt, {}), 300);
    settle();
    auto got = entries(items);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, "Savings Analysis");
    // Without goals there is no percent to show, and the heading must leave it out and not claim
    // 0%.
    EXPECT_EQ(got[0].second, std::nullopt);
    EXPECT_TRUE(items->items()[0]->selected());
  }
  const QString a = goal("A", 1000);
  entry(a, 250);
  goal("Zero", 0);
  const QString b = goal("B", 1000);
  entry(b, 1000);
  auto* items = host(new GoalsSidebarItems(false, b, {}), 300);
  settle();
  auto got = entries(items);
  ASSERT_EQ(got.size(), 4u);
  // 1,250 of 2,000 is 62.5%, which is rounded up to 63%. "Zero" has no target and nothing saved,
  // so it changes neither sum, but it keeps its own entry with 0%.
  EXPECT_EQ(got[0].second, QString("63%"));  // 1,250 of 2,000
  EXPECT_EQ(got[1], std::make_pair(QString("A"), std::optional<QString>("25%")));
  EXPECT_EQ(got[2], std::make_pair(QString("B"), std::optional<QString>("100%")));
  EXPECT_EQ(got[3], std::make_pair(QString("Zero"), std::optional<QString>("0%")));
  EXPECT_FALSE(items->items()[0]->selected());
  // Index 0 is the heading and the goals follow by name, so b is at index 2. With a goal given as
  // the selection, the heading itself is not marked.
  EXPECT_TRUE(items->items()[2]->selected());
}

TEST_F(GoalsListTest, ASidebarBlockBesideTheListReadsNothingAndShowsItsGoalsAtOnce) {
  const QString a = goal("A", 1000);
  entry(a, 250);
  goal("B", 500);
  GoalsListBody* body = showBody(1000);
  ASSERT_TRUE(body->provider()->activeLoaded());
  // Taken once the body has loaded, so a read made by the sidebar block would show up as a
  // difference.
  const int statements = db().statementCount();
  // Passing the body lets the block use the goals already loaded there. The entries are read on
  // the next lines without pumping events, so they have to be complete when the constructor
  // returns.
  auto* items = new GoalsSidebarItems(true, std::nullopt, {}, body);
  std::vector<std::pair<QString, std::optional<QString>>> got;
  for (SidebarItem* i : items->items()) got.emplace_back(i->label(), i->detail());
  const std::vector<std::pair<QString, std::optional<QString>>> want{
      {"Savings Analysis", QString("17%")}, {"A", QString("25%")}, {"B", QString("0%")}};
  EXPECT_EQ(got, want);
  settle();
  // Settling gives a late or queued read the chance to run before the counts are compared.
  EXPECT_EQ(db().statementCount(), statements);
  // Both still follow a change, from the one read.
  goal("C", 100);
  settle();
  // The heading and three goals make four entries, while the tiles view holds just the three
  // goals.
  EXPECT_EQ(items->items().size(), 4u);
  EXPECT_EQ(named<GoalsTilesView>(body, "goalsTilesView")->tiles().size(), 3u);
}

TEST_F(GoalsListTest, ASidebarBlockOnItsOwnIsBuiltOnceWhenItsGoalsAreRead) {
  const QString a = goal("A", 1000);
  entry(a, 500);
  auto* items = host(new GoalsSidebarItems(true, std::nullopt, {}), 300);
  // Keeps the widget pointers and not their texts, because a rebuild with the same content would
  // go unnoticed if texts were compared.
  const std::vector<SidebarItem*> first = items->items();
  settle();
  const std::vector<SidebarItem*> shown = items->items();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0]->detail(), QString("50%"));
  // Built before the read, the entries would have been replaced by it.
  if (!first.empty()) EXPECT_EQ(first, shown);
  settle();
  // Another turn of the event loop must not bring a second build either.
  EXPECT_EQ(items->items(), shown);
}

TEST_F(GoalsListTest, ATilesRowMenuIsMadeWhenItOpens) {
  goal("A", 1000);
  GoalsListBody* body = showBody(1000);
  setView(GoalListView::tiles);
  auto menus = shownChildren<GoalRowMenu>(body);
  ASSERT_EQ(menus.size(), 1u);
  // A popup made up front for each row would cost a widget per goal, so none may exist before the
  // press.
  EXPECT_TRUE(body->findChildren<QMenu*>().isEmpty());
  // The press opens the popup in a loop of its own: it is closed from there.
  bool opened = false;
  // The timer has to be queued before the click, since mouseClick() does not return while the
  // popup is open. It fires inside the popup's own loop and closes it there. Without it the test
  // would hang at the click.
  QTimer::singleShot(0, [&opened] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      opened = true;
      popup->close();
    }
  });
  QTest::mouseClick(menus[0], Qt::LeftButton);
  EXPECT_TRUE(opened);
  ASSERT_TRUE(menus[0]->menu());
  // After the first opening the button and the accessor must give the same popup, so the menu is
  // kept and not built a second time.
  EXPECT_EQ(menus[0]->menu(), menus[0]->popupMenu());
  EXPECT_EQ(menus[0]->labels(), (QStringList{"Open", "Edit", "Mark complete", "Archive"}));
}

TEST_F(GoalsListTest, AccountGoalsSectionRowsFollowTheirPercent) {
  // Builds a goal with its progress in memory, so the section is tested with amounts that need no
  // accounts or entries behind them.
  auto progress = [](const QString& name, double current, double target) {
    GoalWithProgress g;
    g.goal.id = name;
    g.goal.name = name;
    g.goal.targetAmount = target;
    g.currentAmount = current;
    return g;
  };
  struct Case {
    double current, target;
    const char* text;
    bool reached;
  } cases[] = {{1000, 1000, "100%", true}, {999, 1000, "100%", false}, {50, 0, "0%", false}};
  for (const Case& c : cases) {
    const GoalWithProgress g = progress("G", c.current, c.target);
    EXPECT_EQ(AccountGoalsSection::percentText(g), c.text);
    EXPECT_EQ(AccountGoalsSection::reached(g), c.reached);
  }
  auto* section = host(new AccountGoalsSection({progress("First", 1000, 1000), progress("Second", 999, 1000)}), 600);
  QStringList names, colours;
  for (QLabel* l : shownChildren<QLabel>(section, "accountGoalName")) names << l->text();
  // The colour is read from the property on the label, which holds it whatever style is in use.
  // The reached goal takes the tertiary colour and the one at 999 the primary, although both show
  // "100%".
  for (QLabel* l : shownChildren<QLabel>(section, "accountGoalPercent"))
    colours << l->property("cwColor").value<QColor>().name();
  EXPECT_EQ(names, (QStringList{"First", "Second"}));
  EXPECT_EQ(colours, (QStringList{appColors().tertiary.name(), appColors().primary.name()}));
  // An empty list hides the whole section, so no heading stays behind without rows.
  section->setGoals({});
  EXPECT_FALSE(section->isVisibleTo(window.get()));
}
