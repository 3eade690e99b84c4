// The quest ring in its states and the quest sheet, narrow and wide, to
// test-output/gallery.
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "features/quests/ui/quest_list_sheet.h"
#include "features/quests/ui/quest_ring_overlay.h"
#include "home_test_support.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::test {
namespace {

// The key is drawn here and not handed back, so the file is of use only through the returned
// object. The tests update rows of quest_state straight away, so they count on the migration
// having seeded them.
std::shared_ptr<AppDatabase> freshDb(const TempDir& dir, const QString& name) {
  KeyBytes master = crypto::randomKey();
  return std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file(name)),
                                       defaultMigration());
}

// Raw SQL names the table it changes, here quest_state, so that live queries on that table run
// again.
void run(AppDatabase& db, const QString& sql) { db.customStatement(sql, {}, {QStringLiteral("quest_state")}); }

TEST(QuestGallery, RingStatesAndSheet) {
  ensureTheme();
  TempDir dir;
  ScopedClockOverride clock(QDateTime(QDate(2025, 6, 15), QTime(12, 0)).toMSecsSinceEpoch());
  // Four databases, one per ring state: none, 1 of 29, 8 of 29, all done.
  std::vector<std::shared_ptr<AppDatabase>> dbs;
  for (int done : {0, 1, 8, 29}) {
    auto db = freshDb(dir, QStringLiteral("ring%1.db").arg(done));
    // The LIMIT sits in a subquery because a plain SQLite UPDATE does not accept one by default.
    // For 0 the subquery picks no row; for 29 it picks each quest visible in a fresh database.
    run(*db, QStringLiteral("UPDATE quest_state SET completed = 1 WHERE rowid IN (SELECT rowid FROM quest_state "
                            "WHERE is_visible = 1 LIMIT %1)")
                 .arg(done));
    dbs.push_back(db);
  }
  {
    auto window = makeWindow(360, 90);
    window->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(window.get());
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    // The rings hold no space until their first value arrives, so settle() has to run before the
    // shot. Four 40-pixel rings, three gaps and the margins need 160 + 48 + 32 = 240 of the 360
    // pixels; the stretch takes the rest and keeps the rings to the left.
    for (auto& db : dbs) row->addWidget(new QuestRingOverlay(*db, {}));
    row->addStretch(1);
    settle();
    saveGalleryShot(window.get(), QStringLiteral("quest_ring_states"));
    // On the top bar's own colour, where the ring sits.
    window->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(appColors().surfaceContainer)));
    settle();
    saveGalleryShot(window.get(), QStringLiteral("quest_ring_states_on_bar"));
  }

  auto db = freshDb(dir, QStringLiteral("sheet.db"));
  AppSession::initialize(db, crypto::randomKey());
  // cc_log_first_charge is in this update and the next, so one of the conditional quests made
  // visible is drawn as done.
  run(*db, "UPDATE quest_state SET completed = 1 WHERE quest_id IN ('base_add_bank', 'base_log_expense', "
           "'track_starter_expense', 'track_starter_paycheck', 'cc_log_first_charge')");
  run(*db, "UPDATE quest_state SET is_visible = 1 WHERE quest_id IN ('cc_log_first_charge', 'cc_reconcile_payment', "
           "'loan_first_payment', 'weekly_update_bank', 'weekly_log_income', 'ai_ask_spending')");
  for (const auto& [width, height] : {std::pair{400, 820}, std::pair{1200, 800}}) {
    auto window = makeWindow(width, height);
    window->setAutoFillBackground(true);
    auto* ring = new QuestRingOverlay(*db, {}, window.get());
    // No layout places this ring. At width 400 it starts at x = 340 and, 40 pixels wide, ends 20
    // short of the right edge.
    ring->move(width - 60, 12);
    settle();
    ModalOverlay* overlay = ring->openSheet();
    settle();
    auto* sheet = qobject_cast<QuestListSheet*>(overlay->content());
    ASSERT_TRUE(sheet);
    // One teaching note open, as a user would see it.
    for (QuestTile* t : sheet->findChildren<QuestTile*>())
      if (t->quest().questId == u"track_starter_goal") t->toggleNote();
    settle();
    saveGalleryShot(window.get(), QStringLiteral("quest_sheet_%1").arg(width));
    overlay->finish();
    settle();
  }
  // The session is shared by the whole process, so it is cleared for whatever test runs next.
  AppSession::clear();
}

}  // namespace
}  // namespace cw::test
