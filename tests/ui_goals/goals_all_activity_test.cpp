// The all-activity view of the goals list.
#include <QScrollArea>

#include "features/goals/ui/components/goal_activity_list.h"
#include "features/goals/ui/components/goals_all_activity.h"
#include "goals_list_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

// Turns the visible tiles into "label=value" texts, so that one list comparison checks labels,
// values and their order together.
QStringList tiles(const QWidget* view) {
  QStringList out;
  for (GoalStatTile* t : shownChildren<GoalStatTile>(view)) out << t->label() + "=" + t->value();
  return out;
}

}  // namespace

TEST_F(GoalsListTest, AllActivityWithoutActivityShowsZerosAndTheEmptyLine) {
  auto* view = host(new GoalsAllActivity, 1000);
  // The signs belong to the tiles and not to the amounts: a zero counts as "+" when saved and as
  // "-" when withdrawn. The savings rate has no income to relate to and shows "--" instead of a
  // percent.
  EXPECT_EQ(tiles(view), (QStringList{"2024 saved=+$0.00", "2024 withdrawn=-$0.00", "Net=+$0.00",
                                      "Savings rate (this month)=--"}));
  auto* none = named<QLabel>(view, "goalsActivityEmpty");
  ASSERT_TRUE(none);
  EXPECT_EQ(none->text(), "No savings activity yet.");
  EXPECT_EQ(view->ledger(), nullptr);
  EXPECT_FALSE(named(view, "earlierEntriesToggle"));
}

TEST_F(GoalsListTest, AllActivityListsAccountMoneyAndKeepsEntriesApart) {
  bankWithBalance("sav", "Savings", 500);
  goal("Car", 1000, std::nullopt, QString("sav"));
  // The paycheck goes into the account that "Car" is linked to, which makes it a ledger row
  // carrying both names. The balance snapshot of 500 adds no row and is not counted as saved, so
  // the tile below stays at 2,000.
  auto paycheck = IncomePeriodsCompanion::insert("p1", 2000, 2000, "salary", clock->now() - kDayMs, clock->now());
  paycheck.bankAccountId = QString("sav");
  db().insert(paycheck);
  // "Trip" has no account, so its entry of 40 stays out of the ledger's single row and out of the
  // saved total.
  const QString manual = goal("Trip", 300);
  entry(manual, 40);
  auto* view = host(new GoalsAllActivity, 1000);
  settle();
  GoalActivityList* ledger = view->ledger();
  ASSERT_TRUE(ledger);
  ASSERT_EQ(ledger->model()->rowCount(), 1);
  const QModelIndex row = ledger->model()->index(0);
  EXPECT_EQ(row.data(GoalActivityListModel::AmountTextRole).toString(), "+$2,000.00");
  EXPECT_EQ(row.data(GoalActivityListModel::AccountRole).toString(), "Savings");
  EXPECT_EQ(row.data(GoalActivityListModel::GoalRole).toString(), "Car");
  EXPECT_TRUE(tiles(view).contains("2024 saved=+$2,000.00"));
  // The entry is listed apart, collapsed and not tappable.
  auto* toggle = named<QToolButton>(view, "earlierEntriesToggle");
  ASSERT_TRUE(toggle);
  EXPECT_EQ(toggle->text(), "Earlier entries · 1");
  // The second ledger does not exist until the toggle is opened, so callers have to expect null
  // here.
  EXPECT_EQ(view->earlierLedger(), nullptr);
  click(toggle);
  settle();
  ASSERT_TRUE(view->earlierLedger());
  EXPECT_EQ(view->earlierLedger()->model()->index(0).data(GoalActivityListModel::AmountTextRole).toString(),
            "+$40.00");
}

TEST_F(GoalsListTest, ActivityRowsOpenTheirGoalOnlyWhenTheyHaveOne) {
  QWidget* w = showWindow(800);
  auto* col = new QVBoxLayout(w);
  auto* nav = new AppNavigator;
  col->addWidget(nav);
  auto* view = new GoalsAllActivity;
  nav->push(view);
  settle();
  // The depth is 1 once the view itself is pushed. An item without a goal id leaves it there, and
  // one with an id pushes a second screen. The id alone decides, since no goal "g1" is stored in
  // this test.
  GoalActivityItem none;
  none.id = "tx:expense:1";
  view->open(none);
  settle();
  EXPECT_EQ(nav->depth(), 1);
  GoalActivityItem withGoal = none;
  withGoal.goalId = QString("g1");
  view->open(withGoal);
  settle();
  EXPECT_EQ(nav->depth(), 2);
}

TEST_F(GoalsListTest, ActivityCardsScrollSidewaysInNarrowWindows) {
  const QString manual = goal("Trip", 300);
  entry(manual, 40);
  for (int width : {1000, 650}) {
    SCOPED_TRACE(width);
    auto* view = host(new GoalsAllActivity, width);
    const auto boxes = shownChildren<QScrollArea>(view, "sidewaysScroll");
    if (width < 700) {
      ASSERT_EQ(boxes.size(), 2u);  // the ledger card and the earlier entries
      // The content keeps the full table width however narrow the window is, and the scroll box
      // around it takes up the difference.
      for (QScrollArea* b : boxes) EXPECT_EQ(b->widget()->width(), GoalsAllActivity::kTableWidth);
    } else {
      EXPECT_TRUE(boxes.empty());
    }
  }
}

TEST(GoalActivityTexts, AmountsAndEarmarkChips) {
  // Zero takes the plus sign, so just amounts below zero are written with a minus.
  EXPECT_EQ(goalActivityAmountText(0), "+$0.00");
  EXPECT_EQ(goalActivityAmountText(-25), "-$25.00");
  // The chip goes through three states: no tag gives no text, a tag whose goal name is unknown
  // gives the general wording, and a tag with a name gives that name.
  GoalActivityItem item;
  EXPECT_EQ(goalActivityChipText(item), "");
  item.taggedGoalId = QString("g2");
  EXPECT_EQ(goalActivityChipText(item), "For another goal");
  item.taggedGoalName = QString("Car");
  EXPECT_EQ(goalActivityChipText(item), "For Car");
}
