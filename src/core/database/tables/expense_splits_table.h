/*
 * Declares the table of parts into which an expense is divided, each with its own amount and
 * category.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

#define CW_COLUMNS_ExpenseSplits(C)                                    \
  C(id, id, Text, Req)                                                 \
  C(expenseId, expense_id, Text, Req, "REFERENCES expenses (id)")      \
  C(amount, amount, Real, Req)                                         \
  C(categoryId, category_id, Text, Null, "REFERENCES categories (id)") \
  C(currency, currency, Text, Def("'USD'"))                            \
  C(lastModified, last_modified, Integer, Req)                         \
  C(isHidden, is_hidden, Integer, Def("0"))                            \
  C(hiddenAt, hidden_at, Integer, Null)

// expense_id is required and references expenses, so with foreign keys enforced the expense is
// inserted before its parts.
CW_DECLARE_TABLE(ExpenseSplits, ExpenseSplit, expense_splits, CW_COLUMNS_ExpenseSplits)

}  // namespace cw
