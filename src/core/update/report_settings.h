#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace cw {

// The issue report's upload address and size limit. One object for the
// process, made by the composition root; the update check may replace both
// from the release manifest and the issue report reads them.
struct ReportSettings {
  // Before any manifest names one: room for the report text with a full log tail.
  static constexpr qint64 kDefaultMaxBytes = 1024 * 1024;

  std::optional<QString> reportUrl;  // none: the built-in report address
  qint64 reportMaxBytes = kDefaultMaxBytes;
};

}  // namespace cw
