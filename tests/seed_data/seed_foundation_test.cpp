/*
 * Checks how seedEnsureFoundation() finds or creates the accounts, cards, categories and tags that
 * the seed data builds on. Each test prepares existing rows or changes them between calls, then
 * compares the returned ids and the row counts. Together they pin the matching rule: a visible row
 * with the exact name, and for tags the scope, is reused, and otherwise a new row is made.
 */
#include "seed_data/seed_fixture.h"

namespace cw::test {
namespace {

using FoundationTest = SeedTest;

TEST_F(FoundationTest, AnEmptyDatabaseGetsEveryRowOnceAndTheSameIdsAfterwards) {
  const auto before = tableCounts();
  const SeedIds ids = seedEnsureFoundation(db);
  // Only differences are compared, since a fresh database already has categories and tags of its
  // own.
  const std::map<QString, qint64> created = {{"bank_accounts", 4}, {"credit_cards", 6}, {"categories", 3}, {"tags", 3}};
  EXPECT_EQ(delta(before, tableCounts()), created);

  const auto afterFirst = tableCounts();
  // Equal ids show that the rows were found again, and the empty delta below that no duplicates
  // were added beside them.
  EXPECT_EQ(seedEnsureFoundation(db), ids);
  EXPECT_TRUE(delta(afterFirst, tableCounts()).empty());

  // The rows carry their seed values.
  const auto checking = db.selectOne<BankAccount>("WHERE id = ?", {ids.checkingId});
  EXPECT_EQ(checking->name, "Capital One Checking");
  EXPECT_EQ(checking->institutionId, QString("inst-capital-one"));
  EXPECT_EQ(checking->accountTier, QString("primary"));
  const auto hysa = db.selectOne<BankAccount>("WHERE id = ?", {ids.hysaId});
  EXPECT_EQ(hysa->isGoalAccount, 1);
  EXPECT_DOUBLE_EQ(*hysa->apy, 5.0);
  EXPECT_EQ(hysa->sortOrder, 2);
  const auto sapphire = db.selectOne<CreditCard>("WHERE id = ?", {ids.sapphireId});
  EXPECT_DOUBLE_EQ(*sapphire->apr, 0.2099);  // a fraction, not percent
  EXPECT_DOUBLE_EQ(*sapphire->annualFee, 95);
  EXPECT_EQ(sapphire->feeType, QString("annual"));
  const auto autoZone = db.selectOne<CreditCard>("WHERE id = ?", {ids.autoZoneCardId});
  EXPECT_EQ(autoZone->institutionId, QString("inst-synchrony"));
  // The fee is absent, not zero: a stored 0 would make the optional true and fail here.
  EXPECT_FALSE(autoZone->annualFee);
  const auto dining = db.selectOne<Category>("WHERE id = ?", {ids.diningCatId});
  EXPECT_EQ(dining->budgetGroup, QString("discretionary"));
  EXPECT_EQ(dining->color, QString("#E67E22"));
  EXPECT_EQ(db.selectOne<Tag>("WHERE id = ?", {ids.workTagId})->tagScope, QString("income"));
  EXPECT_EQ(rows("tags", "name = 'essential' AND tag_scope = 'expense'"), 1);
}

TEST_F(FoundationTest, OnlyAVisibleRowWithTheExactNameAndScopeIsAdopted) {
  // A hidden seed-named account is passed over; a user's visible one is adopted
  // whatever its other values; a "recurring" tag of another scope does not count.
  auto hidden = BankAccountsCompanion::insert("hidden-savings", "Capital One Savings", nowMs());
  hidden.isHidden = 1;
  db.insert(hidden);
  auto mine = BankAccountsCompanion::insert("my-checking", "Capital One Checking", nowMs());
  // Differs from the seed's idea of this account on purpose, to show that the name decides and not
  // the type.
  mine.accountType = QStringLiteral("savings");
  db.insert(mine);
  db.insert(BankAccountsCompanion::insert("near-miss", "capital one savings", nowMs()));
  const QString incomeRecurring = tagsDao(db).createTag("recurring", "income");

  const SeedIds ids = seedEnsureFoundation(db);
  EXPECT_EQ(ids.checkingId, "my-checking");
  EXPECT_NE(ids.savingsId, "hidden-savings");
  EXPECT_NE(ids.savingsId, "near-miss");
  // The hidden row and the newly created one; the lower-case near miss is not equal to this name
  // and isn't counted.
  EXPECT_EQ(rows("bank_accounts", "name = 'Capital One Savings'"), 2);
  // The tag with the income scope was there first, so a lookup by name alone would have returned
  // it.
  EXPECT_NE(ids.recurringTagId, incomeRecurring);
  EXPECT_EQ(db.selectOne<Tag>("WHERE id = ?", {ids.recurringTagId})->tagScope, QString("expense"));
}

TEST_F(FoundationTest, TheFirstOfTwoVisibleRowsIsUsedAndARenamedRowIsReplaced) {
  const SeedIds first = seedEnsureFoundation(db);
  // Lookup goes by name, not by a remembered id, so after the rename the card counts as missing
  // and a new one is made. The untouched card checked below keeps its id.
  db.customStatement("UPDATE credit_cards SET name = 'My Citi' WHERE id = ?", {first.citiId});
  const SeedIds second = seedEnsureFoundation(db);
  EXPECT_NE(second.citiId, first.citiId);
  EXPECT_EQ(second.sapphireId, first.sapphireId);

  // A second visible "Shopping" beside the seed one: the query's first stays.
  categoriesDao(db).insertCategory("Shopping");
  EXPECT_EQ(seedEnsureFoundation(db).shoppingCatId, first.shoppingCatId);
}

}  // namespace
}  // namespace cw::test
