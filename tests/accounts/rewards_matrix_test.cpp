// Which card to use per reward category.
#include <gtest/gtest.h>

#include "features/accounts/rewards_matrix.h"

namespace cw {
namespace {

// With only a percentage given, the row has no category and no site, which makes it the card's
// base rate for everything else.
CcRewardRateRow rate(double pct, std::optional<QString> categoryId = {}, std::optional<QString> name = {},
                     const QString& unit = QStringLiteral("percent"), const QString& type = QStringLiteral("category"),
                     std::optional<QString> site = {}) {
  CcRewardRateRow r;
  r.rewardType = type;
  r.categoryId = std::move(categoryId);
  r.categoryName = std::move(name);
  r.rewardPercent = pct;
  r.rewardUnit = unit;
  r.siteName = std::move(site);
  return r;
}

// The order of the rates is kept, and it matters: the first of two equal rates decides the unit.
CcCardRewardGroup rewardCard(const QString& name, std::vector<CcRewardRateRow> rates) {
  CcCardRewardGroup g;
  g.cardId = name.toLower();
  g.cardName = name;
  g.cardColor = QStringLiteral("#336699");
  g.rates = std::move(rates);
  return g;
}

// Flattens a ranking into strings such as "B 2%", so one comparison covers the order, the rate and
// the unit.
QStringList names(const std::vector<RankedCard>& r) {
  QStringList out;
  for (const RankedCard& c : r) out << c.name + QLatin1Char(' ') + formatRewardRate(c.rate, c.unit);
  return out;
}

QStringList columns(const RewardsMatrix& m) {
  QStringList out;
  for (const RewardsCategory& k : m.categories()) out << k.name;
  return out;
}

TEST(RewardsMatrix, FormatRewardRate) {
  EXPECT_EQ(formatRewardRate(2, "percent"), "2%");
  EXPECT_EQ(formatRewardRate(1.5, "percent"), "1.5%");
  EXPECT_EQ(formatRewardRate(0, "percent"), "0%");
  EXPECT_EQ(formatRewardRate(3, "points"), "3x");
}

TEST(RewardsMatrix, ColumnsSortByLowerCasedNameWithEverythingElseLast) {
  // The category x has no name, so its column is called Category. Sorting ignores case; by plain
  // character codes Groceries would come before dining.
  const RewardsMatrix m({rewardCard("A", {rate(2, "g", "Groceries"), rate(3, "d", "dining"), rate(1, "x")}),
                         rewardCard("B", {rate(1, "g", "Groceries"), rate(4)})});
  EXPECT_EQ(columns(m), (QStringList{"Category", "dining", "Groceries", "Everything Else"}));
  // The last column has an empty id, the same key that ranked("") looks up.
  EXPECT_TRUE(m.categories().back().id.isEmpty());
  // A later name for the same id wins; other types and site rates are left out.
  const RewardsMatrix renamed(
      {rewardCard("A", {rate(2, "g", "Food"), rate(9, "s", "Shop", "percent", "category", "Site"),
                        rate(9, "r", "Rotating", "percent", "rotating")}),
       rewardCard("B", {rate(1, "g", "Groceries")})});
  // Card B's Groceries replaces card A's Food because both rows carry the id g.
  EXPECT_EQ(columns(renamed), (QStringList{"Groceries", "Everything Else"}));
  EXPECT_EQ(columns(RewardsMatrix({})), QStringList{"Everything Else"});
}

TEST(RewardsMatrix, RankingPerColumn) {
  const CcCardRewardGroup a = rewardCard("A", {rate(3, "dining", "Dining"), rate(1)});
  const CcCardRewardGroup b = rewardCard("B", {rate(2)});
  const CcCardRewardGroup c = rewardCard("C", {rate(5, "travel", "Travel")});
  const RewardsMatrix m({a, b, c});
  // B has no dining rate, so its base rate of 2 stands in; C has neither a dining nor a base rate
  // and ranks last with 0.
  EXPECT_EQ(names(m.ranked("dining")), (QStringList{"A 3%", "B 2%", "C 0%"}));
  EXPECT_EQ(names(m.ranked("")), (QStringList{"B 2%", "A 1%", "C 0%"}));
  EXPECT_EQ(names(m.ranked("travel")), (QStringList{"C 5%", "B 2%", "A 1%"}));
  EXPECT_EQ(RewardsMatrix::rateFor(a, "travel"), (RewardRate{1, "percent"}));
  // Ties keep card order; plain numbers decide whatever the unit.
  const RewardsMatrix tie({rewardCard("First", {rate(2)}), rewardCard("Second", {rate(2)})});
  EXPECT_EQ(names(tie.ranked("")), (QStringList{"First 2%", "Second 2%"}));
  const RewardsMatrix units({rewardCard("Cash", {rate(2.5)}), rewardCard("Points", {rate(3, {}, {}, "points")})});
  // No conversion between units takes place: 3 points beat 2.5 percent because 3 > 2.5.
  EXPECT_EQ(names(units.ranked("")), (QStringList{"Points 3x", "Cash 2.5%"}));
}

TEST(RewardsMatrix, BestRateFirstMetWinsAndSiteOnlyCardsCountZero) {
  CcRewardRateRow first = rate(2, "g", "Groceries", "points");
  CcRewardRateRow second = rate(2, "g", "Groceries", "percent");
  // Both rates are 2, so the answer shows which row was kept: the first one, in points.
  EXPECT_EQ(RewardsMatrix::rateFor(rewardCard("A", {first, second}), "g"), (RewardRate{2, "points"}));
  const CcCardRewardGroup sites = rewardCard("Sites", {rate(5, {}, {}, "percent", "category", "Shop")});
  // The 5 percent holds only at the named site, so it does not serve as a base rate.
  EXPECT_EQ(RewardsMatrix::rateFor(sites, ""), (RewardRate{0, "percent"}));
  const RewardsMatrix m({sites});
  EXPECT_EQ(names(m.ranked("")), QStringList{"Sites 0%"});
}

}  // namespace
}  // namespace cw
