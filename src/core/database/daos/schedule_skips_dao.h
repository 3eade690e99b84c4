#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/tables/schedule_skips_table.h"

namespace cw {

class AppDatabase;

// Skipped occurrences of scheduled items, one row per source and day key
// (local midnight of the occurrence). Un-skipping hides the row; skipping
// again revives it.
class ScheduleSkipsDao {
 public:
  explicit ScheduleSkipsDao(AppDatabase& db) : db_(db) {}

  static qint64 dayMs(const QDateTime& date);

  // A "transfer" skip also hides that day's placeholder transfer.
  void skip(const QDateTime& occurrence, const QString& kind, const QString& sourceId);
  int unskip(const QDateTime& occurrence, const QString& sourceId);
  // Day keys in [from, to).
  QSet<qint64> getSkippedDates(const QString& sourceId, qint64 from, qint64 to);
  std::vector<ScheduleSkip> skipsBetween(qint64 from, qint64 to);
  [[nodiscard]] Subscription watchSkipsBetween(qint64 from, qint64 to, dao::OnData<std::vector<ScheduleSkip>> onData,
                                               std::function<void(const std::exception&)> onError = {});

 private:
  AppDatabase& db_;
};

}  // namespace cw
