// Decoding large model replies: one object with many keys (the shape that
// used to take quadratic time) and a 10 MB reply of nested records. Both
// should grow linearly: 80k keys and 10 MB each well under a second.
#include <benchmark/benchmark.h>

#include <QString>

#include "bench_main.h"
#include "shared/utils/json_node.h"

using namespace cw;
using namespace cw::bench;

namespace {

QString flatObject(int keys) {
  QString text = QStringLiteral("{");
  for (int i = 0; i < keys; ++i) {
    if (i) text += u',';
    text += QStringLiteral("\"key_%1\":%2").arg(i).arg(i);
  }
  return text + u'}';
}

// About `bytes` of an action-plan-like reply: an array of small records.
QString recordsReply(qsizetype bytes) {
  QString text = QStringLiteral("{\"actions\":[");
  for (int i = 0; text.size() < bytes; ++i) {
    if (i) text += u',';
    text += QStringLiteral(R"({"type":"expense","merchant":"Shop %1","amount":%2.25,"date":"2026-01-%3","note":null})")
                .arg(i)
                .arg(i % 500)
                .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
  }
  return text + QStringLiteral("]}");
}

// arg: the number of keys.
void BM_JsonFlatObject(benchmark::State& state) {
  const QString text = flatObject(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(JsonNode::parse(text).members().size());
  state.SetComplexityN(state.range(0));
}

void BM_JsonTenMegabyteReply(benchmark::State& state) {
  const QString text = recordsReply(10 * 1024 * 1024);
  for (auto _ : state) benchmark::DoNotOptimize(JsonNode::parse(text).value(QStringLiteral("actions")).elements().size());
  state.counters["chars"] = double(text.size());
}

}  // namespace

BENCHMARK(BM_JsonFlatObject)->RangeMultiplier(2)->Range(10'000, 80'000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonTenMegabyteReply)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
