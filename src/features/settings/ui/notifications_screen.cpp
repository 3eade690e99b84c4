/*
 * Lets the user switch reminders on and off and set their day, time and threshold, with the app's
 * config store as the lasting copy. load() reads the stored texts into the held fields, and
 * rebuild() draws the rows from those fields alone. Each change takes the same path: check the
 * input, write to the store, and only then update the held field and ask for the reminders to be
 * rescheduled. Because the held fields change after a successful write, they can be used to put a
 * control back when saving fails. Permission and scheduling go through a replaceable set of
 * functions.
 */
#include "features/settings/ui/notifications_screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QDateTime>
#include <QRegularExpressionValidator>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "shared/navigation/ui/app_navigator.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/notifications/notification_service.h"
#include "shared/widgets/settings_icons.h"
#include "features/settings/ui/components/settings_rows.h"
#include "platform/background_run_timer.h"
#include "shared/widgets/settings_support.h"
#include "core/utils/date_formatter.h"
#include "shared/widgets/date_time_pickers.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/screen_app_bar.h"
#include "shared/widgets/scroll_column.h"
#include "shared/widgets/theme.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

// Monday comes first, so a name's index is the stored day number minus one.
const QStringList& dayNames() {
  static const QStringList names = {QStringLiteral("Monday"),   QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                                    QStringLiteral("Thursday"), QStringLiteral("Friday"),  QStringLiteral("Saturday"),
                                    QStringLiteral("Sunday")};
  return names;
}

QLabel* notificationsSectionHeader(const QString& text) { return makeSettingsCaption(text); }

}  // namespace

// One shared, changeable instance: a function replaced through this reference takes effect for
// later calls. The third function, backgroundRunAvailable, is left unset here, and then the note
// at the foot of the list is not shown.
NotificationSettingsServices& notificationSettingsServices() {
  static NotificationSettingsServices services{[] { return NotificationService::requestPermission(); },
                                               [] { NotificationService::rescheduleAll(); }};
  return services;
}

// Prints ten decimals, then strips zeros from the end. 1000 goes from "1000.0000000000" to "1000."
// and then to "1000.0"; the zeros before the point survive because the loop stops at the point.
// Fractions beyond ten decimals are rounded away.
QString NotificationsScreen::thresholdText(double value) {
  QString text = QString::number(value, 'f', 10);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.append(QLatin1Char('0'));
  return text;
}

NotificationsScreen::NotificationsScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("notificationsScreen"));
  setAutoFillBackground(true);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeScreenAppBar(this, QStringLiteral("Notifications"), true));
  auto* body = new QWidget;
  stack_ = new QStackedLayout(body);
  stack_->addWidget(makeCentredSpinner(QStringLiteral("notificationsProgress")));
  auto* page = new QWidget;
  list_ = addScrollColumn(page, QMargins(0, 0, 0, 0));
  stack_->addWidget(page);
  column->addWidget(body, 1);
  // These keys decide which switches load() reads, since it walks the map and adds none itself. A
  // new switch needs its key here, or it would show as off on every opening whatever is stored.
  for (const QString& key : {kCcReminders, kWeeklyCheckIn, kEarlyPayoff, kMonthlyAsset, kSubscriptionAlerts,
                             kGoalMilestones})
    switches_[key] = false;
  load();
}

// A key that is not in the map counts as off; find() is used so that asking does not insert it.
bool NotificationsScreen::value(const QString& key) const {
  const auto it = switches_.find(key);
  return it != switches_.end() && it->second;
}

// Everything is read into locals first and moved to the members together, so an exception midway
// leaves the held values untouched and loaded_ false.
void NotificationsScreen::load() {
  std::map<QString, bool> switches = switches_;
  int day = 1;
  QTime time(9, 0);
  double threshold = 500;
  try {
    AppConfigDao& config = sessionConfig();
    // Just the exact text "true" turns a switch on; a missing entry or other text reads as off.
    for (auto& [key, on] : switches) on = config.getValue(key) == QStringLiteral("true");
    // The clamp keeps day_ within 1 to 7, which the day list relies on: a stored 9 becomes 7, a 0
    // becomes 1, and no number at all gives 1.
    day = static_cast<int>(std::clamp<qint64>(AppConfigDao::parseInteger(config.getValue(kWeeklyDay)).value_or(1), 1, 7));
    const qint64 hour = AppConfigDao::parseInteger(config.getValue(kWeeklyHour)).value_or(9);
    const qint64 minute = AppConfigDao::parseInteger(config.getValue(kWeeklyMinute)).value_or(0);
    time = QTime(static_cast<int>(hour), static_cast<int>(minute));
    // Hour and minute are judged together. A stored hour of 18 without a minute gives 18:00, but
    // an hour of 25 makes the whole time invalid and falls back to 9:00, even if the minute was
    // fine.
    if (!time.isValid()) time = QTime(9, 0);
    threshold = AppConfigDao::parseReal(config.getValue(kPayoffThreshold)).value_or(500);
  } catch (const std::exception&) {
    return;  // an unreadable store: the indicator stays
  }
  switches_ = std::move(switches);
  day_ = day;
  time_ = time;
  threshold_ = threshold;
  loaded_ = true;
  rebuild();
  stack_->setCurrentIndex(1);
}

// The tile and its box both lead to toggle(). The box uses clicked, which Qt does not emit for
// setChecked(), so setting the initial state here writes nothing to the store.
QWidget* NotificationsScreen::switchTile(MaterialIcon icon, const QString& title, const QString& subtitle,
                                         const QString& key) {
  auto* tile = new SettingsTile(icon, title, subtitle, false);
  tile->setObjectName(key);
  auto* box = new QCheckBox;
  box->setObjectName(QStringLiteral("settingsSwitch"));
  box->setAccessibleName(title);
  box->setChecked(value(key));
  tile->addTrailing(box);
  // The switch's own state is not used: the held value flips.
  connect(box, &QCheckBox::clicked, this, [this, key] { toggle(key); });
  connect(tile, &SettingsTile::clicked, this, [this, key] { toggle(key); });
  return tile;
}

// Draws the whole list anew, because a switch can add or remove rows below it. It often runs
// inside a signal of a widget in this same list, as when toggle() is called from a box, so the old
// widgets have to outlive the call.
void NotificationsScreen::rebuild() {
  clearLayoutLater(list_);
  const ColorScheme& c = appColors();
  list_->addWidget(notificationsSectionHeader(QStringLiteral("CC Reminders")));
  list_->addWidget(switchTile(settings_icons::glyph(0xe870), QStringLiteral("CC payment reminders"),
                              QStringLiteral("Configure per card in CC Settings"), kCcReminders));

  list_->addWidget(notificationsSectionHeader(QStringLiteral("Weekly Check-In")));
  list_->addWidget(
      switchTile(settings_icons::glyph(0xe935), QStringLiteral("Weekly check-in reminder"), QString(), kWeeklyCheckIn));
  if (value(kWeeklyCheckIn)) {
    auto* dayTile = new SettingsTile(settings_icons::glyph(0xe916), QStringLiteral("Day"), QString(), false);
    dayTile->setObjectName(QStringLiteral("notifDayTile"));
    dayTile->setInteractive(false);
    auto* days = new QComboBox;
    days->setObjectName(QStringLiteral("notifDay"));
    days->addItems(dayNames());
    // day_ counts from 1 and the list from 0: day 3 selects index 2, "Wednesday", and the handler
    // adds the 1 back. activated fires for a user's choice only, so this line does not call
    // chooseDay().
    days->setCurrentIndex(day_ - 1);
    connect(days, &QComboBox::activated, this, [this](int index) {
      if (index >= 0) chooseDay(index + 1);
    });
    dayTile->addTrailing(days);
    list_->addWidget(dayTile);

    auto* timeTile = new SettingsTile(settings_icons::glyph(0xe192), QStringLiteral("Time"), QString(), false);
    timeTile->setObjectName(QStringLiteral("notifTimeTile"));
    // formatTime() takes milliseconds since the epoch, so the time is set on today's date just to
    // be formatted; the date is not kept.
    QLabel* shown = makeLabel(formatTime(QDateTime(QDate::currentDate(), time_).toMSecsSinceEpoch()), TextRole::BodyLarge);
    shown->setObjectName(QStringLiteral("notifTime"));
    shown->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.primary)));
    timeTile->addTrailing(shown);
    connect(timeTile, &SettingsTile::clicked, this, [this] {
      // The picker answers through a callback, and the screen may be gone by then; the QPointer
      // turns null in that case and the answer is dropped. An empty answer leaves the time as it
      // is.
      QPointer<NotificationsScreen> self(this);
      showTimePickerDialog(this, time_, [self](std::optional<QTime> picked) {
        if (self && picked) self->chooseTime(*picked);
      });
    });
    list_->addWidget(timeTile);
  }

  list_->addWidget(notificationsSectionHeader(QStringLiteral("Advanced")));
  // Shown in whole dollars: a threshold of 749.6 reads "750" here, while threshold_ keeps the
  // fraction.
  list_->addWidget(switchTile(settings_icons::glyph(0xe8e3), QStringLiteral("Early payoff nudges"),
                              QStringLiteral("Nudge when CC balance > $") + QString::number(threshold_, 'f', 0),
                              kEarlyPayoff));
  if (value(kEarlyPayoff)) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(72, 4, 16, 8);
    line->addWidget(makeLabel(QStringLiteral("Threshold: $"), TextRole::BodyMedium));
    auto* field = new QLineEdit(QString::number(threshold_, 'f', 0));
    field->setObjectName(QStringLiteral("notifThreshold"));
    field->setFixedWidth(100);
    // The pattern also accepts an empty field, so Enter can deliver "" or "0"; submitThreshold()
    // turns both away.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    connect(field, &QLineEdit::returnPressed, this, [this, field] { submitThreshold(field->text()); });
    line->addWidget(field);
    line->addStretch(1);
    list_->addWidget(row);
  }
  list_->addWidget(switchTile(settings_icons::glyph(0xe84f), QStringLiteral("Monthly asset check-in"),
                              QStringLiteral("1st of each month"), kMonthlyAsset));
  list_->addWidget(switchTile(settings_icons::glyph(0xe064), QStringLiteral("Subscription alerts"),
                              QStringLiteral("Quiet - no sound when a subscription is missing"), kSubscriptionAlerts));
  list_->addWidget(switchTile(settings_icons::glyph(0xe2eb), QStringLiteral("Goal milestone alerts"),
                              QStringLiteral("Notify at 25%, 50%, 75%, 100% reached"), kGoalMilestones));
  // Reminders shown while the app is closed need the OS to start it.
  const NotificationSettingsServices& services = notificationSettingsServices();
  // The first test is needed because calling an empty std::function throws.
  if (services.backgroundRunAvailable && !services.backgroundRunAvailable()) {
    QLabel* note = makeWrappedLabel(QString::fromLatin1(BackgroundRunTimer::kUnavailableText), TextRole::BodySmall, true);
    note->setObjectName(QStringLiteral("backgroundRunUnavailable"));
    note->setContentsMargins(16, 12, 16, 0);
    list_->addWidget(note);
  }
  list_->addSpacing(32);
  list_->addStretch(1);
}

// Works from the held value, not from the box, which has already changed when this runs. Turning
// off never asks for permission. An unset requestPermission counts as a refusal, whereas an unset
// rescheduleAll is simply skipped.
void NotificationsScreen::toggle(const QString& key) {
  const bool next = !value(key);
  const NotificationSettingsServices& services = notificationSettingsServices();
  if (next && !(services.requestPermission && services.requestPermission())) {
    Snackbar::show(this, QStringLiteral("Notification permission denied. Enable it in device settings."), 4000);
    rebuild();  // the switch the user pressed goes back off
    return;
  }
  if (!runReportingErrors(this, QStringLiteral("Error saving notification setting"), [&] {
        sessionConfig().setValue(key, next ? QStringLiteral("true") : QStringLiteral("false"));
      })) {
    // The write failed and switches_ is unchanged, so drawing again sets the pressed box back.
    rebuild();
    return;
  }
  switches_[key] = next;
  rebuild();
  // Takes no arguments, so the new value must already be stored when it is called.
  if (services.rescheduleAll) services.rescheduleAll();
}

// Days outside 1 to 7 are ignored without a message. No rebuild follows a successful save, since
// the day list already shows the choice.
void NotificationsScreen::chooseDay(int day) {
  if (day < 1 || day > 7) return;
  if (!runReportingErrors(this, QStringLiteral("Error saving notification setting"),
                          [day] { sessionConfig().setValue(kWeeklyDay, QString::number(day)); }))
    return;
  day_ = day;
  if (notificationSettingsServices().rescheduleAll) notificationSettingsServices().rescheduleAll();
}

void NotificationsScreen::chooseTime(const QTime& time) {
  if (!runReportingErrors(this, QStringLiteral("Error saving notification setting"), [time] {
        // Fetched before AppSession::current() is dereferenced, so without a session the exception
        // comes first.
        AppConfigDao& config = sessionConfig();  // throws without a session
        // Hour and minute are two entries, so one transaction keeps them together. Otherwise a
        // change from 9:45 to 18:00 that broke off after the hour would leave 18:45.
        AppSession::current()->database().transaction([&config, time] {
          config.setValue(kWeeklyHour, QString::number(time.hour()));
          config.setValue(kWeeklyMinute, QString::number(time.minute()));
        });
      }))
    return;
  // Seconds are dropped, so the held time equals what load() would read back.
  time_ = QTime(time.hour(), time.minute());
  rebuild();
  if (notificationSettingsServices().rescheduleAll) notificationSettingsServices().rescheduleAll();
}

// Accepts positive numbers only: " 750 " is trimmed, stored as "750.0" and held as 750, while "",
// "0" and "-5" return before anything is written. Fractions are allowed for callers other than the
// digits-only field.
void NotificationsScreen::submitThreshold(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || value <= 0) return;
  if (!runReportingErrors(this, QStringLiteral("Error saving notification setting"),
                          [value] { sessionConfig().setValue(kPayoffThreshold, thresholdText(value)); }))
    return;
  threshold_ = value;
  rebuild();
  if (notificationSettingsServices().rescheduleAll) notificationSettingsServices().rescheduleAll();
}

// The factory ignores the route arguments and makes a new screen on each call, so each opening
// reads the store afresh.
void registerNotificationsScreen() {
  ScreenRegistry::registerScreen(QStringLiteral("NotificationsScreen"),
                            [](const RouteArgs&) -> QWidget* { return new NotificationsScreen; });
}

}  // namespace cw
