/*
 * Checks the quest tab against rows of quest_state that the tests change with plain SQL. A test
 * usually sets the rows first, builds the tab, lets it settle and then reads counts, headers and
 * buttons from its child widgets. One test changes the rows while the tab is open, to show that it
 * follows them without being rebuilt. Sharing goes to a recorder owned by the fixture, except in
 * the last test, which lets the tab pick up the global service.
 */
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "analytics_ui_fixture.h"
#include "features/analytics/ui/components/quest_difficulty_badge.h"
#include "features/analytics/ui/components/quest_list_widgets.h"
#include "features/analytics/ui/components/quest_track_card.h"
#include "features/analytics/ui/quests_progress_tab.h"
#include "features/quests/ui/quest_widgets.h"
#include "platform/gui/clipboard.h"
#include "shared/widgets/share_service.h"
#include "shared/widgets/error_snackbar.h"

namespace cw::test {
namespace {

// The first round lets query results arrive and the tab rebuild. The deferred deletes are then
// sent by hand, so that replaced cards and rows are gone before findChildren() counts them, and
// the last round lets the layout catch up.
void settleTab() {
  pumpEvents(3);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  pumpEvents(2);
}

struct RecordingShare : ShareService {
  QStringList texts;
  void shareText(QWidget*, const QString& text) override { texts << text; }
};

const QString kWeb = QStringLiteral("https://coinwren.example");

class QuestsTabUi : public AnalyticsUiTest {
 protected:
  RecordingShare share;
  QuestsProgressTab* tab = nullptr;

  // The last argument names the table the statement writes to. The tab follows that table, so a
  // new statement on another table needs its own name here.
  void sql(const QString& statement) { db().customStatement(statement, {}, {QStringLiteral("quest_state")}); }
  // Rows changed before this call are in the first load. Rows changed after it need another
  // settleTab() before the tab is read.
  QuestsProgressTab* showTab(int width = 420, int height = 900) {
    QWidget* w = shownWindow(width, height);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    tab = new QuestsProgressTab(db(), kWeb, &share);
    layout->addWidget(tab);
    settleTab();
    return tab;
  }
  // Finds a card by its trackId property, not by its text or position. Returns null when no card
  // matches, so a test should check that before using a card it is not sure of.
  QuestTrackCard* card(const QString& track) {
    for (QuestTrackCard* c : tab->findChildren<QuestTrackCard*>())
      if (c->property("trackId").toString() == track) return c;
    return nullptr;
  }
  QStringList headers() {
    QStringList out;
    for (QuestGroupHeader* h : tab->findChildren<QuestGroupHeader*>()) out << h->text();
    return out;
  }
  QString label(const char* name) { return tab->findChild<QLabel*>(QString::fromLatin1(name))->text(); }
};

TEST_F(QuestsTabUi, AFreshSeedShowsTheJourneyAtItsStart) {
  showTab();
  // Four base quests and five tracks of five make 4 + 25 = 29.
  EXPECT_EQ(label("questOverallCount"), "0 / 29");
  // With nothing done the bar still stands at 0.05 rather than 0, so a start of the bar stays
  // visible.
  EXPECT_EQ(tab->findChild<QuestBar*>("questOverallBar")->value(), 0.05);
  EXPECT_FALSE(tab->findChild<QWidget*>("questTrophyCase"));
  ASSERT_EQ(tab->findChildren<QuestTrackCard*>().size(), 5);
  for (const char* track : {"starter", "builder", "manager", "wealth_builder", "fire"}) {
    ASSERT_TRUE(card(track)) << track;
    EXPECT_EQ(card(track)->countText(), "0/5") << track;
    EXPECT_FALSE(card(track)->isComplete());
  }
  EXPECT_EQ(headers(), QStringList{"GETTING STARTED"});
  // The rows list the four base quests, while the track quests are counted on their cards.
  EXPECT_EQ(tab->findChildren<QuestRow*>().size(), 4);
  EXPECT_FALSE(tab->findChild<QWidget*>("questShare"));
}

TEST_F(QuestsTabUi, ACompleteStarterTrackGoesToTheTrophyCaseAndShares) {
  sql("UPDATE quest_state SET completed = 1 WHERE quest_track = 'starter'");
  showTab();
  EXPECT_EQ(label("questOverallCount"), "5 / 29");
  QuestTrackCard* starter = card("starter");
  EXPECT_TRUE(starter->isComplete());
  EXPECT_EQ(starter->countText(), "5/5");
  EXPECT_TRUE(starter->findChild<QLabel*>("questTrackTrophy"));
  EXPECT_EQ(starter->findChild<QLabel*>("questTrackComplete")->text(), "Starter track complete!");
  EXPECT_EQ(starter->findChild<QuestBar*>("questTrackBar")->barColor(), QColor(0xFF4CAF50));
  auto* trophies = tab->findChild<QWidget*>("questTrophyCase");
  ASSERT_TRUE(trophies);
  EXPECT_EQ(trophies->findChild<QLabel*>("questTrophyCount")->text(), "1 / 5");
  EXPECT_EQ(trophies->findChildren<QuestTrophyTile*>().size(), 1);
  // One share button in the trophy tile, one at the foot of the card.
  const QList<QPushButton*> shares = tab->findChildren<QPushButton*>("questShare");
  ASSERT_EQ(shares.size(), 2);
  // Both buttons belong to the same finished track, so each click must record the same text.
  for (QPushButton* b : shares) click(b);
  const QString expected =
      "I just completed the Starter level on Coinwren by QuillmereLabs! I've logged my first expenses, set up a "
      "savings goal, and started budgeting. Think you can take control of your money too? Check out the app: " +
      kWeb;
  EXPECT_EQ(share.texts, (QStringList{expected, expected}));
}

TEST_F(QuestsTabUi, TracksCountEveryRowButTheOverallCardOnlyShownOnes) {
  // Hidden builder rows drop out of their card and of the overall count, which gives 0/0. That
  // must not pass for a complete track, although nothing in it is left to do.
  sql("UPDATE quest_state SET is_hidden = 1 WHERE quest_track = 'builder'");
  // Manager rows are done but not visible. The card counts them and shows the track complete,
  // while the overall card leaves out all five.
  sql("UPDATE quest_state SET completed = 1, is_visible = 0 WHERE quest_track = 'manager'");
  sql("UPDATE quest_state SET is_visible = 1, completed = 1 WHERE quest_id = 'cc_log_first_charge'");
  sql("UPDATE quest_state SET is_visible = 1 WHERE quest_id IN ('ai_ask_spending', 'weekly_update_bank')");
  sql("UPDATE quest_state SET completed = 1 WHERE quest_id = 'loan_first_payment'");  // done while hidden
  showTab();
  EXPECT_EQ(card("builder")->countText(), "0/0");  // no rows that are not hidden
  EXPECT_FALSE(card("builder")->isComplete());
  EXPECT_TRUE(card("manager")->isComplete());
  // The single completed one is the credit card quest. The finished manager track and the loan
  // quest are not visible, so they add to neither number.
  EXPECT_EQ(label("questOverallCount"), "1 / 22");  // 4 base + 15 track + 3 shown others
  // The trophy is for the manager track, so trophies follow the track cards and not the overall
  // count.
  EXPECT_EQ(tab->findChild<QLabel*>("questTrophyCount")->text(), "1 / 5");
  EXPECT_EQ(headers(), (QStringList{"GETTING STARTED", "WEEKLY TASKS", "UNLOCKED CHALLENGES"}));
  QStringList rows;
  for (QuestRow* r : tab->findChildren<QuestRow*>()) rows << r->findChild<QLabel*>("questRowTitle")->text();
  EXPECT_TRUE(rows.contains("Ask the AI about your spending"));
  EXPECT_FALSE(rows.contains("Log your first loan payment"));
}

TEST_F(QuestsTabUi, TheTabFollowsTheRowsLive) {
  showTab();
  // A fresh seed has exactly the 29 counted quests visible, so this finishes every track along
  // with the base quests.
  sql("UPDATE quest_state SET completed = 1 WHERE is_visible = 1");
  settleTab();
  EXPECT_EQ(label("questOverallCount"), "29 / 29");
  EXPECT_EQ(label("questOverallNote"), "All done! Outstanding financial work.");
  EXPECT_EQ(tab->findChild<QLabel*>("questTrophyCount")->text(), "5 / 5");
  sql("UPDATE quest_state SET is_visible = 0");
  settleTab();
  // Done equals total here too, but an empty list must ask the user to start and not claim that
  // all is done.
  EXPECT_EQ(label("questOverallCount"), "0 / 0");
  EXPECT_EQ(label("questOverallNote"), "Start logging transactions to unlock quests.");
}

TEST_F(QuestsTabUi, OnThisDesktopSharingCopiesTheText) {
  sql("UPDATE quest_state SET completed = 1 WHERE quest_track = 'fire'");
  InMemoryClipboard clipboard;
  ClipboardShareService desktop(clipboard);
  // The global holds a plain pointer and the desktop service is a local of this test, so the old
  // value is kept and put back at the end. Otherwise later tests would reach a service that no
  // longer exists.
  ShareService* before = shareService();
  shareService() = &desktop;
  QWidget* w = shownWindow(700, 900);
  auto* layout = new QVBoxLayout(w);
  // No service is passed, unlike in showTab(), so the tab has to use the global one.
  tab = new QuestsProgressTab(db(), kWeb);
  layout->addWidget(tab);
  settleTab();
  click(tab->findChildren<QPushButton*>("questShare").front());
  EXPECT_TRUE(clipboard.text().startsWith("I achieved Financial Independence on Coinwren"));
  EXPECT_TRUE(clipboard.text().endsWith(kWeb));
  ASSERT_TRUE(Snackbar::current(w));
  EXPECT_EQ(Snackbar::current(w)->text(), "Copied to clipboard");
  shareService() = before;
}

}  // namespace
}  // namespace cw::test
