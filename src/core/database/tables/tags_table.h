/*
 * Declares the tags table and its Tag row from one column list.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// The tagScope default needs its inner quotes, as it is SQL text.
#define CW_COLUMNS_Tags(C)                     \
  C(id, id, Text, Req)                         \
  C(name, name, Text, Req)                     \
  C(color, color, Text, Null)                  \
  C(tagScope, tag_scope, Text, Def("'all'"))   \
  C(lastModified, last_modified, Integer, Req) \
  C(isHidden, is_hidden, Integer, Def("0"))    \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(Tags, Tag, tags, CW_COLUMNS_Tags)

}  // namespace cw
