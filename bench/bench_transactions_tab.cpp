// The first values of the Transactions screen's streams over the ten-year
// seed (20,000 card charges): the three card totals of the summary strip,
// the bank tab's accounts and institutions and the cards tab's cards, beside
// the bank-only TAB and the estimates. Each must stay under 16 ms. The
// balances are shared by the session: on an open file that has not changed
// since they were read (another screen read them) they take under 1 ms; the
// "AfterAWrite" cases time the full reading that follows a change.
#include "bench_main.h"
#include <benchmark/benchmark.h>

#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

// Subscribes, waits for the first value and cancels, as a new tab does.
AppDatabase& db() { return *seeded().db; }

template <class T, class Watch>
void firstValue(benchmark::State& state, Watch watch) {
  db();  // seeded outside the timing
  for (auto _ : state) {
    bool got = false;
    Subscription sub = watch([&](const T& value) {
      benchmark::DoNotOptimize(value);
      got = true;
    });
    pumpUntil([&] { return got; });
    if (!got) state.SkipWithError("no first value");
  }
}

void BM_ActiveCardTotal(benchmark::State& state) {
  firstValue<double>(state, [](auto f) { return creditCardsDao(db()).watchActiveTotalAll(f); });
}
void BM_PendingCardTotal(benchmark::State& state) {
  firstValue<double>(state, [](auto f) { return creditCardsDao(db()).watchPendingTotalAll(f); });
}
void BM_BilledCardTotal(benchmark::State& state) {
  firstValue<double>(state, [](auto f) { return creditCardsDao(db()).watchStatementTotalAll(f); });
}
void BM_BankOnlyTab(benchmark::State& state) {
  firstValue<double>(state, [](auto f) { return balanceDao(db()).watchBankOnlyTAB(f); });
}
void BM_BankAccountsList(benchmark::State& state) {
  firstValue<std::vector<BankAccountWithSnapshot>>(
      state, [](auto f) { return bankAccountsDao(db()).watchAccountsWithSnapshots(f); });
}
void BM_InstitutionsList(benchmark::State& state) {
  firstValue<std::vector<FinancialInstitution>>(state,
                                                [](auto f) { return institutionsDao(db()).watchAllInstitutions(f); });
}
void BM_CardsWithStats(benchmark::State& state) {
  firstValue<std::vector<CreditCardWithStats>>(state,
                                               [](auto f) { return creditCardsDao(db()).watchCardsWithStats(f); });
}
void BM_EstimatedBalances(benchmark::State& state) {
  db();
  for (auto _ : state)
    benchmark::DoNotOptimize(balanceDao(db()).computeEstimatedBalances(bankAccountsDao(db()).accountsWithSnapshots()));
}

// Any write changes where the file stands; this one changes no balance.
void touchFile() {
  db().customStatement(QStringLiteral("UPDATE bank_accounts SET notes = notes WHERE id = 'acct0'"));
}

// Each read follows a write (untimed), so nothing read before is reused.
template <class Read>
void afterAWrite(benchmark::State& state, Read read) {
  db();
  for (auto _ : state) {
    state.PauseTiming();
    touchFile();
    state.ResumeTiming();
    benchmark::DoNotOptimize(read());
  }
}

void BM_EstimatedBalancesAfterAWrite(benchmark::State& state) {
  afterAWrite(state, [] { return balanceDao(db()).computeEstimatedBalances(bankAccountsDao(db()).accountsWithSnapshots()); });
}

void BM_TrueAvailableBalance(benchmark::State& state) {
  db();
  for (auto _ : state) benchmark::DoNotOptimize(balanceDao(db()).trueAvailableBalance());
}

void BM_TrueAvailableBalanceAfterAWrite(benchmark::State& state) {
  afterAWrite(state, [] { return balanceDao(db()).trueAvailableBalance(); });
}

}  // namespace

BENCHMARK(BM_ActiveCardTotal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PendingCardTotal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BilledCardTotal)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BankOnlyTab)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BankAccountsList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstitutionsList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardsWithStats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EstimatedBalances)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EstimatedBalancesAfterAWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrueAvailableBalance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrueAvailableBalanceAfterAWrite)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return cw::bench::runBenchmarks(argc, argv); }
