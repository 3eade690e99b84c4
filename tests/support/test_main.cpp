#ifdef COINWREN_TEST_GUI
#include <QApplication>

#include "app/app_router.h"
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ctime>

#include "core/database/live_query_turn_budget.h"

// Every test process gets its own home: nothing a test does can reach the
// user's real folders, settings or credential store.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  QTemporaryDir home(QDir::tempPath() + "/cw-test-home-XXXXXX");
  if (home.isValid()) {
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
    // No session bus unless a test starts its own: D-Bus clients must never
    // reach the desktop's notification or credential services.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home.path() + "/no-session-bus").toUtf8());
  }
#ifdef COINWREN_TEST_GUI
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif

  // Date tests rely on a pinned zone with daylight saving.
  if (qEnvironmentVariableIsEmpty("TZ")) qputenv("TZ", "America/New_York");
  if (qEnvironmentVariableIsEmpty("LANG")) qputenv("LANG", "C.UTF-8");
  tzset();
  QStandardPaths::setTestModeEnabled(true);
  TestApplication app(argc, argv);
  // Tests count event-loop turns: a live query's turn is not cut short by a
  // loaded machine's slowness (the test of that cut sets its own budget).
  cw::liveQueryTurnBudgetMs() = 60'000;
#ifdef COINWREN_TEST_GUI
  // As the program's start-up does: screens open others through the route table.
  cw::AppRouter::install();
#endif
  return RUN_ALL_TESTS();
}
