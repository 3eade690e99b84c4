/*
 * Declares the smart_notifications table, storing notification text with its read and dismissed
 * state.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// Both state flags start at 0 and are independent, so dismissing a notification does not mark it
// read unless the writer sets both. payload may be NULL.
#define CW_COLUMNS_SmartNotifications(C)          \
  C(id, id, Text, Req)                            \
  C(type, type, Text, Req)                        \
  C(title, title, Text, Req)                      \
  C(body, body, Text, Req)                        \
  C(payload, payload, Text, Null)                 \
  C(isRead, is_read, Integer, Def("0"))           \
  C(isDismissed, is_dismissed, Integer, Def("0")) \
  C(createdAt, created_at, Integer, Req)          \
  C(lastModified, last_modified, Integer, Req)    \
  C(isHidden, is_hidden, Integer, Def("0"))       \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(SmartNotifications, SmartNotification, smart_notifications, CW_COLUMNS_SmartNotifications)

}  // namespace cw
