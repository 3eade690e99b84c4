// The main of a benchmark program: live queries and timers need the Qt
// application object.
#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <memory>

#include "core/database/live_query_turn_budget.h"
#include "counted_runs.h"

namespace cw::bench {

// The instructions of one timed iteration of a benchmark, for a figure that
// depends on the machine's load more than on the work (a first paint).
// Outside Callgrind this does nothing. Under
//   valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no
// the program runs uninstrumented except for the Timed scope of one
// iteration (the second when there are several: the first also pays what
// the program does once), whose count is dumped named
// "benchmark=<family>/<arg>/... iterations=1" (bench-check reads it).
// `args`: how many arguments the benchmark takes.
class CountedInstructions {
 public:
  CountedInstructions(const benchmark::State& state, const char* family, int args = 0)
      : counted_(state.max_iterations >= 2 ? 2 : 1) {
    name_ = QByteArray("benchmark=") + family;
    for (int i = 0; i < args; ++i) name_ += '/' + QByteArray::number(qint64(state.range(i)));
    name_ += " iterations=1";
  }
  CountedInstructions(const CountedInstructions&) = delete;
  CountedInstructions& operator=(const CountedInstructions&) = delete;

  // The timed part of one iteration.
  class Timed {
   public:
    explicit Timed(CountedInstructions& of) : of_(of), counts_(++of.iteration_ == of.counted_) {
      if (!counts_) return;
      CALLGRIND_START_INSTRUMENTATION;
      CALLGRIND_ZERO_STATS;
      CALLGRIND_TOGGLE_COLLECT;
    }
    ~Timed() {
      if (!counts_) return;
      CALLGRIND_TOGGLE_COLLECT;
      CALLGRIND_DUMP_STATS_AT(of_.name_.constData());
      CALLGRIND_STOP_INSTRUMENTATION;
    }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

   private:
    CountedInstructions& of_;
    const bool counts_;
  };

 private:
  const qint64 counted_;
  qint64 iteration_ = 0;
  QByteArray name_;
  const OwnCount own_;
};

// Runs the event loop until `done` holds (live queries deliver on it), for
// at most ten seconds (ten minutes under Valgrind, which runs the program
// some 50 times slower).
template <class F>
void pumpUntil(F done) {
  const qint64 limitMs = RUNNING_ON_VALGRIND ? 600'000 : 10'000;
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Under a profiler the program runs many times slower: a lifted budget lets
// the live queries take the turns they take at full speed.
inline void takeProfilerTurnBudget() {
  if (const QByteArray budget = qgetenv("CW_LIVE_QUERY_TURN_BUDGET_MS"); !budget.isEmpty())
    liveQueryTurnBudgetMs() = budget.toLongLong();
}

// App is QApplication for the programs that paint widgets. `prepare` runs
// once the application object stands, before the benchmarks.
template <class App = QCoreApplication>
int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr,
                  const std::function<void()>& prepare = {}) {
  App app(argc, argv);
  takeProfilerTurnBudget();
  // A format asked for on the command line (bench-check reads JSON) wins over
  // the program's own console reporter.
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]).startsWith("--benchmark_format=") && QByteArray(argv[i]) != "--benchmark_format=console")
      reporter = nullptr;
  const std::unique_ptr<benchmark::BenchmarkReporter> naming = runNamingReporter(argc, argv);
  if (naming) reporter = naming.get();
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || QByteArray(argv[i]).startsWith("--benchmark_list_tests");
  benchmark::Initialize(&argc, argv);
  if (prepare && !listing) prepare();
  if (reporter) benchmark::RunSpecifiedBenchmarks(reporter);
  else benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace cw::bench
