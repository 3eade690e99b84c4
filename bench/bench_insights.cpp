// Screen reads over a seeded ten-year history: ~100,000 expenses, 20,000
// card charges, 5,000 paychecks, 15 bank accounts and 15 cards with monthly
// snapshots. Each read should stay well under a frame (16 ms).
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTemporaryDir>
#include <memory>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"

using namespace cw;

namespace {

constexpr int kExpenses = 100'000;
constexpr int kCharges = 20'000;
constexpr int kIncome = 5'000;
constexpr int kAccounts = 15;
constexpr qint64 kDay = 86'400'000;

struct Seeded {
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db;
  qint64 end = QDateTime::currentMSecsSinceEpoch();
  qint64 start = end - 3650 * kDay;

  Seeded() {
    db = std::make_unique<AppDatabase>(openEncryptedDatabaseAtPath(QByteArray(32, 0x42), dir.filePath("bench.db")));
    db->ensureOpen();
    db->transaction([&] {
      for (int a = 0; a < kAccounts; ++a) {
        const QString id = QStringLiteral("acct%1").arg(a);
        db->insert(BankAccountsCompanion::insert(id, QStringLiteral("Account %1").arg(a), end));
        db->insert(CreditCardsCompanion::insert(QStringLiteral("card%1").arg(a), QStringLiteral("Card %1").arg(a), end));
        for (int m = 0; m < 120; ++m)
          db->insert(BankSnapshotsCompanion::insert(QStringLiteral("%1-s%2").arg(id).arg(m), id, 1000 + m,
                                                    start + m * 30 * kDay, end));
      }
      const char* cats[] = {"groceries", "dining", "utilities", "transport", "shopping", "health"};
      for (int i = 0; i < kExpenses; ++i) {
        auto e = ExpensesCompanion::insert(QStringLiteral("e%1").arg(i), QStringLiteral("Merchant %1").arg(i % 300),
                                           5 + (i % 97), start + qint64(i) * (3650 * kDay / kExpenses), end);
        e.bankAccountId = QStringLiteral("acct%1").arg(i % kAccounts);
        e.categoryId = QString::fromLatin1(cats[i % 6]);
        db->insert(e);
      }
      for (int i = 0; i < kCharges; ++i) {
        auto c = CcChargesCompanion::insert(QStringLiteral("c%1").arg(i), QStringLiteral("card%1").arg(i % kAccounts),
                                            QStringLiteral("Store %1").arg(i % 100), 3 + (i % 51),
                                            start + qint64(i) * (3650 * kDay / kCharges), end);
        c.status = QStringLiteral("billed");
        c.categoryId = QString::fromLatin1(cats[i % 6]);
        db->insert(c);
      }
      for (int i = 0; i < kIncome; ++i) {
        auto p = IncomePeriodsCompanion::insert(QStringLiteral("i%1").arg(i), 2500, 2000, QStringLiteral("salary"),
                                                start + qint64(i) * (3650 * kDay / kIncome), end);
        p.bankAccountId = QStringLiteral("acct%1").arg(i % kAccounts);
        db->insert(p);
      }
    });
  }
};

Seeded& seeded() {
  static Seeded s;
  return s;
}

void BM_CategorySpendingOneYear(benchmark::State& state) {
  Seeded& s = seeded();
  for (auto _ : state)
    benchmark::DoNotOptimize(analyticsDao(*s.db).getCategorySpending(s.end - 365 * kDay, s.end, s.end - 730 * kDay,
                                                                     s.end - 365 * kDay));
}

void BM_MonthlySummary(benchmark::State& state) {
  Seeded& s = seeded();
  for (auto _ : state) benchmark::DoNotOptimize(analyticsDao(*s.db).getMonthlySummary(s.end - 30 * kDay, s.end));
}

void BM_NetWorth(benchmark::State& state) {
  Seeded& s = seeded();
  for (auto _ : state) {
    benchmark::DoNotOptimize(analyticsDao(*s.db).calculateNetWorth());
    benchmark::DoNotOptimize(analyticsDao(*s.db).getNetWorthLast6Months());
  }
}

void BM_BudgetProgress(benchmark::State& state) {
  Seeded& s = seeded();
  for (auto _ : state) benchmark::DoNotOptimize(analyticsDao(*s.db).computeBudgetProgress());
}

void BM_AccountLedgerFirstPage(benchmark::State& state) {
  Seeded& s = seeded();
  for (auto _ : state) benchmark::DoNotOptimize(dashboardAccountTx(*s.db).allAccountTransactions("acct3", 100));
}

void BM_SnapshotSummary(benchmark::State& state) {
  Seeded& s = seeded();
  for (auto _ : state) benchmark::DoNotOptimize(dashboardAccountTx(*s.db).snapshotSummary("acct3"));
}

void BM_ReconcileAccount(benchmark::State& state) {
  Seeded& s = seeded();
  for (auto _ : state) benchmark::DoNotOptimize(dashboardSnapshotReport(*s.db).reconcileAccountSnapshots("acct3"));
}

}  // namespace

BENCHMARK(BM_CategorySpendingOneYear)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MonthlySummary)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_NetWorth)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BudgetProgress)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AccountLedgerFirstPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SnapshotSummary)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReconcileAccount)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
