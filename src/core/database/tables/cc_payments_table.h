/*
 * Declares the table of recorded payments to a credit card, with the bank account they came from
 * and how far they have been reconciled.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// A row made from defaults is unfinished: all_cleared is 0 and bank_payment_status is 'pending',
// so the writer has to set both to record a settled payment. card_id has a REFERENCES clause, but
// category_id and source_bank_account_id do not, so those two can hold an id with no row behind it
// and a join on them should allow for no match.
#define CW_COLUMNS_CcPayments(C)                                    \
  C(id, id, Text, Req)                                              \
  C(cardId, card_id, Text, Req, "REFERENCES credit_cards (id)")     \
  C(amount, amount, Real, Req)                                      \
  C(paymentDate, payment_date, Integer, Req)                        \
  C(allCleared, all_cleared, Integer, Def("0"))                     \
  C(statementBalance, statement_balance, Real, Null)                \
  C(reconciliationMethod, reconciliation_method, Text, Null)        \
  C(notes, notes, Text, Null)                                       \
  C(name, name, Text, Null)                                         \
  C(categoryId, category_id, Text, Null)                            \
  C(sourceBankAccountId, source_bank_account_id, Text, Null)        \
  C(bankPaymentStatus, bank_payment_status, Text, Def("'pending'")) \
  C(currency, currency, Text, Def("'USD'"))                         \
  C(lastModified, last_modified, Integer, Req)                      \
  C(isHidden, is_hidden, Integer, Def("0"))                         \
  C(hiddenAt, hidden_at, Integer, Null)

// Rows here are reached from other tables by plain id: expenses.cc_payment_id,
// cc_charges.payment_id and cc_payment_placements.payment_id. Those columns have no REFERENCES
// clause, so hiding or deleting a payment leaves them pointing at it.
CW_DECLARE_TABLE(CcPayments, CcPayment, cc_payments, CW_COLUMNS_CcPayments)

}  // namespace cw
