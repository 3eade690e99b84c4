#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"

namespace cw {

// The all-cards list shows the newest charges only.
inline constexpr int kAllChargesShown = 100;
// Below this window width the all-cards tab makes room for the card tabs.
inline constexpr int kAllCardsMinWidth = 900;
// The overview's tiles need this much width (and two cards).
inline constexpr int kCardGridMinWidth = 500;

// "RECENT CHARGES (100 of N)" when the list was cut, else "ALL CHARGES".
QString chargesCaption(bool cut, int total);
// pendingBilledTotal / creditLimit held to 0..1; none without a limit.
std::optional<double> summaryUtilization(const CreditCardWithStats& card);
// Owed at or above the alert limit: equality counts here.
bool atAlertLimit(const CreditCardWithStats& card);
// "42% used" (halves away from zero).
QString usedText(double utilization);
// The card of a charge: the first listed card with its id.
std::optional<CreditCardWithStats> cardOfCharge(const std::vector<CreditCardWithStats>& cards, const QString& cardId);
double totalOwed(const std::vector<CreditCardWithStats>& cards);

// The card tab's bank icon: an APR, and something of the card late on the
// day (its standing).
bool tabDueIconShown(const CreditCardWithStats& card, const QDate& today);
// Some card owes strictly more than its alert limit while the active total is above 0.
bool alertBannerShown(double activeTotal, const std::vector<CreditCardWithStats>& cards);

bool allCardsTabShown(bool narrow, int cardCount);

struct TabTargetInput {
  std::vector<QString> cardIds;
  bool allTab = true;
  int currentIndex = 0;
  // The shell's focused card; the outer optional says whether there is a shell value.
  std::optional<QString> focusedCard;
  std::optional<QString> initialCard;
  bool initialApplied = false;
};
struct TabTarget {
  int index = 0;
  bool initialApplied = false;
};
TabTarget chooseTargetTab(const TabTargetInput& in);

// "today", "tomorrow", "in 3 days".
QString dueWhenText(int days);
QString dueReminderText(const CcDueReminder& reminder);
QString missingSubscriptionText(const MissingSubscription& sub);

}  // namespace cw
