#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace cw {

// A time window in epoch milliseconds: start inclusive, end exclusive.
struct BudgetWindow {
  qint64 start = 0;
  qint64 end = 0;
  bool operator==(const BudgetWindow&) const = default;
};

// The current period of a category budget and its label. Period "weekly",
// "yearly" or anything else (monthly); a monthly budget resets on a day of the
// month, or on the nth weekday when the reset type is "nth_weekday". Weekdays
// here count Monday = 0 to Sunday = 6.
class BudgetPeriodCalculator {
 public:
  BudgetPeriodCalculator() = delete;

  static BudgetWindow windowFor(const QString& period, const QDateTime& reference, std::optional<int> resetDay,
                                std::optional<int> resetNth, const QString& resetType, std::optional<int> resetWeekday);
  static QString labelFor(const QString& period, const QDateTime& reference, std::optional<int> resetDay,
                          std::optional<int> resetNth, const QString& resetType, std::optional<int> resetWeekday);
};

}  // namespace cw
