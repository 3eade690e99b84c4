/*
 * Spots a likely recurring bill by counting earlier payments with a similar amount and day of the
 * month, then words the suggestion for it. The history entries carry no merchant, so the caller of
 * detect has to pick the right ones and leave the new payment out, or it would count itself.
 */
#include "core/notifications/recurring_detector.h"

#include <cstdlib>

#include "core/utils/currency_formatter.h"

namespace cw {

int RecurringDetector::dayDistance(const QDate& entryDate, int newDay) {
  const int direct = std::abs(entryDate.day() - newDay);
  // The shorter way round the month wins: an entry on 30 January against day 2 is 28 days apart
  // directly but 31 - 28 = 3 across the month end, which still matches.
  return std::min(direct, entryDate.daysInMonth() - direct);
}

std::optional<RecurringMatch> RecurringDetector::detect(const QDateTime& date,
                                                        const std::vector<RecurringHistoryEntry>& history,
                                                        const QString& merchantName, double amount) {
  if (history.empty()) return std::nullopt;
  const int day = date.date().day();
  int count = 0;
  // For a payment of 100, entries from about 80 to 120 pass the amount test.
  for (const auto& entry : history) {
    // Signed bounds: a negative amount gives an empty range.
    if (entry.amount < kLowFactor * amount || entry.amount > kHighFactor * amount) continue;
    if (dayDistance(entry.date.date(), day) <= kMaxDayDistance) ++count;
  }
  if (count < kMinMatches) return std::nullopt;
  return RecurringMatch{merchantName, amount, count};
}

QString recurringPayload(const QString& merchant) { return merchant.trimmed().toLower(); }

QString recurringNotificationBody(const RecurringMatch& match) {
  return QStringLiteral("We've seen ") + match.name + QStringLiteral(" appear ") + pluralCount(match.count, QStringLiteral("time")) +
         QStringLiteral(" before at a similar amount.");
}

QString recurringSheetText(const RecurringMatch& match) {
  return QStringLiteral("We've seen ") + match.name + QStringLiteral(" ~") + formatCurrency(match.amount) +
         QLatin1Char(' ') + pluralCount(match.count, QStringLiteral("time")) +
         QStringLiteral(" before. Would you like to add it as a recurring bill?");
}

}  // namespace cw
