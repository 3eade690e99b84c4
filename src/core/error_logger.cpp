#include "core/error_logger.h"

#include <QUuid>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/error_log_dao.h"
#include "core/errors.h"
#include "core/platform_name.h"
#include "shared/utils/app_version.h"

namespace cw {

void AppErrorLogger::log(const QString& context, const std::exception& error, const QString& stackTrace) {
  QString kind, message;
  try {
    kind = errorKind(error);
    message = errorMessage(error);
  } catch (...) {
    return;
  }
  log(context, kind, message, stackTrace);
}

void AppErrorLogger::log(const QString& context, const QString& errorKind, const QString& message,
                         const QString& stackTrace) {
  AppSession* session = AppSession::current();
  if (!session) return;  // errors are recorded only while unlocked
  try {
    AppDatabase& db = session->database();
    if (db.isClosed()) return;
    auto row = ErrorLogCompanion::insert(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                         context + QStringLiteral(": ") + message, nowMs());
    row.errorCode = std::optional<QString>(errorKind);
    row.stackTrace = std::optional<QString>(stackTrace);
    row.platform = std::optional<QString>(QString::fromLatin1(kPlatformName));
    row.appVersion = std::optional<QString>(AppVersion::current());
    db.dao<ErrorLogDao>().insertError(row);
  } catch (...) {
    // The logger must never make things worse.
  }
}

}  // namespace cw
