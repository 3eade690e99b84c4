#pragma once

#include <QDate>
#include <QtGlobal>
#include <vector>

#include "core/database/daos/income_dao.h"

namespace cw {

inline constexpr quint32 kDueNowColor = 0xFFF44336;
inline constexpr quint32 kDueSoonColor = 0xFFFF8F00;
inline constexpr quint32 kDueLaterColor = 0xFF4CAF50;

// Calendar days from today to the due date, so a daylight-saving change in
// between never turns tomorrow into today.
int breakdownDaysUntil(qint64 dueMs, const QDate& today);
// Red for today or past, amber within a week, green beyond.
quint32 breakdownDueColor(qint64 dueMs, const QDate& today);
// The paycheck less everything due before the next one (may be negative).
double breakdownRemaining(double amount, const std::vector<BreakdownItem>& items);

}  // namespace cw
