/*
 * Declares the table of fees charged on bank accounts, one row per fee, tied to its account by
 * account_id.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// account_id has no REFERENCES clause, so this list does not make the database check that the
// account exists. billing_day and billing_month may each be null on their own, so a reader has to
// cope with a fee that has an amount but no full date.
#define CW_COLUMNS_BankAccountFees(C)               \
  C(id, id, Text, Req)                              \
  C(accountId, account_id, Text, Req)               \
  C(feeType, fee_type, Text, Req)                   \
  C(amount, amount, Real, Req)                      \
  C(currency, currency, Text, Def("'USD'"))         \
  C(billingDay, billing_day, Integer, Null)         \
  C(billingMonth, billing_month, Integer, Null)     \
  C(waiveMinBalance, waive_min_balance, Real, Null) \
  C(notes, notes, Text, Null)                       \
  C(isActive, is_active, Integer, Def("1"))         \
  C(lastModified, last_modified, Integer, Req)      \
  C(isHidden, is_hidden, Integer, Def("0"))         \
  C(hiddenAt, hidden_at, Integer, Null)

// The column list is passed by name, without parentheses, so it stays unexpanded until
// CW_DECLARE_TABLE applies it to a macro of its own.
CW_DECLARE_TABLE(BankAccountFees, BankAccountFee, bank_account_fees, CW_COLUMNS_BankAccountFees)

}  // namespace cw
