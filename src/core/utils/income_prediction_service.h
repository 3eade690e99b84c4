#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace cw {

struct IncomePredictionResult {
  QDateTime predictedDate;            // for a range, its first day
  std::optional<QDateTime> rangeEnd;  // gig income only
  double confidence = 0;
  bool operator==(const IncomePredictionResult&) const = default;
};

// When the next income of a type ("salary", "gig", "retirement", "seasonal")
// is due, from the dates of earlier ones. Gaps count local calendar days and
// adding d days keeps the wall-clock time d calendar days on, whatever the
// clock changes. A salary paid on days of the month (a fixed day, the last
// day, or two days a month) is recognised before a cycle of days. A
// retirement deposit keeps a day of the month (the last day too, a day a
// month lacks falling on its last day), or two neighbouring days. Input lists
// are never changed.
class IncomePredictionService {
 public:
  IncomePredictionService() = delete;

  static inline constexpr double kSalaryConfidence = 0.8;
  static inline constexpr double kGigConfidence = 0.4;
  static inline constexpr double kRetirementConfidence = 0.9;
  static inline constexpr double kSeasonalConfidence = 0.6;

  static std::optional<IncomePredictionResult> predict(const QString& incomeType, const QList<QDateTime>& dates);
  // The same from epoch milliseconds in any order, the results in local time:
  // the form for long histories, as it reads each instant in local time at
  // most once.
  static std::optional<IncomePredictionResult> predictFromMs(const QString& incomeType, std::vector<qint64> datesMs);
  static std::optional<QDateTime> predictNextSalaryDate(const QList<QDateTime>& dates);
  static std::optional<std::pair<QDateTime, QDateTime>> predictGigRange(const QList<QDateTime>& dates);
  static std::optional<QDateTime> predictRetirementDate(const QList<QDateTime>& dates);
  static std::optional<QDateTime> predictSeasonalDate(const QList<QDateTime>& dates);
};

}  // namespace cw
