// Renders the goals list in each view, the all-activity view, the empty
// state and the FIRE card to PNG files under test-output/gallery, at a wide
// and a narrow width.
#include "features/goals/ui/fire_calc_card.h"
#include "goals_list_fixture.h"

using namespace cw;
using namespace cw::test;

TEST_F(GoalsListTest, GoalsListsGallery) {
  {
    // The empty shot has to come before the first insert below. The view setting lives in one
    // shared instance, so each shot sets it before its body is built.
    AccountListStylePref::instance().setGoalView(GoalListView::tiles);
    showBody(1280, true);
    saveGalleryShot(window.get(), "goals_list_01_empty_1280");
  }
  bankWithBalance("sav", "High-Yield Savings", 6200, QString("proportional"));
  bankWithBalance("chk", "Everyday Checking", 800);
  const QString car = goal("New car", 8000, kMar2027, QString("sav"), QString("car"));
  goal("Emergency fund", 5000, kDec2024, QString("sav"), QString("emergency_fund"));
  goal("Holiday with a rather long name", 2400, std::nullopt, QString("chk"), QString("vacation"));
  const QString manual = goal("Laptop", 1500);
  entry(manual, 600);
  savingsDao(db()).completeGoal(goal("Bike", 900, std::nullopt, std::nullopt, QString("other")));
  // The salary row is paid into "sav", the account behind two of the goals, and dated one day
  // before the test clock.
  auto paycheck = IncomePeriodsCompanion::insert("p1", 2100, 2100, "salary", clock->now() - kDayMs, clock->now());
  paycheck.bankAccountId = QString("sav");
  db().insert(paycheck);
  struct Shot {
    GoalListView view;
    const char* name;
  } views[] = {{GoalListView::tiles, "tiles"},
               {GoalListView::table, "table"},
               {GoalListView::grouped, "grouped"},
               {GoalListView::activity, "activity"}};
  // Number 01 is the empty shot. Four views at two widths take 02 to 09, and the two FIRE cards
  // take 10 and 11.
  int n = 2;
  for (const Shot& s : views)
    for (int width : {1280, 600}) {
      AccountListStylePref::instance().setGoalView(s.view);
      showBody(width, width > 700);
      if (s.view == GoalListView::table)
        for (CompletedGoalsGroup* g : shownChildren<CompletedGoalsGroup>(window.get())) g->setExpanded(true);
      saveGalleryShot(window.get(),
                      QString("goals_list_%1_%2_%3").arg(n++, 2, 10, QChar('0')).arg(s.name).arg(width));
    }
  // Added only after the list shots, so they don't affect those. Steps of 31 days put each of the
  // eight expenses in a different calendar month, from 31 to 248 days before kJune10.
  for (int i = 0; i < 8; ++i) {
    auto e = ExpensesCompanion::insert(QString("e%1").arg(i), "Rent", 2500, kJune10 - (i + 1) * 31 * kDayMs,
                                       clock->now());
    db().insert(e);
  }
  for (int width : {1280, 600}) {
    auto* card = host(new FireCalcCard, width, 500);
    // The 600 wide card is shown expanded and the 1280 wide one collapsed, so both states get a
    // picture.
    card->setExpanded(width < 700);
    settle();
    saveGalleryShot(window.get(), QString("goals_list_%1_fire_%2").arg(n++, 2, 10, QChar('0')).arg(width));
  }
  (void)car;
}
