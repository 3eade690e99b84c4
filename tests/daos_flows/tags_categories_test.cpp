/*
 * Checks tags, categories and the merchant-to-category map through their DAOs, each test working
 * on the database of the shared fixture. Tags are linked to transactions by an id plus a type, and
 * the month totals follow those links to expenses, card charges and income. Removal is tested as
 * hiding, so several tests compare what one query still returns with what another leaves out. The
 * last test covers live queries, whose deliveries are collected after pumping events.
 */
#include "daos_accounts/dao_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

using TagsCategoriesTest = DaoTest;

TEST_F(TagsCategoriesTest, TagLinksAreSingleAndMonthTotalsCountOnce) {
  auto& tags = tagsDao(db);
  const QString tag = tags.createTag(" Trip ", "all");
  // An hour before midnight on the last day of the year, local time. Month bounds taken in UTC
  // could push it into January in zones behind UTC, and December must also roll over to the next
  // year.
  const qint64 dec = localMs(2024, 12, 31, 23);
  addExpense("e", 30, dec);
  addExpense("jan", 1000, localMs(2025, 1, 1));
  addExpense("xfer", 500, dec);
  db.customStatement("UPDATE expenses SET transfer_id = 't' WHERE id = 'xfer'");
  db.insert(CcChargesCompanion::insert("c1", "card", "Shop", 50, dec, 1));
  // A negative charge is a refund, so its 20 is added to the incoming side instead of lowering the
  // 50 spent.
  db.insert(CcChargesCompanion::insert("c2", "card", "Refund", -20, dec, 1));
  addReceived("mr", 7, dec);
  // The pair for "e" appears twice on purpose: linking again must not add a second link.
  for (const auto& [id, type] : {std::pair{"e", "expense"}, std::pair{"e", "expense"}, std::pair{"jan", "expense"},
                                 std::pair{"xfer", "expense"}, std::pair{"c1", "cc_charge"},
                                 std::pair{"c2", "cc_charge"}, std::pair{"mr", "income"}})
    tags.addTagToTransaction(tag, id, type);
  EXPECT_EQ(tags.getTagIdsForTransaction("e", "expense"), QStringList({tag}));
  // A duplicate stored before the check existed still counts once.
  db.insert(TransactionTagsCompanion::insert("dup", "e", "expense", tag, 1, 1));
  const auto totals = tags.getTagTotalsForMonth(12, 2024);
  ASSERT_TRUE(totals.contains(tag));
  // Outgoing is expense 30 plus charge 50, incoming is 7 received plus 20 refunded. The 1000 falls
  // in January and the 500 is part of a transfer, so neither counts.
  EXPECT_EQ(totals[tag], (TagMonthTotal{30 + 50, 7 + 20}));
  EXPECT_FALSE(tags.getTagTotalsForMonth(11, 2024).contains(tag));

  // Both links of "e" must go, including the duplicate inserted directly, or the id would still be
  // returned.
  tags.removeTagFromTransaction(tag, "e", "expense");
  EXPECT_TRUE(tags.getTagIdsForTransaction("e", "expense").isEmpty());
  tags.softDeleteTag(tag);
  // Deleting a tag hides the tag but leaves its links, so id lookups still find it while the
  // lookup of full tags does not.
  EXPECT_EQ(tags.getTagIdsForTransaction("jan", "expense"), QStringList({tag}));
  EXPECT_TRUE(tags.getTagsForTransaction("jan").empty());
  EXPECT_EQ(tags.getTransactionIdsWithAnyTag({tag}, "cc_charge"), QSet<QString>({"c1", "c2"}));
}

TEST_F(TagsCategoriesTest, MonthTotalsSkipHiddenLinksHiddenRowsAndOtherMonths) {
  auto& tags = tagsDao(db);
  const QString tag = tags.createTag("Home", "all");
  const qint64 mar = localMs(2025, 3, 10);
  addExpense("kept", 30, mar);
  addExpense("unlinked", 40, mar);
  addExpense("gone", 50, mar);
  addExpense("edge", 70, localMs(2025, 4, 1, 0));  // the first instant of April
  addReceived("in", 15, localMs(2025, 3, 31, 23));
  for (const char* id : {"kept", "unlinked", "gone", "edge"}) tags.addTagToTransaction(tag, id, "expense");
  tags.addTagToTransaction(tag, "in", "income");
  tags.removeTagFromTransaction(tag, "unlinked", "expense");
  db.customStatement("UPDATE expenses SET is_hidden = 1 WHERE id = 'gone'");
  // Of the March expenses, 40 lost its link and 50 is hidden, leaving 30. The month's end is
  // exclusive: income at 23:00 on the 31st counts, while the 70 at midnight goes to April.
  EXPECT_EQ(tags.getTagTotalsForMonth(3, 2025)[tag], (TagMonthTotal{30, 15}));
  EXPECT_EQ(tags.getTagTotalsForMonth(4, 2025)[tag], (TagMonthTotal{70, 0}));
}

TEST_F(TagsCategoriesTest, TagScopeAndRename) {
  auto& tags = tagsDao(db);
  db.customStatement("UPDATE tags SET is_hidden = 1");  // leave out seeded tags
  const QString b = tags.createTag("b", "expense", QStringLiteral("#111111"));
  tags.createTag("a", "all");
  tags.createTag("c", "income");
  QStringList names;
  for (const Tag& t : tags.getAllTagsByScope("expense")) names << t.name;
  // Scope "expense" also takes in tags for "all" but not those for "income". The list is sorted by
  // name, as "b" was created first.
  EXPECT_EQ(names, QStringList({"a", "b"}));
  // An empty colour means leave it unchanged, and the new name is trimmed before it is stored.
  tags.renameTag(b, " bb ", std::nullopt);
  EXPECT_EQ(db.selectOne<Tag>("WHERE id = ?", {b})->color, QString("#111111"));
  EXPECT_EQ(db.selectOne<Tag>("WHERE id = ?", {b})->name, "bb");
}

TEST_F(TagsCategoriesTest, CategoryNamesAndLookup) {
  auto& cats = categoriesDao(db);
  const QString g = cats.insertCategory("groceries ");
  EXPECT_FALSE(cats.isCategoryNameUnique(" Groceries "));
  // Passing the category's own id leaves it out of the comparison, so saving a category under its
  // present name is not a clash.
  EXPECT_TRUE(cats.isCategoryNameUnique(" Groceries ", g));
  const QString dining = cats.insertCategory("Dining");
  EXPECT_EQ(cats.getOrCreateCategoryByName("dining "), dining);
  cats.archiveCategory(dining);
  EXPECT_TRUE(cats.isCategoryNameUnique("dining"));
  // Archiving frees the name, and the lookup then creates a new category instead of reviving the
  // archived one.
  EXPECT_NE(cats.getOrCreateCategoryByName("dining "), dining);
  CategoryBudget budget;
  budget.period = "weekly";
  budget.resetDay = 3;
  cats.setCategoryBudget(g, budget);
  const auto row = *db.selectOne<Category>("WHERE id = ?", {g});
  // Period and reset day are stored even though no amount was given.
  EXPECT_FALSE(row.budgetAmount);
  EXPECT_EQ(row.budgetPeriod, "weekly");
  EXPECT_EQ(row.budgetResetDay, 3);
  cats.setCategoryUserHidden(g, true);
  const auto list = cats.categories();
  EXPECT_EQ(list.front().isSystem, 1);
  // Hidden by the user is not the same as archived: the category stays in this list.
  EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const Category& c) { return c.id == g; }));
}

TEST_F(TagsCategoriesTest, MappingUpsertNeverLetsASuggestionWin) {
  auto& map = merchantCategoryMapDao(db);
  map.upsert("food", "cafe", true);
  // A suggestion cannot displace a confirmed choice, yet it still raises the use count to 2.
  map.upsert("other", "cafe", false);
  auto row = *map.findByNormalized("cafe");
  EXPECT_EQ(row.categoryId, "food");
  EXPECT_EQ(row.userConfirmed, 1);
  EXPECT_EQ(row.useCount, 2);
  // An empty merchant key is ignored, even when confirmed, so the map still holds one entry.
  map.upsert("x", "", true);
  EXPECT_FALSE(map.findByNormalized(""));
  EXPECT_EQ(map.all().size(), 1u);
  map.upsert("s", "sugg", false);
  // Between two unconfirmed suggestions the later one wins.
  map.upsert("t", "sugg", false);
  EXPECT_EQ(map.findByNormalized("sugg")->categoryId, "t");
  map.upsert("u", "sugg", true);
  EXPECT_EQ(map.findByNormalized("sugg")->userConfirmed, 1);
  map.hideAllMappings();
  EXPECT_TRUE(map.all().empty());
}

TEST_F(TagsCategoriesTest, FuzzyMatchNeedsJaccardOfSevenTenths) {
  auto& map = merchantCategoryMapDao(db);
  map.upsert("c7", "abcdefgh", true);  // bigrams ab..gh: 7
  // "abcdefghij" has 9 bigrams: 7 shared, union 9 -> 0.777...
  ASSERT_TRUE(map.findFuzzyMatch("abcdefghij"));
  // "abcdefghijk" has 10 bigrams: 7 shared, union 10 -> exactly 0.7.
  const auto at = map.findFuzzyMatch("abcdefghijk");
  ASSERT_TRUE(at);
  EXPECT_DOUBLE_EQ(at->score, 0.7);
  // 11 bigrams: 7 / 11 < 0.7.
  EXPECT_FALSE(map.findFuzzyMatch("abcdefghijkl"));
  // An empty name has no bigrams to compare and must give no match.
  EXPECT_FALSE(map.findFuzzyMatch(""));
}

// Screens often start a live query from a DAO made on the spot; the query
// must keep working after that DAO object is gone.
TEST_F(TagsCategoriesTest, LiveQueryFromATemporaryDaoOutlivesIt) {
  Deliveries<std::vector<Category>> seen;
  // The temporary DAO is destroyed at the end of this statement, so the query may not depend on
  // that object afterwards.
  Subscription sub = CategoriesDao(db).watchCategories(seen.sink());
  pumpEvents();
  ASSERT_FALSE(seen.values.empty());
  const auto deliveries = seen.values.size();
  const auto before = seen.values.back().size();
  // Written through a different DAO object, so the new delivery has to come from the shared
  // database.
  categoriesDao(db).insertCategory("Garden");
  pumpEvents();
  ASSERT_GT(seen.values.size(), deliveries);
  EXPECT_EQ(seen.values.back().size(), before + 1);
}

}  // namespace
