/*
 * Declares the loan_given_payments table, recording repayments received on rows of loans_given.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// Only loan_given_id carries a foreign key. bank_account_id and money_received_id are plain
// nullable text, so the schema accepts a repayment without either link, and code following them
// must handle NULL and an id that matches no row.
#define CW_COLUMNS_LoanGivenPayments(C)                                   \
  C(id, id, Text, Req)                                                    \
  C(loanGivenId, loan_given_id, Text, Req, "REFERENCES loans_given (id)") \
  C(amount, amount, Real, Req)                                            \
  C(receivedDate, received_date, Integer, Req)                            \
  C(notes, notes, Text, Null)                                             \
  C(bankAccountId, bank_account_id, Text, Null)                           \
  C(moneyReceivedId, money_received_id, Text, Null)                       \
  C(currency, currency, Text, Def("'USD'"))                               \
  C(lastModified, last_modified, Integer, Req)                            \
  C(isHidden, is_hidden, Integer, Def("0"))                               \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(LoanGivenPayments, LoanGivenPayment, loan_given_payments, CW_COLUMNS_LoanGivenPayments)

}  // namespace cw
