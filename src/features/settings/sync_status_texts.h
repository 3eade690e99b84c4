#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace cw {

// "Never", or the local "YYYY-MM-DD HH:MM" (24 h).
QString syncTimeText(std::optional<qint64> epochMs);
// "coinwren_backup_<date>[_label].db": the label only when included and not
// empty, each character outside [A-Za-z0-9_-] as "_".
QString sharedBackupFileName(const QDate& today, bool includeLabel, const QString& label);
// "<m> min ago" under an hour, "<h> hr ago" under a day, else "<d> day(s) ago".
QString syncFileAge(qint64 modifiedMs, qint64 nowMs);

struct NewestFile {
  QString path;
  qint64 modifiedMs = 0;
};
// The strictly newest file directly in `folder` whose lower-cased path ends
// in ".db"; unreadable entries are skipped. None without one.
std::optional<NewestFile> newestDatabaseFile(const QString& folder);

}  // namespace cw
