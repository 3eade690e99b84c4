/*
 * Declares the paycheck_presets table, holding reusable paycheck details.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// typical_net is Req while typical_gross may be NULL, unlike income_periods, where both amounts
// are required; code that fills an income row from a preset needs a gross from elsewhere when it
// is NULL. Omitted type and frequency become 'salary' and 'biweekly'.
#define CW_COLUMNS_PaycheckPresets(C)                     \
  C(id, id, Text, Req)                                    \
  C(name, name, Text, Req)                                \
  C(employer, employer, Text, Null)                       \
  C(incomeType, income_type, Text, Def("'salary'"))       \
  C(payFrequency, pay_frequency, Text, Def("'biweekly'")) \
  C(typicalGross, typical_gross, Real, Null)              \
  C(typicalNet, typical_net, Real, Req)                   \
  C(primaryAccountId, primary_account_id, Text, Null)     \
  C(isSelfEmployed, is_self_employed, Integer, Def("0"))  \
  C(isActive, is_active, Integer, Def("1"))               \
  C(createdAt, created_at, Integer, Req)                  \
  C(lastModified, last_modified, Integer, Req)            \
  C(isHidden, is_hidden, Integer, Def("0"))               \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(PaycheckPresets, PaycheckPreset, paycheck_presets, CW_COLUMNS_PaycheckPresets)

}  // namespace cw
