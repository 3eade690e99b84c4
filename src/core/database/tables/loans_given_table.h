/*
 * Declares the loans_given table, holding money lent to a borrower and the balance still owed.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// outstanding_balance is stored beside principal_lent, not derived from loan_given_payments in the
// schema, so code that records a repayment must update it too. Both amounts are Req; a new loan
// has to state its starting balance, while is_active falls back to 1.
#define CW_COLUMNS_LoansGiven(C)                                  \
  C(id, id, Text, Req)                                            \
  C(borrowerName, borrower_name, Text, Req)                       \
  C(principalLent, principal_lent, Real, Req)                     \
  C(outstandingBalance, outstanding_balance, Real, Req)           \
  C(lentDate, lent_date, Integer, Req)                            \
  C(expectedMonthlyPayment, expected_monthly_payment, Real, Null) \
  C(notes, notes, Text, Null)                                     \
  C(currency, currency, Text, Def("'USD'"))                       \
  C(isActive, is_active, Integer, Def("1"))                       \
  C(createdAt, created_at, Integer, Req)                          \
  C(lastModified, last_modified, Integer, Req)                    \
  C(isHidden, is_hidden, Integer, Def("0"))                       \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(LoansGiven, LoansGivenData, loans_given, CW_COLUMNS_LoansGiven)

}  // namespace cw
