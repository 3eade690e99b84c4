/*
 * Checks how the notification settings screen reads stored values, asks for permission, saves
 * changes and triggers rescheduling. The permission prompt and the rescheduler are replaced by
 * callbacks that count their calls, so a test can tell a refused change from an accepted one.
 * Values are written to the config before a screen is opened, and changes made through the screen
 * are read back from the same config.
 */
#include <QCheckBox>
#include <QComboBox>

#include "core/database/daos/app_config_dao.h"
#include "features/settings/ui/components/settings_rows.h"
#include "features/settings/ui/notifications_screen.h"
#include "settings_fixture.h"

namespace cw::test {
namespace {

// permission is read at the moment of each request, so a test can change the answer between two
// toggles on the same screen.
class NotificationsScreenTest : public SettingsTest {
 public:
  bool permission = true;
  int asks = 0;
  int reschedules = 0;

  void SetUp() override {
    SettingsTest::SetUp();
    notificationSettingsServices() = {[this] {
                                        ++asks;
                                        return permission;
                                      },
                                      [this] { ++reschedules; }};
  }
  void TearDown() override {
    // The callbacks capture this fixture, so they are dropped before it goes away.
    notificationSettingsServices() = {};
    SettingsTest::TearDown();
  }
  NotificationsScreen* open(int width = 420) {
    return showOnNavigator(new NotificationsScreen, width, 800);
  }
  std::optional<QString> stored(const QString& key) { return config().getValue(key); }
  static QString subtitle(QWidget* screen, const QString& key) {
    auto* tile = screen->findChild<SettingsTile*>(key);
    // An absent tile gives an empty string, so a comparison with the expected text fails and
    // nothing is dereferenced.
    return tile ? tile->subtitle() : QString();
  }
};

TEST_F(NotificationsScreenTest, FreshProfileAndStoredValuesAsShown) {
  NotificationsScreen* fresh = open();
  ASSERT_TRUE(fresh->loaded());
  for (const QString& key : {NotificationsScreen::kCcReminders, NotificationsScreen::kGoalMilestones})
    EXPECT_FALSE(fresh->value(key));
  EXPECT_EQ(fresh->weeklyDay(), 1);
  EXPECT_EQ(fresh->weeklyTime(), QTime(9, 0));
  EXPECT_FALSE(fresh->findChild<QComboBox*>(QStringLiteral("notifDay")));  // hidden until the weekly switch is on
  EXPECT_EQ(subtitle(fresh, NotificationsScreen::kEarlyPayoff), QStringLiteral("Nudge when CC balance > $500"));

  struct Case {
    QString day;
    int shown;
  };
  // Days run from 1 to 7: "0" is raised to 1, "9" is lowered to 7, and "x", which is no number,
  // gives the default 1. "4" is in range and stays.
  for (const Case& c : std::vector<Case>{{"0", 1}, {"9", 7}, {"x", 1}, {"4", 4}}) {
    SCOPED_TRACE(c.day.toStdString());
    // The day box exists only while the weekly check-in is on, so the switch is stored before the
    // screen opens.
    config().setValue(NotificationsScreen::kWeeklyCheckIn, QStringLiteral("true"));
    config().setValue(NotificationsScreen::kWeeklyDay, c.day);
    config().setValue(NotificationsScreen::kPayoffThreshold, QStringLiteral("lots"));
    NotificationsScreen* screen = open();
    EXPECT_EQ(screen->weeklyDay(), c.shown);
    auto* days = screen->findChild<QComboBox*>(QStringLiteral("notifDay"));
    ASSERT_TRUE(days);
    // The list counts from 0 and the day from 1, so day 7 is index 6.
    EXPECT_EQ(days->currentIndex(), c.shown - 1);
    // The stored "lots" cannot be read as an amount, so the default of 500 applies.
    EXPECT_DOUBLE_EQ(screen->threshold(), 500);
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("notifTime"))->text(), QStringLiteral("9:00 AM"));
  }
  // Only "true" counts as on.
  config().setValue(NotificationsScreen::kCcReminders, QStringLiteral("1"));
  EXPECT_FALSE(open()->value(NotificationsScreen::kCcReminders));
}

TEST_F(NotificationsScreenTest, SwitchesAskOnlyWhenTurningOnAndRescheduleOncePerChange) {
  NotificationsScreen* screen = open();
  permission = false;
  screen->toggle(NotificationsScreen::kGoalMilestones);
  EXPECT_EQ(asks, 1);
  EXPECT_EQ(snackbarText(), QStringLiteral("Notification permission denied. Enable it in device settings."));
  // A refusal leaves no trace: no key is written, the held value stays off and nothing is
  // rescheduled.
  EXPECT_FALSE(stored(NotificationsScreen::kGoalMilestones));
  EXPECT_FALSE(screen->value(NotificationsScreen::kGoalMilestones));
  EXPECT_EQ(reschedules, 0);

  permission = true;
  screen->toggle(NotificationsScreen::kGoalMilestones);
  EXPECT_EQ(stored(NotificationsScreen::kGoalMilestones), QStringLiteral("true"));
  EXPECT_EQ(reschedules, 1);
  // Pressing the switch itself flips the held value too.
  pumpEvents();
  screen->findChild<SettingsTile*>(NotificationsScreen::kGoalMilestones)->findChild<QCheckBox*>()->click();
  pumpEvents();
  EXPECT_EQ(stored(NotificationsScreen::kGoalMilestones), QStringLiteral("false"));
  // The two requests are the refused attempt and the granted one.
  EXPECT_EQ(asks, 2);  // turning off never asks
  EXPECT_EQ(reschedules, 2);
}

TEST_F(NotificationsScreenTest, DayTimeAndThreshold) {
  NotificationsScreen* screen = open();
  screen->toggle(NotificationsScreen::kWeeklyCheckIn);
  screen->toggle(NotificationsScreen::kEarlyPayoff);
  // Drops the reschedules caused by the two toggles above, so that the count below covers only the
  // day, the time and the threshold.
  reschedules = 0;
  screen->chooseDay(5);
  screen->chooseTime(QTime(18, 45));
  EXPECT_EQ(stored(NotificationsScreen::kWeeklyDay), QStringLiteral("5"));
  EXPECT_EQ(stored(NotificationsScreen::kWeeklyHour), QStringLiteral("18"));
  EXPECT_EQ(stored(NotificationsScreen::kWeeklyMinute), QStringLiteral("45"));

  // Zero and empty input are both ignored: the key stays unset and neither adds a reschedule.
  screen->submitThreshold(QStringLiteral("0"));
  screen->submitThreshold(QString());
  EXPECT_FALSE(stored(NotificationsScreen::kPayoffThreshold));
  screen->submitThreshold(QStringLiteral("750"));
  // The amount is stored with a decimal, "750.0", but the subtitle shows it as $750.
  EXPECT_EQ(stored(NotificationsScreen::kPayoffThreshold), QStringLiteral("750.0"));
  pumpEvents();
  EXPECT_EQ(subtitle(screen, NotificationsScreen::kEarlyPayoff), QStringLiteral("Nudge when CC balance > $750"));
  // One each for the day, the time and the accepted 750. Hour and minute are two keys but a single
  // change.
  EXPECT_EQ(reschedules, 3);

  // Turning the weekly check-in off hides its tiles and keeps their values.
  screen->toggle(NotificationsScreen::kWeeklyCheckIn);
  pumpEvents();
  // Widgets removed with deleteLater stay findable as children until their deletion event is
  // handled, so that event is forced before the lookup.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(screen->findChild<QComboBox*>(QStringLiteral("notifDay")));
  EXPECT_EQ(stored(NotificationsScreen::kWeeklyDay), QStringLiteral("5"));
  EXPECT_EQ(NotificationsScreen::thresholdText(12.5), QStringLiteral("12.5"));
}

TEST_F(NotificationsScreenTest, Gallery) {
  // The switches are stored as on first, so the pictures include the tiles that depend on them.
  config().setValue(NotificationsScreen::kWeeklyCheckIn, QStringLiteral("true"));
  config().setValue(NotificationsScreen::kEarlyPayoff, QStringLiteral("true"));
  config().setValue(NotificationsScreen::kGoalMilestones, QStringLiteral("true"));
  for (int width : {420, 1100}) {
    open(width);
    saveGalleryShot(nav.get(), QStringLiteral("settings_notifications_%1").arg(width));
  }
}

}  // namespace
}  // namespace cw::test
