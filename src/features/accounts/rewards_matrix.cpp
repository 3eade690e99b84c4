/*
 * Works out which card pays best in a reward category. The constructor derives the columns from
 * the cards once, and ranked() asks rateFor() about each stored card and sorts the answers.
 * countsForRewardsMatrix() filters both the columns and the rates, so a rate that is left out of
 * the ranking cannot add a column either.
 */
#include "features/accounts/rewards_matrix.h"

#include <algorithm>
#include <cmath>

#include "core/utils/reward_rate_format.h"

namespace cw {

bool countsForRewardsMatrix(const CcRewardRateRow& rate) {
  return rate.rewardType == QLatin1String("category") && !rate.siteName;
}

RewardsMatrix::RewardsMatrix(std::vector<CcCardRewardGroup> cards) : cards_(std::move(cards)) {
  std::vector<std::pair<QString, QString>> named;  // id, name; first-seen order
  for (const CcCardRewardGroup& card : cards_)
    for (const CcRewardRateRow& r : card.rates) {
      if (!countsForRewardsMatrix(r) || !r.categoryId) continue;
      const QString name = r.categoryName.value_or(QStringLiteral("Category"));
      auto it = std::find_if(named.begin(), named.end(), [&](const auto& e) { return e.first == *r.categoryId; });
      if (it == named.end()) named.emplace_back(*r.categoryId, name);
      else it->second = name;  // a later name for the same id wins
    }
  // Stable, so names that differ only in case stay in first-seen order. The base column is
  // appended after the sort and so stays last whatever the names are.
  std::stable_sort(named.begin(), named.end(),
                   [](const auto& a, const auto& b) { return a.second.toLower() < b.second.toLower(); });
  for (const auto& [id, name] : named) categories_.push_back({id, name});
  categories_.push_back({QString(), QString::fromLatin1(kBaseRewardLabel)});
}

RewardRate RewardsMatrix::rateFor(const CcCardRewardGroup& card, const QString& columnId) {
  const CcRewardRateRow* bestCategory = nullptr;
  const CcRewardRateRow* bestFlat = nullptr;
  for (const CcRewardRateRow& r : card.rates) {
    if (!countsForRewardsMatrix(r)) continue;
    // The base rate's column (the empty id) matches no category rate.
    if (r.categoryId && (columnId.isEmpty() || *r.categoryId != columnId)) continue;
    // A category match wins even when it is lower: a flat 2 and a matching category rate of 1 give
    // 1. Rates without a category id compete in the flat slot for every column.
    const CcRewardRateRow*& slot = r.categoryId ? bestCategory : bestFlat;
    if (!slot || r.rewardPercent > slot->rewardPercent) slot = &r;  // the first met wins a tie
  }
  if (const CcRewardRateRow* r = bestCategory ? bestCategory : bestFlat) return {r->rewardPercent, r->rewardUnit};
  return {};
}

std::vector<RankedCard> RewardsMatrix::ranked(const QString& columnId) const {
  std::vector<RankedCard> out;
  out.reserve(cards_.size());
  for (const CcCardRewardGroup& card : cards_) {
    const RewardRate r = rateFor(card, columnId);
    out.push_back({card.cardName, card.cardColor, r.rate, r.unit});
  }
  std::stable_sort(out.begin(), out.end(), [](const RankedCard& a, const RankedCard& b) { return a.rate > b.rate; });
  return out;
}

QString formatRewardRate(double rate, const QString& unit) {
  // The tolerance lets a rate stored as 2.9999999999 print as 3, while 1.5 lies 0.5 from its
  // rounded 2 and keeps a decimal.
  const bool whole = std::abs(rate - std::round(rate)) < 1e-9;
  return QString::number(rate, 'f', whole ? 0 : 1) + (unit == QLatin1String("percent") ? QStringLiteral("%")
                                                                                        : QStringLiteral("x"));
}

}  // namespace cw
