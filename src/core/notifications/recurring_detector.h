#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace cw {

struct RecurringHistoryEntry {
  double amount = 0;
  QDateTime date;
};

struct RecurringMatch {
  QString name;
  double amount = 0;
  int count = 0;
  bool operator==(const RecurringMatch&) const = default;
};

// Whether a merchant was paid a similar amount around the same day of the
// month at least twice before.
class RecurringDetector {
 public:
  static constexpr double kLowFactor = 0.8;
  static constexpr double kHighFactor = 1.2;
  static constexpr int kMaxDayDistance = 3;
  static constexpr int kMinMatches = 2;

  // Days between two days of the month, counted across the month end of
  // the entry's own month.
  static int dayDistance(const QDate& entryDate, int newDay);
  static std::optional<RecurringMatch> detect(const QDateTime& date, const std::vector<RecurringHistoryEntry>& history,
                                              const QString& merchantName, double amount);
};

// The suggestion row's texts and payload.
QString recurringPayload(const QString& merchant);
QString recurringNotificationBody(const RecurringMatch& match);
QString recurringSheetText(const RecurringMatch& match);

}  // namespace cw
