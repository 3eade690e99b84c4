// The main of a benchmark program: live queries and timers need the Qt
// application object.
#pragma once

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "core/database/live_query_turn_budget.h"

namespace cw::bench {

// Runs the event loop until `done` holds (live queries deliver on it), for
// at most ten seconds.
template <class F>
void pumpUntil(F done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 10'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// App is QApplication for the programs that paint widgets.
template <class App = QCoreApplication>
int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr) {
  App app(argc, argv);
  // Under a profiler the program runs many times slower: a lifted budget lets
  // the live queries take the turns they take at full speed.
  if (const QByteArray budget = qgetenv("CW_LIVE_QUERY_TURN_BUDGET_MS"); !budget.isEmpty())
    liveQueryTurnBudgetMs() = budget.toLongLong();
  // A format asked for on the command line (bench-check reads JSON) wins over
  // the program's own console reporter.
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]).startsWith("--benchmark_format=") && QByteArray(argv[i]) != "--benchmark_format=console")
      reporter = nullptr;
  benchmark::Initialize(&argc, argv);
  if (reporter) benchmark::RunSpecifiedBenchmarks(reporter);
  else benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace cw::bench
