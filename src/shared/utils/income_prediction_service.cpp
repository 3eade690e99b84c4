/*
 * Estimates the next income date from past ones, with a separate rule for each income type.
 * predict chooses the rule and attaches its fixed confidence; the rules return nothing when the
 * history is too short or too irregular. Salary, gig and seasonal work from gaps between sorted
 * dates, while retirement works from the day of the month. Input dates may come in any order.
 */
#include "shared/utils/income_prediction_service.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/clock.h"
#include "shared/utils/day_ms.h"

namespace cw {
namespace {

constexpr qint64 kGigLookbackMs = 90 * kDayMs;
constexpr qint64 kGigHalfRangeMs = 5 * kDayMs;
constexpr qint64 kSeasonalMinGapDays = 45;

QList<QDateTime> sorted(QList<QDateTime> dates) {
  std::stable_sort(dates.begin(), dates.end());
  return dates;
}

// Whole 24-hour periods between neighbours, the remainder dropped.
QList<qint64> gapsInDays(const QList<QDateTime>& ascending) {
  QList<qint64> gaps;
  for (qsizetype i = 1; i < ascending.size(); ++i) {
    gaps.append((ascending[i].toMSecsSinceEpoch() - ascending[i - 1].toMSecsSinceEpoch()) / kDayMs);
  }
  return gaps;
}

// Needs at least one value, since it divides by the count; callers make sure of that first.
double mean(const QList<qint64>& values) {
  double sum = 0;
  for (qint64 v : values) sum += static_cast<double>(v);
  return sum / static_cast<double>(values.size());
}

// std::round takes halves away from zero.
QDateTime plusRoundedDays(const QDateTime& d, double days) {
  return d.addMSecs(static_cast<qint64>(std::round(days)) * kDayMs);
}

}  // namespace

std::optional<IncomePredictionResult> IncomePredictionService::predict(const QString& incomeType,
                                                                       const QList<QDateTime>& dates) {
  if (dates.size() < 2) return std::nullopt;
  auto single = [](std::optional<QDateTime> date, double confidence) -> std::optional<IncomePredictionResult> {
    if (!date) return std::nullopt;
    return IncomePredictionResult{*date, std::nullopt, confidence};
  };
  if (incomeType == u"salary") return single(predictNextSalaryDate(dates), kSalaryConfidence);
  if (incomeType == u"gig") {
    const auto range = predictGigRange(dates);
    if (!range) return std::nullopt;
    return IncomePredictionResult{range->first, range->second, kGigConfidence};
  }
  if (incomeType == u"retirement") return single(predictRetirementDate(dates), kRetirementConfidence);
  if (incomeType == u"seasonal") return single(predictSeasonalDate(dates), kSeasonalConfidence);
  return std::nullopt;
}

std::optional<QDateTime> IncomePredictionService::predictNextSalaryDate(const QList<QDateTime>& dates) {
  if (dates.size() < 2) return std::nullopt;
  const QList<QDateTime> ascending = sorted(dates);
  const QList<qint64> gaps = gapsInDays(ascending);
  const double average = mean(gaps);
  for (qint64 gap : gaps) {
    // Every gap must lie within 2 days of the average. Gaps of 14, 14 and 15 average 14.33 and
    // pass, giving the last date plus 14 days; 14 and 30 average 22 and fail.
    if (std::fabs(static_cast<double>(gap) - average) > 2) return std::nullopt;  // irregular cycle
  }
  return plusRoundedDays(ascending.last(), average);
}

std::optional<std::pair<QDateTime, QDateTime>> IncomePredictionService::predictGigRange(const QList<QDateTime>& dates) {
  // Three dates are needed overall, but only two of them have to fall within the last 90 days.
  if (dates.size() < 3) return std::nullopt;
  const qint64 cutoff = nowMs() - kGigLookbackMs;
  QList<QDateTime> recent;
  for (const QDateTime& d : dates) {
    if (d.toMSecsSinceEpoch() > cutoff) recent.append(d);
  }
  if (recent.size() < 2) return std::nullopt;
  recent = sorted(recent);
  // Recent gaps of 6 and 9 days average 7.5, which rounds to 8, so the range runs from 3 to 13
  // days after the last date.
  const QDateTime next = plusRoundedDays(recent.last(), mean(gapsInDays(recent)));
  return std::pair{next.addMSecs(-kGigHalfRangeMs), next.addMSecs(kGigHalfRangeMs)};
}

std::optional<QDateTime> IncomePredictionService::predictRetirementDate(const QList<QDateTime>& dates) {
  if (dates.size() < 2) return std::nullopt;
  std::set<int> days;
  QDateTime latest = dates.first();
  for (const QDateTime& d : dates) {
    // Days are taken in local time, so the same instant can count as a different day in another
    // time zone.
    days.insert(d.toLocalTime().date().day());
    if (d >= latest) latest = d;
  }
  int day = 0;
  if (days.size() == 1) {
    day = *days.begin();
  } else if (days.size() == 2 && *days.rbegin() - *days.begin() <= 1) {
    // Deposits on the 3rd and 4th predict the 3rd, the earlier of the two.
    day = *days.begin();  // a deposit shifted over a weekend
  } else {
    return std::nullopt;
  }
  // Day d of the next month, a day beyond that month's end running over into
  // the month after (31 April is 1 May).
  const QDate latestDay = latest.toLocalTime().date();
  // Starting from the 1st keeps addMonths from shortening the date, as it would going from 31
  // January to February.
  const QDate nextMonth = QDate(latestDay.year(), latestDay.month(), 1).addMonths(1);
  return nextMonth.addDays(day - 1).startOfDay();
}

std::optional<QDateTime> IncomePredictionService::predictSeasonalDate(const QList<QDateTime>& dates) {
  if (dates.size() < 2) return std::nullopt;
  const QList<QDateTime> ascending = sorted(dates);
  QList<qint64> longGaps;
  for (qint64 gap : gapsInDays(ascending)) {
    // Short gaps within a season are left out. Gaps of 14, 200, 14 and 180 leave 200 and 180, so
    // the next date is 190 days after the last one.
    if (gap > kSeasonalMinGapDays) longGaps.append(gap);
  }
  if (longGaps.isEmpty()) return std::nullopt;
  return plusRoundedDays(ascending.last(), mean(longGaps));
}

}  // namespace cw
