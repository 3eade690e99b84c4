/*
 * Declares the table of expenses, which can stand alone or be linked to a transfer, subscription,
 * card payment or investment account.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// category_id and bank_account_id have foreign keys; the other link columns are plain nullable ids
// that the code must keep valid itself. is_split is a stored flag, not derived from
// expense_splits, so it has to be changed along with the parts. There are two states: status
// defaults to 'posted', while bank_status is null until set. An omitted status thus counts as
// posted here but as 'pending' in cc_charges. created_ts may be null, so sorting by it needs a
// rule for rows without one.
#define CW_COLUMNS_Expenses(C)                                                   \
  C(id, id, Text, Req)                                                           \
  C(merchant, merchant, Text, Req)                                               \
  C(amount, amount, Real, Req)                                                   \
  C(categoryId, category_id, Text, Null, "REFERENCES categories (id)")           \
  C(date, date, Integer, Req)                                                    \
  C(notes, notes, Text, Null)                                                    \
  C(isSplit, is_split, Integer, Def("0"))                                        \
  C(transferId, transfer_id, Text, Null)                                         \
  C(subscriptionId, subscription_id, Text, Null)                                 \
  C(bankAccountId, bank_account_id, Text, Null, "REFERENCES bank_accounts (id)") \
  C(ccPaymentId, cc_payment_id, Text, Null)                                      \
  C(ccPaymentBatchId, cc_payment_batch_id, Text, Null)                           \
  C(investmentAccountId, investment_account_id, Text, Null)                      \
  C(currency, currency, Text, Def("'USD'"))                                      \
  C(createdTs, created_ts, Integer, Null)                                        \
  C(bankStatus, bank_status, Text, Null)                                         \
  C(status, status, Text, Def("'posted'"))                                       \
  C(lastModified, last_modified, Integer, Req)                                   \
  C(isHidden, is_hidden, Integer, Def("0"))                                      \
  C(hiddenAt, hidden_at, Integer, Null)

// Expenses refers to bank_transfers through transfer_id, and bank_transfers refers back through
// expense_id. Since neither column has a REFERENCES clause, the two rows can be written in either
// order.
CW_DECLARE_TABLE(Expenses, Expense, expenses, CW_COLUMNS_Expenses)

}  // namespace cw
