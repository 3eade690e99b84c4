#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <utility>
#include <vector>

#include "core/database/tables/subscriptions_table.h"

namespace cw {

enum class SubSort { name, amount, date };
QString subSortLabel(SubSort sort);

// The list sorted by one key; descending negates the comparison. There is
// no second key.
std::vector<SubscriptionRow> sortedSubscriptions(std::vector<SubscriptionRow> rows, SubSort key, bool ascending);

// Active rows (is_active 1) and the rest, each in the given order.
std::pair<std::vector<SubscriptionRow>, std::vector<SubscriptionRow>> splitByActive(
    const std::vector<SubscriptionRow>& rows);

// A row's price per month, custom cycles over 30 days when the interval is missing.
double subscriptionMonthly(const SubscriptionRow& row);

struct SubscriptionOverview {
  double paid = 0;
  double left = 0;
  double nextMonth = 0;
  bool highNextMonth = false;  // next month above 1.5 times what is left
  bool operator==(const SubscriptionOverview&) const = default;
};
SubscriptionOverview subscriptionOverview(const std::vector<SubscriptionRow>& active, const QSet<QString>& paidIds);

// The calendar month of `now`: day 1 at midnight to the last day at 23:59:59.
std::pair<qint64, qint64> subscriptionMonthWindow(const QDateTime& now);

bool isDayEstimated(const SubscriptionRow& row);
bool isUtilitySubscription(const SubscriptionRow& row);
// " - due on the 3rd" / " - ~21st (estimated)" for a monthly row with a day, else "".
QString billingDayLabel(const SubscriptionRow& row);
// "$15.99 · Monthly - due on the 3rd · Paused".
QString subscriptionSubtitle(const SubscriptionRow& row);

// "$" and two decimals, no thousands separators ("$-5.00").
QString plainDollars(double amount);

}  // namespace cw
