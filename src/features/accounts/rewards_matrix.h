#pragma once

#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "core/database/daos/cc_models.h"

// Which card to use for which purchase: every card against every reward
// category. Pure, holds no state beyond what it was built from.
namespace cw {

struct RewardsCategory {
  QString id;  // empty for "Everything else"
  QString name;
  bool operator==(const RewardsCategory&) const = default;
};

struct RankedCard {
  QString name;
  std::optional<QString> color;
  double rate = 0;
  QString unit;
};

struct RewardRate {
  double rate = 0;
  QString unit = QStringLiteral("percent");
  bool operator==(const RewardRate&) const = default;
};

class RewardsMatrix {
 public:
  explicit RewardsMatrix(std::vector<CcCardRewardGroup> cards);

  const std::vector<CcCardRewardGroup>& cards() const { return cards_; }
  // The named categories by lower-cased name, then "Everything else" (empty id).
  const std::vector<RewardsCategory>& categories() const { return categories_; }

  // The best rate of the card for the column, else its best flat rate, else 0 %.
  static RewardRate rateFor(const CcCardRewardGroup& card, const QString& columnId);
  // Every card, highest rate first (plain numbers whatever the unit); ties keep card order.
  std::vector<RankedCard> ranked(const QString& columnId) const;

 private:
  std::vector<CcCardRewardGroup> cards_;
  std::vector<RewardsCategory> categories_;
};

// Only category rates not tied to a site count.
bool countsForRewardsMatrix(const CcRewardRateRow& rate);
// "2%", "1.5%", "0%", "3x": no decimals for a whole number, else one.
QString formatRewardRate(double rate, const QString& unit);

}  // namespace cw
