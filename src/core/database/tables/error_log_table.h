#pragma once

#include "core/database/table_schema.h"

namespace cw {

// The one table without last_modified and the hide pair: rows are written
// once and removed by real deletes.
#define CW_COLUMNS_ErrorLog(C)             \
  C(id, id, Text, Req)                     \
  C(errorCode, error_code, Text, Null)     \
  C(message, message, Text, Req)           \
  C(stackTrace, stack_trace, Text, Null)   \
  C(occurredAt, occurred_at, Integer, Req) \
  C(platform, platform, Text, Null)        \
  C(appVersion, app_version, Text, Null)

CW_DECLARE_TABLE(ErrorLog, ErrorLogData, error_log, CW_COLUMNS_ErrorLog)

}  // namespace cw
