/*
 * Checks how the categories step decides which categories start hidden, which flags it writes on
 * save and which custom names it accepts. The fixture opens a fresh account and logs updates of
 * `user_hidden` through a temporary trigger, so tests can see the writes themselves and not just
 * the final values. `categoriesLoad` yields the lists and the hidden set, and `categoriesSave`
 * takes that set back, stores the differences and completes the step. Whether the step is already
 * recorded as complete changes what a load returns, so several tests mark it first.
 */
#include <gtest/gtest.h>

#include <QMap>

#include "core/database/app_database.h"
#include "core/database/daos/categories_dao.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "features/onboarding/step_categories_onboarding/step_categories_onboarding_handler.h"
#include "onboarding_fixture.h"

namespace cw::test {
namespace {

// "loan-repayments" would sit beside "Loan Payments" as a second loan category.
const QStringList kExcluded{"internal-transfer", "split",           "cashback",       "refund",
                            "return",            "statement-credit", "loan-repayments"};
// With no card, loan, goal or investment account, a first load proposes these four as hidden.
const QStringList kAutoOff{"cc-payments", "loan-payments", "savings-transfers", "investments"};

class CategoriesStepHandler : public OnboardingTest {
 protected:
  CategoriesStepHandler() {
    // The account must exist before the next statements, because `db()` dereferences the session
    // this opens.
    EXPECT_EQ(provider.initializeAccount(), std::nullopt);
    // Every flag write lands in this list.
    db().customStatement(QStringLiteral("CREATE TEMP TABLE flag_writes (id TEXT)"));
    // SQLite fires this trigger for an update that names the column, even when the value stays the
    // same. A needless write of an unchanged flag is therefore logged too, while inserting a
    // category is not.
    db().customStatement(QStringLiteral("CREATE TEMP TRIGGER log_flags AFTER UPDATE OF user_hidden ON categories "
                                        "BEGIN INSERT INTO flag_writes VALUES (NEW.id); END"));
  }
  AppDatabase& db() const { return AppSession::current()->database(); }
  // Returned in the order written, and a flag written twice appears twice, so comparing with an
  // exact list also rules out repeated writes.
  QStringList flagWrites() const {
    QStringList ids;
    for (const QueryRow& r : db().customSelect(QStringLiteral("SELECT id FROM flag_writes ORDER BY rowid")))
      ids << r.text(QStringLiteral("id"));
    return ids;
  }
  // The id must exist, since `front()` is called on the result unchecked.
  bool userHidden(const QString& id) const {
    return db().customSelect(QStringLiteral("SELECT user_hidden FROM categories WHERE id = ?"), {id}).front().integer(
               QStringLiteral("user_hidden")) == 1;
  }
  void addCard() {
    NewCreditCard card;
    card.name = QStringLiteral("Everyday Visa");
    db().dao<CreditCardsDao>().insertCard(card);
  }
};

TEST_F(CategoriesStepHandler, FirstVisitSwitchesOffWhatHasNoCardLoanOrGoal) {
  const CategoriesLoad load = categoriesLoad(db());
  // Without this, an empty list would let the loop below pass having checked nothing.
  ASSERT_FALSE(load.systemCategories.empty());
  for (const Category& c : load.systemCategories) EXPECT_FALSE(kExcluded.contains(c.id)) << c.id.toStdString();
  for (const QString& id : kAutoOff) EXPECT_TRUE(load.hidden.contains(id)) << id.toStdString();
  EXPECT_TRUE(load.customCategories.empty());

  // The loaded set is passed back unchanged, yet four flags are written: on a first visit it is a
  // proposal that differs from what the database stores.
  categoriesSave(db(), provider, load.hidden, load.systemCategories);
  QStringList written = flagWrites();
  // Both lists are sorted because the order of the writes is not part of the expectation.
  written.sort();
  QStringList expected = kAutoOff;
  expected.sort();
  EXPECT_EQ(written, expected);
  for (const QString& id : kAutoOff) EXPECT_TRUE(userHidden(id));
  const auto step = db().dao<OnboardingDao>().getStep(QStringLiteral("categories_setup"));
  ASSERT_TRUE(step);
  EXPECT_EQ(step->completed, 1);
}

TEST_F(CategoriesStepHandler, AVisibleCardKeepsCardPaymentsOn) {
  // The card has to be in place before the load, which works out the hidden set from the data at
  // that moment.
  addCard();
  const CategoriesLoad load = categoriesLoad(db());
  EXPECT_FALSE(load.hidden.contains(QStringLiteral("cc-payments")));
  EXPECT_TRUE(load.hidden.contains(QStringLiteral("loan-payments")));
}

TEST_F(CategoriesStepHandler, InvestmentsStartOnOnlyWithAVisibleInvestmentAccount) {
  // Loads afresh on each call, so the same check can be repeated after each change to the account
  // table.
  const auto investmentsOff = [&] { return categoriesLoad(db()).hidden.contains(QStringLiteral("investments")); };
  EXPECT_TRUE(investmentsOff());
  // The final 1 is `is_hidden`: the account starts out archived, and the update below makes it
  // visible.
  db().customStatement(QStringLiteral("INSERT INTO investment_accounts (id, name, account_type, last_modified, is_hidden) "
                                      "VALUES ('i1', 'Brokerage', 'brokerage', 0, 1)"));
  EXPECT_TRUE(investmentsOff()) << "an archived account counts as none";
  db().customStatement(QStringLiteral("UPDATE investment_accounts SET is_hidden = 0"));
  EXPECT_FALSE(investmentsOff());
}

TEST_F(CategoriesStepHandler, OffersOneLoanCategory) {
  QStringList names;
  for (const Category& c : categoriesLoad(db()).systemCategories)
    if (c.name.contains(QStringLiteral("Loan"))) names << c.name;
  EXPECT_EQ(names, QStringList{QStringLiteral("Loan Payments")});
}

TEST_F(CategoriesStepHandler, ARecordedStepFollowsOnlyTheStoredFlags) {
  // Once the step is recorded, the automatic proposal no longer applies. There is still no card
  // here, yet `cc-payments` is absent from the expected set, which holds just the flag stored on
  // the next line.
  db().dao<OnboardingDao>().markComplete(QStringLiteral("categories_setup"));
  db().dao<CategoriesDao>().setCategoryUserHidden(QStringLiteral("loan-payments"), true);
  const CategoriesLoad load = categoriesLoad(db());
  EXPECT_EQ(load.hidden, QSet<QString>{QStringLiteral("loan-payments")});
}

TEST_F(CategoriesStepHandler, SaveWritesOnlyChangedFlagsAndNeverTheExcludedOnes) {
  db().dao<OnboardingDao>().markComplete(QStringLiteral("categories_setup"));
  CategoriesLoad load = categoriesLoad(db());
  // Unchanged set: nothing is written.
  categoriesSave(db(), provider, load.hidden, load.systemCategories);
  EXPECT_TRUE(flagWrites().isEmpty());
  // An excluded category slipped into both lists is still left alone.
  QMap<QString, bool> before;
  for (const Category& c : db().dao<CategoriesDao>().categories())
    if (kExcluded.contains(c.id)) {
      // The load leaves these categories out, so they are added by hand to test that the save
      // filters them itself.
      load.systemCategories.push_back(c);
      before[c.id] = c.userHidden == 1;
    }
  // The map has one key per id, so equal sizes show that all seven excluded ids exist in the
  // database; a misspelt id would otherwise go unnoticed.
  ASSERT_EQ(before.size(), kExcluded.size());
  QSet<QString> hidden = load.hidden;
  for (const QString& id : kExcluded) hidden.insert(id);
  hidden.insert(QStringLiteral("loan-payments"));
  categoriesSave(db(), provider, hidden, load.systemCategories);
  // Eight ids were added to the hidden set, seven excluded ones and `loan-payments`, and just the
  // last reaches the database.
  EXPECT_EQ(flagWrites(), QStringList{QStringLiteral("loan-payments")});
  for (const QString& id : kExcluded) EXPECT_EQ(userHidden(id), before[id]) << id.toStdString();
}

TEST_F(CategoriesStepHandler, AddRefusesATakenNameInAnyCase) {
  CategoriesDao& dao = db().dao<CategoriesDao>();
  dao.setCategoryUserHidden(QStringLiteral("loan-payments"), true);
  const QString own = dao.insertCategory(QStringLiteral("Hobbies"), QStringLiteral("#E91E63"));
  dao.setCategoryUserHidden(own, true);
  // Covers a hidden system category in lower case, a hidden category of the user's own in upper
  // case, and an excluded name with spaces around it. Hiding a category does not free its name.
  for (const char* taken : {"loan payments", "HOBBIES", "  Internal Transfer "}) {
    const CategoriesAddResult r = categoriesAddCustom(db(), QStringLiteral("#1ABC9C"), QLatin1String(taken));
    EXPECT_FALSE(r.ok) << taken;
    EXPECT_FALSE(r.updatedCustom) << taken;
  }
  const CategoriesAddResult r = categoriesAddCustom(db(), QStringLiteral("#1ABC9C"), QStringLiteral("Pets"));
  // Must hold before `updatedCustom` is dereferenced below, since a refused name leaves it empty.
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.updatedCustom->size(), 1u);  // the picker-hidden own category is not listed
  EXPECT_EQ(r.updatedCustom->front().name, QStringLiteral("Pets"));
  EXPECT_EQ(r.updatedCustom->front().color, QStringLiteral("#1ABC9C"));
}

}  // namespace
}  // namespace cw::test
