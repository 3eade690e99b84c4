/*
 * Declares the four_oh_one_k_contributions table, one row per contribution period of an investment
 * account.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// The optional fifth argument adds a column constraint, so whatever is passed as C must accept
// four or five arguments. With foreign keys enforced, the investment_accounts row must exist
// before its contributions; leaving out employer_match stores 0.0 rather than NULL.
#define CW_COLUMNS_FourOhOneKContributions(C)                                \
  C(id, id, Text, Req)                                                       \
  C(accountId, account_id, Text, Req, "REFERENCES investment_accounts (id)") \
  C(employeeContribution, employee_contribution, Real, Req)                  \
  C(employerMatch, employer_match, Real, Def("0.0"))                         \
  C(periodStart, period_start, Integer, Req)                                 \
  C(periodEnd, period_end, Integer, Req)                                     \
  C(currency, currency, Text, Def("'USD'"))                                  \
  C(lastModified, last_modified, Integer, Req)                               \
  C(isHidden, is_hidden, Integer, Def("0"))                                  \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(FourOhOneKContributions, FourOhOneKContribution, four_oh_one_k_contributions,
                 CW_COLUMNS_FourOhOneKContributions)

}  // namespace cw
