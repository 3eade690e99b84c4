// The main of a benchmark program: live queries and timers need the Qt
// application object.
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace cw::bench {

// App is QApplication for the programs that paint widgets.
template <class App = QCoreApplication>
int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr) {
  App app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (reporter) benchmark::RunSpecifiedBenchmarks(reporter);
  else benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace cw::bench
