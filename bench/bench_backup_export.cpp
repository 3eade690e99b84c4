// The encrypted backup over the seeded ten-year history (see insights_seed.h),
// in its two halves: the table dump that runs on the UI thread, and the ZIP
// with the key derivation and encryption that run on a worker.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "bench_main.h"
#include "features/export/backup_service.h"
#include "insights_seed.h"
#include "platform/known_folders.h"

using namespace cw;
using namespace cw::bench;

namespace {

const RootedKnownFolders& folders() {
  static QTemporaryDir root;
  static const RootedKnownFolders f(root.path());
  return f;
}

// The UI thread's share.
void BM_BackupTableDump(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const BackupService service(folders());
  qsizetype bytes = 0;
  for (auto _ : state) {
    const std::vector<ArchiveEntry> entries = service.dumpEntries(db);
    bytes = 0;
    for (const ArchiveEntry& e : entries) bytes += e.bytes.size();
  }
  state.counters["csv_bytes"] = double(bytes);
}

// The worker's share, with the production key-derivation cost.
void BM_BackupSeal(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const BackupService service(folders());
  const std::vector<ArchiveEntry> entries = service.dumpEntries(db);
  qsizetype bytes = 0;
  for (auto _ : state) bytes = service.sealBackup(entries, QStringLiteral("bench password")).size();
  state.counters["file_bytes"] = double(bytes);
}

// Both, as the automatic backup and send to friend run them.
void BM_BackupExportWhole(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const BackupService service(folders());
  for (auto _ : state) benchmark::DoNotOptimize(service.exportBackup(db, QStringLiteral("bench password")));
}

}  // namespace

BENCHMARK(BM_BackupTableDump)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupSeal)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BackupExportWhole)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
