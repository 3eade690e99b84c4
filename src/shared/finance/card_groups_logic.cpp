/*
 * Sorts cards into one group per institution, sums what a list of cards owes, and writes owed
 * amounts, due days and card counts as text. The grouping and the sums are separate steps: a
 * caller can pass a group's cards to the sums, then the resulting owed figure to the text
 * functions. The text functions share one credit threshold, so a group and a single card word a
 * credit alike.
 */
#include "shared/finance/card_groups_logic.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

#include "core/utils/currency_formatter.h"
#include "shared/utils/day_ordinal.h"

namespace cw {

CardInstitutionGrouping groupCardsByInstitution(const std::vector<CreditCardWithStats>& cards,
                                                const std::vector<FinancialInstitution>& institutions,
                                                CardGroupOrder order) {
  // Points into the caller's list, so institutions are copied only into groups that have cards.
  QHash<QString, const FinancialInstitution*> byId;
  for (const FinancialInstitution& i : institutions) byId.insert(i.id, &i);
  QStringList keys;  // first-met order
  QHash<QString, std::vector<CreditCardWithStats>> buckets;
  CardInstitutionGrouping out;
  for (const CreditCardWithStats& c : cards) {
    if (!c.institutionId) {
      out.unassigned.push_back(c);
      continue;
    }
    if (!buckets.contains(*c.institutionId)) keys << *c.institutionId;
    buckets[*c.institutionId].push_back(c);
  }
  if (order == CardGroupOrder::firstMet) {
    for (const QString& k : keys)
      if (const auto it = byId.constFind(k); it != byId.constEnd()) out.known.push_back({**it, buckets.value(k)});
  } else {
    for (const FinancialInstitution& i : institutions)
      if (const auto it = buckets.constFind(i.id); it != buckets.constEnd()) out.known.push_back({i, *it});
  }
  // Keys without a listed institution come last, in first-met order, so these cards follow the
  // ones that had no institution at all.
  for (const QString& k : keys)
    if (!byId.contains(k)) {
      const std::vector<CreditCardWithStats>& b = buckets[k];
      out.unassigned.insert(out.unassigned.end(), b.begin(), b.end());
    }
  return out;
}

bool cardAlertReached(const CreditCardWithStats& card) {
  return card.spendingAlertLimit && card.pendingBilledTotal >= *card.spendingAlertLimit;
}

CardGroupFigures cardGroupFigures(const std::vector<CreditCardWithStats>& cards) {
  CardGroupFigures f;
  double limits = 0;
  for (const CreditCardWithStats& c : cards) {
    f.owed += c.pendingBilledTotal;
    limits += c.creditLimit.value_or(0);
    f.alert = f.alert || cardAlertReached(c);
  }
  // Owed 300 on limits of 1000 and none gives 0.3. The clamp keeps a credit at 0 and an overdrawn
  // group at 1.
  if (limits > 0) f.utilization = std::clamp(f.owed / limits, 0.0, 1.0);
  return f;
}

OwedTotalText cardOwedTotalText(double sum) {
  if (sum > 0) return {QStringLiteral("\u2212 ") + formatCurrency(sum), true};
  // What the cards hold beyond their charges is their credit, not nothing.
  return {cardOwedText(sum), false};
}

QString cardDueAprLine(const CreditCardWithStats& card) {
  QStringList parts;
  if (card.dueDay) parts << QStringLiteral("Due ") + ordinalDay(int(*card.dueDay));
  if (card.apr) parts << QString::number(*card.apr * 100, 'f', 2) + QStringLiteral("% APR");
  return parts.join(QStringLiteral("  ·  "));
}

// Half a cent is the threshold: -0.004 is rounding noise and reads as zero, while -0.01 is a
// credit.
bool cardHoldsCredit(double owed) { return owed < -0.005; }

QString cardOwedText(double owed) {
  if (cardHoldsCredit(owed)) return QStringLiteral("Credit ") + formatCurrency(-owed);
  // Lifts a tiny negative to 0 so that no minus sign reaches the formatter.
  return formatCurrency(std::max(owed, 0.0));
}

QString cardCountText(size_t count) {
  return QString::number(count) + (count == 1 ? QStringLiteral(" card") : QStringLiteral(" cards"));
}

}  // namespace cw
