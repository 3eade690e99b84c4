/*
 * Declares the table of charges on credit cards, with their reward, interest and installment
 * details and the links to whatever paid them.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// paid_amount and status are kept here but worked out from the visible rows of
// cc_payment_placements, so a value written by hand can disagree with the placements. payment_id
// and payment_batch_id are both nullable and nothing here excludes having both, so handle a charge
// with either, both or neither. installment_total and installment_number are not checked against
// each other: 3 of 12 and 13 of 12 are both accepted. card_id must name a card, while a null
// category_id passes its foreign key and means no category.
#define CW_COLUMNS_CcCharges(C)                                        \
  C(id, id, Text, Req)                                                 \
  C(cardId, card_id, Text, Req, "REFERENCES credit_cards (id)")        \
  C(merchant, merchant, Text, Req)                                     \
  C(amount, amount, Real, Req)                                         \
  C(categoryId, category_id, Text, Null, "REFERENCES categories (id)") \
  C(chargeDate, charge_date, Integer, Req)                             \
  C(status, status, Text, Def("'pending'"))                            \
  C(subscriptionFlag, subscription_flag, Text, Null)                   \
  C(subscriptionId, subscription_id, Text, Null)                       \
  C(paymentId, payment_id, Text, Null)                                 \
  C(notes, notes, Text, Null)                                          \
  C(currency, currency, Text, Def("'USD'"))                            \
  C(chargeType, charge_type, Text, Null)                               \
  C(chargeAprType, charge_apr_type, Text, Null)                        \
  C(chargeApr, charge_apr, Real, Null)                                 \
  C(promoEndMs, promo_end_ms, Integer, Null)                           \
  C(installmentTotal, installment_total, Integer, Null)                \
  C(installmentNumber, installment_number, Integer, Null)              \
  C(paymentBatchId, payment_batch_id, Text, Null)                      \
  C(paidAmount, paid_amount, Real, Null)                               \
  C(manualRewardPercent, manual_reward_percent, Real, Null)            \
  C(cashbackType, cashback_type, Text, Null)                           \
  C(lastModified, last_modified, Integer, Req)                         \
  C(isHidden, is_hidden, Integer, Def("0"))                            \
  C(hiddenAt, hidden_at, Integer, Null)

// This table comes after credit_cards and categories in CW_ALL_TABLES because its column list
// references both.
CW_DECLARE_TABLE(CcCharges, CcCharge, cc_charges, CW_COLUMNS_CcCharges)

}  // namespace cw
