/*
 * Formats an epoch time as a local calendar date, refusing out-of-range values before any
 * conversion.
 */
#include "shared/utils/format_ms.h"

#include <QDateTime>

#include "base/errors.h"

namespace cw {

QString formatMs(qint64 epochMs) {
  constexpr qint64 kLimit = 8'640'000'000'000'000;
  if (epochMs < -kLimit || epochMs > kLimit)
    throw ArgumentError(QStringLiteral("Invalid value: Not in inclusive range -%1..%1: %2").arg(kLimit).arg(epochMs));
  // The date follows the system time zone, so one instant can give different days on different
  // machines.
  const QDate d = QDateTime::fromMSecsSinceEpoch(epochMs).date();
  return QString::number(d.year()) + u'-' + QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')) + u'-' +
         QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
}

}  // namespace cw
