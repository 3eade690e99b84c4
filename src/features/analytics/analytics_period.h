#pragma once

#include <QDateTime>
#include <QString>
#include <utility>

namespace cw {

enum class PeriodKind { month, last90Days, year, custom };

// "PeriodKind.month" and so on.
QString periodKindName(PeriodKind kind);

// 00:00 local time of (year, month, day), carrying out-of-range months and
// days into the neighbouring years and months (month 0 is December of the
// year before, day 0 the last day of the month before). Every bound of a
// period comes from here: stepping by days never adds multiples of 24 h,
// since days around a daylight-saving change are 23 or 25 hours long.
QDateTime periodDate(int year, int month = 1, int day = 1);

// The span of whole local days an analytics view covers, the span it is
// compared with and how both read. Immutable: only the constructors and
// step() make new ones.
class AnalyticsPeriod {
 public:
  static AnalyticsPeriod month(const QDateTime& anyDayOfIt);
  static AnalyticsPeriod year(int year);
  // Today and the 90 days before it (91 days).
  static AnalyticsPeriod last90Days(const QDateTime& now);
  // Every day from first to last, both included; the times of day are dropped.
  static AnalyticsPeriod custom(const QDateTime& first, const QDateTime& last);

  PeriodKind kind() const { return kind_; }
  // 00:00 of the first day (inclusive).
  const QDateTime& start() const { return start_; }
  // 00:00 of the day after the last day (exclusive).
  const QDateTime& end() const { return end_; }
  qint64 fromMs() const { return start_.toMSecsSinceEpoch(); }
  qint64 toMs() const { return end_.toMSecsSinceEpoch(); }
  QDateTime lastDay() const;

  QString label() const;
  QString shortLabel(const QDateTime& now) const;
  // The comparison period runs from priorStart (included) to start (excluded).
  QDateTime priorStart() const;
  qint64 priorFromMs() const { return priorStart().toMSecsSinceEpoch(); }
  // Follows "compared with ".
  QString priorLabel() const;
  // Follows " vs " in change chips.
  QString priorChipLabel() const;
  // The whole months the monthly trend covers: start inclusive, end exclusive.
  std::pair<QDateTime, QDateTime> trendRange() const;

  // delta months or years away; 90-day and custom periods stay as they are.
  AnalyticsPeriod step(int delta) const;
  bool canStepForward(const QDateTime& now) const;

  bool operator==(const AnalyticsPeriod& o) const {
    return kind_ == o.kind_ && start_ == o.start_ && end_ == o.end_;
  }

 private:
  AnalyticsPeriod(PeriodKind kind, QDateTime start, QDateTime end)
      : kind_(kind), start_(std::move(start)), end_(std::move(end)) {}
  // Calendar days from start to end (not 24-hour spans).
  qint64 dayCount() const { return start_.date().daysTo(end_.date()); }

  PeriodKind kind_;
  QDateTime start_;
  QDateTime end_;
};

}  // namespace cw
