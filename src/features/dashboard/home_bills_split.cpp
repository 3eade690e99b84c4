/*
 * Turns raw bill items into the lines the home tiles list, and totals such lines. splitHomeBills
 * measures days with homeDaysUntil, puts the items into the two lists and orders them. The two
 * sums each apply their own filter to the lines they are given.
 */
#include "features/dashboard/home_bills_split.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>

#include "features/bills/schedule_words.h"

namespace cw {

int homeDaysUntil(qint64 dueMs, qint64 nowMs) {
  return schedule::daysFrom(QDateTime::fromMSecsSinceEpoch(nowMs), QDateTime::fromMSecsSinceEpoch(dueMs));
}

HomeBills splitHomeBills(const std::vector<OverdueBillItem>& overdue, qint64 nowMs,
                         const std::vector<UpcomingBillItem>& upcoming) {
  HomeBills out;
  QSet<QString> seen;
  for (const OverdueBillItem& item : overdue) {
    // The source is part of the key so that equal ids from two sources stay two lines; of two
    // equal keys the first item wins.
    const QString key = billSourceName(item.source) + QLatin1Char(':') + item.id;
    if (seen.contains(key)) continue;
    seen.insert(key);
    out.dueNow.push_back({item.label, item.amount, item.dueDateMs, homeDaysUntil(item.dueDateMs, nowMs),
                          item.linkedCardId.has_value(), item.source == UpcomingBillSource::scheduledTransfer,
                          item.reducesTab});
  }
  for (const UpcomingBillItem& item : upcoming) {
    const int days = homeDaysUntil(item.dueDateMs, nowMs);
    // Day 15 is dropped here. Below, day 3 goes to due now and days 4 and 14 to coming later; a
    // negative count also lands in due now.
    if (days > kHomeHorizonDays) continue;
    HomeBillLine line{item.label,
                      item.amount,
                      item.dueDateMs,
                      days,
                      item.source == UpcomingBillSource::ccCharge,
                      item.source == UpcomingBillSource::scheduledTransfer,
                      item.reducesTab};
    (days <= kDueNowDays ? out.dueNow : out.comingLater).push_back(std::move(line));
  }
  const auto byDue = [](const HomeBillLine& a, const HomeBillLine& b) { return a.dueMs < b.dueMs; };
  // The sort is stable, so lines due at the same millisecond keep their input order, overdue ahead
  // of upcoming.
  std::stable_sort(out.dueNow.begin(), out.dueNow.end(), byDue);
  std::stable_sort(out.comingLater.begin(), out.comingLater.end(), byDue);
  return out;
}

double billsBeforePayday(const std::vector<HomeBillLine>& lines, qint64 paydayMs) {
  double sum = 0;
  for (const HomeBillLine& l : lines)
    if (l.dueMs < paydayMs && l.affectsTab) sum += l.amount;
  return sum;
}

double billsOnlyTotal(const std::vector<HomeBillLine>& lines) {
  double sum = 0;
  for (const HomeBillLine& l : lines)
    if (!l.isTransfer) sum += l.amount;
  return sum;
}

}  // namespace cw
