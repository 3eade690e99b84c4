#pragma once

#include <QString>
#include <QUrl>
#include <vector>

#include "core/database/tables/error_log_table.h"

namespace cw {

// "MM/DD/YYYY HH:MM" in local time.
QString formatErrorTimestamp(qint64 epochMs);
// The error code, or "Unknown Error" when none was stored.
QString errorLogTitle(const ErrorLogData& row);
// The message cut to its first 100 characters and "..." when longer.
QString errorLogPreview(const QString& message);
// The support mail's body: one block per row joined by a blank line, or
// "No errors logged.". Messages and traces are redacted, since the mail
// leaves the machine in clear.
QString errorLogMailBody(const std::vector<ErrorLogData>& rows);
// mailto:<support>?subject=Coinwren Error Report&body=<body>
QUrl errorLogMailLink(const QString& supportAddress, const QString& body);

}  // namespace cw
