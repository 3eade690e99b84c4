#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace cw {

// Dates and amounts of subscription billing cycles ("monthly", "weekly",
// "bi_weekly", "quarterly", "semi_annual", "annual", "custom"). Day steps are
// calendar days in local time.
class SubscriptionDateUtils {
 public:
  SubscriptionDateUtils() = delete;

  // The next `count` charge dates after `start`. Weekly cycles take the billing
  // day as a weekday (1 = Monday to 7 = Sunday); quarterly, semi-annual and
  // annual ones step from the anchor (none without it); any other cycle is
  // monthly on the billing day, clamped to short months.
  static QList<QDateTime> previewDates(int billingDay, int count, const QString& cycle, std::optional<qint64> anchorMs,
                                       const QDateTime& start);
  // Where a form's "Upcoming dates" start for a billing day or anchor date:
  // just before today's local midnight, so a billing date of today is listed
  // first, as the pending charge made for a due date that has come is dated
  // today. Weekly previews keep their own start.
  static QDateTime previewFrom(const QDateTime& now);
  // Every `intervalDays` from start, keeping the dates after 24 hours ago.
  static QList<QDateTime> customPreviewDates(int count, int intervalDays, const QDateTime& start);
  // Less than 96 hours apart.
  static bool isDateMatch(const QDateTime& a, const QDateTime& b);
  static QString cycleLabel(const QString& cycle);
  static double monthlyEquivalent(const QString& cycle, int customDays, double amount);
};

}  // namespace cw
