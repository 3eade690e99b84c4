// The Bills overview panel over the ten-year seed (insights_seed.h plus
// bills_seed.h): from a new provider to the first painted frame of the
// wide panel, and a rebuild of the shown panel, must stay under a frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QVBoxLayout>

#include "bench_main.h"
#include "bills_seed.h"
#include "features/bills/bills_overview_provider.h"
#include "features/bills/ui/overview/core.h"
#include "features/subscriptions/ui/manage_subscriptions_screen.h"
#include "core/app_session.h"
#include "core/security/secure_bytes.h"
#include <QCheckBox>

#include "shared/widgets/theme.h"

using namespace cw;
using namespace cw::bench;

namespace {

AppDatabase& scheduleDb() {
  static AppDatabase& db = []() -> AppDatabase& {
    Seeded& s = seeded();
    seedSchedule(*s.db, s.start, s.end);
    return *s.db;
  }();
  return db;
}

// Ten query results, the dismissed explainers and the tracking moment.
constexpr int kFirstArrivals = 12;

void waitFor(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Window {
  QWidget window;
  QVBoxLayout* layout;
  explicit Window(int width) {
    window.resize(width, 900);
    layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.show();
  }
};

void BM_OverviewPanelFirstPaint(benchmark::State& state) {
  AppDatabase& db = scheduleDb();
  const int width = int(state.range(0));
  CountedInstructions counted(state, "BM_OverviewPanelFirstPaint", 1);
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    // The provider outlives the panel that listens to it.
    BillsOverviewProvider p(db, BillsOverviewProvider::Options{.createPendingTransfers = false});
    Window w(width);
    int arrived = 0;
    p.addListener([&arrived] { ++arrived; });
    auto* panel = new BillsOverviewPanel(p, {});
    w.layout->addWidget(panel);
    waitFor([&] { return arrived >= kFirstArrivals && !panel->isLoading(); });
    // The panel's build after the last arrival comes one turn later.
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(w.window.grab());
  }
}

// A show-done toggle on a loaded panel: one build and its paint.
void BM_OverviewPanelRebuild(benchmark::State& state) {
  AppDatabase& db = scheduleDb();
  BillsOverviewProvider p(db, BillsOverviewProvider::Options{.createPendingTransfers = false});
  Window w(int(state.range(0)));
  int arrived = 0;
  p.addListener([&arrived] { ++arrived; });
  auto* panel = new BillsOverviewPanel(p, {});
  w.layout->addWidget(panel);
  waitFor([&] { return arrived >= kFirstArrivals && !panel->isLoading(); });
  QCoreApplication::processEvents();
  for (auto _ : state) {
    panel->showDoneSwitch()->toggle();
    benchmark::DoNotOptimize(w.window.grab());
  }
}

// The subscriptions list (25 subscriptions, each with a charge every month):
// from a new screen to its first painted frame with the paid marks.
void BM_SubscriptionsListFirstPaint(benchmark::State& state) {
  if (!AppSession::current()) {
    std::shared_ptr<AppDatabase> db(&scheduleDb(), [](AppDatabase*) {});
    AppSession::initialize(db, std::make_shared<SecureBytes>(QByteArray(32, 0x42)));
  }
  CountedInstructions counted(state, "BM_SubscriptionsListFirstPaint", 1);
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    Window w(int(state.range(0)));
    auto* screen = new ManageSubscriptionsScreen;
    w.layout->addWidget(screen);
    waitFor([&] { return !screen->isLoading(); });
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(w.window.grab());
  }
}

}  // namespace

BENCHMARK(BM_SubscriptionsListFirstPaint)->Arg(900)->Arg(420)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewPanelFirstPaint)->Arg(1200)->Arg(600)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OverviewPanelRebuild)->Arg(1200)->Arg(600)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return cw::bench::runBenchmarks<QApplication>(argc, argv, nullptr, [] {
    applyTheme(*qApp);
    scheduleDb();
  });
}
