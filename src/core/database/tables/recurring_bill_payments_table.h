/*
 * Declares the recurring_bill_payments table, recording payments of recurring bills together with
 * where the money came from.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// billing_month is kept apart from date_paid, so a payment can belong to a different month than
// the one it was made in. An omitted status becomes 'pending', not 'posted' as in income_periods,
// yet amount_paid and date_paid are Req even then. The paid_from columns and the links are
// nullable, without foreign keys.
#define CW_COLUMNS_RecurringBillPayments(C)                  \
  C(id, id, Text, Req)                                       \
  C(billId, bill_id, Text, Req)                              \
  C(amountPaid, amount_paid, Real, Req)                      \
  C(datePaid, date_paid, Integer, Req)                       \
  C(billingMonth, billing_month, Integer, Req)               \
  C(notes, notes, Text, Null)                                \
  C(paidFromAccountId, paid_from_account_id, Text, Null)     \
  C(paidFromAccountType, paid_from_account_type, Text, Null) \
  C(paidFromLabel, paid_from_label, Text, Null)              \
  C(linkedExpenseId, linked_expense_id, Text, Null)          \
  C(ccPaymentBatchId, cc_payment_batch_id, Text, Null)       \
  C(categoryId, category_id, Text, Null)                     \
  C(status, status, Text, Def("'pending'"))                  \
  C(currency, currency, Text, Def("'USD'"))                  \
  C(lastModified, last_modified, Integer, Req)               \
  C(isHidden, is_hidden, Integer, Def("0"))                  \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(RecurringBillPayments, RecurringBillPayment, recurring_bill_payments, CW_COLUMNS_RecurringBillPayments)

}  // namespace cw
