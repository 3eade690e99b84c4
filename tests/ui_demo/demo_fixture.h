/*
 * Builds one app window on demand and points the process-wide demo service at the test's own
 * preferences, secure store, folders and seeder. A test calls app() first, then launch(), which
 * blocks until the service answers, and then reads the navigator stack, the ring or the files.
 * seedEvents steers the seeder, while seedRuns and eventsRead tell how far it got. DemoState
 * outlives a single test, so it is reset both before and after each one.
 */
#pragma once

#include <QFile>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "../support/temp_dir.h"
#include "../ui_controls/ui_test_helpers.h"
#include "app/app_router.h"
#include "app/coinwren_app.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "features/demo/demo_content.h"
#include "features/demo/demo_session_service.h"
#include "shared/services/demo_state.h"
#include "features/demo/ui/demo_chrome.h"
#include "features/demo/ui/demo_navigators.h"
#include "features/demo/ui/demo_screens.h"
#include "onboarding/onboarding_fixture.h"
#include "shared/widgets/modal_overlay.h"

namespace cw::test {

// Deferred deletes need the explicit send, as processEvents() alone does not run them here.
// Several rounds are made because handling one event can post another.
inline void settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The app window with the demo wired to temporary folders and a fake seeder
// that writes one marker row per run.
class DemoTest : public OnboardingTest {
 protected:
  DemoTest() {
    ensureTheme();
    registerDemoScreens();
    DemoState::instance().reset();
    DemoSessionService::Services s;
    s.preferences = &prefs;
    s.secureStorage = &store;
    s.folders = &folders;
    // Replays seedEvents and stops as soon as onEvent returns false. The refused event is still
    // counted: with an error second of three, eventsRead ends at 2.
    s.seeder = [this](AppDatabase& db, const std::function<bool(const DemoSeedEvent&)>& onEvent) {
      ++seedRuns;
      db.executeScript(QStringLiteral("CREATE TABLE IF NOT EXISTS demo_marker (v TEXT)"));
      for (const DemoSeedEvent& e : seedEvents) {
        ++eventsRead;
        if (!onEvent(e)) return;
      }
    };
    s.closeRealSession = [this] { return QFuture<void>(provider.keeper().closeSession()); };
    s.showRouteAlone = [](const QString& route) {
      if (AppNavigator* nav = AppNavigator::root()) nav->pushNamedAndRemoveAll(route);
    };
    // Runs the work at once, so a launch does not depend on a frame being painted.
    s.afterNextFrame = [](std::function<void()> work) { work(); };
    DemoSessionService::instance().configure(std::move(s));
  }
  // The window goes while the base class's provider, preferences and folders still exist; settle()
  // then runs the deletions it left queued.
  ~DemoTest() override {
    DemoState::instance().reset();
    app_.reset();
    settle();
  }

  // The size counts only when the window is built. Later calls return the same window unchanged,
  // so another size needs app_.reset() or a resize.
  CoinwrenApp& app(int width = 1280, int height = 800) {
    if (!app_) {
      BootstrapServices boot;
      boot.isAccountInitialized = [] { return QtFuture::makeReadyFuture(StartupProbe::yes()); };
      boot.hasDataFile = [] { return QtFuture::makeReadyFuture(StartupProbe::yes()); };
      boot.resetApp = [] {};
      app_ = std::make_unique<CoinwrenApp>(CoinwrenApp::Services{provider, boot, {}});
      app_->resize(width, height);
      app_->show();
      EXPECT_TRUE(waitFor([this] { return nav()->depth() == 1 && topName().isEmpty() == false; }));
    }
    return *app_;
  }
  AppNavigator* nav() const { return app_ ? app_->navigator() : nullptr; }
  QString topName() const {
    return nav() && !nav()->entries().empty() ? nav()->entries().back().settings.name : QString();
  }
  // Bottom entry first, top entry last. Needs app() to have been called.
  QStringList stackNames() const {
    QStringList names;
    for (const auto& e : nav()->entries()) names.append(e.settings.name);
    return names;
  }

  // The outer optional tells whether the callback came, the inner one carries the error, with
  // nullopt for success. A timeout gives "no answer", so it cannot pass for success.
  std::optional<QString> launch(CallerContext caller) {
    std::optional<std::optional<QString>> result;
    DemoSessionService::instance().launch(caller, [&](std::optional<QString> r) { result = r; });
    EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
    return result.value_or(QStringLiteral("no answer"));
  }

  QString demoPath() const { return folders.cache() + QStringLiteral("/demo.db"); }
  QString documentsDemoPath() const { return folders.documents() + QStringLiteral("/demo.db"); }
  QWidget* chrome(const char* name) const { return app_->findChild<QWidget*>(QString::fromLatin1(name)); }
  // isHidden() reads the ring's own hidden flag, whereas isVisible() would also depend on its
  // parents.
  bool ringShown() const {
    auto* ring = app_->findChild<DemoPulsingRing*>();
    return ring && !ring->isHidden();
  }
  std::optional<Qt::Alignment> ringAt() const {
    auto* ring = app_->findChild<DemoPulsingRing*>();
    if (!ring || ring->isHidden()) return std::nullopt;
    return ring->alignment();
  }

  int seedRuns = 0;
  int eventsRead = 0;
  std::vector<DemoSeedEvent> seedEvents;
  std::unique_ptr<CoinwrenApp> app_;
};

}  // namespace cw::test
