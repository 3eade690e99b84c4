/*
 * Lists coming charge dates for a billing cycle and converts cycle amounts to monthly ones.
 * previewDates picks the stepping by cycle name: weekly ones add days to the start, longer ones
 * count months from an anchor, and the rest walk month by month. customPreviewDates is separate
 * and filters against the current clock rather than its start argument.
 */
#include "core/utils/subscription_date_utils.h"

#include <algorithm>

#include "core/clock.h"
#include "core/schedule/schedule_dates.h"
#include "core/utils/day_ms.h"

namespace cw {
namespace {

constexpr int kMaxIntervalSkips = 500;
constexpr int kExtraCustomSteps = 502;

// Days from start to the next billing weekday (1 = Monday to 7 = Sunday),
// never the start day itself.
int daysToNextWeekday(int billingDay, const QDateTime& start) {
  const int weekday = std::clamp(billingDay, 1, 7);
  // Counting from 1 makes a start on the billing weekday give 7, not 0.
  int k = 1;
  while (start.date().addDays(k).dayOfWeek() != weekday) ++k;
  return k;
}

// Local midnight `months` after the anchor, on the anchor's day clamped to the
// target month.
QDateTime addMonths(const QDate& anchor, int months) {
  // Months are added to the 1st and the anchor's own day is applied afterwards, so a short month
  // does not shorten later ones: 31 January gives 28 February, then 31 March.
  const QDate first = QDate(anchor.year(), anchor.month(), 1).addMonths(months);
  return clampedDay(first.year(), first.month(), anchor.day());
}

QList<QDateTime> calendarIntervalPreview(int count, int months, std::optional<qint64> anchorMs,
                                         const QDateTime& start) {
  QList<QDateTime> out;
  if (!anchorMs) return out;
  const QDate anchor = QDateTime::fromMSecsSinceEpoch(*anchorMs).date();
  // With an anchor of 31 January, 3 months and a start of 10 May, k passes 31 January and 30 April
  // and stops at 31 July. A date equal to start is kept, and an anchor in the future is itself the
  // first date. The cap ends the search for a very old anchor.
  int k = 0;
  while (k < kMaxIntervalSkips && addMonths(anchor, k * months) < start) ++k;
  for (int i = 0; i < count; ++i) out.append(addMonths(anchor, (k + i) * months));
  return out;
}

QList<QDateTime> monthlyPreview(int billingDay, int count, const QDateTime& start) {
  QList<QDateTime> out;
  QDateTime position = start.toLocalTime();
  for (int attempt = 0; attempt < 4 * count && out.size() < count; ++attempt) {
    const QDate month = position.date();
    QDateTime candidate = clampedDay(month.year(), month.month(), billingDay);
    // With day 31 and a start of 31 January at midnight, the candidate equals the position, so
    // February is taken; the position then becomes 1 March and the next date is 31 March.
    if (candidate <= position) {
      const QDate next = QDate(month.year(), month.month(), 1).addMonths(1);
      candidate = clampedDay(next.year(), next.month(), billingDay);
    }
    if (candidate > start) out.append(candidate);
    position = candidate.addDays(1);
  }
  return out;
}

}  // namespace

QList<QDateTime> SubscriptionDateUtils::previewDates(int billingDay, int count, const QString& cycle,
                                                     std::optional<qint64> anchorMs, const QDateTime& start) {
  if (cycle == u"weekly" || cycle == u"bi_weekly") {
    const int stepDays = cycle == u"weekly" ? 7 : 14;
    // Every date is stepped from start itself, so a time of day that one
    // spring-forward day had to shift does not carry over to later dates.
    const QDateTime from = start.toLocalTime();
    const int first = daysToNextWeekday(billingDay, from);
    QList<QDateTime> out;
    for (int i = 0; i < count; ++i) out.append(from.addDays(first + qint64(i) * stepDays));
    return out;
  }
  if (cycle == u"quarterly") return calendarIntervalPreview(count, 3, anchorMs, start);
  if (cycle == u"semi_annual") return calendarIntervalPreview(count, 6, anchorMs, start);
  if (cycle == u"annual") return calendarIntervalPreview(count, 12, anchorMs, start);
  return monthlyPreview(billingDay, count, start);
}

QDateTime SubscriptionDateUtils::previewFrom(const QDateTime& now) {
  // The previews keep midnight dates later than their start, so one millisecond earlier is enough
  // to let today in.
  return now.toLocalTime().date().startOfDay().addMSecs(-1);
}

QList<QDateTime> SubscriptionDateUtils::customPreviewDates(int count, int intervalDays, const QDateTime& start) {
  QList<QDateTime> out;
  const qint64 cutoff = nowMs() - kDayMs;
  const QDateTime from = start.toLocalTime();
  // The bound lets up to 502 past dates be skipped and ends the loop for an interval of 0 too. A
  // start further back can give fewer than count dates, or none.
  for (int examined = 0; examined < count + kExtraCustomSteps && out.size() < count; ++examined) {
    const QDateTime d = from.addDays(qint64(examined) * intervalDays);
    if (d.toMSecsSinceEpoch() > cutoff) out.append(d);
  }
  return out;
}

bool SubscriptionDateUtils::isDateMatch(const QDateTime& a, const QDateTime& b) {
  // 95 hours give 3 and match in either direction; 96 hours give 4 and do not.
  const qint64 wholeDays = (b.toMSecsSinceEpoch() - a.toMSecsSinceEpoch()) / kDayMs;  // truncates toward zero
  return wholeDays > -4 && wholeDays < 4;
}

QString SubscriptionDateUtils::cycleLabel(const QString& cycle) {
  if (cycle == u"monthly") return QStringLiteral("Monthly");
  if (cycle == u"weekly") return QStringLiteral("Weekly");
  if (cycle == u"bi_weekly") return QStringLiteral("Bi-weekly");
  if (cycle == u"quarterly") return QStringLiteral("Quarterly");
  if (cycle == u"semi_annual") return QStringLiteral("Semi-annual");
  if (cycle == u"annual") return QStringLiteral("Annual");
  if (cycle == u"custom") return QStringLiteral("Custom");
  return cycle;
}

double SubscriptionDateUtils::monthlyEquivalent(const QString& cycle, int customDays, double amount) {
  if (cycle == u"weekly") return amount * 4.345238095238096;     // 365 / 12 / 7
  if (cycle == u"bi_weekly") return amount * 2.172619047619048;  // 365 / 12 / 14
  if (cycle == u"quarterly") return amount / 3;
  if (cycle == u"semi_annual") return amount / 6;
  if (cycle == u"annual") return amount / 12;
  // Custom cycles use a 30-day month, unlike the weekly factors: 10 every 7 days gives about 42.86
  // here but 43.45 as "weekly". Without a positive day count the amount is returned unchanged.
  if (cycle == u"custom" && customDays > 0) return amount * (30.0 / customDays);
  return amount;
}

}  // namespace cw
