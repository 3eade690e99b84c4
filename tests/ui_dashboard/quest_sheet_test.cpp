/*
 * Drives the quest ring and the quest sheet it opens through a real window, changing quest_state
 * with raw SQL and checking what the widgets then show. Each update is followed by settle() before
 * a check, because the widgets follow the database through live queries. Taps end in a recorder
 * instead of real forms and pages, so navigation is checked as a list of strings. A fresh database
 * shows 29 quests, and the expected counts rest on that number.
 */
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "../ui_analytics/analytics_ui_fixture.h"
#include "core/database/daos/quest_dao.h"
#include "features/quests/ui/quest_list_sheet.h"
#include "features/quests/ui/quest_ring_overlay.h"
#include "features/quests/ui/quest_widgets.h"
#include "home_test_support.h"
#include "shared/widgets/modal_overlay.h"

namespace cw::test {
namespace {

// Every call a quest tap makes, in order.
struct RecordingTargets {
  QStringList calls;
  // The callbacks capture this, so the recorder must stay at the same address and outlive any ring
  // given them. Forms are noted under a fixed label, while routes are noted exactly as they were
  // pushed.
  QuestTargets targets() {
    QuestTargets t;
    t.openExpenseForm = [this](QWidget*) { calls << "expense form"; };
    t.openPaycheckForm = [this](QWidget*) { calls << "paycheck form"; };
    t.openCcChargeForm = [this](QWidget*) { calls << "charge form"; };
    t.openBankAccounts = [this](QWidget*) { calls << "bank accounts"; };
    t.pushRoute = [this](QWidget*, const QString& route) { calls << route; };
    return t;
  }
};

// A session on a fresh seeded database, the clock at noon on 15 June 2025.
class QuestSheetUi : public AnalyticsUiTest {
 protected:
  RecordingTargets recorder;

  void sql(const QString& statement) { db().customStatement(statement, {}, {QStringLiteral("quest_state")}); }
  QWidget* shown(int w = 1200, int h = 800) { return shownWindow(w, h); }
  // The window is the ring's parent and so deletes it. settle() lets the first count arrive;
  // before that the ring is hidden with a size of zero and could not be clicked.
  QuestRingOverlay* ring() {
    auto* r = new QuestRingOverlay(db(), recorder.targets(), shown());
    r->move(20, 20);
    settle();
    return r;
  }
  // Finds the sheet through the window's topmost overlay, and returns null if there is none or if
  // it holds something else.
  QuestListSheet* openSheet(QuestRingOverlay* r) {
    r->openSheet();
    settle();
    ModalOverlay* top = topOverlay(window.get());
    return top ? qobject_cast<QuestListSheet*>(top->content()) : nullptr;
  }
  // Returns null when no group lists the quest, which some tests expect. The search covers the
  // tiles present now, so call it again after an update.
  QuestTile* tile(QuestListSheet* sheet, const QString& id) {
    for (QuestTile* t : sheet->findChildren<QuestTile*>())
      if (t->quest().questId == id) return t;
    return nullptr;
  }
};

TEST_F(QuestSheetUi, TheRingTakesNoSpaceUntilThereIsACount) {
  // This ring has no parent, so the test deletes it itself, while the database it reads is still
  // open.
  auto* r = new QuestRingOverlay(db(), recorder.targets());
  EXPECT_FALSE(r->progress());
  EXPECT_EQ(r->sizeHint(), QSize(0, 0));  // before the first value
  EXPECT_TRUE(r->isHidden());
  settle();
  ASSERT_TRUE(r->progress());
  EXPECT_EQ(r->countText(), "0/29");
  EXPECT_EQ(r->sizeHint(), QSize(40, 40));
  // With no visible quest the total is zero, and the ring hides just as it does before its first
  // value.
  sql("UPDATE quest_state SET is_visible = 0");
  settle();
  EXPECT_EQ(r->sizeHint(), QSize(0, 0));
  EXPECT_TRUE(r->isHidden());
  delete r;
}

TEST_F(QuestSheetUi, TheRingTurnsGreenPastTheSliverAndChecksWhenAllAreDone) {
  QuestRingOverlay* r = ring();
  struct Case {
    int done;
    QRgb color;
    bool allDone;
  };
  // 1 of 29 is under the 0.05 sliver; 2 of 29 is past it.
  for (const Case& c : {Case{0, kQuestGrey, false}, Case{1, kQuestGrey, false}, Case{2, kQuestGreen, false},
                        Case{29, kQuestGreen, true}}) {
    // The cases share one database, so each starts by clearing what the one before it marked as
    // done.
    sql("UPDATE quest_state SET completed = 0");
    sql(QStringLiteral("UPDATE quest_state SET completed = 1 WHERE rowid IN (SELECT rowid FROM quest_state "
                       "WHERE is_visible = 1 LIMIT %1)")
            .arg(c.done));
    settle();
    EXPECT_EQ(r->ringColor(), QColor(c.color)) << c.done;
    EXPECT_EQ(r->allDone(), c.allDone) << c.done;
    EXPECT_EQ(r->countText(), QStringLiteral("%1/29").arg(c.done));
  }
  // A conditional quest done while hidden is not counted.
  sql("UPDATE quest_state SET completed = 1 WHERE quest_id = 'cc_log_first_charge'");
  settle();
  // Thirty rows are now completed, but the hidden one adds nothing to the total.
  EXPECT_EQ(r->progress()->total, 29);
}

// The sheet's height is a fraction of the 800-pixel window: 520 at the start, at most 736 and at
// least 320. The tolerance of 1.5 allows for rounding to whole pixels.
TEST_F(QuestSheetUi, TheSheetOpensAtTwoThirdsAndDragsBetweenItsBounds) {
  QuestRingOverlay* r = ring();
  click(r);
  settle();
  ModalOverlay* top = topOverlay(window.get());
  ASSERT_TRUE(top);
  auto* sheet = qobject_cast<QuestListSheet*>(top->content());
  ASSERT_TRUE(sheet);
  EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.65);
  EXPECT_NEAR(top->surface()->height(), 0.65 * 800, 1.5);
  auto* grip = sheet->findChild<QWidget*>("dragHandle");
  ASSERT_TRUE(grip);
  const QPoint at = grip->rect().center();
  QTest::mousePress(grip, Qt::LeftButton, {}, at);
  // A move event carries no button of its own, so the held left button is passed in the buttons
  // argument to make it a drag. Going up 800 pixels asks for 0.65 + 1.0, which is cut to 0.92.
  QMouseEvent move(QEvent::MouseMove, QPointF(at.x(), at.y() - 800), grip->mapToGlobal(QPointF(at.x(), at.y() - 800)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  // sendEvent() delivers before it returns, so the new height can be checked without settling.
  QCoreApplication::sendEvent(grip, &move);
  EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.92);
  EXPECT_NEAR(top->surface()->height(), 0.92 * 800, 1.5);
  // The setter keeps to the same bounds as the drag, so 0.1 becomes 0.40.
  sheet->setHeightFraction(0.1);
  EXPECT_DOUBLE_EQ(sheet->heightFraction(), 0.40);
  EXPECT_NEAR(top->surface()->height(), 0.40 * 800, 1.5);
}

TEST_F(QuestSheetUi, TheHeaderCountsShownQuestsAndCelebratesWhenAllAreDone) {
  QuestRingOverlay* r = ring();
  QuestListSheet* sheet = openSheet(r);
  ASSERT_TRUE(sheet);
  auto* count = sheet->findChild<QLabel*>("questCount");
  auto* bar = sheet->findChild<QuestBar*>("questBar");
  auto* allDone = sheet->findChild<QLabel*>("questAllDone");
  EXPECT_EQ(count->text(), "0 / 29");
  // With nothing done the bar still shows the 0.05 sliver rather than standing empty.
  EXPECT_DOUBLE_EQ(bar->value(), 0.05);
  EXPECT_FALSE(allDone->isVisible());
  sql("UPDATE quest_state SET completed = 1 WHERE is_visible = 1");
  settle();
  EXPECT_EQ(count->text(), "29 / 29");
  EXPECT_EQ(bar->barColor(), QColor(kQuestGreen));
  EXPECT_TRUE(allDone->isVisible());
  EXPECT_EQ(allDone->text(), QStringLiteral("All done! 🎉"));
}

// Base and track quests are listed even when switched off, while a conditional quest needs its
// visible flag. Completing one does not replace the flag: invest_first_snapshot is done but
// hidden, so it has neither a tile nor a group.
TEST_F(QuestSheetUi, GroupsListBaseAndTrackQuestsWhateverTheirFlags) {
  sql("UPDATE quest_state SET is_visible = 1 WHERE quest_id IN ('cc_log_first_charge', 'loan_first_payment', "
      "'ai_ask_spending')");
  sql("UPDATE quest_state SET is_visible = 0 WHERE quest_id IN ('base_set_pin', 'track_builder_sub')");
  sql("UPDATE quest_state SET completed = 1 WHERE quest_id IN ('base_add_bank', 'invest_first_snapshot')");
  QuestListSheet* sheet = openSheet(ring());
  ASSERT_TRUE(sheet);
  QStringList titles;
  for (const QuestGroupData& g : sheet->groups()) titles << g.title;
  EXPECT_EQ(titles, (QStringList{"Getting Started", "Starter -- Getting on Your Feet", "Builder -- Forming Good Habits",
                                 "Manager -- Taking Control", "Wealth Builder -- Long-Term Thinking", "Credit Cards",
                                 "Loans", "AI Recommendations"}));
  // Shown and done first, as the live query orders them; a switched-off one still listed.
  QStringList base;
  for (const QuestStateData& q : sheet->groups().front().quests) base << q.questId;
  EXPECT_EQ(base.front(), "base_add_bank");
  EXPECT_EQ(base.back(), "base_set_pin");
  EXPECT_TRUE(tile(sheet, "track_builder_sub"));
  EXPECT_FALSE(tile(sheet, "invest_first_snapshot"));  // done but never shown
  EXPECT_FALSE(tile(sheet, "track_fire_fi"));          // the last track has no group here
  auto* label = tile(sheet, "ai_ask_spending")->findChild<QLabel*>("questLabel");
  EXPECT_EQ(label->text(), "Ask the AI about your spending this month");
}

TEST_F(QuestSheetUi, EachOpenQuestLeadsToItsTargetAfterTheSheetCloses) {
  // Conditional quests have no tile until they are visible, so all are switched on to let each
  // case find its own.
  sql("UPDATE quest_state SET is_visible = 1");
  QuestRingOverlay* r = ring();
  const std::pair<const char*, QStringList> cases[] = {
      {"base_log_expense", {"expense form"}},
      {"base_log_income", {"paycheck form"}},
      {"weekly_log_income", {"paycheck form"}},
      {"cc_log_first_charge", {"charge form"}},
      {"base_add_bank", {"bank accounts"}},
      {"weekly_update_bank", {"bank accounts"}},
      {"cc_reconcile_payment", {"/cc-charges"}},
      {"weekly_review_cc", {"/cc-charges"}},
      {"invest_first_snapshot", {"/investments"}},
      {"loan_first_payment", {"/loans"}},
      {"loan_payoff_calc", {"/loans"}},
      {"goal_first_transfer", {"/savings"}},
      {"base_set_pin", {}},
      {"ai_ask_payoff", {}},
      {"track_starter_goal", {}},
  };
  // A tap closes the sheet, so each case opens it again and starts with an empty record. An empty
  // expected list means that the sheet closes and no target is called.
  for (const auto& [id, expected] : cases) {
    recorder.calls.clear();
    QuestListSheet* sheet = openSheet(r);
    ASSERT_TRUE(sheet);
    QuestTile* t = tile(sheet, QString::fromLatin1(id));
    ASSERT_TRUE(t) << id;
    click(t->findChild<QLabel*>("questLabel"));
    settle();
    EXPECT_TRUE(ModalOverlay::openOverlays(window.get()).isEmpty()) << id;
    EXPECT_EQ(recorder.calls, expected) << id;
  }
}

TEST_F(QuestSheetUi, DoneQuestsAreStruckAndDoNotReact) {
  sql("UPDATE quest_state SET completed = 1 WHERE quest_id = 'base_log_expense'");
  QuestListSheet* sheet = openSheet(ring());
  QuestTile* t = tile(sheet, "base_log_expense");
  ASSERT_TRUE(t);
  auto* label = t->findChild<QLabel*>("questLabel");
  EXPECT_TRUE(label->property("questDone").toBool());
  EXPECT_TRUE(label->styleSheet().contains("line-through"));
  // An open quest would close the sheet here; a done one leaves it up, so one overlay remains and
  // nothing is recorded.
  click(label);
  settle();
  EXPECT_TRUE(recorder.calls.isEmpty());
  EXPECT_EQ(ModalOverlay::openOverlays(window.get()).size(), 1);
}

TEST_F(QuestSheetUi, TeachingNotesToggleInPlaceAndCollapseOnReopen) {
  QuestRingOverlay* r = ring();
  QuestListSheet* sheet = openSheet(r);
  QuestTile* t = tile(sheet, "track_starter_goal");
  ASSERT_TRUE(t);
  auto* note = t->findChild<QWidget*>("questNote");
  auto* toggle = t->findChild<QToolButton*>("questNoteToggle");
  EXPECT_FALSE(note->isVisible());
  // A tap on this quest's label closes the sheet, so the overlay still being there shows that the
  // toggle's click is not taken as a tap on the tile.
  click(toggle);
  settle();
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(ModalOverlay::openOverlays(window.get()).size(), 1);  // no navigation
  // A live update keeps the open note while the sheet is shown.
  sql("UPDATE quest_state SET completed = 1 WHERE quest_id = 'base_set_pin'");
  settle();
  // Looked up by id again, so the check does not depend on the same tile object surviving the
  // update.
  EXPECT_TRUE(tile(sheet, "track_starter_goal")->noteOpen());
  EXPECT_FALSE(tile(sheet, "base_set_pin")->findChild<QToolButton*>("questNoteToggle"));  // track quests only
  // Whether a note is open lasts only as long as the sheet is shown: after closing and opening
  // again, the same quest starts collapsed.
  topOverlay(window.get())->finish();
  settle();
  sheet = openSheet(r);
  EXPECT_FALSE(tile(sheet, "track_starter_goal")->noteOpen());
}

}  // namespace
}  // namespace cw::test
