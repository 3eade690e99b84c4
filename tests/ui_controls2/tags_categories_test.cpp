/*
 * Checks the tag and category screens, their dialogs and the chips field against a real test
 * database. Most tests put rows in through the DAOs, act on the widgets, wait until live queries
 * have updated the screen, and then read both the screen and the stored rows. The failure tests
 * block writes to one table and check that the user is told, that stored data is unchanged and
 * that the widget can still be used. Dialogs are reached through the topmost overlay of the
 * fixture's window, so a window has to be made before any dialog helper is called.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "controls2_fixture.h"
#include "shared/widgets/add_edit_category_screen.h"
#include "features/categories/ui/categories_screen.h"
#include "shared/widgets/tag_dialogs.h"
#include "shared/widgets/tag_picker_sheet.h"
#include "features/tags/ui/tags_management_screen.h"
#include "shared/widgets/form_dialog_helper.h"
#include "shared/widgets/swatch_button.h"
#include "shared/widgets/tag_chips_field.h"

using namespace cw;
using namespace cw::test;

namespace {

// The object name picks the section, such as "expenseTag" or "incomeTag". Chips that are hidden
// inside root are not counted.
QStringList tagIdsIn(const QWidget* root, const QString& objectName) {
  QStringList out;
  for (QWidget* t : root->findChildren<QWidget*>(objectName))
    if (t->isVisibleTo(root)) out << t->property("tagId").toString();
  return out;
}

// A chosen row shows a check mark.
bool hasCheckMark(const QWidget* row) {
  for (const IconView* icon : row->findChildren<IconView*>())
    if (icon->glyph() == MaterialIcon::Check) return true;
  return false;
}

// Reads the tag from the database each time, so checks see what is stored and not what a widget
// still shows.
std::optional<Tag> tagRow(AppDatabase& db, const QString& id) { return tagsDao(db).getTagById(id); }

}  // namespace

class TagsTest : public Controls2Test {
 protected:
  // Lets a test start from an empty table, so that it can check exact counts and lists. The last
  // argument names the table that the statement changes.
  void clearTags() { db().customStatement("DELETE FROM tags", {}, {"tags"}); }
  ModalOverlay* top() { return topOverlay(window.get()); }
  // Sends single key presses, so the field reacts as it does to a user: "road trip" ends up stored
  // as "Road Trip". The field is cleared first, so the new text replaces the old instead of being
  // added to it.
  void typeName(const QString& text) {
    QLineEdit* name = top()->content()->findChild<QLineEdit*>("tagName");
    name->clear();
    QTest::keyClicks(name, text);
  }
  // Looks for the button in the topmost overlay, so the dialog meant must be open and on top.
  void press(const char* name) { click(top()->content()->findChild<QPushButton*>(name)); }
  // Opens the picker and its new-tag dialog; returns the picker.
  ModalOverlay* startCreatingInPicker(QWidget* w, const QString& scope, TagPickerSheet::TagCallback onPicked) {
    ModalOverlay* picker = TagPickerSheet::show(w, scope, {}, std::move(onPicked));
    pumpEvents();
    static_cast<TagPickerSheet*>(picker->content())->createNewTag();
    pumpEvents();
    return picker;
  }
  // The window becomes the parent and so the owner; tests do not delete the screen.
  TagsManagementScreen* openScreen(QWidget* w) {
    auto* screen = new TagsManagementScreen(w);
    screen->resize(w->size());
    screen->show();
    return screen;
  }
};

TEST_F(TagsTest, ScreenSectionsAddEditDelete) {
  clearTags();
  const QString all = tagsDao(db()).createTag("Trip", "all");
  const QString income = tagsDao(db()).createTag("Bonus", "income");
  QWidget* w = makeShownWindow(900, 800);
  TagsManagementScreen* screen = openScreen(w);
  // The sections fill after the screen is shown, so the test waits for the first chip before it
  // compares the lists.
  ASSERT_TRUE(waitFor([&] { return tagIdsIn(screen, "expenseTag").size() == 1; }));
  // The tag with scope "all" appears among the expense tags and not a second time among the income
  // tags.
  EXPECT_EQ(tagIdsIn(screen, "expenseTag"), QStringList({all}));
  EXPECT_EQ(tagIdsIn(screen, "incomeTag"), QStringList({income}));
  EXPECT_TRUE(w->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/tags_screen.png")));

  // A 65th character cannot be typed; blanks only cannot be saved.
  screen->addTag("expense");
  pumpEvents();
  typeName(QString(70, 'a'));
  // 70 characters were typed and the field stops at 64.
  EXPECT_EQ(top()->content()->findChild<QLineEdit*>("tagName")->text().size(), 64);
  typeName("   ");
  press("confirmTag");
  pumpEvents();
  // Confirming a name of blanks must leave the dialog open, and the next steps type into that same
  // dialog.
  ASSERT_NE(top(), nullptr);
  // Typed words start in capitals; the chosen swatch is stored.
  typeName("road trip");
  // Palette swatches are named after their colour in upper-case hex, so this one stands for
  // "#4A90D9", the value expected in the row below.
  click(top()->content()->findChild<SwatchButton*>("swatch4A90D9"));
  pumpEvents();
  press("confirmTag");
  ASSERT_TRUE(waitFor([&] { return tagIdsIn(screen, "expenseTag").size() == 2; }));
  const auto created = tagsDao(db()).getAllTagsByScope("expense");
  auto it = std::find_if(created.begin(), created.end(), [](const Tag& t) { return t.name == "Road Trip"; });
  ASSERT_NE(it, created.end());
  EXPECT_EQ(it->tagScope, "expense");
  EXPECT_EQ(it->color, QString("#4A90D9"));
  // Same name twice is fine.
  EXPECT_NO_THROW(tagsDao(db()).createTag("Road Trip", "expense"));

  // Editing without touching the colour keeps it; a lower-case palette colour counts as custom.
  db().customStatement("UPDATE tags SET color = '#5cb85c' WHERE id = ?", {all}, {"tags"});
  screen->editTag(*tagRow(db(), all));
  pumpEvents();
  EXPECT_TRUE(top()->content()->findChild<SwatchButton*>("swatchCustom")->isSelected());
  EXPECT_FALSE(top()->content()->findChild<SwatchButton*>("swatch5CB85C")->isSelected());
  typeName("Trip Two");
  press("confirmTag");
  pumpEvents();
  EXPECT_EQ(tagRow(db(), all)->name, "Trip Two");
  // The colour must come back with its lower-case letters: saving a new name does not rewrite it
  // in the palette's spelling.
  EXPECT_EQ(tagRow(db(), all)->color, QString("#5cb85c"));

  // Deleting keeps the links.
  tagsDao(db()).addTagToTransaction(income, "exp-1", "income");
  screen->deleteTag(*tagRow(db(), income));
  pumpEvents();
  press("confirmAccept");
  ASSERT_TRUE(waitFor([&] { return tagIdsIn(screen, "incomeTag").isEmpty(); }));
  EXPECT_EQ(db().customSelect("SELECT COUNT(*) FROM transaction_tags WHERE tag_id = ?", {income}).front().at(0).toInteger(), 1);
  // The section is rebuilt from the live query; its empty text comes with that pass.
  ASSERT_TRUE(waitFor([&] { return visibleChild<QLabel>(screen, "emptyText") != nullptr; }));
  EXPECT_EQ(visibleChild<QLabel>(screen, "emptyText")->text(), "No income tags yet.");
}

TEST_F(TagsTest, PickerSizeSearchAndCreate) {
  clearTags();
  tagsDao(db()).createTag("groceries", "expense");
  tagsDao(db()).createTag("Gifts", "all");
  tagsDao(db()).createTag("Salary", "income");
  tagsDao(db()).createTag("big trip", "expense");
  // 899 is the last width with a bottom sheet and a drag handle, 900 the first with a centred
  // dialog and a close button.
  for (int width : {899, 900}) {
    QWidget* w = makeShownWindow(width, 800);
    std::optional<std::optional<Tag>> got;
    ModalOverlay* o = TagPickerSheet::show(w, "expense", {}, [&](std::optional<Tag> t) { got = t; });
    EXPECT_EQ(o->options().placement, width >= 900 ? OverlayPlacement::Center : OverlayPlacement::Bottom);
    EXPECT_EQ(o->content()->findChild<QWidget*>("dragHandle") != nullptr, width < 900);
    EXPECT_EQ(o->content()->findChild<QToolButton*>("closePicker") != nullptr, width >= 900);
    // Reads the titles as shown at the moment of the call, so the same lambda serves before and
    // after each search.
    auto names = [&] {
      QStringList out;
      for (ClickableRow* r : o->content()->findChildren<ClickableRow*>())
        if (r->isVisibleTo(o->content()) && r->property("tagId").isValid())
          out << r->findChild<QLabel*>("rowTitle")->text();
      return out;
    };
    // Three of the four tags: "Salary" has the scope "income" and does not belong in an expense
    // picker.
    ASSERT_TRUE(waitFor([&] { return names().size() == 3; }));
    // Upper case sorts ahead of lower case here. If case were ignored, "big trip" would come
    // before "Gifts".
    EXPECT_EQ(names(), QStringList({"Gifts", "big trip", "groceries"}));
    auto* search = o->content()->findChild<QLineEdit*>("tagSearch");
    // The search ignores case, so "GR" finds "groceries"; "Gifts" has a g but no r after it.
    search->setText("GR");
    pumpEvents();
    EXPECT_EQ(names(), QStringList({"groceries"}));
    // The trailing blank counts. All three names contain a g, but only "big trip" has one followed
    // by a space, so a trimmed search text would list all three.
    search->setText("g ");
    pumpEvents();
    EXPECT_EQ(names(), QStringList({"big trip"}));
    o->finish();
    pumpEvents();
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->has_value());
  }
  // Creating from the picker returns the new tag of the picker's scope, without colour.
  QWidget* w = makeShownWindow(1000, 800);
  std::optional<Tag> created;
  startCreatingInPicker(w, "income", [&](std::optional<Tag> t) { created = t; });
  // Blanks are refused in this dialog too, and the dialog stays open for the next name.
  typeName("   ");
  press("confirmTag");
  pumpEvents();
  EXPECT_FALSE(created.has_value());
  // Unlike the dialog on the tags screen, this one does not cut the name at 64 characters.
  typeName("side gig with a name far longer than sixty four characters is fine here ok");
  press("confirmTag");
  ASSERT_TRUE(waitFor([&] { return created.has_value(); }));
  EXPECT_EQ(created->tagScope, "income");
  EXPECT_FALSE(created->color.has_value());
  EXPECT_GT(created->name.size(), 64);
}

TEST_F(TagsTest, FailedWritesAreLoggedAndSaid) {
  clearTags();
  const QString trip = tagsDao(db()).createTag("Trip", "expense");
  QWidget* w = makeShownWindow(900, 800);
  TagsManagementScreen* screen = openScreen(w);
  ASSERT_TRUE(waitFor([&] { return tagIdsIn(screen, "expenseTag").size() == 1; }));
  // Set only after the tag is stored and listed. From here on, changes to the tags table fail
  // while reads still work.
  failWritesTo("tags");
  // The starting count, since the log may already hold entries; each case below must add exactly
  // one.
  const qint64 logged = loggedErrors();
  // An empty typed text marks the delete question. It decides which button is pressed and whether
  // the dialog should be gone afterwards.
  struct Case {
    std::function<void()> open;
    QString typed;  // stays in the open dialog; none for the delete question
    QString said;
  };
  const std::vector<Case> cases = {
      {[&] { screen->addTag("expense"); }, "Gifts", "Error creating tag: "},
      {[&] { screen->editTag(*tagRow(db(), trip)); }, "Holiday", "Error updating tag: "},
      {[&] { screen->deleteTag(*tagRow(db(), trip)); }, "", "Error deleting tag: "},
  };
  int n = 0;
  for (const Case& k : cases) {
    k.open();
    pumpEvents();
    if (!k.typed.isEmpty()) typeName(k.typed);
    press(k.typed.isEmpty() ? "confirmAccept" : "confirmTag");
    pumpEvents();
    EXPECT_TRUE(snackText(w).startsWith(k.said)) << snackText(w).toStdString();
    EXPECT_EQ(loggedErrors(), logged + ++n);
    if (k.typed.isEmpty()) {
      // The delete question holds no input that could be lost, so it closes even though the delete
      // failed.
      EXPECT_EQ(top(), nullptr);
    } else {
      ASSERT_NE(top(), nullptr);
      EXPECT_EQ(top()->content()->findChild<QLineEdit*>("tagName")->text(), k.typed);
      // Closes the dialog that stayed open, so the next case starts with no overlay and top()
      // finds the right one.
      press("cancelTag");
      pumpEvents();
    }
  }
  // Nothing changed, and the screen still lists the tag.
  EXPECT_EQ(tagsDao(db()).getAllTagsByScope("expense").size(), 1u);
  EXPECT_EQ(tagRow(db(), trip)->name, "Trip");
  EXPECT_EQ(tagIdsIn(screen, "expenseTag"), QStringList({trip}));

  // Creating from the picker: the picker stays open with nothing picked.
  std::optional<std::optional<Tag>> picked;
  ModalOverlay* picker = startCreatingInPicker(w, "expense", [&](std::optional<Tag> t) { picked = t; });
  typeName("Gifts");
  press("confirmTag");
  pumpEvents();
  EXPECT_TRUE(snackText(w).startsWith("Error creating tag: "));
  EXPECT_FALSE(picked.has_value());
  EXPECT_EQ(top()->content()->findChild<QLineEdit*>("tagName")->text(), "Gifts");
  press("cancelTag");
  pumpEvents();
  // With the new-tag dialog gone, the picker must be the topmost overlay again and still be alive
  // for finish().
  EXPECT_EQ(top(), picker);
  picker->finish();
  pumpEvents();
  allowWritesTo("tags");
}

// Gives each test three tags: "Food" with a hex colour, "Fun" with a text that is not hex and with
// the scope "all", and "Pay", which belongs to income only.
class TagChipsTest : public TagsTest {
 protected:
  QString food, fun, pay;
  void SetUp() override {
    // The base set-up runs first, because the lines after it already use the database.
    TagsTest::SetUp();
    clearTags();
    food = tagsDao(db()).createTag("Food", "expense", QString("#1E88E5"));
    fun = tagsDao(db()).createTag("Fun", "all", QString("blue"));
    pay = tagsDao(db()).createTag("Pay", "income");
  }
  // Picks the tag with this id in the open picker.
  void pickTag(const QString& id) {
    // The rows load after the picker opens. A failed ASSERT leaves only this helper, not the test
    // that called it.
    ASSERT_TRUE(waitFor([&] {
      for (ClickableRow* r : top()->content()->findChildren<ClickableRow*>())
        if (r->property("tagId").toString() == id && r->isVisibleTo(top()->content())) return true;
      return false;
    }));
    for (ClickableRow* r : top()->content()->findChildren<ClickableRow*>())
      if (r->property("tagId").toString() == id && r->isVisibleTo(top()->content())) {
        click(r);
        // The click may close the picker and destroy its rows, so the rest of the list must not be
        // touched after it.
        break;
      }
    pumpEvents();
  }
};

TEST_F(TagChipsTest, LiveModeWritesLinksAndWarnsOnce) {
  QWidget* w = makeShownWindow(1000, 800);
  // A linked tag of another scope is not shown.
  tagsDao(db()).addTagToTransaction(pay, "e1", "expense");
  // With a transaction id and type and no pending list, the field works on the stored links
  // directly. The first "expense" is the scope of the tags, the second the type of the
  // transaction.
  auto* field = new TagChipsField({"expense", QString("e1"), QString("expense"), std::nullopt, {}}, w);
  field->show();
  // The link to "Pay" does exist, but that tag has the scope "income", so an expense field leaves
  // it out.
  EXPECT_TRUE(field->shownTags().empty());
  // The first tag is added without a question (the other-scope link does not count).
  db().customStatement("DELETE FROM transaction_tags", {}, {"transaction_tags"});
  field->addTag();
  pumpEvents();
  pickTag(food);
  // The link is in the database as soon as the tag is picked; there is no separate save step.
  EXPECT_EQ(tagsDao(db()).getTagIdsForTransaction("e1", "expense"), QStringList({food}));
  ASSERT_EQ(field->shownTags().size(), 1u);
  // Picking the same tag again changes nothing (the second one asks first).
  field->addTag();
  pumpEvents();
  EXPECT_NE(top()->content()->findChild<QPushButton*>("addAnyway"), nullptr);
  press("addAnyway");
  pumpEvents();
  pickTag(food);
  // "Food" was picked twice and is still linked once.
  EXPECT_EQ(tagsDao(db()).getTagIdsForTransaction("e1", "expense"), QStringList({food}));
  // After "Add anyway" no more questions.
  field->addTag();
  pumpEvents();
  EXPECT_EQ(top()->content()->findChild<QPushButton*>("addAnyway"), nullptr);
  pickTag(fun);
  EXPECT_EQ(field->shownTags().size(), 2u);
  // Colours: "#1E88E5" opaque blue; an unreadable text the blue-grey fallback.
  EXPECT_EQ(tagChipColor(QString("#1E88E5")), QColor(0x1E, 0x88, 0xE5));
  // "blue" is a colour name that QColor itself would accept, but chip colours are read as hex text
  // only, so it gets the fallback.
  EXPECT_EQ(tagChipColor(QString("blue")), QColor(0x60, 0x7D, 0x8B));
  field->removeTag(food);
  EXPECT_EQ(tagsDao(db()).getTagIdsForTransaction("e1", "expense"), QStringList({fun}));
}

TEST_F(TagChipsTest, FailedLinkWritesKeepTheChips) {
  QWidget* w = makeShownWindow(1000, 800);
  // Stored before the field is made, so the field starts with one chip. That is also why addTag()
  // below asks first and "addAnyway" has to be pressed.
  tagsDao(db()).addTagToTransaction(food, "e1", "expense");
  auto* field = new TagChipsField({"expense", QString("e1"), QString("expense"), std::nullopt, {}}, w);
  field->show();
  ASSERT_EQ(field->shownTags().size(), 1u);
  failWritesTo("transaction_tags");
  field->addTag();
  pumpEvents();
  press("addAnyway");
  pumpEvents();
  pickTag(fun);
  // Picking "Fun" cannot be stored, so a message appears and no chip may be added for it.
  EXPECT_TRUE(snackText(w).startsWith("Error adding tag: ")) << snackText(w).toStdString();
  field->removeTag(food);
  EXPECT_TRUE(snackText(w).startsWith("Error removing tag: ")) << snackText(w).toStdString();
  EXPECT_EQ(tagsDao(db()).getTagIdsForTransaction("e1", "expense"), QStringList({food}));
  // Both the failed add and the failed removal leave the one chip for "Food", in step with the
  // database.
  ASSERT_EQ(field->shownTags().size(), 1u);
  EXPECT_EQ(field->shownTags()[0].id, food);
  allowWritesTo("transaction_tags");
}

TEST_F(TagChipsTest, PendingModeReportsOnly) {
  QWidget* w = makeShownWindow(1000, 800);
  std::vector<QStringList> reports;
  // Declared before the field is created, because the callback refers to it by reference. It is
  // assigned by the time the first tag is picked.
  TagChipsField* field = nullptr;
  // No transaction id but a pending list: the field writes nothing and reports the whole new list.
  // The callback hands that list back, as the owner of the field would, so the chips follow it.
  field = new TagChipsField({"expense", std::nullopt, std::nullopt, QStringList(), [&](QStringList ids) {
                               reports.push_back(ids);
                               field->setPendingTagIds(ids);
                             }},
                            w);
  field->show();
  field->addTag();
  pumpEvents();
  pickTag(fun);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports.back(), QStringList({fun}));
  EXPECT_EQ(field->shownTags().size(), 1u);
  field->addTag();
  pumpEvents();
  // Cancelling the warning ends the add.
  press("cancelMultiple");
  pumpEvents();
  // Still one report: backing out of the warning must not send the unchanged list again.
  EXPECT_EQ(reports.size(), 1u);
  field->removeTag(fun);
  EXPECT_EQ(reports.back(), QStringList());
  // No link row was written at any point, neither by the add nor by the removal.
  EXPECT_EQ(db().customSelect("SELECT COUNT(*) FROM transaction_tags", {}).front().at(0).toInteger(), 0);
}

class CategoriesTest : public Controls2Test {
 protected:
  // The form is a child of the fixture's window, so makeShownWindow() has to be called first. The
  // second argument, false, means that it does not run as a dialog.
  AddEditCategoryScreen* openForm(std::optional<Category> c) {
    auto* form = new AddEditCategoryScreen(std::move(c), false, window.get());
    form->show();
    return form;
  }
  // A missing name is recorded as a failure and gives an empty category, so the caller's own
  // checks still run.
  Category byName(const QString& name) {
    for (const Category& c : categoriesDao(db()).categories())
      if (c.name == name) return c;
    ADD_FAILURE() << name.toStdString();
    return {};
  }
};

TEST_F(CategoriesTest, ListGroupsSystemFirstAndArchive) {
  QWidget* w = makeShownWindow(1000, 800);
  auto* screen = new CategoriesScreen(false, w);
  screen->resize(1000, 800);
  screen->show();
  ASSERT_TRUE(waitFor([&] { return screen->hasResult(); }));
  pumpEvents();
  auto headers = [&] {
    QStringList out;
    for (QLabel* l : screen->findChildren<QLabel*>("sectionHeader"))
      if (l->isVisibleTo(screen)) out << l->text();
    return out;
  };
  // Before anything is added there are only system categories: they show a lock and no edit
  // button, and the button for a first custom category is visible.
  EXPECT_EQ(headers(), QStringList({"System Categories"}));
  EXPECT_NE(visibleChild<QPushButton>(screen, "addCustomCategory"), nullptr);
  EXPECT_EQ(visibleChild<QPushButton>(screen, "editCategory"), nullptr);
  EXPECT_NE(visibleChild<QWidget>(screen, "lockIcon"), nullptr);
  // Inserted behind the screen's back, so the second header can only appear if the screen follows
  // the table.
  const QString id = categoriesDao(db()).insertCategory("Hobbies", QString("#27AE60"), QString("discretionary"));
  ASSERT_TRUE(waitFor([&] { return headers().size() == 2; }));
  EXPECT_EQ(headers(), QStringList({"System Categories", "Custom Categories"}));
  EXPECT_EQ(visibleChild<QPushButton>(screen, "addCustomCategory"), nullptr);
  screen->confirmArchive(byName("Hobbies"));
  pumpEvents();
  click(topOverlay(w)->content()->findChild<QPushButton*>("confirmAccept"));
  ASSERT_TRUE(waitFor([&] { return headers().size() == 1; }));
  // Archiving keeps the row and sets its hidden flag. The section header goes because no custom
  // category is left to list.
  EXPECT_EQ(db().customSelect("SELECT is_hidden FROM categories WHERE id = ?", {id}).front().at(0).toInteger(), 1);
}

TEST_F(CategoriesTest, FailedArchiveIsSaidAndKeepsTheCategory) {
  QWidget* w = makeShownWindow(1000, 800);
  const QString id = categoriesDao(db()).insertCategory("Hobbies");
  auto* screen = new CategoriesScreen(false, w);
  screen->show();
  ASSERT_TRUE(waitFor([&] { return screen->hasResult(); }));
  // Blocked only after the category is stored and the screen has its first result, so the archive
  // step is the one that fails.
  failWritesTo("categories");
  screen->confirmArchive(byName("Hobbies"));
  pumpEvents();
  click(topOverlay(w)->content()->findChild<QPushButton*>("confirmAccept"));
  pumpEvents();
  EXPECT_TRUE(snackText(w).startsWith("Error archiving category: ")) << snackText(w).toStdString();
  // The flag is still 0, so the category was not half archived.
  EXPECT_EQ(db().customSelect("SELECT is_hidden FROM categories WHERE id = ?", {id}).front().at(0).toInteger(), 0);
  allowWritesTo("categories");
}

TEST_F(CategoriesTest, FormSurvivesAFailedCheckAndKeepsWhatWasTyped) {
  QWidget* w = makeShownWindow(900, 900);
  AddEditCategoryScreen* form = openForm(std::nullopt);
  auto* name = form->findChild<QLineEdit*>("categoryName");
  name->setText("Garden");
  click(form->findChild<SwatchButton*>("swatch27AE60"));
  pumpEvents();
  // The name check itself fails: the table cannot be read.
  db().customStatement("ALTER TABLE categories RENAME TO categories_away", {}, {});
  const qint64 logged = loggedErrors();
  // No events are pumped before the checks: save() does its work and shows its message before it
  // returns.
  form->save();
  EXPECT_TRUE(snackText(w).startsWith("Error saving category: ")) << snackText(w).toStdString();
  EXPECT_EQ(loggedErrors(), logged + 1);
  // If the saving state were left on after an error, the button would stay disabled and the user
  // could not try again.
  EXPECT_FALSE(form->isSaving());
  EXPECT_TRUE(form->findChild<QPushButton*>("saveCategory")->isEnabled());
  EXPECT_EQ(name->text(), "Garden");
  // The write fails: same, and nothing stored.
  db().customStatement("ALTER TABLE categories_away RENAME TO categories", {}, {});
  failWritesTo("categories");
  // The table can be read again, so this time the name check passes and the insert is what fails.
  form->save();
  EXPECT_TRUE(snackText(w).startsWith("Error saving category: "));
  EXPECT_FALSE(form->isSaving());
  allowWritesTo("categories");
  // Once writes work again the same form saves what was typed and chosen.
  form->save();
  // The swatch was clicked once, before both failures, so this shows that the form kept the colour
  // as well as the name.
  EXPECT_EQ(byName("Garden").color, QString("#27AE60"));
}

TEST_F(CategoriesTest, FormChecksNameUniquenessAndGroups) {
  makeShownWindow(900, 900);
  categoriesDao(db()).insertCategory("Pets");
  const QString archived = categoriesDao(db()).insertCategory("Old Stuff");
  // After this, one category called "Old Stuff" is stored but archived, ready for the reuse check
  // below.
  categoriesDao(db()).archiveCategory(archived);
  struct Case {
    QString name;
    QString error;  // under the field
    QString message;  // the snack bar
  };
  // The case that raises a snack bar comes last, so the two before it can expect an empty message.
  // "pets" against the stored "Pets" shows that the comparison ignores case.
  const std::vector<Case> cases = {
      {"   ", "Name is required", ""},
      {QString(65, 'x'), "Too long (max 64 characters)", ""},
      {"pets", "", "A category with that name already exists."},
  };
  for (const Case& k : cases) {
    AddEditCategoryScreen* form = openForm(std::nullopt);
    auto* name = form->findChild<QLineEdit*>("categoryName");
    // Raises the limit of the input field, so that all 65 characters reach the check in save()
    // instead of being cut off on the way in.
    name->setMaxLength(100);
    name->setText(k.name);
    form->save();
    const auto* error = form->findChild<QLabel*>("nameError");
    // The label exists even when there is no error, so its text counts only while it is visible.
    EXPECT_EQ(error->isVisibleTo(form) ? error->text() : QString(), k.error) << k.name.toStdString();
    EXPECT_EQ(snackText(form->window()), k.message) << k.name.toStdString();
    EXPECT_FALSE(form->isSaving());
    delete form;
  }
  // An archived category's name may be reused.
  AddEditCategoryScreen* form = openForm(std::nullopt);
  form->findChild<QLineEdit*>("categoryName")->setText("Old Stuff");
  click(form->findChild<ClickableRow*>("group_needs"));
  pumpEvents();
  EXPECT_TRUE(hasCheckMark(visibleChild<ClickableRow>(form, "group_needs")));
  form->save();
  // Two rows now bear this name. The group "needs" identifies the new one, since the archived row
  // was stored without a group.
  const Category made = byName("Old Stuff");
  EXPECT_EQ(made.budgetGroup, QString("needs"));
  EXPECT_EQ(made.isSystem, 0);
  EXPECT_FALSE(made.color.has_value());

  // Editing with its own name is accepted; an outside group is kept until "Not classified".
  db().customStatement("UPDATE categories SET budget_group = 'income', color = '#4a90d9' WHERE id = ?", {made.id},
                       {"categories"});
  // The row now has the group "income", which the form does not offer, and a lower-case colour,
  // which it treats as custom.
  AddEditCategoryScreen* edit = openForm(byName("Old Stuff"));
  for (ClickableRow* r : edit->findChildren<ClickableRow*>())
    if (r->objectName().startsWith("group_")) {
      // No group row may be marked, not even "group_none", because the stored group is real but
      // not among the choices.
      EXPECT_FALSE(hasCheckMark(r)) << r->objectName().toStdString();
    }
  EXPECT_TRUE(edit->findChild<SwatchButton*>("swatchCustom")->isSelected());
  // Saved without touching anything: the form must not take its own name for a duplicate, and the
  // group "income" must survive.
  edit->save();
  EXPECT_EQ(byName("Old Stuff").budgetGroup, QString("income"));
  AddEditCategoryScreen* edit2 = openForm(byName("Old Stuff"));
  // Only an explicit choice removes a value: this row clears the group and "swatchNone" clears the
  // colour, and both are then stored as no value rather than as empty text.
  click(edit2->findChild<ClickableRow*>("group_none"));
  click(edit2->findChild<SwatchButton*>("swatchNone"));
  pumpEvents();
  edit2->save();
  EXPECT_FALSE(byName("Old Stuff").budgetGroup.has_value());
  EXPECT_FALSE(byName("Old Stuff").color.has_value());
}

TEST_F(CategoriesTest, FormThroughAdaptiveOpenReturnsNewId) {
  QWidget* w = makeShownWindow(1000, 800);
  std::optional<QVariant> result;
  // The opener decides between dialog and full page and tells the factory which, so the form is
  // built only once that is known.
  openFormAdaptive(w, [](bool asDialog) { return new AddEditCategoryScreen(std::nullopt, asDialog); },
                   [&](const QVariant& r) { result = r; });
  pumpEvents();
  auto* form = topOverlay(w)->content()->findChild<AddEditCategoryScreen*>();
  // The content may be the form itself, which findChild does not report, so it is tried by a cast
  // as well.
  if (!form) form = qobject_cast<AddEditCategoryScreen*>(topOverlay(w)->content());
  ASSERT_NE(form, nullptr);
  form->findChild<QLineEdit*>("categoryName")->setText("Garden");
  form->save();
  ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
  // The result carries the id of the stored category, so whoever opened the form can select it
  // without a search by name.
  EXPECT_EQ(result->toString(), byName("Garden").id);
}
