// The reads of the reward screens over the ten-year seed, with eight rates
// on each of its fifteen cards: one card's rate list, the rates by label and
// the rates by card, and the rewards-note rebuild after a change. Each must
// stay under 16 ms.
#include "bench_main.h"
#include <benchmark/benchmark.h>

#include "core/database/app_database_daos.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

// Four timing loops run over the shared seeded database after prepared() has added reward rates to
// it. The rates are inserted inside a static initializer, so they go in once however many
// benchmarks and repetitions ask for them; a second round would double each card's list. Each
// benchmark calls prepared() before its loop, which keeps seeding and inserting out of the
// measured time.
AppDatabase& prepared() {
  static AppDatabase& db = []() -> AppDatabase& {
    AppDatabase& d = *seeded().db;
    const char* cats[] = {"groceries", "dining", "utilities", "transport", "shopping", "health"};
    d.transaction([&] {
      for (int a = 0; a < kAccounts; ++a)
        for (int r = 0; r < 8; ++r) {
          const QString card = QStringLiteral("card%1").arg(a);
          // Rates 0 to 5 name a category and rate 6 names a site. Rate 7 has neither: it is of
          // type "category" with both fields null.
          const std::optional<QString> category =
              r < 6 ? std::optional<QString>(QString::fromLatin1(cats[r])) : std::nullopt;
          const std::optional<QString> site = r == 6 ? std::optional<QString>(QStringLiteral("Gas - Shell")) : std::nullopt;
          // The rate runs from 1.0 to 5.0 and shifts with the card, so one category earns
          // differently from card to card: card3 with r = 4 gets 1.0 + 7 % 5 = 3.0, card4 gets
          // 4.0.
          creditCardsDao(d).insertRewardRate({card, r == 6 ? QStringLiteral("site") : QStringLiteral("category"),
                                              1.0 + (a + r) % 5, category, site, std::nullopt,
                                              QStringLiteral("note %1").arg(r), QStringLiteral("percent")});
        }
    });
    return d;
  }();
  return db;
}

void BM_RatesForCard(benchmark::State& state) {
  CreditCardsDao& cards = creditCardsDao(prepared());
  for (auto _ : state) benchmark::DoNotOptimize(cards.rewardRatesForCard(QStringLiteral("card3")));
}

void BM_RewardsByCategory(benchmark::State& state) {
  CreditCardsDao& cards = creditCardsDao(prepared());
  for (auto _ : state) benchmark::DoNotOptimize(cards.rewardsByCategory());
}

void BM_CardsWithRewardRates(benchmark::State& state) {
  CreditCardsDao& cards = creditCardsDao(prepared());
  for (auto _ : state) benchmark::DoNotOptimize(cards.cardsWithRewardRates());
}

void BM_RegenerateRewardsNote(benchmark::State& state) {
  CreditCardsDao& cards = creditCardsDao(prepared());
  // No rate is inserted between passes, so each one rebuilds the note from the same rates.
  for (auto _ : state) cards.regenerateRewardsNote(QStringLiteral("card3"));
}

}  // namespace

BENCHMARK(BM_RatesForCard)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RewardsByCategory)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CardsWithRewardRates)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RegenerateRewardsNote)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return cw::bench::runBenchmarks(argc, argv); }
