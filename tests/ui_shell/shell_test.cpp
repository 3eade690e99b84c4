/*
 * Tests the route table, the shell's tabs, the start-up decisions, and how the app locks, closes
 * and reports storage trouble. The start-up tests answer a BootstrapScreen's probes by hand and
 * read the route it picks. The AppLocks tests run a whole CoinwrenApp on the onboarding fixture,
 * move a test clock or the lifecycle, and wait for the lock or close to end. A recurring rule is
 * that a save must be in the bundle before the working file disappears, so several tests save
 * during a checkpoint or just before the close and then read the bundle back. Lock and close
 * finish on later turns of the event loop, hence the waits between steps.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QWheelEvent>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "app/app_router.h"
#include "app/bootstrap_screen.h"
#include "app/coinwren_app.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/storage/data_keeper.h"
#include "core/utils/app_version.h"
#include "features/settings/ui/settings_services.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "onboarding/onboarding_fixture.h"
#include "platform/secure_storage.h"
#include "shared/widgets/beta_dev_banner.h"
#include "shared/widgets/modal_overlay.h"
#include "support/private_session_bus.h"

namespace cw {
namespace {

using test::waitFor;

// Keeps turning the event loop for the whole time, even when nothing is pending, so timers shorter
// than ms get their chance to fire.
void pumpFor(int ms = 30) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}


TEST(Routes, TableNamesUnknownPageAndStrictArguments) {
  const QStringList names = AppRouter::routeNames();
  // Adding or removing a route means changing this number. The set comparison after it finds a
  // name listed twice, which the count alone would miss.
  EXPECT_EQ(names.size(), 113);
  EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());

  PageRoute unknown = AppRouter::onGenerateRoute({QStringLiteral("/nope"), {}});
  auto* text = unknown.page->findChild<QLabel*>(QStringLiteral("unknownRouteText"));
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "Screen not found: \"/nope\"");
  // onGenerateRoute hands over a page without a parent here, so the test deletes it itself.
  delete unknown.page;
  PageRoute noName = AppRouter::onGenerateRoute({std::nullopt, {}});
  EXPECT_EQ(noName.page->findChild<QLabel*>(QStringLiteral("unknownRouteText"))->text(),
            "Screen not found: \"(no name)\"");
  delete noName.page;

  // Reads one optional flag. The argument must be a map holding a real bool: the text "true" gives
  // false, although QVariant's own conversion would accept it.
  auto openAdd = [](const QVariant& arg) {
    return AppRouter::readArguments({QStringLiteral("/settings/bank-accounts"), arg}).value("openAdd").toBool();
  };
  EXPECT_TRUE(openAdd(QVariantMap{{"openAdd", true}}));
  EXPECT_FALSE(openAdd(QVariantMap{{"openAdd", "true"}}));
  EXPECT_FALSE(openAdd({}));
  EXPECT_FALSE(openAdd(QStringLiteral("x")));

  // Required arguments throw when they are missing or have the wrong type. For the loan payment
  // the balance must be a number: absent fails, the text "5" fails, 5.0 passes.
  EXPECT_THROW(AppRouter::readArguments({QStringLiteral("/disputes/detail"), {}}), RouteArgumentError);
  EXPECT_THROW(AppRouter::readArguments({QStringLiteral("/disputes/detail"), 5}), RouteArgumentError);
  EXPECT_THROW(AppRouter::readArguments({QStringLiteral("/loans/payment"), QVariantMap{{"loanId", "l"}}}),
               RouteArgumentError);
  EXPECT_THROW(AppRouter::readArguments(
                   {QStringLiteral("/loans/payment"), QVariantMap{{"loanId", "l"}, {"currentBalance", "5"}}}),
               RouteArgumentError);
  EXPECT_NO_THROW(AppRouter::readArguments(
      {QStringLiteral("/loans/payment"), QVariantMap{{"loanId", "l"}, {"currentBalance", 5.0}}}));
  // Where the argument is optional, a value of the wrong type is dropped instead of throwing.
  EXPECT_FALSE(AppRouter::readArguments({QStringLiteral("/cc-charges"), 7}).has("id"));
  // The same flag has a different default on each of these routes: true for the first and false
  // for the second, with no arguments given to either.
  EXPECT_TRUE(AppRouter::readArguments({QStringLiteral("/ai/finance-builder-info"), {}}).value("fromOnboarding").toBool());
  EXPECT_FALSE(AppRouter::readArguments({QStringLiteral("/settings/ai"), {}}).value("fromOnboarding").toBool());

  // Only "with request" routes keep their name and arguments.
  PageRoute shell = AppRouter::onGenerateRoute({QStringLiteral("/pin-reset"), {}});
  EXPECT_TRUE(shell.settings.name.isEmpty());
  EXPECT_EQ(shell.page->property(kPlaceholderProperty).toString(), "/pin-reset");
  delete shell.page;
  PageRoute step = AppRouter::onGenerateRoute({QStringLiteral("/onboarding/bank-account"), QVariantMap{{"a", 1}}});
  EXPECT_EQ(step.settings.name, "/onboarding/bank-account");
  EXPECT_EQ(step.settings.arguments.toMap().value("a").toInt(), 1);
  delete step.page;
}

TEST(ShellTabs, NarrowSlotOrder) {
  // Tabs 3 and 4 change places in the narrow layout, tab 0 keeps its slot, and an index past the
  // last tab has no slot at all.
  EXPECT_EQ(mobileSlotForTab(3), 4);
  EXPECT_EQ(mobileSlotForTab(4), 3);
  EXPECT_EQ(mobileSlotForTab(0), 0);
  EXPECT_FALSE(mobileSlotForTab(5).has_value());
}

// The unlock builds only the first tab's screen; each other one is built
// when its tab is first selected, and only once.
TEST(ShellTabs, BuildsEachTabScreenWhenFirstSelected) {
  ShellServices& services = shellServices();
  // Kept and put back at the end, because shellServices() is shared by the tests and the
  // replacement below refers to a local list.
  const std::function<QWidget*(int)> saved = services.tabScreen;
  QList<int> built;
  services.tabScreen = [&built](int tab) -> QWidget* {
    built << tab;
    auto* page = new QLabel(QStringLiteral("tab %1").arg(tab));
    page->setObjectName(QStringLiteral("tabPage%1").arg(tab));
    return page;
  };
  {
    // The inner block ends the shell's life before the saved function returns to the services.
    AppShell shell;
    shell.resize(1280, 800);
    // Constructing the shell is enough to build Home. The other tabs have no page yet, and tabPage
    // gives null for them.
    EXPECT_EQ(built, QList<int>{kTabHome});
    EXPECT_NE(shell.tabPage(kTabHome), nullptr);
    EXPECT_EQ(shell.tabPage(kTabAnalytics), nullptr);
    EXPECT_EQ(shell.findChild<QLabel*>(QStringLiteral("tabPage3")), nullptr);

    shell.selectTab(kTabAnalytics);
    EXPECT_EQ(built, (QList<int>{kTabHome, kTabAnalytics}));
    ASSERT_NE(shell.tabPage(kTabAnalytics), nullptr);
    EXPECT_EQ(shell.tabPage(kTabAnalytics)->objectName(), QStringLiteral("tabPage3"));
    EXPECT_TRUE(shell.tabPage(kTabAnalytics)->isVisibleTo(&shell));

    shell.selectTab(kTabHome);
    shell.selectTab(kTabAnalytics);
    // Going back and forth adds nothing to the list: a tab's page is kept once built.
    EXPECT_EQ(built, (QList<int>{kTabHome, kTabAnalytics}));
    EXPECT_EQ(shell.currentTab(), int(kTabAnalytics));
  }
  services.tabScreen = saved;
}

// Runs a BootstrapScreen on two promises that the test fulfils by hand, and records what the
// screen decided. Call start() first, then answer() in the order in which the screen asks: the
// account, then the data file. A promise takes one outcome, so each scenario needs a fresh
// harness.
struct BootstrapHarness {
  QPromise<StartupProbe> account, dataFile;
  int resets = 0;
  int accountAsks = 0;
  QString routed;
  std::unique_ptr<BootstrapScreen> screen;
  bool failReset = false;
  std::function<std::exception_ptr()> decideDataFolder;
  QString storeHint;

  // The default limits are far longer than any pump here, so a timeout can occur only where a test
  // passes a small limit.
  void start(int accountLimit = 10'000, int dataLimit = 5'000) {
    BootstrapServices s;
    s.decideDataFolder = decideDataFolder;
    s.storeUnreachableHint = storeHint;
    s.isAccountInitialized = [this] {
      ++accountAsks;
      account.start();
      return account.future();
    };
    s.hasDataFile = [this] {
      dataFile.start();
      return dataFile.future();
    };
    s.resetApp = [this] {
      ++resets;
      if (failReset) throw StateError("disk gone");
    };
    s.replaceWith = [this](const QString& r) { routed = r; };
    s.accountTimeoutMs = accountLimit;
    s.dataFileTimeoutMs = dataLimit;
    screen = std::make_unique<BootstrapScreen>(s);
    pumpFor();
  }
  // The pump lets the screen react before the test goes on. After a "yes" for the account, that is
  // when it asks about the data file.
  static void answer(QPromise<StartupProbe>& p, StartupProbe v) {
    p.addResult(v);
    p.finish();
    pumpFor();
  }
};

TEST(Bootstrap, Decisions) {
  {
    // Account and data both present: on to the PIN.
    BootstrapHarness h;
    h.start();
    h.answer(h.account, StartupProbe::yes());
    h.answer(h.dataFile, StartupProbe::yes());
    EXPECT_EQ(h.routed, "/pin-entry");
    EXPECT_EQ(h.resets, 0);
  }
  {
    // An account whose data file is gone: the leftovers are reset once and onboarding starts over.
    BootstrapHarness h;
    h.start();
    h.answer(h.account, StartupProbe::yes());
    h.answer(h.dataFile, StartupProbe::no());
    EXPECT_EQ(h.routed, "/onboarding/welcome");
    EXPECT_EQ(h.resets, 1);
  }
  {
    // With no account, onboarding starts without a reset, and the data file's promise is never
    // answered because its result is not needed.
    BootstrapHarness h;
    h.start();
    h.answer(h.account, StartupProbe::no());
    EXPECT_EQ(h.routed, "/onboarding/welcome");
    EXPECT_EQ(h.resets, 0);
  }
  // A store error or an unreachable chosen folder never resets.
  for (bool storeError : {true, false}) {
    BootstrapHarness h;
    h.start();
    // The store's failure comes at the first probe; the unreachable folder comes at the second,
    // after the account was found.
    if (storeError) {
      h.answer(h.account, StartupProbe::error("keychain locked\nsecond line"));
    } else {
      h.answer(h.account, StartupProbe::yes());
      h.answer(h.dataFile, StartupProbe::error("The data folder you chose cannot be reached right now."));
    }
    EXPECT_EQ(h.resets, 0);
    EXPECT_TRUE(h.routed.isEmpty());
    EXPECT_TRUE(h.screen->errorText().startsWith("Could not start Coinwren.\n\n"));
    // Only the first line of a cause is shown. The keychain error above brings a second line to
    // prove it.
    EXPECT_FALSE(h.screen->errorText().contains("second line"));
  }
}

TEST(Bootstrap, TimeLimits) {
  {
    BootstrapHarness h;
    // The account's limit is 30 ms and nobody answers, so the 80 ms pump passes it.
    h.start(30);
    pumpFor(80);
    EXPECT_EQ(h.screen->errorText(),
              "Could not start Coinwren.\n\nBad state: " + BootstrapScreen::kTimeoutMessage + "\n\nTap Retry to try again.");
    h.answer(h.account, StartupProbe::no());  // a late answer changes nothing
    EXPECT_TRUE(h.routed.isEmpty());
  }
  {
    BootstrapHarness h;
    // Here the data file's probe is the slow one. Its timeout must lead to the PIN and never to a
    // reset, since a disk that takes its time may still hold the user's data.
    h.start(10'000, 30);
    h.answer(h.account, StartupProbe::yes());
    pumpFor(80);
    EXPECT_EQ(h.routed, "/pin-entry") << "a slow disk counts as present";
    EXPECT_EQ(h.resets, 0);
  }
}

TEST(Bootstrap, AStoreOutOfReachShowsAHintAndRetryDecidesTheFolderFirst) {
  const QString hint = "Start the keyring.";
  BootstrapHarness h;
  // One answer for each attempt: the store cannot be reached, the store refuses, and null, which
  // means the folder is decided.
  std::vector<std::exception_ptr> folderAnswers = {
      std::make_exception_ptr(SecureStorageUnreachable("Credential store: reading \"custom_db_location_path\": no bus")),
      std::make_exception_ptr(SecureStorageError("Credential store: reading \"custom_db_location_path\": locked")),
      nullptr};
  h.decideDataFolder = [&folderAnswers] {
    // The last answer stays in the list, so asking again keeps giving null instead of reading from
    // an empty vector.
    std::exception_ptr next = folderAnswers.front();
    if (folderAnswers.size() > 1) folderAnswers.erase(folderAnswers.begin());
    return next;
  };
  h.storeHint = hint;
  h.start();
  // The hint stands between the cause and the retry line, and it appears for
  // SecureStorageUnreachable. The plain SecureStorageError of the second attempt goes without it,
  // though the same hint is configured.
  EXPECT_EQ(h.screen->errorText(), "Could not start Coinwren.\n\nCredential store: reading \"custom_db_location_path\": no bus\n\n" +
                                       hint + "\n\nTap Retry to try again.");
  EXPECT_EQ(h.accountAsks, 0) << "nothing is asked before the data folder is decided";
  // A store that refuses is no case for the hint.
  h.screen->retry();
  EXPECT_EQ(h.screen->errorText(),
            "Could not start Coinwren.\n\nCredential store: reading \"custom_db_location_path\": locked\n\nTap Retry to try "
            "again.");
  EXPECT_EQ(h.accountAsks, 0);
  h.screen->retry();
  // The third attempt gets past the folder, so the old message goes and the two probes follow as
  // in a normal start.
  EXPECT_TRUE(h.screen->errorText().isEmpty());
  h.answer(h.account, StartupProbe::yes());
  h.answer(h.dataFile, StartupProbe::yes());
  EXPECT_EQ(h.routed, "/pin-entry");
  EXPECT_EQ(h.resets, 0);

  // The account probe of a store out of reach carries the hint too.
  BootstrapHarness later;
  // This harness sets no decideDataFolder, so the screen goes on to the account probe, whose
  // failure has to be told apart by its exception type as well.
  later.storeHint = hint;
  later.start();
  later.answer(later.account, StartupProbe::failed(SecureStorageUnreachable("no bus")));
  EXPECT_EQ(later.screen->errorText(), "Could not start Coinwren.\n\nno bus\n\n" + hint + "\n\nTap Retry to try again.");
}

// Puts a CoinwrenApp on top of the onboarding fixture's provider, store and clock. Both start-up
// probes answer "yes" at once, so the app goes to the PIN screen, and the tests open the session
// through the provider instead of typing a PIN.
class AppLocks : public test::OnboardingTest {
 protected:
  std::unique_ptr<CoinwrenApp> makeApp() { return makeApp(provider); }
  // For tests that need a provider with options of their own. Such a provider must be declared
  // before the app so that it is destroyed after it.
  std::unique_ptr<CoinwrenApp> makeApp(OnboardingProvider& over) {
    BootstrapServices boot;
    boot.isAccountInitialized = [] { return QtFuture::makeReadyFuture(StartupProbe::yes()); };
    boot.hasDataFile = [] { return QtFuture::makeReadyFuture(StartupProbe::yes()); };
    boot.resetApp = [] {};
    // The third service is counted, which lets a test check how often a resume rebuilds the
    // schedule.
    auto app = std::make_unique<CoinwrenApp>(CoinwrenApp::Services{over, boot, [this] { ++reschedules; }});
    app->resize(1280, 800);
    app->show();
    pumpFor();
    return app;
  }
  int reschedules = 0;

  // The bootstrap routes on a later turn; a loaded machine needs more than one pump.
  static void waitForBootstrapRoute(CoinwrenApp& app) {
    ASSERT_TRUE(waitFor([&] {
      return app.navigator()->topPage()->property(kPlaceholderProperty).toString() == QLatin1String("/pin-entry");
    }));
  }
};

TEST_F(AppLocks, TimerSlotPauseResumeAndDetach) {
  // Follows the single timer slot through a session: none while locked, inactivity while in use,
  // autoLock while away. The steps build on each other, so their order matters.
  auto app = makeApp();
  waitForBootstrapRoute(*app);
  // Locked: a press starts nothing.
  QTest::mouseClick(app->navigator(), Qt::LeftButton);
  EXPECT_EQ(app->timerKind(), CoinwrenApp::TimerKind::none);

  // The idle timer runs from the unlock, before any press.
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  ASSERT_TRUE(waitFor([&] { return app->timerKind() == CoinwrenApp::TimerKind::inactivity; }));
  // Ten minutes in milliseconds.
  EXPECT_EQ(app->timerIntervalMs(), 600'000);
  QTest::mouseClick(app->navigator(), Qt::LeftButton);
  EXPECT_EQ(app->timerKind(), CoinwrenApp::TimerKind::inactivity);

  // Inactive with a session shows the cover; the portal browser suppresses it.
  AppSession::autoLockSeconds = 300;  // a test window may lose focus to nobody
  portalBrowserOpen = true;
  app->moveTo(AppLifecycle::inactive);
  EXPECT_FALSE(app->privacyShown());
  app->moveTo(AppLifecycle::resumed);
  // Cleared before the second move to inactive, which must show the cover. The flag is global and
  // would also reach into later tests.
  portalBrowserOpen = false;
  app->moveTo(AppLifecycle::inactive);
  EXPECT_TRUE(app->privacyShown());

  // Auto-lock 30: 29.9 s away does not lock and restarts the inactivity timer.
  AppSession::autoLockSeconds = 30;
  const int reschedulesBefore = reschedules;  // the resume above rebuilt the schedule once already
  app->moveTo(AppLifecycle::paused);
  EXPECT_EQ(app->timerKind(), CoinwrenApp::TimerKind::autoLock);
  // The auto-lock time is set in seconds and the timer runs in milliseconds: 30 becomes 30,000.
  EXPECT_EQ(app->timerIntervalMs(), 30'000);
  // The test clock moves only when told to, so the 29.9 s pass without waiting. They are 100 ms
  // short of the limit.
  clock.advance(29'900);
  app->moveTo(AppLifecycle::resumed);
  EXPECT_FALSE(app->privacyShown());
  EXPECT_TRUE(AppSession::isUnlocked());
  EXPECT_EQ(app->timerKind(), CoinwrenApp::TimerKind::inactivity);
  EXPECT_EQ(reschedules, reschedulesBefore + 1);

  // 30 s or more away locks on resume.
  int locksFinished = 0;
  QObject::connect(app.get(), &CoinwrenApp::lockFinished, [&] { ++locksFinished; });
  app->moveTo(AppLifecycle::paused);
  // The time away counts from this second pause, not from the first. Exactly 30,000 ms is already
  // enough to lock.
  clock.advance(30'000);
  app->moveTo(AppLifecycle::resumed);
  ASSERT_TRUE(waitFor([] { return !AppSession::isUnlocked(); }));
  // The lock's end is reported a turn or more later; the next lock must not be taken for it.
  ASSERT_TRUE(waitFor([&] { return locksFinished == 1; }));
  ASSERT_TRUE(waitFor([&] { return app->navigator()->depth() == 1; }));
  EXPECT_EQ(app->timerKind(), CoinwrenApp::TimerKind::none);

  // Auto-lock 0 locks at pause, with dialogs closed and the PIN screen alone.
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  AppSession::autoLockSeconds = 0;
  // Two pages and a dialog are stacked up on purpose: the lock has to clear them, leaving a depth
  // of 1 and no overlay.
  app->navigator()->pushNamed("/dashboard");
  app->navigator()->pushNamed("/settings/tags");
  ModalOverlay::open(app->navigator(), new QLabel("dialog"), OverlayOptions{});
  bool lockDone = false;
  QObject::connect(app.get(), &CoinwrenApp::lockFinished, [&] { lockDone = true; });
  app->moveTo(AppLifecycle::paused);
  ASSERT_TRUE(waitFor([&] { return lockDone; }));
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_EQ(app->navigator()->depth(), 1);
  EXPECT_EQ(app->navigator()->topPage()->property(kPlaceholderProperty).toString(), "/pin-entry");
  EXPECT_TRUE(ModalOverlay::openOverlays(app.get()).isEmpty());
  // Back to resumed before the next part, which begins with a new unlock.
  app->moveTo(AppLifecycle::resumed);

  // Detach closes the session, once the bundle holds its last commit.
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  AppSession::autoLockSeconds = 60;
  app->didChangeAppLifecycleState(AppLifecycle::detached);
  EXPECT_TRUE(waitFor([] { return !AppSession::isUnlocked(); }));
  // The working file goes only after its content is in the bundle, so its absence shows that the
  // detach went all the way.
  EXPECT_FALSE(QFile::exists(workingPath()));
}

TEST_F(AppLocks, IdleLockArmsAtUnlockAndInputPostponesIt) {
  auto app = makeApp();
  waitForBootstrapRoute(*app);
  // A fresh unlock and no input at all: locked after the idle time.
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  ASSERT_TRUE(waitFor([&] { return app->timerKind() == CoinwrenApp::TimerKind::inactivity; }));
  // One second short of the 600 s limit. lockIfDue compares the clock with the last input at once,
  // so the test need not wait for the timer.
  clock.advance(599'000);
  app->lockIfDue();
  EXPECT_TRUE(AppSession::isUnlocked());
  // Now exactly 600 s without input, which is due.
  clock.advance(1'000);
  app->lockIfDue();
  ASSERT_TRUE(waitFor([] { return !AppSession::isUnlocked(); }));

  // A key press or a wheel turn postpones it like a press.
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  ASSERT_TRUE(waitFor([&] { return app->timerKind() == CoinwrenApp::TimerKind::inactivity; }));
  clock.advance(500'000);
  QTest::keyClick(app->navigator(), Qt::Key_A);
  // 500 s and 200 s make 700 s since the unlock, past the limit. Only the key press in between
  // explains that the session is still open.
  clock.advance(200'000);
  app->lockIfDue();
  EXPECT_TRUE(AppSession::isUnlocked()) << "700 s after the unlock, 200 s after the key";
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(app->navigator(), &wheel);
  // Counted from the wheel turn. From the key press it is already 799 s, so without the wheel's
  // effect the session would be locked here.
  clock.advance(599'000);
  app->lockIfDue();
  EXPECT_TRUE(AppSession::isUnlocked());
  clock.advance(1'000);
  app->lockIfDue();
  ASSERT_TRUE(waitFor([] { return !AppSession::isUnlocked(); }));
}

TEST_F(AppLocks, DesktopWindowLeftInactiveLocksAfterTheAutoLockTime) {
  auto app = makeApp();
  waitForBootstrapRoute(*app);
  // Waits for both the app's lifecycle and the window system to agree. Going on after one of them
  // would leave the next loss of focus without effect.
  auto activate = [&] {
    QApplication::setActiveWindow(app.get());
    return waitFor([&] { return app->lifecycle() == AppLifecycle::resumed && app->isActiveWindow(); });
  };
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  ASSERT_TRUE(activate());

  // Our own dialog (the file picker) taking the focus is no leaving, and
  // the window stays visible behind it; from there to another program is.
  AppSession::autoLockSeconds = 0;
  {
    // With an auto-lock of 0 any departure locks at once, so a session that stays open while the
    // dialog has the focus shows that the dialog was not taken for one.
    QDialog dialog(app.get());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(waitFor([&] { return app->lifecycle() == AppLifecycle::inactive; }));
    // Gives a wrongly started lock a turn to run before the session is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(AppSession::isUnlocked());
    EXPECT_FALSE(app->privacyShown()) << "the window behind our own dialog is not covered";
    // No window of this program has the focus now, which stands for another program taking it.
    QApplication::setActiveWindow(nullptr);
    ASSERT_TRUE(waitFor([] { return !AppSession::isUnlocked(); })) << "left from the dialog: locked at once";
    EXPECT_TRUE(app->privacyShown());
  }
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  ASSERT_TRUE(activate());

  // 30 s chosen: 29 s in another program needs no PIN, 40 s does.
  AppSession::autoLockSeconds = 30;
  QApplication::setActiveWindow(nullptr);
  ASSERT_TRUE(waitFor([&] { return app->lifecycle() == AppLifecycle::inactive; }));
  EXPECT_EQ(app->timerKind(), CoinwrenApp::TimerKind::autoLock);
  // 29 s is below the 30 s limit, so coming back finds the session open and the slot returns to
  // inactivity.
  clock.advance(29'000);
  app->lockIfDue();
  ASSERT_TRUE(activate());
  EXPECT_TRUE(AppSession::isUnlocked());
  EXPECT_EQ(app->timerKind(), CoinwrenApp::TimerKind::inactivity);
  QApplication::setActiveWindow(nullptr);
  ASSERT_TRUE(waitFor([&] { return app->lifecycle() == AppLifecycle::inactive; }));
  // A new absence with its own count: 40 s is over the limit, and the earlier 29 s play no part.
  clock.advance(40'000);
  app->lockIfDue();
  ASSERT_TRUE(waitFor([] { return !AppSession::isUnlocked(); }));
  // The session closes before the navigator is back to the PIN screen alone. The next unlock waits
  // for both, so that it does not run into the end of this lock.
  ASSERT_TRUE(waitFor([&] { return app->navigator()->depth() == 1; }));
  ASSERT_TRUE(activate());

  // "Immediately": losing the focus locks at once.
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  AppSession::autoLockSeconds = 0;
  QApplication::setActiveWindow(nullptr);
  ASSERT_TRUE(waitFor([] { return !AppSession::isUnlocked(); }));
  EXPECT_EQ(app->navigator()->topPage()->property(kPlaceholderProperty).toString(), "/pin-entry");
}

TEST_F(AppLocks, ClosingKeepsTheLastWriteInTheBundle) {
  auto app = makeApp();
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  AppSession::autoLockSeconds = 300;
  // Written without asking for a checkpoint, so nothing but the close can bring it into the
  // bundle.
  AppConfigDao(AppSession::current()->database()).setValue("close_probe", QStringLiteral("written"));
  app->close();
  ASSERT_TRUE(waitFor([&] { return app->closeFinished(); }, 20'000));
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_FALSE(app->isVisible());
  EXPECT_FALSE(QFile::exists(workingPath())) << "clean-up removed the working file";
  // The working file is gone, so this unlock has to open the bundle, and the value read next comes
  // from there.
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  EXPECT_EQ(AppConfigDao(AppSession::current()->database()).getValue("close_probe"), QStringLiteral("written"));
}

// Closing while the saves' checkpoint waits for them to pause: the close
// takes it at once, so the bundle holds the last save before the working
// file goes.
TEST_F(AppLocks, ClosingDuringTheSavesQuietPeriodKeepsTheirWritesInTheBundle) {
  // The fixture's options with one change. The provider uses the same store, folders and file
  // system, so it works on the same files.
  OnboardingProvider::Options slow = options();
  slow.checkpointQuietMs = 3'600'000;  // never reached in this test
  OnboardingProvider quiet({store, prefs, folders, fs}, slow);
  auto app = makeApp(quiet);
  ASSERT_EQ(quiet.initializeAccount(), std::nullopt);
  AppSession::autoLockSeconds = 300;
  while (quiet.keeper().isCheckpointRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // The loop above lets any checkpoint already running end, so the request below is for this write
  // alone.
  AppConfigDao(AppSession::current()->database()).setValue("close_probe", QStringLiteral("saved in a burst"));
  quiet.keeper().checkpointAfterSaves();
  // The premise of the test: with an hour's quiet period the checkpoint is still waiting, so
  // whatever reaches the bundle later was put there by the close.
  ASSERT_TRUE(quiet.keeper().isCheckpointDeferred());
  app->close();
  ASSERT_TRUE(waitFor([&] { return app->closeFinished(); }, 20'000));
  EXPECT_FALSE(quiet.keeper().isCheckpointDeferred());
  EXPECT_FALSE(QFile::exists(workingPath())) << "clean-up removed the working file";
  ASSERT_EQ(quiet.unlockWithKey(quiet.keys().loadRawMasterKey()), std::nullopt);
  EXPECT_EQ(AppConfigDao(AppSession::current()->database()).getValue("close_probe"), QStringLiteral("saved in a burst"));
}

// The bundle's rename is held on its worker until the window's thread has
// saved again (the screen stays live while a checkpoint packs): every way
// out keeps that save, in the bundle, before the working file goes.
class HeldRename {
 public:
  // The hook runs on the checkpoint's worker thread. Usage is arm(), an action that starts a
  // checkpoint, reached(), a save on the window's thread, then letGo().
  explicit HeldRename(test::LockableFileSystem& fs) : fs_(fs) {
    fs_.beforeBundleRename = [this] {
      // Taking the flag and clearing it in one step holds one rename for each arm(). The later
      // rename that carries the new save passes straight through; holding it too would stall the
      // lock or the close.
      if (!armed_.exchange(false)) return;
      // Two signals in opposite directions: the first tells the test that the worker has arrived,
      // the second keeps the worker here until letGo().
      entered_.release();
      release_.acquire();
    };
  }
  ~HeldRename() {
    // If an ASSERT ends the test early, a worker may still be waiting here and would never finish.
    // The permits come before the hook is removed, because the waiting lambda uses this object.
    release_.release(8);
    fs_.beforeBundleRename = {};
  }
  // Holds the next rename onto the bundle.
  void arm() { armed_ = true; }
  // The held rename has been reached on its worker.
  bool reached(int timeoutMs = 20'000) {
    // Taking the permit uses it up, so success is remembered in reached_. A second look at the
    // condition would otherwise find no permit and report failure.
    return waitFor([this] { return reached_ = reached_ || entered_.tryAcquire(1, 0); }, timeoutMs);
  }
  void letGo() {
    reached_ = false;
    release_.release();
  }

 private:
  test::LockableFileSystem& fs_;
  // Set on the test's thread and read on the worker, hence atomic. reached_ is touched only by the
  // functions the test itself calls.
  std::atomic<bool> armed_{false};
  bool reached_ = false;
  QSemaphore entered_;
  QSemaphore release_;
};

// Writes first and asks second, so that the checkpoint asked for covers the write.
void saveMarker(OnboardingProvider& over, const QString& value) {
  AppConfigDao(AppSession::current()->database()).setValue(QStringLiteral("marker"), value);
  over.keeper().checkpointAfterSaves();  // as the forms ask after a save
}

TEST_F(AppLocks, ASaveWhileTheLocksBundleIsPackedIsKeptByTheLock) {
  auto app = makeApp();
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  // Checkpoints from creating the account end first; otherwise one of them could be caught by the
  // armed rename in place of the lock's.
  waitCheckpointIdle();
  saveMarker(provider, QStringLiteral("before the lock"));
  HeldRename held(fs);
  held.arm();
  QFuture<void> locked = app->lockNow();
  ASSERT_TRUE(held.reached()) << "the lock's checkpoint never renamed its bundle";
  // The held bundle was packed before this save and cannot contain it. A lock content with that
  // bundle would delete the working file and lose the value; it has to notice the newer commit and
  // pack again.
  saveMarker(provider, QStringLiteral("saved while the lock's bundle was packed"));
  held.letGo();
  ASSERT_TRUE(waitFor([&] { return locked.isFinished(); }, 20'000));
  EXPECT_FALSE(AppSession::isUnlocked());
  // Read from the bundle itself, before any unlock could bring data back from elsewhere.
  EXPECT_EQ(bundleMarker(), QStringLiteral("saved while the lock's bundle was packed"));
  EXPECT_FALSE(QFile::exists(workingPath())) << "the bundle holds its latest commit: the file went";
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  EXPECT_EQ(AppConfigDao(AppSession::current()->database()).getValue("marker"),
            QStringLiteral("saved while the lock's bundle was packed"));
}

// Minimised with an auto-lock time (the window stays unlocked), saves ask
// for their checkpoint after the program's own 2 s quiet period; one lands
// while that checkpoint packs, and the window is closed within the next
// quiet period.
TEST_F(AppLocks, ASaveWhileAPausedWindowsCheckpointPacksIsKeptByTheClose) {
  OnboardingProvider::Options own = options();
  own.checkpointQuietMs = OnboardingProvider::kCheckpointQuietMs;
  // Declared before the app, as the app works with it until its own end.
  OnboardingProvider paused({store, prefs, folders, fs}, own);
  auto app = makeApp(paused);
  ASSERT_EQ(paused.initializeAccount(), std::nullopt);
  AppSession::autoLockSeconds = 300;
  // 300 s of auto-lock keep the session open through the pause, so saves and their checkpoints go
  // on while the window is minimised.
  app->moveTo(AppLifecycle::paused);
  ASSERT_TRUE(AppSession::isUnlocked());
  while (paused.keeper().isCheckpointRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  HeldRename held(fs);
  held.arm();
  saveMarker(paused, QStringLiteral("first save"));
  // The checkpoint starts only after the quiet period, so the wait has to be clearly longer than
  // those 2 s.
  ASSERT_TRUE(held.reached(10'000)) << "the saves' checkpoint never renamed its bundle";
  saveMarker(paused, QStringLiteral("saved while the saves' bundle was packed"));
  held.letGo();
  while (paused.keeper().isCheckpointRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // The second save has asked for a checkpoint of its own, which is still waiting. The close must
  // therefore take it at once and not rely on the bundle just renamed.
  ASSERT_TRUE(paused.keeper().isCheckpointDeferred()) << "closed within the quiet period";
  app->close();
  ASSERT_TRUE(waitFor([&] { return app->closeFinished(); }, 20'000));
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_EQ(bundleMarker(), QStringLiteral("saved while the saves' bundle was packed"));
  EXPECT_FALSE(QFile::exists(workingPath()));
}

// The update installer's exit (the settings' exit) runs the close sequence
// before the event loop ends.
TEST_F(AppLocks, ASaveWhileTheExitsBundleIsPackedIsKeptByTheUpdateInstallersExit) {
  auto app = makeApp();
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  waitCheckpointIdle();
  AppSession::autoLockSeconds = 300;
  saveMarker(provider, QStringLiteral("before the exit"));
  HeldRename held(fs);
  held.arm();
  // An empty std::function would throw when called, so the wiring is checked first.
  ASSERT_TRUE(settingsServices().exitApp);
  settingsServices().exitApp(0);  // what the update row calls once the installer started
  ASSERT_TRUE(held.reached()) << "the exit ran no checkpoint";
  // As with the lock, this save comes after the exit's bundle was packed, so the close sequence
  // must go round once more before it removes the file.
  saveMarker(provider, QStringLiteral("saved while the exit's bundle was packed"));
  held.letGo();
  ASSERT_TRUE(waitFor([&] { return app->closeFinished(); }, 20'000));
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_EQ(bundleMarker(), QStringLiteral("saved while the exit's bundle was packed"));
  EXPECT_FALSE(QFile::exists(workingPath()));
}

// The desktop session ends and its bus goes away: the program's quit
// watcher, wired as main wires it, closes the window, whose close runs the
// keeper's; a save made just before (its checkpoint still waiting for the
// program's own 2 s quiet period) is in the bundle when the working file goes.
TEST_F(AppLocks, ALostSessionBusClosesThroughTheKeeperWithTheLastSaveInTheBundle) {
  QString whyNot;
  std::unique_ptr<test::PrivateSessionBus> bus = test::PrivateSessionBus::start(&whyNot);
  // Where no private bus can be started the test is skipped, with the reason, instead of failing
  // for something outside the program.
  if (!bus) GTEST_SKIP() << "no bus: " << whyNot.toStdString();
  const QString name = QStringLiteral("cw-quit-watch");
  ASSERT_TRUE(bus->connect(name).isConnected());
  OnboardingProvider::Options own = options();
  own.checkpointQuietMs = OnboardingProvider::kCheckpointQuietMs;
  OnboardingProvider program({store, prefs, folders, fs}, own);
  auto app = makeApp(program);
  ASSERT_EQ(program.initializeAccount(), std::nullopt);
  while (program.keeper().isCheckpointRunning()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  AppSession::autoLockSeconds = 300;
  // The watcher is given a question to ask, whether the named connection still stands, and so
  // needs no signal from the dying bus. It is held until the test ends and destroyed before the
  // app.
  const std::unique_ptr<QuitRequests> quit =
      watchQuitRequests(*app, [name] { return QDBusConnection(name).isConnected(); }, 10);
  // Time for the watcher to ask a few times while the connection is up; a false alarm would show
  // as a closed session.
  pumpFor(50);
  ASSERT_TRUE(AppSession::isUnlocked()) << "nothing ends while the bus is there";
  saveMarker(program, QStringLiteral("saved just before the session ended"));
  ASSERT_TRUE(program.keeper().isCheckpointDeferred());

  // Nothing calls close() in this test. From here on the window closes because the watcher finds
  // the connection gone.
  bus.reset();  // the session's bus goes away
  ASSERT_TRUE(waitFor([&] { return app->closeFinished(); }, 20'000));
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_EQ(bundleMarker(), QStringLiteral("saved just before the session ended"));
  EXPECT_FALSE(QFile::exists(workingPath())) << "the bundle holds the last save: the file went";
  // Qt keeps named connections in a table for the whole process, so the name is taken out again.
  QDBusConnection::disconnectFromBus(name);
}

// A checkpoint that cannot write keeps its notice over every screen, naming
// the folder and the system's cause, until one lands; a working file set
// aside at start is said once the data are open, until dismissed.
TEST_F(AppLocks, TheStoredDataNoticesStayOverTheScreens) {
  auto app = makeApp();
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  waitCheckpointIdle();
  app->navigator()->pushNamed(QStringLiteral("/dashboard"));
  // Refuses just the new bundle file by its ending. The working file can still be written, which
  // is why the notice may say that the changes are kept on this computer.
  fs.failWrites = [](const QString& path) { return path.endsWith(QStringLiteral(".fidb.new")); };
  saveMarker(provider, QStringLiteral("kept on this computer"));
  wait(provider.keeper().checkpoint());
  pumpFor();
  const QString folder = QDir::toNativeSeparators(provider.paths().getPrimaryDbDirectory());
  EXPECT_EQ(app->noticeText(),
            QStringLiteral("Your last changes are kept on this computer but could not be written to ") + folder +
                QStringLiteral(": No space left on device. Free space or check the folder; Coinwren will try again."));
  app->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/checkpoint_notice.png"));
  EXPECT_FALSE(app->findChild<QPushButton*>(QStringLiteral("storageNoticeDismiss"))->isVisible())
      << "the failed checkpoint's notice cannot be dismissed";
  // With writes allowed again the next checkpoint lands, and that alone removes the notice.
  fs.failWrites = {};
  wait(provider.keeper().checkpoint());
  pumpFor();
  EXPECT_EQ(app->noticeText(), QString()) << "a checkpoint that lands takes the notice away";

  // A crash, then noise in the working file's data: the next unlock opens the bundle and says so.
  AppSession::clear();
  {
    // ReadWrite keeps the existing content; opening for writing only would cut the file to
    // nothing.
    QFile f(workingPath());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The integer division comes first and gives the start of the page in the middle: 40,960 bytes
    // are 10 pages, half is 5, so the noise begins at 20,480.
    ASSERT_TRUE(f.seek(f.size() / 4096 / 2 * 4096));
    f.write(QByteArray(4096, '\x5a'));
  }
  // Unlocks in the background while waitFor keeps the window alive, as the notice must appear in a
  // running app.
  QFuture<std::optional<QString>> unlocked = provider.unlockWithKeyInBackground(provider.keys().loadRawMasterKey());
  ASSERT_TRUE(waitFor([&] { return unlocked.isFinished(); }, 20'000));
  ASSERT_EQ(unlocked.result(), std::nullopt);
  ASSERT_TRUE(waitFor([&] { return !app->noticeText().isEmpty(); }));
  EXPECT_TRUE(app->noticeText().startsWith(QStringLiteral("The data file left by your last session was damaged")))
      << app->noticeText().toStdString();
  EXPECT_TRUE(app->noticeText().contains(QDir::toNativeSeparators(workingPath()) + QStringLiteral(".aside-")));
  app->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/set_aside_notice.png"));
  // The same button that was hidden for the failed checkpoint works here: this notice reports
  // something already settled, so the user may put it away.
  auto* dismiss = app->findChild<QPushButton*>(QStringLiteral("storageNoticeDismiss"));
  ASSERT_NE(dismiss, nullptr);
  dismiss->click();
  EXPECT_EQ(app->noticeText(), QString());
}

// A working file damaged all through: the notice says in two sentences
// what was set aside and where, the check's long answer goes to the error
// log, and the window keeps its size (before, while shown and after Dismiss).
TEST_F(AppLocks, TheDamagedFileNoticeIsTwoSentencesAndTheWindowKeepsItsSize) {
  auto app = makeApp();
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  waitCheckpointIdle();
  AppDatabase& db = AppSession::current()->database();
  // 3,000 values of 200 characters make over 600,000 characters, enough to spread damage over many
  // pages. One transaction spares 3,000 separate commits.
  db.transaction([&] {
    for (int i = 0; i < 3000; ++i)
      AppConfigDao(db).setValue(QStringLiteral("filler_%1").arg(i), QString(200, QLatin1Char('x')));
  });
  const KeyBytes key = provider.keys().loadRawMasterKey();
  AppSession::clear();  // a crash: the working file stays
  {
    // Noise in every other page of the rows written last (the schema's pages
    // come first): the file opens, and the check finds damage all through.
    QFile f(workingPath());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 pages = f.size() / 1024;
    // Every second page of the last third: of 900 pages it hits 600, 602 and so on to 898, which
    // makes 150. The fill byte changes with the page number, so neighbouring damaged pages differ.
    for (qint64 page = pages * 2 / 3; page < pages; page += 2) {
      ASSERT_TRUE(f.seek(page * 1024));
      f.write(QByteArray(1024, char(0x5a + page % 7)));
    }
  }
  const DataKeeper::FileCheck check = DataKeeper::checkFile(workingPath(), key->toByteArray());
  // The premise of the test: the file must open and yet fail the check. A file that did not open
  // at all would be another case.
  ASSERT_TRUE(check.opens && !check.sound);
  // The first line of the findings serves as a marker: it must be missing from the notice and
  // present in the error log.
  const QString firstFinding = check.problem.section(QLatin1Char('\n'), 0, 0);
  ASSERT_FALSE(firstFinding.isEmpty());
  // Measured before the unlock, to compare while the notice is shown and again after it is
  // dismissed.
  const QSize size = app->size();

  QFuture<std::optional<QString>> unlocked = provider.unlockWithKeyInBackground(provider.keys().loadRawMasterKey());
  ASSERT_TRUE(waitFor([&] { return unlocked.isFinished(); }, 20'000));
  ASSERT_EQ(unlocked.result(), std::nullopt);
  ASSERT_TRUE(waitFor([&] { return !app->noticeText().isEmpty(); }));
  pumpFor();
  const QString notice = app->noticeText();
  EXPECT_TRUE(
      notice.startsWith(QStringLiteral("The data file left by your last session was damaged, so Coinwren "
                                       "opened your saved copy from ")))
      << notice.toStdString();
  EXPECT_TRUE(notice.contains(QStringLiteral(". The damaged file is kept at ") +
                              QDir::toNativeSeparators(workingPath()) + QStringLiteral(".aside-")));
  // Counts a full stop followed by a space, which lies between sentences; the closing stop has
  // none after it. One such place means two sentences.
  EXPECT_EQ(notice.count(QStringLiteral(". ")) + 1, 2) << "two sentences: " << notice.toStdString();
  EXPECT_FALSE(notice.contains(firstFinding)) << "the check's findings are for the error log";
  EXPECT_FALSE(notice.contains(QLatin1Char('\n')));
  // Asked of the database now open, so the entry was written after the saved copy had been opened.
  const QueryRows logged = AppSession::current()->database().customSelect(
      QStringLiteral("SELECT message FROM error_log WHERE message LIKE '%was set aside%'"));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_TRUE(logged.front().at(0).toText().contains(firstFinding));
  EXPECT_EQ(app->size(), size) << "the window grew for the notice";
  app->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/set_aside_notice_damaged.png"));
  app->findChild<QPushButton*>(QStringLiteral("storageNoticeDismiss"))->click();
  pumpFor();
  EXPECT_EQ(app->noticeText(), QString());
  EXPECT_EQ(app->size(), size);
}

// Only the temporary folder, where each copy proves it opens, refuses: the
// checkpoint's notice names that folder and what it met, not the data folder.
TEST_F(AppLocks, ACheckpointTheTemporaryFolderRefusesNamesThatFolder) {
  auto app = makeApp();
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  waitCheckpointIdle();
  app->navigator()->pushNamed(QStringLiteral("/dashboard"));
  const QString temporary = folders.temporary();
  QDir(temporary).removeRecursively();
  {
    // A path below a plain file fails with ENOTDIR, whatever rights the user has. Closing the
    // inner block closes the file but leaves it in place.
    QFile blocker(temporary);  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  saveMarker(provider, QStringLiteral("kept on this computer"));
  wait(provider.keeper().checkpoint());
  pumpFor();
  const QString notice = app->noticeText();
  EXPECT_TRUE(notice.contains(QStringLiteral("the temporary folder Coinwren checks each copy in (") +
                              QDir::toNativeSeparators(temporary) + QStringLiteral(") refused it: ")))
      << notice.toStdString();
  // The expected text comes from strerror and not from a literal, so it matches the system's own
  // wording.
  EXPECT_TRUE(notice.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR)))) << notice.toStdString();
  EXPECT_FALSE(notice.contains(QDir::toNativeSeparators(provider.paths().getPrimaryDbDirectory())))
      << "the data folder took every write";
  EXPECT_FALSE(notice.contains(QStringLiteral("Unknown error")));
  // The test removes the file but does not make the folder again, so the next checkpoint has to
  // manage without finding one.
  QFile::remove(temporary);
  wait(provider.keeper().checkpoint());
  pumpFor();
  EXPECT_EQ(app->noticeText(), QString());
}

TEST_F(AppLocks, ShellScreenshotsAndLayouts) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  // A minute's delay keeps the update check from starting during the test.
  shellServices().updateCheckDelayMs = 60'000;
  auto app = makeApp();
  waitForBootstrapRoute(*app);
  app->navigator()->pushNamedAndRemoveAll("/dashboard");
  AppShell* shell = nullptr;
  // The cast inside the condition also fills shell, which the rest of the test uses.
  ASSERT_TRUE(waitFor([&] { return (shell = qobject_cast<AppShell*>(app->navigator()->topPage())) != nullptr; }));
  // The beta notice shows once per version, its key written first.
  EXPECT_EQ(ModalOverlay::openOverlays(app.get()).size(), 0) << "no store wired: no notice";
  QDir().mkpath(COINWREN_TEST_OUTPUT_DIR);
  // 899 and 900 sit on either side of the width where the layout changes, so a limit off by one
  // pixel would show.
  for (QSize size : {QSize(1280, 800), QSize(800, 600), QSize(899, 600), QSize(900, 600)}) {
    app->resize(size);
    pumpFor(60);
    EXPECT_EQ(shell->wideLayout(), size.width() >= 900) << size.width();
    app->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/shell_%1x%2.png").arg(size.width()).arg(size.height()));
  }
  // Narrow: the add button only on Home; Settings highlights Home.
  app->resize(800, 600);
  pumpFor(30);
  auto* fab = shell->findChild<QPushButton*>(QStringLiteral("shell_fab"));
  ASSERT_TRUE(fab);
  EXPECT_TRUE(fab->isVisible());
  goToShellTab(shell, kTabAccounts);
  EXPECT_EQ(shell->currentTab(), kTabAccounts);
  EXPECT_FALSE(fab->isVisible());
  // From a page over the shell the request pops back and selects the tab.
  app->navigator()->pushNamed("/settings/tags");
  goToShellTab(app->navigator()->topPage(), kTabAnalytics);
  pumpFor(30);
  // Comparing the pointer shows that the request went back to the same shell and did not build a
  // second one.
  EXPECT_EQ(app->navigator()->topPage(), shell);
  EXPECT_EQ(shell->currentTab(), kTabAnalytics);
  app->navigator()->pushNamed("/nope");
  pumpFor(30);
  app->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/navigation_error.png"));
}

TEST_F(AppLocks, BetaNoticeOncePerVersion) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  // Wiring a store switches the notice on; the layout test above leaves it out and sees none.
  shellServices().secureStorage = &store;
  shellServices().updateCheckDelayMs = 60'000;
  AppVersion::setForTesting("1.2.3.4");
  auto app = makeApp();
  app->navigator()->pushNamedAndRemoveAll("/dashboard");
  pumpFor(100);
  // The key is already stored while the dialog is still open, so a program that ends before the
  // dialog is closed will not show it again for this version.
  EXPECT_EQ(store.read("beta_dialog_seen_v1.2.3.4"), QStringLiteral("1"));
  ASSERT_EQ(ModalOverlay::openOverlays(app.get()).size(), 1);
  app->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/beta_dialog.png"));
  ModalOverlay::openOverlays(app.get()).first()->finish();
  pumpFor(50);
  // Builds a fresh shell under the same version. The stored key must now keep the notice away.
  app->navigator()->pushNamedAndRemoveAll("/dashboard");
  pumpFor(100);
  EXPECT_TRUE(ModalOverlay::openOverlays(app.get()).isEmpty());
  // The services outlive the test but the store belongs to the fixture, so the pointer must not
  // stay behind.
  shellServices().secureStorage = nullptr;
}

// Without a configured address the contact sentence is left out, never shown
// with nothing after it.
TEST_F(AppLocks, BetaNoticeNamesTheSupportAddressOnlyWhenOneIsConfigured) {
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  shellServices().secureStorage = &store;
  shellServices().updateCheckDelayMs = 60'000;
  AppVersion::setForTesting("1.2.3.5");
  const QString sentence = QStringLiteral("For issues or feedback, please contact:");
  struct Case {
    QString address;
    const char* shot;
  };
  // An address of spaces counts as none. It needs no picture, as it must look like the first case.
  const Case cases[] = {{QString(), "beta_dialog_no_address"},
                        {QStringLiteral("  "), nullptr},
                        {QStringLiteral("help@example.test"), "beta_dialog_with_address"}};
  QDir().mkpath(COINWREN_TEST_OUTPUT_DIR "/gallery");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    shellServices().supportAddress = c.address;
    // The version is the same in all cases, so the key from the previous round would suppress the
    // notice.
    store.remove(betaDialogKey(QStringLiteral("1.2.3.5")));
    auto app = makeApp();
    app->navigator()->pushNamedAndRemoveAll("/dashboard");
    pumpFor(100);
    ASSERT_EQ(ModalOverlay::openOverlays(app.get()).size(), 1);
    auto* text = app->findChild<QLabel*>(QStringLiteral("betaText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("Coinwren v1.2.3.5 is a beta build.")));
    // Both branches check how the text ends, so a contact sentence with nothing after it would
    // fail in either.
    if (c.address.trimmed().isEmpty()) {
      EXPECT_FALSE(text->text().contains(sentence));
      EXPECT_TRUE(text->text().endsWith(QStringLiteral("each time you unlock the app.")));
    } else {
      EXPECT_TRUE(text->text().endsWith(sentence + QStringLiteral("\n") + c.address));
    }
    if (c.shot) {
      for (QSize size : {QSize(400, 760), QSize(1280, 800)}) {
        app->resize(size);
        pumpFor(60);
        app->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/gallery/%1_%2.png")
                             .arg(QLatin1String(c.shot))
                             .arg(size.width()));
      }
    }
    // Closes the dialog before this round's app is destroyed and the next one is made.
    ModalOverlay::openOverlays(app.get()).first()->finish();
    pumpFor(50);
  }
  shellServices().supportAddress.clear();
  shellServices().secureStorage = nullptr;
}

TEST(BetaBanner, AddressPartOnlyWhenConfigured) {
  // The last separator belongs to the address and goes with it, for an empty string as well as for
  // a single space.
  EXPECT_EQ(betaBannerText(QStringLiteral("1.0"), QString()), QStringLiteral("v1.0 -- Beta Build"));
  EXPECT_EQ(betaBannerText(QStringLiteral("1.0"), QStringLiteral(" ")), QStringLiteral("v1.0 -- Beta Build"));
  EXPECT_EQ(betaBannerText(QStringLiteral("1.0"), QStringLiteral("beta@example.test")),
            QStringLiteral("v1.0 -- Beta Build -- beta@example.test"));
}

}  // namespace
}  // namespace cw
