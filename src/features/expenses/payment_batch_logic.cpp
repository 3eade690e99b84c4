/*
 * Turns card payment and charge records into the text and sums the widgets show, working from the
 * arguments alone and keeping no state. The two totalling functions read a charge's amount the
 * same way, from `placed` by charge id with the charge's own amount as fallback, so the category
 * sums add up to the batch total apart from floating-point rounding. The reward functions serve
 * one field in both directions, writing a percent out and reading a typed one back.
 */
#include "features/expenses/payment_batch_logic.h"

#include <algorithm>
#include <cmath>

#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"

namespace cw {

QString paymentTitle(const CcPayment& payment) {
  if (payment.name && !payment.name->trimmed().isEmpty()) return *payment.name;
  return batchTitle(payment.paymentDate, payment.amount);
}

QString batchTitle(qint64 paymentDateMs, double amount) {
  return formatDate(paymentDateMs) + QStringLiteral(" \u00B7 ") + formatCurrency(amount);
}

ChargeAmountText chargeAmountText(double amount) {
  // The sign is taken off before formatting, so -12.5 is formatted as 12.5 with "+" in front; zero
  // is no credit.
  if (amount < 0) return {QStringLiteral("+") + formatCurrency(std::abs(amount)), true};
  return {formatCurrency(amount), false};
}

bool chargeHasMore(const CcChargeRow& charge) {
  return charge.subscriptionFlag.has_value() || (charge.notes && !charge.notes->isEmpty()) ||
         charge.categoryName.has_value() || charge.rewardEarned().has_value();
}

double chargesTotal(const std::vector<CcChargeRow>& charges, const QHash<QString, double>& placed) {
  double total = 0.0;
  for (const CcChargeRow& c : charges) total += placed.value(c.id, c.amount);
  return total;
}

std::vector<BatchCategoryTotal> spendingByCategory(const std::vector<CcChargeRow>& charges,
                                                   const QHash<QString, double>& placed) {
  std::vector<BatchCategoryTotal> groups;
  for (const CcChargeRow& c : charges) {
    const QString name = c.categoryName.value_or(QStringLiteral("Uncategorized"));
    const double amount = placed.value(c.id, c.amount);
    // New names are appended, so groups stand in first-seen order, and the stable sort below keeps
    // that order between equal totals.
    auto it = std::find_if(groups.begin(), groups.end(), [&](const BatchCategoryTotal& g) { return g.name == name; });
    if (it == groups.end())
      groups.push_back({name, amount});
    else
      it->total += amount;
  }
  std::stable_sort(groups.begin(), groups.end(),
                   [](const BatchCategoryTotal& a, const BatchCategoryTotal& b) { return a.total > b.total; });
  return groups;
}

QString subscriptionChipText(const QString& flag) {
  if (flag == u"annual") return QStringLiteral("Annual subscription");
  if (flag == u"quarterly") return QStringLiteral("Quarterly subscription");
  return QStringLiteral("Monthly subscription");
}

QString rewardLine(double amount, double percent, bool ownPercent) {
  QString text = formatCurrency(amount * percent / 100.0) + QStringLiteral(" (") + QString::number(percent, 'f', 1) +
                 QStringLiteral("%)");
  if (ownPercent) text += QStringLiteral(" *");
  return text;
}

QString rewardFieldText(std::optional<double> percent) {
  if (!percent) return {};
  // The bound keeps the cast to qint64 in range and sends an infinite value to the decimal branch,
  // since infinity equals its own floor.
  if (*percent == std::floor(*percent) && std::abs(*percent) < 1e15) return QString::number(qint64(*percent));
  return QString::number(*percent, 'f', 2);
}

std::optional<double> parseRewardPercent(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value) || value < 0) return std::nullopt;
  return value;
}

QString rewardRuleText(std::optional<double> rulePercent) {
  if (!rulePercent) return QStringLiteral("No card rule found. Enter the reward percent for this charge.");
  return QStringLiteral("Card rule: ") + QString::number(*rulePercent, 'f', 1) +
         QStringLiteral("%. Enter a value to override for this charge only.");
}

QDateTime withTimeOfDay(const QDateTime& current, const QTime& picked) {
  return QDateTime(current.date(), QTime(picked.hour(), picked.minute(), 0, 0));
}

}  // namespace cw
