/*
 * Drives the goal category screen through its real widgets and checks the result in the database.
 * The fixture opens the screen, finds a row by its shown name and presses buttons in whichever
 * overlay is on top, while stored categories are read back by name. Dialogs change the screen only
 * after events are pumped, so a test pumps between a click and the next lookup. One test without
 * the fixture covers colour parsing and the refusal message.
 */
#include <QToolButton>

#include "features/goals/goal_form_logic.h"
#include "features/goals/ui/manage_goal_categories_screen.h"
#include "goal_forms_fixture.h"
#include "shared/utils/color_parser.h"
#include "shared/widgets/swatch_button.h"

using namespace cw;
using namespace cw::test;

namespace {

class GoalCategoriesTest : public GoalFormsTest {
 protected:
  ManageGoalCategoriesScreen* openScreen(int width = 1000) {
    return open<ManageGoalCategoriesScreen>([](bool asDialog) { return new ManageGoalCategoriesScreen(asDialog); },
                                            width);
  }
  QWidget* row(ManageGoalCategoriesScreen* s, const QString& name) {
    // Hidden rows are passed over, so a row taken off the screen does not count as found. The null
    // result is what the delete test relies on.
    for (QWidget* r : s->findChildren<QWidget*>("goalCategoryRow"))
      if (!r->isHidden() && r->findChild<QLabel*>("categoryName")->text() == name) return r;
    return nullptr;
  }
  // Reads only categories that are not hidden, so an empty result means gone from the user's view,
  // whether the row was removed or just flagged.
  std::optional<SavingsGoalCategory> category(const QString& name) {
    return db().selectOne<SavingsGoalCategory>("WHERE name = ? AND is_hidden = 0", {name});
  }
  void pressOverlayButton(const char* name) {
    ModalOverlay* top = topOverlay(window.get());
    // A failed ASSERT leaves this helper only; the calling test carries on with its next
    // statement.
    ASSERT_TRUE(top);
    click(named<QPushButton>(top, name));
    pumpEvents();
  }
};

}  // namespace

// Leading hashes are optional and may be doubled, and six digits get the alpha FF. The eight-digit
// text is compared with parseCategoryColor(), so the case pins that both agree, not a particular
// value. A colour name is no hex text and gives the default.
TEST(GoalCategoryColors, HexTextsReadOpaqueAndOthersFallBack) {
  struct Case {
    QString text;
    quint32 argb;
  } cases[] = {
      {"#E53935", 0xFFE53935}, {"E53935", 0xFFE53935}, {"##455a64", 0xFF455A64},
      {"#80E53935", parseCategoryColor(QString("#80E53935"))}, {"teal", kDefaultCategoryColor},
  };
  for (const Case& c : cases) EXPECT_EQ(goalCategoryColor(c.text), c.argb) << c.text.toStdString();
  EXPECT_EQ(goalCategoryPalette().size(), 16);
  EXPECT_EQ(categoryStillUsedMessage("Car"),
            "\"Car\" is still used by one or more goals. Remove it from all goals first.");
}

// The eight categories present at the start include Car, whose row has a lock in place of the edit
// and delete buttons. Its colour circle still works, and saving a swatch changes color_hex but not
// the name.
TEST_F(GoalCategoriesTest, MandatoryRowsAreLockedButCanBeRecoloured) {
  ManageGoalCategoriesScreen* s = openScreen();
  ASSERT_TRUE(s);
  ASSERT_EQ(s->categories().size(), 8u);
  QWidget* car = row(s, "Car");
  ASSERT_TRUE(car);
  EXPECT_TRUE(car->findChild<QWidget*>("categoryLock"));
  EXPECT_FALSE(car->findChild<QWidget*>("editGoalCategory"));
  EXPECT_FALSE(car->findChild<QWidget*>("deleteGoalCategory"));
  click(car->findChild<QToolButton*>("categoryColor"));
  pumpEvents();
  ModalOverlay* dialog = topOverlay(window.get());
  ASSERT_TRUE(dialog);
  click(named<SwatchButton>(dialog, "swatch6A1B9A"));
  pumpEvents();
  pressOverlayButton("colorSave");
  EXPECT_EQ(category("Car")->colorHex, "#6A1B9A");
  EXPECT_EQ(category("Car")->name, "Car");
}

// A stored colour outside the palette must not make some swatch look chosen, and cancelling has to
// leave the stored text as it was.
TEST_F(GoalCategoriesTest, UnknownColourTextMarksNoCircle) {
  const QString id = savingsGoalCategoriesDao(db()).insertCategory("#123456", "Boat");
  ManageGoalCategoriesScreen* s = openScreen();
  const auto cat = category("Boat");
  ASSERT_TRUE(cat);
  ModalOverlay* dialog = s->openColorDialog(*cat);
  pumpEvents();
  int marked = 0;
  for (SwatchButton* b : dialog->findChildren<SwatchButton*>()) marked += b->isSelected() ? 1 : 0;
  EXPECT_EQ(marked, 0);
  pressOverlayButton("colorCancel");
  EXPECT_EQ(category("Boat")->colorHex, "#123456");
  EXPECT_EQ(id, cat->slug);
}

TEST_F(GoalCategoriesTest, SheetAddsRenamesNameFirstAndIgnoresBlankNames) {
  ManageGoalCategoriesScreen* s = openScreen();
  ModalOverlay* sheet = s->openEditSheet(std::nullopt);
  pumpEvents();
  setLine(sheet, "categorySheetName", "   ");
  pressOverlayButton("categorySheetSave");
  EXPECT_EQ(topOverlay(window.get()), sheet);
  EXPECT_EQ(count("savings_goal_categories"), 8);
  // The field itself cuts the 60 characters at the limit, so no error message is involved.
  setLine(sheet, "categorySheetName", QString(60, 'x'));
  EXPECT_EQ(named<QLineEdit>(sheet, "categorySheetName")->text().size(), kGoalCategoryNameMaxLength);
  setLine(sheet, "categorySheetName", "  boat fund ");
  pressOverlayButton("categorySheetSave");
  pumpEvents();
  // The typed "  boat fund " is trimmed and each word gets a capital. With no swatch touched, the
  // new category takes #E53935.
  auto boat = category("Boat Fund");
  ASSERT_TRUE(boat);
  EXPECT_EQ(boat->colorHex, "#E53935");
  EXPECT_EQ(boat->slug, boat->id);
  EXPECT_EQ(boat->isMandatory, 0);
  ASSERT_TRUE(row(s, "Boat Fund"));

  db().customStatement("CREATE TABLE category_writes (what TEXT)", {}, {});
  // SQLite fires an UPDATE OF trigger when the column is named in the statement, even if its value
  // stays the same. That is why the colour write shows up in the log although only the name was
  // edited, and rowid order tells which write came first.
  db().customStatement("CREATE TRIGGER log_name AFTER UPDATE OF name ON savings_goal_categories BEGIN "
                       "INSERT INTO category_writes VALUES ('name'); END",
                       {}, {});
  db().customStatement("CREATE TRIGGER log_color AFTER UPDATE OF color_hex ON savings_goal_categories BEGIN "
                       "INSERT INTO category_writes VALUES ('color'); END",
                       {}, {});
  click(row(s, "Boat Fund")->findChild<QToolButton*>("editGoalCategory"));
  pumpEvents();
  setLine(topOverlay(window.get()), "categorySheetName", "Yacht");
  pressOverlayButton("categorySheetSave");
  pumpEvents();
  QStringList writes;
  for (const QueryRow& r : db().customSelect("SELECT what FROM category_writes ORDER BY rowid", {}))
    writes << r.text("what");
  EXPECT_EQ(writes, QStringList({"name", "color"}));
  EXPECT_EQ(category("Yacht")->colorHex, "#E53935");
}

// A completed goal still blocks the deletion of its category, while a goal that is archived does
// not.
TEST_F(GoalCategoriesTest, DeleteIsRefusedWhileAVisibleGoalUsesTheCategory) {
  auto cats = savingsGoalCategoriesDao(db());
  const QString used = cats.insertCategory("#1976D2", "Boat");
  const QString archivedOnly = cats.insertCategory("#795548", "Shed");
  const QString done = addGoal("Boat goal", std::nullopt, "bank", used);
  savingsDao(db()).completeGoal(done);
  savingsDao(db()).archiveGoal(addGoal("Shed goal", std::nullopt, "bank", archivedOnly));
  ManageGoalCategoriesScreen* s = openScreen();
  click(row(s, "Boat")->findChild<QToolButton*>("deleteGoalCategory"));
  pumpEvents();
  pressOverlayButton("confirmAccept");
  EXPECT_EQ(snack(), "\"Boat\" is still used by one or more goals. Remove it from all goals first.");
  EXPECT_TRUE(category("Boat"));

  ModalOverlay* confirm = s->confirmDelete(*category("Shed"));
  pumpEvents();
  ASSERT_EQ(topOverlay(window.get()), confirm);
  pressOverlayButton("confirmAccept");
  EXPECT_FALSE(category("Shed"));
  pumpEvents();
  EXPECT_FALSE(row(s, "Shed"));
}
