/*
 * Runs the lock screen on a locked account and follows it to each outcome: a route after the
 * unlock, a lockout, a request for the recovery key, or the pad again after an error. The fixture
 * prepares the services first and builds the screen in show(), so a test replaces single service
 * functions between the two. Navigation and recovery are recorded instead of carried out. Two
 * kinds of time are in play: the visible countdown runs on a shortened real tick, while the stored
 * lockout follows the fixture's clock, which tests advance by hand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QTest>

#include "app/app_router.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/security/recovery_key.h"
#include "features/security/ui/pin_entry_screen.h"
#include "onboarding/onboarding_fixture.h"
#include "platform/biometric_support.h"
#include "shared/widgets/pin_pad.h"
#include "shared/widgets/theme.h"

#include "support/temp_dir.h"

namespace cw::test {
namespace {


// Keeps the event loop turning for at least this long, in slices of up to 5 ms. It suits checks
// that something does not happen, where there is no condition to wait for.
void pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Holds the services, the screen under test and counters for what the screen asked of them.
class LockScreen : public OnboardingTest {
 protected:
  LockScreen() {
    applyTheme(*qApp);
    services = pinEntryServicesFor(provider, store, biometrics, [this] { ++reschedules; });
    // Shortens the countdown's tick, so that a lockout of 30 displayed seconds passes quickly.
    services.tickMs = 20;
    // The original is copied first so that the wrapper does not call itself. Counting comes before
    // the call, which means refused attempts are counted too.
    auto unlockOnce = services.unlock;
    services.unlock = [this, unlockOnce](const QString& pin) {
      ++unlockCalls;
      return unlockOnce(pin);
    };
    // Only notes the route. It stays empty until the screen asks to leave, which is what the tests
    // wait for.
    services.replaceWith = [this](const QString& route, const QVariant& arguments) {
      routed = route;
      routedArguments = arguments;
    };
    services.showRecovery = [this](PinEntryScreen&) { ++recoveryOpened; };
  }

  // A recovery-key account, locked; with a PIN unless `pin` is empty.
  void lockedAccount(const QString& pin) {
    // The helper is void because the ASSERT macros return without a value.
    ASSERT_EQ(provider.completeRecoverySetup(generateRecoveryKey()), std::nullopt);
    if (!pin.isEmpty()) {
      ASSERT_EQ(provider.completePinSetup(pin), std::nullopt);
    }
    // The setup calls leave a session open; it has to be closed before there is anything to
    // unlock.
    wait(provider.keeper().closeSession());
    ASSERT_FALSE(AppSession::isUnlocked());
  }

  // Builds a fresh screen on each call and drops the previous one, so changes to the services have
  // to be made before it. The tests still wait for the pad, since the short pump does not promise
  // that the startup questions are answered.
  void show() {
    screen = std::make_unique<PinEntryScreen>(services);
    screen->resize(1280, 800);
    screen->show();
    pump(30);
  }

  // A visible pad is not enough, as the screen may still be working on an attempt. isVisibleTo()
  // asks about the pad relative to the screen.
  bool padShown() const { return screen->pinPad()->isVisibleTo(screen.get()) && !screen->busy(); }
  QLabel* lockoutText() const { return screen->findChild<QLabel*>("pinEntryLockout"); }
  QPushButton* button(const char* name) const { return screen->findChild<QPushButton*>(name); }

  // Expects digits only: digitValue() gives -1 for other characters, and the result picks the key.
  void clickDigits(const QString& digits) {
    for (QChar c : digits) QTest::mouseClick(screen->pinPad()->digitKey(c.digitValue()), Qt::LeftButton);
  }
  // Waits for the attempt to end, the pad or the lockout text back.
  void settle() {
    ASSERT_TRUE(waitFor([&] { return !screen->busy() && (padShown() || lockoutText()->isVisibleTo(screen.get())); }));
  }

  FakeBiometricSupport biometrics{false};
  PinEntryServices services;
  // Declared after the biometrics and the services, so it is destroyed before them.
  std::unique_ptr<PinEntryScreen> screen;
  int reschedules = 0;
  int unlockCalls = 0;
  int recoveryOpened = 0;
  QString routed;
  QVariant routedArguments;
};

TEST_F(LockScreen, WrongPinsLockOutAndTheRightPinRoutesAfterTheCountdown) {
  lockedAccount("123456");
  services.tickMs = 100;  // time to read the first label
  show();
  ASSERT_TRUE(waitFor([&] { return padShown(); }));
  EXPECT_EQ(button("pinEntryRecovery")->text(), "Forgot PIN?");
  EXPECT_TRUE(button("pinEntryBiometric")->isHidden());

  // Four wrong PINs, by clicks and Continue and by the keyboard and Enter.
  for (int i = 0; i < 4; ++i) {
    // Six digits do not submit themselves, so each round needs its own Continue or Return.
    if (i % 2 == 0) {
      clickDigits("999999");
      QTest::mouseClick(screen->pinPad()->continueButton(), Qt::LeftButton);
    } else {
      QTest::keyClicks(screen.get(), "999999");
      QTest::keyClick(screen.get(), Qt::Key_Return);
    }
    settle();
    EXPECT_EQ(screen->errorText(), "Incorrect PIN. Please try again.");
    EXPECT_EQ(screen->pinPad()->count(), 0) << "the pad starts empty after a failure";
    EXPECT_TRUE(padShown());
  }
  EXPECT_EQ(unlockCalls, 4);

  // The fifth replaces the pad by the 30-second lockout text, which counts down.
  QTest::keyClicks(screen.get(), "999999");
  // Key_Enter is the keypad's key and Key_Return the main one; with the rounds above, both are
  // covered.
  QTest::keyClick(screen.get(), Qt::Key_Enter);
  settle();
  EXPECT_FALSE(padShown());
  EXPECT_EQ(lockoutText()->text(), "Too many attempts. Try again in 30 seconds.");
  EXPECT_TRUE(button("pinEntryRecovery")->isVisibleTo(screen.get()));
  // Below 30 means at least one tick has passed, above 0 that the text is still up, so the label
  // is read in the middle of the countdown.
  ASSERT_TRUE(waitFor([&] { return screen->lockoutSecondsLeft() < 30 && screen->lockoutSecondsLeft() > 0; }));
  EXPECT_EQ(lockoutText()->text(),
            QString("Too many attempts. Try again in %1 seconds.").arg(screen->lockoutSecondsLeft()));
  ASSERT_TRUE(waitFor([&] { return padShown(); }));
  EXPECT_EQ(screen->lockoutSecondsLeft(), 0);

  // The pad came back after the shortened ticks, but the stored lockout goes by the fixture's
  // clock. 31,000 ms puts that one second past the 30, so the right PIN is not refused.
  clock.advance(31'000);
  QTest::keyClicks(screen.get(), "123456");
  QTest::keyClick(screen.get(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return !routed.isEmpty(); }));
  EXPECT_TRUE(AppSession::isUnlocked());
  EXPECT_EQ(routed, "/onboarding/financial-situation");
  EXPECT_FALSE(routedArguments.isValid());
  // Still 1 after five failures and one success, so the callback belongs to the successful unlock.
  EXPECT_EQ(reschedules, 1);
}

TEST_F(LockScreen, NineDigitPinCompletesByItselfAndEnterAfterwardsStartsNothing) {
  lockedAccount("123456789");
  show();
  ASSERT_TRUE(waitFor([&] { return padShown(); }));
  // One digit below the length at which the pad submits by itself.
  QTest::keyClicks(screen.get(), "12345678");
  EXPECT_EQ(unlockCalls, 0) << "8 digits wait for Enter or the 9th";
  QTest::keyClick(screen.get(), Qt::Key_9);
  // Both presses come right after the ninth digit has started the attempt. Had either begun
  // another, the count below would be above 1.
  QTest::keyClick(screen.get(), Qt::Key_Return);
  QTest::keyClick(screen.get(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return !routed.isEmpty(); }));
  EXPECT_EQ(unlockCalls, 1);
  EXPECT_TRUE(AppSession::isUnlocked());
}

TEST_F(LockScreen, PostUnlockRoutes) {
  struct Case {
    const char* name;
    // Runs while a session is open, since the first case writes to the session's database.
    std::function<void()> prepare;
    QString route;
    QVariant arguments;
  };
  const std::vector<Case> cases{
      {"unfinished interview",
       [] { AppSession::current()->database().dao<AppConfigDao>().setValue("ai_interview_draft", QString("{}")); },
       "/ai/finance-builder", QVariantMap{{"fromOnboarding", true}}},
      {"all steps done", [this] { provider.markAllStepsComplete(); }, "/dashboard", {}},
  };
  lockedAccount("123456");
  // Both cases use the same account, and nothing here undoes the first one's draft before the
  // second.
  for (const Case& c : cases) {
    // Unlocked through the provider and not the screen, just to let prepare() change the account;
    // it is locked again before the screen is shown.
    ASSERT_EQ(provider.unlock("123456"), std::nullopt);
    c.prepare();
    wait(provider.keeper().closeSession());
    // Has to be empty again, or the wait below would end on the route of the case before.
    routed.clear();
    show();
    ASSERT_TRUE(waitFor([&] { return padShown(); }));
    QTest::keyClicks(screen.get(), "123456");
    QTest::keyClick(screen.get(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return !routed.isEmpty(); })) << c.name;
    EXPECT_EQ(routed, c.route) << c.name;
    // The second case expects an invalid QVariant, that is, a route without arguments.
    EXPECT_EQ(routedArguments, c.arguments) << c.name;
  }
}

TEST_F(LockScreen, AccountWithoutSecurityUnlocksByItself) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  wait(provider.keeper().closeSession());
  show();
  ASSERT_TRUE(waitFor([&] { return !routed.isEmpty(); }));
  EXPECT_EQ(routed, "/onboarding/financial-situation");
  EXPECT_TRUE(AppSession::isUnlocked());
  // The unlock by PIN was not used at all: the stored key opened the account.
  EXPECT_EQ(unlockCalls, 0);
}

TEST_F(LockScreen, NoPinAccountAsksForTheRecoveryKey) {
  lockedAccount(QString());
  show();
  ASSERT_TRUE(waitFor([&] { return screen->pinMissing(); }));
  auto* text = screen->findChild<QLabel*>("pinEntryNoPin");
  EXPECT_TRUE(text->isVisibleTo(screen.get()));
  EXPECT_EQ(text->text(), "No PIN set - use your recovery key to unlock.");
  EXPECT_FALSE(screen->pinPad()->isVisibleTo(screen.get()));
  QPushButton* recovery = button("pinEntryRecovery");
  EXPECT_EQ(recovery->text(), "Unlock with Recovery Key");
  QTest::mouseClick(recovery, Qt::LeftButton);
  EXPECT_EQ(recoveryOpened, 1);
  // Typed although the pad is hidden. The pump then gives an attempt time to start, so that a
  // count of 0 means something.
  QTest::keyClicks(screen.get(), "123456");
  QTest::keyClick(screen.get(), Qt::Key_Return);
  pump(30);
  EXPECT_EQ(unlockCalls, 0);
}

TEST_F(LockScreen, StartingDuringALockoutCountsDownAndRetriesWindowsHello) {
  lockedAccount("123456");
  // Each round makes a new PinLockout, so the five failures add up in the store and not in the
  // object.
  for (int i = 0; i < 5; ++i) PinLockout(store).recordFailure();
  clock.advance(5'000);  // 25 s left
  biometrics.setSupported(true);
  int helloPrompts = 0;
  services.hasBiometricKey = [] { return QtFuture::makeReadyFuture(true); };
  services.loadKeyForBiometric = [&] {
    // The prompts are counted to tell apart the one at the start, the one at the end of the
    // countdown and the one from the button: 1, 2 and 3.
    ++helloPrompts;
    return KeyBytes();  // the user cancels
  };
  show();
  ASSERT_TRUE(waitFor([&] { return helloPrompts == 1; }));
  EXPECT_TRUE(screen->biometricEnrolled());
  EXPECT_TRUE(button("pinEntryBiometric")->isVisibleTo(screen.get()));
  EXPECT_EQ(button("pinEntryBiometric")->text(), "Use biometrics");
  ASSERT_TRUE(waitFor([&] { return lockoutText()->isVisibleTo(screen.get()); }));
  // At most 25, because ticks may have passed before this line. The label is compared with the
  // text for the current value for the same reason.
  EXPECT_LE(screen->lockoutSecondsLeft(), 25);
  EXPECT_EQ(lockoutText()->text(), PinEntryScreen::lockoutLabel(screen->lockoutSecondsLeft()));
  EXPECT_FALSE(padShown());

  ASSERT_TRUE(waitFor([&] { return padShown(); }));
  EXPECT_EQ(helloPrompts, 2) << "again when the countdown reaches 0";
  EXPECT_TRUE(screen->errorText().isEmpty()) << "a cancelled prompt shows nothing";

  QTest::mouseClick(button("pinEntryBiometric"), Qt::LeftButton);
  EXPECT_EQ(helloPrompts, 3);
}

// Below 60 the label counts seconds. From 60 on it counts minutes, rounded up: 60 gives "1
// minute", 61 already gives 2 minutes and 300 gives 5.
TEST_F(LockScreen, LockoutLabels) {
  const std::vector<std::pair<int, QString>> cases{
      {30, "Too many attempts. Try again in 30 seconds."}, {59, "Too many attempts. Try again in 59 seconds."},
      {60, "Too many attempts. Try again in 1 minute."},   {61, "Too many attempts. Try again in 2 minutes."},
      {300, "Too many attempts. Try again in 5 minutes."},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(PinEntryScreen::lockoutLabel(seconds), text) << seconds;
}

TEST_F(LockScreen, HangingStoreQuestionsFallBackToTheirDefaults) {
  lockedAccount("123456");
  // Unfinished promises: the questions never answer.
  QPromise<bool> rawKey, biometric, wrapped;
  QPromise<int> lockout;
  // Asked one after another, four questions of 40 ms each take 160 ms; the wait of more than 200
  // ms below covers them all.
  services.storageTimeoutMs = 40;
  services.hasRawMasterKey = [&] { return rawKey.future(); };
  services.lockoutSeconds = [&] { return lockout.future(); };
  services.hasBiometricKey = [&] { return biometric.future(); };
  services.hasWrappedMasterKey = [&] { return wrapped.future(); };
  QElapsedTimer started;
  started.start();
  show();
  ASSERT_TRUE(waitFor([&] { return started.elapsed() > 200; }));
  EXPECT_TRUE(padShown());
  EXPECT_FALSE(screen->pinMissing()) << "a PIN counts as set";
  EXPECT_FALSE(screen->biometricEnrolled());
  EXPECT_EQ(screen->lockoutSecondsLeft(), 0);
  EXPECT_FALSE(AppSession::isUnlocked());

  // A late answer changes nothing.
  rawKey.start();
  // True would mean that an unwrapped key exists, the case in which the screen unlocks by itself.
  // After the timeout it must no longer do so.
  rawKey.addResult(true);
  rawKey.finish();
  pump(30);
  EXPECT_FALSE(screen->busy());

  // The PIN still works; the lockout read after a failure falls back to 0 too.
  QTest::keyClicks(screen.get(), "111111");
  QTest::keyClick(screen.get(), Qt::Key_Return);
  settle();
  EXPECT_EQ(screen->errorText(), "Incorrect PIN. Please try again.");
  QTest::keyClicks(screen.get(), "123456");
  QTest::keyClick(screen.get(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return !routed.isEmpty(); }));
  // The screen belongs to the fixture and outlives these local promises, so the ones still open
  // are finished before they go out of scope.
  for (QPromise<bool>* p : {&biometric, &wrapped}) {
    p->start();
    p->finish();
  }
  lockout.start();
  lockout.finish();
}

TEST_F(LockScreen, UnexpectedErrorsLeaveTheBusyState) {
  lockedAccount("123456");
  // Both replacements throw from the call itself instead of returning a failed future, so the
  // screen has to catch at the call.
  services.hasRawMasterKey = []() -> QFuture<bool> { throw SecureStorageError("store gone"); };
  services.unlock = [this](const QString&) -> QFuture<std::optional<QString>> {
    ++unlockCalls;
    throw FormatError("wrapped_master_key is not hex");
  };
  show();
  ASSERT_TRUE(waitFor([&] { return padShown(); }));
  QTest::keyClicks(screen.get(), "123456");
  QTest::keyClick(screen.get(), Qt::Key_Return);
  settle();
  EXPECT_EQ(unlockCalls, 1);
  EXPECT_EQ(screen->errorText(), PinEntryScreen::kUnexpectedError);
  // The exception's own text is internal detail and must not reach the user.
  EXPECT_FALSE(screen->errorText().contains("hex"));
  EXPECT_TRUE(routed.isEmpty());
}

TEST_F(LockScreen, RegisteredForThePinEntryRouteWithScreenshot) {
  lockedAccount("123456");
  PinEntryServices routedServices = services;
  routedServices.replaceWith = nullptr;  // through the root navigator
  registerPinEntryScreen(routedServices);
  {
    // The inner block destroys the navigator and its pages before the screen is unregistered.
    AppNavigator nav;
    nav.resize(1280, 800);
    nav.show();
    nav.pushNamed("/pin-entry");
    // A QPointer, as the navigator may delete this page when the next one replaces it; the pointer
    // then turns null.
    QPointer<PinEntryScreen> lock = qobject_cast<PinEntryScreen*>(nav.topPage());
    ASSERT_TRUE(lock);
    // Placeholder pages carry this property. Its absence shows that the registered screen was
    // built.
    EXPECT_FALSE(lock->property(kPlaceholderProperty).isValid());
    ASSERT_TRUE(waitFor([&] { return lock->pinPad()->isVisibleTo(lock); }));
    // Two digits make the screenshot show a partly filled pad. The other four, typed afterwards,
    // complete "123456".
    QTest::keyClicks(lock, "12");
    pump(30);
    QDir().mkpath(COINWREN_TEST_OUTPUT_DIR);
    EXPECT_TRUE(nav.grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/pin_entry_1280x800.png")));
    QTest::keyClicks(lock, "3456");
    QTest::keyClick(lock, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return nav.topPage() && nav.topPage() != lock.data(); }));
    // The next page is a placeholder here, and its property names the route it was opened for.
    EXPECT_EQ(nav.topPage()->property(kPlaceholderProperty).toString(), "/onboarding/financial-situation");
  }
  AppRouter::unregisterScreen("PinEntryScreen");
}

}  // namespace
}  // namespace cw::test
