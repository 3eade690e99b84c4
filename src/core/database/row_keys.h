#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace cw {

// Keys stored in rows that readers match exactly. Day and month keys are the
// local midnight that starts the day (or the month's first day), in epoch
// milliseconds; they are built from calendar dates, never by adding 24 hours,
// so they stay right across daylight-saving changes.

qint64 dayKey(const QDate& day);
// The key of the local day that contains the instant `ms`.
qint64 dayKey(qint64 ms);
// The key of the local day after the one that contains `ms`.
qint64 nextDayKey(qint64 ms);

// The billing month: local midnight of the first day of the month.
qint64 billingMonthKey(const QDate& anyDayOfMonth);
qint64 billingMonthKey(qint64 ms);

// The merchant key of a dismissed subscription suggestion: lower case with
// every character outside a-z and 0-9 removed.
QString dismissalKey(const QString& merchant);

}  // namespace cw
