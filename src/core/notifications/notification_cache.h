#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace cw {

class KnownFolders;

// The schedule file the "--background" run reads without opening the
// database: when it was written and every upcoming reminder instant.
class NotificationCache {
 public:
  static constexpr char kFileName[] = "notification_schedule.json";
  static constexpr qint64 kStaleAfterMs = 604'800'000;  // 7 days
  static constexpr qint64 kDueBackMs = 3'600'000;       // 1 hour back
  static constexpr qint64 kDueAheadMs = 86'400'000;     // 24 hours ahead

  // <application support>/notification_schedule.json
  static QString filePath(const KnownFolders& folders);
  // Rewrites the whole file with "generated_at" = now. Throws FileSystemError.
  static void write(const QString& path, const QList<qint64>& triggers);
  // The triggers from one hour back to 24 hours ahead, in file order; empty
  // for a missing, unreadable or stale file.
  static QList<qint64> readDue(const QString& path);
};

// The one element that selects the background mode.
bool isBackgroundRun(const QStringList& arguments);

struct BackgroundNotice {
  QString title;
  QString body;
};
// The background run's notice for `dueCount` (> 0) due reminders.
BackgroundNotice backgroundNotice(int dueCount);

}  // namespace cw

namespace cw {
class DesktopNotifier;
// The "--background" run: one notice when reminders are due, then the
// 2-second wait (only then) so the desktop can deliver it. Answers whether
// it showed one.
bool runBackgroundNotifications(DesktopNotifier& notifier, const QString& schedulePath,
                                const std::function<void(int ms)>& wait);
}  // namespace cw
