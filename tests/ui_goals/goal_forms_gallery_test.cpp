// Renders the goal, savings-entry and goal-category forms to PNG files under
// the build folder (test-output/gallery): as a dialog in a wide window and as
// a page in a narrow one.
#include "features/goals/ui/add_edit_goal_screen.h"
#include "features/goals/ui/log_savings_entry_screen.h"
#include "features/goals/ui/manage_goal_categories_screen.h"
#include "goal_forms_fixture.h"

using namespace cw;
using namespace cw::test;

TEST_F(GoalFormsTest, GoalFormsGallery) {
  addBank("sav", "High-Yield Savings With A Very Long Name", QString("savings"), 1, QString("First Bank"));
  addBank("chk", "Everyday", QString("checking"), 2);
  addInvestment("hsa", "Health Savings", QString("hsa"));
  addInvestment("brk", "Taxable", QString("brokerage"));
  const QString goalId = addGoal("Emergency Fund", QString("sav"), "bank", QString("vacation"));
  savingsGoalCategoriesDao(db()).insertCategory("#123456", "Boat");
  struct Shot {
    const char* name;
    int width;
    int form;  // 0 goal, 1 entry, 2 categories
  } shots[] = {
      {"goals_01_goal_form_dialog", 1000, 0}, {"goals_02_goal_form_page", 420, 0},
      {"goals_03_entry_form_dialog", 1000, 1}, {"goals_04_entry_form_page", 420, 1},
      {"goals_05_categories_dialog", 1000, 2}, {"goals_06_categories_page", 420, 2},
  };
  for (const Shot& s : shots) {
    QWidget* w = showWindow(s.width, 900);
    if (s.form == 0)
      openFormAdaptive(w, [goalId](bool asDialog) { return new AddEditGoalScreen(goalId, asDialog); });
    else if (s.form == 1)
      openFormAdaptive(w, [](bool asDialog) { return new LogSavingsEntryScreen(std::nullopt, asDialog); });
    else
      openFormAdaptive(w, [](bool asDialog) { return new ManageGoalCategoriesScreen(asDialog); });
    pumpEvents();
    if (s.form == 1) setLine(w, "entryAmount", "1234.5");
    saveGalleryShot(w, QString::fromLatin1(s.name));
  }
}
