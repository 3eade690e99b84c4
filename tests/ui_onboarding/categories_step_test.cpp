/*
 * Drives the category step of onboarding through its widgets and checks what reaches the database.
 * The fixture creates the account and installs a trigger that logs writes to the hidden flag, then
 * open() shows the page, tests tap controls by object name, and results are read back from the
 * DAO, the snack text and the recorded screen openings. Rows and triggers that shape the load must
 * be in place before open(), while those that make a later write fail are added after it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "core/database/daos/categories_dao.h"
#include "core/database/daos/credit_cards_dao.h"
#include "features/onboarding/ui/shared/data_entry_step.h"
#include "features/onboarding/ui/shared/onboarding_buttons.h"
#include "features/onboarding/ui/step_categories_onboarding/components/category_tiles.h"
#include "features/onboarding/ui/step_categories_onboarding/step_categories_onboarding_screen.h"
#include "onboarding_ui_fixture.h"
#include "shared/widgets/swatch_button.h"
#include "../ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

class CategoriesStep : public OnboardingUiTest {
 protected:
  // The trigger fires when an UPDATE assigns user_hidden, even if the value stays the same, so a
  // redundant write is logged too. TEMP tables and triggers belong to one SQLite connection, so
  // this works only for writes made through the connection behind db().
  CategoriesStep() {
    EXPECT_EQ(provider.initializeAccount(), std::nullopt);
    db().customStatement(QStringLiteral("CREATE TEMP TABLE flag_writes (id TEXT)"));
    db().customStatement(QStringLiteral("CREATE TEMP TRIGGER log_flags AFTER UPDATE OF user_hidden ON categories "
                                        "BEGIN INSERT INTO flag_writes VALUES (NEW.id); END"));
  }
  // A failed ASSERT leaves this helper only, not the test that called it.
  void open() {
    start(QStringLiteral("/onboarding/categories-setup"));
    ASSERT_NE(screen(), nullptr);
    ASSERT_FALSE(screen()->loading());
  }
  StepCategoriesOnboardingScreen* screen() const { return top<StepCategoriesOnboardingScreen>(); }
  // Returns null when the page has no tile for the id, which is how tests tell a category that is
  // left out from one that is switched off.
  CategoryToggleTile* tile(const QString& id) const {
    for (CategoryToggleTile* t : screen()->toggleTiles())
      if (t->categoryId() == id) return t;
    return nullptr;
  }
  int flagWrites() const { return int(db().customSelect(QStringLiteral("SELECT id FROM flag_writes")).size()); }
  // An id that is not in the list gives false, the same answer as a visible category.
  bool userHidden(const QString& id) const {
    return db().dao<CategoriesDao>().categories().end() !=
           std::find_if(db().dao<CategoriesDao>().categories().begin(), db().dao<CategoriesDao>().categories().end(),
                        [&](const Category& c) { return c.id == id && c.userHidden == 1; });
  }
  // Sends real key presses, since the field changes text while it is typed. The add form must be
  // open before this is called.
  void typeName(const QString& text) {
    QLineEdit* edit = screen()->addForm()->nameEdit();
    edit->clear();
    QTest::keyClicks(edit, text);
    pumpEvents();
  }
  void expectConsentOpened() {
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().screen, QStringLiteral("AiConsentLevelScreen"));
    const QVariantMap& v = opened.back().values;
    EXPECT_EQ(v.value(QStringLiteral("fromOnboarding")), QVariant(true));
    EXPECT_EQ(v.value(QStringLiteral("skipRoute")).toString(), QStringLiteral("/onboarding/sync-folder"));
    EXPECT_EQ(v.value(QStringLiteral("nextRoute")).toString(), QStringLiteral("/onboarding/ai-setup"));
    EXPECT_EQ(v.value(QStringLiteral("onboardingStepKey")).toString(), QStringLiteral("ai_setup"));
  }
};

TEST_F(CategoriesStep, FirstVisitWithoutCardsLoansOrGoalsStartsThemOffAndContinueHidesThem) {
  open();
  // The database has no card, loan or goal here, so the three matching categories begin switched
  // off.
  for (const char* id : {"cc-payments", "loan-payments", "savings-transfers"}) {
    ASSERT_NE(tile(QLatin1String(id)), nullptr) << id;
    EXPECT_FALSE(tile(QLatin1String(id))->toggle()->isChecked()) << id;
  }
  for (const char* id : {"internal-transfer", "split", "cashback", "refund", "return", "statement-credit"})
    EXPECT_EQ(tile(QLatin1String(id)), nullptr) << id;
  EXPECT_FALSE(find("yourCategoriesHeader"));
  tap("stepContinue");
  // The tiles were never touched, so these flags come from the starting state that Continue writes
  // out.
  for (const char* id : {"cc-payments", "loan-payments", "savings-transfers"}) EXPECT_TRUE(userHidden(QLatin1String(id)));
  EXPECT_TRUE(stepDone(QStringLiteral("categories_setup")));
  expectConsentOpened();
}

TEST_F(CategoriesStep, ACardKeepsCardPaymentsOn) {
  NewCreditCard card;
  card.name = QStringLiteral("Everyday Visa");
  db().dao<CreditCardsDao>().insertCard(card);
  open();
  EXPECT_TRUE(tile(QStringLiteral("cc-payments"))->toggle()->isChecked());
  EXPECT_FALSE(tile(QStringLiteral("loan-payments"))->toggle()->isChecked());
}

TEST_F(CategoriesStep, OffThenOnWritesNothingAndSkipDoesWhatContinueDoes) {
  // Without this the step would count as a first visit: cc-payments would start off for want of a
  // card, and leaving the page would write its flag and spoil the zero count below.
  db().dao<OnboardingDao>().markComplete(QStringLiteral("categories_setup"));  // a recorded step: stored flags only
  open();
  CategoryToggleTile* groceries = screen()->toggleTiles().front();
  // The id is copied before the click, and later checks look the tile up again instead of relying
  // on the old pointer.
  const QString id = groceries->categoryId();
  EXPECT_TRUE(groceries->toggle()->isChecked());
  EXPECT_TRUE(tile(QStringLiteral("cc-payments"))->toggle()->isChecked());
  groceries->toggle()->click();
  pumpEvents();
  EXPECT_TRUE(screen()->hidden().contains(id));
  EXPECT_FALSE(tile(id)->toggle()->isChecked());
  tile(id)->toggle()->click();
  pumpEvents();
  EXPECT_FALSE(screen()->hidden().contains(id));
  tap("stepSkip");
  // Counting writes catches what the final flags cannot: hiding and then showing the category
  // would leave the same value but log two rows.
  EXPECT_EQ(flagWrites(), 0);
  expectConsentOpened();
}

TEST_F(CategoriesStep, AddFormRefusesTakenNamesAndStoresTheTrimmedName) {
  // One name below belongs to a category stored as hidden and the other to one without a tile, so
  // the check has to look beyond what is switched on. It also ignores case.
  db().dao<CategoriesDao>().setCategoryUserHidden(QStringLiteral("loan-payments"), true);
  open();
  EXPECT_FALSE(find("addCategoryForm"));
  tap("showAddCategory");
  ASSERT_TRUE(find("addCategoryForm"));
  EXPECT_FALSE(find("showAddCategory"));
  tap("addCategory");  // blank: nothing happens
  EXPECT_TRUE(snackText().isEmpty());
  for (const char* taken : {"LOAN payments", "internal transfer"}) {
    typeName(QLatin1String(taken));
    tap("addCategory");
    EXPECT_EQ(snackText(), QStringLiteral("A category with that name already exists")) << taken;
    EXPECT_TRUE(find("addCategoryForm"));
  }
  EXPECT_EQ(screen()->addForm()->nameEdit()->text(), QStringLiteral("Internal Transfer"));  // words capitalised as typed
  tap("swatchE91E63");
  EXPECT_EQ(screen()->newColor(), QStringLiteral("#E91E63"));
  // The spaces on both sides are typed on purpose; the stored name must be "Pets".
  typeName(QStringLiteral(" Pets "));
  tap("addCategory");
  ASSERT_EQ(screen()->customCategories().size(), 1u);
  const Category pets = screen()->customCategories().front();
  EXPECT_EQ(pets.name, QStringLiteral("Pets"));
  EXPECT_EQ(pets.color, QStringLiteral("#E91E63"));
  EXPECT_FALSE(find("addCategoryForm"));
  EXPECT_TRUE(find("yourCategoriesHeader"));
  EXPECT_EQ(screen()->newColor(), QStringLiteral("#E91E63"));  // kept for the next one
  tap("showAddCategory");
  EXPECT_TRUE(screen()->addForm()->nameEdit()->text().isEmpty());
  tap("cancelCategory");
  EXPECT_FALSE(find("addCategoryForm"));
}

TEST_F(CategoriesStep, FailuresAreSaidAndLoseNothing) {
  open();
  // Added after open(), so the load runs without it. RAISE(ABORT) fails the insert with this text,
  // which the snack must pass on.
  db().customStatement(QStringLiteral("CREATE TEMP TRIGGER no_insert BEFORE INSERT ON categories "
                                      "BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
  tap("showAddCategory");
  typeName(QStringLiteral("Garden"));
  tap("addCategory");
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error adding category: "))) << snackText().toStdString();
  EXPECT_TRUE(snackText().contains(QStringLiteral("disk is full")));
  EXPECT_TRUE(find("addCategoryForm"));
  EXPECT_EQ(screen()->addForm()->nameEdit()->text(), QStringLiteral("Garden"));

  // Continue has flags to write because a first visit starts three tiles off; with nothing to
  // write this trigger would not fire.
  db().customStatement(QStringLiteral("CREATE TEMP TRIGGER no_update BEFORE UPDATE ON categories "
                                      "BEGIN SELECT RAISE(ABORT, 'read only'); END"));
  tap("stepContinue");
  EXPECT_TRUE(snackText().startsWith(QStringLiteral("Error saving: "))) << snackText().toStdString();
  EXPECT_TRUE(snackText().contains(QStringLiteral("read only")));
  EXPECT_EQ(screen(), top<StepCategoriesOnboardingScreen>());
  // The button has to be usable again after the failure so that the user can retry.
  EXPECT_TRUE(find<QPushButton>("stepContinue")->isEnabled());
  EXPECT_FALSE(stepDone(QStringLiteral("categories_setup")));
  EXPECT_TRUE(opened.empty());
}

TEST_F(CategoriesStep, AFailedLoadSaysSoInPlaceOfThePage) {
  // With the session gone the load cannot finish. open() is not used because it asserts that
  // loading has ended; here loading() stays true beside the error text.
  AppSession::clear();
  start(QStringLiteral("/onboarding/categories-setup"));
  ASSERT_NE(screen(), nullptr);
  EXPECT_TRUE(screen()->loading());
  EXPECT_FALSE(screen()->loadError().isEmpty());
}

TEST_F(CategoriesStep, Gallery) {
  db().dao<CategoriesDao>().insertCategory(QStringLiteral("Pets"), QStringLiteral("#9B59B6"));
  // A colour that cannot be parsed is stored to put such a tile in the picture.
  db().dao<CategoriesDao>().insertCategory(QStringLiteral("No colour"), QStringLiteral("not a colour"));
  open();
  tap("showAddCategory");
  typeName(QStringLiteral("Garden"));
  // The width goes into the file name, giving onboarding_categories_1280 and
  // onboarding_categories_420.
  for (const QSize size : {QSize(1280, 1500), QSize(420, 1700)}) {
    nav->resize(size);
    pumpEvents();
    saveGalleryShot(nav.get(), QStringLiteral("onboarding_categories_%1").arg(size.width()));
  }
}

}  // namespace
}  // namespace cw::test
