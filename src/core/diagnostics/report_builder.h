#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/device_info.h"

namespace cw {

class LogBuffer;

// Writes the plain-text report file that goes with an issue report.
class ReportBuilder {
 public:
  // nullopt when the machine's details cannot be read.
  using DeviceSource = std::function<std::optional<DeviceInfo>()>;

  ReportBuilder(
      QString temporaryFolder, const LogBuffer& log,
      DeviceSource device = [] { return std::optional(DeviceInfo::current()); });

  // Sweeps stale reports, then writes "cw-report-<uuid>.txt" in the
  // temporary folder (owner-only) and returns its path. Throws
  // FileSystemError when it cannot be written.
  [[nodiscard]] QString build() const;
  // The report's text as build() writes it.
  QString reportText() const;

  // Deletes "cw-report-" files last modified more than 24 hours ago; any
  // error ends the sweep silently.
  static void sweepStaleReports(const QString& folder);

 private:
  QString temporaryFolder_;
  const LogBuffer& log_;
  DeviceSource device_;
};

}  // namespace cw
