/*
 * Counts submitted reports per day and per week in the preferences. Each count is stored beside
 * the key of its period, and a count whose key is not the current one reads as zero, so no timer
 * has to reset it. refusal() only reads; recordSubmission() is what raises both counts.
 */
#include "core/diagnostics/report_rate_limiter.h"

#include <QDateTime>

#include "core/schedule/schedule_dates.h"
#include "platform/preferences.h"

namespace cw {
namespace {

// These names are the stored format: changing one makes the saved counts unreadable and starts
// them again.
const QString kDailyDate = QStringLiteral("report_rl_daily_date");
const QString kDailyCount = QStringLiteral("report_rl_daily_count");
const QString kWeeklyStart = QStringLiteral("report_rl_weekly_start");
const QString kWeeklyCount = QStringLiteral("report_rl_weekly_count");

}  // namespace

QString ReportRateLimiter::dayKey(const QDate& date) {
  return QString::number(date.year()) + u'-' + QStringLiteral("%1").arg(date.month(), 2, 10, QChar(u'0')) + u'-' +
         QStringLiteral("%1").arg(date.day(), 2, 10, QChar(u'0'));
}

QString ReportRateLimiter::todayKey() { return dayKey(localToday()); }

// Steps back by calendar days, not by 24-hour spans: across the end of
// daylight saving time, "now - 6 × 24 h" late on Sunday lands on Tuesday.
QString ReportRateLimiter::weekStartKey() {
  const QDate today = localToday();
  // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so Monday steps back 0 days, Wednesday 2
  // and Sunday 6.
  return dayKey(today.addDays(-(today.dayOfWeek() - 1)));
}

int ReportRateLimiter::countFor(const QString& dateKey, const QString& countKey, const QString& current) const {
  if (preferences_.getString(dateKey) != current) return 0;
  return static_cast<int>(preferences_.getInt(countKey).value_or(0));
}

void ReportRateLimiter::bump(const QString& dateKey, const QString& countKey, const QString& current) {
  const bool same = preferences_.getString(dateKey) == current;
  // A new period starts at 1, not 0, as this call is itself a submission: yesterday's 3 becomes 1
  // today.
  const qint64 next = same ? preferences_.getInt(countKey).value_or(0) + 1 : 1;
  preferences_.setString(dateKey, current);
  preferences_.setInt(countKey, next);
}

ReportRateLimiter::Counts ReportRateLimiter::counts() const {
  return Counts{countFor(kDailyDate, kDailyCount, todayKey()), countFor(kWeeklyStart, kWeeklyCount, weekStartKey())};
}

void ReportRateLimiter::recordSubmission() {
  bump(kDailyDate, kDailyCount, todayKey());
  bump(kWeeklyStart, kWeeklyCount, weekStartKey());
}

std::optional<QString> ReportRateLimiter::refusal() const {
  const Counts c = counts();
  // The day is checked first, so its message wins when both limits are reached. The texts repeat
  // the limits as digits and must change with the constants.
  if (c.daily >= kDailyLimit) return QStringLiteral("Daily limit reached (3 reports). Try again tomorrow.");
  if (c.weekly >= kWeeklyLimit) return QStringLiteral("Weekly limit reached (8 reports). Try again next week.");
  return std::nullopt;
}

}  // namespace cw
