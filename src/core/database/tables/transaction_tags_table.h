/*
 * Declares the table that ties tags to transactions.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// Only tagId has a fifth argument, the foreign key to tags; transactionId has none and is stored
// with a required transactionType.
#define CW_COLUMNS_TransactionTags(C)                 \
  C(id, id, Text, Req)                                \
  C(transactionId, transaction_id, Text, Req)         \
  C(transactionType, transaction_type, Text, Req)     \
  C(tagId, tag_id, Text, Req, "REFERENCES tags (id)") \
  C(createdAt, created_at, Integer, Req)              \
  C(lastModified, last_modified, Integer, Req)        \
  C(isHidden, is_hidden, Integer, Def("0"))           \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(TransactionTags, TransactionTag, transaction_tags, CW_COLUMNS_TransactionTags)

}  // namespace cw
