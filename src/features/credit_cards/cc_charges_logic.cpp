/*
 * Holds the decisions and texts of the charges screen as pure functions: owed totals, alert
 * checks, tab choice and reminder wording. The functions keep no state, so chooseTargetTab hands
 * back the initialApplied flag for its caller to pass in again on the next call.
 */
#include "features/credit_cards/cc_charges_logic.h"

#include <algorithm>
#include <cmath>

#include "core/database/daos/schedule_source_reads.h"
#include "core/utils/date_formatter.h"

namespace cw {

QString chargesCaption(bool cut, int total) {
  if (!cut) return QStringLiteral("ALL CHARGES");
  return QStringLiteral("RECENT CHARGES (%1 of %2)").arg(kAllChargesShown).arg(total);
}

std::optional<double> summaryUtilization(const CreditCardWithStats& card) {
  // A zero or negative limit counts as no limit, which also keeps the division below defined.
  if (!card.creditLimit || *card.creditLimit <= 0) return std::nullopt;
  // A card in credit gives 0 and one over its limit gives 1: 1200 owed on a limit of 1000 is held
  // to 1.0.
  return std::clamp(card.pendingBilledTotal / *card.creditLimit, 0.0, 1.0);
}

bool atAlertLimit(const CreditCardWithStats& card) {
  return card.spendingAlertLimit && card.pendingBilledTotal >= *card.spendingAlertLimit;
}

QString usedText(double utilization) {
  return QString::number(static_cast<long long>(std::round(utilization * 100))) + QStringLiteral("% used");
}

std::optional<CreditCardWithStats> cardOfCharge(const std::vector<CreditCardWithStats>& cards, const QString& cardId) {
  for (const auto& c : cards)
    if (c.id == cardId) return c;
  return std::nullopt;
}

double totalOwed(const std::vector<CreditCardWithStats>& cards) {
  double sum = 0;
  for (const auto& c : cards) sum += c.pendingBilledTotal;
  return sum;
}

bool tabDueIconShown(const CreditCardWithStats& card, const QDate& today) {
  return card.apr && cardStandingOf(card, today).late();
}

bool alertBannerShown(double activeTotal, const std::vector<CreditCardWithStats>& cards) {
  if (activeTotal <= 0) return false;
  return std::any_of(cards.begin(), cards.end(), [](const CreditCardWithStats& c) {
    // Strict, unlike atAlertLimit: owing 500 on a limit of 500 raises no banner.
    return c.spendingAlertLimit && c.pendingBilledTotal > *c.spendingAlertLimit;
  });
}

// A narrow window without cards still gets this tab, so there is something to show.
bool allCardsTabShown(bool narrow, int cardCount) { return !narrow || cardCount == 0; }

// Tabs run in cardIds order, shifted by one when the all-cards tab holds index 0. With three cards
// and that tab, last is 3 and the card at position 2 lands on index 3.
TabTarget chooseTargetTab(const TabTargetInput& in) {
  const int allTab = in.allTab ? 1 : 0;
  const int n = static_cast<int>(in.cardIds.size());
  const int last = std::max(0, n + allTab - 1);
  auto positionOf = [&](const QString& id) -> int {
    const auto it = std::find(in.cardIds.begin(), in.cardIds.end(), id);
    return it == in.cardIds.end() ? -1 : static_cast<int>(it - in.cardIds.begin());
  };
  // The focused card wins over the initial card and leaves initialApplied as it was. An id that is
  // not listed falls back to index 0.
  if (in.focusedCard) {
    const int pos = positionOf(*in.focusedCard);
    return {pos < 0 ? 0 : std::clamp(pos + allTab, 0, last), in.initialApplied};
  }
  // Clamping keeps the current index valid after cards were removed.
  if (in.initialApplied || !in.initialCard) return {std::clamp(in.currentIndex, 0, last), in.initialApplied};
  const int pos = positionOf(*in.initialCard);
  // The flag is set even when the card was not found, so the initial card is tried once and later
  // calls keep the current tab.
  return {pos < 0 ? 0 : std::clamp(pos + allTab, 0, last), true};
}

QString dueWhenText(int days) {
  // Days already past read as "today" too.
  if (days <= 0) return QStringLiteral("today");
  if (days == 1) return QStringLiteral("tomorrow");
  return QStringLiteral("in %1 days").arg(days);
}

QString dueReminderText(const CcDueReminder& r) {
  const QString when = dueWhenText(r.daysUntilDue);
  if (r.autoPayType && *r.autoPayType != QStringLiteral("none"))
    return r.cardName + QStringLiteral(" auto-pay due ") + when + QStringLiteral(" -- verify your statement");
  return r.cardName + QStringLiteral(" payment due ") + when;
}

QString missingSubscriptionText(const MissingSubscription& sub) {
  return sub.merchant + QStringLiteral(" not seen -- expected around ") +
         formatDate(sub.expectedDate.toMSecsSinceEpoch());
}

}  // namespace cw
