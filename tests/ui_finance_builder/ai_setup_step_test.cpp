/*
 * Drives the interview step inside a real navigator and checks the widgets, the step's model and
 * the stored configuration against each other. A test opens the step through one helper, then
 * clicks widgets found by object name or writes to the model and calls changed() to bring the
 * screen up to date. Events are pumped after such a change, and widgets are looked up again
 * because a refresh may replace them. Where a save matters, saveNow() first settles what is
 * pending, so a later pending save can be put down to the action under test. Navigation is judged
 * by the route left on top of the stack.
 */
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTest>

#include "features/ai/finance_builder/components/ai_setup_step/ui/ai_setup_step.h"
#include "finance_builder/finance_builder_fixture.h"
#include "shared/navigation/ui/app_navigator.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

class AiSetupStepTest : public FinanceBuilderTest {
 protected:
  std::unique_ptr<AppNavigator> nav;
  // Clears itself when the navigator destroys the page, so find() returns null after that and does
  // not reach into a dead step.
  QPointer<AiSetupStep> step;

  void SetUp() override {
    FinanceBuilderTest::SetUp();
    ensureTheme();
    nav = std::make_unique<AppNavigator>();
    nav->resize(900, 760);
    nav->show();
  }
  // Destroys the pages while the provider and database that the step's options point to are still
  // there.
  void TearDown() override { nav.reset(); }

  // Passing nullopt stands for a route without a mode. The earlier page is a blank widget placed
  // beneath the step, which gives back something to pop to.
  AiSetupStep* open(std::optional<QString> preselect = QStringLiteral("interview"), bool fromOnboarding = false,
                    bool withEarlierPage = false) {
    if (withEarlierPage) nav->push(new QWidget, {QStringLiteral("/earlier"), {}});
    AiSetupStep::Options o;
    o.provider = &provider;
    o.preselectMode = std::move(preselect);
    o.fromOnboarding = fromOnboarding;
    o.database = [this] { return &db; };
    step = new AiSetupStep(std::move(o));
    nav->push(step, {QStringLiteral("/ai/finance-builder"), {}});
    pump();
    return step;
  }
  static void pump() { pumpEvents(); }
  // Searches only the step opened last. Null means the widget is not there, and the tests use that
  // to check that a control is absent and not merely disabled.
  template <class T>
  T* find(const QString& name) {
    return step ? step->findChild<T*>(name) : nullptr;
  }
  QString route() const { return nav->entries().empty() ? QString() : nav->entries().back().settings.name; }
  static void pressDebugKey(QWidget* target) {
    QTest::keyClick(target, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  }
};

TEST_F(AiSetupStepTest, BottomBarFollowsTheTab) {
  struct Case {
    const char* name;
    int tab;
    bool withDraft;
    // The verdict given for each draft, not for the tab. It has no effect on a row without drafts,
    // which is why the second row has true here and still expects Next to be disabled.
    bool complete;
    bool nextEnabled;
    const char* hint;  // null: no hint
    bool skip;
  };
  // Tab 2 is optional, so empty it allows both Next and Skip. Tab 0 is required and asks for a
  // first draft. Tab 1 is required and has a draft, so its hint speaks of fixing and not of
  // adding.
  const Case cases[] = {
      {"optional empty tab", 2, false, true, true, nullptr, true},
      {"required tab without drafts", 0, false, true, false, "Add at least one bank account to continue.", false},
      {"required tab with an incomplete draft", 1, true, false, false,
       "Fix the red-outlined items above to continue.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AiSetupStep* s = open();
    s->model().highestUnlockedTab = 4;
    s->model().activeTab = c.tab;
    if (c.withDraft) s->model().tab(c.tab).drafts.push_back(DiscoveredAccount{});
    // Captures the table row by reference; the table lives until the test ends, so the check stays
    // valid after this step is popped.
    s->model().isDraftComplete = [&](const AiDraft&) { return c.complete; };
    s->changed();
    pump();
    auto* next = find<QPushButton>(QStringLiteral("interviewNext"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->isEnabled(), c.nextEnabled);
    auto* hint = find<QLabel>(QStringLiteral("interviewHint"));
    if (c.hint) {
      ASSERT_NE(hint, nullptr);
      EXPECT_EQ(hint->text(), QLatin1String(c.hint));
    } else {
      EXPECT_EQ(hint, nullptr);
    }
    EXPECT_EQ(find<QPushButton>(QStringLiteral("interviewSkip")) != nullptr, c.skip);
    nav->pop();
    pump();
  }
}

TEST_F(AiSetupStepTest, LockedChipIgnoresTapsAndTheShownChipStillSaves) {
  AiSetupStep* s = open();
  // Tab 1 is still locked in a newly opened interview, and its tooltip names the tab before it as
  // the one to complete.
  auto* locked = find<QPushButton>(QStringLiteral("interviewChip1"));
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(locked->toolTip(), QStringLiteral("Complete Bank Accounts first"));
  EXPECT_TRUE(find<QPushButton>(QStringLiteral("interviewChip0"))->text().endsWith(QStringLiteral(" *")));
  locked->click();
  pump();
  EXPECT_EQ(s->model().activeTab, 0);
  EXPECT_EQ(find<QPushButton>(QStringLiteral("interviewPrevious")), nullptr);  // absent on tab 0

  // Settles any save left from opening, so the pending save seen below can only come from tapping
  // the chip that is already active.
  s->store().saveNow();
  find<QPushButton>(QStringLiteral("interviewChip0"))->click();
  EXPECT_TRUE(s->store().savePending());
  EXPECT_EQ(s->model().activeTab, 0);
}

TEST_F(AiSetupStepTest, ResetAsksFirstAndHistoryChipsCut) {
  AiSetupStep* s = open();
  InterviewTab& t = s->model().tab(0);
  // The two lengths sit on either side of the cut. 48 characters are shown whole and followed by
  // two spaces; 49 are cut to 48 plus "...", and the tooltip keeps the full text.
  t.promptHistory = {QString(48, 'a'), QString(49, 'b')};
  t.drafts.push_back(DiscoveredAccount{});
  t.status = InterviewTabStatus::done;
  s->changed();
  pump();
  EXPECT_TRUE(find<QPushButton>(QStringLiteral("historyChip0"))->text().startsWith(QString(48, 'a') + "  "));
  EXPECT_TRUE(find<QPushButton>(QStringLiteral("historyChip1"))->text().startsWith(QString(48, 'b') + "..."));
  EXPECT_EQ(find<QPushButton>(QStringLiteral("historyChip1"))->toolTip(), QString(49, 'b'));

  bool answer = false;
  // Reads the variable by reference, so changing it later turns the same callback from a refusal
  // into a consent.
  s->confirmReset = [&] { return answer; };
  find<QPushButton>(QStringLiteral("interviewReset"))->click();
  pump();
  EXPECT_EQ(s->model().tab(0).drafts.size(), 1u);  // Cancel keeps everything
  answer = true;
  find<QPushButton>(QStringLiteral("interviewReset"))->click();
  pump();
  EXPECT_TRUE(s->model().tab(0).drafts.empty());
  EXPECT_TRUE(s->model().tab(0).promptHistory.isEmpty());
  EXPECT_EQ(s->model().tab(0).status, InterviewTabStatus::idle);
}

TEST_F(AiSetupStepTest, BackInItsThreeCases) {
  // Puts a stored interview in place first, so the check after going back can tell that it was
  // left alone.
  AppConfigDao(db).setValue(QLatin1String(kInterviewConfigKey), QStringLiteral(R"({"screen":"interview"})"));
  // Preselected mode, even with an earlier page: the welcome quiz replaces the stack.
  AppConfigDao(db).setValue(QStringLiteral("welcome_quiz_completed"), QStringLiteral("1"));
  open(QStringLiteral("interview"), false, true)->handleBack();
  pump();
  EXPECT_EQ(route(), QStringLiteral("/onboarding/welcome"));
  // A depth of 1 shows that the earlier page went too; a plain push or pop would leave a different
  // stack.
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(AppConfigDao(db).getValue(QStringLiteral("welcome_quiz_completed")), QStringLiteral("0"));
  EXPECT_TRUE(AppConfigDao(db).getValue(QLatin1String(kInterviewConfigKey)));  // never removed

  // No mode given and an earlier page: pop.
  open(std::nullopt, false, true)->handleBack();
  pump();
  EXPECT_EQ(route(), QStringLiteral("/earlier"));

  // Alone on the stack: the dashboard once the quiz is done.
  AppConfigDao(db).setValue(QStringLiteral("welcome_quiz_completed"), QStringLiteral("1"));
  // A new navigator drops the pages left by the cases above, so the step is the only entry and
  // there is nothing to pop.
  nav = std::make_unique<AppNavigator>();
  open(std::nullopt)->handleBack();
  pump();
  EXPECT_EQ(route(), QStringLiteral("/dashboard"));
}

TEST_F(AiSetupStepTest, NoModeReturnsToTheWelcomeQuiz) {
  // No back call is made here: the step leaves by itself once events run. Unlike the cases above,
  // no interview was stored beforehand, and none may appear.
  open(std::nullopt);
  pump();
  EXPECT_EQ(route(), QStringLiteral("/onboarding/welcome"));
  EXPECT_EQ(AppConfigDao(db).getValue(QStringLiteral("welcome_quiz_completed")), QStringLiteral("0"));
  EXPECT_EQ(AppConfigDao(db).getValue(QLatin1String(kInterviewConfigKey)), std::nullopt);
}

TEST_F(AiSetupStepTest, DebugShortcutPairsCapsAndPassesTheKeyOn) {
  AiSetupStep* s = open();
  auto* field = find<QPlainTextEdit>(QStringLiteral("interviewMainField"));
  ASSERT_NE(field, nullptr);
  field->setFocus();
  // The keys go to the text field and not to the step, because that is where the focus is while a
  // user types. One press alone must change nothing.
  pressDebugKey(field);
  EXPECT_FALSE(s->debugPanelShown());
  pressDebugKey(field);
  EXPECT_TRUE(s->debugPanelShown());  // the second press toggles
  pump();
  // Fetched again, since showing the panel may have rebuilt the field.
  field = find<QPlainTextEdit>(QStringLiteral("interviewMainField"));
  pressDebugKey(field);
  EXPECT_TRUE(s->debugPanelShown());  // the third starts a new pair

  // Sixteen entries go into a log that keeps 15, newest first: attempt 16 ends up in front,
  // attempt 1 is dropped and attempt 2 is last. The body is valid JSON and comes back indented,
  // while text that does not parse is kept as it was.
  for (int i = 1; i <= 16; ++i) s->debugLog(QStringLiteral("Tab 0 (attempt %1)").arg(i), QStringLiteral(R"({"a":[1]})"));
  ASSERT_EQ(s->debugEntries().size(), 15u);
  EXPECT_EQ(s->debugEntries().front().label, QStringLiteral("Tab 0 (attempt 16)"));
  EXPECT_EQ(s->debugEntries().back().label, QStringLiteral("Tab 0 (attempt 2)"));
  EXPECT_EQ(s->debugEntries().front().body, QStringLiteral("{\n  \"a\": [\n    1\n  ]\n}"));
  s->debugLog(QStringLiteral("raw"), QStringLiteral("not json"));
  EXPECT_EQ(s->debugEntries().front().body, QStringLiteral("not json"));

  // The key still reaches a plain field: a filter that consumed it would not.
  QTest::keyClick(field, Qt::Key_X);
  EXPECT_TRUE(field->toPlainText().contains(QLatin1Char('x')));
}

TEST_F(AiSetupStepTest, TypingSavesAfterTheDelayAndLeavingEarlyStoresNothing) {
  AiSetupStep* s = open(QStringLiteral("interview"), false, true);
  // Lets the save that follows opening land first, so the next stored value can be traced to the
  // typing.
  waitFor([this] { return AppConfigDao(db).getValue(QLatin1String(kInterviewConfigKey)).has_value(); }, 2000);
  auto* field = find<QPlainTextEdit>(QStringLiteral("interviewMainField"));
  field->setPlainText(QStringLiteral("Chase checking"));
  // The model takes the text at once; only the write to the database is delayed.
  EXPECT_EQ(s->model().tab(0).text1, QStringLiteral("Chase checking"));
  ASSERT_TRUE(waitFor(
      [this] {
        auto v = AppConfigDao(db).getValue(QLatin1String(kInterviewConfigKey));
        return v && v->contains(QStringLiteral("Chase checking"));
      },
      3000));
  find<QPlainTextEdit>(QStringLiteral("interviewMainField"))->setPlainText(QStringLiteral("lost"));
  nav->pop();
  // After the pop the step may already be destroyed or may only be marked as left, and both are
  // accepted.
  EXPECT_TRUE(!step || step->hasLeft());
  // The condition never holds, so this spends the full second pumping events and gives a late save
  // the chance to show itself.
  waitFor([] { return false; }, 1000);
  EXPECT_FALSE(AppConfigDao(db).getValue(QLatin1String(kInterviewConfigKey))->contains(QStringLiteral("lost")));
}

// The id is built from the name, so drafts that must be told apart by id need different names. A
// balance of nullopt means that none was given.
DiscoveredAccount bankDraft(const QString& name, std::optional<double> balance) {
  DiscoveredAccount a;
  a.discoveryId = QStringLiteral("id-") + name;
  a.suggestedName = name;
  a.institution = QStringLiteral("Ally");
  a.bankAccountSubtype = QStringLiteral("savings");
  a.currentBalance = balance;
  return a;
}

// Drafts lacking a name or a balance are incomplete, as the bank tab's check has it.
bool bankDraftComplete(const AiDraft& d) {
  const auto* a = std::get_if<DiscoveredAccount>(&d);
  // The balance check asks whether a value is present, so 0.0 counts as given. A draft of another
  // kind gives a null pointer above and is incomplete.
  return a && !a->suggestedName.isEmpty() && a->currentBalance;
}

TEST_F(AiSetupStepTest, DraftCardsShowTheirStateAndRemovingTheLastResetsATabWithoutHistory) {
  AiSetupStep* s = open();
  s->model().isDraftComplete = bankDraftComplete;
  InterviewTab& t = s->model().tab(0);
  t.status = InterviewTabStatus::done;
  t.showDetails = true;
  // The first draft passes the check, and the second lacks both name and balance, so each kind of
  // card appears once.
  t.drafts = {bankDraft(QStringLiteral("Savings"), 2300.4), bankDraft(QString(), std::nullopt)};
  s->changed();
  pump();
  // The pattern is anchored and ends in one digit, which leaves out the other widgets whose names
  // also begin with draftCard.
  auto cards = step->findChildren<QFrame*>(QRegularExpression(QStringLiteral("^draftCard\\d$")));
  ASSERT_EQ(cards.size(), 2);
  EXPECT_TRUE(cards[0]->property("complete").toBool());
  EXPECT_FALSE(cards[1]->property("complete").toBool());
  // The subtitle joins institution, subtype and balance, and 2300.4 is written with a thousands
  // separator and two decimals.
  EXPECT_EQ(cards[0]->findChild<QLabel*>(QStringLiteral("draftCardSubtitle"))->text(),
            QStringLiteral("Ally - Savings Account - $2,300.40"));
  // With an empty name the title falls back to the institution.
  EXPECT_EQ(cards[1]->findChild<QLabel*>(QStringLiteral("draftCardTitle"))->text(), QStringLiteral("Ally"));
  EXPECT_EQ(cards[1]->findChild<QLabel*>(QStringLiteral("draftCardWarning"))->toolTip(),
            QStringLiteral("Missing required info -- tap Edit"));
  EXPECT_EQ(cards[0]->findChild<QLabel*>(QStringLiteral("draftCardWarning")), nullptr);
  // Counts only the incomplete drafts, hence 1 with two cards on the tab.
  EXPECT_EQ(find<QLabel>(QStringLiteral("interviewDraftBannerText"))->text(),
            QStringLiteral("1 account need a name and starting balance -- tap Edit to fix"));
  EXPECT_EQ(find<QLabel>(QStringLiteral("interviewHint"))->text(),
            QStringLiteral("Fix the red-outlined items above to continue."));
  EXPECT_EQ(find<QPushButton>(QStringLiteral("interviewAddDraft"))->text(), QStringLiteral("+ Add Account"));

  // With a prompt history the tab keeps its status when its last draft goes.
  t.promptHistory = {QStringLiteral("Ally savings")};
  s->changed();
  pump();
  s->store().saveNow();
  // The refresh may have replaced the cards, so the pointer found earlier must not be used for the
  // click.
  cards[1] = step->findChild<QFrame*>(QStringLiteral("draftCard1"));
  cards[1]->findChild<QToolButton*>(QStringLiteral("draftCardRemove"))->click();
  pump();
  EXPECT_TRUE(s->store().savePending());
  EXPECT_EQ(find<QLabel>(QStringLiteral("interviewDraftBannerText"))->text(),
            QStringLiteral("1 bank account ready -- tap Edit on any to make changes"));
  // Removes the last draft, index 0 of tab 0, by a direct call. The prompt history is what keeps
  // the status at done.
  s->removeDraft(0, 0);
  pump();
  EXPECT_EQ(s->model().tab(0).status, InterviewTabStatus::done);
  EXPECT_TRUE(s->model().tab(0).showDetails);

  // Without history it goes back to idle and the details box hides.
  s->model().tab(0).drafts = {bankDraft(QStringLiteral("Savings"), 1.0)};
  s->model().tab(0).promptHistory.clear();
  s->changed();
  pump();
  find<QToolButton>(QStringLiteral("draftCardRemove"))->click();
  pump();
  EXPECT_EQ(s->model().tab(0).status, InterviewTabStatus::idle);
  EXPECT_FALSE(s->model().tab(0).showDetails);
  EXPECT_EQ(find<QWidget>(QStringLiteral("interviewDraftCards")), nullptr);
  EXPECT_EQ(find<QWidget>(QStringLiteral("interviewDetails")), nullptr);
}

TEST_F(AiSetupStepTest, TheDetailsFieldShowsWithDraftsAndUpdatesThePreview) {
  AiSetupStep* s = open();
  std::vector<std::pair<int, bool>> generated;
  // Stands in for the model work and records the arguments, so the click can be checked without
  // any draft being generated.
  s->generateDraftsForTab = [&](int tab, bool fromDetails) { generated.emplace_back(tab, fromDetails); };
  InterviewTab& t = s->model().tab(0);
  t.text1 = QStringLiteral("Chase checking");
  t.showDetails = true;
  s->changed();
  pump();
  // The flag alone does not bring up the box; it takes drafts as well.
  EXPECT_EQ(find<QWidget>(QStringLiteral("interviewDetails")), nullptr);  // no drafts yet

  t.status = InterviewTabStatus::done;
  t.drafts = {bankDraft(QStringLiteral("Checking"), 10.0)};
  s->changed();
  pump();
  // Once drafts exist the first description is frozen, and further input goes through the details
  // field.
  EXPECT_TRUE(find<QPlainTextEdit>(QStringLiteral("interviewMainField"))->isReadOnly());
  auto* details = find<QPlainTextEdit>(QStringLiteral("interviewDetailsField"));
  ASSERT_NE(details, nullptr);
  EXPECT_FALSE(details->isReadOnly());
  EXPECT_EQ(details->placeholderText(),
            QStringLiteral("e.g. Chase checking: $2,300 -- last 4: 4521\nWells Fargo savings: $5,000 -- last 4: 8823"));
  s->store().saveNow();
  details->setPlainText(QStringLiteral("last 4: 4521"));
  EXPECT_EQ(s->model().tab(0).text2, QStringLiteral("last 4: 4521"));
  EXPECT_TRUE(s->store().savePending());
  find<QPushButton>(QStringLiteral("interviewUpdatePreview"))->click();
  ASSERT_EQ(generated.size(), 1u);
  // Tab 0, with true saying that the request came from the details field.
  EXPECT_EQ(generated[0], std::make_pair(0, true));

  // A running build disables the editing controls but leaves them on screen, so they are still
  // found by name below.
  s->model().building = true;
  s->changed();
  pump();
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("interviewUpdatePreview"))->isEnabled());
  EXPECT_FALSE(find<QPlainTextEdit>(QStringLiteral("interviewDetailsField"))->isEnabled());
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("draftCardEdit"))->isEnabled());
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("interviewAddDraft"))->isEnabled());
}

TEST_F(AiSetupStepTest, LockedChipsAreMutedAndShowNoMark) {
  AiSetupStep* s = open();
  // Tabs 0 and 2 get the same status, so any difference between their chips comes from the lock
  // alone.
  s->model().tab(2).status = InterviewTabStatus::done;
  s->model().tab(0).status = InterviewTabStatus::done;
  s->changed();
  pump();
  auto* open0 = find<QPushButton>(QStringLiteral("interviewChip0"));
  auto* locked = find<QPushButton>(QStringLiteral("interviewChip2"));
  EXPECT_FALSE(open0->property("locked").toBool());
  EXPECT_FALSE(open0->icon().isNull());  // the done mark
  EXPECT_TRUE(locked->property("locked").toBool());
  EXPECT_TRUE(locked->icon().isNull());  // no mark while locked
  // An alpha of 102 out of 255 is the 40%.
  EXPECT_TRUE(locked->styleSheet().contains(QStringLiteral(",102)")));  // the label at 40%
  EXPECT_EQ(locked->toolTip(), QStringLiteral("Complete Credit Cards first"));
  locked->click();
  pump();
  EXPECT_EQ(s->model().activeTab, 0);
  // The chip of an unlocked tab may always be tapped back.
  s->model().highestUnlockedTab = 2;
  s->changed();
  pump();
  find<QPushButton>(QStringLiteral("interviewChip2"))->click();
  pump();
  EXPECT_EQ(s->model().activeTab, 2);
  EXPECT_FALSE(find<QPushButton>(QStringLiteral("interviewChip2"))->property("locked").toBool());
}

TEST_F(AiSetupStepTest, Gallery) {
  for (int width : {420, 1100}) {
    nav->resize(width, 760);
    AiSetupStep* s = open();
    saveGalleryShot(nav.get(), QStringLiteral("ai_setup_step_first_tab_%1").arg(width));

    InterviewTab& cards = s->model().tab(1);
    s->model().highestUnlockedTab = 2;
    s->model().activeTab = 1;
    s->model().tab(0).status = InterviewTabStatus::done;
    s->model().tab(0).drafts = {bankDraft(QStringLiteral("Checking"), 2300.0)};
    cards.status = InterviewTabStatus::done;
    cards.promptHistory = {QStringLiteral("Chase Sapphire Preferred Visa last 4: 4321 / Capital One Venture")};
    DiscoveredAccount sapphire;
    sapphire.accountType = QStringLiteral("credit_card");
    sapphire.suggestedName = QStringLiteral("Sapphire Preferred");
    sapphire.institution = QStringLiteral("Chase");
    sapphire.creditLimit = 10000;
    sapphire.apr = 21.99;
    sapphire.rewards = {CcRewardRateInput{}};
    // Copied from the first card, so limit and rate stay the same and only the missing rewards set
    // the two apart.
    DiscoveredAccount venture = sapphire;
    venture.suggestedName = QStringLiteral("Venture");
    venture.institution = QStringLiteral("Capital One");
    venture.rewards.clear();
    cards.drafts = {sapphire, venture};
    s->changed();
    pump();
    saveGalleryShot(nav.get(), QStringLiteral("ai_setup_step_cards_%1").arg(width));

    // Makes Venture the one incomplete card. std::get throws for another kind of draft, so this
    // check suits only tabs holding accounts.
    s->model().isDraftComplete = [](const AiDraft& d) { return !std::get<DiscoveredAccount>(d).rewards.empty(); };
    cards.showDetails = true;
    s->changed();
    pump();
    // Tall enough to show the cards, the rewards row and the details field.
    nav->resize(width, 1500);
    saveGalleryShot(nav.get(), QStringLiteral("ai_setup_step_incomplete_%1").arg(width));
    nav->resize(width, 760);

    // An empty function takes the test's check away again before the error picture.
    s->model().isDraftComplete = {};
    s->model().activeTab = 0;
    // Sets a build error and a tab error together, so one picture shows both messages.
    s->model().buildError = QStringLiteral("Could not build your profile. Try again.");
    s->model().tab(0).drafts.clear();
    s->model().tab(0).status = InterviewTabStatus::error;
    s->model().tab(0).errorMessage = QStringLiteral("AI assistant not configured. Add an API key in Settings.");
    s->changed();
    pump();
    saveGalleryShot(nav.get(), QStringLiteral("ai_setup_step_error_%1").arg(width));
    // Closes this step so the next width starts from a new one and not from the error state.
    nav->pop();
    pump();
  }
}

}  // namespace
}  // namespace cw::test
