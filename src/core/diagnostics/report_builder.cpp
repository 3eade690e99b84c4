#include "core/diagnostics/report_builder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOperatingSystemVersion>
#include <QSysInfo>
#include <QUuid>

#include "core/clock.h"
#include "core/database/file_system_port.h"
#include "core/diagnostics/log_buffer.h"
#include "core/diagnostics/report_errors.h"
#include "core/platform_name.h"
#include "shared/utils/app_version.h"

namespace cw {

namespace {
constexpr qint64 kStaleReportMs = 24LL * 60 * 60 * 1000;
}

std::optional<DeviceDetails> currentDeviceDetails() {
  DeviceDetails d;
  d.platform = QString::fromLatin1(kPlatformName);
#if defined(Q_OS_WIN)
  const QOperatingSystemVersion os = QOperatingSystemVersion::current();
  if (os.majorVersion() < 0) return std::nullopt;
  d.osVersion = QStringLiteral("%1.%2.%3").arg(os.majorVersion()).arg(std::max(0, os.minorVersion())).arg(std::max(0, os.microVersion()));
#else
  d.osVersion = QSysInfo::kernelVersion();
  if (d.osVersion.isEmpty()) return std::nullopt;
#endif
  d.model = QSysInfo::prettyProductName();
  return d;
}

QString operatingSystemVersionText() {
  return QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion() + QStringLiteral(" (") +
         QSysInfo::prettyProductName() + u')';
}

ReportBuilder::ReportBuilder(QString temporaryFolder, const LogBuffer& log, DeviceSource device)
    : temporaryFolder_(std::move(temporaryFolder)), log_(log), device_(std::move(device)) {}

DeviceDetails ReportBuilder::deviceInfo() const {
  std::optional<DeviceDetails> d = device_ ? device_() : std::nullopt;
  if (!d) return DeviceDetails{QStringLiteral("unknown"), QString(), QString()};
  return *d;
}

QString ReportBuilder::reportText() const {
  const DeviceDetails device = deviceInfo();
  const std::vector<LogEntry> entries = log_.snapshot();
  QString text;
  text += QStringLiteral("=== Coinwren Issue Report ===\n");
  text += QStringLiteral("Version:  ") + AppVersion::version() + u'+' + AppVersion::buildNumber() + u'\n';
  text += QStringLiteral("Platform: ") + device.platform + u'\n';
  text += QStringLiteral("OS:       ") + device.osVersion + u'\n';
  text += QStringLiteral("Device:   ") + device.model + u'\n';
  text += QStringLiteral("Generated: ") + QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::UTC).toString(Qt::ISODateWithMs) + u'\n';
  text += u'\n';
  text += QStringLiteral("=== Log Tail (last 100 entries) ===\n");
  if (entries.empty()) {
    text += QStringLiteral("(no entries)\n");
  } else {
    for (const LogEntry& e : entries) text += e.toString() + u'\n';
  }
  return text;
}

QString ReportBuilder::build() const {
  const QString text = reportText();
  sweepStaleReports(temporaryFolder_);
  const QString path = joinPath(temporaryFolder_, QStringLiteral("cw-report-") +
                                                      QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                                      QStringLiteral(".txt"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    throw FileSystemError(QStringLiteral("Could not write the report file: ") + file.errorString());
  }
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QByteArray bytes = text.toUtf8();
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    const QString reason = file.errorString();
    file.close();
    file.remove();
    throw FileSystemError(QStringLiteral("Could not write the report file: ") + reason);
  }
  file.close();
  return path;
}

void ReportBuilder::sweepStaleReports(const QString& folder) {
  const qint64 cutoff = nowMs() - kStaleReportMs;
  const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden);
  for (const QFileInfo& f : files) {
    if (!f.fileName().contains(QStringLiteral("cw-report-"))) continue;
    if (f.lastModified().toMSecsSinceEpoch() < cutoff) QFile::remove(f.absoluteFilePath());
  }
}

}  // namespace cw
