/*
 * Inserts a fixed table of reward rates through the cards DAO, then has the DAO rebuild the
 * rewards note of each card that got rates. Card ids and the dining category id come from the
 * caller's SeedIds, so the foundation has to be in place before this runs.
 */
#include "features/settings/seed_credit_cards.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"

namespace cw {

int seedCreditCards(AppDatabase& db, const SeedIds& ids) {
  // Holds pointers into `ids` and to literals, so a Rate is valid only during this call.
  struct Rate {
    const QString* card;
    const char* type;
    double percent;
    std::optional<QString> category;
    const char* site;
    const char* notes;
  };
  const QString grocery = QStringLiteral("grocery-food");
  const QString gas = QStringLiteral("gas-transport");
  // Stands for a rate tied to no category: the base rates and the site rates use it.
  const std::optional<QString> none;
  const Rate rates[] = {
      {&ids.sapphireId, "category", 3, grocery, nullptr, nullptr},
      {&ids.sapphireId, "category", 3, ids.diningCatId, nullptr, nullptr},
      {&ids.sapphireId, "category", 2, gas, nullptr, nullptr},
      {&ids.sapphireId, "category", 1, none, nullptr, "Base rate on all other purchases"},
      {&ids.citiId, "category", 2, none, nullptr, "2% on all purchases (1% on buy + 1% on pay)"},
      {&ids.amazonCardId, "site", 5, none, "Amazon", nullptr},
      {&ids.amazonCardId, "category", 2, grocery, nullptr, "Whole Foods"},
      {&ids.amazonCardId, "category", 1, none, nullptr, "Base rate"},
      {&ids.discoverCardId, "category", 5, grocery, nullptr, "Q3 rotating 5% -- grocery & food"},
      {&ids.discoverCardId, "category", 5, QStringLiteral("entertainment"), nullptr, "Q3 rotating 5% -- entertainment"},
      {&ids.discoverCardId, "category", 1, none, nullptr, "Base rate"},
      {&ids.onePayCardId, "site", 5, none, "Walmart", nullptr},
      {&ids.onePayCardId, "category", 2, gas, nullptr, "Gas and travel"},
      {&ids.onePayCardId, "category", 1, none, nullptr, "Base rate on all other purchases"},
  };
  CreditCardsDao& cards = creditCardsDao(db);
  int count = 0;
  for (const Rate& r : rates) {
    NewRewardRate rate;
    rate.cardId = *r.card;
    rate.rewardType = QString::fromLatin1(r.type);
    rate.rewardPercent = r.percent;
    rate.categoryId = r.category;
    // A null site or note leaves the field of NewRewardRate at its default.
    if (r.site) rate.siteName = QString::fromLatin1(r.site);
    if (r.notes) rate.notes = QString::fromUtf8(r.notes);
    cards.insertRewardRate(rate);
    ++count;
  }
  // Runs after the whole table is in, so each note is built once from the card's full set of
  // rates.
  for (const QString* card : {&ids.sapphireId, &ids.citiId, &ids.amazonCardId, &ids.discoverCardId, &ids.onePayCardId})
    cards.regenerateRewardsNote(*card);
  // 4 + 1 + 3 + 3 + 3 = 14, in the order of the cards above.
  return count;
}

}  // namespace cw
