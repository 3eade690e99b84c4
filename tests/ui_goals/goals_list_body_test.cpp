// The goals list body, its screens and the milestone announcements.
#include <QScrollArea>

#include "features/accounts/ui/desktop_accounts_shell.h"
#include "features/goals/ui/components/goals_all_activity.h"
#include "features/goals/ui/savings_screen.h"
#include "goals_list_fixture.h"
#include "shared/widgets/segmented_button.h"

using namespace cw;
using namespace cw::test;

namespace {

// The scroll box holding `w`, when it is placed in one.
QScrollArea* sidewaysBoxOf(QWidget* w) {
  // The search begins at the widget itself and ends at the nearest match. Scroll areas with
  // another object name are passed over, so an ordinary vertical scroller around the list does not
  // count.
  for (QWidget* p = w; p; p = p->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(p); area && area->objectName() == QLatin1String("sidewaysScroll"))
      return area;
  return nullptr;
}

QStringList statValues(const QWidget* body) {
  QStringList out;
  for (GoalStatTile* t : shownChildren<GoalStatTile>(body)) out << t->label() + "=" + t->value();
  return out;
}

}  // namespace

TEST_F(GoalsListTest, WithoutGoalsEveryViewButActivityShowsTheEmptyState) {
  struct Case {
    GoalListView view;
    bool empty;
  } cases[] = {{GoalListView::table, true},
               {GoalListView::tiles, true},
               {GoalListView::grouped, true},
               {GoalListView::activity, false}};
  for (const Case& c : cases) {
    // The choice is set before the body is built, so the body starts in the view under test and
    // needs no switch.
    AccountListStylePref::instance().setGoalView(c.view);
    GoalsListBody* body = showBody(1000);
    SCOPED_TRACE(enumName(c.view).toStdString());
    // The activity view brings its own line for having nothing to show, so it must appear here in
    // place of the shared empty state.
    EXPECT_EQ(named(body, "goalsEmpty") != nullptr, c.empty);
    EXPECT_EQ(named<GoalsAllActivity>(body, "goalsAllActivity") != nullptr, !c.empty);
    if (c.empty) EXPECT_TRUE(named<QPushButton>(body, "addGoalEmpty"));
  }
}

TEST_F(GoalsListTest, OnlyCompletedGoalsShowAZeroSummaryAndTheCompletedGroup) {
  const QString a = goal("Car", 5000);
  // Completing the goal takes its target of 5,000 out of the summary, which then adds up nothing.
  // The completed goal still counts as content, so the empty state must stay away.
  savingsDao(db()).completeGoal(a);
  AccountListStylePref::instance().setGoalView(GoalListView::table);
  GoalsListBody* body = showBody(1000);
  EXPECT_FALSE(named(body, "goalsEmpty"));
  EXPECT_EQ(statValues(body), (QStringList{"Saved toward goals=$0.00", "Of targets=$0.00", "On track=--",
                                           "Needed / month=$0.00"}));
  // Nothing saved out of a target sum of zero has to read as 0%, so the division by zero must be
  // caught before the text is made.
  EXPECT_EQ(named<QLabel>(body, "goalsOverall")->text(), "0% overall");
  auto* table = named<GoalsTableView>(body, "goalsTableView");
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->rows().empty());
  auto* completed = named<CompletedGoalsGroup>(body, "completedGoalsGroup");
  ASSERT_TRUE(completed);
  EXPECT_EQ(completed->title(), "Completed · 1");
}

TEST_F(GoalsListTest, OnTrackCountsReachedAndOnTrackOfTheDatedGoals) {
  // Three goals have a date, and two of them count: "Reached" has its full 100, and "On track"
  // needs 600 / 6 = 100 a month, which matches its past pace. "Behind" has saved nothing, and
  // "Someday" has no date, so it is missing from the "of 3" but not from the sums. Saved is 100 +
  // 600 = 700, the targets are 100 + 1,200 + 1,000 + 500 = 2,800, and 700 / 2,800 gives 25%.
  const QString reached = goal("Reached", 100, kDec2024);
  entry(reached, 100);
  const QString onTrack = goal("On track", 1200, kDec2024);
  entry(onTrack, 600);  // 100 a month over six months back; 600 missing over six months
  goal("Behind", 1000, kDec2024);
  goal("Someday", 500);
  GoalsListBody* body = showBody(1000);
  EXPECT_TRUE(statValues(body).contains("On track=2 of 3")) << statValues(body).join(", ").toStdString();
  EXPECT_TRUE(statValues(body).contains("Saved toward goals=$700.00"));
  EXPECT_TRUE(statValues(body).contains("Of targets=$2,800.00"));
  EXPECT_EQ(named<QLabel>(body, "goalsOverall")->text(), "25% overall");
}

TEST_F(GoalsListTest, NarrowWindowsScrollTablesSidewaysAndShrinkTheSelector) {
  const QString a = goal("Car", 5000, kDec2024);
  const QString b = goal("Trip", 800);
  // One goal stays open and one is completed, so that the table and the completed group are both
  // on screen for the width checks.
  savingsDao(db()).completeGoal(b);
  AccountListStylePref::instance().setGoalView(GoalListView::table);
  struct Case {
    int width;
    bool sideways;
    // The two narrow layouts start at different widths: at 650 the tables already scroll while the
    // selector keeps its texts, and at 590 the texts go too.
    bool iconsOnly;
  } cases[] = {{1000, false, false}, {650, true, false}, {590, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    GoalsListBody* body = showBody(c.width);
    auto* table = named<GoalsTableView>(body, "goalsTableView");
    auto* completed = named<CompletedGoalsGroup>(body, "completedGoalsGroup");
    ASSERT_TRUE(table && completed);
    EXPECT_EQ(sidewaysBoxOf(table) != nullptr, c.sideways);
    EXPECT_EQ(sidewaysBoxOf(completed) != nullptr, c.sideways);
    if (c.sideways) {
      EXPECT_EQ(table->width(), GoalsListBody::kTableWidth);
      // The box has to be narrower than its table, or there would be nothing to scroll.
      EXPECT_LT(sidewaysBoxOf(table)->width(), GoalsListBody::kTableWidth);
    }
    // The summary adapts to the window by itself and must not be pulled into a table's scroll box.
    EXPECT_EQ(sidewaysBoxOf(named(body, "goalsSummary")), nullptr);
    QPushButton* tableSegment = body->viewSelector()->button("table");
    ASSERT_TRUE(tableSegment);
    EXPECT_EQ(tableSegment->text().trimmed().isEmpty(), c.iconsOnly);
    // The tooltip is there at each width, because it is what still names the segment once its text
    // is gone.
    EXPECT_EQ(tableSegment->toolTip(), "Table");
  }
}

TEST_F(GoalsListTest, TheViewChoiceIsSharedByBodiesAndRemembered) {
  goal("Car", 5000);
  QWidget* w = showWindow(1000);
  auto* col = new QVBoxLayout(w);
  // The two bodies know nothing of each other here. The shared preference is what carries a click
  // in one of them to the other.
  auto* first = new GoalsListBody(false);
  auto* second = new GoalsListBody(true);
  col->addWidget(first);
  col->addWidget(second);
  settle();
  EXPECT_TRUE(named(second, "goalsTilesView"));
  click(first->viewSelector()->button("table"));
  settle();
  EXPECT_TRUE(named(second, "goalsTableView"));
  EXPECT_FALSE(named(second, "goalsTilesView"));
  // The header each body keeps across rebuilds marks the new choice.
  for (GoalsListBody* body : {first, second}) {
    EXPECT_TRUE(body->viewSelector()->button("table")->isChecked());
    EXPECT_FALSE(body->viewSelector()->button("tiles")->isChecked());
  }
  // The choice is written under the view's enum name, so renaming an enum value would lose choices
  // that are already stored.
  EXPECT_EQ(store.getString("accounts_goal_list_view"), QString("table"));
  // A later run starts on the stored choice.
  AccountListStylePref::instance().resetForTesting();
  AccountListStylePref::instance().setStore(&store);
  GoalsListBody* again = showBody(1000);
  EXPECT_TRUE(named(again, "goalsTableView"));
}

TEST_F(GoalsListTest, GoalsScreenOpensTheWorkspaceOnlyWhenWideAndOutsideIt) {
  struct Case {
    int width;
    // Tells whether the screen is already placed in the workspace. A wide screen there must show
    // the plain list, or it would open a workspace inside a workspace.
    bool insideWorkspace;
    bool shell;
  } cases[] = {{1000, false, true}, {1000, true, false}, {650, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    auto* screen = new GoalsScreen("Savings Analysis");
    // The cast gives both branches the type QWidget*, since the two pointer types have no common
    // type of their own.
    QWidget* shown = c.insideWorkspace ? static_cast<QWidget*>(new AccountsShellScope(screen)) : screen;
    host(shown, c.width);
    EXPECT_EQ(screen->shell() != nullptr, c.shell);
    if (c.shell) EXPECT_EQ(screen->shell()->selected(), AccountSection::savingsGoals);
    if (!c.shell) {
      ASSERT_TRUE(screen->body());
      EXPECT_FALSE(named(screen, "goalsListTitle"));  // the app bar carries the title
    }
  }
}

TEST_F(GoalsListTest, TheWorkspaceSectionShowsTheInlineBodyWithItsTitle) {
  goal("Car", 5000);
  auto* shell = host(new DesktopAccountsShell(AccountSection::savingsGoals, true), 1200);
  auto* body = named<GoalsListBody>(shell, "goalsListBody");
  ASSERT_TRUE(body);
  // Inside the workspace there is no app bar of the screen, so the body has to show the title
  // itself.
  EXPECT_EQ(named<QLabel>(body, "goalsListTitle")->text(), "Savings Analysis");
}

TEST_F(GoalsListTest, SavingsScreenSwitchesTheListsToAllActivity) {
  host(new SavingsScreen, 650);
  // Showing this screen changes the saved preference and not just its own view, so goal lists
  // shown later start on the activity as well.
  EXPECT_EQ(AccountListStylePref::instance().goalView(), GoalListView::activity);
  EXPECT_EQ(store.getString("accounts_goal_list_view"), QString("activity"));
  EXPECT_TRUE(named(window.get(), "goalsAllActivity"));
}

// --- milestones ------------------------------------------------------------

TEST_F(GoalsListTest, AJumpPastSeveralMilestonesStoresAndAnnouncesTheHighestOnly) {
  milestonesOn();
  const QString id = goal("Car", 1000);
  // 200 of 1,000 is 20%, which reaches no milestone, so the first check stores and shows nothing.
  entry(id, 200);
  showBody(1000);
  EXPECT_EQ(storedMilestone(id), 0);
  EXPECT_TRUE(notifier.shown().empty());
  // The total becomes 800, which passes 50% and 75% in one step. Storing just the 75 also settles
  // the lower one, so it is not announced afterwards.
  entry(id, 600);  // 20% -> 80%
  settle();
  EXPECT_EQ(storedMilestone(id), 75);
  EXPECT_EQ(shownTexts(), QStringList{"Savings Milestone: You've reached 75% of a savings goal!"});
  // The total is now exactly 1,000, and meeting the target counts as 100%.
  entry(id, 200);
  settle();
  EXPECT_EQ(storedMilestone(id), 100);
  EXPECT_EQ(shownTexts().size(), 2);
  EXPECT_EQ(shownTexts().back(), "Savings Milestone: You've reached 100% of a savings goal!");
}

TEST_F(GoalsListTest, MilestonesAreStoredButNotShownWhenNotificationsAreOff) {
  const QString id = goal("Car", 1000);
  showBody(1000);
  entry(id, 500);
  settle();
  // The store happens whatever the notification setting says. That is what keeps an old milestone
  // from being announced once the setting is turned on.
  EXPECT_EQ(storedMilestone(id), 50);
  EXPECT_TRUE(notifier.shown().empty());
  // Turning them on later does not announce the stored one.
  milestonesOn();
  // 510 of 1,000 is 51%, still the level already stored, so this check runs with notifications on
  // and finds nothing new.
  entry(id, 10);
  settle();
  EXPECT_TRUE(notifier.shown().empty());
}

TEST_F(GoalsListTest, FallingBackAndReturningDoesNotAnnounceAgain) {
  milestonesOn();
  const QString id = goal("Car", 1000);
  showBody(1000);
  entry(id, 800);
  settle();
  ASSERT_EQ(shownTexts().size(), 1);
  // Takes the total from 800 to 300, or 30%, well below the milestone that was announced.
  entry(id, 500, "out");
  settle();
  EXPECT_EQ(storedMilestone(id), 75);  // never lowered
  // Back at 80%, the goal reaches 75% again. The stored 75 is not exceeded, so no second message
  // may follow.
  entry(id, 500);
  settle();
  EXPECT_EQ(shownTexts().size(), 1);
}

TEST_F(GoalsListTest, OverlappingChecksAnnounceAMilestoneOnce) {
  milestonesOn();
  const QString id = goal("Car", 1000);
  entry(id, 800);
  auto* body = new GoalsListBody(false);
  // The provider loads through the event loop although the body is not shown yet. The limit of 50
  // rounds lets a load that never finishes end in the assertion below and not in a hang.
  for (int i = 0; i < 50 && !body->provider()->activeLoaded(); ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(body->provider()->activeLoaded());
  // Quick changes queue one check; more checks run back to back over the
  // same list, before the stream brings the stored milestone back.
  Q_EMIT body->provider()->changed();
  Q_EMIT body->provider()->changed();
  // These calls run with no event loop turn between them, so the list in the provider still
  // carries the old milestone. A check that trusted this list alone would announce 75% again on
  // each call.
  body->checkMilestones();
  body->checkMilestones();
  // The body is placed in a window just now, so that the checks above run before showing it can
  // start others.
  host(body, 1000);
  settle();
  EXPECT_EQ(storedMilestone(id), 75);
  EXPECT_EQ(shownTexts(), QStringList{"Savings Milestone: You've reached 75% of a savings goal!"});
}

TEST_F(GoalsListTest, AFailedMilestoneStoreIsLoggedAndTheNextCheckRetries) {
  milestonesOn();
  const QString id = goal("Car", 1000);
  entry(id, 600);
  // Goals can still be read and inserted, but writing the reached milestone back to the goal's row
  // fails.
  failWrites("finance_goals", "UPDATE");
  GoalsListBody* body = showBody(1000);
  EXPECT_EQ(storedMilestone(id), 0);
  // The message depends on the store having worked. If it were shown first, a failing write would
  // repeat it on each later check.
  EXPECT_TRUE(notifier.shown().empty());
  EXPECT_GE(loggedErrors(), 1);
  allowWrites("finance_goals", "UPDATE");
  // Nothing about the goal changes in between, so the retry comes from the check itself. The
  // result is read without settling, which means that the check stores and announces before it
  // returns.
  body->checkMilestones();
  EXPECT_EQ(storedMilestone(id), 50);
  EXPECT_EQ(shownTexts().size(), 1);
}
