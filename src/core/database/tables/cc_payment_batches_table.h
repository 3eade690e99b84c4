/*
 * Declares the table of batch payments on a card, one row per payment with its principal and
 * interest parts.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// The row record keeps the historic singular form "CcPaymentBatche".
#define CW_COLUMNS_CcPaymentBatches(C)            \
  C(id, id, Text, Req)                            \
  C(cardId, card_id, Text, Req)                   \
  C(paymentAmount, payment_amount, Real, Req)     \
  C(paymentDateMs, payment_date_ms, Integer, Req) \
  C(principalPaid, principal_paid, Real, Req)     \
  C(interestPaid, interest_paid, Real, Req)       \
  C(currency, currency, Text, Def("'USD'"))       \
  C(isPending, is_pending, Integer, Def("0"))     \
  C(lastModified, last_modified, Integer, Req)    \
  C(isHidden, is_hidden, Integer, Def("0"))       \
  C(hiddenAt, hidden_at, Integer, Null)

// All three amounts are required, so a payment without interest must store 0 in interest_paid
// rather than leave it out. The columns do not tie them together: 200 paid with 185 principal and
// 15 interest is stored the same way as figures that do not add up. Omitting is_pending gives 0,
// not pending, whereas an omitted cc_charges.status gives 'pending'.
CW_DECLARE_TABLE(CcPaymentBatches, CcPaymentBatche, cc_payment_batches, CW_COLUMNS_CcPaymentBatches)

}  // namespace cw
