/*
 * Stores reminder instants as epoch milliseconds in one JSON file and turns those near now into a
 * single desktop notice. The writing side replaces the whole file; the background side reads it,
 * drops a stale list or instants outside the window, and shows a notice when something is left.
 * Both sides share the key names and the unit, so a change to the format has to be made in write
 * and readDue together.
 */
#include "core/notifications/notification_cache.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

#include "platform/desktop_notifier.h"

#include "core/clock.h"
#include "core/database/file_system_port.h"
#include "base/errors.h"
#include "platform/known_folders.h"

namespace cw {

QString NotificationCache::filePath(const KnownFolders& folders) {
  return folders.applicationSupport() + QLatin1Char('/') + QLatin1String(kFileName);
}

void NotificationCache::write(const QString& path, const QList<qint64>& triggers) {
  QJsonArray list;
  for (qint64 t : triggers) list.append(QJsonValue(t));
  QJsonObject root;
  root.insert(QStringLiteral("generated_at"), QJsonValue(nowMs()));
  root.insert(QStringLiteral("triggers"), list);
  const QByteArray text = QJsonDocument(root).toJson(QJsonDocument::Compact);
  // Written aside and renamed, so the background run never reads half a file.
  QSaveFile file(path);
  // The checks run left to right, so a failed open or a short write never reaches commit and the
  // file already at the path stays as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
    throw FileSystemError(QStringLiteral("Could not write the notification schedule: ") + file.errorString());
  syncParentFolder(path);
}

QList<qint64> NotificationCache::readDue(const QString& path) {
  QFile file(path);
  if (!file.exists() || !file.open(QIODevice::ReadOnly)) return {};
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return {};
  const QJsonObject root = doc.object();
  const qint64 now = nowMs();
  // Members of the wrong kind read as absent.
  const qint64 generatedAt = root.value(QStringLiteral("generated_at")).toInteger(0);
  // A missing generated_at reads as 0, which puts its age decades past the limit, so such a file
  // counts as stale.
  if (now - generatedAt > kStaleAfterMs) return {};
  QList<qint64> due;
  for (const QJsonValue& v : root.value(QStringLiteral("triggers")).toArray()) {
    if (!v.isDouble()) continue;
    const qint64 t = v.toInteger();
    // Both ends are included: at 10:00 a trigger from 09:00 today or for 10:00 tomorrow counts,
    // one from 08:59 does not.
    if (t >= now - kDueBackMs && t <= now + kDueAheadMs) due.append(t);
  }
  return due;
}

bool isBackgroundRun(const QStringList& arguments) { return arguments.contains(QStringLiteral("--background")); }

BackgroundNotice backgroundNotice(int dueCount) {
  const QString body = dueCount == 1
                           ? QStringLiteral("A subscription is coming up. Open Coinwren to review.")
                           : QString::number(dueCount) +
                                 QStringLiteral(" subscriptions are coming up. Open Coinwren to review.");
  return {QStringLiteral("Upcoming Bills"), body};
}

}  // namespace cw

namespace cw {

bool runBackgroundNotifications(DesktopNotifier& notifier, const QString& schedulePath,
                                const std::function<void(int ms)>& wait) {
  notifier.initialize(QStringLiteral("Coinwren"));
  const QList<qint64> due = NotificationCache::readDue(schedulePath);
  if (due.isEmpty()) return false;
  const BackgroundNotice notice = backgroundNotice(static_cast<int>(due.size()));
  notifier.show(QUuid::createUuid().toString(QUuid::WithoutBraces), notice.title, notice.body);
  // Calling an empty std::function would throw, so a caller may pass none to skip the pause.
  if (wait) wait(2000);
  return true;
}

}  // namespace cw
