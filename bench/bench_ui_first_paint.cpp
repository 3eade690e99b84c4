// The first screen of each tab and each main page over the ten-year seed
// (see insights_seed.h), built by its registered name as the program opens
// it: construction, the reads it starts and their results, to the first
// painted frame, at 420 and 1280 px (budget 50 ms). The screen counts as
// painted once the event queue and the worker pool are quiet, so sections
// that fill from workers are in the frame. The animations the screen starts
// (a chart's series growing in) are later frames: they stand still at their
// first frame while it is timed and counted, and run their frames after it
// (see stepped_animations.h), so the count does not vary with how many of
// them the wall clock let in.
// Home is the screen the lock screen leads to: before its timed loop the
// lock screen (a PIN pad) is built and painted once at the same width, as
// the program always does first. That pays the process's first-frame costs
// (the fonts' first faces, the style sheet's first use, a window-sized
// buffer) where the program pays them; Home's own reads and widgets stay
// in the timed loop.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFuture>
#include <QPixmap>
#include <QThreadPool>
#include <QTimer>

#include "bench_main.h"
#include "core/app_session.h"
#include "features/accounts/ui/accounts_overview_screen.h"
#include "features/accounts/ui/accounts_screens.h"
#include "features/analytics/ui/analytics_screen.h"
#include "features/analytics/ui/components/analytics_bento.h"
#include "features/analytics/ui/net_worth_screen.h"
#include "features/bills/ui/bills_screen.h"
#include "features/bills/ui/schedule_source_links.h"
#include "features/credit_cards/ui/cc_charges_screen.h"
#include "features/credit_cards/ui/credit_cards_screen.h"
#include "features/dashboard/ui/dashboard_screen.h"
#include "features/expenses/ui/all_transactions_screen.h"
#include "features/expenses/ui/cc_cards_tab.h"
#include "features/expenses/ui/components/income_body.h"
#include "features/expenses/ui/expenses_screen.h"
#include "features/goals/ui/goal_detail_screen.h"
#include "features/goals/ui/goals_screen.h"
#include "features/income/ui/income_screen.h"
#include "features/investments/ui/account_page/investment_account_page.h"
#include "features/investments/ui/investments_screen.h"
#include "features/loans/ui/loan_page/loan_page.h"
#include "features/loans/ui/loans_list/loans_list_view.h"
#include "features/security/ui/pin_entry_screen.h"
#include "features/settings/ui/settings_screen.h"
#include "seeded_session.h"
#include "stepped_animations.h"
#include "shared/navigation/ui/screen_registry.h"

using namespace cw;
using namespace cw::bench;

namespace {

SteppedAnimationClock& animationClock() {
  static SteppedAnimationClock* clock = [] {
    auto* c = new SteppedAnimationClock;
    c->install();
    return c;
  }();
  return *clock;
}

void ensureScreens() {
  static const bool done = [] {
    animationClock();
    ensureSeededSession();
    DashboardScreenServices s;
    s.hasWrappedMasterKey = [] { return true; };
    s.hasMasterPhraseSet = [] { return true; };
    s.checkModelHealth = [] { return std::optional<QString>(); };
    s.createPendingForOverdue = [](AppDatabase&, qint64) {};
    registerDashboardScreen(std::move(s));
    registerAccountsWorkspaceScreens();
    registerExpensesScreen();
    registerAllTransactionsScreens();
    registerCcCardsTab();
    registerIncomeBody();
    registerScheduleScreens();
    registerBillsScreen();
    registerAnalyticsScreen();
    registerAnalyticsBoard();
    registerReviewScreens();
    registerCreditCardsScreen();
    registerCcChargesScreen();
    registerLoansListScreens();
    registerLoanPageScreen();
    registerGoalsListScreens();
    registerGoalDetailScreen();
    registerInvestmentsHubScreens();
    registerInvestmentAccountPage();
    registerIncomeScreen();
    return true;
  }();
  benchmark::DoNotOptimize(done);
}

// Turns the event loop until two turns in a row find nothing to do: no
// event, no worker running and, with `frames`, no animation left (at most
// ten seconds, ten minutes under Valgrind). While only workers run it waits
// for them asleep rather than turning the loop, whose turns would grow
// with how long they take. With `frames`, once nothing else is left it steps the
// animations a frame (at most 2 s of them, should one never end).
void pumpUntilQuiet(bool frames = true) {
  constexpr int kMaxFrames = 2000 / SteppedAnimationClock::kFrameMs;
  const qint64 limitMs = RUNNING_ON_VALGRIND ? 600'000 : 10'000;
  QEventLoop loop;
  QElapsedTimer t;
  t.start();
  int quiet = 0;
  int stepped = 0;
  while (quiet < 2 && t.elapsed() < limitMs) {
    // Counted, the turns take the workers' results all at once: whether a
    // result came before or after a frame was painted would otherwise decide
    // how many frames the count holds.
    if (RUNNING_ON_VALGRIND) QThreadPool::globalInstance()->waitForDone(30'000);
    bool busy = loop.processEvents(QEventLoop::AllEvents);
    if (!busy && QThreadPool::globalInstance()->activeThreadCount() > 0) {
      // Sleeps until a worker posts its result, or a while passes should it post none.
      QTimer wake;
      wake.setSingleShot(true);
      wake.start(RUNNING_ON_VALGRIND ? 50 : 1);
      loop.processEvents(QEventLoop::WaitForMoreEvents);
      busy = true;
    }
    if (!busy && frames && stepped < kMaxFrames && animationClock().step()) {
      ++stepped;
      busy = true;
    }
    quiet = busy ? 0 : quiet + 1;
  }
}

// The timed part of one iteration, a function of its own so that a profiler
// can collect it alone (valgrind --toggle-collect='*firstPaintOf*').
[[gnu::noinline]] std::unique_ptr<QWidget> firstPaintOf(const std::function<QWidget*()>& make, int width) {
  std::unique_ptr<QWidget> screen(make());
  if (!screen) return screen;
  screen->resize(width, 900);
  screen->show();
  pumpUntilQuiet(false);
  const QPixmap shot = screen->grab();
  benchmark::DoNotOptimize(shot.cacheKey());
  return screen;
}

// `family`: the benchmark's name, for its instruction count; `args`: how
// many arguments it takes (the width first).
void paintOnce(benchmark::State& state, const char* family, const std::function<QWidget*()>& make, int args = 1) {
  ensureScreens();
  const int width = int(state.range(0));
  CountedInstructions counted(state, family, args);
  for (auto _ : state) {
    std::unique_ptr<QWidget> screen;
    {
      CountedInstructions::Timed timed(counted);
      screen = firstPaintOf(make, width);
    }
    if (!screen) {
      state.SkipWithError("the screen was not built");
      return;
    }
    state.PauseTiming();
    pumpUntilQuiet();  // its animations' frames
    screen.reset();
    pumpUntilQuiet();
    state.ResumeTiming();
  }
}

// The lock screen as it opens for a user with a PIN: its start-up questions
// answer at once and it waits at the pad.
void paintLockScreenOnce(int width) {
  PinEntryServices s;
  s.hasRawMasterKey = [] { return QtFuture::makeReadyFuture(false); };
  s.lockoutSeconds = [] { return QtFuture::makeReadyFuture(0); };
  s.hasBiometricKey = [] { return QtFuture::makeReadyFuture(false); };
  s.hasWrappedMasterKey = [] { return QtFuture::makeReadyFuture(true); };
  PinEntryScreen lock(std::move(s));
  lock.resize(width, 900);
  lock.show();
  pumpUntilQuiet();
  benchmark::DoNotOptimize(lock.grab().cacheKey());
}

std::function<QWidget*()> named(const char* screen, QVariantMap args = {}) {
  return [name = QString::fromLatin1(screen), args] { return ScreenRegistry::buildScreen(name, args); };
}

void BM_HomeTabFirstPaint(benchmark::State& state) {
  ensureScreens();
  paintLockScreenOnce(int(state.range(0)));
  pumpUntilQuiet();
  paintOnce(state, "BM_HomeTabFirstPaint", [] { return new DashboardScreen; });
}
void BM_AccountsWorkspaceFirstPaint(benchmark::State& state) {
  paintOnce(state, "BM_AccountsWorkspaceFirstPaint", [] { return new AccountsOverviewScreen; });
}
void BM_TransactionsTabFirstPaint(benchmark::State& state) { paintOnce(state, "BM_TransactionsTabFirstPaint", named("ExpensesScreen")); }
void BM_AnalyticsTabFirstPaint(benchmark::State& state) { paintOnce(state, "BM_AnalyticsTabFirstPaint", named("AnalyticsScreen")); }
void BM_SettingsHubFirstPaint(benchmark::State& state) { paintOnce(state, "BM_SettingsHubFirstPaint", [] { return new SettingsScreen; }); }

// The Schedule tab on Overview (0) and on each kind's tab.
void BM_ScheduleTabFirstPaint(benchmark::State& state) {
  const auto tab = BillsTab(state.range(1));
  paintOnce(state, "BM_ScheduleTabFirstPaint", [tab] { return new BillsScreen(tab); }, 2);
}

void BM_CardsHubFirstPaint(benchmark::State& state) { paintOnce(state, "BM_CardsHubFirstPaint", named("CreditCardsScreen")); }
void BM_PerCardViewFirstPaint(benchmark::State& state) {
  paintOnce(state, "BM_PerCardViewFirstPaint", named("CcChargesScreen", {{QStringLiteral("id"), QStringLiteral("card0")}}));
}
void BM_LoansListFirstPaint(benchmark::State& state) { paintOnce(state, "BM_LoansListFirstPaint", named("LoansScreen")); }
void BM_LoanPageFirstPaint(benchmark::State& state) {
  paintOnce(state, "BM_LoanPageFirstPaint", named("LoanPage", {{QStringLiteral("id"), QStringLiteral("seed-loan0")}}));
}
void BM_GoalsListFirstPaint(benchmark::State& state) { paintOnce(state, "BM_GoalsListFirstPaint", named("GoalsScreen")); }
void BM_GoalPageFirstPaint(benchmark::State& state) {
  paintOnce(state, "BM_GoalPageFirstPaint", named("GoalDetailScreen", {{QStringLiteral("id"), QStringLiteral("goal-bank0")}}));
}
void BM_InvestmentsHubFirstPaint(benchmark::State& state) { paintOnce(state, "BM_InvestmentsHubFirstPaint", named("InvestmentsScreen")); }
void BM_InvestmentAccountPageFirstPaint(benchmark::State& state) {
  paintOnce(state, "BM_InvestmentAccountPageFirstPaint", named("InvestmentAccountPage", {{QStringLiteral("id"), QStringLiteral("inv0")}}));
}
void BM_IncomeScreenFirstPaint(benchmark::State& state) { paintOnce(state, "BM_IncomeScreenFirstPaint", named("IncomeScreen")); }

void widths(benchmark::internal::Benchmark* b) {
  b->ArgName("width")->Arg(420)->Arg(1280)->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace

BENCHMARK(BM_HomeTabFirstPaint)->Apply(widths);
BENCHMARK(BM_TransactionsTabFirstPaint)->Apply(widths);
BENCHMARK(BM_ScheduleTabFirstPaint)
    ->ArgNames({"width", "tab"})
    ->ArgsProduct({{420, 1280},
                   {int(BillsTab::overview), int(BillsTab::paychecks), int(BillsTab::bills),
                    int(BillsTab::subscriptions), int(BillsTab::transfers)}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_AnalyticsTabFirstPaint)->Apply(widths);
BENCHMARK(BM_AccountsWorkspaceFirstPaint)->Apply(widths);
BENCHMARK(BM_SettingsHubFirstPaint)->Apply(widths);
BENCHMARK(BM_CardsHubFirstPaint)->Apply(widths);
BENCHMARK(BM_PerCardViewFirstPaint)->Apply(widths);
BENCHMARK(BM_LoansListFirstPaint)->Apply(widths);
BENCHMARK(BM_LoanPageFirstPaint)->Apply(widths);
BENCHMARK(BM_GoalsListFirstPaint)->Apply(widths);
BENCHMARK(BM_GoalPageFirstPaint)->Apply(widths);
BENCHMARK(BM_InvestmentsHubFirstPaint)->Apply(widths);
BENCHMARK(BM_InvestmentAccountPageFirstPaint)->Apply(widths);
BENCHMARK(BM_IncomeScreenFirstPaint)->Apply(widths);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return cw::bench::runBenchmarks<QApplication>(argc, argv);
}
