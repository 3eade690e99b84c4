// The data export over the seeded ten-year history (see insights_seed.h):
// every module read and named, then every CSV text built, which is what the
// user waits for behind the export spinner.
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "features/settings/export/export_data_loader.h"
#include "features/settings/export/export_texts.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

void BM_ExportAllModulesToCsv(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  size_t rows = 0;
  qsizetype chars = 0;
  for (auto _ : state) {
    const ExportLoadResult result = loadExportData(db, exportModules(), std::nullopt, std::nullopt);
    rows = 0;
    chars = 0;
    for (const ExportModuleRows& m : result.data) {
      rows += m.records.size();
      chars += exportCsvText(m).size();
    }
  }
  state.counters["rows"] = double(rows);
  state.counters["chars"] = double(chars);
}

// arg: the module's index; the read alone.
void BM_ExportLoadOne(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const QString module = exportModules().at(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(loadExportData(db, {module}, std::nullopt, std::nullopt));
  state.SetLabel(module.toStdString());
}

}  // namespace

BENCHMARK(BM_ExportLoadOne)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportAllModulesToCsv)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
