#pragma once

#include <QSet>
#include <QString>
#include <functional>
#include <vector>

#include "core/database/tables/smart_notifications_table.h"
#include "core/database/tables/subscriptions_table.h"

namespace cw {

class AppDatabase;
class DesktopNotifier;

// The reads and writes of other stores that the notification passes need.
// The composition root wires them to their data-access objects.
struct NotificationSources {
  // Visible subscriptions, by name.
  std::function<std::vector<SubscriptionRow>(AppDatabase&)> subscriptions;
  // Day keys (local midnight, epoch ms) of skipped occurrences in [fromMs, toMs).
  std::function<QSet<qint64>(AppDatabase&, const QString& subscriptionId, qint64 fromMs, qint64 toMs)> skippedDates;
  // Adds one smart-notification row.
  std::function<void(AppDatabase&, const QString& type, const QString& title, const QString& body)>
      insertNotification;
  // Unread rows (neither hidden nor dismissed), newest first; and the dismissal.
  std::function<std::vector<SmartNotification>(AppDatabase&)> unread;
  std::function<void(AppDatabase&, const QString& id)> dismiss;
  // After each schedule rebuild: whether any reminder is left for the
  // background run, so the OS starts it only then.
  std::function<void(bool remindersLeft)> backgroundRun;
};

// Desktop notifications and the in-app reminder rows. Everything runs on
// the UI thread; the passes that read the session throw StateError when
// none is open.
class NotificationService {
 public:
  static void configure(DesktopNotifier* notifier, QString schedulePath, NotificationSources sources);
  static NotificationSources& sources();
  static void resetForTesting();

  static void init();
  static bool requestPermission();
  // The subscription reminder pass, then the monthly report reminder.
  static void rescheduleAll();
  static void scheduleWindowsNotifications();
  static void checkAndInsertAccountabilityNotification();
  static void scheduleGoalMilestoneAlert(double percent);
  static bool isGoalMilestoneEnabled();
  static void showSpendingLimitAlert();
  // Plans are stored by their callers; nothing is scheduled on the desktop.
  static void scheduleLoanPaymentPlan();

  static bool isInitialised() { return initialised_; }
  static bool isAvailable() { return available_; }

 private:
  static void toast(const QString& title, const QString& body);
  static inline bool initialised_ = false;
  static inline bool available_ = false;
};

// The month key "yyyy-MM" and the label "<Month> <year>" of the month before.
QString accountabilityMonthKey(const QDate& date);
QString previousMonthLabel(const QDate& date);

}  // namespace cw
