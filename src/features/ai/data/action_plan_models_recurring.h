#pragma once

#include <QString>
#include <optional>

namespace cw {

// The "add_subscription" action of an action plan: a recurring service
// charge the builder proposes. Editors change it in place; JSON keys in the
// comments.
struct AddSubscriptionAction {
  QString name;                               // "name"
  double amount = 0;                          // "amount"
  QString billingCycle;                       // "billing_cycle"
  std::optional<int> billingDay;              // "billing_day"
  std::optional<QString> nextBillingDateStr;  // "next_billing_date", YYYY-MM-DD
  std::optional<QString> cardHint;            // "card_hint"
  std::optional<QString> accountHint;         // "account_hint"
  std::optional<QString> category;            // "category"
  std::optional<QString> notes;               // "notes"
  bool notifyEnabled = false;                 // "_notify"
  int notifyDaysBefore = 1;                   // "_notify_days"
  std::optional<QString> resolvedAccountId;   // "_ra"
  std::optional<QString> resolvedCardId;      // "_rc"
};

}  // namespace cw
