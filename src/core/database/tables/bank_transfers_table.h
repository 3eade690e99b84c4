/*
 * Declares the table of transfers between two bank accounts, where one row joins the expense on
 * one side to the money received on the other.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// expense_id and money_received_id are both required, so the ids of both sides must be known
// before the transfer row is inserted. The link back, expenses.transfer_id, may be null, which
// lets an expense be stored before its transfer. None of the id columns has a REFERENCES clause,
// so code that hides or changes one of the three rows has to keep the others in step itself.
#define CW_COLUMNS_BankTransfers(C)                              \
  C(id, id, Text, Req)                                           \
  C(fromAccountId, from_account_id, Text, Req)                   \
  C(toAccountId, to_account_id, Text, Req)                       \
  C(expenseId, expense_id, Text, Req)                            \
  C(moneyReceivedId, money_received_id, Text, Req)               \
  C(transferDate, transfer_date, Integer, Req)                   \
  C(amount, amount, Real, Req)                                   \
  C(notes, notes, Text, Null)                                    \
  C(isPending, is_pending, Integer, Def("0"))                    \
  C(sourceRecurringBillId, source_recurring_bill_id, Text, Null) \
  C(currency, currency, Text, Def("'USD'"))                      \
  C(lastModified, last_modified, Integer, Req)                   \
  C(isHidden, is_hidden, Integer, Def("0"))                      \
  C(hiddenAt, hidden_at, Integer, Null)

// No unique column is named here, unlike app_config with its "key", so this declaration does not
// stop two transfers from naming the same expense.
CW_DECLARE_TABLE(BankTransfers, BankTransfer, bank_transfers, CW_COLUMNS_BankTransfers)

}  // namespace cw
