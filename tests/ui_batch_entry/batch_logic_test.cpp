// The batch grid's row rules, totals, defaults, offered categories and
// learned-merchant suggestions.
#include <gtest/gtest.h>

#include "features/expenses/batch_entry_logic.h"

using namespace cw;

namespace {

// The amount stays text, as the user would type it, so amount() and the validity rules do their
// own parsing in these tests. Fields not named here keep the defaults of BatchRowData.
BatchRowData rowOf(const QString& merchant, const QString& amount, bool income = false, bool pending = false) {
  BatchRowData r;
  r.merchant = merchant;
  r.amountText = amount;
  r.isIncome = income;
  r.isPending = pending;
  return r;
}

// The parsed field is what amount() should return, which is 0 for text that is not a number.
struct RowRuleCase {
  const char* merchant;
  const char* amount;
  double parsed;
  bool valid;
  bool empty;
};

// A row is valid with a name that is not blank and an amount above zero, and empty when both texts
// are blank. The two are not opposites: "Cafe" with no amount is neither. "-5" does parse to -5
// and is still not valid, so a credit is marked by its flag and not by a minus sign.
TEST(BatchRowRules, AmountValidityAndEmptiness) {
  const RowRuleCase cases[] = {
      {"Cafe", "1,234.50", 1234.5, true, false},
      {"Cafe", " 12.5 ", 12.5, true, false},
      {"Cafe", "abc", 0, false, false},
      {"Cafe", "0", 0, false, false},
      {"Cafe", "", 0, false, false},
      {"   ", "12", 12, false, false},
      {"", "", 0, false, true},
      {"  ", "  ", 0, false, true},
      {"Refund", "-5", -5, false, false},
  };
  for (const RowRuleCase& c : cases) {
    const BatchRowData r = rowOf(QString::fromUtf8(c.merchant), QString::fromUtf8(c.amount));
    SCOPED_TRACE(std::string(c.merchant) + " / " + c.amount);
    EXPECT_DOUBLE_EQ(r.amount(), c.parsed);
    EXPECT_EQ(r.isValid(), c.valid);
    EXPECT_EQ(r.isEmpty(), c.empty);
  }
}

// An empty string in the shown list means that the bar leaves that figure out.
struct TotalsCase {
  const char* name;
  std::vector<BatchRowData> rows;
  QStringList shown;  // in, out, pending, zero, valid
  QString button;
  bool enabled;
};

// Totals add up amounts whether or not the row is valid, while the button counts valid rows only.
// With 4.25, a nameless 3 and "abc", out is 4.25 + 3 + 0 = 7.25 but only one row can be saved. A
// pending expense goes to pending in place of out; pending income still counts as in. An amount of
// 0.004 is valid and savable although it is too small to show.
TEST(BatchTotals, TextsForMixedRows) {
  const TotalsCase cases[] = {
      {"pending expense and income",
       {rowOf("Rent", "10", false, true), rowOf("Refund", "5", true)},
       {"+ $5.00", "- $0.00", "- $10.00", "", ""},
       "Save All (2)",
       true},
      {"income pending counts as in",
       {rowOf("Pay", "7", true, true), rowOf("Cafe", "3")},
       {"+ $7.00", "- $3.00", "", "", ""},
       "Save All (2)",
       true},
      {"one valid of three",
       {rowOf("Cafe", "4.25"), rowOf("", "3"), rowOf("Deli", "abc")},
       {"", "- $7.25", "", "", "1 / 3 valid"},
       "Save All (1)",
       true},
      {"nothing valid",
       {rowOf("", "")},
       {"", "", "", "$0.00", "0 / 1 valid"},
       "Save All",
       false},
      {"below half a cent shows no figure",
       {rowOf("Cafe", "0.004")},
       {"", "", "", "$0.00", ""},
       "Save All (1)",
       true},
      {"no rows", {}, {"", "", "", "$0.00", ""}, "Save All", false},
  };
  for (const TotalsCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<const BatchRowData*> rows;
    // The totals take pointers, so the rows stay in the case table, which lives until the end of
    // the test.
    for (const BatchRowData& r : c.rows) rows.push_back(&r);
    const BatchTotalsTexts t = batchTotalsTexts(batchTotals(rows), false);
    EXPECT_EQ((QStringList{t.in, t.out, t.pending, t.zero, t.valid}), c.shown);
    EXPECT_EQ(t.saveLabel, c.button);
    EXPECT_EQ(t.saveEnabled, c.enabled);
  }
  // A running Save All disables the button.
  const BatchRowData valid = rowOf("Cafe", "3");
  // The row is valid, so only the saving flag passed as true can turn the button off.
  EXPECT_FALSE(batchTotalsTexts(batchTotals({&valid}), true).saveEnabled);
}

// An empty optional means that the row is left alone, and a string is the name to put in. The old
// default is matched exactly, so "cafe" and "Cafe 2" count as the user's own text, while a name of
// blanks counts as not filled in.
TEST(BatchDefaults, NewNameFillsBlankAndOldDefaultRowsOnly) {
  struct Case {
    const char* merchant;
    std::optional<QString> after;
  };
  const Case cases[] = {
      {"Cafe", QStringLiteral("Deli")}, {"", QStringLiteral("Deli")},  {"   ", QStringLiteral("Deli")},
      {"cafe", std::nullopt},           {"Cafe 2", std::nullopt},      {"Grocer", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.merchant);
    EXPECT_EQ(defaultNameFor(QString::fromUtf8(c.merchant), QStringLiteral("Cafe"), QStringLiteral("Deli")), c.after);
  }
  // An unchanged name leaves every row; clearing it empties the rows showing it.
  EXPECT_EQ(defaultNameFor(QString(), QStringLiteral("Cafe"), QStringLiteral("Cafe")), std::nullopt);
  // The result here holds an empty string, which clears the row, and must not be confused with an
  // empty optional, which would leave "Cafe" standing.
  EXPECT_EQ(defaultNameFor(QStringLiteral("Cafe"), QStringLiteral("Cafe"), QString()), QString());
  EXPECT_FALSE(BatchDefaults{}.isActive());
  // The pending flag alone makes the defaults active, even without a name.
  EXPECT_TRUE((BatchDefaults{QString(), true}).isActive());
}

Category categoryOf(const QString& id, const QString& name, qint64 system, qint64 hidden,
                    const std::optional<QString>& group) {
  Category c;
  c.id = id;
  c.name = name;
  c.isSystem = system;
  c.userHidden = hidden;
  c.budgetGroup = group;
  return c;
}

QStringList ids(const std::vector<Category>& list) {
  QStringList out;
  for (const Category& c : list) out << c.id;
  return out;
}

// Coffee has no budget group and is offered to both kinds of row. Gift has none either but is kept
// for income rows because of its name. Refund is a system category in the income group and appears
// in neither list. Old Hobby is hidden by the user and is still offered to rows that are not
// income.
TEST(BatchCategories, IncomeAndOtherRowsAreOfferedDifferentLists) {
  const std::vector<Category> all = {
      categoryOf("grocery-food", "Grocery & Food", 1, 0, "needs"),
      categoryOf("refund", "Refund", 1, 0, "income"),
      categoryOf("coffee", "Coffee", 0, 0, std::nullopt),
      categoryOf("hidden", "Old Hobby", 0, 1, "discretionary"),
      categoryOf("gift", "Gift", 0, 0, std::nullopt),
      categoryOf("side", "Side Income", 0, 0, "income"),
      categoryOf("tips", "Tips", 0, 0, "income"),
  };
  EXPECT_EQ(ids(offeredBatchCategories(all, true)), (QStringList{"coffee", "gift", "side", "tips"}));
  EXPECT_EQ(ids(offeredBatchCategories(all, false)), (QStringList{"grocery-food", "coffee", "hidden"}));
  EXPECT_TRUE(isBatchCategoryOffered(all, false, QStringLiteral("hidden")));
  EXPECT_FALSE(isBatchCategoryOffered(all, true, QStringLiteral("hidden")));
  EXPECT_FALSE(isBatchCategoryOffered(all, false, QStringLiteral("gift")));
  // A row without a category does not count as having an offered one.
  EXPECT_FALSE(isBatchCategoryOffered(all, false, std::nullopt));
}

MerchantCategoryMapData mapping(const QString& key, const QString& category) {
  MerchantCategoryMapData m;
  m.merchantNormalized = key;
  m.categoryId = category;
  return m;
}

// The cafe key is put at index 2 among nine pizza keys. The search for "Pizza" must skip it, keep
// the order of the list and stop at seven, so it ends with "pizza place 6" and drops 7 and 8.
TEST(BatchSuggestions, ContainsNormalisedTextAtMostSeven) {
  std::vector<MerchantCategoryMapData> maps;
  for (int i = 0; i < 9; ++i) maps.push_back(mapping(QStringLiteral("pizza place %1").arg(i), "food"));
  maps.insert(maps.begin() + 2, mapping(QStringLiteral("corner cafe"), "coffee"));
  EXPECT_TRUE(merchantSuggestions(maps, QStringLiteral("#12")).empty());
  // An empty text is contained in any key, so blank input has to be turned away before the match
  // or it would offer the whole list.
  EXPECT_TRUE(merchantSuggestions(maps, QStringLiteral("   ")).empty());
  const auto pizza = merchantSuggestions(maps, QStringLiteral("Pizza"));
  ASSERT_EQ(pizza.size(), 7u);
  EXPECT_EQ(pizza.front().merchantNormalized, QStringLiteral("pizza place 0"));
  EXPECT_EQ(pizza.back().merchantNormalized, QStringLiteral("pizza place 6"));
  ASSERT_EQ(merchantSuggestions(maps, QStringLiteral("CAFE")).size(), 1u);
  EXPECT_EQ(merchantDisplay(QStringLiteral("joe s pizza")), QStringLiteral("Joe S Pizza"));
  // Only the first letter of each word changes; the double space stays as it is.
  EXPECT_EQ(merchantDisplay(QStringLiteral("a  b")), QStringLiteral("A  B"));
}

}  // namespace
