// Overhead of the typed query layer against raw SQLite calls on the same
// encrypted connection: 100,000 bank_accounts-shaped rows written and read.
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include <sqlite3.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include "core/database/app_database.h"

using namespace cw;

namespace {

// Two pairs of benchmarks do equal work, once through AppDatabase and once through sqlite3 calls
// on a Fixture's own handle, so the gap within a pair is what the layer costs. The insert pair
// builds a Fixture for each run and empties the table before each pass; the read pair shares one
// filled Fixture from seeded(). The figures compare only while both sides of a pair keep the same
// values, the same SQL conditions and the same transaction bounds.
constexpr int kRows = 100'000;

// Members are destroyed in reverse order, so db goes before dir and the database file is no longer
// in use when the temporary directory is removed. Keep dir declared first.
struct Fixture {
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db;
  Fixture() {
    db = std::make_unique<AppDatabase>(openEncryptedDatabaseAtPath(QByteArray(32, 0x42), dir.filePath("bench.db")));
    db->ensureOpen();
  }
  void clear() { db->customStatement("DELETE FROM bank_accounts"); }
};

// Each value depends only on i, so every run writes the same rows: i = 20 gives "id-20", "Bank 3"
// (20 % 17) and a last-modified time ending in 020. BM_RawInsert spells out the same formulas by
// hand, so a change here must be made there too.
BankAccountsCompanion makeRow(int i) {
  auto c = BankAccountsCompanion::insert(QStringLiteral("id-%1").arg(i), QStringLiteral("Account %1").arg(i), 1'700'000'000'000 + i);
  c.institution = QStringLiteral("Bank %1").arg(i % 17);
  c.accountType = QStringLiteral("checking");
  c.apy = 4.25;
  c.sortOrder = qint64(i);
  return c;
}

void BM_LayerInsert(benchmark::State& state) {
  Fixture f;
  bench::CountedInstructions counted(state, "BM_LayerInsert");
  for (auto _ : state) {
    state.PauseTiming();
    // The ids start again at id-0 on every pass, so the rows of the pass before have to go first.
    // This happens while the timer is paused and before Timed exists, so neither measure includes
    // it.
    f.clear();
    state.ResumeTiming();
    bench::CountedInstructions::Timed timed(counted);
    // One transaction around all the rows matches the BEGIN and COMMIT of BM_RawInsert; committing
    // row by row would mostly measure commits.
    f.db->transaction([&] {
      for (int i = 0; i < kRows; ++i) f.db->insert(makeRow(i));
    });
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawInsert(benchmark::State& state) {
  Fixture f;
  sqlite3* h = f.db->connection().handle();
  bench::CountedInstructions counted(state, "BM_RawInsert");
  for (auto _ : state) {
    state.PauseTiming();
    f.clear();
    state.ResumeTiming();
    bench::CountedInstructions::Timed timed(counted);
    // Without an explicit BEGIN, SQLite would commit after every sqlite3_step.
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO bank_accounts (id, name, institution, account_type, apy, sort_order, last_modified) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       -1, &stmt, nullptr);
    for (int i = 0; i < kRows; ++i) {
      const QByteArray id = QStringLiteral("id-%1").arg(i).toUtf8();
      const QByteArray name = QStringLiteral("Account %1").arg(i).toUtf8();
      const QByteArray inst = QStringLiteral("Bank %1").arg(i % 17).toUtf8();
      // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. The account type below is a
      // literal that outlives the statement, so SQLITE_STATIC spares that copy.
      sqlite3_bind_text(stmt, 1, id.constData(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 2, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 3, inst.constData(), static_cast<int>(inst.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(stmt, 4, "checking", -1, SQLITE_STATIC);
      sqlite3_bind_double(stmt, 5, 4.25);
      sqlite3_bind_int64(stmt, 6, i);
      sqlite3_bind_int64(stmt, 7, 1'700'000'000'000 + i);
      sqlite3_step(stmt);
      // A statement that has been stepped must be reset before it can be bound again. Reset keeps
      // the old bindings, but all seven are overwritten on the next pass.
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The static is filled on the first call, which both read benchmarks make before their loops, so
// the 100,000 inserts are never timed. The insert benchmarks have Fixtures of their own, so their
// clear() cannot empty this one.
Fixture& seeded() {
  static Fixture* f = [] {
    auto* fx = new Fixture;
    fx->db->transaction([&] {
      for (int i = 0; i < kRows; ++i) fx->db->insert(makeRow(i));
    });
    return fx;
  }();
  return *f;
}

void BM_LayerRead(benchmark::State& state) {
  Fixture& f = seeded();
  bench::CountedInstructions counted(state, "BM_LayerRead");
  for (auto _ : state) {
    bench::CountedInstructions::Timed timed(counted);
    auto rows = f.db->select<BankAccount>("WHERE is_hidden = 0 ORDER BY sort_order");
    benchmark::DoNotOptimize(rows);
    // makeRow sets no is_hidden value, so the filter finds all the rows only through the column's
    // default; this check reports an error if any are left out.
    if (rows.size() != kRows) state.SkipWithError("row count");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawRead(benchmark::State& state) {
  Fixture& f = seeded();
  sqlite3* h = f.db->connection().handle();
  bench::CountedInstructions counted(state, "BM_RawRead");
  for (auto _ : state) {
    bench::CountedInstructions::Timed timed(counted);
    sqlite3_stmt* stmt = nullptr;
    // The reads below go by position, 0 to 24, so they depend on the column order of the table. A
    // column added in the middle would shift every index after it.
    sqlite3_prepare_v2(h, "SELECT * FROM bank_accounts WHERE is_hidden = 0 ORDER BY sort_order", -1, &stmt, nullptr);
    // Hand-written reading into the same record type, column by column.
    auto text = [&](int c) -> std::optional<QString> {
      if (sqlite3_column_type(stmt, c) == SQLITE_NULL) return std::nullopt;
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)), sqlite3_column_bytes(stmt, c));
    };
    auto integer = [&](int c) -> std::optional<qint64> {
      // sqlite3_column_int64 returns 0 for NULL, so the type is asked first to keep a missing
      // value apart from a real zero.
      if (sqlite3_column_type(stmt, c) == SQLITE_NULL) return std::nullopt;
      return sqlite3_column_int64(stmt, c);
    };
    auto real = [&](int c) -> std::optional<double> {
      if (sqlite3_column_type(stmt, c) == SQLITE_NULL) return std::nullopt;
      return sqlite3_column_double(stmt, c);
    };
    std::vector<BankAccount> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      BankAccount r;
      // Fields read with a star are plain values and need a non-null column; the others keep the
      // optional as it is.
      r.id = *text(0);
      r.name = *text(1);
      r.institution = text(2);
      r.institutionId = text(3);
      r.accountType = text(4);
      r.apy = real(5);
      r.apySource = text(6);
      r.apyLastConfirmedAt = integer(7);
      r.apyEstimated = real(8);
      r.accountTier = text(9);
      r.notes = text(10);
      r.includeInTab = *integer(11);
      r.isGoalAccount = *integer(12);
      r.goalDistributionMode = *text(13);
      r.targetMinBalance = real(14);
      r.safetyBuffer = real(15);
      r.thresholdEnabled = *integer(16);
      r.lastFour = text(17);
      r.statementDay = integer(18);
      r.sortOrder = *integer(19);
      r.isPrimary = *integer(20);
      r.currency = *text(21);
      r.lastModified = *integer(22);
      r.isHidden = *integer(23);
      r.hiddenAt = integer(24);
      rows.push_back(std::move(r));
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(rows);
    if (rows.size() != kRows) state.SkipWithError("row count");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

BENCHMARK(BM_LayerInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LayerRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) { return cw::bench::runBenchmarks(argc, argv); }
