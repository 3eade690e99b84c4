// The machine's yardstick: work fixed by this file alone, which no rule of
// the program can change, for bench-check to tell how fast the machine runs
// (the median of the three against their times on the machine the budgets
// were set for). Each keeps to the C library, SQLCipher and Qt's containers:
//   BM_YardstickRowScan  every row of a fixed table of 50,000 in an
//                        encrypted file stepped through and summed in C++;
//   BM_YardstickSqlSum   the same rows summed by SQL, in two passes;
//   BM_YardstickSortSum  120,000 fixed numbers and 12,000 fixed texts
//                        sorted, hashed and summed in memory.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kRows = 50'000;

// A fixed sequence (a linear congruential generator).
struct Fixed {
  std::uint64_t state = 0x9E3779B97F4A7C15ULL;
  std::uint32_t next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return std::uint32_t(state >> 33);
  }
};

void exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

// The table, written once in an encrypted file and read into the page cache.
struct Rows {
  QTemporaryDir dir;
  sqlite3* db = nullptr;
  Rows() {
    const QByteArray path = dir.filePath(QStringLiteral("yardstick.db")).toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open the yardstick's file");
    exec(db, "PRAGMA key = \"x'4242424242424242424242424242424242424242424242424242424242424242'\"");
    exec(db, "PRAGMA cache_size = -65536");
    exec(db, "CREATE TABLE yard (id INTEGER PRIMARY KEY, day INTEGER NOT NULL, amount REAL NOT NULL, label TEXT NOT NULL)");
    exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO yard (day, amount, label) VALUES (?, ?, ?)", -1, &insert, nullptr);
    Fixed f;
    for (int i = 0; i < kRows; ++i) {
      const QByteArray label = "label " + QByteArray::number(f.next() % 5000);
      sqlite3_bind_int64(insert, 1, i / 27);
      sqlite3_bind_double(insert, 2, double(f.next() % 100'000) / 100.0);
      sqlite3_bind_text(insert, 3, label.constData(), int(label.size()), SQLITE_TRANSIENT);
      sqlite3_step(insert);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    exec(db, "COMMIT");
    exec(db, "SELECT SUM(amount) FROM yard");
  }
  ~Rows() { sqlite3_close(db); }
};

Rows& rows() {
  static Rows r;
  return r;
}

void BM_YardstickRowScan(benchmark::State& state) {
  sqlite3* db = rows().db;
  sqlite3_stmt* scan = nullptr;
  sqlite3_prepare_v2(db, "SELECT day, amount, label FROM yard ORDER BY id", -1, &scan, nullptr);
  for (auto _ : state) {
    double sum = 0;
    std::int64_t days = 0, letters = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      days += sqlite3_column_int64(scan, 0);
      sum += sqlite3_column_double(scan, 1);
      letters += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(scan, 2)),
                                   sqlite3_column_bytes(scan, 2))
                     .size();
    }
    sqlite3_reset(scan);
    benchmark::DoNotOptimize(sum + double(days + letters));
  }
  sqlite3_finalize(scan);
}

void BM_YardstickSqlSum(benchmark::State& state) {
  sqlite3* db = rows().db;
  sqlite3_stmt* sum = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT SUM(amount), COUNT(*), MAX(length(label)), SUM(day % 7 = ?1) FROM yard WHERE day >= ?1",
                     -1, &sum, nullptr);
  for (auto _ : state) {
    double total = 0;
    for (int pass = 0; pass < 2; ++pass) {
      sqlite3_bind_int64(sum, 1, pass);
      if (sqlite3_step(sum) == SQLITE_ROW) total += sqlite3_column_double(sum, 0) + sqlite3_column_double(sum, 3);
      sqlite3_reset(sum);
    }
    benchmark::DoNotOptimize(total);
  }
  sqlite3_finalize(sum);
}

void BM_YardstickSortSum(benchmark::State& state) {
  std::vector<double> numbers(120'000);
  QList<QString> texts;
  Fixed f;
  for (double& n : numbers) n = double(f.next()) / 7.0;
  for (int i = 0; i < 12'000; ++i) texts.append(QStringLiteral("text %1 of %2").arg(f.next()).arg(i % 97));
  for (auto _ : state) {
    std::vector<double> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    QList<QString> ordered = texts;
    std::sort(ordered.begin(), ordered.end());
    QHash<QString, int> seen;
    for (int i = 0; i < ordered.size(); ++i) seen.insert(ordered[i], i);
    double sum = 0;
    for (std::size_t i = 0; i < sorted.size(); i += 3) sum += sorted[i];
    benchmark::DoNotOptimize(sum + double(seen.size()));
  }
}

}  // namespace

BENCHMARK(BM_YardstickRowScan)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_YardstickSqlSum)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_YardstickSortSum)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
