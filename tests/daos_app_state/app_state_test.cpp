/*
 * Exercises the DAOs that hold app state: onboarding steps, quests, notifications, the sync record
 * and the error log. Each test drives a DAO through its own methods, uses raw SQL to set up or
 * inspect columns directly, and moves the fixture's clock where times matter. Watched values are
 * collected in Deliveries and checked after pumpEvents, so a write has to be followed by a pump
 * before its delivery is asserted.
 */
#include "base/platform_name.h"
#include "daos_accounts/dao_fixture.h"
#include "support/temp_dir.h"

namespace cw::test {
namespace {

class AppStateTest : public DaoTest {};

TEST_F(AppStateTest, FirstIncompleteStepFollowsTheFixedOrder) {
  auto& steps = onboardingDao(db);
  EXPECT_EQ(steps.getFirstIncompleteStep(), QStringLiteral("welcome"));
  // With these six marked, first_bank_account is the earliest gap left in the order.
  for (const char* k :
       {"welcome", "recovery_key_shown", "pin_setup", "financial_situation", "credit_cards_setup", "sync_folder_setup"})
    steps.markComplete(k);
  EXPECT_EQ(steps.getFirstIncompleteStep(), QStringLiteral("first_bank_account"));
  steps.markAllComplete();
  EXPECT_EQ(steps.getFirstIncompleteStep(), std::nullopt);
  // Reopens steps from pin_setup on; welcome stays complete, or it would be the answer here.
  steps.markIncomplete();
  EXPECT_EQ(steps.getFirstIncompleteStep(), QStringLiteral("pin_setup"));

  // A step outside the order changes nothing.
  steps.markComplete("income_type");
  EXPECT_EQ(steps.getFirstIncompleteStep(), QStringLiteral("pin_setup"));
}

TEST_F(AppStateTest, MarkCompleteAgainKeepsTheRowAndMovesItsTime) {
  auto& steps = onboardingDao(db);
  steps.markComplete("welcome");
  const auto first = *steps.getStep("welcome");
  // Spoils the row so the second call has something to repair: completed must return to 1, while
  // is_hidden must stay as it was set.
  db.customStatement("UPDATE onboarding_state SET is_hidden = 1, completed = 0");
  clock.advance(5000);
  steps.markComplete("welcome");
  const auto again = *steps.getStep("welcome");  // hidden rows are read too
  EXPECT_EQ(again.id, first.id);
  EXPECT_EQ(again.completed, 1);
  EXPECT_EQ(again.completedAt, first.completedAt.value() + 5000);
  EXPECT_EQ(again.isHidden, 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM onboarding_state"), 1);
}

TEST_F(AppStateTest, QuestSeedsAndProgress) {
  auto& quests = questDao(db);
  // The seeds are already there before this test calls any seeding method.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM quest_state"), 40);
  QuestProgress p = quests.progress();
  EXPECT_EQ(p, (QuestProgress{0, 29}));
  EXPECT_EQ(p.fraction(), 0.0);
  // The displayed fraction has a floor of 0.05, so 0 of 29 still shows a sliver. An empty progress
  // with a total of 0 gives the same floor.
  EXPECT_EQ(p.displayFraction(), 0.05);
  EXPECT_EQ(QuestProgress{}.displayFraction(), 0.05);

  quests.setComplete("base_set_pin");
  // Seeding again must neither add rows nor reset the quest just completed: still 40 rows and 1 of
  // 29.
  quests.seedBaseQuests();
  quests.seedTrackQuests();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM quest_state"), 40);
  EXPECT_EQ(quests.progress(), (QuestProgress{1, 29}));

  quests.setTrackVisible("fire", false);
  EXPECT_EQ(quests.progress().total, 29);  // the track flag does not change what counts
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM quest_state WHERE is_track_visible = 0"), 5);

  quests.setWeeklyVisible(true);
  quests.setComplete("weekly_review_cc");
  quests.setQuestVisible("weekly_log_income", false);
  // Starts week 7: completion and its time are cleared and the week number is stored on all three
  // weekly rows. Visibility is left alone, so the weekly quest hidden above stays hidden.
  quests.resetWeeklyQuests(7);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM quest_state WHERE quest_type = 'weekly' AND week_number = 7 "
                   "AND completed = 0 AND completed_at IS NULL"),
            3);
  EXPECT_EQ(scalar("SELECT is_visible FROM quest_state WHERE quest_id = 'weekly_log_income'"), 0);

  db.customStatement("UPDATE quest_state SET completed = 1");
  p = quests.progress();
  EXPECT_EQ(p.fraction(), 1.0);
  EXPECT_EQ(p.displayFraction(), 1.0);

  const auto tracks = quests.getAllTrackQuests();
  ASSERT_EQ(tracks.size(), 25u);
  EXPECT_EQ(tracks.front().questId, "track_builder_7days");  // "builder" sorts first
  // Despite its name the list also holds quests that are not visible, sorted after the visible
  // ones.
  const auto visible = quests.visibleQuests();
  EXPECT_EQ(visible.front().isVisible, 1);
  EXPECT_EQ(visible.back().isVisible, 0);
}

TEST_F(AppStateTest, QuestProgressStreamFollowsChanges) {
  Deliveries<QuestProgress> seen;
  auto sub = questDao(db).watchProgress(seen.sink());
  // Delivers the starting value before the write; otherwise the first value seen could already
  // include the completion.
  pumpEvents();
  questDao(db).setComplete("base_add_bank");
  pumpEvents();
  ASSERT_GE(seen.values.size(), 2u);
  EXPECT_EQ(seen.values.front().completed, 0);
  EXPECT_EQ(seen.values.back(), (QuestProgress{1, 29}));
}

TEST_F(AppStateTest, NotificationsUnreadCountDismissAndMerchantCheck) {
  NotificationsDao notes = notificationsDao(db);
  Deliveries<int> counts;
  Deliveries<std::vector<SmartNotification>> lists;
  auto s1 = notes.watchUnreadCount(counts.sink());
  auto s2 = notes.watchUnread(lists.sink());
  const QString a = notes.insertNotification("recurring_detected", "T", "B", QStringLiteral("netflix"));
  // Gives b a later time than a, so newest first has one definite answer.
  clock.advance(10);
  const QString b = notes.insertNotification("monthly_report_due", "T2", "B2");
  db.customStatement("UPDATE smart_notifications SET is_read = 1 WHERE id = ?1", {b});
  pumpEvents();
  // Only a is unread, yet the list below still holds both: reading a notification lowers the
  // count, dismissing it removes the row from the list.
  EXPECT_EQ(counts.values.back(), 1);
  ASSERT_EQ(lists.values.back().size(), 2u);
  EXPECT_EQ(lists.values.back().front().id, b);  // newest first, read rows included

  EXPECT_TRUE(notes.hasPendingForMerchant("netflix"));
  // The match is a case-sensitive substring test. "n%x" would match netflix if the percent sign
  // acted as a wildcard, so it must be taken literally.
  EXPECT_TRUE(notes.hasPendingForMerchant("flix"));
  EXPECT_FALSE(notes.hasPendingForMerchant("Netflix"));
  EXPECT_FALSE(notes.hasPendingForMerchant("n%x"));
  EXPECT_EQ(notes.pendingRecurring().size(), 1u);

  notes.dismiss(a);
  // An unknown id is ignored.
  notes.dismiss("unknown");
  pumpEvents();
  EXPECT_EQ(counts.values.back(), 0);
  ASSERT_EQ(lists.values.back().size(), 1u);
  EXPECT_FALSE(notes.hasPendingForMerchant("netflix"));
}

TEST_F(AppStateTest, SyncStateSingletonUpdateThenInsert) {
  auto& sync = syncStateDao(db);
  // No row exists until the first update, which inserts it under a fixed id. Later updates change
  // only their own column, so the load time 111 survives the save at 222.
  EXPECT_EQ(sync.getState(), std::nullopt);
  sync.updateLastLoadTime(111);
  auto state = sync.getState();
  ASSERT_TRUE(state);
  EXPECT_EQ(state->id, "sync-state-singleton");
  EXPECT_EQ(state->lastLoadTime, 111);
  EXPECT_EQ(state->lastSaveTime, std::nullopt);
  sync.updateLastSaveTime(222);
  state = sync.getState();
  EXPECT_EQ(state->lastLoadTime, 111);
  EXPECT_EQ(state->lastSaveTime, 222);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM folder_sync_states"), 1);
}

TEST_F(AppStateTest, ErrorLogLimitsAndNinetyDayPurge) {
  auto& log = errorLogDao(db);
  const qint64 start = clock.now();
  db.transaction([&] {
    for (int i = 0; i < 520; ++i) {
      log.insertError("1.0", "StateError", QStringLiteral("m%1").arg(i), "trace");
      // One millisecond per row gives each error its own time, so the newest 500 of 520 are m519
      // down to m20.
      clock.advance(1);
    }
  });
  const auto recent = log.getRecentErrors();
  ASSERT_EQ(recent.size(), 500u);
  EXPECT_EQ(recent.front().message, "m519");
  EXPECT_EQ(recent.front().platform, QString::fromLatin1(kPlatformName));
  EXPECT_EQ(recent.front().appVersion, "1.0");
  Deliveries<std::vector<ErrorLogData>> seen;
  auto sub = log.watchRecentErrors(seen.sink());
  pumpEvents();
  // The watcher has a lower cap than the one-off read: 200 rows against 500.
  EXPECT_EQ(seen.values.back().size(), 200u);

  db.customStatement("DELETE FROM error_log");
  const qint64 day = 86'400'000;
  for (auto [id, age] : {std::pair{"89", 89 * day}, {"90", 90 * day}, {"91", 91 * day}}) {
    auto row = ErrorLogCompanion::insert(QString::fromLatin1(id), "m", start - age);
    db.insert(row);
  }
  // The inserts above moved the clock on by 520 ms. Set back to start, the ages are exact;
  // otherwise the 90-day row would be slightly past the limit and be deleted too.
  clock.set(start);
  // Returns how many rows were deleted.
  EXPECT_EQ(log.deleteOlderThan90Days(), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM error_log"), 2);  // exactly 90 days old is kept
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM error_log WHERE id = '91'"), 0);
}

}  // namespace
}  // namespace cw::test
