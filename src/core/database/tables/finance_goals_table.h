/*
 * Declares the finance_goals table from a single column list that CW_DECLARE_TABLE receives by
 * name. Each entry hands C a field name, a column name, a type and a null or default rule, so both
 * spellings of a column sit side by side.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// Default text is SQL, so a string needs its own single quotes inside the C++ string:
// Def("'bank'") yields 'bank', where a bare bank would read as an identifier. The list does not
// tie is_completed to completed_at, so whoever completes a goal has to write both.
#define CW_COLUMNS_FinanceGoals(C)                                   \
  C(id, id, Text, Req)                                               \
  C(name, name, Text, Req)                                           \
  C(targetAmount, target_amount, Real, Req)                          \
  C(currentAmount, current_amount, Real, Def("0.0"))                 \
  C(targetDate, target_date, Integer, Null)                          \
  C(notes, notes, Text, Null)                                        \
  C(isCompleted, is_completed, Integer, Def("0"))                    \
  C(completedAt, completed_at, Integer, Null)                        \
  C(goalAccountId, goal_account_id, Text, Null)                      \
  C(goalAccountKind, goal_account_kind, Text, Def("'bank'"))         \
  C(goalPriority, goal_priority, Integer, Def("0"))                  \
  C(completionClaimMode, completion_claim_mode, Text, Def("'lock'")) \
  C(currency, currency, Text, Def("'USD'"))                          \
  C(category, category, Text, Null)                                  \
  C(milestoneNotifiedPct, milestone_notified_pct, Integer, Def("0")) \
  C(lastModified, last_modified, Integer, Req)                       \
  C(isHidden, is_hidden, Integer, Def("0"))                          \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(FinanceGoals, FinanceGoal, finance_goals, CW_COLUMNS_FinanceGoals)

}  // namespace cw
