/*
 * Declares the savings_entries table, recording amounts moved for a bank account and, optionally,
 * a finance goal.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// direction is Req and has no default, so every insert must state it along with the amount.
// account_id must be present and, under enforced foreign keys, match a bank_accounts row; goal_id
// follows the same check unless it is NULL, which leaves the entry without a goal.
#define CW_COLUMNS_SavingsEntries(C)                                   \
  C(id, id, Text, Req)                                                 \
  C(amount, amount, Real, Req)                                         \
  C(direction, direction, Text, Req)                                   \
  C(goalId, goal_id, Text, Null, "REFERENCES finance_goals (id)")      \
  C(accountId, account_id, Text, Req, "REFERENCES bank_accounts (id)") \
  C(entryDate, entry_date, Integer, Req)                               \
  C(notes, notes, Text, Null)                                          \
  C(isTaxDeductible, is_tax_deductible, Integer, Def("0"))             \
  C(taxDeductibleNote, tax_deductible_note, Text, Null)                \
  C(currency, currency, Text, Def("'USD'"))                            \
  C(lastModified, last_modified, Integer, Req)                         \
  C(isHidden, is_hidden, Integer, Def("0"))                            \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(SavingsEntries, SavingsEntry, savings_entries, CW_COLUMNS_SavingsEntries)

}  // namespace cw
