// Sample-data sections on a new encrypted database, as the demo's first
// launch runs them: the full demo playlist should stay under 3 s.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "bench_main.h"
#include "core/database/app_database.h"
#include "features/settings/seed_data_service.h"

using namespace cw;
using namespace cw::bench;

namespace {

// Each pass creates an empty encrypted database, runs the given sections on it in list order and
// closes it again; the three benchmarks differ only in the list they pass. The timer is paused
// around opening and closing, so the result is mainly the cost of generating the records.
void seedOnNewDatabase(benchmark::State& state, const std::vector<SeedSection>& sections) {
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    // A fresh file for each pass (1.db, 2.db and so on) means no section ever meets records left
    // by an earlier pass.
    auto db = std::make_unique<AppDatabase>(
        openEncryptedDatabaseAtPath(QByteArray(32, '\x5a'), dir.filePath(QString::number(++n) + ".db")));
    db->ensureOpen();
    state.ResumeTiming();
    int records = 0;
    for (SeedSection s : sections) records += SeedDataService::generateSection(*db, s);
    benchmark::DoNotOptimize(records);
    state.PauseTiming();
    // The database is closed here, untimed, and before dir leaves scope and removes the file under
    // it.
    db.reset();
    state.ResumeTiming();
  }
}

void BM_SeedNineSections(benchmark::State& state) {
  using S = SeedSection;
  seedOnNewDatabase(state, {S::bankAccounts, S::creditCards, S::income, S::bankTransactions, S::loans, S::investments,
                            S::savingsGoals, S::subscriptions, S::recurringBills});
}

void BM_SeedFullDemo(benchmark::State& state) {
  seedOnNewDatabase(state, seedPlaylist(SeedPlaylist::fullDemo).sections);
}

void BM_SeedEverySection(benchmark::State& state) { seedOnNewDatabase(state, allSeedSections()); }

BENCHMARK(BM_SeedNineSections)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SeedFullDemo)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SeedEverySection)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
