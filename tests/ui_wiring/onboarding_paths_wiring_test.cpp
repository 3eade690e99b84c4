// The setup paths a new user takes, as the program wires them: the welcome
// quiz, the recovery key, the PIN, the AI access level and the AI setup,
// on to the interview.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "features/ai/data/ai_model_registry.h"
#include "features/ai/finance_builder/components/ai_setup_step/ui/ai_setup_step.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/onboarding/ui/ai_consent_level_screen.h"
#include "features/onboarding/ui/step2_recovery_key/step2_recovery_key_screen.h"
#include "features/onboarding/ui/step9_ai_setup/step9_ai_setup_screen.h"
#include "features/security/ui/pin_entry_screen.h"
#include "features/security/ui/pin_setup_screen.h"
#include "features/settings/ui/ai_settings_screen.h"
#include "features/settings/ui/components/ai_settings_controls.h"
#include "features/settings/ui/components/cloud_model_section.h"
#include "shared/widgets/api_key_guide.h"
#include "shared/widgets/card_frame.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/pin_pad.h"
#include "support/local_model_server.h"
#include "support/shown_widgets.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

// Walks the onboarding pages as a user would, by tapping widgets found by object name on the
// navigator's top page, and then checks the page reached and what was stored. The first fixture
// resets the app so that the quiz creates the account, and its toTheAccessLevel helper carries a
// test through quiz, recovery key and PIN. The second fixture, further down, marks the earlier
// manual steps complete and enters at the categories step to reach the AI setup step. Model
// requests go to a loopback server whose handler must be set before a test asks it anything. Pages
// change asynchronously, so most steps wait for the next page before touching it.
class OnboardingPaths : public WiredAppTest {
 protected:
  void SetUp() override {
    WiredAppTest::SetUp();
    // A machine without an account: the quiz creates it.
    provider().resetApp();
    // Both fields are static and outlive a test, so a choice left by an earlier one would steer
    // this quiz.
    OnboardingProvider::pendingSetupMode = SetupMode::manual;
    OnboardingProvider::pendingQuizSetupChoice.clear();
  }
  void TearDown() override {
    // Cleared again for the tests that run later in the same process.
    OnboardingProvider::pendingSetupMode = SetupMode::manual;
    OnboardingProvider::pendingQuizSetupChoice.clear();
    WiredAppTest::TearDown();
  }
  template <class T = QWidget>
  T* onTop(const char* name) {
    // Gives null when the top page shows no such widget of type T.
    return shownChild<T>(nav->topPage(), name);
  }
  void tap(const char* name) { tapShown(nav->topPage(), name); }
  // The vision role on Ollama at the loopback server's address, typed in.
  static void useLocalServer(AiSettingsScreen* settings, const LoopbackHttpServer& local) {
    QComboBox* combo = settings->visionContent()->dropdown()->combo();
    const int index = combo->findData(QStringLiteral("ollama"));
    // findData gives -1 for a provider that isn't listed; stopping here keeps that index from
    // clearing the selection.
    ASSERT_GE(index, 0);
    combo->setCurrentIndex(index);
    // setCurrentIndex doesn't emit activated, which QComboBox sends only for a user's choice, so a
    // page listening for it would miss the change without this line.
    Q_EMIT combo->activated(index);
    pumpEvents();
    AiOllamaFields* address = settings->visionContent()->addressFields();
    for (auto [edit, text] : {std::pair{address->urlEdit(), QStringLiteral("http://127.0.0.1")},
                              std::pair{address->portEdit(), QString::number(local.port())}}) {
      // With the old text selected, the first key replaces it; otherwise the address would be
      // added to whatever the field already held.
      edit->selectAll();
      QTest::keyClicks(edit, text);
    }
  }
  void screenshot(const QString& name) {
    pumpEvents();
    // QPixmap::save doesn't create folders, so the path is made first; mkpath also succeeds when
    // it already exists.
    QDir().mkpath(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/onboarding_paths"));
    nav->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/onboarding_paths/%1.png").arg(name));
  }
  static void typePin(PinPad* pad, const QString& digits) {
    // Each character becomes a click on its own key, so "135790" is six clicks, followed by
    // Continue to submit.
    for (QChar c : digits) QTest::mouseClick(pad->digitKey(c.digitValue()), Qt::LeftButton);
    QTest::mouseClick(pad->continueButton(), Qt::LeftButton);
    pumpEvents();
  }
  // Quiz (interview, PIN now), recovery key and PIN: the level chooser follows.
  void toTheAccessLevel() {
    showNavigator(QStringLiteral("/onboarding/welcome"));
    tap("entrySurvey");
    tap("choiceInterview");
    tap("setupContinue");
    tap("pinSetNow");
    tap("pinContinue");
    auto* key = qobject_cast<Step2RecoveryKeyScreen*>(nav->topPage());
    ASSERT_NE(key, nullptr);
    tap("writtenDown");
    // The page asks for the end of the key it shows: for a key ending in 7KQ2, those four
    // characters are typed.
    QTest::keyClicks(key->field(), key->shownKey().right(4));
    tap("verifyContinue");
    Step3PinSetupScreen* pin = nullptr;
    ASSERT_TRUE(waitFor([&] { return (pin = qobject_cast<Step3PinSetupScreen*>(nav->topPage())) != nullptr; }));
    // Six digits, the shortest PIN that the pad's "6 to 9 digits" rule accepts. The confirm pad
    // must get the same ones.
    typePin(pin->enterPad(), QStringLiteral("135790"));
    typePin(pin->confirmPad(), QStringLiteral("135790"));
    ASSERT_TRUE(waitFor([&] { return qobject_cast<AiConsentLevelScreen*>(nav->topPage()) != nullptr; }));
  }
};

TEST_F(OnboardingPaths, TheSurveyKeyAndPinStepsSayOneThingAtATime) {
  showNavigator(QStringLiteral("/onboarding/welcome"));
  tap("entrySurvey");
  // Looks the card up afresh on each call, so the width is that of the card shown now. The widths
  // tell three states apart: 1 for recommended, 0 beside another choice, 2 for chosen.
  auto border = [this] { return onTop<CardFrame>("choiceInterview")->borderWidth(); };
  EXPECT_EQ(border(), 1) << "the recommended card is marked while nothing is chosen";
  tap("choiceChatbot");
  EXPECT_EQ(border(), 0) << "beside another choice it would read as chosen too";
  screenshot(QStringLiteral("survey_other_choice"));
  tap("choiceInterview");
  EXPECT_EQ(border(), 2);
  tap("setupContinue");
  tap("pinSetNow");
  tap("pinContinue");

  // A PIN was just chosen: the key is not offered as the alternative to one.
  auto* key = qobject_cast<Step2RecoveryKeyScreen*>(nav->topPage());
  ASSERT_NE(key, nullptr);
  // Stays empty if no visible label matches. The first expectation below then fails, while the
  // second alone would pass on an empty text.
  QString about;
  for (auto* label : key->findChildren<QLabel*>())
    if (label->isVisibleTo(key) && label->text().contains(QStringLiteral("master encryption"))) about = label->text();
  EXPECT_TRUE(about.contains(QStringLiteral("only way back in"))) << about.toStdString();
  EXPECT_FALSE(about.contains(QStringLiteral("PIN is optional"))) << about.toStdString();
  tap("writtenDown");
  // Continue is tapped with the field still empty, to get the message for missing input and not
  // the one for a mismatch.
  tap("verifyContinue");
  auto error = [this] {
    auto* label = onTop<QLabel>("recoveryKeyError");
    return label ? label->text() : QString();
  };
  EXPECT_EQ(error(), QStringLiteral("Enter the last 4 characters of your recovery key.")) << "nothing typed is no mismatch";
  const QString lastFour = key->shownKey().right(4);
  // Picks an entry that is sure to be wrong: AAAA, unless the key itself happens to end in AAAA,
  // in which case BBBB.
  QTest::keyClicks(key->field(), lastFour == QStringLiteral("AAAA") ? QStringLiteral("BBBB") : QStringLiteral("AAAA"));
  tap("verifyContinue");
  EXPECT_EQ(error(), QStringLiteral("Doesn't match - check your notes and try again"));
  // The right characters are typed without clearing the field here, so the step goes on only if
  // the failed check left the field ready to take them.
  QTest::keyClicks(key->field(), lastFour);
  tap("verifyContinue");

  // Too few digits: the rule once, in red, in the line it already held; the keypad stays put.
  Step3PinSetupScreen* pin = nullptr;
  ASSERT_TRUE(waitFor([&] { return (pin = qobject_cast<Step3PinSetupScreen*>(nav->topPage())) != nullptr; }));
  pumpEvents();
  PinPad* pad = pin->enterPad();
  // Collects each visible label that mentions digits. Comparing the whole list checks the count as
  // well as the wording: a hint with a separate error beside it would give two entries and fail.
  auto shownMessages = [pad] {
    QStringList out;
    for (auto* label : pad->findChildren<QLabel*>())
      if (label->isVisibleTo(pad) && label->text().contains(QStringLiteral("digits"))) out << label->text();
    return out;
  };
  EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Use 6 to 9 digits.")});
  // Measured in the navigator's coordinates before the error shows, so a shift of the keypad or of
  // anything around it is noticed afterwards.
  const QPoint keyAt = pad->digitKey(1)->mapTo(nav.get(), QPoint());
  // Four digits, two short of the minimum, submitted with Return instead of the Continue button.
  for (QChar c : QStringLiteral("1357")) QTest::mouseClick(pad->digitKey(c.digitValue()), Qt::LeftButton);
  QTest::keyClick(pad, Qt::Key_Return);
  pumpEvents();
  EXPECT_EQ(shownMessages(), QStringList{QStringLiteral("Use 6 to 9 digits.")});
  // The list above still holds one message, so this visible error label has to be the one that
  // carries it.
  EXPECT_TRUE(pad->findChild<QLabel*>(QStringLiteral("pinError"))->isVisibleTo(pad));
  EXPECT_EQ(pad->digitKey(1)->mapTo(nav.get(), QPoint()), keyAt);
  screenshot(QStringLiteral("pin_too_few_digits"));
}

// Follows the whole AI path: access level, provider settings tested against a local server, save,
// and then the interview as the only page left.
TEST_F(OnboardingPaths, ThePinPathLeadsFromTheAiSettingsToTheInterview) {
  toTheAccessLevel();
  EXPECT_EQ(nav->depth(), 1) << "the PIN step leaves nothing below the level chooser";
  auto* consent = qobject_cast<AiConsentLevelScreen*>(nav->topPage());
  consent->select(2);
  consent->confirm();
  pumpEvents();
  AiSettingsScreen* settings = nullptr;
  ASSERT_TRUE(waitFor([&] { return (settings = qobject_cast<AiSettingsScreen*>(nav->topPage())) != nullptr; }));
  ASSERT_TRUE(settings->fromOnboarding());
  // A local model server on loopback that answers the roles' requests.
  LoopbackHttpServer local;
  // The handler is in place before the server's address is typed, so a request made while the
  // fields change would already be answered.
  local.setHandler([](const HttpTestRequest& r) { return localModelAnswer(r, {"llama3"}); });
  useLocalServer(settings, local);
  // Two checks on purpose: the wait shows that the tests finished, the result that they passed.
  // result() would block on a future that hasn't finished.
  QFuture<bool> tested = settings->testAll();
  ASSERT_TRUE(waitFor(tested));
  ASSERT_TRUE(tested.result());
  settings->save();
  pumpEvents();
  AiSetupStep* interview = nullptr;
  // The step is a widget inside the builder screen and not the top page itself, so the whole
  // navigator is searched. Its model is read only after loading has ended.
  ASSERT_TRUE(waitFor([&] { return (interview = nav->findChild<AiSetupStep*>()) && !interview->loading(); }, 5000))
      << "depth " << nav->depth();
  // The pages used on the way must be gone, so that going back can't return to the settings or the
  // level chooser.
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_TRUE(qobject_cast<FinanceBuilderScreen*>(nav->topPage()));
  EXPECT_EQ(interview->model().screen, InterviewScreen::interview);
  screenshot(QStringLiteral("pin_path_interview"));
}

// Leaving the settings by going back must uncover the level chooser, not restart it or drop the
// user out of the setup.
TEST_F(OnboardingPaths, AnAiSettingsPageLeftUnsavedKeepsTheLevelChooser) {
  toTheAccessLevel();
  auto* consent = qobject_cast<AiConsentLevelScreen*>(nav->topPage());
  consent->select(3);
  consent->confirm();
  pumpEvents();
  ASSERT_TRUE(waitFor([&] { return qobject_cast<AiSettingsScreen*>(nav->topPage()) != nullptr; }));
  // The page goes without a provider saved: the user chooses again.
  nav->pop();
  ASSERT_TRUE(waitFor([&] { return qobject_cast<AiConsentLevelScreen*>(nav->topPage()) != nullptr; }));
  pumpEvents();
  EXPECT_EQ(nav->depth(), 1);
  // Compares pointers: the chooser has to be the same object as before, kept below the settings
  // page, and not a new one.
  EXPECT_EQ(nav->topPage(), consent);
}

// Three restarts in one test, each with different stored progress: none, an interview draft, and a
// finished manual step. The order matters, because each part builds on what the one before it left
// in the database.
TEST_F(OnboardingPaths, ARestartBeforeTheInterviewOffersItAgainAndOneAfterResumesIt) {
  toTheAccessLevel();
  // The quiz's answer must already be stored, since the restart below destroys the pages that took
  // it.
  EXPECT_EQ(AppConfigDao(db()).getValue(QStringLiteral("welcome_quiz_setup_choice")), QStringLiteral("ai_interview"));
  // Plays a restart inside the process: the pages are destroyed, the session is closed, and a new
  // navigator starts at the PIN page. Page pointers taken before a call are dangling after it.
  auto unlock = [this] {
    // The pages go first, so none of them is alive when the session closes under it.
    nav.reset();
    pumpEvents();
    ASSERT_TRUE(waitFor(provider().keeper().closeSession()));
    showNavigator(QStringLiteral("/pin-entry"));
    PinEntryScreen* lock = nullptr;
    ASSERT_TRUE(waitFor([&] { return (lock = qobject_cast<PinEntryScreen*>(nav->topPage())) && lock->pinPad(); }));
    typePin(lock->pinPad(), QStringLiteral("135790"));
    // Needs both: an unlocked session, and a top page that is no longer the PIN page, as the
    // checks that follow read the page that comes after it.
    ASSERT_TRUE(waitFor([&] { return AppSession::isUnlocked() && !qobject_cast<PinEntryScreen*>(nav->topPage()); },
                        20000));
    pumpEvents();
  };
  unlock();
  // Not yet reached: the interview's way in, not the manual steps.
  auto* consent = qobject_cast<AiConsentLevelScreen*>(nav->topPage());
  ASSERT_NE(consent, nullptr) << nav->topPage()->objectName().toStdString();
  EXPECT_EQ(nav->depth(), 1);

  // Reached once: the interview's draft brings it back as it was.
  AppConfigDao(db()).setValue(QStringLiteral("assistant_provider"), QStringLiteral("ollama"));
  AppConfigDao(db()).setValue(QStringLiteral("ai_statement_tier"), QStringLiteral("2"));
  AppConfigDao(db()).setValue(QStringLiteral("ai_interview_draft"),
                              QStringLiteral(R"({"screen":"interview","activeTab":1,"highestUnlockedTab":1,"tabs":[]})"));
  unlock();
  AiSetupStep* interview = nullptr;
  ASSERT_TRUE(waitFor([&] { return (interview = nav->findChild<AiSetupStep*>()) && !interview->loading(); }, 5000));
  EXPECT_EQ(interview->model().screen, InterviewScreen::interview);
  // The draft names tab 1, not the first tab, so this shows that the stored position was read.
  EXPECT_EQ(interview->model().activeTab, 1);

  // A user who went the manual way from the level chooser is not sent back.
  AppConfigDao(db()).remove(QStringLiteral("ai_interview_draft"));
  OnboardingDao(db()).markComplete(QStringLiteral("financial_situation"));
  unlock();
  EXPECT_EQ(nav->topPage()->objectName(), QStringLiteral("step6BankAccountScreen"));
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

// The AI setup step of the manual path, reached from the categories step
// through the level chooser, with a local model server on loopback.
class AiSetupStepPaths : public WiredAppTest {
 protected:
  void SetUp() override {
    WiredAppTest::SetUp();
    // The handler reads chatStatus at each request, so a test can make the server fail and recover
    // without setting a new handler.
    local.setHandler([this](const HttpTestRequest& r) {
      // Only POST requests get the error status. The model list is fetched with GET and keeps
      // working, so a test can choose a model on a server that then refuses to run it.
      if (r.method == "POST" && chatStatus != 200) return HttpTestResponse::json("{}", chatStatus);
      return localModelAnswer(r, {"qwen2-vl-7b", "llama-3.2-3b"});
    });
  }
  QWidget* shownOnTop(const char* name) { return shownChild(nav->topPage(), name); }
  void click(const char* name) { tapShown(nav->topPage(), name); }
  QString labelText(const char* name) {
    // qobject_cast passes null through, so a label that isn't shown reads as an empty text, just
    // like one without words.
    auto* label = qobject_cast<QLabel*>(shownOnTop(name));
    return label ? label->text() : QString();
  }
  // Every step before the categories done, then on through the level chooser.
  Step9AiSetupScreen* toTheAiSetupStep() {
    // With the earlier steps marked complete, the categories step is the next one due, and
    // skipping it leads to the level chooser.
    OnboardingDao steps(db());
    for (const char* k : {"financial_situation", "income_type", "first_bank_account", "credit_cards_setup",
                          "subscriptions_setup", "savings_goals_setup", "loans_setup", "investment_accounts_setup"})
      steps.markComplete(QString::fromLatin1(k));
    showNavigator(QStringLiteral("/onboarding/categories-setup"));
    click("stepSkip");
    AiConsentLevelScreen* consent = nullptr;
    // gtest's fatal assertions need a function that returns void, so this one records the failure
    // and then returns null by hand. Callers check for null.
    EXPECT_TRUE(waitFor([&] { return (consent = qobject_cast<AiConsentLevelScreen*>(nav->topPage())) != nullptr; }));
    if (!consent) return nullptr;
    consent->select(2);
    consent->confirm();
    Step9AiSetupScreen* step = nullptr;
    // Waits for the page and also for its own check to end, because its state isn't settled while
    // checking is set.
    EXPECT_TRUE(waitFor([&] {
      step = qobject_cast<Step9AiSetupScreen*>(nav->topPage());
      return step && !step->state().checking;
    }));
    pumpEvents();
    return step;
  }
  // The provider picked in the step's drop-down.
  bool choose(const QString& provider) {
    auto* providers = qobject_cast<QComboBox*>(shownOnTop("aiProviderDropdown"));
    if (!providers) return false;
    // An unlisted provider gives -1, which clears the drop-down; the method then returns false and
    // the caller's assertion stops the test.
    const int index = providers->findData(provider);
    providers->setCurrentIndex(index);
    Q_EMIT providers->activated(index);
    pumpEvents();
    return index >= 0;
  }
  void testAllAndWait(Step9AiSetupScreen* step) {
    // The wait would pass at once if neither flag were set yet, so the click has to raise them
    // before it returns.
    click("testAll");
    ASSERT_TRUE(waitFor([&] { return !step->state().visionTesting && !step->state().chatTesting; }));
    pumpEvents();
  }
  void screenshot(const QString& name) {
    pumpEvents();
    QDir().mkpath(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/onboarding_paths"));
    nav->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/onboarding_paths/%1.png").arg(name));
  }
  std::optional<QString> config(const QString& key) { return AppConfigDao(db()).getValue(key); }
  QString snackbarText() const {
    Snackbar* bar = Snackbar::current(nav.get());
    return bar ? bar->text() : QString();
  }

  LoopbackHttpServer local;
  int chatStatus = 200;  // what the model requests get
};

// Starts from settings already stored, so the step has to show the server and allow Continue
// without anything being typed.
TEST_F(AiSetupStepPaths, AServerSavedInTheSettingsIsShownTestedAndKept) {
  // What saving Ollama in the settings leaves, and a custom storage location asked for.
  AppConfigDao settings(db());
  const QString port = QString::number(local.port());
  // Each role keeps its own address: the first round writes ollama_url and ollama_port, the second
  // assistant_ollama_url and assistant_ollama_port.
  for (const QString prefix : {"", "assistant_"}) {
    settings.setValue(prefix + "ollama_url", QStringLiteral("http://127.0.0.1"));
    settings.setValue(prefix + "ollama_port", port);
  }
  settings.setValue(QStringLiteral("vision_provider"), QStringLiteral("ollama"));
  settings.setValue(QStringLiteral("assistant_provider"), QStringLiteral("ollama"));
  // With this set, Continue must lead to the sync folder step at the end of the test.
  settings.setValue(QStringLiteral("custom_db_location_enabled"), QStringLiteral("1"));
  Step9AiSetupScreen* step = toTheAiSetupStep();
  ASSERT_NE(step, nullptr);

  auto* providers = qobject_cast<QComboBox*>(shownOnTop("aiProviderDropdown"));
  ASSERT_NE(providers, nullptr);
  EXPECT_EQ(providers->currentText(), QStringLiteral("Ollama (Local)"));
  EXPECT_EQ(step->keyField()->text(), QStringLiteral("http://127.0.0.1:") + port);
  EXPECT_EQ(step->keyField()->echoMode(), QLineEdit::Normal) << "an address is not a password";
  EXPECT_EQ(shownOnTop("showKey"), nullptr);
  EXPECT_TRUE(shownOnTop("aiSetupContinue")->isEnabled());
  EXPECT_EQ(shownOnTop("connectionHint"), nullptr) << "no call to test while Continue is enabled";

  testAllAndWait(step);
  EXPECT_TRUE(step->state().visionPassed && step->state().chatPassed) << snackbarText().toStdString();
  EXPECT_EQ(labelText("visionStatus"), QStringLiteral("Vision: Connected"));
  EXPECT_EQ(labelText("chatStatus"), QStringLiteral("AI Chat: Connected"));
  // Each role made its own request: the statement's picture, then the chat task.
  ASSERT_EQ(local.requests().size(), 2u);
  for (const HttpTestRequest& r : local.requests()) EXPECT_EQ(r.path, QByteArray("/api/generate"));
  // The order counts here: the vision request comes first, the chat request second.
  EXPECT_TRUE(carriesPicture(local.requests()[0]));
  EXPECT_TRUE(local.requests()[1].body.contains("banana"));
  screenshot(QStringLiteral("ai_setup_saved_local_server"));

  click("aiSetupContinue");
  ASSERT_TRUE(waitFor([&] { return nav->topPage()->objectName() == QStringLiteral("step10SyncFolderScreen"); }));
  pumpEvents();
  EXPECT_EQ(nav->topPage()->objectName(), QStringLiteral("step10SyncFolderScreen"));
  // Continue leaves the address split as it was stored, with the port under its own key and not
  // folded into the URL.
  EXPECT_EQ(config(QStringLiteral("ollama_port")), port);
  EXPECT_EQ(config(QStringLiteral("assistant_ollama_url")), QStringLiteral("http://127.0.0.1"));
  // The address stands in the field that other providers use for a key, so this makes sure it
  // wasn't stored as a secret.
  EXPECT_FALSE(provider().secureStorage().read(QStringLiteral("vision_api_key_ollama")).has_value());
}

// LM Studio has no model of its own to fall back on: the step lists the
// server's models, as the settings page does, and the one picked is what the
// tests ask and what both roles keep, so Home finds nothing to set up.
TEST_F(AiSetupStepPaths, ATypedLocalServerIsTestedAgainstItsAddressAndStoredForBothRoles) {
  // Set before the step opens. The model list still loads, because the status applies to POST
  // requests only.
  chatStatus = 503;
  Step9AiSetupScreen* step = toTheAiSetupStep();
  ASSERT_NE(step, nullptr);
  ASSERT_TRUE(choose(QStringLiteral("lmstudio")));
  EXPECT_EQ(step->keyField()->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(step->keyField()->placeholderText(), QStringLiteral("http://localhost:1234"));
  const QString address = QStringLiteral("http://127.0.0.1:") + QString::number(local.port());
  // Typed key by key into an empty field, as one address that the step later splits into URL and
  // port.
  QTest::keyClicks(step->keyField(), address);
  AiOllamaModelPicker* picker = step->localModelPicker();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(picker->isVisible());
  // An address alone isn't enough here: Continue stays off until a model is picked.
  EXPECT_FALSE(shownOnTop("aiSetupContinue")->isEnabled()) << "no model chosen yet";
  EXPECT_EQ(labelText("saveHint"), QStringLiteral("Select a model to continue."));
  picker->fetchButton()->click();
  // Two entries, because the handler set in SetUp offers two models. On failure the fetch error is
  // printed as the reason.
  ASSERT_TRUE(waitFor([&] { return !step->state().fetchingModels && picker->combo()->count() == 2; }))
      << step->state().fetchError.value_or(QString()).toStdString();
  pumpEvents();
  ASSERT_FALSE(local.requests().empty());
  EXPECT_EQ(local.requests().back().path, QByteArray("/v1/models"));
  // Index 1 is the second model offered. Picking it rather than the first shows that the choice is
  // used, not a default.
  picker->combo()->setCurrentIndex(1);
  Q_EMIT picker->combo()->activated(1);
  pumpEvents();
  EXPECT_EQ(step->state().model, QStringLiteral("llama-3.2-3b"));
  click("saveApiSettings");

  testAllAndWait(step);
  EXPECT_FALSE(step->state().chatPassed);
  EXPECT_EQ(snackbarText(), QStringLiteral("Chat failed - lmstudio returned HTTP 503."));
  // The server recovers and the same step is tested again, so the earlier failure must not stick.
  chatStatus = 200;
  testAllAndWait(step);
  EXPECT_TRUE(step->state().visionPassed && step->state().chatPassed) << snackbarText().toStdString();
  // Covers the refused requests too: each POST of both rounds has to name the picked model. The
  // list request is left out because it is a GET.
  for (const HttpTestRequest& r : local.requests())
    if (r.method == "POST") EXPECT_TRUE(r.body.contains("llama-3.2-3b")) << r.body.left(200).toStdString();
  screenshot(QStringLiteral("ai_setup_typed_local_server"));

  click("aiSetupContinue");
  // The save finishes some time after the click. The stored provider is taken as the sign that the
  // other values below are there as well.
  ASSERT_TRUE(waitFor([&] { return config(QStringLiteral("vision_provider")) == QStringLiteral("lmstudio"); }));
  for (const QString prefix : {"", "assistant_"}) {
    EXPECT_EQ(config(prefix + "lmstudio_url"), QStringLiteral("http://127.0.0.1"));
    EXPECT_EQ(config(prefix + "lmstudio_port"), QString::number(local.port()));
  }
  // The key names differ from those of the address: the vision role's model is under
  // vision_lmstudio_model, while its URL is under plain lmstudio_url.
  for (const QString role : {"vision_", "assistant_"})
    EXPECT_EQ(config(role + "lmstudio_model"), QStringLiteral("llama-3.2-3b"));
  EXPECT_EQ(AiModelRegistry::checkModelHealth(), std::nullopt) << "Home's model check is satisfied";
}

// An LM Studio server that asks for a key: the step has the key field the
// settings page has, lists the models with the key typed, tests with it and
// keeps it for both roles.
TEST_F(AiSetupStepPaths, ALocalServerThatAsksForAKeyGetsItOnThisStep) {
  // Replaces the handler from SetUp, so chatStatus has no effect in this test. The key is demanded
  // for the model list as well as for the model requests.
  local.setHandler([](const HttpTestRequest& r) {
    if (r.header("authorization") != "Bearer lm-secret")
      return HttpTestResponse::json(R"({"error":"unauthorized"})", 401);
    return localModelAnswer(r, {"qwen2-vl-7b", "llama-3.2-3b"});
  });
  Step9AiSetupScreen* step = toTheAiSetupStep();
  ASSERT_NE(step, nullptr);
  ASSERT_TRUE(choose(QStringLiteral("lmstudio")));
  // With LM Studio chosen, keyField takes the server's address; the key itself goes into
  // serverKeyField.
  QTest::keyClicks(step->keyField(), QStringLiteral("http://127.0.0.1:") + QString::number(local.port()));
  QLineEdit* key = step->serverKeyField();
  ASSERT_NE(key, nullptr);
  ASSERT_TRUE(key->isVisible()) << "the key field of the settings page";
  EXPECT_EQ(key->echoMode(), QLineEdit::Password);
  EXPECT_EQ(labelText("serverKeyHint"),
            QStringLiteral("Only when the LM Studio server asks for one. It is sent to that server only."));

  // Without the key the server refuses the list; with it, it lists its models.
  AiOllamaModelPicker* picker = step->localModelPicker();
  picker->fetchButton()->click();
  // The request count is part of the condition because fetchingModels is also false before a fetch
  // has begun; the flag alone could end the wait too early.
  ASSERT_TRUE(waitFor([&] { return local.requests().size() == 1 && !step->state().fetchingModels; }));
  pumpEvents();
  EXPECT_EQ(picker->combo()->count(), 0);
  EXPECT_TRUE(step->state().fetchError.has_value());
  key->setFocus();
  QTest::keyClicks(key, QStringLiteral("lm-secret"));
  // The same button is used again after the refusal, so the new fetch must pick up the key just
  // typed and clear the way for the list.
  picker->fetchButton()->click();
  ASSERT_TRUE(waitFor([&] { return !step->state().fetchingModels && picker->combo()->count() == 2; }))
      << step->state().fetchError.value_or(QString()).toStdString();
  EXPECT_EQ(local.requests().back().header("authorization"), "Bearer lm-secret");
  picker->combo()->setCurrentIndex(0);
  Q_EMIT picker->combo()->activated(0);
  pumpEvents();
  click("saveApiSettings");
  testAllAndWait(step);
  EXPECT_TRUE(step->state().visionPassed && step->state().chatPassed) << snackbarText().toStdString();
  screenshot(QStringLiteral("ai_setup_local_server_key"));

  click("aiSetupContinue");
  ASSERT_TRUE(waitFor([&] { return config(QStringLiteral("vision_provider")) == QStringLiteral("lmstudio"); }));
  // The key goes to the secure storage once for each role, under separate names, so either role
  // can reach the server without the other.
  EXPECT_EQ(provider().secureStorage().read(QStringLiteral("vision_api_key_lmstudio")), QStringLiteral("lm-secret"));
  EXPECT_EQ(provider().secureStorage().read(QStringLiteral("assistant_api_key_lmstudio")), QStringLiteral("lm-secret"));
  EXPECT_EQ(AiModelRegistry::checkModelHealth(), std::nullopt);
}

// Goes through the first manual page without asking for a storage folder, comes back, and turns
// the switch on. The folder step, by then recorded as done, has to be offered after all.
TEST_F(AiSetupStepPaths, AStorageFolderAskedForOnTheLockedPageBringsBackTheSyncFolderStep) {
  showNavigator(QStringLiteral("/onboarding/financial-situation"));
  QTest::mouseClick(shownOnTop("comfort_getting_the_hang"), Qt::LeftButton);
  pumpEvents();
  click("financialContinue");
  // Waits for any other page, since the test needs only to have left this one before it checks the
  // stored step.
  ASSERT_TRUE(waitFor([&] { return nav->topPage()->objectName() != QStringLiteral("step4FinancialSituationScreen"); }));
  // Without a custom location the folder step is completed without having been shown. This is the
  // state that the switch must undo later.
  ASSERT_TRUE(OnboardingDao(db()).getStep(QStringLiteral("sync_folder_setup"))->completed == 1);
  // Back on the saved page, only the storage switch can change.
  nav->pop();
  pumpEvents();
  ASSERT_EQ(nav->topPage()->objectName(), QStringLiteral("step4FinancialSituationScreen"));
  // The page was saved before, so Continue has to store the changed switch even though the other
  // answers stay as they were.
  click("customLocationSwitch");
  click("financialContinue");
  EXPECT_EQ(config(QStringLiteral("custom_db_location_enabled")), QStringLiteral("1"));
  // The AI setup step leads on to the folder choice the switch promised.
  showNavigator(QStringLiteral("/onboarding/sync-folder"));
  pumpEvents();
  EXPECT_EQ(nav->topPage()->objectName(), QStringLiteral("step10SyncFolderScreen"));
  // The page's name alone wouldn't show that a folder can be chosen, so its button is checked too.
  EXPECT_NE(shownOnTop("chooseFolder"), nullptr);
}

}  // namespace
}  // namespace cw::test
