#pragma once

#include "core/database/table_schema.h"

namespace cw {

// Created with the schema; nothing reads or writes it, so no companion.
#define CW_COLUMNS_FinancialShortcuts(C)       \
  C(id, id, Text, Req)                         \
  C(label, label, Text, Req)                   \
  C(actionType, action_type, Text, Req)        \
  C(actionPayload, action_payload, Text, Null) \
  C(iconName, icon_name, Text, Null)           \
  C(sortOrder, sort_order, Integer, Def("0"))  \
  C(lastModified, last_modified, Integer, Req) \
  C(isHidden, is_hidden, Integer, Def("0"))    \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_READONLY_TABLE(FinancialShortcuts, FinancialShortcut, financial_shortcuts, CW_COLUMNS_FinancialShortcuts)

}  // namespace cw
