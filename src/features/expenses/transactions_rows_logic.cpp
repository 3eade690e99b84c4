/*
 * Works out the figures and labels of the card rows as pure functions, with unknown or unusable
 * input mapped to a plain fallback instead of an error.
 */
#include "features/expenses/transactions_rows_logic.h"

#include <algorithm>
#include <cmath>

namespace cw {

QString dueDayOrdinal(int day) {
  // The last two digits settle the teens first: 11 gives "th", while 21 passes the check and its
  // final 1 gives "st".
  const int lastTwo = day % 100;
  QString suffix = QStringLiteral("th");
  if (lastTwo < 11 || lastTwo > 13) {
    switch (day % 10) {
      case 1:
        suffix = QStringLiteral("st");
        break;
      case 2:
        suffix = QStringLiteral("nd");
        break;
      case 3:
        suffix = QStringLiteral("rd");
        break;
      default:
        break;
    }
  }
  return QString::number(day) + suffix;
}

NetworkBadgeLook networkBadgeLook(const QString& network) {
  if (network == QLatin1String("visa")) return {QStringLiteral("VISA"), 0xFF1A1F71};
  if (network == QLatin1String("mastercard")) return {QStringLiteral("MC"), 0xFFEB001B};
  if (network == QLatin1String("amex")) return {QStringLiteral("AMEX"), 0xFF016FD0};
  if (network == QLatin1String("discover")) return {QStringLiteral("DISC"), 0xFFFF6600};
  return {network.toUpper(), 0xDD000000};
}

Utilization cardUtilization(double balance, double limit) {
  Utilization u;
  // A limit of zero or less would make the division meaningless, so it counts as unused.
  u.ratio = limit > 0 ? std::clamp(balance / limit, 0.0, 1.0) : 0.0;
  u.percent = int(std::round(u.ratio * 100));
  // Judged on the unrounded ratio: 0.296 shows as 30 percent yet is still low.
  u.level = u.ratio < 0.3 ? Utilization::Level::low : u.ratio < 0.7 ? Utilization::Level::middle : Utilization::Level::high;
  return u;
}

}  // namespace cw
