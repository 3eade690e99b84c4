#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"

// The texts and conditions of the home banners and alert cards.
namespace cw::alerts {

// Cards with an alert limit whose open (pending and billed) total reached it.
std::vector<CreditCardWithStats> cardsOverAlertLimit(const std::vector<CreditCardWithStats>& cards);
// One card by name, else "N cards have exceeded their spending alert limits".
QString spendingAlertText(const std::vector<CreditCardWithStats>& overLimit);
// The charges screen opens on the card only when exactly one is over.
std::optional<QString> spendingAlertCardId(const std::vector<CreditCardWithStats>& overLimit);

// "CC Alerts (3)".
QString ccAlertsTitle(int count);
// "Visa auto-pay due tomorrow", "Visa payment due in 3 days".
QString dueReminderText(const CcDueReminder& reminder);
// "Netflix not seen -- expected ~Mar 5, 2025".
QString missingSubscriptionText(const MissingSubscription& missing);

}  // namespace cw::alerts
