/*
 * Declares the net_worth_snapshots table, storing dated totals.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// net_worth is a stored figure, not one computed from the totals, so the writer must keep them
// consistent. A row that omits investment_total and loan_total gets 0.0 for both, which readers
// cannot tell from true zeros.
#define CW_COLUMNS_NetWorthSnapshots(C)                  \
  C(id, id, Text, Req)                                   \
  C(snapshotDate, snapshot_date, Integer, Req)           \
  C(netWorth, net_worth, Real, Req)                      \
  C(bankTotal, bank_total, Real, Req)                    \
  C(investmentTotal, investment_total, Real, Def("0.0")) \
  C(loanTotal, loan_total, Real, Def("0.0"))             \
  C(currency, currency, Text, Def("'USD'"))              \
  C(lastModified, last_modified, Integer, Req)           \
  C(isHidden, is_hidden, Integer, Def("0"))              \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(NetWorthSnapshots, NetWorthSnapshot, net_worth_snapshots, CW_COLUMNS_NetWorthSnapshots)

}  // namespace cw
