/*
 * Declares the loan_payments table, recording payments made on rows of loans, with room for the
 * interest split and the balances around each payment.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// The split, both balances and daily_interest are nullable, so a payment can be stored with just
// its amount and date. Readers must treat NULL as not recorded: an interest_portion of 0.0 says
// something different.
#define CW_COLUMNS_LoanPayments(C)                       \
  C(id, id, Text, Req)                                   \
  C(loanId, loan_id, Text, Req, "REFERENCES loans (id)") \
  C(amount, amount, Real, Req)                           \
  C(paymentDate, payment_date, Integer, Req)             \
  C(principalPortion, principal_portion, Real, Null)     \
  C(interestPortion, interest_portion, Real, Null)       \
  C(newBalance, new_balance, Real, Null)                 \
  C(balanceBefore, balance_before, Real, Null)           \
  C(dailyInterest, daily_interest, Real, Null)           \
  C(notes, notes, Text, Null)                            \
  C(bankAccountId, bank_account_id, Text, Null)          \
  C(expenseId, expense_id, Text, Null)                   \
  C(currency, currency, Text, Def("'USD'"))              \
  C(createdTs, created_ts, Integer, Null)                \
  C(lastModified, last_modified, Integer, Req)           \
  C(isHidden, is_hidden, Integer, Def("0"))              \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(LoanPayments, LoanPayment, loan_payments, CW_COLUMNS_LoanPayments)

}  // namespace cw
