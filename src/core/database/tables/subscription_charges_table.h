/*
 * Declares the subscription_charges table, noting the month in which a subscription was charged.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// There is no amount column, so a charge's figure has to come from elsewhere; transaction_link_id
// may be NULL, so a row can exist without a link.
#define CW_COLUMNS_SubscriptionCharges(C)               \
  C(id, id, Text, Req)                                  \
  C(subscriptionId, subscription_id, Text, Req)         \
  C(billingMonth, billing_month, Integer, Req)          \
  C(transactionLinkId, transaction_link_id, Text, Null) \
  C(currency, currency, Text, Def("'USD'"))             \
  C(lastModified, last_modified, Integer, Req)          \
  C(isHidden, is_hidden, Integer, Def("0"))             \
  C(hiddenAt, hidden_at, Integer, Null)

CW_DECLARE_TABLE(SubscriptionCharges, SubscriptionCharge, subscription_charges, CW_COLUMNS_SubscriptionCharges)

}  // namespace cw
