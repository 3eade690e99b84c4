#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace cw {

class LogBuffer;

// What the report says about the machine.
struct DeviceDetails {
  QString platform;   // kPlatformName, or "unknown" when nothing could be read
  QString osVersion;  // major.minor.build
  QString model;      // the operating system's product name
};

// This machine's details; nullopt when they cannot be read.
std::optional<DeviceDetails> currentDeviceDetails();
// The operating system's version text as the system writes it.
QString operatingSystemVersionText();

// Writes the plain-text report file that goes with an issue report.
class ReportBuilder {
 public:
  using DeviceSource = std::function<std::optional<DeviceDetails>()>;

  ReportBuilder(QString temporaryFolder, const LogBuffer& log, DeviceSource device = currentDeviceDetails);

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
  DeviceDetails deviceInfo() const;

  QString temporaryFolder_;
  const LogBuffer& log_;
  DeviceSource device_;
};

}  // namespace cw
