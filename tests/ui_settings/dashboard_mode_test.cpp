/*
 * Drives the dashboard mode screen through its own switches and mode buttons, then checks the
 * widget count, the refusal message and the JSON list of hidden ids in the config. Tests that need
 * a particular start write that list before open(), because the screen reads it when it is
 * created. After a click, settle() has to run before the outcome is checked. The counts rest on
 * twelve widgets in total: ten optional ones with a switch and two mandatory ones without.
 */
#include <QCheckBox>

#include "features/dashboard/dashboard_widget_registry.h"
#include "features/settings/ui/dashboard_mode_screen.h"
#include "settings_fixture.h"
#include "shared/widgets/segmented_button.h"

namespace cw::test {
namespace {

class DashboardModeTest : public SettingsTest {
 public:
  DashboardModeScreen* open(int width = 420) {
    auto* screen = showOnNavigator(new DashboardModeScreen, width, 900);
    settle();
    return screen;
  }
  // Pumping events alone leaves deleteLater() objects alive, so these are flushed explicitly
  // between two pumps. Without that, a lookup by object name could still find a widget that is
  // about to go.
  static void settle() {
    pumpEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpEvents();
  }
  // Null means that no switch carries this id, which is how the mandatory widgets are recognised.
  // Look the switch up again after a change rather than keeping the pointer.
  static QCheckBox* widgetSwitch(QWidget* screen, const QString& id) {
    for (QCheckBox* b : screen->findChildren<QCheckBox*>(QStringLiteral("settingsSwitch")))
      if (b->property("widgetId").toString() == id) return b;
    return nullptr;
  }
  static bool limitCardShown(QWidget* screen) {
    return screen->findChild<QWidget*>(QStringLiteral("dashboardModeLimitCard")) != nullptr;
  }
  std::optional<QString> stored(const char* key) { return config().getValue(QLatin1String(key)); }
  // Every optional id hidden but these, as stored JSON.
  static QString hiddenAllBut(const QStringList& shown, const QStringList& extra = {}) {
    QStringList hidden = extra;
    for (const QString& id : DashboardWidgetRegistry::optionalIds())
      if (!shown.contains(id)) hidden << id;
    return QStringLiteral("[\"") + hidden.join(QStringLiteral("\",\"")) + QStringLiteral("\"]");
  }
  QString snack() {
    Snackbar* s = Snackbar::current(nav.get());
    return s ? s->text() : QString();
  }
};

TEST_F(DashboardModeTest, FreshProfileRefusesTurningOnButAllowsTurningOff) {
  DashboardModeScreen* s = open();
  ASSERT_TRUE(s->loaded());
  EXPECT_EQ(s->findChild<SegmentedButton*>(QStringLiteral("dashboardModeChoice"))->selected(), QStringLiteral("simple"));
  EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("dashboardModeNote"))->text(),
            QStringLiteral("Max 5 widgets - focused view"));
  // Twelve widgets less NetWorth, the one hidden at the start. That is already above five, so
  // turning on is refused while turning off still works.
  EXPECT_EQ(s->visibleCount(), 11);
  EXPECT_TRUE(limitCardShown(s));
  EXPECT_FALSE(widgetSwitch(s, QStringLiteral("NetWorth"))->isChecked());
  EXPECT_TRUE(widgetSwitch(s, QStringLiteral("SpendingShape"))->isChecked());
  // The mandatory widgets have no switch.
  EXPECT_EQ(widgetSwitch(s, QStringLiteral("TrueAvailableBalance")), nullptr);

  widgetSwitch(s, QStringLiteral("NetWorth"))->click();
  settle();
  EXPECT_EQ(snack(), DashboardModeScreen::kRefusedMessage);
  // A refused click must not write the setting at all, not even with an unchanged list.
  EXPECT_FALSE(stored("dashboard_widget_hidden").has_value());
  EXPECT_FALSE(widgetSwitch(s, QStringLiteral("NetWorth"))->isChecked());

  widgetSwitch(s, QStringLiteral("SafeToSpend"))->click();
  settle();
  EXPECT_TRUE(s->hidden().contains(QStringLiteral("SafeToSpend")));
  EXPECT_TRUE(stored("dashboard_widget_hidden")->contains(QStringLiteral("\"SafeToSpend\"")));
  EXPECT_EQ(s->visibleCount(), 10);
}

TEST_F(DashboardModeTest, LimitAtFiveNotAtFour) {
  // Two optional widgets stay on and the two mandatory ones are added, giving 4, one below the
  // limit.
  config().setValue(QStringLiteral("dashboard_widget_hidden"), hiddenAllBut({"NetWorth", "SafeToSpend"}));
  DashboardModeScreen* s = open();
  ASSERT_EQ(s->visibleCount(), 4);
  EXPECT_FALSE(limitCardShown(s));
  widgetSwitch(s, QStringLiteral("BudgetProgress"))->click();
  settle();
  EXPECT_TRUE(snack().isEmpty());
  EXPECT_EQ(s->visibleCount(), 5);
  EXPECT_TRUE(limitCardShown(s));
  // The click before took the count from 4 to 5 and was accepted; this one would make 6.
  widgetSwitch(s, QStringLiteral("GoalProgress"))->click();
  settle();
  EXPECT_EQ(snack(), DashboardModeScreen::kRefusedMessage);
  EXPECT_EQ(s->visibleCount(), 5);
  EXPECT_TRUE(s->hidden().contains(QStringLiteral("GoalProgress")));
}

TEST_F(DashboardModeTest, PowerUserHasNoLimitAndTheModeLeavesHiddenAlone) {
  DashboardModeScreen* s = open();
  s->findChild<SegmentedButton*>(QStringLiteral("dashboardModeChoice"))->button(QStringLiteral("power_user"))->click();
  settle();
  EXPECT_EQ(stored("dashboard_mode"), QStringLiteral("power_user"));
  EXPECT_FALSE(limitCardShown(s));
  EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("dashboardModeNote"))->text(),
            QStringLiteral("Unlimited widgets organized by category"));
  widgetSwitch(s, QStringLiteral("NetWorth"))->click();
  settle();
  EXPECT_EQ(s->visibleCount(), 12);
  s->setMode(QStringLiteral("simple"));
  settle();
  EXPECT_EQ(s->visibleCount(), 12);  // nothing hidden by the switch back
  EXPECT_TRUE(limitCardShown(s));
}

TEST_F(DashboardModeTest, StoredHiddenValues) {
  struct Case {
    const char* stored;
    int visible;
  };
  // Not an array of texts: every optional widget on.
  for (const Case& k : {Case{"{\"a\":1}", 12}, Case{"[1,2]", 12}, Case{"nope", 12}}) {
    config().setValue(QStringLiteral("dashboard_widget_hidden"), QLatin1String(k.stored));
    DashboardModeScreen* s = open();
    EXPECT_EQ(s->visibleCount(), k.visible) << k.stored;
    EXPECT_TRUE(widgetSwitch(s, QStringLiteral("NetWorth"))->isChecked()) << k.stored;
    // Destroys the navigator and its screen, so the next stored value is read by a new one.
    nav.reset();
    settle();
  }
}

TEST_F(DashboardModeTest, UnknownStoredIdsAreKeptAndNotCounted) {
  // The list holds eight known ids and one unknown. The count is 12 - 8 = 4; counting RetiredTile
  // as hidden would give 3.
  config().setValue(QStringLiteral("dashboard_widget_hidden"),
                    hiddenAllBut({"NetWorth", "SafeToSpend"}, {QStringLiteral("RetiredTile")}));
  DashboardModeScreen* s = open();
  EXPECT_EQ(s->visibleCount(), 4);
  widgetSwitch(s, QStringLiteral("SafeToSpend"))->click();
  settle();
  // Saving after a click must carry the unknown id over instead of rebuilding the list from known
  // ids.
  EXPECT_TRUE(stored("dashboard_widget_hidden")->contains(QStringLiteral("\"RetiredTile\"")));
  EXPECT_TRUE(s->hidden().contains(QStringLiteral("RetiredTile")));
  EXPECT_EQ(s->visibleCount(), 3);
}

TEST_F(DashboardModeTest, Gallery) {
  for (int width : {420, 1000}) {
    open(width);
    saveGalleryShot(nav.get(), QStringLiteral("settings_dashboard_mode_%1").arg(width));
    nav.reset();
    settle();
  }
}

}  // namespace
}  // namespace cw::test
