/*
 * Drives the daily check-in through real widgets on a temporary encrypted database: the full-page
 * checkup screen, the dashboard tile and the small chip. Each test opens a window with a
 * navigator, clicks or calls the widgets, and reads the outcome both from labels and from the
 * state that CheckupProvider stored. The clock is pinned to New York time, because the current day
 * decides whether a run still counts as today's. After an action the event loop has to be pumped
 * or settled before widgets are checked, and windows must be gone before the session is cleared.
 */
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "../support/new_york_time.h"
#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "app/app_router.h"
#include "shared/widgets/widget_helpers.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/database/migrations.h"
#include "core/security/crypto.h"
#include "features/checkup/checkup_provider.h"
#include "features/checkup/ui/checkup_screen.h"
#include "features/dashboard/ui/bento/check_in_chip.h"
#include "features/dashboard/ui/bento/daily_check_in_tile.h"
#include "home_test_support.h"
#include "shared/widgets/modal_overlay.h"

namespace cw::test {
namespace {

using P = CheckupProvider;
using S = CheckupStepState;

class CheckInUi : public ::testing::Test {
 protected:
  TempDir dir;
  // Stands at 10:00 on 12 March 2025; tests about other days move it with clock.set().
  ScopedClockOverride clock{homeNyMs(2025, 3, 12, 10)};
  std::unique_ptr<QWidget> window;
  // Owned by window through its parent, so it dangles once window is reset; closeWindow()
  // therefore nulls it too.
  AppNavigator* nav = nullptr;

  void SetUp() override {
    ensureTheme();
    KeyBytes master = crypto::randomKey();
    // A new random key for each test is enough, because the file lives in this test's own
    // directory and is opened just once.
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(master->toByteArray(), dir.file("w.db")),
                                            defaultMigration());
    AppSession::initialize(db, std::make_shared<SecureBytes>(master->toByteArray()));
  }
  void TearDown() override {
    closeWindow();
    AppSession::clear();
  }
  void closeWindow() {
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    // Overlays were finished while the window still lived. Destroying it takes the navigator and
    // its pages along, and the pump then delivers what that left in the queue while the session
    // still exists.
    window.reset();
    nav = nullptr;
    pumpEvents();
  }
  AppDatabase& db() { return AppSession::current()->database(); }
  void shownWindow(int w, int h = 800) {
    window = makeWindow(w, h);
    nav = new AppNavigator(window.get());
    nav->resize(w, h);
    nav->show();
    // A page at the bottom gives the tests something to return to and a depth to compare against.
    nav->push(new QLabel(QStringLiteral("home")), RouteSettings{QStringLiteral("/dashboard"), {}});
    pumpEvents();
  }
  // A run with the first `done` steps complete (and the rest as started).
  CheckupState runWithDone(int done, int skippedAfter = 0) {
    CheckupState run = P::startCheckup(db());
    // Each call returns the updated run, which the next call needs. With runWithDone(6, 1),
    // indexes 0 to 5 are marked done and index 6 is skipped, which leaves index 7 as the open step
    // of eight. The sum of both arguments must not exceed the number of steps, since the index is
    // not checked.
    for (int i = 0; i < done; ++i) run = P::markStepDone(db(), run, run.stepOrder[i]);
    for (int i = done; i < done + skippedAfter; ++i) run = P::skipStep(db(), run, run.stepOrder[i]);
    return run;
  }
  // With no run given, the screen picks up the stored one or starts its own. The page lives as
  // long as the navigator keeps it, so tests that close it hold a QPointer.
  CheckupScreen* pushScreen(std::optional<CheckupState> run) {
    auto* s = new CheckupScreen(db(), std::move(run));
    nav->push(s, RouteSettings{QStringLiteral("/checkup"), {}});
    settle();
    return s;
  }
  QString title(QWidget* page) { return child<QLabel>(page, "cwAppBarTitle")->text(); }
};

TEST_F(CheckInUi, AFreshScreenStartsARunAndSplitsFromSixHundredPixels) {
  // 599 is the last width with a single column and 600 the first with the side pane, so the two
  // sizes pin the breakpoint.
  shownWindow(599);
  CheckupScreen* screen = pushScreen(std::nullopt);
  EXPECT_EQ(title(screen), QStringLiteral("Financial Checkup  0/8"));
  EXPECT_EQ(child<QLabel>(screen, "checkupPercent")->text(), "0%");
  EXPECT_EQ(child<QLabel>(screen, "stepTitle")->text(), "Update bank balances");
  EXPECT_FALSE(screen->isSplitLayout());
  ASSERT_TRUE(P::loadState(db()));  // started and stored
  saveGalleryShot(window.get(), "checkup_screen_narrow");

  // Both are resized by hand, as nothing in the fixture ties the navigator's size to the window's.
  window->resize(600, 800);
  nav->resize(600, 800);
  settle();
  EXPECT_TRUE(screen->isSplitLayout());
  EXPECT_TRUE(child<QWidget>(screen, "checkupSidePane"));
  window->resize(1000, 700);
  nav->resize(1000, 700);
  click(child(screen, "markDone"));
  settle();
  EXPECT_EQ(title(screen), QStringLiteral("Financial Checkup  1/8"));
  EXPECT_EQ(child<QLabel>(screen, "checkupPercent")->text(), "13%");  // 12.5 rounds away from zero
  saveGalleryShot(window.get(), "checkup_screen_wide");
}

TEST_F(CheckInUi, FinishingReplacesTheScreenWithTheCompletionPage) {
  shownWindow(800);
  // Six steps are done and one skipped, so a single skip closes the run and gives 6 done, 2
  // skipped. The QPointer turns null when the screen is destroyed.
  QPointer<CheckupScreen> screen = pushScreen(runWithDone(6, 1));
  const int depth = nav->depth();
  click(child(screen, "skipStep"));
  settle();
  EXPECT_FALSE(screen);
  EXPECT_EQ(nav->depth(), depth);  // replaced, not pushed: back cannot return
  QWidget* top = nav->topPage();
  ASSERT_EQ(top->objectName(), "CheckupComplete");
  EXPECT_EQ(child<QLabel>(top, "checkupSummary")->text(), "6 done, 2 skipped.");
  saveGalleryShot(window.get(), "checkup_complete");

  // A finished stored run opens on its last step, without the two buttons.
  CheckupScreen* again = pushScreen(std::nullopt);
  EXPECT_TRUE(child<QWidget>(again, "stepFinishedLine"));
  EXPECT_FALSE(child(again, "stepAction")->isEnabled());
  EXPECT_FALSE(child(again, "markDone"));
}

TEST_F(CheckInUi, AbandonAsksAndOnlyAbandonRemovesTheRun) {
  shownWindow(800);
  QPointer<CheckupScreen> screen = pushScreen(std::nullopt);
  screen->abandon();
  pumpEvents();
  ModalOverlay* dialog = topOverlay(window.get());
  ASSERT_TRUE(dialog);
  // Closing the dialog from outside is not a yes: the screen and the stored run must both survive
  // it.
  pressOutside(dialog);
  settle();
  EXPECT_TRUE(screen);
  EXPECT_TRUE(P::loadState(db()));

  screen->abandon();
  pumpEvents();
  dialog = topOverlay(window.get());
  ASSERT_TRUE(dialog);
  // The button is found by its text; the assert below catches a renamed one before the click.
  QPushButton* abandon = nullptr;
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text() == "Abandon") abandon = b;
  ASSERT_TRUE(abandon);
  click(abandon);
  settle();
  EXPECT_FALSE(screen);
  EXPECT_FALSE(P::loadState(db()));
}

TEST_F(CheckInUi, TheTileStartsARunOnTheFirstMarkAndRecordsAFinishOnce) {
  shownWindow(800);
  // Lives on the stack, so it is destroyed when the test body ends, before TearDown() clears the
  // session whose database it uses.
  DailyCheckInTile tile(db());
  EXPECT_EQ(child<QLabel>(&tile, "checkInHeadline")->text(), "Not started today");
  EXPECT_EQ(child<QLabel>(&tile, "checkInSubline")->text(), "About 4 minutes");
  EXPECT_FALSE(child<QLabel>(&tile, "streakPill"));
  tile.resize(420, tile.sizeHint().height());
  saveGalleryShot(&tile, "check_in_tile_not_started");

  click(child(&tile, "checkInMarkDone"));
  pumpEvents();
  EXPECT_EQ(child<QLabel>(&tile, "checkInHeadline")->text(), "1 of 8 done");
  EXPECT_EQ(child<QLabel>(&tile, "checkInSubline")->text(), "Progress is saved");
  ASSERT_TRUE(tile.today().next());
  EXPECT_EQ(tile.today().next()->id, "log_income");

  // Up to the last step, then skip it: recorded once.
  for (int i = 1; i < 7; ++i) tile.mark(tile.today().next()->id, false);
  // One step was marked by the click and six by the loop (i = 1 to 6), so this skip closes the
  // eighth. A skipped step counts towards finishing, hence the streak of 1.
  click(child(&tile, "checkInSkip"));
  pumpEvents();
  EXPECT_EQ(P::loadStreak(db()), 1);
  EXPECT_EQ(child<QLabel>(&tile, "checkInAllDoneTitle")->text(), "✓ All 8 steps done today");
  EXPECT_EQ(child<QLabel>(&tile, "checkInAllDoneBody")->text(), "Streak is now 1 days. See you tomorrow.");
  EXPECT_EQ(child<QLabel>(&tile, "streakPill")->text(), "🔥 1-day streak");
  tile.resize(420, tile.sizeHint().height());
  saveGalleryShot(&tile, "check_in_tile_all_done");
}

TEST_F(CheckInUi, StepActionsMarkWhenTheUserComesBackAndTheDashboardStepAtOnce) {
  shownWindow(800);
  runWithDone(6);  // next: "Review TAB vs upcoming bills"
  DailyCheckInTile tile(db());
  const int depth = nav->depth();
  tile.doAction(*tile.today().next());
  EXPECT_EQ(nav->depth(), depth);  // no navigation
  EXPECT_EQ(P::loadState(db())->stateOf("check_position"), S::complete);

  tile.doAction(*tile.today().next());  // "View CC Charges" opens its page
  EXPECT_EQ(nav->depth(), depth + 1);
  // Opening the page only starts the step; it becomes complete when the page is popped.
  EXPECT_EQ(P::loadState(db())->stateOf("cc_payoff"), S::inProgress);
  nav->pop();
  settle();
  EXPECT_EQ(P::loadState(db())->stateOf("cc_payoff"), S::complete);
  // Six steps were done beforehand, check_position was the seventh and cc_payoff the eighth, so
  // closing the page also finished the run.
  EXPECT_EQ(P::loadStreak(db()), 1);

  // A tile gone before the page closes marks nothing.
  P::abandonCheckup(db());
  // Made on the heap so that it can be deleted while the page it opened is still up.
  auto* gone = new DailyCheckInTile(db());
  gone->doAction(*gone->today().next());
  delete gone;
  nav->pop();
  settle();
  // Still empty, so neither opening the page nor closing it stored a run.
  EXPECT_FALSE(P::loadState(db()));
}

TEST_F(CheckInUi, FinishingOnTheFullScreenRecordsWhenItIsReplacedAndAbandoningNothing) {
  shownWindow(800);
  runWithDone(7);
  DailyCheckInTile tile(db());
  tile.openFull();
  settle();
  auto* screen = qobject_cast<CheckupScreen*>(nav->topPage());
  ASSERT_TRUE(screen);
  // Opening the full screen with seven steps done records nothing yet.
  EXPECT_EQ(P::loadStreak(db()), 0);
  click(child(screen, "markDone"));
  settle();
  EXPECT_EQ(P::loadStreak(db()), 1);
  EXPECT_TRUE(child<QLabel>(&tile, "checkInAllDoneTitle"));

  // Next day: the finished run is yesterday's; open, abandon: nothing recorded.
  clock.set(homeNyMs(2025, 3, 13, 9));
  // The tile has to read again to notice the new day; moving the clock tells it nothing.
  tile.load();
  EXPECT_EQ(child<QLabel>(&tile, "checkInHeadline")->text(), "Not started today");
  tile.openFull();
  settle();
  auto* fresh = qobject_cast<CheckupScreen*>(nav->topPage());
  ASSERT_TRUE(fresh);
  fresh->abandon();
  pumpEvents();
  for (QPushButton* b : topOverlay(window.get())->findChildren<QPushButton*>())
    if (b->text() == "Abandon") click(b);
  settle();
  EXPECT_FALSE(P::loadState(db()));
  // Still the 1 from the day before: closing the screen by abandoning must not count as a finish.
  EXPECT_EQ(P::loadStreak(db()), 1);
  EXPECT_EQ(child<QLabel>(&tile, "checkInHeadline")->text(), "Not started today");
}

TEST_F(CheckInUi, ARunStartedYesterdayAndFinishedTodayRecordsTodayThenShowsNotStarted) {
  shownWindow(800);
  clock.set(homeNyMs(2025, 3, 11, 22));
  runWithDone(7);
  clock.set(homeNyMs(2025, 3, 12, 8));
  DailyCheckInTile tile(db());
  EXPECT_EQ(child<QLabel>(&tile, "checkInHeadline")->text(), "7 of 8 done");  // unfinished: still counts
  tile.mark(tile.today().next()->id, false);
  EXPECT_EQ(P::loadStreak(db()), 1);
  EXPECT_EQ(db().dao<AppConfigDao>().getValue(P::kLastDateKey), QString("2025-03-12"));
  // The run began on 11 March. Unfinished it is carried over, but once finished it no longer
  // stands for 12 March, although the streak is dated that day.
  EXPECT_EQ(child<QLabel>(&tile, "checkInHeadline")->text(), "Not started today");
  EXPECT_TRUE(child<QLabel>(&tile, "streakPill"));
}

TEST_F(CheckInUi, TheChipOpensASheetBelowNineHundredAndAPopoverFromIt) {
  for (int width : {899, 900}) {
    SCOPED_TRACE(width);
    shownWindow(width, 700);
    // A child of the window, so closeWindow() removes it at the end of each pass.
    auto* chip = new CheckInChip(db(), width >= CheckInChip::kPopoverWidth, window.get());
    pumpEvents();
    ASSERT_TRUE(chip->isVisibleTo(window.get()));
    chip->resize(chip->sizeHint());
    chip->move(width - chip->width() - 16, 10);
    if (width >= 900) {
      EXPECT_EQ(chip->labelText(), "Check-in · Update bank balances");
      // Shown whole, not "Check-in · Update bank balanc…".
      auto* label = chip->findChild<ElidedLabel*>();
      ASSERT_TRUE(label);
      EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(chip->labelText()));
    }
    saveGalleryShot(chip, QStringLiteral("check_in_chip_%1").arg(width));
    chip->open();
    settle();
    ModalOverlay* overlay = topOverlay(window.get());
    ASSERT_TRUE(overlay);
    if (width >= 900) {
      EXPECT_EQ(overlay->options().placement, OverlayPlacement::Anchored);
      const QRect surface = overlay->surface()->geometry();
      EXPECT_EQ(surface.width(), 420);
      // QRect::bottom() is the last row inside the chip, so + 1 is the first row below it and 8 is
      // the gap. A chip at y = 10 that is 32 high has bottom() 41, which puts the popover at 50.
      EXPECT_EQ(surface.top(), chip->geometry().bottom() + 1 + 8);
      EXPECT_EQ(surface.right(), chip->geometry().right());
      EXPECT_LE(surface.bottom(), 700 - 16);
    } else {
      EXPECT_EQ(overlay->options().placement, OverlayPlacement::Bottom);
    }
    saveGalleryShot(window.get(), QStringLiteral("check_in_open_%1").arg(width));
    // Marking inside and closing: the chip reloads.
    click(child(overlay, "checkInMarkDone"));
    pumpEvents();
    overlay->finish();
    settle();
    EXPECT_EQ(chip->today()->doneCount(), 1);
    // Clears the step just marked, as the pass at 900 expects the chip to name the first step
    // again.
    P::abandonCheckup(db());
    closeWindow();
  }
}

}  // namespace
}  // namespace cw::test
