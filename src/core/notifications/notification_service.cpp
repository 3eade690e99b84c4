/*
 * Works out when subscription reminders fall, shows a toast when one is near, hands the trigger
 * list to the background run through the schedule file, and adds a monthly report row. The wiring
 * lives in one State object filled by configure, and two static flags record whether init has run.
 * The passes take the database from the current session and reach other stores through the wired
 * sources, so both must be in place before rescheduleAll; a missing session or needed source ends
 * the pass with StateError.
 */
#include "core/notifications/notification_service.h"

#include <QDate>
#include <QUuid>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "base/errors.h"
#include "core/notifications/notification_cache.h"
#include "core/schedule/schedule_dates.h"
#include "platform/desktop_notifier.h"
#include "core/utils/day_ms.h"
#include "core/utils/subscription_date_utils.h"

namespace cw {

namespace {

struct State {
  // Not owned: State never deletes it, so it must outlive its use here. Null turns toasts into
  // no-ops.
  DesktopNotifier* notifier = nullptr;
  QString schedulePath;
  NotificationSources sources;
};

State& state() {
  static State s;
  return s;
}

AppDatabase& sessionDb() {
  if (!AppSession::current()) throw StateError(QStringLiteral("No session is open"));
  return AppSession::current()->database();
}

// Hands back the same function by reference, so the result points into State and must not be kept
// across configure or resetForTesting.
template <class F>
const F& wired(const F& f, const char* what) {
  if (!f) throw StateError(QStringLiteral("Notification source not wired: ") + QLatin1String(what));
  return f;
}

constexpr qint64 kHourMs = 3'600'000;

}  // namespace

void NotificationService::configure(DesktopNotifier* notifier, QString schedulePath, NotificationSources sources) {
  state() = State{notifier, std::move(schedulePath), std::move(sources)};
}

NotificationSources& NotificationService::sources() { return state().sources; }

void NotificationService::resetForTesting() {
  state() = State{};
  initialised_ = false;
  available_ = false;
}

// Runs once; later calls return at the flag. The service counts as available even with no
// notifier, so the subscription pass still writes the schedule in that case.
void NotificationService::init() {
  if (initialised_) return;
  if (state().notifier) state().notifier->initialize(QStringLiteral("Coinwren"));
  initialised_ = true;
  available_ = true;
}

bool NotificationService::requestPermission() {
  if (!available_) {
    init();
    available_ = true;
  }
  return true;
}

void NotificationService::toast(const QString& title, const QString& body) {
  if (state().notifier)
    state().notifier->show(QUuid::createUuid().toString(QUuid::WithoutBraces), title, body);
}

void NotificationService::rescheduleAll() {
  scheduleWindowsNotifications();
  checkAndInsertAccountabilityNotification();
}

void NotificationService::scheduleWindowsNotifications() {
  init();
  if (!available_) return;
  AppDatabase& db = sessionDb();
  const auto subscriptions = wired(state().sources.subscriptions, "subscriptions")(db);
  const auto& skipped = wired(state().sources.skippedDates, "schedule skips");
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs());
  const qint64 nowMsValue = now.toMSecsSinceEpoch();
  const QDate today = now.date();
  const qint64 skipFrom = localMidnight(today).toMSecsSinceEpoch();
  // The skip range runs to 1 January two years on: on 10 June 2025 it ends just before 1 January
  // 2027.
  const qint64 skipTo = localMidnight(QDate(today.year() + 2, 1, 1)).toMSecsSinceEpoch();

  QList<qint64> triggers;
  bool dueSoon = false;
  for (const SubscriptionRow& s : subscriptions) {
    if (s.isActive == 0 || s.notifyEnabled == 0) continue;
    const QList<QDateTime> dates =
        s.billingCycle == QLatin1String("custom")
            ? SubscriptionDateUtils::customPreviewDates(2, s.repeatIntervalDays.value_or(30), now)
            : SubscriptionDateUtils::previewDates(static_cast<int>(s.billingDay.value_or(1)), 2, s.billingCycle,
                                                  s.nextBillingDate, now);
    const QSet<qint64> skippedKeys = skipped(db, s.id, skipFrom, skipTo);
    for (const QDateTime& date : dates) {
      // Skip keys are local midnights, so the occurrence is brought to its own midnight before the
      // lookup.
      if (skippedKeys.contains(localMidnight(date.date()).toMSecsSinceEpoch())) continue;
      const qint64 trigger = date.toMSecsSinceEpoch() - s.notifyDaysBefore * kDayMs;
      // Near or far, the trigger goes into the file; readDue picks the due ones when the
      // background run happens.
      triggers.append(trigger);
      const qint64 hours = (trigger - nowMsValue) / kHourMs;  // truncated toward zero
      // Truncation widens the window to just under 25 hours each way: a trigger 24 h 59 min ahead
      // gives 24 and still counts. A bill whose date has passed raises no toast.
      if (hours >= -24 && hours <= 24 && date.toMSecsSinceEpoch() > nowMsValue) dueSoon = true;
    }
  }
  if (dueSoon)
    toast(QStringLiteral("Upcoming Bill"), QStringLiteral("A subscription is due soon. Open Coinwren to review."));
  // An empty list is written too, so triggers from an earlier pass do not linger.
  if (!state().schedulePath.isEmpty()) NotificationCache::write(state().schedulePath, triggers);
  if (state().sources.backgroundRun) state().sources.backgroundRun(!triggers.isEmpty());
}

QString accountabilityMonthKey(const QDate& date) {
  return QString::number(date.year()) + QLatin1Char('-') + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
}

QString previousMonthLabel(const QDate& date) {
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  const QDate previous = QDate(date.year(), date.month(), 1).addMonths(-1);
  return QLatin1String(kMonths[previous.month() - 1]) + QLatin1Char(' ') + QString::number(previous.year());
}

void NotificationService::checkAndInsertAccountabilityNotification() {
  AppDatabase& db = sessionDb();
  AppConfigDao config(db);
  if (config.getValue(QStringLiteral("accountability_report_enabled")) != QStringLiteral("true")) return;
  bool ok = false;
  int day = config.getValue(QStringLiteral("accountability_report_day")).value_or(QStringLiteral("1")).toInt(&ok);
  if (!ok) day = 1;
  // Every month has a day 28, so the reminder can fall due in February as well. A stored 40
  // becomes 28, and 0 becomes 1.
  day = std::clamp(day, 1, 28);
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs()).date();
  if (today.day() < day) return;
  const QString key = accountabilityMonthKey(today);
  if (config.getValue(QStringLiteral("accountability_last_notified")).value_or(QString()) == key) return;
  wired(state().sources.insertNotification, "smart notifications")(
      db, QStringLiteral("monthly_report_due"), QStringLiteral("Monthly Report Ready"),
      QStringLiteral("Your ") + previousMonthLabel(today) +
          QStringLiteral(" summary is ready to send. Open Monthly PDF Summary to generate it."));
  // Stored after the insert: if that throws, the month stays open and the next pass tries again.
  config.setValue(QStringLiteral("accountability_last_notified"), key);
}

void NotificationService::scheduleGoalMilestoneAlert(double percent) {
  init();
  if (!available_) return;
  // The percentage is cut, not rounded: 49.9 shows as 49%.
  toast(QStringLiteral("Savings Milestone"),
        QStringLiteral("You've reached ") + QString::number(static_cast<qint64>(percent)) +
            QStringLiteral("% of a savings goal!"));
}

bool NotificationService::isGoalMilestoneEnabled() {
  init();
  AppConfigDao config(sessionDb());
  // An unset value compares unequal to "true", so the alert is off until it is switched on.
  return config.getValue(QStringLiteral("notif_goal_milestones")) == QStringLiteral("true");
}

void NotificationService::showSpendingLimitAlert() {
  init();
  if (!available_) return;
  toast(QStringLiteral("Spending Limit Reached"),
        QStringLiteral("A credit card balance has exceeded your set spending limit"));
}

void NotificationService::scheduleLoanPaymentPlan() { init(); }

}  // namespace cw
