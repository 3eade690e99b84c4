#pragma once

#include <QString>

namespace cw {

// What the issue report and the about rows say about the machine.
struct DeviceInfo {
  QString platform;       // kPlatformName
  QString osVersion;      // major.minor.build, e.g. "6.1.0"; empty when unknown
  QString osVersionText;  // the operating system's own version text
  QString productName;    // e.g. "Debian GNU/Linux 12 (bookworm)"
  QString machineName;    // the host name

  // This machine (never fails; unknown parts are empty).
  static DeviceInfo current();
};

// The first three dot-separated numbers of a version text ("6.1.0-18-amd64"
// gives "6.1.0", "10.0.19045.3803" gives "10.0.19045"); missing parts are 0,
// and a text without a leading number gives "".
QString numericVersion(const QString& text);

}  // namespace cw
