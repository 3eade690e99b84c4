/*
 * Builds the text of an issue report and writes it to a new file in the temporary folder. build()
 * collects version, device details and log tail through reportText(), sweeps old reports, and then
 * creates the file. A failed write removes the partial file before throwing.
 */
#include "core/diagnostics/report_builder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "core/clock.h"
#include "core/database/file_system_port.h"
#include "core/diagnostics/log_buffer.h"
#include "core/diagnostics/report_errors.h"
#include "core/utils/app_version.h"

namespace cw {

namespace {
constexpr qint64 kStaleReportMs = 24LL * 60 * 60 * 1000;
}

ReportBuilder::ReportBuilder(QString temporaryFolder, const LogBuffer& log, DeviceSource device)
    : temporaryFolder_(std::move(temporaryFolder)), log_(log), device_(std::move(device)) {}

QString ReportBuilder::reportText() const {
  // With no device source, or one that returns nullopt, the platform reads "unknown" and the other
  // device lines stay empty.
  const std::optional<DeviceInfo> device = device_ ? device_() : std::nullopt;
  const std::vector<LogEntry> entries = log_.snapshot();
  QString text;
  text += QStringLiteral("=== Coinwren Issue Report ===\n");
  text += QStringLiteral("Version:  ") + AppVersion::version() + u'+' + AppVersion::buildNumber() + u'\n';
  text += QStringLiteral("Platform: ") + (device ? device->platform : QStringLiteral("unknown")) + u'\n';
  text += QStringLiteral("OS:       ") + (device ? device->osVersion : QString()) + u'\n';
  text += QStringLiteral("Device:   ") + (device ? device->productName : QString()) + u'\n';
  text += QStringLiteral("Generated: ") + QDateTime::fromMSecsSinceEpoch(nowMs(), Qt::UTC).toString(Qt::ISODateWithMs) +
          u'\n';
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
  const QString path =
      joinPath(temporaryFolder_, QStringLiteral("cw-report-") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                     QStringLiteral(".txt"));
  QFile file(path);
  // NewOnly makes the open fail if the path already exists, so no existing file is overwritten.
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    throw FileSystemError(QStringLiteral("Could not write the report file: ") + file.errorString());
  }
  // Done while the file is still empty, so the permissions are narrowed before any report text
  // goes in.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QByteArray bytes = text.toUtf8();
  // Writes are buffered, so a full disk may show up only at the flush.
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    // Taken before close(), which can reset the file's error.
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
    // A file exactly 24 hours old stays. One that cannot be removed is passed over and the loop
    // goes on.
    if (f.lastModified().toMSecsSinceEpoch() < cutoff) QFile::remove(f.absoluteFilePath());
  }
}

}  // namespace cw
