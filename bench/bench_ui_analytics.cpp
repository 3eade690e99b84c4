// The Analytics tab over the ten-year seed (see insights_seed.h): each read
// the insights and the category view make should stay under a frame
// (16 ms), and so should each screen's construction to its first paint.
// The shell benchmark builds every tab screen that is registered, as the
// unlock does, and paints the Home tab.
#include <QApplication>
#include <QPixmap>

#include "bench_main.h"
#include "core/app_session.h"
#include "core/security/secure_bytes.h"
#include "features/accounts/ui/accounts_screens.h"
#include "features/analytics/analytics_provider.h"
#include "features/analytics/category_spending_provider.h"
#include "features/analytics/ui/analytics_screen.h"
#include "features/analytics/ui/category_spending/category_spending_screen.h"
#include "features/analytics/ui/components/analytics_bento.h"
#include "features/bills/ui/bills_screen.h"
#include "features/expenses/ui/expenses_screen.h"
#include "features/shell/ui/app_shell.h"
#include "insights_seed.h"
#include "seeded_session.h"
#include "shared/utils/provider_support.h"
#include "shared/widgets/theme.h"

using namespace cw;
using namespace cw::bench;

namespace {

void ensureSession() { ensureSeededSession(); }

AnalyticsPeriod currentMonth() { return AnalyticsPeriod::month(clockNow()); }

// The periods the insights offer: 0 this month, 1 this year, 2 the last
// 90 days, 3 a custom range of two years.
AnalyticsPeriod benchPeriod(int64_t kind) {
  const QDateTime now = clockNow();
  switch (kind) {
    case 1: return AnalyticsPeriod::year(now.date().year());
    case 2: return AnalyticsPeriod::last90Days(now);
    case 3: return AnalyticsPeriod::custom(now.addYears(-2).addDays(1), now);
    default: return currentMonth();
  }
}

// One load of a period: the summary, then the six other reads.
void BM_InsightsPeriodReads(benchmark::State& state) {
  ensureSession();
  const AnalyticsPeriod period = benchPeriod(state.range(0));
  auto source = sessionAnalyticsSource();
  CountedInstructions counted(state, "BM_InsightsPeriodReads", 1);
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    std::optional<AnalyticsPeriodData> got;
    source->loadPeriod(period, [&](AnalyticsPeriodData d) { got = std::move(d); }, [](const std::exception&) {});
    benchmark::DoNotOptimize(got->summary.spending);
  }
}

// Each of the seven reads of a load alone (which one is slow), and the
// radar comparison (7).
void BM_InsightsPeriodOneRead(benchmark::State& state) {
  ensureSession();
  const AnalyticsPeriod period = benchPeriod(state.range(1));
  AnalyticsDao& dao = analyticsDao(AppSession::current()->database());
  const qint64 from = period.fromMs(), to = period.toMs();
  const auto trend = period.trendRange();
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0: benchmark::DoNotOptimize(dao.getMonthlySummary(from, to)); break;
      case 1: benchmark::DoNotOptimize(dao.getCategorySpending(from, to, period.priorFromMs(), from)); break;
      case 2:
        benchmark::DoNotOptimize(
            dao.getMonthlyTotals(trend.first.toMSecsSinceEpoch(), trend.second.toMSecsSinceEpoch()));
        break;
      case 3: benchmark::DoNotOptimize(dao.getIncomeAnalytics(from, to).netTotal); break;
      case 4: benchmark::DoNotOptimize(dao.getLoanAnalytics(from, to).totalBalance); break;
      case 5: benchmark::DoNotOptimize(dao.getInvestmentAnalytics(from, to).totalBalance); break;
      case 6: benchmark::DoNotOptimize(dao.getBudgetGroupTotals(from, to, 1000)); break;
      // The spending shape tile's comparison, read live beside the load.
      default: benchmark::DoNotOptimize(dao.fetchRadarComparison(period.priorFromMs(), from, from, to).axes.size()); break;
    }
  }
}

// The tags tile's month, as its section reads it.
void BM_InsightsTagTotalsForMonth(benchmark::State& state) {
  ensureSession();
  const QDate today = clockNow().date();
  TagsDao& tags = tagsDao(AppSession::current()->database());
  for (auto _ : state) benchmark::DoNotOptimize(tags.getTagTotalsForMonth(today.month(), today.year()).size());
}

// Net worth with today's snapshot write and the seven-month series.
void BM_InsightsNetWorthAndSnapshot(benchmark::State& state) {
  ensureSession();
  auto source = sessionAnalyticsSource();
  for (auto _ : state) {
    std::optional<AnalyticsNetWorth> got;
    source->loadNetWorth([&](AnalyticsNetWorth n) { got = std::move(n); }, [](const std::exception&) {});
    benchmark::DoNotOptimize(got->netWorth.netWorth);
  }
}

void BM_InsightsYearSoFar(benchmark::State& state) {
  ensureSession();
  auto source = sessionAnalyticsSource();
  const int year = clockNow().date().year();
  for (auto _ : state) {
    std::optional<std::vector<MonthlyExpenseTotal>> got;
    source->loadMonthlyTotals(periodDate(year).toMSecsSinceEpoch(), periodDate(year + 1).toMSecsSinceEpoch(),
                              [&](std::vector<MonthlyExpenseTotal> m) { got = std::move(m); },
                              [](const std::exception&) {});
    benchmark::DoNotOptimize(yearSoFarOf(year, *got).total);
  }
}

void BM_InsightsHasTagsFirstResult(benchmark::State& state) {
  ensureSession();
  auto source = sessionAnalyticsSource();
  for (auto _ : state) {
    std::optional<bool> got;
    Subscription sub = source->firstHasTags([&](bool any) { got = any; }, [](const std::exception&) {});
    pumpUntil([&] { return got.has_value(); });
    benchmark::DoNotOptimize(*got);
  }
}

// Creation to the first paint with every first value in.
void BM_AnalyticsScreenFirstPaint(benchmark::State& state) {
  ensureSession();
  const int width = static_cast<int>(state.range(0));
  CountedInstructions counted(state, "BM_AnalyticsScreenFirstPaint", 1);
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    AnalyticsScreen screen;
    screen.resize(width, 900);
    pumpUntil([&] { return screen.provider().hasTags(); });  // the seed has tags
    const QPixmap shot = screen.grab();
    benchmark::DoNotOptimize(shot.cacheKey());
  }
}

// The insights tab with its tile board, from creation to the first paint
// with the figures, net worth and the tags tile in.
void BM_InsightsBoardFirstPaint(benchmark::State& state) {
  ensureSession();
  registerAnalyticsBoard();
  const int width = static_cast<int>(state.range(0));
  CountedInstructions counted(state, "BM_InsightsBoardFirstPaint", 1);
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    AnalyticsScreen screen;
    screen.resize(width, 900);
    pumpUntil([&] {
      return screen.provider().hasTags() && screen.provider().netWorth() && screen.findChild<QWidget*>("tagsTile");
    });
    const QPixmap shot = screen.grab();
    benchmark::DoNotOptimize(shot.cacheKey());
  }
  setAnalyticsBoardBuilder({});
}

// The category view's reads alone: the period, trends, last uses and the
// first selection's detail.
void BM_CategorySpendingProviderLoad(benchmark::State& state) {
  ensureSession();
  for (auto _ : state) {
    CategorySpendingProvider p(currentMonth(), std::nullopt);
    benchmark::DoNotOptimize(p.rows().size());
  }
}

void BM_CategorySpendingScreenFirstPaint(benchmark::State& state) {
  ensureSession();
  const int width = static_cast<int>(state.range(0));
  CountedInstructions counted(state, "BM_CategorySpendingScreenFirstPaint", 1);
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    CategorySpendingScreen screen(currentMonth(), std::nullopt);
    screen.resize(width, 900);
    const QPixmap shot = screen.grab();
    benchmark::DoNotOptimize(shot.cacheKey());
  }
}

// The shell as the unlock builds it: every registered tab screen, then the
// Home tab's first paint.
void BM_ShellBuildToHomeFirstPaint(benchmark::State& state) {
  ensureSession();
  static const bool registered = [] {
    registerAnalyticsScreen();
    registerBillsScreen();
    registerExpensesScreen();
    registerAccountsWorkspaceScreens();
    return true;
  }();
  benchmark::DoNotOptimize(registered);
  CountedInstructions counted(state, "BM_ShellBuildToHomeFirstPaint");
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    AppShell shell;
    shell.resize(1280, 860);
    const QPixmap shot = shell.grab();
    benchmark::DoNotOptimize(shot.cacheKey());
  }
}

}  // namespace

BENCHMARK(BM_InsightsPeriodReads)->ArgName("period")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsightsPeriodOneRead)
    ->ArgNames({"read", "period"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsightsTagTotalsForMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsightsNetWorthAndSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsightsYearSoFar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsightsHasTagsFirstResult)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyticsScreenFirstPaint)->ArgName("width")->Arg(420)->Arg(1280)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsightsBoardFirstPaint)->ArgName("width")->Arg(420)->Arg(1280)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategorySpendingProviderLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategorySpendingScreenFirstPaint)->ArgName("width")->Arg(420)->Arg(1280)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShellBuildToHomeFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return cw::bench::runBenchmarks<QApplication>(argc, argv);
}
