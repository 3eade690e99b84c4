/*
 * Picks the cards that reached their alert limit and words the dashboard's alerts, using plain
 * functions that keep no state. The list from the limit check is meant to feed both the banner
 * text and the choice of card to open.
 */
#include "features/dashboard/dashboard_alerts.h"

#include "core/utils/date_formatter.h"
#include "core/utils/day_words.h"

namespace cw::alerts {

std::vector<CreditCardWithStats> cardsOverAlertLimit(const std::vector<CreditCardWithStats>& cards) {
  std::vector<CreditCardWithStats> out;
  for (const CreditCardWithStats& c : cards)
    if (c.spendingAlertLimit && c.pendingBilledTotal >= *c.spendingAlertLimit) out.push_back(c);
  return out;
}

QString spendingAlertText(const std::vector<CreditCardWithStats>& overLimit) {
  if (overLimit.size() == 1) return overLimit.front().name + QStringLiteral(" has exceeded its spending alert limit");
  return QString::number(overLimit.size()) + QStringLiteral(" cards have exceeded their spending alert limits");
}

std::optional<QString> spendingAlertCardId(const std::vector<CreditCardWithStats>& overLimit) {
  if (overLimit.size() == 1) return overLimit.front().id;
  return std::nullopt;
}

QString ccAlertsTitle(int count) { return QStringLiteral("CC Alerts (") + QString::number(count) + QLatin1Char(')'); }

QString dueReminderText(const CcDueReminder& reminder) {
  // A missing type and the stored word "none" both count as manual payment.
  const bool autoPay = reminder.autoPayType && *reminder.autoPayType != QLatin1String("none");
  return reminder.cardName + (autoPay ? QStringLiteral(" auto-pay due ") : QStringLiteral(" payment due ")) +
         dueDayPhrase(reminder.daysUntilDue);
}

QString missingSubscriptionText(const MissingSubscription& missing) {
  return missing.merchant + QStringLiteral(" not seen -- expected ~") +
         formatDate(missing.expectedDate.toMSecsSinceEpoch());
}

}  // namespace cw::alerts
