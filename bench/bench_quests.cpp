// One quest pass over the seeded ten-year history (see insights_seed.h). The
// pass runs on the UI thread right after unlock: it should stay under 50 ms.
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "features/quests/quest_provider.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

void BM_QuestPass(benchmark::State& state) {
  AppDatabase& db = seeded().of(int(state.range(0)));
  for (auto _ : state) QuestProvider::initializeOnAppLaunch(db, [] { return true; });
}

void BM_QuestTrackRules(benchmark::State& state) {
  AppDatabase& db = seeded().of(int(state.range(0)));
  for (auto _ : state) QuestProvider::checkTrackQuestCompletions(db);
}

BENCHMARK(BM_QuestPass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuestTrackRules)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
