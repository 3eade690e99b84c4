// The net worth, monthly summary and year in review screens over the
// ten-year seed (see insights_seed.h): 3,650 daily net-worth points and a
// full year of money flows. Each screen's reads should stay under a frame
// (16 ms); the chart build and each first paint are reported beside them,
// with the tag spending section's monthly totals.
#include <QApplication>
#include <QPixmap>

#include "bench_main.h"
#include "core/app_session.h"
#include "core/security/secure_bytes.h"
#include "features/analytics/review_source.h"
#include "features/analytics/ui/components/net_worth_trend_chart.h"
#include "features/analytics/ui/monthly_summary_screen.h"
#include "features/analytics/ui/net_worth_screen.h"
#include "features/analytics/ui/year_in_review_screen.h"
#include "insights_seed.h"
#include "seeded_session.h"
#include "shared/widgets/theme.h"

using namespace cw;
using namespace cw::bench;

namespace {

void ensureSession() { ensureSeededSession(); }

// The last whole year and month of the seed.
int lastFullYear() { return QDateTime::fromMSecsSinceEpoch(seeded().end).date().year() - 1; }
std::array<qint64, 3> lastFullMonth() {
  const QDate d = QDateTime::fromMSecsSinceEpoch(seeded().end).date().addMonths(-1);
  const QDate first(d.year(), d.month(), 1);
  return {first.startOfDay().toMSecsSinceEpoch(), first.addMonths(1).startOfDay().toMSecsSinceEpoch(),
          first.addMonths(-1).startOfDay().toMSecsSinceEpoch()};
}

void BM_NetWorthHistory(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  size_t points = 0;
  for (auto _ : state) points = analyticsDao(db).getNetWorthHistory().size();
  state.counters["points"] = double(points);
}

// Calculate, store today's point, read the history: one screen load.
void BM_NetWorthLoad(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  for (auto _ : state) benchmark::DoNotOptimize(readNetWorthLoad(analyticsDao(db)).history.size());
}

void BM_NetWorthTrendChartBuild(benchmark::State& state) {
  ensureSession();
  const std::vector<NetWorthPoint> history = analyticsDao(*seeded().db).getNetWorthHistory();
  for (auto _ : state) {
    NetWorthTrendChart chart(history);
    benchmark::DoNotOptimize(&chart);
  }
  state.counters["points"] = double(history.size());
}

void BM_NetWorthTrendChartFirstPaint(benchmark::State& state) {
  ensureSession();
  const std::vector<NetWorthPoint> history = analyticsDao(*seeded().db).getNetWorthHistory();
  const auto paint = [&] {
    NetWorthTrendChart chart(history);
    chart.resize(700, 280);
    const QPixmap shot = chart.grab();
    benchmark::DoNotOptimize(shot.cacheKey());
  };
  paint();  // untimed, as in firstPaint below
  CountedInstructions counted(state, "BM_NetWorthTrendChartFirstPaint");
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    paint();
  }
}

void BM_MonthlySummaryReads(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const auto m = lastFullMonth();
  for (auto _ : state) benchmark::DoNotOptimize(readMonthSummaryLoad(analyticsDao(db), m[0], m[1], m[2]).breakdown.size());
}

void BM_YearReviewReads(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const int year = lastFullYear();
  for (auto _ : state) benchmark::DoNotOptimize(readYearReviewLoad(analyticsDao(db), year).monthly.size());
}

// The tags tile's totals for one month over the seeded tags.
void BM_TagTotalsForMonth(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const QDate d = QDateTime::fromMSecsSinceEpoch(seeded().end).date().addMonths(-1);
  int tags = 0;
  for (auto _ : state) tags = int(tagsDao(db).getTagTotalsForMonth(d.month(), d.year()).size());
  state.counters["tags"] = tags;
}

template <class Make>
void firstPaint(benchmark::State& state, const char* family, Make make) {
  ensureSession();
  const auto paint = [&] {
    std::unique_ptr<QWidget> screen(make());
    screen->resize(1000, 900);
    const QPixmap shot = screen->grab();
    benchmark::DoNotOptimize(shot.cacheKey());
  };
  // Untimed: the process's first use of the reads' pages and statements,
  // so that a count of one iteration (all a profiler's run has) is the
  // work every later opening repeats.
  paint();
  CountedInstructions counted(state, family);
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    paint();
  }
}

void BM_NetWorthScreenFirstPaint(benchmark::State& state) {
  firstPaint(state, "BM_NetWorthScreenFirstPaint", [] { return new NetWorthScreen; });
}
void BM_MonthlySummaryScreenFirstPaint(benchmark::State& state) {
  firstPaint(state, "BM_MonthlySummaryScreenFirstPaint", [] { return new MonthlySummaryScreen; });
}
void BM_YearInReviewScreenFirstPaint(benchmark::State& state) {
  firstPaint(state, "BM_YearInReviewScreenFirstPaint", [] { return new YearInReviewScreen; });
}

}  // namespace

BENCHMARK(BM_NetWorthHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetWorthLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetWorthTrendChartBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetWorthTrendChartFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthlySummaryReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearReviewReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagTotalsForMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NetWorthScreenFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthlySummaryScreenFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearInReviewScreenFirstPaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return cw::bench::runBenchmarks<QApplication>(argc, argv);
}
