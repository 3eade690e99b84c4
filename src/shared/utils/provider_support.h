#pragma once

#include <QDateTime>
#include <QString>
#include <exception>
#include <functional>

#include "core/clock.h"
#include "core/error_logger.h"

// Helpers the view-models (page and list providers) share.
namespace cw {

// "Now" as a local date-time, read from the clock at each derived read.
inline QDateTime clockNow() { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

// A stream's error handler for a view-model: logs "<owner> (<what>)"
// and keeps the last value shown.
inline std::function<void(const std::exception&)> logStreamError(const char* owner, const char* what) {
  return [owner, what](const std::exception& e) {
    AppErrorLogger::log(QStringLiteral("%1 (%2)").arg(QLatin1String(owner), QLatin1String(what)), e);
  };
}

}  // namespace cw
