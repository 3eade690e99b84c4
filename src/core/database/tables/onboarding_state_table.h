/*
 * Declares the onboarding_state table, tracking completion per onboarding step.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// step_key is unique: marking a step complete upserts on it.
#define CW_COLUMNS_OnboardingState(C)               \
  C(id, id, Text, Req)                              \
  C(stepKey, step_key, Text, Req)                   \
  C(completed, completed, Integer, Def("0"))        \
  C(completedAt, completed_at, Integer, Null)       \
  C(lastModified, last_modified, Integer, Def("0")) \
  C(isHidden, is_hidden, Integer, Def("0"))         \
  C(hiddenAt, hidden_at, Integer, Null)

// The extra argument is what gives the declaration its unique column; the step_key entry in the
// list says only Req, so dropping the argument loses that rule.
CW_DECLARE_TABLE(OnboardingState, OnboardingStateData, onboarding_state, CW_COLUMNS_OnboardingState, "step_key")

}  // namespace cw
