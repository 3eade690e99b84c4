#include "core/error_logger.h"

#include <QCoreApplication>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/error_log_dao.h"
#include "core/diagnostics/log_buffer.h"
#include "base/errors.h"
#include "core/utils/app_version.h"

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
  // The issue report's log tail, redacted, whether or not a session is open.
  try {
    LogBuffer::instance().log(QStringLiteral("ERROR"), context, errorKind + QStringLiteral(": ") + message);
  } catch (...) {
    // The logger must never make things worse.
  }
  AppSession* session = AppSession::current();
  if (!session) return;  // errors are recorded only while unlocked
  try {
    const std::shared_ptr<AppDatabase>& db = session->databasePtr();
    if (db->isClosed()) return;
    auto record = [weak = std::weak_ptr<AppDatabase>(db), version = AppVersion::current(), errorKind,
                   text = QString(context + QStringLiteral(": ") + message), stackTrace] {
      const std::shared_ptr<AppDatabase> open = weak.lock();
      if (!open || open->isClosed()) return;
      try {
        open->dao<ErrorLogDao>().insertError(version, errorKind, text, stackTrace);
      } catch (...) {
        // The logger must never make things worse.
      }
    };
    // A worker holding the connection (a re-key): the row is written once it is back.
    if (db->connectionLent())
      db->whenConnectionBack(QCoreApplication::instance(), std::move(record));
    else
      record();
  } catch (...) {
    // The logger must never make things worse.
  }
}

}  // namespace cw
