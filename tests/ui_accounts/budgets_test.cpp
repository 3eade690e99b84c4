/*
 * Tests budgets from the bare calculations up to the screens. The plain tests check the ratio, the
 * status and the rules that turn editor text into a stored budget. The UI tests seed spending and
 * budgets, drive the progress screen, the panel and the dialogs, then read the category row back
 * from the database. A saved change returns to the open screen by itself, so settle() has to run
 * before the widgets are read again. Several tests also save a picture of the window.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>

#include "accounts_ui_fixture.h"
#include "features/accounts/budget_logic.h"
#include "features/accounts/ui/budget_progress_screen.h"
#include "features/accounts/ui/components/budget_panel.h"
#include "features/accounts/ui/components/budget_panel_dialog.h"
#include "shared/widgets/form_dialog_helper.h"

namespace cw::test {
namespace {

// Sets just what the ratio and status depend on. An empty budget stands for a category without
// one, which is a separate case from a budget of 0.
BudgetProgressItem budgetItem(double spent, std::optional<double> budget, const QString& period = "monthly") {
  BudgetProgressItem i;
  i.id = "c";
  i.name = "C";
  i.spent = spent;
  i.budgetAmount = budget;
  i.budgetPeriod = period;
  i.budgetResetType = "day_of_month";
  return i;
}

TEST(BudgetProgressItemTest, RatioAndStatusAtTheThresholds) {
  struct Case {
    const char* name;
    double spent;
    std::optional<double> budget;
    double ratio;
    bool over, near;
    int percent;
  };
  // Reaching the limit counts as near, not over. The ratio is capped at 2, so 300 of 100 gives 200
  // percent instead of 300. Status uses the unrounded ratio: 0.749 prints as 75 but is still on
  // track. A budget of 0 gives ratio 0, which avoids dividing by zero.
  const std::vector<Case> cases = {
      {"no spending", 0, 100, 0, false, false, 0},
      {"exactly at the limit", 100, 100, 1, false, true, 100},
      {"three times the limit", 300, 100, 2, true, false, 200},
      {"0.749 prints 75 but is on track", 74.9, 100, 0.749, false, false, 75},
      {"budget 0", 50, 0, 0, false, false, 0},
      {"no budget", 50, std::nullopt, 0, false, false, 0},
  };
  for (const Case& c : cases) {
    const BudgetProgressItem i = budgetItem(c.spent, c.budget);
    EXPECT_NEAR(i.ratio(), c.ratio, 1e-12) << c.name;
    EXPECT_EQ(i.isOverBudget(), c.over) << c.name;
    EXPECT_EQ(i.isNearLimit(), c.near) << c.name;
    EXPECT_EQ(std::lround(i.ratio() * 100), c.percent) << c.name;
  }
  EXPECT_EQ(budgetPeriodSuffix("weekly"), "/wk");
  EXPECT_EQ(budgetPeriodSuffix("yearly"), "/yr");
  // A period without a suffix of its own falls back to the monthly one.
  EXPECT_EQ(budgetPeriodSuffix("quarterly"), "/mo");
}

TEST(BudgetEditorLogicTest, SaveTable) {
  BudgetEditorInput none{.categoryId = "gas-transport", .categoryName = "Gas & Transport"};
  BudgetEditorState s = initialBudgetEditorState(none);
  // A category without a budget opens with an empty label and a suggested limit, here 150.
  EXPECT_EQ(s.label, "");
  EXPECT_EQ(s.limit, "150");

  // Weekly starting Thursday stores day 3 and reopens on Thursday.
  s.period = "weekly";
  // Weekdays count from Monday as 0, so 3 is Thursday and 4, used below, is Friday.
  s.resetWeekday = 3;
  auto b = budgetFromEditor(s);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->resetType, "day_of_month");
  // A weekly budget keeps its weekday in the reset day field, with the type "day_of_month", and
  // leaves the weekday field empty. Reading has to undo this, as the reopened editor state below
  // shows.
  EXPECT_EQ(b->resetDay, 3);
  EXPECT_EQ(b->resetNth, std::nullopt);
  EXPECT_EQ(b->resetWeekday, std::nullopt);
  BudgetEditorInput weekly{.categoryId = "x", .categoryName = "X", .currentAmount = 150.0, .currentPeriod = "weekly",
                           .currentResetType = "day_of_month", .currentResetDay = 3};
  EXPECT_EQ(initialBudgetEditorState(weekly).resetWeekday, 3);

  // The second Friday.
  s.period = "monthly";
  s.resetType = "nth_weekday";
  s.resetNth = 2;
  s.resetWeekday = 4;
  b = budgetFromEditor(s);
  EXPECT_EQ(b->resetType, "nth_weekday");
  EXPECT_EQ(b->resetNth, 2);
  EXPECT_EQ(b->resetWeekday, 4);
  // The two ways of resetting exclude each other: choosing the nth weekday clears the day of the
  // month, so no stale day is stored beside it.
  EXPECT_EQ(b->resetDay, std::nullopt);

  s.resetType = "day_of_month";
  // The day is held between 1 and 28, a day that every month has: 31 becomes 28, while an empty
  // text and 0 become 1.
  for (const auto& [text, day] : {std::pair{QString("31"), 28}, std::pair{QString(""), 1}, std::pair{QString("0"), 1},
                                  std::pair{QString("12"), 12}}) {
    s.dayText = text;
    EXPECT_EQ(budgetFromEditor(s)->resetDay, day) << text.toStdString();
  }
  s.limit = "0";
  // A limit of 0 refuses the whole save and yields no budget at all, unlike the empty limit below,
  // which still saves.
  EXPECT_FALSE(budgetFromEditor(s));
  s.limit = "";
  s.label = "  Food ";
  b = budgetFromEditor(s);
  EXPECT_EQ(b->amount, std::nullopt);  // an empty limit removes the amount, keeps the rest
  EXPECT_EQ(b->label, QString("Food"));

  // A stored 123.45 reopens as 123.45, so an unchanged save keeps it.
  BudgetEditorInput cents{.categoryId = "x", .categoryName = "Dining", .currentAmount = 123.45};
  s = initialBudgetEditorState(cents);
  // A budget stored without a label opens with the category's name in the label field.
  EXPECT_EQ(s.label, "Dining");
  EXPECT_EQ(s.limit, "123.45");
  EXPECT_DOUBLE_EQ(*budgetFromEditor(s)->amount, 123.45);
  // The filter cuts instead of rounding and stops at the first character that doesn't fit:
  // 12.345abc gives 12.34, and the comma ends "1,234" after the 1.
  EXPECT_EQ(budgetLimitFilter("12.345abc"), "12.34");
  EXPECT_EQ(budgetLimitFilter("1,234"), "1");
  // Recommendations are given in whole dollars, so 0.49 becomes 0, a limit that the editor then
  // refuses.
  EXPECT_EQ(recommendedLimitText(1234.40), "1234");
  EXPECT_EQ(recommendedLimitText(0.49), "0");
}

// Seeds spending and budgets straight into the database and reads categories back from it, so the
// checks don't depend on what a screen claims to have saved.
class BudgetsUiTest : public AccountsUiTest {
 protected:
  void spend(const QString& id, const QString& category, double amount) {
    // Dated one hour before the test clock, 3600'000 milliseconds, so the expense lies in the past
    // whatever the clock says.
    auto e = ExpensesCompanion::insert(id, "Shop", amount, clock.now() - 3600'000, clock.now());
    e.categoryId = category;
    db().insert(e);
  }
  void budget(const QString& category, double amount, const QString& period = "monthly",
              std::optional<QString> label = {}) {
    CategoryBudget b;
    b.amount = amount;
    b.period = period;
    b.label = std::move(label);
    categoriesDao(db()).setCategoryBudget(category, b);
  }
  // Runs a fresh query at each call, so it sees the latest write. The result is dereferenced
  // unchecked, so the id must exist.
  Category category(const QString& id) { return *db().selectOne<Category>("WHERE id = ?", {id}); }
  template <class W>
  W* show(W* w, int width = 700) {
    shownWindow(width, 900);
    pushScreen(w);
    settle();
    return w;
  }
  // Collects a property of the widgets with that name in the order they are found, so tests can
  // compare which rows exist and also how they are sorted.
  QStringList rowsNamed(QWidget* root, const char* name, const char* property = "categoryId") {
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>(QString::fromLatin1(name))) out << w->property(property).toString();
    return out;
  }
};

TEST_F(BudgetsUiTest, ProgressScreenSplitsAndMovesAfterQuickBudget) {
  spend("e1", "grocery-food", 120);
  auto* screen = show(new BudgetProgressScreen);
  ASSERT_TRUE(screen->items());
  // With spending but no budgets there is nothing to count, so the chips are missing and a card
  // explains the empty state.
  EXPECT_EQ(screen->findChild<QWidget*>("budgetChips"), nullptr);
  EXPECT_NE(screen->findChild<QWidget*>("noBudgetsCard"), nullptr);
  EXPECT_EQ(rowsNamed(screen, "unbudgetedRow"), QStringList{"grocery-food"});

  screen->quickBudget("grocery-food");
  settle();
  auto* dialog = window->findChild<QuickBudgetDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->limitField()->text(), "400");
  // Each bad text must leave the category without a budget and the dialog open, since the same
  // dialog is used for the next try. "1,000" is refused outright, not read as 1 or 1000.
  for (const char* bad : {"0", "abc", "1,000"}) {
    dialog->limitField()->setText(QString::fromLatin1(bad));
    dialog->save();
    settle();
    EXPECT_EQ(category("grocery-food").budgetAmount, std::nullopt) << bad;
  }
  dialog->limitField()->setText("250");
  dialog->save();
  settle();
  const Category saved = category("grocery-food");
  EXPECT_EQ(saved.budgetAmount, 250.0);
  // The quick dialog asks for nothing but an amount. The period and reset type get their usual
  // values, while the label and reset day stay empty.
  EXPECT_EQ(saved.budgetLabel, std::nullopt);
  EXPECT_EQ(saved.budgetPeriod, "monthly");
  EXPECT_EQ(saved.budgetResetType, "day_of_month");
  EXPECT_EQ(saved.budgetResetDay, std::nullopt);
  // The stream moves it across: budgeted only now, and on track.
  EXPECT_EQ(rowsNamed(screen, "budgetCard"), QStringList{"grocery-food"});
  EXPECT_EQ(screen->findChild<QWidget*>("unbudgetedHeading"), nullptr);
  EXPECT_EQ(screen->findChild<QWidget*>("noBudgetsCard"), nullptr);
  QStringList chips;
  for (QLabel* l : screen->findChildren<QLabel*>("budgetChipText")) chips << l->text();
  EXPECT_EQ(chips, QStringList{"1 on track"});
  // The 120 spent before the budget existed counts against it at once.
  EXPECT_EQ(screen->findChild<QLabel*>("budgetFooter")->text(), "$120.00 of $250.00/mo");
}

TEST_F(BudgetsUiTest, ProgressCardsShowStatusAndSuffixes) {
  // One category for each status: 100 of 100 is near the limit, 150 of 50 is over and 10 of 400 is
  // on track. The fourth has spending but no budget, so it goes to the other list.
  budget("grocery-food", 100, "weekly");
  spend("e1", "grocery-food", 100);
  budget("entertainment", 50, "yearly");
  spend("e2", "entertainment", 150);
  budget("healthcare", 400);
  spend("e3", "healthcare", 10);
  spend("e4", "bills-fixed", 30);
  auto* screen = show(new BudgetProgressScreen, 420);
  QStringList footers, rests, chips;
  for (QLabel* l : screen->findChildren<QLabel*>("budgetFooter")) footers << l->text();
  for (QLabel* l : screen->findChildren<QLabel*>("budgetRest")) rests << l->text();
  for (QLabel* l : screen->findChildren<QLabel*>("budgetChipText")) chips << l->text();
  // The cards run from the fullest budget to the emptiest, not in the order they were added: the
  // yearly one is far over, the weekly one exactly full, the monthly one at 2.5 percent.
  EXPECT_EQ(footers, (QStringList{"$150.00 of $50.00/yr", "$100.00 of $100.00/wk", "$10.00 of $400.00/mo"}));
  // The same label shows what is left or, with a plus sign, the excess: 150 - 50 = 100 over.
  EXPECT_EQ(rests, (QStringList{"+$100.00 over", "$0.00 left", "$390.00 left"}));
  EXPECT_EQ(chips, (QStringList{"1 on track", "1 near limit", "1 over budget"}));
  EXPECT_EQ(rowsNamed(screen, "unbudgetedRow"), QStringList{"bills-fixed"});
  saveGalleryShot(window.get(), "budget_progress_420");
  shownWindow(1000, 900);
  pushScreen(new BudgetProgressScreen);
  settle();
  saveGalleryShot(window.get(), "budget_progress_1000");
}

TEST_F(BudgetsUiTest, PanelSectionsCountsAndSubtitles) {
  budget("grocery-food", 120, "monthly", QString("Food"));
  // This label repeats the category's own name, so the tile leaves it out of the subtitle. "Food"
  // differs from its category's name and is added after the amount.
  budget("gas-transport", 60, "monthly", QString("Gas & Transport"));
  // Clearing the group of one category is what brings up the "Unclassified" section after the
  // three named ones.
  categoriesDao(db()).updateCategoryBudgetGroup("healthcare", std::nullopt);
  auto* panel = show(new BudgetPanel, 420);
  QStringList titles, counts;
  for (BudgetGroupSection* s : panel->sections()) {
    titles << s->title();
    counts << s->countText();
  }
  EXPECT_EQ(titles, (QStringList{"Needs", "Wants", "Savings", "Unclassified"}));
  // The count starts with the number of budgeted categories in the section. Both budgets above
  // fall under Needs, hence 2; the part after the slash is left open so that the test doesn't
  // depend on how many categories are seeded.
  EXPECT_TRUE(counts.front().startsWith("2/"));
  QHash<QString, QString> subtitles;
  for (BudgetCategoryTile* t : panel->findChildren<BudgetCategoryTile*>()) subtitles.insert(t->category().id, t->subtitle());
  EXPECT_EQ(subtitles.value("grocery-food"), "$120.00/mo · Food");
  EXPECT_EQ(subtitles.value("gas-transport"), "$60.00/mo");
  EXPECT_EQ(subtitles.value("healthcare"), "No budget set");
  // Income-side categories sit in no section.
  EXPECT_FALSE(subtitles.contains("cashback"));
  EXPECT_FALSE(subtitles.contains("refund"));
  saveGalleryShot(window.get(), "budget_panel_420");
}

TEST_F(BudgetsUiTest, EditorAndGroupPickerWriteTheCategory) {
  auto* panel = show(new BudgetPanel, 900);
  BudgetCategoryTile* tile = nullptr;
  for (BudgetCategoryTile* t : panel->findChildren<BudgetCategoryTile*>())
    if (t->category().id == "gas-transport") tile = t;
  ASSERT_NE(tile, nullptr);
  tile->openBudgetDialog();
  settle();
  auto* editor = window->findChild<BudgetEditDialog*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->title(), "Set Budget");
  EXPECT_EQ(editor->limitField()->text(), "150");
  // There is nothing to clear yet, so the button is missing and the title says "Set" instead of
  // "Edit".
  EXPECT_EQ(editor->findChild<QPushButton*>("clearBudget"), nullptr);
  editor->setPeriod("monthly");
  editor->setResetType("nth_weekday");
  saveGalleryShot(window.get(), "budget_editor_monthly_nth");
  editor->setNth(2);
  editor->setWeekday(4);
  editor->save();
  settle();
  Category c = category("gas-transport");
  // The limit field wasn't touched, so the suggested 150 is what gets stored.
  EXPECT_EQ(c.budgetAmount, 150.0);
  EXPECT_EQ(c.budgetResetType, "nth_weekday");
  EXPECT_EQ(c.budgetResetNth, 2);
  EXPECT_EQ(c.budgetResetWeekday, 4);

  // The save may have made the panel rebuild its tiles, so the tile is looked up again instead of
  // using the old pointer. The same holds before each later use.
  for (BudgetCategoryTile* t : panel->findChildren<BudgetCategoryTile*>())
    if (t->category().id == "gas-transport") tile = t;
  tile->openBudgetDialog();
  settle();
  editor = window->findChild<BudgetEditDialog*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->title(), "Edit Budget");
  editor->setPeriod("weekly");
  saveGalleryShot(window.get(), "budget_editor_weekly");
  // Clearing ignores the weekly choice just made in the dialog: the stored period goes back to
  // monthly and the second-Friday rule is removed with the amount.
  editor->findChild<QPushButton*>("clearBudget")->click();
  settle();
  c = category("gas-transport");
  EXPECT_EQ(c.budgetAmount, std::nullopt);
  EXPECT_EQ(c.budgetPeriod, "monthly");
  EXPECT_EQ(c.budgetResetNth, std::nullopt);

  // Group picker: cancel changes nothing, "Not classified" clears the group.
  for (BudgetCategoryTile* t : panel->findChildren<BudgetCategoryTile*>())
    if (t->category().id == "gas-transport") tile = t;
  tile->showGroupPicker();
  settle();
  auto* picker = window->findChild<BudgetGroupPickerDialog*>();
  ASSERT_NE(picker, nullptr);
  saveGalleryShot(window.get(), "budget_group_picker");
  // A choice alone writes nothing. Closing the overlay without save() leaves the group at "needs".
  picker->choose(std::nullopt);
  ModalOverlay::enclosing(picker)->finish();
  settle();
  EXPECT_EQ(category("gas-transport").budgetGroup, QString("needs"));
  for (BudgetCategoryTile* t : panel->findChildren<BudgetCategoryTile*>())
    if (t->category().id == "gas-transport") tile = t;
  tile->showGroupPicker();
  settle();
  picker = window->findChild<BudgetGroupPickerDialog*>();
  // This time the empty choice is made through its radio button and saved, which does clear the
  // group.
  picker->findChild<QRadioButton*>("none")->setChecked(true);
  picker->save();
  settle();
  EXPECT_EQ(category("gas-transport").budgetGroup, std::nullopt);
  QStringList titles;
  for (BudgetGroupSection* s : panel->sections()) titles << s->title();
  EXPECT_TRUE(titles.contains("Unclassified"));
}

TEST_F(BudgetsUiTest, RecommendationFillsWholeDollarsAndChecksTheLimit) {
  shownWindow(600, 800);
  BudgetEditorInput in{.categoryId = "x", .categoryName = "X", .recommended = 1234.40};
  // The callback ignores its result, because this test looks only at the field and its error text.
  showBudgetEditDialog(window.get(), in, [](std::optional<CategoryBudget>) {});
  settle();
  auto* editor = window->findChild<BudgetEditDialog*>();
  editor->applyRecommended();
  EXPECT_EQ(editor->limitField()->text(), "1234");
  EXPECT_EQ(editor->limitError(), "");
  // The first dialog has to be gone before the second opens, or findChild() could return the old
  // one.
  ModalOverlay::enclosing(editor)->finish();
  settle();
  // 0.4 turns into 0 in whole dollars. Applying it fills the field and runs the limit check at
  // once, so the error appears without a save.
  in.recommended = 0.4;
  showBudgetEditDialog(window.get(), in, [](std::optional<CategoryBudget>) {});
  settle();
  editor = window->findChild<BudgetEditDialog*>();
  editor->applyRecommended();
  EXPECT_EQ(editor->limitField()->text(), "0");
  EXPECT_EQ(editor->limitError(), "Enter a positive amount");
}

}  // namespace
}  // namespace cw::test
