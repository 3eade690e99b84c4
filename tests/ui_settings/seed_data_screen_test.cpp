/*
 * Drives the seed data screen and its playlist progress sheet with simulated clicks and checks
 * what they show, using a recording fake in place of real seeding. The fixture puts the screen in
 * a window and hands it the fake's callbacks. A single section finishes once events are pumped; a
 * playlist run merely stores its listener, and the test then plays the events by hand and ends the
 * run with onEnd(). A derived fixture opens the sheet without the screen and collects the outcomes
 * it reports. TearDown removes overlays and window while the fake behind their callbacks is still
 * alive.
 */
#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "features/settings/seed_section_labels.h"
#include "features/settings/ui/seed_data/category_link_card.h"
#include "features/settings/ui/seed_data/playlist_card.h"
#include "features/settings/ui/seed_data/playlist_progress_sheet.h"
#include "features/settings/ui/seed_data/seed_data_screen.h"
#include "features/settings/ui/seed_data/seed_section_tile.h"
#include "features/settings/ui/seed_data/seed_ui_parts.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"

namespace cw::test {
namespace {

using S = SeedSection;
using St = SeedStepState;

// A seed service that records calls; playlist runs are driven by the test.
struct FakeSeed {
  // Sections generated successfully, in call order; a call that throws leaves no entry.
  std::vector<SeedSection> generated;
  int clears = 0;
  // While one of these is set, the matching service throws its text instead of working; reset()
  // makes the service succeed again.
  std::optional<QString> failGenerate;
  std::optional<QString> failClear;
  // The listener and runSections are overwritten by each runPlaylist call, so event() and
  // succeedAll() address the latest run and need one to have started.
  SeedRunListener listener;
  std::vector<SeedSection> runSections;

  // The callbacks hold a pointer to this fake, so it must outlive whatever keeps them. It also
  // means that a failure set after the screen was built still takes effect.
  SeedDataScreenServices services() {
    SeedDataScreenServices s;
    s.generateSection = [this](SeedSection section) {
      if (failGenerate) throw std::runtime_error(failGenerate->toStdString());
      generated.push_back(section);
      // The snack bar texts expect this count, as in "28 records added".
      return 28;
    };
    s.clearDatabase = [this] {
      if (failClear) throw std::runtime_error(failClear->toStdString());
      ++clears;
    };
    s.runPlaylist = [this](const std::vector<SeedSection>& sections, SeedRunListener l) {
      runSections = sections;
      listener = std::move(l);
      // Returns without sending any event, so the sheet stays in its running state until the test
      // calls the listener.
      return std::make_unique<SeedRun>(nullptr);
    };
    return s;
  }
  // The index i is not checked and must be below runSections.size().
  void event(int i, St state, const QString& message = {}) {
    listener.onEvent({i, runSections[size_t(i)], state, message});
  }
  // Two sections give four events, running and done for 0 and then for 1, followed by a single
  // onEnd().
  void succeedAll() {
    for (size_t i = 0; i < runSections.size(); ++i) {
      event(int(i), St::running);
      event(int(i), St::done);
    }
    listener.onEnd();
  }
};

class SeedScreenTest : public ::testing::Test {
 protected:
  FakeSeed fake;
  std::unique_ptr<QWidget> window;
  // Owned by the window once the layout takes it in, so it dangles after window.reset() until
  // show() runs again.
  SeedDataScreen* screen = nullptr;

  void show(int width = 900, int height = 1200) {
    window = makeWindow(width, height);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    screen = new SeedDataScreen(fake.services());
    layout->addWidget(screen);
    pumpEvents();
  }
  // Overlays are finished first, while their window still exists. A test may have reset the window
  // itself, hence the check.
  void TearDown() override {
    if (window)
      for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    pumpEvents();
  }
  // Gives an empty string when no bar is showing, so a comparison fails normally instead of
  // dereferencing null.
  QString snack() {
    Snackbar* s = Snackbar::current(window.get());
    return s ? s->text() : QString();
  }
  // Null when nothing is open, and also when the top overlay holds other content, such as the
  // clear confirmation.
  PlaylistProgressSheet* sheet() {
    ModalOverlay* o = topOverlay(window.get());
    return o ? qobject_cast<PlaylistProgressSheet*>(o->content()) : nullptr;
  }
};

TEST_F(SeedScreenTest, TwoQuickAddsRunOnlyTheFirstAndTheSnackUsesTheLabel) {
  show();
  click(screen->tile(S::bankAccounts)->addButton());
  // No events are pumped after the click, so the first section still counts as running and the
  // other actions must be locked.
  EXPECT_FALSE(screen->tile(S::income)->addButton()->isEnabled());
  EXPECT_FALSE(screen->clearButton()->isEnabled());
  EXPECT_FALSE(screen->playlistCard(SeedPlaylist::fullDemo)->runButton()->isEnabled());
  // This press lands on a disabled button. The single entry in generated below shows that it was
  // neither run nor queued for later.
  click(screen->tile(S::income)->addButton());
  pumpEvents();
  EXPECT_EQ(fake.generated, (std::vector<SeedSection>{S::bankAccounts}));
  EXPECT_EQ(snack(), QStringLiteral("Bank Accounts: 28 records added"));
  EXPECT_TRUE(screen->tile(S::bankAccounts)->addButton()->isHidden());
  EXPECT_TRUE(screen->tile(S::income)->addButton()->isEnabled());
  EXPECT_TRUE(screen->clearButton()->isEnabled());

  // The label, not the tile title, leads the snack bar.
  struct Case {
    SeedSection section;
    const char* snack;
    const char* title;
  };
  // Savings goals tell the two names apart: the bar says "Savings Goals" while the tile says
  // "Savings Analysis". For recurring bills both read the same.
  for (const Case& c : {Case{S::savingsGoals, "Savings Goals: 28 records added", "Savings Analysis"},
                        Case{S::recurringBills, "Scheduled Payments: 28 records added", "Scheduled Payments"}}) {
    screen->runSection(c.section);
    pumpEvents();
    EXPECT_EQ(snack(), QString::fromLatin1(c.snack));
    EXPECT_EQ(SeedSectionTile::title(c.section), QString::fromLatin1(c.title));
  }
}

// The service throws, and the screen has to turn that into a message, leave its running state and
// keep the add button enabled so that the section can be tried again.
TEST_F(SeedScreenTest, AFailedSectionSaysSoAndStaysUnmarked) {
  show();
  fake.failGenerate = QStringLiteral("disk full");
  screen->runSection(S::loans);
  pumpEvents();
  EXPECT_EQ(snack(), QStringLiteral("Error: disk full"));
  EXPECT_FALSE(screen->added().contains(int(S::loans)));
  EXPECT_FALSE(screen->running());
  EXPECT_TRUE(screen->tile(S::loans)->addButton()->isEnabled());
}

// The first run reports an error for step 0 and ends, so nothing is marked. The second completes
// both sections, and with that bank accounts and income enter the added set.
TEST_F(SeedScreenTest, APlaylistMarksItsSectionsOnlyWhenItSucceeds) {
  show();
  click(screen->playlistCard(SeedPlaylist::basicStarter)->runButton());
  pumpEvents();
  ASSERT_TRUE(sheet());
  fake.event(0, St::running);
  fake.event(0, St::error, QStringLiteral("refused"));
  fake.listener.onEnd();
  EXPECT_TRUE(screen->added().isEmpty());
  click(sheet()->closeButton());
  pumpEvents();
  // Delivers pending deleteLater() requests now, so that no widget waiting for deletion carries
  // over into the second run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  click(screen->playlistCard(SeedPlaylist::basicStarter)->runButton());
  pumpEvents();
  ASSERT_TRUE(sheet());
  fake.succeedAll();
  EXPECT_EQ(screen->added(), (QSet<int>{int(S::bankAccounts), int(S::income)}));
  EXPECT_TRUE(screen->tile(S::income)->addButton()->isHidden());
}

// A section is added first so that there is a set to lose. It has to survive a cancelled, a
// dismissed and a failed clear, and is emptied by the one that succeeds.
TEST_F(SeedScreenTest, ClearAllAsksFirstAndKeepsTheAddedSetWhenItFails) {
  show();
  screen->runSection(S::income);
  pumpEvents();
  // Cancel and a press outside clear nothing.
  click(screen->clearButton());
  click(child(topOverlay(window.get()), "confirmCancel"));
  pumpEvents();
  click(screen->clearButton());
  pressOutside(topOverlay(window.get()));
  pumpEvents();
  EXPECT_EQ(fake.clears, 0);

  fake.failClear = QStringLiteral("locked");
  click(screen->clearButton());
  click(child(topOverlay(window.get()), "confirmAccept"));
  pumpEvents();
  EXPECT_EQ(snack(), QStringLiteral("Error: locked"));
  EXPECT_TRUE(screen->added().contains(int(S::income)));

  fake.failClear.reset();
  click(screen->clearButton());
  click(child(topOverlay(window.get()), "confirmAccept"));
  pumpEvents();
  // The fake throws before it raises the counter, so the failed attempt is not counted and one
  // successful clear gives 1.
  EXPECT_EQ(fake.clears, 1);
  EXPECT_TRUE(screen->added().isEmpty());
  EXPECT_EQ(snack(), QStringLiteral("All data cleared"));
}

class ProgressSheetTest : public SeedScreenTest {
 protected:
  // One entry per outcome callback, so comparing the whole vector also catches a sheet that
  // reports twice.
  std::vector<bool> results;
  // Keeps the fullDemo definition but swaps in the given sections, so the test chooses the number
  // of steps. The screen is not built here and stays null. The runPlaylist callback outlives the
  // temporary services struct because it points at fake, not at the struct.
  PlaylistProgressSheet* open(std::vector<SeedSection> sections) {
    window = makeWindow(700, 700);
    SeedPlaylistDef def = seedPlaylist(SeedPlaylist::fullDemo);
    def.sections = std::move(sections);
    openPlaylistProgressSheet(window.get(), def, fake.services().runPlaylist,
                              [this](bool ok) { results.push_back(ok); });
    pumpEvents();
    return sheet();
  }
  static std::vector<QString> stepTexts(PlaylistProgressSheet* s, const char* name) {
    std::vector<QString> out;
    for (QLabel* l : s->findChildren<QLabel*>(QString::fromLatin1(name))) out.push_back(l->text());
    return out;
  }
};

TEST_F(ProgressSheetTest, TwoOfTwoSucceed) {
  PlaylistProgressSheet* s = open({S::bankAccounts, S::income});
  ASSERT_TRUE(s);
  // The starter has returned but no event has arrived, so the sheet counts as running and its
  // button is locked.
  EXPECT_FALSE(s->closeButton()->isEnabled());
  EXPECT_EQ(s->closeButton()->text(), QStringLiteral("Running..."));
  fake.succeedAll();
  EXPECT_EQ(s->progressText(), QStringLiteral("2 / 2"));
  EXPECT_EQ(s->resultLabel()->text(), QStringLiteral("Full Demo seeded successfully!"));
  EXPECT_EQ(s->closeButton()->text(), QStringLiteral("Done"));
  EXPECT_TRUE(s->closeButton()->isEnabled());
  EXPECT_EQ(results, (std::vector<bool>{true}));  // before the user closes it
  // Finished steps are struck through; labels hidden at this moment are left out of the check.
  for (QLabel* l : s->findChildren<QLabel*>(QStringLiteral("seedStepLabel")))
    if (l->isVisible()) EXPECT_TRUE(l->font().strikeOut());
  click(s->closeButton());
  pumpEvents();
  // An overlay may still be present while it closes, so either no overlay or a closing one passes.
  EXPECT_FALSE(topOverlay(window.get()) && !topOverlay(window.get())->isClosing());
}

// Step 0 is done, step 1 fails and steps 2 to 4 get no event. That gives "1 / 5": a failed step
// does not count as progress.
TEST_F(ProgressSheetTest, TheSecondOfFiveFailsAndTheRestStayPending) {
  PlaylistProgressSheet* s = open({S::bankAccounts, S::income, S::loans, S::investments, S::subscriptions});
  fake.event(0, St::running);
  fake.event(0, St::done);
  fake.event(1, St::running);
  EXPECT_FALSE(s->closeButton()->isEnabled());
  // An outside press or Escape cannot close it while it runs.
  pressOutside(topOverlay(window.get()));
  QTest::keyClick(topOverlay(window.get()), Qt::Key_Escape);
  pumpEvents();
  // Comparing with the first pointer shows that the same sheet is still on top, not just some
  // sheet.
  EXPECT_EQ(sheet(), s);
  fake.event(1, St::error, QStringLiteral("a very long failure message that cannot fit on the line beside the label"));
  fake.listener.onEnd();
  EXPECT_EQ(s->progressText(), QStringLiteral("1 / 5"));
  // A step's state is empty until its first event; that is how pending shows here.
  for (size_t i = 2; i < 5; ++i) EXPECT_FALSE(s->steps()[i].state) << i;
  EXPECT_EQ(s->steps()[1].state, St::error);
  EXPECT_EQ(s->closeButton()->text(), QStringLiteral("Close"));
  EXPECT_EQ(s->resultLabel()->text(), QStringLiteral("An error occurred -- some data may be incomplete."));
  EXPECT_EQ(results, (std::vector<bool>{false}));
}

// The one section is done, yet the error sent before onEnd() makes the whole run a failure. Two
// listener calls end the run, but the outcome is reported once.
TEST_F(ProgressSheetTest, AStreamErrorAfterTheSectionsIsAFailure) {
  PlaylistProgressSheet* s = open({S::loans});
  fake.event(0, St::running);
  fake.event(0, St::done);
  fake.listener.onError(QStringLiteral("link failed"));
  fake.listener.onEnd();
  EXPECT_TRUE(s->hadError());
  EXPECT_EQ(s->closeButton()->text(), QStringLiteral("Close"));
  EXPECT_EQ(results, (std::vector<bool>{false}));
}

// The starter throws before a run exists, so no onEnd() will follow. The sheet has to end by
// itself, or it would stay in the running state, in which it cannot be closed.
TEST_F(ProgressSheetTest, ARunThatCannotStartEndsAsAFailureThatCanBeClosed) {
  window = makeWindow(700, 700);
  SeedRunStarter refuse = [](const std::vector<SeedSection>&, SeedRunListener) -> std::unique_ptr<SeedRun> {
    throw std::runtime_error("No open session");
  };
  openPlaylistProgressSheet(window.get(), seedPlaylist(SeedPlaylist::basicStarter), refuse,
                            [this](bool ok) { results.push_back(ok); });
  pumpEvents();
  ASSERT_TRUE(sheet());
  EXPECT_EQ(sheet()->closeButton()->text(), QStringLiteral("Close"));
  EXPECT_TRUE(sheet()->closeButton()->isEnabled());
  EXPECT_EQ(results, (std::vector<bool>{false}));
}

TEST(SeedHexColor, ReadsWithOrWithoutTheHashAndFallsBackToBlack) {
  struct Case {
    const char* text;
    QRgb rgb;
  };
  // "#80FF0000" gives 0xFFFF0000: the leading 80 is dropped, the other six digits are kept and the
  // result is opaque. Text that is not hexadecimal, such as "#zz", gives opaque black.
  for (const Case& c : {Case{"#E67E22", 0xFFE67E22}, Case{"3498DB", 0xFF3498DB}, Case{"#zz", 0xFF000000},
                        Case{"", 0xFF000000}, Case{"#80FF0000", 0xFFFF0000}}) {
    EXPECT_EQ(seedHexColor(QString::fromLatin1(c.text)).rgba(), c.rgb) << c.text;
  }
}

TEST_F(SeedScreenTest, Gallery) {
  for (int width : {400, 1000}) {
    show(width, 2600);
    screen->tile(S::ccCharges)->setExpanded(true);
    screen->findChild<CategoryLinkCard*>()->setExpanded(true);
    screen->runSection(S::income);  // the running bar, caught before the turn ends
    saveGalleryShot(window.get(), QStringLiteral("seed_data_screen_%1").arg(width));
    pumpEvents();
    // The old window goes before the next pass, so each width starts from a new screen.
    window.reset();
    pumpEvents();
  }
  // The sheet running, done and failed.
  for (const char* state : {"running", "done", "failed"}) {
    window = makeWindow(700, 600);
    openPlaylistProgressSheet(window.get(), seedPlaylist(SeedPlaylist::budgetDebt), fake.services().runPlaylist,
                              [](bool) {});
    pumpEvents();
    // Step 0 done and step 1 running are common to the three pictures; the branches below differ
    // in how the run goes on.
    fake.event(0, St::running);
    fake.event(0, St::done);
    fake.event(1, St::running);
    if (QLatin1String(state) != QLatin1String("running")) {
      if (QLatin1String(state) == QLatin1String("done")) {
        fake.event(1, St::done);
        // The index runs to 4, so the chosen playlist needs at least five sections.
        for (int i = 2; i < 5; ++i) {
          fake.event(i, St::running);
          fake.event(i, St::done);
        }
      } else {
        fake.event(1, St::error, QStringLiteral("SQL error: UNIQUE constraint failed: income_periods.id (extra text)"));
      }
      // The running picture skips onEnd() and leaves the sheet unfinished; finish() below still
      // closes it from code.
      fake.listener.onEnd();
    }
    saveGalleryShot(window.get(), QStringLiteral("seed_progress_sheet_%1").arg(QLatin1String(state)));
    for (ModalOverlay* o : ModalOverlay::openOverlays(window.get())) o->finish();
    window.reset();
    pumpEvents();
  }
}

}  // namespace
}  // namespace cw::test
