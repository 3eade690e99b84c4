// Instruction counts of the benchmarks' timed parts under Callgrind, for
// figures judged by their instructions, which mean the same on any machine.
// Outside Callgrind nothing here does anything.
//
// Every run of a benchmark is counted: with CW_COUNT_RUNS=1, under
//   valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no
// the timed part of each run's loop (its paused parts left out) is dumped
// named "run iterations=<n>", and once the benchmark has reported, an empty
// dump named "benchmark=<family>/<args> reported" claims the runs dumped
// before it (bench-check reads them, support/counted_runs.cpp does it).
// A benchmark that counts its own scope (a first paint's iteration, a
// stall's gaps) holds an OwnCount meanwhile, and its runs are left alone.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name) (void)(name)
#define RUNNING_ON_VALGRIND 0
#endif

namespace cw::bench {

// Benchmarks counting their own scope now.
inline int& ownCounts() {
  static int scopes = 0;
  return scopes;
}

class OwnCount {
 public:
  OwnCount() { ++ownCounts(); }
  ~OwnCount() { --ownCounts(); }
  OwnCount(const OwnCount&) = delete;
  OwnCount& operator=(const OwnCount&) = delete;
};

// Whether this process counts its runs (CW_COUNT_RUNS=1 under Valgrind).
bool countingRuns();

// The reporter that names the counted runs, over the one the command line
// asks for; none when the runs are not counted.
std::unique_ptr<benchmark::BenchmarkReporter> runNamingReporter(int argc, char** argv);

}  // namespace cw::bench
