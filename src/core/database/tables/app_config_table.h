#pragma once

#include "core/database/table_schema.h"

namespace cw {

// key is unique over live and removed rows alike.
#define CW_COLUMNS_AppConfig(C)                \
  C(id, id, Text, Req)                         \
  C(key, key, Text, Req)                       \
  C(value, value, Text, Null)                  \
  C(lastModified, last_modified, Integer, Req) \
  C(isHidden, is_hidden, Integer, Def("0"))    \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(AppConfig, AppConfigData, app_config, CW_COLUMNS_AppConfig, "key")

}  // namespace cw
