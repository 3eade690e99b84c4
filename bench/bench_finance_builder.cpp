// The finance builder's completeness view after applying, over the seeded
// ten-year history (see insights_seed.h): every bank account, card and
// investment account with its number of visible records. It should stay
// under a frame (16 ms): one grouped count per kind over the indexes, never
// one count per account.
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "features/ai/finance_builder/data/review_groups.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

void BM_FinanceBuilderCompleteness(benchmark::State& state) {
  FinanceBuilderProvider provider(*seeded().db);
  size_t rows = 0;
  qint64 records = 0;
  for (auto _ : state) {
    const std::vector<AccountCompleteness> data = provider.buildCompletenessData();
    rows = data.size();
    records = 0;
    for (const AccountCompleteness& a : data) records += a.recordCount;
  }
  state.counters["rows"] = double(rows);
  state.counters["records"] = double(records);
}

}  // namespace

BENCHMARK(BM_FinanceBuilderCompleteness)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
