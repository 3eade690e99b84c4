/*
 * Runs the savings goal category DAO against the fixture's database and reads rows back with SQL.
 * The first test takes a mandatory category and an added one through listing, renaming,
 * recolouring and reseeding; the second sets up goals that use a category and checks when deleting
 * it is refused.
 */
#include "plans_fixture.h"

namespace cw::test {
namespace {

class GoalCategoriesTest : public PlansTest {
 protected:
  SavingsGoalCategoriesDao dao = savingsGoalCategoriesDao(db);

  QStringList names() {
    QStringList out;
    for (const auto& c : dao.all()) out << c.name;
    return out;
  }
};

TEST_F(GoalCategoriesTest, MandatoryFirstThenByNameAndTheSeedRestoresThem) {
  const QString mine = dao.insertCategory("#123456", "Aardvark");
  dao.insertCategory("#123456", "Aardvark");  // same name, own slug
  EXPECT_EQ(names(), (QStringList{"Business", "Car", "Education", "Emergency Fund", "House / Home", "Other",
                                  "Retirement", "Vacation", "Aardvark", "Aardvark"}));
  // The returned id doubles as the slug, so two categories named Aardvark don't collide on it.
  EXPECT_EQ(text("SELECT slug FROM savings_goal_categories WHERE id = ?", {mine}), mine);

  dao.updateName("cat-car", "Vehicle");  // refused quietly
  dao.updateColor("cat-car", "#000000");
  EXPECT_EQ(text("SELECT name || color_hex FROM savings_goal_categories WHERE id = 'cat-car'"), "Car#000000");
  dao.updateName(mine, "Zebra");
  EXPECT_EQ(names().last(), "Zebra");

  dao.seedMandatoryCategories();
  // The seed also rewrites a mandatory row that exists, so the #000000 set above is gone.
  EXPECT_EQ(text("SELECT color_hex FROM savings_goal_categories WHERE id = 'cat-car'"), "#1976D2");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM savings_goal_categories WHERE is_mandatory = 1"), 8);
}

TEST_F(GoalCategoriesTest, DeleteIsRefusedWhileInUse) {
  const QString used = dao.insertCategory("#111111", "Used");
  const QString onlyHidden = dao.insertCategory("#222222", "Old");
  GoalInput g;
  g.name = "Goal";
  g.targetAmount = 10;
  g.category = used;
  savingsDao(db).insertGoal(g);
  g.category = onlyHidden;
  const QString archived = savingsDao(db).insertGoal(g);
  // An archived goal no longer holds its category: the delete below succeeds, and the archived row
  // keeps the old id.
  savingsDao(db).archiveGoal(archived);

  EXPECT_FALSE(dao.softDelete("no-such-id"));
  EXPECT_FALSE(dao.softDelete("cat-other"));
  EXPECT_FALSE(dao.softDelete(used));
  EXPECT_TRUE(dao.softDelete(onlyHidden));
  EXPECT_EQ(text("SELECT category FROM finance_goals WHERE id = ?", {archived}), onlyHidden);
  EXPECT_FALSE(names().contains("Old"));
}

}  // namespace
}  // namespace cw::test
