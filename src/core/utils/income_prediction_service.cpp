#include "core/utils/income_prediction_service.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "core/schedule/semi_monthly_pay.h"
#include "core/utils/day_ms.h"

namespace cw {
namespace {

constexpr qint64 kGigLookbackMs = 90 * kDayMs;
constexpr qint64 kGigHalfRangeDays = 5;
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

// The instants (ascending) as local calendar dates. The system zone's offset
// changes are read once for the whole span and the dates placed by them: a
// local-time conversion of each of thousands of paychecks would ask the C
// library to check the zone file again every time.
std::vector<QDate> localDates(const std::vector<qint64>& ascending) {
  std::vector<QDate> out;
  if (ascending.empty()) return out;
  out.reserve(ascending.size());
  const QTimeZone zone = QTimeZone::systemTimeZone();
  if (!zone.isValid() || !zone.hasTransitions()) {
    for (qint64 ms : ascending) out.push_back(QDateTime::fromMSecsSinceEpoch(ms).date());
    return out;
  }
  const QDateTime first = QDateTime::fromMSecsSinceEpoch(ascending.front(), zone);
  const QTimeZone::OffsetDataList changes =
      zone.transitions(first, QDateTime::fromMSecsSinceEpoch(ascending.back(), zone));
  const QDate epoch(1970, 1, 1);
  qint64 offsetMs = qint64(first.offsetFromUtc()) * 1000;
  qsizetype next = 0;
  for (qint64 ms : ascending) {
    for (; next < changes.size() && changes[next].atUtc.toMSecsSinceEpoch() <= ms; ++next)
      offsetMs = qint64(changes[next].offsetFromUtc) * 1000;
    const qint64 local = ms + offsetMs;
    out.push_back(epoch.addDays(local >= 0 ? local / kDayMs : -((-local + kDayMs - 1) / kDayMs)));
  }
  return out;
}

// Calendar days between neighbours: a day across a clock change is one day.
std::vector<qint64> gapsInDays(const std::vector<QDate>& ascending) {
  std::vector<qint64> gaps;
  if (ascending.size() > 1) gaps.reserve(ascending.size() - 1);
  for (size_t i = 1; i < ascending.size(); ++i) gaps.push_back(ascending[i - 1].daysTo(ascending[i]));
  return gaps;
}

double mean(const std::vector<qint64>& values) {
  double sum = 0;
  for (qint64 v : values) sum += static_cast<double>(v);
  return sum / static_cast<double>(values.size());
}

// The same wall-clock time `days` calendar days on (std::round takes halves
// away from zero).
qint64 plusCalendarDays(qint64 ms, qint64 days) {
  return QDateTime::fromMSecsSinceEpoch(ms).addDays(days).toMSecsSinceEpoch();
}
qint64 plusRoundedDays(qint64 ms, double days) { return plusCalendarDays(ms, static_cast<qint64>(std::round(days))); }

int monthIndex(const QDate& d) { return d.year() * 12 + d.month() - 1; }

// Day `day` of the month, or its last day when it is shorter.
QDate clampedDayIn(int year, int month, int day) {
  const QDate first(year, month, 1);
  return QDate(year, month, std::min(day, first.daysInMonth()));
}

// Paid once a month on a fixed day (or the last day): every date in the month
// after the one before, on the same day.
std::optional<QDate> monthlyNext(const std::vector<QDate>& dates) {
  for (size_t i = 1; i < dates.size(); ++i)
    if (monthIndex(dates[i]) != monthIndex(dates[i - 1]) + 1) return std::nullopt;
  const std::optional<int> day = keptMonthDay(dates);
  if (!day) return std::nullopt;
  const QDate next = QDate(dates.back().year(), dates.back().month(), 1).addMonths(1);
  return clampedDayIn(next.year(), next.month(), *day);
}

// Paid on two days of every month (the 1st and 15th, the 15th and the last
// day): the schedule's own rule for such pay.
std::optional<QDate> twiceMonthlyNext(const std::vector<QDate>& dates) {
  const std::optional<SemiMonthlyDays> days = semiMonthlyDaysOf(dates);
  if (!days) return std::nullopt;
  return semiMonthlyDateAfter(*days, dates.back());
}

std::optional<qint64> salaryMs(const std::vector<qint64>& ascending) {
  if (ascending.size() < 2) return std::nullopt;
  const std::vector<QDate> dates = localDates(ascending);
  // Calendar cycles first: their gaps vary with the months' lengths. Only
  // February lets pay every 14 days look like two days a month (21 February,
  // 7 and 21 March); gaps of exactly 14 days stay bi-weekly pay.
  const std::vector<qint64> gaps = gapsInDays(dates);
  const bool fortnightly = std::all_of(gaps.begin(), gaps.end(), [](qint64 g) { return g == 14; });
  std::optional<QDate> next = monthlyNext(dates);
  if (!next && !fortnightly) next = twiceMonthlyNext(dates);
  if (next) return plusCalendarDays(ascending.back(), dates.back().daysTo(*next));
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
  return plusRoundedDays(recent.back(), mean(gapsInDays(localDates(recent))));
}

std::optional<qint64> seasonalMs(const std::vector<qint64>& ascending) {
  if (ascending.size() < 2) return std::nullopt;
  std::vector<qint64> longGaps;
  for (qint64 gap : gapsInDays(localDates(ascending))) {
    if (gap > kSeasonalMinGapDays) longGaps.push_back(gap);
  }
  if (longGaps.empty()) return std::nullopt;
  return plusRoundedDays(ascending.back(), mean(longGaps));
}

// The day of the month a monthly deposit keeps: one fixed day (or the last
// day), a day the month lacks falling on its last day; else two neighbouring
// days (a deposit shifted over a weekend), which keep the earlier one.
std::optional<int> depositDay(const std::vector<QDate>& dates) {
  if (const std::optional<int> day = keptMonthDay(dates)) return day;
  const auto onOrAfter = [&](int day) {
    return std::all_of(dates.begin(), dates.end(), [&](const QDate& d) {
      const int due = std::min(day, d.daysInMonth());
      return d.day() == due || d.day() == due + 1;
    });
  };
  for (int day = 1; day <= 31; ++day)
    if (onOrAfter(day)) return day;
  return std::nullopt;
}

std::optional<QDateTime> retirementFromMs(const std::vector<qint64>& ascending) {
  if (ascending.size() < 2) return std::nullopt;
  const std::vector<QDate> dates = localDates(ascending);
  const std::optional<int> day = depositDay(dates);
  if (!day) return std::nullopt;
  const QDate next = QDate(dates.back().year(), dates.back().month(), 1).addMonths(1);
  return clampedDayIn(next.year(), next.month(), *day).startOfDay();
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
    const QDateTime middle = QDateTime::fromMSecsSinceEpoch(*next);
    return IncomePredictionResult{middle.addDays(-kGigHalfRangeDays), middle.addDays(kGigHalfRangeDays),
                                  kGigConfidence};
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
  return std::pair{next->addDays(-kGigHalfRangeDays), next->addDays(kGigHalfRangeDays)};
}

std::optional<QDateTime> IncomePredictionService::predictRetirementDate(const QList<QDateTime>& dates) {
  return retirementFromMs(sortedMs(toMs(dates)));
}

std::optional<QDateTime> IncomePredictionService::predictSeasonalDate(const QList<QDateTime>& dates) {
  const std::vector<qint64> ms = toMs(dates);
  return movedFromLatest(dates, ms, seasonalMs(sortedMs(ms)));
}

}  // namespace cw
