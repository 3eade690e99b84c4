/*
 * Declares the table of reward rates per card, where a rate can be tied to a category, to a site
 * or to neither.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// reward_percent has to be read together with reward_unit: 3 is three percent under the default
// 'percent', but the same column holds the number when another unit is set. category_id and the
// site columns are nullable and independent, so reward_type is the one column sure to be there for
// telling rates apart.
#define CW_COLUMNS_CcRewardRates(C)                             \
  C(id, id, Text, Req)                                          \
  C(cardId, card_id, Text, Req, "REFERENCES credit_cards (id)") \
  C(rewardType, reward_type, Text, Req)                         \
  C(categoryId, category_id, Text, Null)                        \
  C(rewardPercent, reward_percent, Real, Req)                   \
  C(siteName, site_name, Text, Null)                            \
  C(siteUrl, site_url, Text, Null)                              \
  C(notes, notes, Text, Null)                                   \
  C(rewardUnit, reward_unit, Text, Def("'percent'"))            \
  C(lastModified, last_modified, Integer, Req)                  \
  C(isHidden, is_hidden, Integer, Def("0"))                     \
  C(hiddenAt, hidden_at, Integer, Null)

// No unique column is named, so a card can have several rates for one category and a lookup must
// choose among them.
CW_DECLARE_TABLE(CcRewardRates, CcRewardRate, cc_reward_rates, CW_COLUMNS_CcRewardRates)

}  // namespace cw
