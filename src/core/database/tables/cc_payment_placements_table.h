#pragma once

#include "core/database/table_schema.h"

namespace cw {

// What one card payment placed: each row is money of the payment (payment_id
// for a recorded payment, payment_batch_id for a batch) put on one charge, or
// left on the card as the payment's own credit (kind "credit", charge_id
// naming that credit's row). A row with source_charge_id spends that credit
// (a refund, a statement credit or an earlier payment's credit) on the charge
// instead of the payment's own money. A row naming neither payment nor batch
// holds what was paid before placements were kept. Charges' paid_amount and
// status are worked out from the visible rows.
#define CW_COLUMNS_CcPaymentPlacements(C)         \
  C(id, id, Text, Req)                            \
  C(cardId, card_id, Text, Req)                   \
  C(paymentId, payment_id, Text, Null)            \
  C(paymentBatchId, payment_batch_id, Text, Null) \
  C(chargeId, charge_id, Text, Req)               \
  C(sourceChargeId, source_charge_id, Text, Null) \
  C(kind, kind, Text, Def("'charge'"))            \
  C(amount, amount, Real, Req)                    \
  C(lastModified, last_modified, Integer, Req)    \
  C(isHidden, is_hidden, Integer, Def("0"))       \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(CcPaymentPlacements, CcPaymentPlacement, cc_payment_placements, CW_COLUMNS_CcPaymentPlacements)

}  // namespace cw
