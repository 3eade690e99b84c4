/*
 * Declares the recurring_bills table, describing what is due, how often and by which payment
 * method.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// due_day_of_month is Req whatever the frequency, so a bill scheduled by day_of_week must still
// supply a value there. day_of_week and month_of_year are nullable, and a reader has to check them
// before using them. Omitted type and frequency become 'bill' and 'monthly'.
#define CW_COLUMNS_RecurringBills(C)               \
  C(id, id, Text, Req)                             \
  C(type, type, Text, Def("'bill'"))               \
  C(name, name, Text, Req)                         \
  C(expectedAmount, expected_amount, Real, Req)    \
  C(dueDayOfMonth, due_day_of_month, Integer, Req) \
  C(paymentMethod, payment_method, Text, Req)      \
  C(categoryId, category_id, Text, Null)           \
  C(isActive, is_active, Integer, Def("1"))        \
  C(notes, notes, Text, Null)                      \
  C(managementUrl, management_url, Text, Null)     \
  C(currency, currency, Text, Def("'USD'"))        \
  C(fromAccountId, from_account_id, Text, Null)    \
  C(toAccountId, to_account_id, Text, Null)        \
  C(linkedCardId, linked_card_id, Text, Null)      \
  C(frequency, frequency, Text, Def("'monthly'"))  \
  C(dayOfWeek, day_of_week, Integer, Null)         \
  C(monthOfYear, month_of_year, Integer, Null)     \
  C(createdAt, created_at, Integer, Req)           \
  C(lastModified, last_modified, Integer, Req)     \
  C(isHidden, is_hidden, Integer, Def("0"))        \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(RecurringBills, RecurringBill, recurring_bills, CW_COLUMNS_RecurringBills)

}  // namespace cw
