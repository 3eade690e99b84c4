/*
 * Measures how near a due date is, picks its colour and subtracts the listed items from the
 * paycheck.
 */
#include "features/income/paycheck_breakdown_logic.h"

#include <QDateTime>

namespace cw {

int breakdownDaysUntil(qint64 dueMs, const QDate& today) {
  return int(today.daysTo(QDateTime::fromMSecsSinceEpoch(dueMs).date()));
}

quint32 breakdownDueColor(qint64 dueMs, const QDate& today) {
  const int days = breakdownDaysUntil(dueMs, today);
  if (days <= 0) return kDueNowColor;
  // Day 7 still counts: seen from the 1st, the 8th is amber and the 9th green.
  if (days <= 7) return kDueSoonColor;
  return kDueLaterColor;
}

double breakdownRemaining(double amount, const std::vector<BreakdownItem>& items) {
  double total = 0;
  for (const auto& i : items) total += i.amount;
  return amount - total;
}

}  // namespace cw
