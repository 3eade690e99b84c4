#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "core/database/tables/cc_payments_table.h"

// What the card payment screens show of a payment, its batch and the charges
// they cleared, as plain values the widgets only lay out.
namespace cw {

inline constexpr quint32 kCreditGreen = 0xFF4CAF50;
inline constexpr quint32 kPendingAmber = 0xFFFFA000;
inline constexpr char kBatchPendingLine[] = "Pending -- not yet posted to bank";

// The payment's name when it has one that is not blank, else
// "<date> · <amount>".
QString paymentTitle(const CcPayment& payment);
QString batchTitle(qint64 paymentDateMs, double amount);

// A charge's amount as the lists write it: a credit (below zero) is "+" and
// its absolute amount, drawn in green.
struct ChargeAmountText {
  QString text;
  bool credit = false;
};
ChargeAmountText chargeAmountText(double amount);

// Whether a row has detail worth opening: a subscription flag, notes, a
// category name or a reward.
bool chargeHasMore(const CcChargeRow& charge);

// What a payment put on each charge (`placed`, by charge id, as
// CreditCardsDao::amountsPlacedByBatch gives it; a charge missing from it
// counts whole), summed.
double chargesTotal(const std::vector<CcChargeRow>& charges, const QHash<QString, double>& placed = {});

// The same per category name ("Uncategorized" without one), largest sum first.
struct BatchCategoryTotal {
  QString name;
  double total = 0.0;
  bool operator==(const BatchCategoryTotal&) const = default;
};
std::vector<BatchCategoryTotal> spendingByCategory(const std::vector<CcChargeRow>& charges,
                                                   const QHash<QString, double>& placed = {});

// "Annual subscription", "Quarterly subscription", else "Monthly subscription".
QString subscriptionChipText(const QString& flag);

// "$1.50 (1.5%)", with " *" when the charge carries its own percent.
QString rewardLine(double amount, double percent, bool ownPercent);

// The reward field's first text: empty without a percent, whole numbers
// without decimals ("2"), others with two ("1.50").
QString rewardFieldText(std::optional<double> percent);
// A typed percent: a number of 0 or more, no upper bound; nothing otherwise.
std::optional<double> parseRewardPercent(const QString& text);
// The reward sheet's line about the card's own rule.
QString rewardRuleText(std::optional<double> rulePercent);

// A new time of day on the same day, seconds and milliseconds zeroed.
QDateTime withTimeOfDay(const QDateTime& current, const QTime& picked);

}  // namespace cw
