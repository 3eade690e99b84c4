/*
 * Writes, lists, watches and purges rows of the error_log table. Each insert is stamped with the
 * current time, and both the newest-first reads and the age-based purge work on that stamp.
 */
#include "core/database/daos/error_log_dao.h"

#include "core/clock.h"
#include "core/database/app_database.h"
#include "base/platform_name.h"

namespace cw {

namespace {
const QString kErrorLogTable = QStringLiteral("error_log");
}

void ErrorLogDao::insertError(const QString& appVersion, const QString& errorCode, const QString& message,
                              const QString& stackTrace) {
  auto row = ErrorLogCompanion::insert(dao::newId(), message, nowMs());
  row.errorCode = std::optional<QString>(errorCode);
  row.stackTrace = std::optional<QString>(stackTrace);
  row.platform = std::optional<QString>(QString::fromLatin1(kPlatformName));
  row.appVersion = std::optional<QString>(appVersion);
  db_.insert(row);
}

std::vector<ErrorLogData> ErrorLogDao::recentErrors(int limit) {
  return db_.select<ErrorLogData>(QStringLiteral("ORDER BY occurred_at DESC LIMIT ?1"), {qint64(limit)});
}

Subscription ErrorLogDao::watchRecentErrors(dao::OnData<std::vector<ErrorLogData>> onData,
                                            std::function<void(const std::exception&)> onError) {
  return db_.watch<std::vector<ErrorLogData>>(
      {kErrorLogTable}, [*this]() mutable { return recentErrors(200); }, std::move(onData), std::move(onError));
}

int ErrorLogDao::deleteOlderThan90Days() {
  // The cutoff is strict, so a row exactly 90 days old stays until a later purge. The table is
  // named beside the statement because raw SQL does not otherwise say which watchers it concerns.
  return db_.customStatement(QStringLiteral("DELETE FROM error_log WHERE occurred_at < ?1"), {nowMs() - kRetentionMs},
                             {kErrorLogTable});
}

}  // namespace cw
