/*
 * Declares the paycheck_allocations table, whose rows split a paycheck preset into ordered parts.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// fixed_amount and percent_of_gross are both nullable and is_percent falls back to 0. A row given
// percent_of_gross without is_percent = 1 is therefore stored as not a percentage, so write the
// flag and its amount together.
#define CW_COLUMNS_PaycheckAllocations(C)           \
  C(id, id, Text, Req)                              \
  C(presetId, preset_id, Text, Req)                 \
  C(sortOrder, sort_order, Integer, Req)            \
  C(category, category, Text, Req)                  \
  C(type, type, Text, Req)                          \
  C(label, label, Text, Req)                        \
  C(fixedAmount, fixed_amount, Real, Null)          \
  C(percentOfGross, percent_of_gross, Real, Null)   \
  C(isPercent, is_percent, Integer, Def("0"))       \
  C(targetAccountId, target_account_id, Text, Null) \
  C(employerMatch, employer_match, Real, Null)      \
  C(autoApply, auto_apply, Integer, Def("1"))       \
  C(lastModified, last_modified, Integer, Req)      \
  C(isHidden, is_hidden, Integer, Def("0"))         \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(PaycheckAllocations, PaycheckAllocation, paycheck_allocations, CW_COLUMNS_PaycheckAllocations)

}  // namespace cw
