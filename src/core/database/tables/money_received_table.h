/*
 * Declares the money_received table, recording incoming amounts with their source, date and an
 * optional category, transfer and receiving account.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// The category, bank account and investment account are nullable foreign keys, so a row may leave
// each one NULL, but with enforcement on a value must match an existing id. Nothing in the list
// stops a row from naming both kinds of account, or neither, so that choice rests with the writer.
// transfer_id has no REFERENCES clause; source_type falls back to 'other'.
#define CW_COLUMNS_MoneyReceived(C)                                                                \
  C(id, id, Text, Req)                                                                             \
  C(source, source, Text, Req)                                                                     \
  C(amount, amount, Real, Req)                                                                     \
  C(receivedDate, received_date, Integer, Req)                                                     \
  C(categoryId, category_id, Text, Null, "REFERENCES categories (id)")                             \
  C(sourceType, source_type, Text, Def("'other'"))                                                 \
  C(notes, notes, Text, Null)                                                                      \
  C(transferId, transfer_id, Text, Null)                                                           \
  C(bankAccountId, bank_account_id, Text, Null, "REFERENCES bank_accounts (id)")                   \
  C(investmentAccountId, investment_account_id, Text, Null, "REFERENCES investment_accounts (id)") \
  C(status, status, Text, Def("'posted'"))                                                         \
  C(currency, currency, Text, Def("'USD'"))                                                        \
  C(createdTs, created_ts, Integer, Null)                                                          \
  C(lastModified, last_modified, Integer, Req)                                                     \
  C(isHidden, is_hidden, Integer, Def("0"))                                                        \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(MoneyReceived, MoneyReceivedData, money_received, CW_COLUMNS_MoneyReceived)

}  // namespace cw
