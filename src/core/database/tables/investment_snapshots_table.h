/*
 * Declares the investment_snapshots table, holding an investment account's balance at given dates.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// The list states no uniqueness for account_id with snapshot_date, so code that wants one snapshot
// per date has to look for an existing row itself. balance is Req, so an unknown balance means no
// row rather than a NULL one.
#define CW_COLUMNS_InvestmentSnapshots(C)                                    \
  C(id, id, Text, Req)                                                       \
  C(accountId, account_id, Text, Req, "REFERENCES investment_accounts (id)") \
  C(balance, balance, Real, Req)                                             \
  C(snapshotDate, snapshot_date, Integer, Req)                               \
  C(notes, notes, Text, Null)                                                \
  C(currency, currency, Text, Def("'USD'"))                                  \
  C(lastModified, last_modified, Integer, Req)                               \
  C(isHidden, is_hidden, Integer, Def("0"))                                  \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(InvestmentSnapshots, InvestmentSnapshot, investment_snapshots, CW_COLUMNS_InvestmentSnapshots)

}  // namespace cw
