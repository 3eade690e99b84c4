#pragma once

#include <QString>
#include <QTime>
#include <QWidget>
#include <functional>
#include <map>

#include "shared/widgets/material_icons.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QStackedLayout;
class QVBoxLayout;

namespace cw {

class SettingsTile;

// The permission ask and the schedule rebuild (tests replace them).
struct NotificationSettingsServices {
  std::function<bool()> requestPermission;
  std::function<void()> rescheduleAll;
  // Whether the OS can start the reminders while the app is closed; unset
  // counts as able.
  std::function<bool()> backgroundRunAvailable;
};
NotificationSettingsServices& notificationSettingsServices();

// Which reminders and alerts may be raised: six switches, the weekly
// check-in's day and time, and the early-payoff threshold.
class NotificationsScreen : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kCcReminders = QStringLiteral("notif_cc_reminders");
  static inline const QString kWeeklyCheckIn = QStringLiteral("notif_weekly_checkin");
  static inline const QString kWeeklyDay = QStringLiteral("notif_weekly_day");
  static inline const QString kWeeklyHour = QStringLiteral("notif_weekly_hour");
  static inline const QString kWeeklyMinute = QStringLiteral("notif_weekly_minute");
  static inline const QString kEarlyPayoff = QStringLiteral("notif_early_payoff");
  static inline const QString kPayoffThreshold = QStringLiteral("notif_payoff_threshold");
  static inline const QString kMonthlyAsset = QStringLiteral("notif_monthly_asset");
  static inline const QString kSubscriptionAlerts = QStringLiteral("notif_subscription_alerts");
  static inline const QString kGoalMilestones = QStringLiteral("notif_goal_milestones");

  explicit NotificationsScreen(QWidget* parent = nullptr);

  bool loaded() const { return loaded_; }
  bool value(const QString& key) const;
  int weeklyDay() const { return day_; }
  QTime weeklyTime() const { return time_; }
  double threshold() const { return threshold_; }

  // Flips the held value of a switch; turning on asks for permission first.
  void toggle(const QString& key);
  void chooseDay(int day);
  void chooseTime(const QTime& time);
  // What Enter in the threshold field does.
  void submitThreshold(const QString& text);
  // "750.0" for 750, "12.5" for 12.5.
  static QString thresholdText(double value);

 private:
  void load();
  void rebuild();
  QWidget* switchTile(MaterialIcon icon, const QString& title, const QString& subtitle, const QString& key);

  QStackedLayout* stack_;
  QVBoxLayout* list_;
  std::map<QString, bool> switches_;
  int day_ = 1;
  QTime time_{9, 0};
  double threshold_ = 500;
  bool loaded_ = false;
};

void registerNotificationsScreen();

}  // namespace cw
