/*
 * Spells the schedule's enums as prefixed text and tells which items are done and which id stands
 * for them. Each name table is indexed by the enumerator's value, so its order and length have to
 * follow the enum declarations in the header.
 */
#include "core/schedule/bills_overview_models.h"

#include <array>

namespace cw::schedule {

QString toString(ScheduleKind kind) {
  static const std::array<const char*, 5> names{"paycheck", "bill", "subscription", "transfer", "cardPayment"};
  return QStringLiteral("ScheduleKind.") + QLatin1String(names[size_t(kind)]);
}

QString toString(ScheduleStatus status) {
  static const std::array<const char*, 10> names{"paid",     "pending",   "skipped",  "overdue", "upcoming",
                                                 "notLogged", "received", "expected", "passed",  "awaiting"};
  return QStringLiteral("ScheduleStatus.") + QLatin1String(names[size_t(status)]);
}

QString toString(ScheduleGroup group) {
  static const std::array<const char*, 4> names{"overdue", "stillToCome", "notLogged", "done"};
  return QStringLiteral("ScheduleGroup.") + QLatin1String(names[size_t(group)]);
}

QString toString(ScheduleSort sort) {
  static const std::array<const char*, 3> names{"date", "name", "amount"};
  return QStringLiteral("ScheduleSort.") + QLatin1String(names[size_t(sort)]);
}

bool ScheduleItem::isDone() const {
  // A status not listed here counts as not done, including passed, notLogged and any added later.
  switch (status) {
    case ScheduleStatus::paid:
    case ScheduleStatus::pending:
    case ScheduleStatus::skipped:
    case ScheduleStatus::received:
      return true;
    default:
      return false;
  }
}

std::optional<QString> ScheduleItem::scheduleSourceId() const {
  // A paycheck's sourceId can be an income period, so it is not used as a fallback when presetId
  // is empty.
  if (kind == ScheduleKind::paycheck) return presetId;
  return sourceId;
}

}  // namespace cw::schedule
