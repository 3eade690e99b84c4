// The expense ledgers over the ten-year seed (see insights_seed.h): one month
// across all accounts (~830 expenses). The reads and the row building of the
// month body, and each ledger's load to its first paint, should stay under a
// frame (16 ms).
// Each load to its first paint is done once untimed before its loop: the
// process's first use of the month's pages and statements is paid there,
// so a count of one iteration (all a profiler's run has) is the work every
// later opening repeats.
#include <QApplication>
#include <QPixmap>

#include "bench_main.h"
#include "core/app_session.h"
#include "core/security/secure_bytes.h"
#include "features/expenses/ui/components/grouped_expense_list.h"
#include "features/expenses/ui/components/ledger_view.h"
#include "features/expenses/ui/components/mixed_monthly_body.h"
#include "features/expenses/ui/components/table_view.h"
#include "features/expenses/ui/components/tx_body.h"
#include "insights_seed.h"
#include "seeded_session.h"
#include "shared/widgets/theme.h"

using namespace cw;
using namespace cw::bench;

namespace {

// One calendar month in two forms: `from` and `to` are epoch milliseconds in local time, the first
// instant of the month and of the month after it, for the DAO queries; `year` and `month` name the
// same month for the bodies that also take it as a calendar date.
struct Month {
  qint64 from, to;
  int year, month;
};

// Steps back one month from the date the seed ends, because the month it ends in may be only
// partly filled. A seed ending on 15 March 2025 gives 15 February, then `first` = 1 February, so
// the range runs from 1 February 00:00 to 1 March 00:00. `addMonths` clamps the day, so an end on
// 31 March still lands in February.
Month lastFullMonth() {
  const QDate d = QDateTime::fromMSecsSinceEpoch(seeded().end).date().addMonths(-1);
  const QDate first(d.year(), d.month(), 1);
  // Both bounds come from calendar dates, not from adding a fixed number of days, so month length
  // and daylight saving changes are accounted for.
  return {first.startOfDay().toMSecsSinceEpoch(), first.addMonths(1).startOfDay().toMSecsSinceEpoch(), d.year(),
          d.month()};
}

// The session the screens read from: the seeded database, never closed.
void ensureSession() { ensureSeededSession(); }

// Each iteration subscribes afresh to the three watches, waits for the first result of each and
// builds the rows from them, so both the reads and the row building are in the time.
void BM_AllBodyFirstResultsAndRows(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const Month m = lastFullMonth();
  size_t rows = 0, expenses = 0;
  for (auto _ : state) {
    // An optional tells "not delivered yet" from "delivered but empty", so a month without income
    // periods still ends the wait. The three are declared before the subscriptions, whose
    // callbacks write to them by reference, and so are destroyed after them.
    std::optional<std::vector<ExpenseWithCategory>> e;
    std::optional<std::vector<IncomePeriod>> p;
    std::optional<std::vector<MoneyReceivedWithTransfer>> r;
    Subscription a = expensesDao(db).watchExpensesForMonth(m.from, m.to, std::nullopt, [&](const auto& v) { e = v; });
    Subscription b = incomeDao(db).watchIncomePeriodsForMonth(m.from, m.to, [&](const auto& v) { p = v; });
    Subscription c = incomeDao(db).watchMoneyReceivedWithTransferForMonth(m.from, m.to, [&](const auto& v) { r = v; });
    // All three must have arrived before the next statement dereferences them.
    pumpUntil([&] { return e && p && r; });
    const AllBodyRows built = buildAllBodyRows({*e, *p, *r, std::nullopt, QString(), std::nullopt, AllTxFilter()},
                                               [](const QString&) {});
    // Overwritten each time round, so the counters show one month's size, not a sum over
    // iterations.
    rows = built.rows.size();
    expenses = e->size();
    benchmark::DoNotOptimize(built.rows.data());
  }
  state.counters["expenses"] = double(expenses);
  state.counters["rows"] = double(rows);
}

void BM_AllBodyRowsWithSearch(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const Month m = lastFullMonth();
  // Read once outside the loop: only the filtering and row building are timed here. The income
  // periods are left empty.
  const auto e = expensesDao(db).expensesForMonth(m.from, m.to);
  const std::vector<IncomePeriod> p;
  const auto r = incomeDao(db).moneyReceivedWithTransferForMonth(m.from, m.to);
  AllTxFilter f;
  // The minimum amount is applied together with the search text and the "dining" argument, so one
  // build carries all three.
  f.minAmount = 20;
  for (auto _ : state) {
    const AllBodyRows built =
        buildAllBodyRows({e, p, r, std::nullopt, QStringLiteral("merchant 1"), QStringLiteral("dining"), f});
    benchmark::DoNotOptimize(built.rows.data());
  }
}

void BM_AllBodyLoadToFirstPaint(benchmark::State& state) {
  // Must come before the widget is built, since the body gets only the month and reads its data
  // through the session.
  ensureSession();
  const Month m = lastFullMonth();
  const auto paint = [&] {
    AllBodyArgs args;
    args.fromMs = m.from;
    args.toMs = m.to;
    args.year = m.year;
    args.month = m.month;
    AllBody body(args);
    body.resize(1100, 800);
    // The body loads after construction; a grab taken earlier would time the painting of its
    // loading state.
    pumpUntil([&] { return !body.isLoading(); });
    const QPixmap shot = body.grab();
    benchmark::DoNotOptimize(shot.cacheKey());
  };
  paint();  // untimed: see the note at the top
  // Created after the untimed paint, which therefore stays out of the count; each `Timed` then
  // spans exactly one paint, including the widget's destruction.
  CountedInstructions counted(state, "BM_AllBodyLoadToFirstPaint");
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    paint();
  }
}

void BM_LedgerViewLoadToFirstPaint(benchmark::State& state) {
  ensureSession();
  AppDatabase& db = *seeded().db;
  const Month m = lastFullMonth();
  const auto paint = [&] {
    // The reads are arguments of the constructor, so they are part of every timed paint, and the
    // view needs no wait before the grab.
    LedgerView view(expensesDao(db).expensesForMonth(m.from, m.to), bankAccountsDao(db).accountsWithSnapshots());
    view.resize(1300, 800);
    const QPixmap shot = view.grab();
    benchmark::DoNotOptimize(shot.cacheKey());
  };
  paint();  // untimed: see the note at the top
  CountedInstructions counted(state, "BM_LedgerViewLoadToFirstPaint");
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    paint();
  }
}

// The view is built once, outside the loop, so an iteration costs one selection change and the
// repaint after it.
void BM_LedgerViewSelectRow(benchmark::State& state) {
  ensureSession();
  AppDatabase& db = *seeded().db;
  const Month m = lastFullMonth();
  const auto expenses = expensesDao(db).expensesForMonth(m.from, m.to);
  LedgerView view(expenses, bankAccountsDao(db).accountsWithSnapshots());
  view.resize(1300, 800);
  size_t i = 0;
  for (auto _ : state) {
    // Walks the month's rows and wraps round: with 830 expenses, the 831st iteration selects the
    // first again. The month must hold at least one expense, as the size is the divisor.
    view.select(expenses[i++ % expenses.size()].expense.id);
    const QPixmap shot = view.grab();
    benchmark::DoNotOptimize(shot.cacheKey());
  }
}

void BM_TableViewLoadToFirstPaint(benchmark::State& state) {
  ensureSession();
  AppDatabase& db = *seeded().db;
  const Month m = lastFullMonth();
  const auto paint = [&] {
    ExpenseTableView table(expensesDao(db).expensesForMonth(m.from, m.to), true, {});
    table.resize(1300, 800);
    const QPixmap shot = table.grab();
    benchmark::DoNotOptimize(shot.cacheKey());
  };
  paint();  // untimed: see the note at the top
  CountedInstructions counted(state, "BM_TableViewLoadToFirstPaint");
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    paint();
  }
}

void BM_StripedListLoadToFirstPaint(benchmark::State& state) {
  ensureSession();
  AppDatabase& db = *seeded().db;
  const Month m = lastFullMonth();
  const auto paint = [&] {
    GroupedExpenseList list(expensesDao(db).expensesForMonth(m.from, m.to), {});
    list.resize(500, 800);
    const QPixmap shot = list.grab();
    benchmark::DoNotOptimize(shot.cacheKey());
  };
  paint();  // untimed: see the note at the top
  CountedInstructions counted(state, "BM_StripedListLoadToFirstPaint");
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    paint();
  }
}

// One account's month as the mixed monthly body reads and lists it.
void BM_MixedMonthOneAccountRows(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const Month m = lastFullMonth();
  size_t rows = 0;
  for (auto _ : state) {
    const auto list = dashboardAccountTx(db).allAccountTransactionsForMonth(QString::fromLatin1(kBusiestAccount), m.from, m.to);
    const MixedRowsView view = filterAccountTransactions(list, QString(), std::nullopt);
    std::vector<TxRowData> built;
    built.reserve(view.rows.size());
    // `view.rows` holds pointers, not copies; `list` stays in scope while the display rows are
    // built from them.
    for (const AccountTransaction* t : view.rows) built.push_back(accountTxRowData(*t, true));
    benchmark::DoNotOptimize(mixedMonthTotals(list));
    rows = built.size();
    benchmark::DoNotOptimize(built.data());
  }
  state.counters["rows"] = double(rows);
}

void BM_MixedMonthlyBodyLoadToFirstPaint(benchmark::State& state) {
  ensureSession();
  const Month m = lastFullMonth();
  const auto paint = [&] {
    MixedMonthlyBodyArgs args;
    args.accountId = QString::fromLatin1(kBusiestAccount);
    args.fromMs = m.from;
    args.toMs = m.to;
    args.year = m.year;
    args.month = m.month;
    MixedMonthlyBody body(args);
    body.resize(1100, 800);
    // Either rows or an empty-state text marks the end of the load; waiting for rows alone would
    // not end on a month without transactions.
    pumpUntil([&] { return !body.rows().empty() || !body.emptyText().isEmpty(); });
    const QPixmap shot = body.grab();
    benchmark::DoNotOptimize(shot.cacheKey());
  };
  paint();  // untimed: see the note at the top
  CountedInstructions counted(state, "BM_MixedMonthlyBodyLoadToFirstPaint");
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    paint();
  }
}

}  // namespace

// Reported in milliseconds, to be read directly against the 16 ms frame.
BENCHMARK(BM_MixedMonthOneAccountRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedMonthlyBodyLoadToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllBodyFirstResultsAndRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllBodyRowsWithSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllBodyLoadToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerViewLoadToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerViewSelectRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewLoadToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripedListLoadToFirstPaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Qt picks its platform plugin when the application object is constructed, so this has to be set
  // before `runBenchmarks`. "offscreen" lets the widgets paint without a display; a non-empty
  // value from the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return cw::bench::runBenchmarks<QApplication>(argc, argv);
}
