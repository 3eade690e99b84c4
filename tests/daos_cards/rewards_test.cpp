/*
 * Checks how a card's reward rates become the note stored on the card, the reward total of its
 * charges and the lists that compare cards. Rates are added through one helper and the note is
 * read back from the database, so the tests see what was really saved. Adding or soft-deleting a
 * rate rewrites the note, while updating one does not until regenerateRewardsNote is called. A
 * category rate without a category serves as the card's base rate, shown as "Everything Else".
 */
#include "cards_fixture.h"

using namespace cw;
using namespace cw::test;

namespace {

class CardRewardsTest : public CardsTest {
 protected:
  QString c = card("Card");
  // Reads the stored row afresh on each call. The result is dereferenced unchecked, so the card
  // must exist.
  std::optional<QString> note(const QString& cardId) {
    return db.selectOne<CreditCard>("WHERE id = ?", {cardId})->rewardsNote;
  }
  // The braces fill the new rate by position, so the order of its fields matters here.
  QString rate(const QString& cardId, const QString& type, double pct, const std::optional<QString>& categoryId = {},
               const std::optional<QString>& site = {}, const QString& unit = "percent") {
    return cards.insertRewardRate({cardId, type, pct, categoryId, site, std::nullopt, std::nullopt, unit});
  }
};

TEST_F(CardRewardsTest, NoteTexts) {
  category("dining-r", "Dining");
  category("travel-r", "Travel");
  rate(c, "category", 3, QStringLiteral("dining-r"));
  rate(c, "category", 1);
  const QString site = rate(c, "site", 5, std::nullopt, QStringLiteral("Amazon"));
  EXPECT_EQ(note(c), "3% Dining | 1% Everything Else | 5% Amazon");

  const QString other = card("Miles");
  rate(other, "category", 2, QStringLiteral("travel-r"), std::nullopt, "points");
  // The multiplier is shown to one decimal, 1.34 as 1.3x, and a whole number like 2 without any.
  rate(other, "category", 1.34, std::nullopt, std::nullopt, "miles");
  EXPECT_EQ(note(other), "2x pts Travel | 1.3x miles Everything Else");

  cards.softDeleteRewardRate(site);
  EXPECT_EQ(note(c), "3% Dining | 1% Everything Else");
  for (const auto& r : cards.rewardRatesForCard(c)) cards.softDeleteRewardRate(r.id);
  // With the last rate gone the note is null, not an empty text.
  EXPECT_FALSE(note(c));
}

TEST_F(CardRewardsTest, RateOfAMissingCategoryIsLabelledByItsSiteOrAsTheBaseRate) {
  // No category with this id is stored, and there is no site to name instead.
  rate(c, "category", 2.5, QStringLiteral("gone"));
  EXPECT_EQ(note(c), "2.5% Everything Else");
  const auto groups = cards.rewardsByCategory();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].label, "Everything Else");
  EXPECT_EQ(groups[0].cards[0].rewardPercent, 2.5);
}

TEST_F(CardRewardsTest, TotalUsesBestCategoryRateElseBaseRate) {
  category("dining-r", "Dining");
  const qint64 since = localMs(2024, 6, 1);
  // The merchant is the same "Shop" as the site rate below, so a site rate wrongly applied would
  // show in the total.
  auto spend = [&](double amount, const std::optional<QString>& categoryId, qint64 date) {
    NewCcCharge ch{amount, c, date, "Shop", categoryId};
    return cards.insertCharge(ch);
  };
  EXPECT_EQ(cards.rewardsTotalForCard(c, since), 0.0);
  spend(100, QStringLiteral("dining-r"), since);  // exactly at the since time counts
  EXPECT_EQ(cards.rewardsTotalForCard(c, since), 0.0);  // no rate at all earns nothing
  rate(c, "category", 2, QStringLiteral("dining-r"));
  rate(c, "category", 3, QStringLiteral("dining-r"));
  rate(c, "category", 1);
  rate(c, "site", 20, std::nullopt, QStringLiteral("Shop"));  // site rates never apply
  // Without a category it earns the base rate, 1% of 100 = 1; the hand-set 50 would have made it
  // 50.
  const QString manual = spend(100, std::nullopt, since + 1);
  cards.updateChargeRewardPercent(manual, 50);  // nor hand-set percents
  // A refund takes nothing away: at the base rate it would have cost 0.5. The two charges of 1000,
  // one a millisecond too early and one hidden, would have added 10 each.
  spend(-50, std::nullopt, since + 2);
  spend(1000, std::nullopt, since - 1);
  cards.hideCharge(spend(1000, std::nullopt, since + 3));
  EXPECT_DOUBLE_EQ(cards.rewardsTotalForCard(c, since), 4.0);  // 3 + 1
}

TEST_F(CardRewardsTest, GroupingsSkipHiddenCardsAndOrderByCardThenPercent) {
  const QString archived = card("Archived");
  const QString alpha = card("Alpha");
  category("dining-r", "Dining");
  // The highest base rate of all, so it would lead "Everything Else" if archived cards were not
  // skipped.
  rate(archived, "category", 9);
  rate(alpha, "category", 1);
  rate(alpha, "category", 4, QStringLiteral("dining-r"));
  rate(c, "category", 2, QStringLiteral("dining-r"));
  cards.archiveCard(archived);

  const auto groups = cards.cardsWithRewardRates();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].cardName, "Alpha");
  ASSERT_EQ(groups[0].rates.size(), 2u);
  // Alpha's 4% comes first although its 1% was inserted before it.
  EXPECT_EQ(groups[0].rates[0].categoryName, "Dining");
  EXPECT_EQ(groups[1].cardId, c);

  const auto byLabel = cards.rewardsByCategory();
  ASSERT_EQ(byLabel.size(), 2u);
  EXPECT_EQ(byLabel[0].label, "Dining");
  ASSERT_EQ(byLabel[0].cards.size(), 2u);
  EXPECT_EQ(byLabel[0].cards[0].cardId, alpha);  // 4 before 2
  EXPECT_EQ(byLabel[1].label, "Everything Else");
  EXPECT_EQ(byLabel[1].cards.size(), 1u);
  // Archiving only hides the card from the groupings; its rates are still stored and can be read
  // by card.
  EXPECT_EQ(cards.rewardRatesForCard(archived).size(), 1u);
}

TEST_F(CardRewardsTest, UpdateClearsSiteUrlAndLeavesTheNoteToTheCaller) {
  const QString id = cards.insertRewardRate(
      {c, "site", 5, std::nullopt, QStringLiteral("Shop"), QStringLiteral("https://shop.example"), std::nullopt});
  // The update carries no site URL, and the stored one is cleared. The result is the number of
  // rows changed.
  EXPECT_EQ(cards.updateRewardRate({id, std::nullopt, QStringLiteral("Shop"), QStringLiteral("n"), "points", 3}), 1);
  const auto stored = db.selectOne<CcRewardRate>("WHERE id = ?", {id});
  EXPECT_FALSE(stored->siteUrl);
  EXPECT_EQ(stored->rewardUnit, "points");
  // Still the text written by the insert, although the stored rate is now 3 points.
  EXPECT_EQ(note(c), "5% Shop");
  cards.regenerateRewardsNote(c);
  EXPECT_EQ(note(c), "3x pts Shop");
  // An unknown id is reported as 0 rows, not as an error.
  EXPECT_EQ(cards.updateRewardRate({"missing"}), 0);
  EXPECT_EQ(cards.linkRewardRateCategory("missing", std::nullopt), 0);
}

}  // namespace
