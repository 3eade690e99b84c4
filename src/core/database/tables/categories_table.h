/*
 * Declares the table of categories, which also carries each category's budget and the rule for
 * when that budget resets. Expenses, expense splits and card charges reference its rows.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// budget_reset_type tells which reset columns matter. The default 'day_of_month' goes with
// budget_reset_day, while budget_reset_nth and budget_reset_weekday together can describe a day
// such as the second Friday. All three may be null, so a row made from defaults is monthly by day
// of month with no day set, and a reader needs a fallback. user_hidden is separate from is_hidden:
// a row with user_hidden 1 and is_hidden 0 has not been removed.
#define CW_COLUMNS_Categories(C)                                     \
  C(id, id, Text, Req)                                               \
  C(name, name, Text, Req)                                           \
  C(color, color, Text, Null)                                        \
  C(sortOrder, sort_order, Integer, Def("0"))                        \
  C(isSystem, is_system, Integer, Def("0"))                          \
  C(budgetGroup, budget_group, Text, Null)                           \
  C(budgetAmount, budget_amount, Real, Null)                         \
  C(budgetCurrency, budget_currency, Text, Def("'USD'"))             \
  C(budgetLabel, budget_label, Text, Null)                           \
  C(budgetPeriod, budget_period, Text, Def("'monthly'"))             \
  C(budgetResetDay, budget_reset_day, Integer, Null)                 \
  C(budgetResetType, budget_reset_type, Text, Def("'day_of_month'")) \
  C(budgetResetNth, budget_reset_nth, Integer, Null)                 \
  C(budgetResetWeekday, budget_reset_weekday, Integer, Null)         \
  C(userHidden, user_hidden, Integer, Def("0"))                      \
  C(lastModified, last_modified, Integer, Req)                       \
  C(isHidden, is_hidden, Integer, Def("0"))                          \
  C(hiddenAt, hidden_at, Integer, Null)

// Categories is the table type and Category the record for one row; queries name the first, and
// the values read back are held in the second.
CW_DECLARE_TABLE(Categories, Category, categories, CW_COLUMNS_Categories)

}  // namespace cw
