#include <QFileInfo>

#include "demo_fixture.h"
#include "core/database/query_row.h"

namespace cw::test {

namespace {

int markerRows() {
  return static_cast<int>(AppSession::current()->database().customSelect(QStringLiteral("SELECT v FROM demo_marker")).size());
}

}  // namespace

TEST_F(DemoTest, LaunchSeedsOnceKeepsChangesAndReseedsWhenTheFileVersionOrKeyIsGone) {
  app();
  ASSERT_EQ(launch(CallerContext::welcomeQuiz), std::nullopt);
  EXPECT_EQ(seedRuns, 1);
  EXPECT_EQ(prefs.getInt("demo_seed_version"), 1);
  EXPECT_EQ(prefs.getString("demo_mode_active"), QStringLiteral("1"));
  EXPECT_TRUE(DemoState::instance().isDemoMode());
  ASSERT_TRUE(AppSession::isUnlocked());
  EXPECT_TRUE(QFileInfo::exists(demoPath()));
  // A random per-install key, never a fixed one.
  const std::optional<QString> key = store.read("demo_database_key");
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->size(), 64);
  AppSession::current()->database().executeScript(QStringLiteral("INSERT INTO demo_marker VALUES ('mine')"));

  DemoSessionService::instance().teardown();
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_FALSE(prefs.contains("demo_mode_active"));

  // The second launch opens the same file: the change is still there.
  ASSERT_EQ(launch(CallerContext::welcomeQuiz), std::nullopt);
  EXPECT_EQ(seedRuns, 1);
  EXPECT_EQ(markerRows(), 1);
  DemoSessionService::instance().teardown();

  struct Case {
    const char* what;
    std::function<void()> breakIt;
  };
  const Case cases[] = {
      {"version missing", [&] { prefs.remove("demo_seed_version"); }},
      {"other version", [&] { prefs.setInt("demo_seed_version", 2); }},
      {"file deleted by hand", [&] { QFile::remove(demoPath()); }},
      {"key gone from the store", [&] { store.remove("demo_database_key"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(launch(CallerContext::welcomeQuiz), std::nullopt);
    AppSession::current()->database().executeScript(QStringLiteral("INSERT INTO demo_marker VALUES ('x')"));
    DemoSessionService::instance().teardown();
    const int before = seedRuns;
    c.breakIt();
    ASSERT_EQ(launch(CallerContext::welcomeQuiz), std::nullopt);
    EXPECT_EQ(seedRuns, before + 1);
    EXPECT_EQ(markerRows(), 0) << "a reseed starts from a new file";
    EXPECT_EQ(prefs.getInt("demo_seed_version"), 1);
    DemoSessionService::instance().teardown();
  }
}

TEST_F(DemoTest, TheFirstSeedErrorFailsTheLaunchAndCleansUp) {
  app();
  seedEvents = {{false, "Categories"}, {true, "Card charges broke"}, {false, "Loans"}};
  EXPECT_EQ(launch(CallerContext::welcomeQuiz), QStringLiteral("Demo setup failed. Please try again."));
  EXPECT_EQ(eventsRead, 2) << "listening stops at the first error";
  EXPECT_FALSE(prefs.contains("demo_mode_active"));
  EXPECT_FALSE(prefs.contains("demo_seed_version"));
  EXPECT_FALSE(DemoState::instance().isDemoMode());
  EXPECT_FALSE(AppSession::isUnlocked());

  // The half-seeded file is replaced on the next try.
  seedEvents = {{false, "Categories"}};
  ASSERT_EQ(launch(CallerContext::welcomeQuiz), std::nullopt);
  EXPECT_EQ(seedRuns, 2);
  EXPECT_EQ(prefs.getInt("demo_seed_version"), 1);
}

TEST_F(DemoTest, TeardownRoutesPerCallerAndStartupRecoveryEndsALeftSession) {
  app();
  struct Case {
    CallerContext caller;
    const char* route;
  };
  for (const Case& c : {Case{CallerContext::welcomeQuiz, "/onboarding/welcome"}, Case{CallerContext::settings, "/pin-entry"}}) {
    SCOPED_TRACE(c.route);
    ASSERT_EQ(launch(c.caller), std::nullopt);
    nav()->pushNamed("/dashboard");
    nav()->pushNamed("/expenses");
    DemoSessionService::instance().teardown();
    settle();
    EXPECT_EQ(stackNames(), QStringList{QString::fromLatin1(c.route)});
    EXPECT_FALSE(AppSession::isUnlocked());
    EXPECT_FALSE(DemoState::instance().isDemoMode());
  }

  // A program closed mid-demo: the next start drops the flag and the session.
  ASSERT_EQ(launch(CallerContext::welcomeQuiz), std::nullopt);
  DemoSessionService::recoverOnStartup(prefs);
  EXPECT_FALSE(prefs.contains("demo_mode_active"));
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_TRUE(QFileInfo::exists(demoPath())) << "the demo file stays";
}

TEST_F(DemoTest, FromSettingsTheRealSessionIsLockedFirstAndALockEndsTheDemo) {
  app();
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  AppSession::current()->database().executeScript(QStringLiteral("CREATE TABLE real_marker (v TEXT); INSERT INTO real_marker VALUES ('real')"));
  const std::shared_ptr<AppDatabase> real = AppSession::current()->databasePtr();
  nav()->pushNamedAndRemoveAll("/dashboard");
  nav()->pushNamed("/settings");
  nav()->pushNamed("/demo/practice");
  ASSERT_TRUE(waitFor([&] { return topName() == QLatin1String("/demo/tasks"); }));
  settle();

  // The real data reached the bundle, its working file is gone, and only the demo is open.
  EXPECT_FALSE(QFileInfo::exists(workingPath()));
  EXPECT_TRUE(QFileInfo::exists(bundlePath()));
  ASSERT_TRUE(AppSession::isUnlocked());
  EXPECT_NE(AppSession::current()->databasePtr(), real);
  EXPECT_EQ(QFileInfo(AppSession::current()->database().customSelect("PRAGMA database_list").front().text("file")).fileName(),
            QStringLiteral("demo.db"));
  EXPECT_EQ(stackNames(), (QStringList{"/dashboard", "/demo/tasks"}));
  EXPECT_FALSE(chrome("demoBanner")->isHidden());

  bool locked = false;
  QObject::connect(&app(), &CoinwrenApp::lockFinished, [&] { locked = true; });
  app().lockNow();
  ASSERT_TRUE(waitFor([&] { return locked; }));
  settle();
  EXPECT_FALSE(DemoState::instance().isDemoMode());
  EXPECT_FALSE(prefs.contains("demo_mode_active"));
  EXPECT_TRUE(chrome("demoBanner")->isHidden());

  // The unlock opens the real account again, with the real row and no banner.
  ASSERT_EQ(provider.unlockWithKey(provider.keys().loadRawMasterKey()), std::nullopt);
  settle();
  EXPECT_EQ(AppSession::current()->database().customSelect("SELECT v FROM real_marker").size(), 1u);
  EXPECT_TRUE(chrome("demoBanner")->isHidden());
}

TEST_F(DemoTest, AFailedLaunchFromSettingsShowsThePinScreenAlone) {
  app();
  ASSERT_EQ(provider.initializeAccount(), std::nullopt);
  seedEvents = {{true, "broken"}};
  nav()->pushNamedAndRemoveAll("/dashboard");
  nav()->pushNamed("/demo/tour");
  ASSERT_TRUE(waitFor([&] { return topName() == QLatin1String("/pin-entry"); }));
  settle();
  EXPECT_EQ(nav()->depth(), 1);
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_TRUE(chrome("demoBanner")->isHidden());
  EXPECT_TRUE(waitFor([&] {
    for (QLabel* l : app().findChildren<QLabel*>())
      if (l->text() == QLatin1String("Demo setup failed. Please try again.")) return true;
    return false;
  }));
}

}  // namespace cw::test
