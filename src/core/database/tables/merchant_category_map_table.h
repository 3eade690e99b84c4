/*
 * Declares the merchant_category_map table, which maps a normalized merchant text to a category
 * and counts its uses.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// use_count falls back to 1, so the insert itself counts as the first use: a second sighting
// should bring it to 2. user_confirmed starts at 0. The linked entity's type and id are each
// nullable, so set or clear them together.
#define CW_COLUMNS_MerchantCategoryMap(C)                             \
  C(id, id, Text, Req)                                                \
  C(merchantNormalized, merchant_normalized, Text, Req)               \
  C(categoryId, category_id, Text, Req, "REFERENCES categories (id)") \
  C(userConfirmed, user_confirmed, Integer, Def("0"))                 \
  C(useCount, use_count, Integer, Def("1"))                           \
  C(linkedEntityType, linked_entity_type, Text, Null)                 \
  C(linkedEntityId, linked_entity_id, Text, Null)                     \
  C(lastSeenAt, last_seen_at, Integer, Req)                           \
  C(createdAt, created_at, Integer, Req)                              \
  C(lastModified, last_modified, Integer, Req)                        \
  C(isHidden, is_hidden, Integer, Def("0"))                           \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(MerchantCategoryMap, MerchantCategoryMapData, merchant_category_map, CW_COLUMNS_MerchantCategoryMap)

}  // namespace cw
