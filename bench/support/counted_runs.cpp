// The counting of every run's timed part (counted_runs.h): the library's
// loop entry points are wrapped at link time (bench/CMakeLists.txt), so every
// benchmark is counted as it is written, with no scope of its own.
#include "counted_runs.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace cw::bench {

bool countingRuns() {
  static const bool counting = [] {
    const char* flag = std::getenv("CW_COUNT_RUNS");
    return RUNNING_ON_VALGRIND && flag && std::strcmp(flag, "1") == 0;
  }();
  return counting;
}

namespace {

struct RunState {
  bool inRun = false;      // between a counted loop's start and its end
  bool collecting = false;
};

RunState& runState() {
  static RunState s;
  return s;
}

void collect(bool on) {
  RunState& s = runState();
  if (s.collecting == on) return;
  CALLGRIND_TOGGLE_COLLECT;
  s.collecting = on;
}

class NamingReporter : public benchmark::BenchmarkReporter {
 public:
  explicit NamingReporter(std::unique_ptr<benchmark::BenchmarkReporter> inner) : inner_(std::move(inner)) {}
  bool ReportContext(const Context& context) override {
    inner_->SetOutputStream(&GetOutputStream());
    inner_->SetErrorStream(&GetErrorStream());
    return inner_->ReportContext(context);
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    if (!runs.empty()) {
      const auto& name = runs.front().run_name;
      std::string marker = "benchmark=" + name.function_name;
      if (!name.args.empty()) marker += "/" + name.args;
      marker += " reported";
      CALLGRIND_DUMP_STATS_AT(marker.c_str());
    }
    inner_->ReportRuns(runs);
  }
  void Finalize() override { inner_->Finalize(); }

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> inner_;
};

}  // namespace

std::unique_ptr<benchmark::BenchmarkReporter> runNamingReporter(int argc, char** argv) {
  if (!countingRuns()) return nullptr;
  std::unique_ptr<benchmark::BenchmarkReporter> inner;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--benchmark_format=json") == 0) inner = std::make_unique<benchmark::JSONReporter>();
    else if (std::strcmp(argv[i], "--benchmark_format=csv") == 0) inner = std::make_unique<benchmark::CSVReporter>();
  }
  if (!inner) inner = std::make_unique<benchmark::ConsoleReporter>();
  return std::make_unique<NamingReporter>(std::move(inner));
}

}  // namespace cw::bench

// The wrapped entry points (the linker's --wrap): each calls the library's
// own and counts around it. State's members take the state as their first
// argument, as these functions do.
using cw::bench::collect;
using cw::bench::countingRuns;
using cw::bench::ownCounts;
using cw::bench::runState;

extern "C" {
void __real__ZN9benchmark5State16StartKeepRunningEv(benchmark::State* state);
void __real__ZN9benchmark5State17FinishKeepRunningEv(benchmark::State* state);
void __real__ZN9benchmark5State11PauseTimingEv(benchmark::State* state);
void __real__ZN9benchmark5State12ResumeTimingEv(benchmark::State* state);

void __wrap__ZN9benchmark5State16StartKeepRunningEv(benchmark::State* state) {
  __real__ZN9benchmark5State16StartKeepRunningEv(state);
  if (!countingRuns() || ownCounts() > 0) return;
  // Does nothing when instrumentation is on already.
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_ZERO_STATS;
  runState().inRun = true;
  collect(true);
}

void __wrap__ZN9benchmark5State17FinishKeepRunningEv(benchmark::State* state) {
  if (runState().inRun) {
    collect(false);
    runState().inRun = false;
    const std::string name = "run iterations=" + std::to_string(state->max_iterations);
    CALLGRIND_DUMP_STATS_AT(name.c_str());
  }
  __real__ZN9benchmark5State17FinishKeepRunningEv(state);
}

void __wrap__ZN9benchmark5State11PauseTimingEv(benchmark::State* state) {
  if (runState().inRun) collect(false);
  __real__ZN9benchmark5State11PauseTimingEv(state);
}

void __wrap__ZN9benchmark5State12ResumeTimingEv(benchmark::State* state) {
  __real__ZN9benchmark5State12ResumeTimingEv(state);
  if (runState().inRun) collect(true);
}
}
