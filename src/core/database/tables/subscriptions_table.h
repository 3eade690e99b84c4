/*
 * Declares the subscriptions table as one column list, which the table macro takes together with
 * the table name, the row type SubscriptionRow and its printed name. Each entry pairs a C++ name
 * with an SQL name, a storage type and a rule such as Req, Null or Def, so a column is added or
 * changed in this one list.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// Text defaults carry their own SQL quotes inside the C++ string, as in "'monthly'", while numbers
// stand bare, as in "1".
#define CW_COLUMNS_Subscriptions(C)                          \
  C(id, id, Text, Req)                                       \
  C(name, name, Text, Req)                                   \
  C(amount, amount, Real, Req)                               \
  C(billingCycle, billing_cycle, Text, Def("'monthly'"))     \
  C(billingDay, billing_day, Integer, Null)                  \
  C(nextBillingDate, next_billing_date, Integer, Null)       \
  C(linkedCardId, linked_card_id, Text, Null)                \
  C(fromAccountId, from_account_id, Text, Null)              \
  C(notes, notes, Text, Null)                                \
  C(categoryId, category_id, Text, Null)                     \
  C(isActive, is_active, Integer, Def("1"))                  \
  C(repeatIntervalDays, repeat_interval_days, Integer, Null) \
  C(notifyEnabled, notify_enabled, Integer, Def("0"))        \
  C(notifyDaysBefore, notify_days_before, Integer, Def("1")) \
  C(currency, currency, Text, Def("'USD'"))                  \
  C(lastModified, last_modified, Integer, Req)               \
  C(isHidden, is_hidden, Integer, Def("0"))                  \
  C(hiddenAt, hidden_at, Integer, Null)

// The row record prints as "Subscription"; in C++ that name is the live-query handle.
CW_DECLARE_TABLE_AS(Subscriptions, SubscriptionRow, "Subscription", subscriptions, CW_COLUMNS_Subscriptions)

}  // namespace cw
