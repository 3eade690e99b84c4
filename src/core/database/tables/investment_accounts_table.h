/*
 * Declares the investment_accounts table, the parent that contribution, snapshot and
 * money_received rows point to by id.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// Those children name this table and its id in plain SQL strings, which the compiler does not
// check, so a rename here must be carried into each of them by hand. The column is spelled
// track401k_contributions, without an underscore before 401k, and SQL must use that exact form.
#define CW_COLUMNS_InvestmentAccounts(C)                                \
  C(id, id, Text, Req)                                                  \
  C(name, name, Text, Req)                                              \
  C(institution, institution, Text, Null)                               \
  C(accountType, account_type, Text, Null)                              \
  C(notes, notes, Text, Null)                                           \
  C(track401kContributions, track401k_contributions, Integer, Def("0")) \
  C(trackCryptoCostBasis, track_crypto_cost_basis, Integer, Def("0"))   \
  C(totalContributions, total_contributions, Real, Def("0.0"))          \
  C(currency, currency, Text, Def("'USD'"))                             \
  C(lastModified, last_modified, Integer, Req)                          \
  C(isHidden, is_hidden, Integer, Def("0"))                             \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(InvestmentAccounts, InvestmentAccount, investment_accounts, CW_COLUMNS_InvestmentAccounts)

}  // namespace cw
