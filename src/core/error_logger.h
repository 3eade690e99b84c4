#pragma once

#include <QString>
#include <exception>

namespace cw {

// Records a caught error as one error-log row while a session is open.
// Never throws.
class AppErrorLogger {
 public:
  static void log(const QString& context, const std::exception& error, const QString& stackTrace = {});
  // For failures that are not exceptions: the kind and message given directly.
  static void log(const QString& context, const QString& errorKind, const QString& message,
                  const QString& stackTrace = {});
};

}  // namespace cw
