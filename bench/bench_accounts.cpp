// The reads of the account upkeep screens over the ten-year seed: one drift
// recomputation of the snapshot entry from the anchor snapshot (three sums
// over ten years) and the interest lookup of the fee monitor. Each must stay
// under 16 ms, as must the accounts hub's nine first results together and
// the charge stream of one expanded card tile.
#include "bench_main.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "core/database/daos/bank_account_fees_dao.h"
#include "features/accounts/account_lists_logic.h"
#include "features/accounts/snapshot_entry_logic.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

const QString kAccount = QStringLiteral("acct0");

// Today's snapshot (stamped 23:00, after now) sends the drift back to the
// anchor; interest deposits every month give the lookup rows to sort.
AppDatabase& prepared() {
  static AppDatabase& db = [] () -> AppDatabase& {
    Seeded& s = seeded();
    AppDatabase& d = *s.db;
    d.transaction([&] {
      bankAccountsDao(d).insertSnapshot(kAccount, 5000,
                                        snapshotTimestampFor(QDateTime::fromMSecsSinceEpoch(s.end)));
      for (int i = 0; i < 4000; ++i) {
        auto r = MoneyReceivedCompanion::insert(QStringLiteral("mr%1").arg(i), QStringLiteral("Interest"),
                                                1 + (i % 40), s.start + qint64(i) * (3650 * kDay / 4000), s.end);
        r.bankAccountId = QStringLiteral("acct%1").arg(i % kAccounts);
        d.insert(r);
      }
    });
    return d;
  }();
  return db;
}

void BM_DriftFromAnchor(benchmark::State& state) {
  AppDatabase& db = prepared();
  const auto account = bankAccountsDao(db).getAccountById(kAccount);
  const qint64 now = seeded().end;
  for (auto _ : state) benchmark::DoNotOptimize(computeDrift(db, account, QStringLiteral("4,321.00"), now));
}

void BM_FindInterestPayment(benchmark::State& state) {
  AppDatabase& db = prepared();
  const qint64 statement = seeded().end - 5 * kDay;
  BankAccountFeesDao fees(db);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        fees.findInterestPayment(kAccount, statement - 72 * 3'600'000LL, statement + 120 * 3'600'000LL, 12.5));
}

// The accounts hub's nine first results: the estimates and the eight other
// streams' reads, one after the other as the hub's subscriptions run them.
void hubRead(AppDatabase& db, int which) {
  switch (which) {
    case 0: benchmark::DoNotOptimize(balanceDao(db).computeEstimatedBalances(bankAccountsDao(db).accountsWithSnapshots())); break;
    case 1: benchmark::DoNotOptimize(bankAccountsDao(db).lastActivityByAccount()); break;
    case 2: benchmark::DoNotOptimize(creditCardsDao(db).cardsWithStats()); break;
    case 3: benchmark::DoNotOptimize(creditCardsDao(db).lastChargeByCard()); break;
    case 4: benchmark::DoNotOptimize(investmentsDao(db).accountsWithSnapshot()); break;
    case 5: benchmark::DoNotOptimize(analyticsDao(db).calculateNetWorth()); break;
    case 6: benchmark::DoNotOptimize(creditCardsDao(db).cardsWithRewardRates()); break;
    case 7: benchmark::DoNotOptimize(loansDao(db).loansWithPayments()); break;
    case 8: benchmark::DoNotOptimize(loansDao(db).activeLoansGiven()); break;
  }
}

void BM_AccountsHubFirstResults(benchmark::State& state) {
  AppDatabase& db = prepared();
  for (auto _ : state)
    for (int i = 0; i < 9; ++i) hubRead(db, i);
}

// Each of the nine alone, in the hub's order.
void BM_AccountsHubRead(benchmark::State& state) {
  AppDatabase& db = prepared();
  for (auto _ : state) hubRead(db, int(state.range(0)));
}

// One expanded tile of the grouped card list: the card's visible charges
// (about 1,300 on the seed), split into pending and posted.
void BM_ExpandedCardTileCharges(benchmark::State& state) {
  AppDatabase& db = prepared();
  CreditCardsDao cards(db);
  const QString card = QStringLiteral("card0");
  std::size_t n = 0;
  for (auto _ : state) {
    const std::vector<CcChargeRow> rows = cards.charges(card);
    n = rows.size();
    benchmark::DoNotOptimize(splitCardCharges(rows));
  }
  state.counters["charges"] = double(n);
}

}  // namespace

BENCHMARK(BM_AccountsHubFirstResults)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AccountsHubRead)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriftFromAnchor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExpandedCardTileCharges)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FindInterestPayment)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return cw::bench::runBenchmarks(argc, argv); }
