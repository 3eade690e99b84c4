// Screen reads over a seeded ten-year history (see insights_seed.h). Each read
// a screen makes should stay under a frame (16 ms); a checkpoint into the
// bundle under a second, and it reports the seeded file's size and the
// bundle's. Every read runs on the encrypted database and on a plain copy
// with the same SQL; the end of the run prints the ratio.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <map>

#include "bench_main.h"
#include "core/clock.h"
#include "core/database/daos/balance_dao.h"
#include "core/database/daos/balance_ledger.h"
#include "core/database/daos/dashboard_dao.h"
#include "core/database/daos/expenses_dao.h"
#include "core/database/database_snapshot.h"
#include "core/database/fidb_bundle.h"
#include "core/security/key_manager.h"
#include "core/security/secure_bytes.h"
#include "features/accounts/bank_account_form_logic.h"
#include "features/credit_cards/cc_charge_entry_logic.h"
#include "support/silent_expense_prompts.h"
#include "features/income/money_received_form_logic.h"
#include "features/income/paycheck_save_service.h"
#include "features/transfers/transfer_logic.h"
#include "insights_seed.h"
#include "platform/secure_storage.h"

using namespace cw;
using namespace cw::bench;

namespace {

AppDatabase& variant(const benchmark::State& state) { return seeded().of(int(state.range(0))); }

void BM_TrueAvailableBalance(benchmark::State& state) {
  AppDatabase& db = variant(state);
  for (auto _ : state) benchmark::DoNotOptimize(balanceDao(db).trueAvailableBalance());
}

void BM_EstimatedBalances(benchmark::State& state) {
  AppDatabase& db = variant(state);
  for (auto _ : state)
    benchmark::DoNotOptimize(balanceDao(db).computeEstimatedBalances(bankAccountsDao(db).accountsWithSnapshots()));
}

// A read right after a write: each iteration writes one expense through the
// expenses DAO (a new one, then an edit of it, then its deletion, in turn, on
// a different account each time), untimed, then times the read. With
// `unchanged`, each write saves one expense again as it stands (a form
// saved without an edit): a write that changes no figure.
class WriteBeforeRead {
 public:
  explicit WriteBeforeRead(AppDatabase& db, bool unchanged = false) : db_(db), unchanged_(unchanged) {
    if (!unchanged_) return;
    same_ = {.amount = 17.5,
             .bankAccountId = QStringLiteral("acct1"),
             .categoryId = QStringLiteral("groceries"),
             .date = seeded().end - 3 * kDay,
             .merchant = QStringLiteral("Saved again")};
    last_ = expensesDao(db_).insertExpense(same_.amount, *same_.bankAccountId, *same_.categoryId, same_.date,
                                           same_.merchant);
  }
  void write() {
    ExpensesDao& expenses = expensesDao(db_);
    if (unchanged_) return expenses.updateExpense(last_, same_);
    const QString account = QStringLiteral("acct%1").arg(step_ / 3 % kAccounts);
    switch (step_++ % 3) {
      case 0:
        last_ = expenses.insertExpense(12.34, account, QStringLiteral("groceries"), seeded().end - kDay,
                                       QStringLiteral("After write"));
        break;
      case 1:
        expenses.updateExpense(last_, {.amount = 43.21,
                                       .bankAccountId = account,
                                       .categoryId = QStringLiteral("groceries"),
                                       .date = seeded().end - 2 * kDay,
                                       .merchant = QStringLiteral("After write")});
        break;
      default:
        expenses.hideExpense(last_);
        break;
    }
  }

 private:
  AppDatabase& db_;
  const bool unchanged_;
  ExpenseUpdate same_;
  int step_ = 0;
  QString last_;
};

template <class Read>
void readAfterWrites(benchmark::State& state, Read read, bool unchanged = false) {
  AppDatabase& db = variant(state);
  WriteBeforeRead writes(db, unchanged);
  for (auto _ : state) {
    state.PauseTiming();
    writes.write();
    state.ResumeTiming();
    benchmark::DoNotOptimize(read(db));
  }
}

void BM_TrueAvailableBalanceAfterWrite(benchmark::State& state) {
  readAfterWrites(state, [](AppDatabase& db) { return balanceDao(db).trueAvailableBalance(); });
}

std::vector<AccountEstimatedBalance> estimatedBalances(AppDatabase& db) {
  return balanceDao(db).computeEstimatedBalances(bankAccountsDao(db).accountsWithSnapshots());
}

void BM_EstimatedBalancesAfterWrite(benchmark::State& state) { readAfterWrites(state, estimatedBalances); }

void BM_EstimatedBalancesAfterUnchangedWrite(benchmark::State& state) {
  readAfterWrites(state, estimatedBalances, true);
}

// The first read right after each kind of write the app's forms make, each
// written as its form writes it (untimed): the balances then answer from what
// the ledger keeps, moved by that write alone. On a copy of the seed, so the
// program's other figures read the seed as made.
AppDatabase& writtenSeed() {
  static QTemporaryDir dir;
  static std::unique_ptr<AppDatabase> db = [] {
    const QString path = dir.filePath(QStringLiteral("written.db"));
    if (!QFile::copy(seeded().path(), path)) qFatal("cannot copy the seed");
    auto opened = std::make_unique<AppDatabase>(openEncryptedDatabaseAtPath(QByteArray(32, 0x42), path));
    opened->ensureOpen();
    return opened;
  }();
  return *db;
}

QString accountOf(int step) { return QStringLiteral("acct%1").arg(step % kAccounts); }

struct WriteKind {
  const char* name;
  // The write of iteration `step`.
  std::function<void(AppDatabase&, int step)> write;
};

const std::vector<WriteKind>& writeKinds() {
  static const std::vector<WriteKind> kinds = {
      {"expense",
       [](AppDatabase& db, int step) {
         ExpenseSaveRequest r;
         r.accountId = accountOf(step);
         r.amount = 12.34 + step % 7;
         r.categoryId = QStringLiteral("groceries");
         r.date = nowMs();
         r.merchant = QStringLiteral("Saved %1").arg(step);
         saveExpense(std::shared_ptr<AppDatabase>(&db, [](AppDatabase*) {}), r, std::make_shared<test::SilentExpensePrompts>(),
                     [](ExpenseSaveResult) {});
       }},
      {"paycheck",
       [](AppDatabase& db, int step) {
         PaycheckSavePlan plan;
         plan.period = {.bankAccountId = accountOf(step),
                        .gross = 2500,
                        .incomeType = QStringLiteral("salary"),
                        .net = 2000.0 + step % 5,
                        .payDate = nowMs()};
         PaycheckSaveService(db).saveNew(plan);
       }},
      {"money_received",
       [](AppDatabase& db, int step) {
         MoneyReceivedInput r;
         r.amount = 45.5 + step % 3;
         r.bankAccountId = accountOf(step);
         r.receivedDate = nowMs();
         r.source = QStringLiteral("Friend");
         r.sourceType = QStringLiteral("person");
         saveNewMoneyReceived(db, r, {});
       }},
      {"transfer",
       [](AppDatabase& db, int step) {
         TransferSaveInput t;
         t.amount = 300 + step % 11;
         t.fromAccountId = accountOf(step);
         t.toAccountId = accountOf(step + 1);
         t.transferDate = nowMs();
         saveLoggedTransfer(db, t, {});
       }},
      {"card_charge",
       [](AppDatabase& db, int step) {
         CcChargeEntry c;
         c.cardId = QStringLiteral("card%1").arg(step % kAccounts);
         c.cardName = QStringLiteral("Card");
         c.merchant = QStringLiteral("Charged %1").arg(step);
         c.amount = 25.25 + step % 9;
         c.chargeDate = nowMs();
         saveCcChargeEntry(db, c);
       }},
      {"card_payment",
       [](AppDatabase& db, int step) {
         creditCardsDao(db).confirmPayment(QStringLiteral("card%1").arg(step % kAccounts), false, nowMs(),
                                           40 + step % 13);
       }},
      {"snapshot",
       [](AppDatabase& db, int step) {
         bankAccountsDao(db).insertOrUpsertTodaySnapshot(accountOf(step), nowMs(), 1500 + step % 17);
       }},
      {"account_edit",
       [](AppDatabase& db, int step) {
         BankAccountsDao& accounts = bankAccountsDao(db);
         const QString id = accountOf(step);
         BankAccountFields f;
         f.name = accounts.getAccountById(id)->name;
         f.notes = QStringLiteral("Edited %1").arg(step);
         f.apy = 0.5 + step % 4;
         accounts.updateAccount(id, accounts.updateKeepingUnshown(id, f));
       }},
      {"account_rename",
       [](AppDatabase& db, int step) {
         BankAccountsDao& accounts = bankAccountsDao(db);
         const QString id = accountOf(step);
         BankAccountFields f;
         f.name = QStringLiteral("Account %1 (%2)").arg(step % kAccounts).arg(step);
         accounts.updateAccount(id, accounts.updateKeepingUnshown(id, f));
       }},
      {"new_account",
       [](AppDatabase& db, int step) {
         // The one added before goes (untimed, taken in by a read), so the
         // list stays as long.
         static QString added;
         if (!added.isEmpty()) {
           bankAccountsDao(db).archiveAccount(added);
           benchmark::DoNotOptimize(balanceDao(db).trueAvailableBalance());
         }
         NewBankAccount a;
         a.name = QStringLiteral("New account %1").arg(step);
         added = addBankAccountWithSnapshot(db, a, 750 + step % 7, nowMs());
       }},
  };
  return kinds;
}

void readAfterEachWrite(benchmark::State& state, const WriteKind& kind, const std::function<void(AppDatabase&)>& read) {
  AppDatabase& db = writtenSeed();
  read(db);  // the ledger's first read
  static int step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    kind.write(db, step++);
    state.ResumeTiming();
    read(db);
  }
}

// Registered by kind: "BM_EstimatesRightAfter/expense" and so on.
void registerAfterEachWrite(const char* family, std::function<void(AppDatabase&)> read) {
  // Each iteration writes first (untimed, with its sync to disk).
  const int iterations = RUNNING_ON_VALGRIND ? 10 : 200;
  for (const WriteKind& kind : writeKinds())
    benchmark::RegisterBenchmark((std::string(family) + "/" + kind.name).c_str(),
                                 [&kind, read](benchmark::State& state) { readAfterEachWrite(state, kind, read); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}

const bool registeredAfterEachWrite = [] {
  // What the estimates' stream computes.
  registerAfterEachWrite("BM_EstimatesRightAfter",
                         [](AppDatabase& db) { benchmark::DoNotOptimize(balanceDao(db).estimatedBalances()); });
  registerAfterEachWrite("BM_TabRightAfter",
                         [](AppDatabase& db) { benchmark::DoNotOptimize(balanceDao(db).trueAvailableBalance()); });
  return true;
}();

// The estimated balances over `accounts` bank accounts with the same money
// per account (a year of monthly snapshots, 400 expenses, 26 paychecks and
// 12 card payments each, one card per account): `per_account` (seconds) stays flat
// when one pass visits each account once.
struct AccountsSeed {
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db;
  explicit AccountsSeed(int accounts) {
    const qint64 end = seeded().end;
    const qint64 start = end - 365 * kDay;
    db = std::make_unique<AppDatabase>(openEncryptedDatabaseAtPath(QByteArray(32, 0x42), dir.filePath("n.db")));
    db->ensureOpen();
    db->transaction([&] {
      for (int a = 0; a < accounts; ++a) {
        const QString id = QStringLiteral("acct%1").arg(a);
        const QString card = QStringLiteral("card%1").arg(a);
        db->insert(BankAccountsCompanion::insert(id, QStringLiteral("Account %1").arg(a), end));
        db->insert(CreditCardsCompanion::insert(card, QStringLiteral("Card %1").arg(a), end));
        for (int m = 0; m < 12; ++m)
          db->insert(BankSnapshotsCompanion::insert(QStringLiteral("%1-s%2").arg(id).arg(m), id, 1000 + m,
                                                    start + m * 30 * kDay, end));
        for (int i = 0; i < 400; ++i) {
          auto e = ExpensesCompanion::insert(QStringLiteral("%1-e%2").arg(id).arg(i), QStringLiteral("Shop"),
                                             5 + (i % 97), start + qint64(i) * (365 * kDay / 400), end);
          e.bankAccountId = id;
          db->insert(e);
        }
        for (int i = 0; i < 26; ++i) {
          auto p = IncomePeriodsCompanion::insert(QStringLiteral("%1-i%2").arg(id).arg(i), 2500, 2000,
                                                  QStringLiteral("salary"), start + qint64(i) * 14 * kDay, end);
          p.bankAccountId = id;
          db->insert(p);
        }
        for (int i = 0; i < 12; ++i) {
          auto p = CcPaymentsCompanion::insert(QStringLiteral("%1-p%2").arg(id).arg(i), card, 150,
                                               start + qint64(i) * 30 * kDay + 5 * kDay, end);
          p.sourceBankAccountId = id;
          db->insert(p);
        }
      }
    });
  }
};

void BM_EstimatedBalancesByAccountCount(benchmark::State& state) {
  static std::map<int, std::unique_ptr<AccountsSeed>> seeds;
  auto& seed = seeds[int(state.range(0))];
  if (!seed) seed = std::make_unique<AccountsSeed>(int(state.range(0)));
  AppDatabase& db = *seed->db;
  benchmark::DoNotOptimize(estimatedBalances(db));  // the ledger's first read
  for (auto _ : state) benchmark::DoNotOptimize(estimatedBalances(db));
  // Seconds per account (shown as e.g. "1.5u").
  state.counters["per_account"] =
      benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The first balance read of a session, on a connection whose page cache is
// still cold (as after an unlock in a new process), on the window's thread:
// before, it read the rows itself; without rows read ahead (an unlock that
// did not read them, as the recovery key's), the ledger reads its tables
// there. Both for comparison with the read after the lock screen's unlock.
void BM_ColdFirstTab(benchmark::State& state, double (BalanceDao::*read)()) {
  for (auto _ : state) {
    state.PauseTiming();
    AppDatabase db(openEncryptedDatabaseAtPath(QByteArray(32, 0x42), seeded().path()));
    db.ensureOpen();
    state.ResumeTiming();
    benchmark::DoNotOptimize((balanceDao(db).*read)());
  }
}

// The lock screen's unlock reads the balances' rows on its worker, after it
// placed the working file; this is that worker's time.
void BM_BalancePreloadOnTheUnlockWorker(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(BalanceLedger::preload(QByteArray(32, 0x42), seeded().path()));
}

// After: the first read on the window's thread once the unlock adopted them.
void BM_ColdFirstTabAfterUnlockPreload(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto rows = BalanceLedger::preload(QByteArray(32, 0x42), seeded().path());
    AppDatabase db(openEncryptedDatabaseAtPath(QByteArray(32, 0x42), seeded().path()));
    db.dao<BalanceLedger>().adopt(std::move(rows));
    db.ensureOpen();
    state.ResumeTiming();
    benchmark::DoNotOptimize(balanceDao(db).trueAvailableBalance());
  }
}

// Subscribes what the home dashboard shows and waits for every first result.
void BM_DashboardStreamsFirstResults(benchmark::State& state) {
  AppDatabase& db = variant(state);
  const qint64 now = seeded().end;
  const qint64 monthStart = now - 30 * kDay;
  for (auto _ : state) {
    int pending = 0;
    std::vector<Subscription> subs;
    auto arrive = [&pending](const auto&) { --pending; };
    DashboardDao& d = dashboardDao(db);
    auto add = [&](Subscription s) {
      ++pending;
      subs.push_back(std::move(s));
    };
    add(d.watchUpcomingBills(now, now + DashboardDao::kUpcomingWindowMs, arrive));
    add(d.watchUpcomingRecurringBills(now, arrive));
    add(d.watchUpcomingSubscriptions(now, now + DashboardDao::kUpcomingWindowMs, arrive));
    add(d.watchUpcomingScheduledTransfers(now, arrive));
    add(d.watchOverdueRecurringBills(now, arrive));
    add(d.watchOverdueScheduledTransfers(now, arrive));
    add(d.watchOverdueSubscriptions(now, arrive));
    add(d.watchOverdueCcCharges(now, arrive));
    add(d.watchOverdueExpenses(now, arrive));
    add(d.watchHasAnyData(arrive));
    add(d.watchMonthSummary(monthStart, now, arrive));
    add(d.watchReconciliationStatus(monthStart, now, arrive));
    add(balanceDao(db).watchTrueAvailableBalance(arrive));
    while (pending > 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

// Home's late and coming subscriptions, each read by the schedule's rule
// over its months' linked rows, skips and card balances.
void BM_HomeOverdueSubscriptions(benchmark::State& state) {
  AppDatabase& db = variant(state);
  for (auto _ : state) benchmark::DoNotOptimize(dashboardDao(db).overdueSubscriptions(seeded().end));
}

void BM_HomeUpcomingSubscriptions(benchmark::State& state) {
  AppDatabase& db = variant(state);
  const qint64 now = seeded().end;
  for (auto _ : state)
    benchmark::DoNotOptimize(dashboardDao(db).upcomingSubscriptions(now, now + DashboardDao::kUpcomingWindowMs));
}

void BM_CategorySpendingOneYear(benchmark::State& state) {
  AppDatabase& db = variant(state);
  const Seeded& s = seeded();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        analyticsDao(db).getCategorySpending(s.end - 365 * kDay, s.end, s.end - 730 * kDay, s.end - 365 * kDay));
}

void BM_MonthlySummary(benchmark::State& state) {
  AppDatabase& db = variant(state);
  for (auto _ : state)
    benchmark::DoNotOptimize(analyticsDao(db).getMonthlySummary(seeded().end - 30 * kDay, seeded().end));
}

void BM_NetWorthSeries(benchmark::State& state) {
  AppDatabase& db = variant(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(analyticsDao(db).calculateNetWorth());
    benchmark::DoNotOptimize(analyticsDao(db).getNetWorthLast6Months());
  }
}

void BM_BudgetProgress(benchmark::State& state) {
  AppDatabase& db = variant(state);
  for (auto _ : state) benchmark::DoNotOptimize(analyticsDao(db).computeBudgetProgress());
}

void BM_AccountLedgerFirstPage(benchmark::State& state) {
  AppDatabase& db = variant(state);
  for (auto _ : state) benchmark::DoNotOptimize(dashboardAccountTx(db).allAccountTransactions("acct3", 100));
}

void BM_SnapshotSummary(benchmark::State& state) {
  AppDatabase& db = variant(state);
  for (auto _ : state) benchmark::DoNotOptimize(dashboardAccountTx(db).snapshotSummary("acct3"));
}

void BM_ReconcileAccount(benchmark::State& state) {
  AppDatabase& db = variant(state);
  for (auto _ : state) benchmark::DoNotOptimize(dashboardSnapshotReport(db).reconcileAccountSnapshots("acct3"));
}

void BM_CheckpointIntoBundle(benchmark::State& state) {
  Seeded& s = seeded();
  InMemorySecureStorage store;
  KeyManager keys(store, nullptr, 10);
  const QString bundle = QDir(s.dir.path()).filePath(QStringLiteral("coinwren.fidb"));
  for (auto _ : state) FidbBundle().checkpoint(s.path(), bundle, keys);
  // What every checkpoint, backup and bundle copies.
  state.counters["db_MiB"] = double(QFileInfo(s.path()).size()) / (1 << 20);
  state.counters["bundle_MiB"] = double(QFileInfo(bundle).size()) / (1 << 20);
}

// The proof every checkpoint's copy passes before it may replace the
// bundle (the copy written out, opened under its key, every page checked):
// the part of the checkpoint beside the packing above.
void BM_CheckpointProof(benchmark::State& state) {
  Seeded& s = seeded();
  const QByteArray bytes = FileSystemPort::local().readAll(s.path());
  const SecureBytes key(QByteArray(32, 0x42));
  for (auto _ : state) DatabaseSnapshot::proveOpens(bytes, key, s.dir.path());
}

// Keeps the medians and prints the encrypted/plain ratio of each read.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        medians_[r.run_name.function_name][r.run_name.args] = r.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-34s %12s %12s %8s\n", "read (median)", "encrypted", "plain", "ratio");
    for (const auto& [name, byArg] : medians_) {
      const auto enc = byArg.find("plain:0"), pl = byArg.find("plain:1");
      if (enc == byArg.end() || pl == byArg.end()) continue;
      std::printf("%-34s %9.3f ms %9.3f ms %7.2fx\n", name.c_str(), enc->second, pl->second,
                  pl->second > 0 ? enc->second / pl->second : 0.0);
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> medians_;
};

}  // namespace

#define CW_READ_BENCH(fn)                                                                                        \
  BENCHMARK(fn)->ArgName("plain")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly( \
      true)

CW_READ_BENCH(BM_TrueAvailableBalance);
CW_READ_BENCH(BM_HomeOverdueSubscriptions);
CW_READ_BENCH(BM_HomeUpcomingSubscriptions);
CW_READ_BENCH(BM_EstimatedBalances);
// Each iteration writes first (untimed, with its sync to disk): a fixed count
// keeps the run short (under Callgrind, which counts one iteration, shorter).
int afterWriteIterations() { return RUNNING_ON_VALGRIND ? 10 : 200; }
CW_READ_BENCH(BM_TrueAvailableBalanceAfterWrite)->Iterations(afterWriteIterations());
CW_READ_BENCH(BM_EstimatedBalancesAfterWrite)->Iterations(afterWriteIterations());
CW_READ_BENCH(BM_EstimatedBalancesAfterUnchangedWrite)->Iterations(afterWriteIterations());
BENCHMARK(BM_EstimatedBalancesByAccountCount)
    ->ArgName("accounts")
    ->Arg(5)
    ->Arg(50)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// A fresh connection each iteration: a few, repeated (under Callgrind, fewer).
int coldIterations() { return RUNNING_ON_VALGRIND ? 2 : 10; }
#define CW_COLD_BENCH(b) \
  b->Unit(benchmark::kMillisecond)->Iterations(coldIterations())->Repetitions(5)->ReportAggregatesOnly(true)
CW_COLD_BENCH(BENCHMARK_CAPTURE(BM_ColdFirstTab, FromRowsOnTheWindowThread, &BalanceDao::trueAvailableBalanceFromRows));
CW_COLD_BENCH(BENCHMARK_CAPTURE(BM_ColdFirstTab, LedgerOnTheWindowThread, &BalanceDao::trueAvailableBalance));
CW_COLD_BENCH(BENCHMARK(BM_BalancePreloadOnTheUnlockWorker));
CW_COLD_BENCH(BENCHMARK(BM_ColdFirstTabAfterUnlockPreload));
CW_READ_BENCH(BM_DashboardStreamsFirstResults);
CW_READ_BENCH(BM_CategorySpendingOneYear);
CW_READ_BENCH(BM_MonthlySummary);
CW_READ_BENCH(BM_NetWorthSeries);
CW_READ_BENCH(BM_BudgetProgress);
CW_READ_BENCH(BM_AccountLedgerFirstPage);
CW_READ_BENCH(BM_SnapshotSummary);
CW_READ_BENCH(BM_ReconcileAccount);
BENCHMARK(BM_CheckpointIntoBundle)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_CheckpointProof)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();

int main(int argc, char** argv) {
  RatioReporter reporter;
  return cw::bench::runBenchmarks(argc, argv, &reporter);
}
