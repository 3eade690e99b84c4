// The assistant's prompt over the seeded ten-year history (see
// insights_seed.h): every row of the 90-day window is written, one query
// after another, so these times are what a question waits before sending.
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "features/ai/data/ai_context_builder.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

// arg 0: "banks_only"; 1: "full".
void BM_AiFullPrompt(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  // The growth block needs each account's type; the seed leaves it out.
  db.customStatement(QStringLiteral("UPDATE investment_accounts SET account_type = 'brokerage' "
                                    "WHERE account_type IS NULL"));
  const QString tier = state.range(0) ? QStringLiteral("full") : QStringLiteral("banks_only");
  qsizetype length = 0;
  for (auto _ : state) length = AiContextBuilder(db).buildFullPrompt(tier, QStringLiteral("How am I doing?")).size();
  state.counters["chars"] = double(length);
  state.SetLabel(tier.toStdString());
}

}  // namespace

BENCHMARK(BM_AiFullPrompt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
