// The setup paths a new user takes, as the program wires them: the welcome
// quiz, the recovery key, the PIN, the AI access level and the AI setup,
// on to the interview.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTest>

#include "core/database/daos/app_config_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "features/ai/finance_builder/components/ai_setup_step/ui/ai_setup_step.h"
#include "features/ai/finance_builder/ui/finance_builder_screen.h"
#include "features/onboarding/ui/ai_consent_level_screen.h"
#include "features/onboarding/ui/step2_recovery_key/step2_recovery_key_screen.h"
#include "features/security/ui/pin_entry_screen.h"
#include "features/security/ui/pin_setup_screen.h"
#include "features/settings/ui/ai_settings_screen.h"
#include "features/settings/ui/components/ai_settings_controls.h"
#include "features/settings/ui/components/cloud_model_section.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/pin_pad.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

class OnboardingPaths : public WiredAppTest {
 protected:
  void SetUp() override {
    WiredAppTest::SetUp();
    // A machine without an account: the quiz creates it.
    provider().resetApp();
    OnboardingProvider::pendingSetupMode = SetupMode::manual;
    OnboardingProvider::pendingQuizSetupChoice.clear();
  }
  void TearDown() override {
    OnboardingProvider::pendingSetupMode = SetupMode::manual;
    OnboardingProvider::pendingQuizSetupChoice.clear();
    WiredAppTest::TearDown();
  }
  template <class T = QWidget>
  T* onTop(const char* name) {
    QWidget* page = nav->topPage();
    if (!page) return nullptr;
    for (T* w : page->findChildren<T*>(QLatin1String(name)))
      if (w->isVisibleTo(page)) return w;
    return nullptr;
  }
  void tap(const char* name) {
    QWidget* w = onTop(name);
    ASSERT_NE(w, nullptr) << name;
    ASSERT_TRUE(w->isEnabled()) << name;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) button->click();
    else QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    pumpEvents();
  }
  // The vision role on Ollama at the loopback server's address, typed in.
  static void useLocalServer(AiSettingsScreen* settings, const LoopbackHttpServer& local) {
    QComboBox* combo = settings->visionContent()->dropdown()->combo();
    const int index = combo->findData(QStringLiteral("ollama"));
    ASSERT_GE(index, 0);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
    pumpEvents();
    AiOllamaFields* address = settings->visionContent()->addressFields();
    for (auto [edit, text] : {std::pair{address->urlEdit(), QStringLiteral("http://127.0.0.1")},
                              std::pair{address->portEdit(), QString::number(local.port())}}) {
      edit->selectAll();
      QTest::keyClicks(edit, text);
    }
  }
  void screenshot(const QString& name) {
    pumpEvents();
    QDir().mkpath(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/onboarding_paths"));
    nav->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/onboarding_paths/%1.png").arg(name));
  }
  static void typePin(PinPad* pad, const QString& digits) {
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
    QTest::keyClicks(key->field(), key->shownKey().right(4));
    tap("verifyContinue");
    Step3PinSetupScreen* pin = nullptr;
    ASSERT_TRUE(waitFor([&] { return (pin = qobject_cast<Step3PinSetupScreen*>(nav->topPage())) != nullptr; }));
    typePin(pin->enterPad(), QStringLiteral("135790"));
    typePin(pin->confirmPad(), QStringLiteral("135790"));
    ASSERT_TRUE(waitFor([&] { return qobject_cast<AiConsentLevelScreen*>(nav->topPage()) != nullptr; }));
  }
};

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
  // A local model server on loopback.
  LoopbackHttpServer local;
  local.setHandler([](const HttpTestRequest& r) {
    if (r.path == "/api/tags") return HttpTestResponse::json(R"({"models":[{"name":"llama3"}]})");
    return HttpTestResponse::json("{}", 404);
  });
  useLocalServer(settings, local);
  QFuture<bool> tested = settings->testAll();
  ASSERT_TRUE(waitFor(tested));
  ASSERT_TRUE(tested.result());
  settings->save();
  pumpEvents();
  AiSetupStep* interview = nullptr;
  ASSERT_TRUE(waitFor([&] { return (interview = nav->findChild<AiSetupStep*>()) && !interview->loading(); }, 5000))
      << "depth " << nav->depth();
  EXPECT_EQ(nav->depth(), 1);
  EXPECT_TRUE(qobject_cast<FinanceBuilderScreen*>(nav->topPage()));
  EXPECT_EQ(interview->model().screen, InterviewScreen::interview);
  screenshot(QStringLiteral("pin_path_interview"));
}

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
  EXPECT_EQ(nav->topPage(), consent);
}

TEST_F(OnboardingPaths, ARestartBeforeTheInterviewOffersItAgainAndOneAfterResumesIt) {
  toTheAccessLevel();
  EXPECT_EQ(AppConfigDao(db()).getValue(QStringLiteral("welcome_quiz_setup_choice")), QStringLiteral("ai_interview"));
  auto unlock = [this] {
    nav.reset();
    pumpEvents();
    ASSERT_TRUE(waitFor(provider().lockSession()));
    showNavigator(QStringLiteral("/pin-entry"));
    PinEntryScreen* lock = nullptr;
    ASSERT_TRUE(waitFor([&] { return (lock = qobject_cast<PinEntryScreen*>(nav->topPage())) && lock->pinPad(); }));
    typePin(lock->pinPad(), QStringLiteral("135790"));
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
  EXPECT_EQ(interview->model().activeTab, 1);

  // A user who went the manual way from the level chooser is not sent back.
  AppConfigDao(db()).remove(QStringLiteral("ai_interview_draft"));
  OnboardingDao(db()).markComplete(QStringLiteral("financial_situation"));
  unlock();
  EXPECT_EQ(nav->topPage()->objectName(), QStringLiteral("step6BankAccountScreen"));
}

}  // namespace
}  // namespace cw::test
