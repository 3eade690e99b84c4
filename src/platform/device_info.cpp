/*
 * Fills a DeviceInfo from what Qt reports about the system and reduces free-form version text to
 * three numbers. DeviceInfo::current() goes through numericVersion only when Qt knows no major
 * version; otherwise it builds the three numbers itself.
 */
#include "platform/device_info.h"

#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QSysInfo>

#include "base/platform_name.h"

namespace cw {

QString numericVersion(const QString& text) {
  static const QRegularExpression leading(QStringLiteral("^\\s*(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
  const QRegularExpressionMatch m = leading.match(text);
  if (!m.hasMatch()) return {};
  // An optional group that matched nothing is captured as an empty string, so "6.1" gives "6.1.0"
  // and "7" gives "7.0.0".
  auto part = [&m](int i) { return m.captured(i).isEmpty() ? QStringLiteral("0") : m.captured(i); };
  return part(1) + QLatin1Char('.') + part(2) + QLatin1Char('.') + part(3);
}

DeviceInfo DeviceInfo::current() {
  DeviceInfo info;
  info.platform = QString::fromLatin1(kPlatformName);
  const QOperatingSystemVersion os = QOperatingSystemVersion::current();
  // Qt reports an unknown component as -1. Minor and micro are raised to 0 so that a known major
  // with unknown rest reads "13.0.0".
  if (os.majorVersion() >= 0) {
    info.osVersion = QStringLiteral("%1.%2.%3")
                         .arg(os.majorVersion())
                         .arg(std::max(os.minorVersion(), 0))
                         .arg(std::max(os.microVersion(), 0));
  } else {
    // Linux has no system version of its own; the kernel's stands in.
    info.osVersion = numericVersion(QSysInfo::kernelVersion());
  }
  info.productName = QSysInfo::prettyProductName();
  info.osVersionText = QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() +
                       QLatin1Char(' ') + QSysInfo::kernelVersion() + QLatin1Char(')');
  info.machineName = QSysInfo::machineHostName();
  return info;
}

}  // namespace cw
