/*
 * Builds periods as half-open ranges of local days and derives their labels, comparison start,
 * trend months and neighbours from the stored bounds. Dates run through periodDate, so callers add
 * or subtract months and days freely and leave the carrying to it. Nothing is cached and no method
 * reads the clock: the current time is passed in where it matters.
 */
#include "features/analytics/analytics_period.h"
#include "core/utils/currency_formatter.h"


#include "core/utils/date_formatter.h"

namespace cw {

QString periodKindName(PeriodKind kind) {
  switch (kind) {
    case PeriodKind::month:
      return QStringLiteral("PeriodKind.month");
    case PeriodKind::last90Days:
      return QStringLiteral("PeriodKind.last90Days");
    case PeriodKind::year:
      return QStringLiteral("PeriodKind.year");
    case PeriodKind::custom:
      return QStringLiteral("PeriodKind.custom");
  }
  return {};
}

// The month is normalised first and the days are added afterwards, from the 1st: (2025, 3, 0) is
// 28 February and (2025, 1, 32) is 1 February.
QDateTime periodDate(int year, int month, int day) {
  // Floor division, so month 0 and negative months carry backwards.
  const int m0 = month - 1;
  // Month -2 of 2025 gives m0 = -3 and carry -(14 / 12) = -1, hence October 2024; plain division
  // would give 0 and leave the month negative.
  const int carry = m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12);
  const int y = year + carry;
  const int m = m0 - carry * 12 + 1;
  const QDate date = QDate(y, m, 1).addDays(qint64(day) - 1);
  // Where a clock change skips midnight, this is the first moment of the day that exists.
  return date.startOfDay();
}

namespace {

QDateTime periodDayOf(const QDateTime& d, int dayOffset = 0) {
  const QDate date = d.date();
  return periodDate(date.year(), date.month(), date.day() + dayOffset);
}

}  // namespace

AnalyticsPeriod AnalyticsPeriod::month(const QDateTime& anyDayOfIt) {
  const QDate d = anyDayOfIt.date();
  return {PeriodKind::month, periodDate(d.year(), d.month(), 1), periodDate(d.year(), d.month() + 1, 1)};
}

AnalyticsPeriod AnalyticsPeriod::year(int year) {
  return {PeriodKind::year, periodDate(year, 1, 1), periodDate(year + 1, 1, 1)};
}

AnalyticsPeriod AnalyticsPeriod::last90Days(const QDateTime& now) {
  // On 10 April 2025 the end is 11 April and the start 10 January, 91 days earlier.
  QDateTime end = periodDayOf(now, 1);
  QDateTime start = periodDayOf(end, -91);
  return {PeriodKind::last90Days, std::move(start), std::move(end)};
}

AnalyticsPeriod AnalyticsPeriod::custom(const QDateTime& first, const QDateTime& last) {
  return {PeriodKind::custom, periodDayOf(first), periodDayOf(last, 1)};
}

QDateTime AnalyticsPeriod::lastDay() const { return periodDayOf(end_, -1); }

QString AnalyticsPeriod::label() const {
  switch (kind_) {
    case PeriodKind::month:
      return formatMonthYearLong(start_);
    case PeriodKind::last90Days:
      return QStringLiteral("Last 90 days");
    case PeriodKind::year:
      return QString::number(start_.date().year());
    case PeriodKind::custom:
      return formatDayMonth(start_) + QStringLiteral(" - ") + formatDayMonth(lastDay());
  }
  return {};
}

QString AnalyticsPeriod::shortLabel(const QDateTime& now) const {
  switch (kind_) {
    case PeriodKind::month:
      // December 2024 seen in January 2025 keeps its year, since the month alone would read as the
      // current year's.
      return start_.date().year() == now.date().year() ? formatMonthLong(start_) : label();
    case PeriodKind::last90Days:
      return QStringLiteral("90 days");
    case PeriodKind::year:
    case PeriodKind::custom:
      return label();
  }
  return {};
}

QDateTime AnalyticsPeriod::priorStart() const {
  const QDate s = start_.date();
  switch (kind_) {
    case PeriodKind::month:
      return periodDate(s.year(), s.month() - 1, 1);
    case PeriodKind::year:
      return periodDate(s.year() - 1, 1, 1);
    case PeriodKind::last90Days:
    case PeriodKind::custom:
      // As many calendar days back as the period has: 10 to 16 March covers 7, so the comparison
      // starts on 3 March.
      return periodDate(s.year(), s.month(), s.day() - int(dayCount()));
  }
  return start_;
}

QString AnalyticsPeriod::priorLabel() const {
  switch (kind_) {
    case PeriodKind::month:
      return formatMonthLong(priorStart());
    case PeriodKind::last90Days:
      return QStringLiteral("the 90 days before");
    case PeriodKind::year:
      return QString::number(start_.date().year() - 1);
    case PeriodKind::custom:
      return QStringLiteral("the ") + pluralCount(dayCount(), QStringLiteral("day")) + QStringLiteral(" before");
  }
  return {};
}

QString AnalyticsPeriod::priorChipLabel() const {
  switch (kind_) {
    case PeriodKind::month:
      return formatMonthShort(priorStart());
    case PeriodKind::year:
      return QString::number(start_.date().year() - 1);
    case PeriodKind::last90Days:
    case PeriodKind::custom:
      return QStringLiteral("prior");
  }
  return {};
}

std::pair<QDateTime, QDateTime> AnalyticsPeriod::trendRange() const {
  const QDate s = start_.date();
  switch (kind_) {
    case PeriodKind::month:
      // Six months, the period's own being the last: March 2025 starts the trend at October 2024.
      return {periodDate(s.year(), s.month() - 5, 1), end_};
    case PeriodKind::year:
      return {start_, end_};
    case PeriodKind::last90Days:
    case PeriodKind::custom: {
      // Taken from the last day, not from end_: a period closing on 31 March has its end at 1
      // April, which would pull in April as an extra month.
      const QDate last = lastDay().date();
      const QDateTime e = periodDate(last.year(), last.month() + 1, 1);
      const QDateTime f = periodDate(s.year(), s.month(), 1);
      // Keeps the latest twelve months at most: 15 January 2024 to 10 March 2025 ends at 1 April
      // 2025, so the start moves from January to April 2024.
      const QDateTime cap = periodDate(e.date().year(), e.date().month() - 12, 1);
      return {std::max(f, cap), e};
    }
  }
  return {start_, end_};
}

AnalyticsPeriod AnalyticsPeriod::step(int delta) const {
  const QDate s = start_.date();
  switch (kind_) {
    case PeriodKind::month:
      return month(periodDate(s.year(), s.month() + delta, 1));
    case PeriodKind::year:
      return year(s.year() + delta);
    case PeriodKind::last90Days:
    case PeriodKind::custom:
      break;
  }
  return *this;
}

bool AnalyticsPeriod::canStepForward(const QDateTime& now) const {
  const QDate n = now.date();
  switch (kind_) {
    case PeriodKind::month:
      // The month holding now ends exactly at this bound, so the strict comparison allows a step
      // only from earlier months.
      return end_ < periodDate(n.year(), n.month() + 1, 1);
    case PeriodKind::year:
      return start_.date().year() < n.year();
    case PeriodKind::last90Days:
    case PeriodKind::custom:
      return false;
  }
  return false;
}

}  // namespace cw
