#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/value.h"
#include "core/schedule/card_standing.h"

namespace cw {

// Money a payment brought beyond the charges it could settle stays on the
// card as a credit: a charge row of the negative amount, of this type and
// merchant, that later payments spend as they spend any credit. Its payment_id
// names the payment or batch it came from, its payment_batch_id the payment
// or batch that spent of it last; its paid_amount (below zero) is what was
// spent of it.
inline constexpr char kPaymentCreditType[] = "payment_credit";
inline constexpr char kPaymentCreditMerchant[] = "Payment credit";

// A visible card with its running totals, summed from its charges each time.
struct CreditCardWithStats {
  QString id;
  QString name;
  std::optional<QString> issuer;  // the linked visible institution's name, else the card's own text
  std::optional<QString> lastFour;
  std::optional<qint64> dueDay;
  std::optional<double> apr;
  std::optional<double> annualFee;
  std::optional<QString> feeType;
  std::optional<qint64> feeMonth;
  std::optional<qint64> feeDay;
  std::optional<double> creditLimit;
  std::optional<double> spendingAlertLimit;
  std::optional<QString> autoPayType;
  std::optional<double> autoPayAmount;
  qint64 autoPayDaysBefore = 3;
  std::optional<QString> rewardsNote;
  QString currency = QStringLiteral("USD");
  // What the card owes: its visible "pending" and "billed" charges, each
  // less what payments already placed on it; below zero the card holds a
  // credit (schedule::CardStanding::owed).
  double pendingBilledTotal = 0.0;
  double pendingTotal = 0.0;  // the same of its "pending" charges (CardStanding::pending)
  // Its open charges: what every figure of what it is billed, is due, is
  // late and holds as credit is worked out from (cardStandingOf).
  QList<schedule::CardOpenCharge> openCharges;
  std::optional<double> monthlyBudget;
  std::optional<qint64> statementDay;
  std::optional<QString> institutionId;
  std::optional<QString> cardColor;
  std::optional<QString> cardNetwork;
  std::optional<QString> institutionPrimaryColor;

  bool operator==(const CreditCardWithStats&) const = default;
};

// The card values every add and edit writes (an empty optional is stored
// as NULL, fee month and day included).
struct CreditCardFields {
  QString name;
  std::optional<QString> institutionId;
  std::optional<QString> lastFour;
  std::optional<qint64> dueDay;
  std::optional<double> apr;
  std::optional<double> creditLimit;
  std::optional<QString> cardColor;
  std::optional<QString> cardNetwork;
  std::optional<double> annualFee;
  std::optional<QString> feeType;
  std::optional<qint64> feeMonth;
  std::optional<qint64> feeDay;
  std::optional<double> spendingAlertLimit;
  std::optional<QString> autoPayType;
  std::optional<double> autoPayAmount;
  qint64 reminderDaysBefore = 3;
};

struct NewCreditCard : CreditCardFields {
  std::optional<QString> issuer;
  std::optional<double> monthlyBudget;
  std::optional<qint64> statementDay;
};

// An edit of a card. The issuer, budget and statement day are written only
// when present, so an edit that does not carry them keeps them.
struct CreditCardUpdate : CreditCardFields {
  QString id;
  Value<std::optional<QString>> issuer;
  Value<std::optional<double>> monthlyBudget;
  Value<std::optional<qint64>> statementDay;
};

// One card charge with its card's and category's names and colours.
struct CcChargeRow {
  QString id;
  QString cardId;
  QString cardName;
  QString merchant;
  double amount = 0.0;
  std::optional<QString> categoryId;
  std::optional<QString> categoryName;
  std::optional<QString> categoryColor;
  std::optional<QString> cardColor;
  qint64 chargeDate = 0;
  QString status;
  std::optional<QString> subscriptionFlag;
  std::optional<QString> notes;
  std::optional<QString> paymentId;
  std::optional<QString> paymentBatchId;  // absent where the list does not select it
  std::optional<double> rewardPercent;
  std::optional<double> manualRewardPercent;
  std::optional<double> paidAmount;  // placed on it by payments so far
  std::optional<QString> chargeType;
  std::optional<QString> subscriptionId;  // absent where the list does not select it

  // What it still counts for on the card.
  double openAmount() const { return amount - paidAmount.value_or(0.0); }
  bool isPaymentCredit() const { return chargeType == std::optional<QString>(QLatin1String(kPaymentCreditType)); }

  // amount x (hand-set percent, else the card's rate) / 100.
  std::optional<double> rewardEarned() const {
    const std::optional<double> pct = manualRewardPercent ? manualRewardPercent : rewardPercent;
    if (!pct) return std::nullopt;
    return amount * *pct / 100.0;
  }
  bool operator==(const CcChargeRow&) const = default;
};

// The newest visible charges of every card, and how many visible charges there are in all.
struct CcChargePage {
  std::vector<CcChargeRow> newest;
  int total = 0;
  bool operator==(const CcChargePage&) const = default;
};

// The merchant of the charge a card's opening balance is written as.
inline constexpr char kOpeningBalanceMerchant[] = "Opening Balance";

// A card's balance owed as written when the card was set up or a statement
// applied (the rule of sql::openingBalanceChargeSql).
inline bool isOpeningBalanceCharge(const QString& merchant, const std::optional<QString>& categoryId,
                                   const std::optional<QString>& subscriptionId) {
  return merchant == QLatin1String(kOpeningBalanceMerchant) && !categoryId && !subscriptionId;
}

struct NewCcCharge {
  double amount = 0.0;
  QString cardId;
  qint64 chargeDate = 0;
  QString merchant;
  std::optional<QString> categoryId;
  std::optional<QString> cashbackType;
  std::optional<QString> notes;
  QString status = QStringLiteral("billed");
};

struct CcChargeUpdate {
  QString id;
  QString cardId;
  QString merchant;
  double amount = 0.0;
  std::optional<QString> categoryId;
  qint64 chargeDate = 0;
  std::optional<QString> notes;
};

struct UnlinkedCharge {
  double amount = 0.0;
  QString id;
  double paidAmount = 0.0;     // placed on it by earlier payments
  bool paymentCredit = false;  // money an earlier payment left on the card
  bool operator==(const UnlinkedCharge&) const = default;
};

// A card payment coming due.
struct CcDueReminder {
  QString cardId;
  QString cardName;
  int daysUntilDue = 0;
  std::optional<QString> autoPayType;
  bool operator==(const CcDueReminder&) const = default;
};

// A monthly card subscription not yet charged this month.
struct MissingSubscription {
  QString merchant;
  QDateTime expectedDate;  // local midnight of this month's expected day
  bool operator==(const MissingSubscription&) const = default;
};

// One line of a payment plan: for a credit, its own negative amount.
struct ChargeAllocation {
  QString chargeId;
  double amount = 0.0;
  bool fullyPaid = false;
  bool operator==(const ChargeAllocation&) const = default;
};

struct NewCcPayment {
  double amount = 0.0;
  QString cardId;
  qint64 paymentDate = 0;
  bool allCleared = true;
  QString bankPaymentStatus = QStringLiteral("pending");
  QString currency = QStringLiteral("USD");
  std::optional<QString> name;
  std::optional<QString> reconciliationMethod;
  std::optional<QString> sourceAccountId;
};

// What one payment or batch placed, from its visible placement rows.
struct CcPaymentPlaced {
  int charges = 0;        // charges it put money on
  double onCharges = 0.0;  // what it put on them
  double credit = 0.0;     // what it left on the card as its credit
  bool operator==(const CcPaymentPlaced&) const = default;
};

// Reward rates ---------------------------------------------------------------

struct CcRewardRateRow {
  QString id;
  QString rewardType;
  std::optional<QString> categoryId;
  std::optional<QString> categoryName;
  double rewardPercent = 0.0;
  QString rewardUnit = QStringLiteral("percent");
  std::optional<QString> siteName;
  std::optional<QString> notes;
  bool operator==(const CcRewardRateRow&) const = default;
};

struct CcCardRewardGroup {
  QString cardId;
  QString cardName;
  std::optional<QString> cardColor;
  std::vector<CcRewardRateRow> rates;
  bool operator==(const CcCardRewardGroup&) const = default;
};

struct CcCardRate {
  QString cardId;
  QString cardName;
  std::optional<QString> cardColor;
  double rewardPercent = 0.0;
  QString rewardUnit = QStringLiteral("percent");
  std::optional<QString> notes;
  bool operator==(const CcCardRate&) const = default;
};

struct CcRewardCategory {
  QString label;
  std::vector<CcCardRate> cards;
  bool operator==(const CcRewardCategory&) const = default;
};

struct NewRewardRate {
  QString cardId;
  QString rewardType;
  double rewardPercent = 0.0;
  std::optional<QString> categoryId;
  std::optional<QString> siteName;
  std::optional<QString> siteUrl;
  std::optional<QString> notes;
  QString rewardUnit = QStringLiteral("percent");
};

struct RewardRateUpdate {
  QString id;
  std::optional<QString> categoryId;
  std::optional<QString> siteName;
  std::optional<QString> notes;
  QString rewardUnit = QStringLiteral("percent");
  double rewardPercent = 0.0;
};

}  // namespace cw
