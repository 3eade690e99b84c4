/*
 * Checks the screen that shows or hides quests, by track and one by one, against the quest_state
 * table. A track's switch and a quest's own switch are stored in separate columns, and the tests
 * change them through the screen and then compare both the table and the rebuilt widgets. Widgets
 * are looked up again after a change, because the screen may have replaced them.
 */
#include <QCheckBox>

#include "features/settings/ui/quests_settings_screen.h"
#include "settings_fixture.h"

namespace cw::test {
namespace {

class QuestsSettingsTest : public SettingsTest {
 public:
  QuestsSettingsScreen* open(int width = 420) {
    return showOnNavigator(new QuestsSettingsScreen, width, 800);
  }
  static QCheckBox* questSwitch(QWidget* screen, const QString& id) {
    // The switches share one object name, so the questId property tells them apart.
    for (QCheckBox* b : screen->findChildren<QCheckBox*>(QStringLiteral("questSwitch")))
      if (b->property("questId").toString() == id) return b;
    return nullptr;
  }
  qint64 stored(const QString& column, const QString& id) {
    // A column name cannot be bound as a parameter, so it is put into the text, while the id is
    // bound. The quest must have a row, since front() on an empty result is undefined.
    return db().customSelect(QStringLiteral("SELECT %1 FROM quest_state WHERE quest_id = ?").arg(column), {id})
        .front().at(0).toInteger();
  }
  static void settle() {
    pumpEvents();
    // Carries out pending deleteLater calls, so that later lookups find the current widgets and
    // not the ones being replaced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(QuestsSettingsTest, TracksInOrderWithLabels) {
  QuestsSettingsScreen* screen = open();
  QStringList shown;
  for (QWidget* card : screen->findChildren<QWidget*>(QStringLiteral("questTrackCard")))
    shown << card->property("track").toString();
  EXPECT_EQ(shown, (QStringList{"starter", "builder", "manager", "wealth_builder", "fire"}));
  int labelled = 0;
  // questLabel returns the id itself when it has no label, so a label that differs from its id
  // counts as a real one.
  for (const auto& [track, quests] : screen->groups())
    for (const QuestStateData& q : quests)
      if (QuestsSettingsScreen::questLabel(q.questId) != q.questId) ++labelled;
  EXPECT_EQ(labelled, 25);
  EXPECT_EQ(QuestsSettingsScreen::questLabel(QStringLiteral("track_unknown")), QStringLiteral("track_unknown"));

  // With the table empty, opening the screen still completes its load and shows no cards.
  db().customStatement(QStringLiteral("DELETE FROM quest_state"));
  QuestsSettingsScreen* empty = open();
  EXPECT_TRUE(empty->loaded());
  EXPECT_TRUE(empty->findChildren<QWidget*>(QStringLiteral("questTrackCard")).isEmpty());
}

TEST_F(QuestsSettingsTest, ATrackOffKeepsTheQuestsOwnSwitches) {
  const QString quest = QStringLiteral("track_builder_sub");
  QuestsSettingsScreen* screen = open();
  questSwitch(screen, quest)->setChecked(false);
  settle();
  EXPECT_EQ(stored(QStringLiteral("is_visible"), quest), 0);

  screen->setTrackVisible(QStringLiteral("builder"), false);
  settle();
  QCheckBox* sw = questSwitch(screen, QStringLiteral("track_builder_7days"));
  EXPECT_FALSE(sw->isChecked());
  EXPECT_FALSE(sw->isEnabled());
  // The switch looks off because its track is off, yet the quest's own flag is still 1. That flag
  // is what lets it come back on below.
  EXPECT_EQ(stored(QStringLiteral("is_visible"), QStringLiteral("track_builder_7days")), 1);
  // The track's state is kept on the quest rows, so it can be read from any quest of the track.
  EXPECT_EQ(stored(QStringLiteral("is_track_visible"), quest), 0);

  screen->setTrackVisible(QStringLiteral("builder"), true);
  settle();
  EXPECT_TRUE(questSwitch(screen, QStringLiteral("track_builder_7days"))->isChecked());
  EXPECT_FALSE(questSwitch(screen, quest)->isChecked());  // turned off before: stays off
  EXPECT_TRUE(questSwitch(screen, quest)->isEnabled());
}

TEST_F(QuestsSettingsTest, Gallery) {
  // Puts one track in its off state, so the pictures show both looks.
  db().customStatement(QStringLiteral("UPDATE quest_state SET is_track_visible = 0 WHERE quest_track = 'manager'"));
  for (int width : {420, 1100}) {
    open(width);
    saveGalleryShot(nav.get(), QStringLiteral("settings_quests_%1").arg(width));
  }
}

}  // namespace
}  // namespace cw::test
