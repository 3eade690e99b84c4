// The Home tab over the ten-year seed (see insights_seed.h): the reads the
// dashboard makes when it is created should each stay under a frame
// (16 ms), and its creation to the first complete paint under 50 ms. The
// live bill and balance streams are timed in bench_insights, the pinned
// tiles' and alert cards' reads in bench_home_tiles.
#include <QApplication>
#include <QPixmap>

#include "bench_main.h"
#include "core/app_session.h"
#include "core/clock.h"
#include "core/security/secure_bytes.h"
#include "features/analytics/ui/analytics_screen.h"
#include "features/bills/ui/bills_screen.h"
#include "features/dashboard/dashboard_widget_registry.h"
#include "features/dashboard/home_bento_provider.h"
#include "features/dashboard/ui/bento/dashboard_bento_layout.h"
#include "features/dashboard/ui/dashboard_screen.h"
#include "features/expenses/ui/expenses_screen.h"
#include "features/accounts/ui/accounts_screens.h"
#include "features/shell/ui/app_shell.h"
#include "insights_seed.h"
#include "seeded_session.h"
#include "shared/widgets/theme.h"

using namespace cw;
using namespace cw::bench;

namespace {

void ensureSession() {
  if (!ensureSeededSession()) return;
  DashboardScreenServices s;
  s.hasWrappedMasterKey = [] { return true; };
  s.hasMasterPhraseSet = [] { return true; };
  s.checkModelHealth = [] { return std::optional<QString>(); };
  // Runs after the first frame; timed on its own below.
  s.createPendingForOverdue = [](AppDatabase&, qint64) {};
  dashboardScreenServices() = std::move(s);
}

AppDatabase& db() { return AppSession::current()->database(); }

// Every tile shown (power user, nothing hidden, the assistant allowed), in
// the view asked for.
void showEveryTile(bool tiles) {
  AppConfigDao& config = appConfigDao(db());
  config.setValue(QStringLiteral("dashboard_mode"), QStringLiteral("power_user"));
  config.setDashboardHiddenWidgets({});
  config.setValue(QStringLiteral("ai_statement_tier"), QStringLiteral("3"));
  config.setHomeShowTiles(tiles);
}

// The configuration the screen reads once: order, hidden, mode, view.
void BM_DashboardConfigurationReads(benchmark::State& state) {
  ensureSession();
  for (auto _ : state) {
    AppConfigDao& config = appConfigDao(db());
    const QStringList order = DashboardWidgetRegistry::resolveOrder(config.getDashboardWidgetOrder());
    benchmark::DoNotOptimize(order.size());
    benchmark::DoNotOptimize(config.getDashboardHiddenWidgets().size());
    benchmark::DoNotOptimize(config.getDashboardMode().size());
    benchmark::DoNotOptimize(config.getHomeShowTiles());
  }
}

void BM_DashboardHasAnyDataFirstResult(benchmark::State& state) {
  ensureSession();
  for (auto _ : state) {
    std::optional<bool> got;
    Subscription sub = dashboardDao(db()).watchHasAnyData([&](const bool& any) { got = any; });
    pumpUntil([&] { return got.has_value(); });
    benchmark::DoNotOptimize(*got);
  }
}

void BM_DashboardCardStatsFirstResult(benchmark::State& state) {
  ensureSession();
  for (auto _ : state) {
    std::optional<size_t> got;
    Subscription sub =
        creditCardsDao(db()).watchCardsWithStats([&](const std::vector<CreditCardWithStats>& c) { got = c.size(); });
    pumpUntil([&] { return got.has_value(); });
    benchmark::DoNotOptimize(*got);
  }
}

// The view-model's reload: prediction, AI level and tile sizes.
void BM_HomeProviderReload(benchmark::State& state) {
  ensureSession();
  HomeBentoProvider provider(db(), {});
  for (auto _ : state) {
    bool done = false;
    provider.reload([&] { done = true; });
    benchmark::DoNotOptimize(done);
  }
}

// The pending rows for overdue plan items, made after the first frame of
// every dashboard (the first run writes them, later ones find them).
void BM_CreatePendingForOverdueItems(benchmark::State& state) {
  ensureSession();
  for (auto _ : state) benchmark::DoNotOptimize(overdueAutoPending(db()).createPendingForOverdueItems(nowMs()));
}

// Creation to the first complete paint. arg 0: the Simple view, 1: My tiles
// with every tile; second arg: the width.
void BM_DashboardFirstPaint(benchmark::State& state) {
  ensureSession();
  const bool tiles = state.range(0) == 1;
  const int width = int(state.range(1));
  showEveryTile(tiles);
  CountedInstructions counted(state, "BM_DashboardFirstPaint", 2);
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    DashboardScreen screen;
    screen.resize(width, 900);
    // With every tile, the goal tiles join once the goals read lands: the
    // paint counts when the whole grid is there.
    const auto everyTile = [&] {
      return !tiles || screen.layout()->gridOrder().size() == DashboardWidgetRegistry::optionalIds().size();
    };
    pumpUntil([&] {
      return screen.configLoaded() && screen.layout() && !screen.layout()->rebuildPending() && everyTile();
    });
    const QPixmap shot = screen.grab();
    benchmark::DoNotOptimize(shot.cacheKey());
    state.PauseTiming();
    if (!everyTile()) {
      state.SkipWithError("not every tile shown");
      break;
    }
    state.ResumeTiming();
  }
}

// The shell as the unlock builds it, with the dashboard on its Home tab.
void BM_ShellBuildWithDashboardToFirstPaint(benchmark::State& state) {
  ensureSession();
  static const bool registered = [] {
    registerAnalyticsScreen();
    registerBillsScreen();
    registerExpensesScreen();
    registerAccountsWorkspaceScreens();
    registerDashboardScreen(dashboardScreenServices());
    return true;
  }();
  benchmark::DoNotOptimize(registered);
  showEveryTile(state.range(0) == 1);
  CountedInstructions counted(state, "BM_ShellBuildWithDashboardToFirstPaint", 1);
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    AppShell shell;
    shell.resize(1280, 860);
    const QPixmap shot = shell.grab();
    benchmark::DoNotOptimize(shot.cacheKey());
  }
}

}  // namespace

BENCHMARK(BM_DashboardConfigurationReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardHasAnyDataFirstResult)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardCardStatsFirstResult)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeProviderReload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreatePendingForOverdueItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardFirstPaint)
    ->ArgNames({"tiles", "width"})
    ->Args({0, 420})
    ->Args({0, 1280})
    ->Args({1, 420})
    ->Args({1, 1280})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShellBuildWithDashboardToFirstPaint)->ArgName("tiles")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return cw::bench::runBenchmarks<QApplication>(argc, argv);
}
