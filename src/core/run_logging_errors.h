#pragma once

#include <QString>
#include <exception>
#include <utility>

#include "core/error_logger.h"

namespace cw {

// Runs `work`; a failure is logged under `context` and swallowed (for slots,
// which an exception must not leave). True when it ran through.
template <class F>
bool runLoggingErrors(const QString& context, F&& work) {
  try {
    std::forward<F>(work)();
    return true;
  } catch (const std::exception& e) {
    AppErrorLogger::log(context, e);
    return false;
  }
}

}  // namespace cw
