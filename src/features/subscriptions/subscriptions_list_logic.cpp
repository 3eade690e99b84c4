#include "features/subscriptions/subscriptions_list_logic.h"

#include <algorithm>

#include "shared/utils/day_ordinal.h"
#include "core/utils/subscription_date_utils.h"

namespace cw {

namespace {

constexpr qint64 kMissingDay = 999;

int compare(const SubscriptionRow& a, const SubscriptionRow& b, SubSort key) {
  switch (key) {
    case SubSort::name: return a.name.toLower().compare(b.name.toLower());
    case SubSort::amount: return a.amount < b.amount ? -1 : (a.amount > b.amount ? 1 : 0);
    case SubSort::date: {
      const qint64 x = a.billingDay.value_or(kMissingDay);
      const qint64 y = b.billingDay.value_or(kMissingDay);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
  }
  return 0;
}

}  // namespace

QString subSortLabel(SubSort sort) {
  switch (sort) {
    case SubSort::name: return QStringLiteral("Name");
    case SubSort::amount: return QStringLiteral("Amount");
    case SubSort::date: return QStringLiteral("Date");
  }
  return {};
}

std::vector<SubscriptionRow> sortedSubscriptions(std::vector<SubscriptionRow> rows, SubSort key, bool ascending) {
  std::stable_sort(rows.begin(), rows.end(), [&](const SubscriptionRow& a, const SubscriptionRow& b) {
    const int c = compare(a, b, key);
    return ascending ? c < 0 : c > 0;
  });
  return rows;
}

std::pair<std::vector<SubscriptionRow>, std::vector<SubscriptionRow>> splitByActive(
    const std::vector<SubscriptionRow>& rows) {
  std::pair<std::vector<SubscriptionRow>, std::vector<SubscriptionRow>> out;
  for (const SubscriptionRow& r : rows) (r.isActive == 1 ? out.first : out.second).push_back(r);
  return out;
}

double subscriptionMonthly(const SubscriptionRow& row) {
  return SubscriptionDateUtils::monthlyEquivalent(row.billingCycle,
                                                  static_cast<int>(row.repeatIntervalDays.value_or(30)), row.amount);
}

SubscriptionOverview subscriptionOverview(const std::vector<SubscriptionRow>& active, const QSet<QString>& paidIds) {
  SubscriptionOverview o;
  for (const SubscriptionRow& r : active) {
    const double m = subscriptionMonthly(r);
    o.nextMonth += m;
    (paidIds.contains(r.id) ? o.paid : o.left) += m;
  }
  o.highNextMonth = o.nextMonth > 1.5 * o.left;
  return o;
}

std::pair<qint64, qint64> subscriptionMonthWindow(const QDateTime& now) {
  const QDate today = now.toLocalTime().date();
  const QDate first(today.year(), today.month(), 1);
  const QDate last(today.year(), today.month(), today.daysInMonth());
  return {QDateTime(first, QTime(0, 0)).toMSecsSinceEpoch(), QDateTime(last, QTime(23, 59, 59)).toMSecsSinceEpoch()};
}

bool isDayEstimated(const SubscriptionRow& row) {
  return row.notes && row.notes->contains(QLatin1String("[bd:est]"));
}

bool isUtilitySubscription(const SubscriptionRow& row) {
  return row.notes && row.notes->contains(QLatin1String("[category:utility]"));
}

QString billingDayLabel(const SubscriptionRow& row) {
  if (row.billingCycle != u"monthly" || !row.billingDay) return {};
  const QString day = ordinalDay(static_cast<int>(*row.billingDay));
  if (isDayEstimated(row)) return QStringLiteral(" - ~") + day + QStringLiteral(" (estimated)");
  return QStringLiteral(" - due on the ") + day;
}

QString subscriptionSubtitle(const SubscriptionRow& row) {
  QString out = plainDollars(row.amount) + QStringLiteral(" · ") + SubscriptionDateUtils::cycleLabel(row.billingCycle) +
                billingDayLabel(row);
  if (row.isActive != 1) out += QStringLiteral(" · Paused");
  return out;
}

QString plainDollars(double amount) { return QStringLiteral("$") + QString::number(amount, 'f', 2); }

}  // namespace cw
