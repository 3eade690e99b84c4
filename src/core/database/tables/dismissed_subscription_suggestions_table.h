/*
 * Declares the table of subscription suggestions that were turned down, with the merchant, amount
 * and cycle that had been detected.
 */
#pragma once

#include "core/database/table_schema.h"

namespace cw {

// The merchant is stored twice, in a normalized form suited to matching and in a form for display,
// and both are required. dismissed_at is required too, so a row exists from the moment of
// dismissal and not while a suggestion is still open. detected_amount has no currency column
// beside it.
#define CW_COLUMNS_DismissedSubscriptionSuggestions(C)  \
  C(id, id, Text, Req)                                  \
  C(merchantNormalized, merchant_normalized, Text, Req) \
  C(merchantDisplay, merchant_display, Text, Req)       \
  C(detectedAmount, detected_amount, Real, Req)         \
  C(detectedCycle, detected_cycle, Text, Req)           \
  C(occurrences, occurrences, Integer, Req)             \
  C(dismissedAt, dismissed_at, Integer, Req)            \
  C(lastModified, last_modified, Integer, Req)          \
  C(isHidden, is_hidden, Integer, Def("0"))             \
  C(hiddenAt, hidden_at, Integer, Null)

// No unique column is named, so the same merchant can be dismissed more than once and a lookup
// should expect several rows.
CW_DECLARE_TABLE(DismissedSubscriptionSuggestions, DismissedSubscriptionSuggestion, dismissed_subscription_suggestions,
                 CW_COLUMNS_DismissedSubscriptionSuggestions)

}  // namespace cw
