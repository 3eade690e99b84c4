/*
 * Checks how merchant text is reduced to a plain lower-case form, how a text is split into
 * character pairs, and which category name a text contains as a keyword.
 */
#include <gtest/gtest.h>

#include "../../shared/qt_print.h"

#include "core/utils/merchant_normalizer.h"

using namespace cw;

// A company ending goes only when a word stands before it: "Bank & Co" becomes "bank", but "Co"
// and "Disco" stay. Dropped characters leave no gap, so "7-Eleven" gives "7eleven".
TEST(NormalizeMerchant, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"STARBUCKS #1234", "starbucks"},
      {"Joe's Pizza No. 5, LLC", "joes pizza"},
      {"Café Rio", "caf rio"},
      {"acme co inc", "acme"},
      {"Acme Corp.", "acme"},
      {"Target # 42 Store", "target store"},
      {"Shop no52", "shop"},
      {"Casino5 Royale", "casino5 royale"},  // "no" inside a word stays
      {"No. 9 Bistro", "bistro"},
      {"  Whole\t\tFoods   Market \n", "whole foods market"},
      {"Costco Wholesale Ltd", "costco wholesale"},
      {"Trader_Joes", "trader_joes"},
      {"Bank & Co", "bank"},
      {"Co", "co"},
      {"Disco", "disco"},
      {"ACME INC LLC", "acme"},
      {"ACME LLC INC", "acme llc"},  // each ending is checked once, in order
      {"7-Eleven #3321", "7eleven"},
      {"Gas\u00a0Station #12", "gas station"},
      {"Netflix.com", "netflixcom"},
      {"#", ""},
      {"", ""},
  };
  // The table holds an accented letter and a no-break space, so it must be read as UTF-8.
  for (const auto& [in, expected] : cases) EXPECT_EQ(normalizeMerchant(QString::fromUtf8(in)), expected) << in;
}

// Text too short for a pair yields itself, so even empty text gives a set of one.
TEST(Bigrams, AllTwoCharacterSubstrings) {
  EXPECT_EQ(bigrams("abc"), (QSet<QString>{"ab", "bc"}));
  EXPECT_EQ(bigrams("aaaa"), (QSet<QString>{"aa"}));
  EXPECT_EQ(bigrams("a"), (QSet<QString>{"a"}));
  EXPECT_EQ(bigrams(""), (QSet<QString>{""}));
  EXPECT_EQ(bigrams("ab"), (QSet<QString>{"ab"}));
}

TEST(IndexMatchCategoryByKeyword, Table) {
  // Results are positions in this list. "  Coffee  " matches despite its padding, and "Al" does
  // not match "Al's Diner".
  const QStringList names{"Groceries", "Gas", "Fast Food", "Al", "  Coffee  "};
  const std::pair<const char*, int> cases[] = {
      {"Shell Gas 123", 1}, {"Gasoline", -1},   {"Fast Food Express", 2}, {"FAST FOOD", 2},
      {"fastfood", -1},     {"Al's Diner", -1}, {"coffee-house", 4},      {"Whole Groceries", 0},
      {"   ", -1},          {"", -1},           {"gas/coffee", 1},        {"Gas3Station", 1}};
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(indexMatchCategoryByKeyword(QString::fromLatin1(text), names), expected) << text;
  }
  EXPECT_EQ(indexMatchCategoryByKeyword("Shell Gas", {}), -1);
}
