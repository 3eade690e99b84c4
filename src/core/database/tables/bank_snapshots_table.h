#pragma once

#include "core/database/table_schema.h"

namespace cw {

// A hidden row with replaced_by is a figure a same-day save replaced, kept
// for the new one to be checked against: it names the snapshot that
// replaced it (BankAccountsDao::checkedAgainstSql).
#define CW_COLUMNS_BankSnapshots(C)                                    \
  C(id, id, Text, Req)                                                 \
  C(accountId, account_id, Text, Req, "REFERENCES bank_accounts (id)") \
  C(balance, balance, Real, Req)                                       \
  C(snapshotDate, snapshot_date, Integer, Req)                         \
  C(currency, currency, Text, Def("'USD'"))                            \
  C(lastModified, last_modified, Integer, Req)                         \
  C(isHidden, is_hidden, Integer, Def("0"))                            \
  C(hiddenAt, hidden_at, Integer, Null)                                \
  C(replacedBy, replaced_by, Text, Null)

CW_DECLARE_TABLE(BankSnapshots, BankSnapshot, bank_snapshots, CW_COLUMNS_BankSnapshots)

}  // namespace cw
