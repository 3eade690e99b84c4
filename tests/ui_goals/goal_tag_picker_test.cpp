/*
 * Puts the goal tag picker into a shown window over the fixture's database and checks when it is
 * visible, what it offers and what it hands to its callback. A test seeds accounts and goals
 * first, then builds the picker with make(), which pumps events before returning so that the
 * widget can be read at once. The callback appends to a vector in the fixture, and the assertions
 * read the choices from there.
 */
#include <QVBoxLayout>

#include "goal_forms_fixture.h"
#include "shared/widgets/goal_tag_picker.h"

using namespace cw;
using namespace cw::test;

namespace {

class GoalTagPickerTest : public GoalFormsTest {
 protected:
  // One element stands for one callback call. An element holding nullopt is the choice of the
  // shared item, which is different from no call at all.
  std::vector<std::optional<QString>> reported;
  std::unique_ptr<QWidget> host;
  void TearDown() override {
    host.reset();
    GoalFormsTest::TearDown();
  }
  // The picker in a shown form, as its owners place it.
  GoalTagPicker* make(std::optional<QString> account, bool incoming, std::optional<QString> selected) {
    // Assigning a new window destroys the old one with its picker, so a pointer returned by an
    // earlier call must not be used again.
    host = makeWindow(400, 300);
    auto* column = new QVBoxLayout(host.get());
    auto* p = new GoalTagPicker(std::move(account), incoming, std::move(selected),
                                [this](std::optional<QString> id) { reported.push_back(id); });
    column->addWidget(p);
    pumpEvents();
    return p;
  }
};

}  // namespace

TEST_F(GoalTagPickerTest, ShowsTheAccountsOpenGoalsWithAHintFromTwo) {
  addBank("sav", "Rainy Day", QString("savings"));
  addBank("empty", "Empty", QString("savings"));
  struct Case {
    std::optional<QString> account;
    int goals;
    bool incoming;
    bool visible;
    QString label, hint;
  } cases[] = {
      {std::nullopt, 2, true, false, "", ""},
      {QString("empty"), 0, true, false, "", ""},
      {QString("sav"), 1, true, true, "Counted toward", ""},
      {QString("sav"), 2, false, true, "Taken from", "Shared money follows the account's goal order"},
  };
  for (const Case& c : cases) {
    // Clears the goals of the previous case, so that c.goals is the exact number the picker can
    // find.
    db().customStatement("DELETE FROM finance_goals", {}, {"finance_goals"});
    for (int i = 0; i < c.goals; ++i) addGoal(QString("Goal %1").arg(i), QString("sav"));
    auto p = make(c.account, c.incoming, std::nullopt);
    EXPECT_EQ(p->isVisible(), c.visible) << c.label.toStdString();
    if (!c.visible) continue;
    ASSERT_TRUE(p->field());
    EXPECT_EQ(p->field()->itemText(0), "Shared (account rules)");
    // The shared item sits at index 0 before the goals, so two goals give a count of 3.
    EXPECT_EQ(p->field()->count(), c.goals + 1);
    EXPECT_EQ(p->hintText(), c.hint);
    DecoratedField* box = nullptr;
    // Climbs to the nearest decorated box around the field, because the label belongs to that box
    // and not to the field.
    for (QWidget* up = p->field()->parentWidget(); up && !box; up = up->parentWidget()) box = qobject_cast<DecoratedField*>(up);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->findChild<QLabel*>() && box->findChild<QLabel*>()->text() == c.label);
  }
}

TEST_F(GoalTagPickerTest, ACompletedSelectionShowsSharedAndReportsOnlyChoices) {
  addBank("sav", "Rainy Day", QString("savings"));
  const QString open1 = addGoal("Open", QString("sav"));
  const QString done = addGoal("Done", QString("sav"));
  savingsDao(db()).completeGoal(done);
  auto p = make(QString("sav"), true, done);
  ASSERT_TRUE(p->field());
  // A completed goal is not among the choices, so the picker falls back to the shared item and
  // does so without calling back.
  EXPECT_EQ(p->field()->currentText(), "Shared (account rules)");
  EXPECT_TRUE(reported.empty());
  ASSERT_TRUE(chooseItem(p->field(), "Open"));
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], std::optional<QString>(open1));
  ASSERT_TRUE(chooseItem(p->field(), "Shared (account rules)"));
  EXPECT_EQ(reported.back(), std::nullopt);

  // A goal completed while shown leaves the picker live.
  savingsDao(db()).completeGoal(open1);
  pumpEvents();
  // "Open" was the last open goal of the account, so nothing is left to offer and the picker
  // hides.
  EXPECT_FALSE(p->isVisible());
}
