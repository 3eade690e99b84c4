/*
 * Drives the onboarding quiz by tapping named widgets, then checks which page ends up on top, what
 * the config table holds and whether an account was created. The fixture constructor opens the
 * welcome route, and the helpers walk from the entry view through the setup choice to the PIN
 * question in that order. The checks read the navigator, provider, store and list of opened pages
 * that the base fixture shares, so the tests that loop over cases reset the app and reopen the
 * route for each row.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "core/security/app_secure_storage.h"
#include "features/onboarding/ui/step1_welcome/welcome_quiz.h"
#include "features/onboarding/ui/step2_recovery_key/step2_recovery_key_screen.h"
#include "onboarding_ui_fixture.h"
#include "shared/widgets/widget_helpers.h"

namespace cw::test {
namespace {

class WelcomeQuiz : public OnboardingUiTest {
 protected:
  // gtest builds a new fixture object per test, so each test body starts on the entry view. A loop
  // that needs another fresh start has to call start() itself.
  WelcomeQuiz() { start(QStringLiteral("/onboarding/welcome")); }
  // Looks the page up anew on each call and gives null once anything other than the welcome step
  // is on top. Tests that dereference the result directly count on the quiz being the top page at
  // that moment.
  WelcomeQuizScreen* quiz() const {
    auto* page = top<Step1WelcomeScreen>();
    return page ? page->quiz() : nullptr;
  }
  // From the entry view to the PIN question with a setup choice.
  void answerStyle(const char* choiceTile) {
    tap("entrySurvey");
    tap(choiceTile);
    tap("setupContinue");
    // A failed ASSERT leaves only this helper; the calling test carries on with its next
    // statement.
    ASSERT_EQ(quiz()->controller().step, QuizStep::pinAsk);
  }
  // Selects and confirms in one go. A test that has to see the page between the two taps calls
  // tap() itself.
  void answerPin(const char* pinTile) {
    tap(pinTile);
    tap("pinContinue");
  }
};

TEST_F(WelcomeQuiz, RoutesEachAnswerWithoutAPinNow) {
  struct Case {
    const char* choice;
    const char* pin;
    const char* storedChoice;
    QString route;         // top page afterwards
    QString preselect;     // for the finance builder
  };
  // The chatbot row, for example, must store "ai_chatbot" and open the builder with preselectMode
  // "chatbot". The manual rows leave preselect empty, which skips the builder checks.
  const Case cases[] = {
      {"choiceManual", "pinNoPin", "manual", QStringLiteral("step4FinancialSituationScreen"), {}},
      {"choiceManual", "pinRemindLater", "manual", QStringLiteral("step4FinancialSituationScreen"), {}},
      {"choiceChatbot", "pinNoPin", "ai_chatbot", QStringLiteral("stand-in FinanceBuilderScreen"), QStringLiteral("chatbot")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.choice) + " " + c.pin);
    // The account made by the previous row has to be gone before the quiz reopens. Clearing opened
    // lets the size check of 1 count this row's page alone.
    provider.resetApp();
    opened.clear();
    start(QStringLiteral("/onboarding/welcome"));
    answerStyle(c.choice);
    answerPin(c.pin);
    EXPECT_EQ(topName(), c.route);
    EXPECT_EQ(nav->depth(), 1) << "the quiz cannot be returned to";
    ASSERT_TRUE(AppSession::isUnlocked());
    EXPECT_TRUE(provider.keys().hasRawMasterKey()) << "an account without a PIN";
    EXPECT_EQ(config(QStringLiteral("welcome_quiz_completed")), QStringLiteral("1"));
    EXPECT_EQ(config(QStringLiteral("welcome_quiz_setup_choice")), QLatin1String(c.storedChoice));
    // The exact match needs a test clock that stands still between the last tap and this line.
    EXPECT_EQ(config(QStringLiteral("welcome_quiz_completed_at")), QString::number(nowMs()));
    EXPECT_EQ(config(QStringLiteral("welcome_quiz_picked_not_sure")), QStringLiteral("0"));
    if (!c.preselect.isEmpty()) {
      // Fatal, because opened[0] is read next and would be out of range on an empty list.
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0].values.value(QStringLiteral("preselectMode")).toString(), c.preselect);
      EXPECT_EQ(opened[0].values.value(QStringLiteral("showSwitchToManualLink")), QVariant(false));
      EXPECT_EQ(opened[0].values.value(QStringLiteral("fromOnboarding")), QVariant(true));
    }
  }
}

TEST_F(WelcomeQuiz, SetAPinNowStoresNothingAndHandsTheChoiceOn) {
  answerStyle("choiceInterview");
  answerPin("pinSetNow");
  EXPECT_TRUE(top<Step2RecoveryKeyScreen>());
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_FALSE(AppSession::isUnlocked()) << "the recovery-key step creates the account";
  // The choice travels in static members, which outlive the quiz page that has just been replaced:
  // once as the mode and once as the string form used for storage.
  EXPECT_EQ(OnboardingProvider::pendingSetupMode, SetupMode::aiInterview);
  EXPECT_EQ(OnboardingProvider::pendingQuizSetupChoice, QStringLiteral("ai_interview"));
  // Not on the manual path: a plain page without the side panel.
  EXPECT_FALSE(top<Step2RecoveryKeyScreen>()->showsSidePanel());
}

TEST_F(WelcomeQuiz, JustLetMeInMarksEverythingDoneAndOpensTheDashboard) {
  tap("entrySkip");
  EXPECT_EQ(topName(), QStringLiteral("/dashboard"));
  // nullopt means that no step is left open, which reaching the dashboard would not prove by
  // itself.
  EXPECT_EQ(db().dao<OnboardingDao>().getFirstIncompleteStep(), std::nullopt);
  EXPECT_EQ(config(QStringLiteral("welcome_quiz_setup_choice")), QStringLiteral("skip"));
}

// The first click against a credential store that times out once is never
// lost: the busy state shows, then the message; nothing is half made; the
// second click gets in. Both ways into account creation, at two writes.
TEST_F(WelcomeQuiz, AStoreThatTimesOutOnceShowsTheMessageAndTheSecondTryGetsIn) {
  struct Case {
    bool viaPinQuestion;
    const char* failingWrite;
    QString route;
  };
  const Case cases[] = {
      {false, "raw_master_key", QStringLiteral("/dashboard")},
      {false, "account_initialized", QStringLiteral("/dashboard")},
      {true, "raw_master_key", QStringLiteral("step4FinancialSituationScreen")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.viaPinQuestion ? "pin question " : "just let me in ") + c.failingWrite);
    provider.resetApp();
    start(QStringLiteral("/onboarding/welcome"));
    if (c.viaPinQuestion) {
      answerStyle("choiceManual");
      tap("pinRemindLater");
    }
    // Armed after the reset and the answers, so no earlier write of this key can use up the single
    // failure. The first click spends it, and the second can succeed.
    store.failNextWriteOf(QLatin1String(c.failingWrite));
    const char* action = c.viaPinQuestion ? "pinContinue" : "entrySkip";
    // The click only shows the busy state; the store is asked on a later
    // turn, once the window has painted it.
    const int writesBefore = store.writeCount();
    QWidget* target = find(action);
    ASSERT_NE(target, nullptr);
    // click() exists only on QAbstractButton types, so another kind of widget gets a left click in
    // the middle of its area. tap() is not used because the busy state must be read before events
    // are pumped.
    if (auto* button = qobject_cast<QAbstractButton*>(target)) button->click();
    else QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    EXPECT_TRUE(quiz()->busy());
    EXPECT_EQ(store.writeCount(), writesBefore) << "nothing asked during the click";
    if (!c.viaPinQuestion) EXPECT_EQ(quiz()->findChildren<BusySpinner*>().size(), 1);
    // Runs the postponed account creation, which meets the failing write and ends in the message.
    pumpEvents();
    // c refers into the array, so comparing addresses picks out the first row and takes one
    // picture only.
    if (!c.viaPinQuestion && &c == &cases[0]) screenshot(QStringLiteral("quiz_keyring_message"));

    EXPECT_EQ(snackText(), OnboardingProvider::kKeyringNoAnswer);
    ASSERT_NE(quiz(), nullptr) << "the quiz stays";
    EXPECT_FALSE(quiz()->busy());
    EXPECT_FALSE(AppSession::isUnlocked());
    EXPECT_EQ(store.read(QStringLiteral("raw_master_key")), std::nullopt);
    EXPECT_EQ(store.read(QStringLiteral("account_initialized")), std::nullopt);
    EXPECT_FALSE(QFile::exists(workingPath()));
    EXPECT_FALSE(QFile::exists(bundlePath()));

    // Nothing is answered again, so the earlier answers must have survived the failure: in the
    // third row the manual choice still leads to the financial situation step.
    tap(action);
    EXPECT_EQ(topName(), c.route);
    ASSERT_TRUE(AppSession::isUnlocked());
    EXPECT_TRUE(provider.keys().hasRawMasterKey());
    EXPECT_TRUE(provider.isAccountInitialized().isYes());
  }
}

TEST_F(WelcomeQuiz, ComparisonAndBackKeepTheNotSureMark) {
  tap("entrySurvey");
  EXPECT_FALSE(find<QPushButton>("setupContinue")->isEnabled()) << "disabled until a choice is tapped";
  tap("choiceManual");
  EXPECT_EQ(quiz()->controller().step, QuizStep::setupStyle) << "tapping a choice does not advance";
  // Opening the comparison sets the not-sure mark: the end of this test expects "1", while the
  // routing test, which never taps this tile, expects "0". Going back clears the setup choice but
  // must leave the mark alone.
  tap("compareTile");
  tap("compareTile");
  EXPECT_NE(find("comparisonPanel"), nullptr) << "a second tap leaves it open";
  tap("quizBack");
  EXPECT_EQ(quiz()->controller().step, QuizStep::entry);
  EXPECT_FALSE(quiz()->controller().setupChoice);
  answerStyle("choiceManual");
  tap("pinNoPin");
  EXPECT_NE(find("noPinNote"), nullptr);
  tap("pinContinue");
  EXPECT_EQ(config(QStringLiteral("welcome_quiz_picked_not_sure")), QStringLiteral("1"));
}

TEST_F(WelcomeQuiz, RestoreAndHandOffArePushedOnTopAndComeBackToTheEntry) {
  // Taken while the quiz is on top, since quiz() returns null once the restore page covers it. The
  // page stays alive underneath at depth 2.
  WelcomeQuizScreen* below = quiz();
  tap("entryRestore");
  EXPECT_EQ(nav->depth(), 2);
  EXPECT_EQ(topName(), QStringLiteral("/onboarding/restore"));
  EXPECT_EQ(below->controller().setupChoice, SetupChoice::restore);
  nav->pop();
  pumpEvents();
  tap("entryHandoff");
  EXPECT_EQ(topName(), QStringLiteral("mobileHandoffScreen"));
  tap("handoffGoBack");
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_EQ(quiz()->controller().step, QuizStep::entry);
  EXPECT_FALSE(AppSession::isUnlocked()) << "the restore choice is never stored";
}

// The AI interview without a PIN goes through the consent screen; coming back
// from it with the AI left off returns to the PIN question, and choosing a PIN
// then must keep the account the recovery-key step creates.
TEST_F(WelcomeQuiz, RemindMeLaterThenSetAPinNowKeepsTheNewAccount) {
  answerStyle("choiceInterview");
  answerPin("pinRemindLater");
  ASSERT_EQ(topName(), QStringLiteral("stand-in AiConsentLevelScreen"));
  EXPECT_EQ(opened.back().values.value(QStringLiteral("fromOnboarding")), QVariant(true));
  ASSERT_TRUE(AppSession::isUnlocked());
  ASSERT_TRUE(provider.keys().hasRawMasterKey());
  EXPECT_EQ(config(QStringLiteral("welcome_quiz_setup_choice")), QStringLiteral("ai_interview"));
  // Leaves the consent screen with no AI settings written, so the quiz has to return to the PIN
  // question and accept input again.
  nav->pop();
  pumpEvents();
  ASSERT_NE(quiz(), nullptr);
  EXPECT_EQ(quiz()->controller().step, QuizStep::pinAsk);
  EXPECT_FALSE(quiz()->busy());

  answerPin("pinSetNow");
  auto* step = top<Step2RecoveryKeyScreen>();
  ASSERT_NE(step, nullptr);
  tap("writtenDown");
  // The check asks for the last four characters of the key; letters among them are typed in lower
  // case and must still match.
  QTest::keyClicks(step->field(), step->shownKey().right(4).toLower());
  tap("verifyContinue");
  EXPECT_EQ(topName(), QStringLiteral("/onboarding/pin-setup"));

  ASSERT_TRUE(AppSession::isUnlocked());
  EXPECT_FALSE(provider.keys().hasRawMasterKey()) << "the PIN step would reset an account with a raw key";
  EXPECT_TRUE(stepDone(QStringLiteral("recovery_key_shown")));
  EXPECT_EQ(config(QStringLiteral("security_onboarding_enabled")), QStringLiteral("1"));
  EXPECT_EQ(AppSecureStorage(store).read(QStringLiteral("account_initialized")), QStringLiteral("true"));
  // The PIN protects the account that was just created.
  EXPECT_EQ(provider.completePinSetup(QStringLiteral("246810")), std::nullopt);
}

TEST_F(WelcomeQuiz, InterviewReachesTheBuilderOnceTheConsentTurnsTheAiOn) {
  answerStyle("choiceInterview");
  answerPin("pinRemindLater");
  // Written while the consent screen is open, as agreeing there would do. Both values must be in
  // place before pop(), because the quiz picks its next page when it is uncovered.
  db().dao<AppConfigDao>().setValue(QStringLiteral("assistant_provider"), QStringLiteral("gemini"));
  db().dao<AppConfigDao>().setValue(QStringLiteral("ai_statement_tier"), QStringLiteral("2"));
  nav->pop();
  pumpEvents();
  EXPECT_EQ(topName(), QStringLiteral("stand-in FinanceBuilderScreen"));
  EXPECT_EQ(opened.back().values.value(QStringLiteral("preselectMode")).toString(), QStringLiteral("interview"));
  EXPECT_EQ(nav->depth(), 1);
}

// Takes each view at the default size and at 400 by 800. The extra taps bring the comparison panel
// and the no-PIN note into the pictures.
TEST_F(WelcomeQuiz, ScreenshotsOfTheThreeViews) {
  screenshot(QStringLiteral("quiz_entry"));
  screenshot(QStringLiteral("quiz_entry"), {400, 800});
  tap("entrySurvey");
  tap("choiceInterview");
  tap("compareTile");
  screenshot(QStringLiteral("quiz_setup_style"));
  screenshot(QStringLiteral("quiz_setup_style"), {400, 800});
  tap("setupContinue");
  tap("pinNoPin");
  screenshot(QStringLiteral("quiz_pin"));
  screenshot(QStringLiteral("quiz_pin"), {400, 800});
}

}  // namespace
}  // namespace cw::test
