/*
 * Stores skips of scheduled occurrences and reads them back by source or by time range. skip() and
 * unskip() turn the occurrence into a key with dayMs, whereas the range reads compare their raw
 * millisecond bounds with the stored keys. Unskipped rows stay in the table as hidden, so the
 * reads filter on is_hidden.
 */
#include "core/database/daos/schedule_skips_dao.h"

#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/schedule/schedule_dates.h"

namespace cw {

// Times of 09:00 and 15:30 on one local day give the same key. The conversion to local time comes
// first because a UTC date can name the neighbouring day.
qint64 ScheduleSkipsDao::dayMs(const QDateTime& date) { return localMidnight(date.toLocalTime().date()).toMSecsSinceEpoch(); }

void ScheduleSkipsDao::skip(const QDateTime& occurrence, const QString& kind, const QString& sourceId) {
  const qint64 now = nowMs();
  const qint64 key = dayMs(occurrence);
  db_.transaction([&] {
    // Hidden rows are matched too; otherwise skipping again after unskip() would add a second row
    // for the same day.
    const auto existing =
        db_.selectOne<ScheduleSkip>("WHERE source_id = ? AND occurrence_date = ? LIMIT 1", {sourceId, key});
    if (!existing) {
      db_.insert(ScheduleSkipsCompanion::insert(dao::newId(), kind, sourceId, key, now, now));
    } else {
      ScheduleSkipsCompanion c;
      // The revived row keeps the kind it was first stored with, whatever this call passes.
      c.isHidden = qint64(0);
      c.hiddenAt = std::optional<qint64>();
      c.lastModified = now;
      db_.update(c, "id = ?", {existing->id});
    }
    if (kind == u"transfer") {
      // The next midnight comes from the calendar, as a day with a clock change lasts 23 or 25
      // hours.
      const qint64 next = localMidnight(occurrence.toLocalTime().date().addDays(1)).toMSecsSinceEpoch();
      dao::hideRows(db_, "bank_transfers", now,
                    "is_hidden = 0 AND source_recurring_bill_id = ?3 AND expense_id = '' "
                    "AND transfer_date >= ?4 AND transfer_date < ?5",
                    {sourceId, key, next});
    }
  });
}

int ScheduleSkipsDao::unskip(const QDateTime& occurrence, const QString& sourceId) {
  // Only the skip row is touched: a placeholder transfer that skip() hid stays hidden.
  return dao::hideRows(db_, "schedule_skips", nowMs(), "is_hidden = 0 AND source_id = ?3 AND occurrence_date = ?4",
                       {sourceId, dayMs(occurrence)});
}

QSet<qint64> ScheduleSkipsDao::getSkippedDates(const QString& sourceId, qint64 from, qint64 to) {
  QSet<qint64> out;
  for (const ScheduleSkip& s : db_.select<ScheduleSkip>(
           "WHERE is_hidden = 0 AND source_id = ? AND occurrence_date >= ? AND occurrence_date < ?",
           {sourceId, from, to}))
    out.insert(s.occurrenceDate);
  return out;
}

std::vector<ScheduleSkip> ScheduleSkipsDao::skipsBetween(qint64 from, qint64 to) {
  return db_.select<ScheduleSkip>("WHERE is_hidden = 0 AND occurrence_date >= ? AND occurrence_date < ?", {from, to});
}

Subscription ScheduleSkipsDao::watchSkipsBetween(qint64 from, qint64 to, dao::OnData<std::vector<ScheduleSkip>> onData,
                                                 std::function<void(const std::exception&)> onError) {
  // The query keeps a copy of this object, which holds just a reference, so the database must
  // outlive the subscription.
  return db_.watch<std::vector<ScheduleSkip>>(
      {QStringLiteral("schedule_skips")}, [*this, from, to]() mutable { return skipsBetween(from, to); },
      std::move(onData), std::move(onError));
}

}  // namespace cw
