/*
 * Declares the savings_goal_categories table, naming and colouring goal categories.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// The # in the colour default sits inside a string literal, so the preprocessor does not take it
// as its stringizing operator.
#define CW_COLUMNS_SavingsGoalCategories(C)       \
  C(id, id, Text, Req)                            \
  C(slug, slug, Text, Req)                        \
  C(name, name, Text, Req)                        \
  C(colorHex, color_hex, Text, Def("'#607D8B'"))  \
  C(isMandatory, is_mandatory, Integer, Def("0")) \
  C(lastModified, last_modified, Integer, Req)    \
  C(isHidden, is_hidden, Integer, Def("0"))       \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(SavingsGoalCategories, SavingsGoalCategory, savings_goal_categories, CW_COLUMNS_SavingsGoalCategories)

}  // namespace cw
