/*
 * Drives the PIN setup screen with clicks and digits and checks what it saves and where it goes
 * next. The fixture replaces the navigation, reschedule and enrolment callbacks with recorders,
 * while a save still reaches the provider unless a test asks for a failure. A test that saves a
 * PIN first opens an account, then calls show(), types, and waits for nav to fill, because the
 * save ends later than the key press. The pending onboarding choices are static members of
 * OnboardingProvider and outlive a test, so the fixture resets them at both ends.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <memory>

#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/security/recovery_key.h"
#include "features/security/ui/pin_setup_screen.h"
#include "features/security/ui/security_widgets.h"
#include "onboarding/onboarding_fixture.h"
#include "platform/biometric_support.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/theme.h"
#include "support/temp_dir.h"
#include "ui_security/security_ui_support.h"

namespace cw::test {
namespace {

// The last navigation the screen asked for. An empty how means that none has happened yet, which
// is what the waits in the tests poll for.
struct Navigation {
  QString route;
  QVariant arguments;
  QString how;  // "all", "replace" or "back"
};

class PinSetup : public OnboardingTest {
 protected:
  PinSetup() {
    applyTheme(*qApp);
    OnboardingProvider::pendingSetupMode = SetupMode::manual;
    OnboardingProvider::pendingQuizSetupChoice.clear();
    OnboardingProvider::pendingRestorePinSetup = false;
    services = pinSetupServicesFor(provider, store, biometrics, [this] { ++reschedules; });
    // The callback is copied before it is replaced, so the wrapper can count the call and still
    // pass it on. Calling the member from inside the wrapper would call the wrapper again.
    auto save = services.completePinSetup;
    services.completePinSetup = [this, save](const QString& pin) {
      ++saves;
      // A forced failure returns the message without calling the provider, so nothing is stored,
      // but the attempt still counts in saves.
      return failNextSave ? std::optional<QString>(OnboardingProvider::kPinSetupFailed) : save(pin);
    };
    services.saveKeyForBiometric = [this] { ++enrolments; };
    services.replaceAll = [this](const QString& route, const QVariant& args) { nav = {route, args, "all"}; };
    services.replaceWith = [this](QWidget*, const QString& route) { nav = {route, {}, "replace"}; };
    services.goBack = [this](QWidget*) { nav = {{}, {}, "back"}; };
  }
  ~PinSetup() override {
    OnboardingProvider::pendingSetupMode = SetupMode::manual;
    OnboardingProvider::pendingQuizSetupChoice.clear();
    OnboardingProvider::pendingRestorePinSetup = false;
  }

  // A failed ASSERT leaves only this helper, so the calling test goes on and fails later.
  void openAccount() { ASSERT_EQ(provider.completeRecoverySetup(generateRecoveryKey()), std::nullopt); }

  // Can be called again in one test: the new screen is built first, and the old one is destroyed
  // by the assignment.
  void show(bool fromSettings, bool isReset) {
    screen = std::make_unique<Step3PinSetupScreen>(services, fromSettings, isReset);
    screen->resize(1280, 800);
    screen->show();
    pumpEvents();
  }

  std::optional<QString> config(const QString& key) {
    return AppSession::current()->database().dao<AppConfigDao>().getValue(key);
  }

  // Starts without support, so the flow ends without the biometric offer unless a case switches it
  // on.
  FakeBiometricSupport biometrics{false};
  PinSetupServices services;
  std::unique_ptr<Step3PinSetupScreen> screen;
  Navigation nav;
  int reschedules = 0;
  int saves = 0;
  int enrolments = 0;
  bool failNextSave = false;
};

TEST_F(PinSetup, ConfirmationRulesAndCommonPinWarning) {
  openAccount();
  show(true, false);
  using Phase = Step3PinSetupScreen::Phase;

  // The length rule shows before anything is typed, on both pads.
  for (PinPad* pad : {screen->enterPad(), screen->confirmPad()}) {
    EXPECT_EQ(pad->lengthHint(), QStringLiteral("Use 6 to 9 digits."));
    // isHidden asks for the button's own flag and not whether its page is showing, so it can be
    // used on the confirmation pad too.
    EXPECT_FALSE(pad->continueButton()->isHidden());
  }
  EXPECT_FALSE(screen->enterPad()->continueButton()->isEnabled());

  // Six digits wait for Continue; a common PIN is warned about and accepted.
  clickDigits(screen->enterPad(), "123456");
  EXPECT_EQ(screen->phase(), Phase::enter);
  QTest::mouseClick(screen->enterPad()->continueButton(), Qt::LeftButton);
  EXPECT_EQ(screen->phase(), Phase::confirm);
  Snackbar* warning = Snackbar::current(screen.get());
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->text(), Step3PinSetupScreen::kCommonPinWarning);
  EXPECT_TRUE(screen->confirmPad()->isVisibleTo(screen.get()));

  // A mismatch clears only the confirmation; the first PIN still counts.
  enterPin(screen->confirmPad(), "654321");
  EXPECT_EQ(screen->phase(), Phase::confirm);
  EXPECT_EQ(screen->errorText(), Step3PinSetupScreen::kMismatch);
  EXPECT_EQ(screen->confirmPad()->count(), 0);
  EXPECT_EQ(saves, 0);

  // A failed save starts over from the first PIN with the message.
  failNextSave = true;
  enterPin(screen->confirmPad(), "123456");
  // The save ends after the key press has returned, so the phase counts only once saving() is
  // false as well.
  ASSERT_TRUE(waitFor([&] { return !screen->saving() && screen->phase() == Phase::enter; }));
  EXPECT_EQ(screen->errorText(), OnboardingProvider::kPinSetupFailed);
  EXPECT_EQ(screen->enterPad()->count(), 0);
  EXPECT_TRUE(nav.how.isEmpty());

  // Nine digits complete by themselves; from the settings the screen closes.
  failNextSave = false;
  // clickDigits does not press Continue, so the step to the confirmation comes from the ninth
  // digit alone.
  clickDigits(screen->enterPad(), "975318642");
  ASSERT_EQ(screen->phase(), Phase::confirm);
  clickDigits(screen->confirmPad(), "975318642");
  ASSERT_TRUE(waitFor([&] { return !nav.how.isEmpty(); }));
  EXPECT_EQ(nav.how, "back");
  // One save was made to fail and one went through; the mismatch never reached the callback.
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(config("welcome_quiz_completed"), std::nullopt);

  // The key is now wrapped under the new PIN.
  wait(provider.keeper().closeSession());
  EXPECT_EQ(provider.unlock("975318642"), std::nullopt);
}

TEST_F(PinSetup, WhereTheStepGoesAfterThePinIsSet) {
  // One way into the screen and the navigation it must end in. fromSettings and isReset go to the
  // constructor, while mode and restoreFlag are copied into the provider's pending values before
  // the screen is built.
  struct Case {
    const char* name;
    bool fromSettings;
    bool isReset;
    SetupMode mode;
    bool restoreFlag;
    bool biometrics;
    Navigation expected;
  };
  // Arguments are compared as whole values, so a map with a missing or an extra entry fails the
  // case.
  const QVariantMap onboarding{{"fromOnboarding", true}};
  const Case cases[] = {
      {"settings with biometrics", true, false, SetupMode::manual, false, true, {{}, {}, "back"}},
      {"reset", false, true, SetupMode::manual, false, false, {"/onboarding/financial-situation", {}, "all"}},
      {"after a restore", false, false, SetupMode::manual, true, false, {"/dashboard", {}, "all"}},
      {"manual onboarding", false, false, SetupMode::manual, false, false,
       {"/onboarding/financial-situation", {}, "replace"}},
      {"interview", false, false, SetupMode::aiInterview, false, false,
       {"/ai/finance-builder/consent-level", onboarding, "all"}},
      {"builder", false, false, SetupMode::aiBuilder, false, false,
       {"/ai/finance-builder", QVariantMap{{"fromOnboarding", true}, {"preselectMode", "chatbot"}}, "all"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without an empty store and a cleared session, openAccount would run on top of the account
    // from the case before.
    AppSession::clear();
    store.deleteAll();
    openAccount();
    // Five failures start the lockout, so a remaining time of zero at the end proves that the flow
    // cleared it.
    for (int i = 0; i < 5; ++i) PinLockout(store).recordFailure();
    OnboardingProvider::pendingSetupMode = c.mode;
    OnboardingProvider::pendingRestorePinSetup = c.restoreFlag;
    OnboardingProvider::pendingQuizSetupChoice = QStringLiteral("manual");
    biometrics.setSupported(c.biometrics);
    // The waits below take a filled how as finished, so the result of the last case must go first.
    nav = {};
    enrolments = 0;
    show(c.fromSettings, c.isReset);
    enterPin(screen->enterPad(), "24681357");
    enterPin(screen->confirmPad(), "24681357");
    if (c.biometrics) {
      ASSERT_TRUE(waitFor([&] { return screen->phase() == Step3PinSetupScreen::Phase::biometric; }));
      EXPECT_TRUE(nav.how.isEmpty()) << "the offer comes first";
      QTest::mouseClick(screen->findChild<QPushButton*>("pinSetupContinue"), Qt::LeftButton);
      EXPECT_EQ(enrolments, 1);
    }
    ASSERT_TRUE(waitFor([&] { return !nav.how.isEmpty(); }));
    EXPECT_EQ(nav.how, c.expected.how);
    EXPECT_EQ(nav.route, c.expected.route);
    EXPECT_EQ(nav.arguments, c.expected.arguments);
    EXPECT_FALSE(OnboardingProvider::pendingRestorePinSetup);
    // Both sides are truth values: the reset case expects zero seconds left, and in the other
    // cases the lockout must still be running.
    EXPECT_EQ(PinLockout(store).remainingSeconds() == 0, c.isReset) << "only the reset clears the lockout";
    // Only the onboarding paths store the quiz answer.
    const bool onboardingPath = !c.fromSettings && !c.isReset && !c.restoreFlag;
    // A key without a row compares unequal to "1", so one line covers both the stored and the
    // unstored answer.
    EXPECT_EQ(config("welcome_quiz_completed") == QStringLiteral("1"), onboardingPath);
    EXPECT_EQ(OnboardingProvider::pendingQuizSetupChoice.isEmpty(), onboardingPath);
    if (onboardingPath) {
      EXPECT_EQ(config("welcome_quiz_setup_choice"), QStringLiteral("manual"));
    }
  }
}

// Nothing is typed here: showing the screen is enough to make it reset the app and leave for the
// welcome page.
TEST_F(PinSetup, OnboardingRouteStartsOverForAnAccountWithoutSecurity) {
  int resets = 0;
  services.hasRawMasterKey = [] { return true; };
  services.resetApp = [&resets] { ++resets; };
  show(false, false);
  ASSERT_TRUE(waitFor([&] { return !nav.how.isEmpty(); }));
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(nav.route, "/onboarding/welcome");
  EXPECT_EQ(nav.how, "all");
}

TEST_F(PinSetup, SidePanelOnlyOnTheManualPathFromNineHundredPixels) {
  services.progressPanel = [] { return new QLabel("progress"); };
  show(false, false);
  EXPECT_TRUE(screen->showsProgressPanel());
  // show() opened the screen at 1280 pixels, so the two widths lie on either side of the limit.
  screen->resize(800, 700);
  pumpEvents();
  EXPECT_FALSE(screen->showsProgressPanel());
  OnboardingProvider::pendingSetupMode = SetupMode::aiBuilder;
  // The new screen is 1280 pixels wide again, so the missing panel comes from the mode and not
  // from the width.
  show(false, false);
  EXPECT_FALSE(screen->showsProgressPanel());
  EXPECT_EQ(screen->findChild<QLabel*>("pageTitle")->text(), "Set a PIN");
}

// Writes an image for people to look at; the test checks only that it can be saved. Four digits
// leave the pad partly filled, below the minimum of six.
TEST_F(PinSetup, ScreenshotAtDesktopSize) {
  openAccount();
  show(false, true);
  const QString out = QDir(QCoreApplication::applicationDirPath()).filePath("screenshots");
  QDir().mkpath(out);
  clickDigits(screen->enterPad(), "1357");
  EXPECT_TRUE(screen->grab().save(out + "/pin_setup_reset.png"));
}

}  // namespace
}  // namespace cw::test
