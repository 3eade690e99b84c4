/*
 * Declares the loans table, covering a debt's terms, its current balance and optional links to an
 * institution and a bank account.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// principal and current_balance are Req, but apr, min_payment and payment_due_day may be NULL, so
// interest or due-date arithmetic must check them first. institution and institution_id are
// separate nullable columns, and neither id column has a REFERENCES clause.
// count_against_net_worth falls back to 0, so a loan inserted without it is stored with the flag
// off.
#define CW_COLUMNS_Loans(C)                                           \
  C(id, id, Text, Req)                                                \
  C(name, name, Text, Req)                                            \
  C(institution, institution, Text, Null)                             \
  C(institutionId, institution_id, Text, Null)                        \
  C(portalUrl, portal_url, Text, Null)                                \
  C(loanType, loan_type, Text, Null)                                  \
  C(principal, principal, Real, Req)                                  \
  C(currentBalance, current_balance, Real, Req)                       \
  C(apr, apr, Real, Null)                                             \
  C(minPayment, min_payment, Real, Null)                              \
  C(paymentDueDay, payment_due_day, Integer, Null)                    \
  C(originationDate, origination_date, Integer, Null)                 \
  C(apyLastConfirmedAt, apy_last_confirmed_at, Integer, Null)         \
  C(notes, notes, Text, Null)                                         \
  C(countAgainstNetWorth, count_against_net_worth, Integer, Def("0")) \
  C(bankAccountId, bank_account_id, Text, Null)                       \
  C(currency, currency, Text, Def("'USD'"))                           \
  C(lastModified, last_modified, Integer, Req)                        \
  C(isHidden, is_hidden, Integer, Def("0"))                           \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(Loans, Loan, loans, CW_COLUMNS_Loans)

}  // namespace cw
