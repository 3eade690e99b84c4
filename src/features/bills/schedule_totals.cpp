/*
 * Adds up schedule items into amounts and counts, and shapes such numbers into percent text, bar
 * segments and a short list of open items. Both of() functions walk the list once, pass over
 * skipped items and split the rest by isDone(). ScheduleTotals sorts by kind and counts only
 * payments, while KindTotals takes whatever it is given, so a caller can narrow the list with
 * itemsOfKinds first.
 */
#include "features/bills/schedule_totals.h"

#include <cmath>

namespace cw::schedule {

namespace {
bool skipped(const ScheduleItem& i) { return i.status == ScheduleStatus::skipped; }
}  // namespace

ScheduleTotals ScheduleTotals::of(const QList<ScheduleItem>& items) {
  ScheduleTotals t;
  for (const ScheduleItem& i : items) {
    if (skipped(i)) continue;
    switch (i.kind) {
      // Added whether the money has moved or not, and kept out of itemCount.
      case ScheduleKind::transfer: t.transferAmount += i.amount; break;
      case ScheduleKind::paycheck: (i.isDone() ? t.payReceived : t.payComing) += i.amount; break;
      case ScheduleKind::bill:
      case ScheduleKind::subscription:
      case ScheduleKind::cardPayment:
        ++t.itemCount;
        if (i.isDone()) {
          ++t.paidCount;
          t.paidAmount += i.amount;
        } else {
          t.remainingAmount += i.amount;
          if (i.status == ScheduleStatus::overdue) ++t.overdueCount;
        }
        break;
    }
  }
  return t;
}

double KindTotals::doneShare() const {
  const double sum = doneAmount + leftAmount;
  // A sum of zero gives 0 instead of dividing by it; 30 done and 10 left give 0.75.
  return sum > 0 ? doneAmount / sum : 0;
}

KindTotals KindTotals::of(const QList<ScheduleItem>& items) {
  KindTotals t;
  for (const ScheduleItem& i : items) {
    if (skipped(i)) continue;
    if (i.isDone()) {
      ++t.doneCount;
      t.doneAmount += i.amount;
      // This amount is already in doneAmount, so the two must not be added together.
      if (i.status == ScheduleStatus::pending) t.pendingAmount += i.amount;
    } else {
      t.leftAmount += i.amount;
      if (i.status == ScheduleStatus::awaiting) {
        ++t.pendingCount;
        t.pendingAmount += i.amount;
      }
    }
    ++t.itemCount;
  }
  return t;
}

QList<ScheduleItem> itemsOfKinds(const QList<ScheduleItem>& items, std::initializer_list<ScheduleKind> kinds) {
  QList<ScheduleItem> out;
  for (const ScheduleItem& i : items)
    if (std::find(kinds.begin(), kinds.end(), i.kind) != kinds.end()) out.append(i);
  return out;
}

QString percentText(double share) {
  // std::round takes halves away from zero.
  return QString::number(qint64(std::round(share * 100))) + QLatin1Char('%');
}

std::vector<std::pair<int, int>> barParts(double total, const std::vector<double>& amounts) {
  std::vector<std::pair<int, int>> out;
  // The negated test turns away NaN as well as zero and negative totals.
  if (!(total > 0)) return out;
  for (size_t i = 0; i < amounts.size(); ++i) {
    if (!(amounts[i] > 0)) continue;
    // Each segment is rounded by itself: 1 of 3 gives 333 parts, 1 of 3000 gives 0 and is dropped.
    // The index goes along because dropped segments would otherwise shift the positions.
    const int parts = int(std::round(amounts[i] / total * 1000));
    if (parts > 0) out.emplace_back(int(i), parts);
  }
  return out;
}

QList<ScheduleItem> upNextItems(const QList<ScheduleItem>& items, bool skipTransfers) {
  QList<ScheduleItem> out;
  for (const ScheduleItem& i : items) {
    // Nothing is sorted here, so the order of the list decides which six are taken.
    if (out.size() == 6) break;
    if (i.isDone() || (skipTransfers && i.kind == ScheduleKind::transfer)) continue;
    out.append(i);
  }
  return out;
}

}  // namespace cw::schedule
