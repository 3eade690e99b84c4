#include "core/utils/income_prediction_service.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/clock.h"
#include "core/utils/day_ms.h"

namespace cw {
namespace {

constexpr qint64 kGigLookbackMs = 90 * kDayMs;
constexpr qint64 kGigHalfRangeMs = 5 * kDayMs;
constexpr qint64 kSeasonalMinGapDays = 45;

// The work runs on epoch milliseconds: every QDateTime comparison or
// conversion of a local time asks the C library for the zone again, which
// over thousands of paychecks costs more than a frame.
std::vector<qint64> sortedMs(std::vector<qint64> ms) {
  std::sort(ms.begin(), ms.end());
  return ms;
}

std::vector<qint64> toMs(const QList<QDateTime>& dates) {
  std::vector<qint64> ms;
  ms.reserve(dates.size());
  for (const QDateTime& d : dates) ms.push_back(d.toMSecsSinceEpoch());
  return ms;
}

// Whole 24-hour periods between neighbours, the remainder dropped.
std::vector<qint64> gapsInDays(const std::vector<qint64>& ascending) {
  std::vector<qint64> gaps;
  if (ascending.size() > 1) gaps.reserve(ascending.size() - 1);
  for (size_t i = 1; i < ascending.size(); ++i) gaps.push_back((ascending[i] - ascending[i - 1]) / kDayMs);
  return gaps;
}

double mean(const std::vector<qint64>& values) {
  double sum = 0;
  for (qint64 v : values) sum += static_cast<double>(v);
  return sum / static_cast<double>(values.size());
}

// std::round takes halves away from zero.
qint64 plusRoundedDays(qint64 ms, double days) { return ms + static_cast<qint64>(std::round(days)) * kDayMs; }

std::optional<qint64> salaryMs(const std::vector<qint64>& ascending) {
  if (ascending.size() < 2) return std::nullopt;
  const std::vector<qint64> gaps = gapsInDays(ascending);
  const double average = mean(gaps);
  for (qint64 gap : gaps) {
    if (std::fabs(static_cast<double>(gap) - average) > 2) return std::nullopt;  // irregular cycle
  }
  return plusRoundedDays(ascending.back(), average);
}

// The middle of the range.
std::optional<qint64> gigMs(const std::vector<qint64>& ascending) {
  if (ascending.size() < 3) return std::nullopt;
  const qint64 cutoff = nowMs() - kGigLookbackMs;
  const auto first = std::upper_bound(ascending.begin(), ascending.end(), cutoff);
  const std::vector<qint64> recent(first, ascending.end());
  if (recent.size() < 2) return std::nullopt;
  return plusRoundedDays(recent.back(), mean(gapsInDays(recent)));
}

std::optional<qint64> seasonalMs(const std::vector<qint64>& ascending) {
  if (ascending.size() < 2) return std::nullopt;
  std::vector<qint64> longGaps;
  for (qint64 gap : gapsInDays(ascending)) {
    if (gap > kSeasonalMinGapDays) longGaps.push_back(gap);
  }
  if (longGaps.empty()) return std::nullopt;
  return plusRoundedDays(ascending.back(), mean(longGaps));
}

// One fixed day of the month, or two neighbouring days (a deposit shifted
// over a weekend); once the days seen break that, more dates cannot mend it.
bool stillOneDayOfMonth(const std::set<int>& days) {
  return days.size() == 1 || (days.size() == 2 && *days.rbegin() - *days.begin() <= 1);
}

std::optional<QDateTime> retirementFromMs(const std::vector<qint64>& ascending) {
  if (ascending.size() < 2) return std::nullopt;
  std::set<int> days;
  for (size_t i = 0; i < ascending.size(); ++i) {
    if (i > 0 && ascending[i] == ascending[i - 1]) continue;  // each instant read in local time once
    days.insert(QDateTime::fromMSecsSinceEpoch(ascending[i]).date().day());
    if (!stillOneDayOfMonth(days)) return std::nullopt;
  }
  const int day = *days.begin();
  // Day d of the next month, a day beyond that month's end running over into
  // the month after (31 April is 1 May).
  const QDate latestDay = QDateTime::fromMSecsSinceEpoch(ascending.back()).date();
  const QDate nextMonth = QDate(latestDay.year(), latestDay.month(), 1).addMonths(1);
  return nextMonth.addDays(day - 1).startOfDay();
}

// The result as the latest input date moved on, so it keeps that date's time
// zone setting (the last of equal latest dates, as a stable sort leaves them).
std::optional<QDateTime> movedFromLatest(const QList<QDateTime>& dates, const std::vector<qint64>& ms,
                                         std::optional<qint64> resultMs) {
  if (!resultMs) return std::nullopt;
  size_t latest = 0;
  for (size_t i = 1; i < ms.size(); ++i)
    if (ms[i] >= ms[latest]) latest = i;
  return dates[static_cast<qsizetype>(latest)].addMSecs(*resultMs - ms[latest]);
}

std::optional<QDateTime> localFromMs(std::optional<qint64> ms) {
  if (!ms) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(*ms);
}

std::optional<IncomePredictionResult> single(std::optional<QDateTime> date, double confidence) {
  if (!date) return std::nullopt;
  return IncomePredictionResult{*date, std::nullopt, confidence};
}

}  // namespace

std::optional<IncomePredictionResult> IncomePredictionService::predict(const QString& incomeType,
                                                                       const QList<QDateTime>& dates) {
  if (dates.size() < 2) return std::nullopt;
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

std::optional<IncomePredictionResult> IncomePredictionService::predictFromMs(const QString& incomeType,
                                                                             std::vector<qint64> datesMs) {
  if (datesMs.size() < 2) return std::nullopt;
  const std::vector<qint64> ascending = sortedMs(std::move(datesMs));
  if (incomeType == u"salary") return single(localFromMs(salaryMs(ascending)), kSalaryConfidence);
  if (incomeType == u"gig") {
    const std::optional<qint64> next = gigMs(ascending);
    if (!next) return std::nullopt;
    return IncomePredictionResult{QDateTime::fromMSecsSinceEpoch(*next - kGigHalfRangeMs),
                                  QDateTime::fromMSecsSinceEpoch(*next + kGigHalfRangeMs), kGigConfidence};
  }
  if (incomeType == u"retirement") return single(retirementFromMs(ascending), kRetirementConfidence);
  if (incomeType == u"seasonal") return single(localFromMs(seasonalMs(ascending)), kSeasonalConfidence);
  return std::nullopt;
}

std::optional<QDateTime> IncomePredictionService::predictNextSalaryDate(const QList<QDateTime>& dates) {
  const std::vector<qint64> ms = toMs(dates);
  return movedFromLatest(dates, ms, salaryMs(sortedMs(ms)));
}

std::optional<std::pair<QDateTime, QDateTime>> IncomePredictionService::predictGigRange(const QList<QDateTime>& dates) {
  const std::vector<qint64> ms = toMs(dates);
  const std::optional<QDateTime> next = movedFromLatest(dates, ms, gigMs(sortedMs(ms)));
  if (!next) return std::nullopt;
  return std::pair{next->addMSecs(-kGigHalfRangeMs), next->addMSecs(kGigHalfRangeMs)};
}

std::optional<QDateTime> IncomePredictionService::predictRetirementDate(const QList<QDateTime>& dates) {
  return retirementFromMs(sortedMs(toMs(dates)));
}

std::optional<QDateTime> IncomePredictionService::predictSeasonalDate(const QList<QDateTime>& dates) {
  const std::vector<qint64> ms = toMs(dates);
  return movedFromLatest(dates, ms, seasonalMs(sortedMs(ms)));
}

}  // namespace cw
