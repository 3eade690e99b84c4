/*
 * Formats times, file names and ages as short texts, and finds the newest database file in a
 * folder. The functions share no state, and the current date or time comes in from the caller.
 * newestDatabaseFile reports its time in epoch milliseconds, the unit syncFileAge takes.
 */
#include "features/settings/sync_status_texts.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace cw {

QString syncTimeText(std::optional<qint64> epochMs) {
  if (!epochMs) return QStringLiteral("Never");
  return QDateTime::fromMSecsSinceEpoch(*epochMs).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString sharedBackupFileName(const QDate& today, bool includeLabel, const QString& label) {
  const QString date = today.toString(QStringLiteral("yyyy-MM-dd"));
  if (!includeLabel || label.isEmpty()) return QStringLiteral("coinwren_backup_") + date + QStringLiteral(".db");
  QString safe = label;
  // Works on UTF-16 units: "café 1" becomes "caf__1", and a character stored as a surrogate pair
  // becomes two underscores.
  for (QChar& c : safe) {
    const char16_t u = c.unicode();
    const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
                      u == '-';
    if (!keep) c = u'_';
  }
  return QStringLiteral("coinwren_backup_") + date + u'_' + safe + QStringLiteral(".db");
}

QString syncFileAge(qint64 modifiedMs, qint64 nowMs) {
  // A file dated in the future counts as 0 minutes old. Units are rounded down, so 119 seconds is
  // "1 min ago" and 47 hours is "1 day ago".
  const qint64 minutes = std::max<qint64>(0, (nowMs - modifiedMs) / 60'000);
  if (minutes < 60) return QString::number(minutes) + QStringLiteral(" min ago");
  const qint64 hours = minutes / 60;
  if (hours < 24) return QString::number(hours) + QStringLiteral(" hr ago");
  const qint64 days = hours / 24;
  return QString::number(days) + (days == 1 ? QStringLiteral(" day ago") : QStringLiteral(" days ago"));
}

std::optional<NewestFile> newestDatabaseFile(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return std::nullopt;
  std::optional<NewestFile> best;
  // Includes hidden files but doesn't go into subfolders.
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    if (!entry.absoluteFilePath().toLower().endsWith(QStringLiteral(".db"))) continue;
    const QDateTime modified = entry.lastModified();
    if (!modified.isValid()) continue;
    const qint64 ms = modified.toMSecsSinceEpoch();
    // On equal times the entry listed first stays.
    if (!best || ms > best->modifiedMs) best = NewestFile{entry.absoluteFilePath(), ms};
  }
  return best;
}

}  // namespace cw
