// The reads of one card's tab over the ten-year seed (about 1,300 charges
// on the card, ten years of monthly payment batches, eight reward rates):
// the charges, the batches, this month's and this year's rewards, and the
// figures worked out from them. All of it together must stay under 16 ms.
#include "bench_main.h"
#include <benchmark/benchmark.h>

#include "core/database/app_database_daos.h"
#include "features/credit_cards/per_card_logic.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

const QString kCard = QStringLiteral("card3");

AppDatabase& prepared() {
  static AppDatabase& db = []() -> AppDatabase& {
    AppDatabase& d = *seeded().db;
    const char* cats[] = {"groceries", "dining", "utilities", "transport", "shopping", "health"};
    d.transaction([&] {
      for (int r = 0; r < 8; ++r) {
        const std::optional<QString> category =
            r < 6 ? std::optional<QString>(QString::fromLatin1(cats[r])) : std::nullopt;
        creditCardsDao(d).insertRewardRate({kCard, QStringLiteral("category"), 1.0 + r % 4, category, std::nullopt,
                                            std::nullopt, std::nullopt, QStringLiteral("percent")});
      }
      for (int m = 0; m < 120; ++m) {
        auto b = CcPaymentBatchesCompanion::insert(QStringLiteral("batch%1").arg(m), kCard, 250.0 + m,
                                                   seeded().start + qint64(m) * 30 * kDay, 250.0 + m, 0.0,
                                                   seeded().end);
        d.insert(b);
      }
    });
    return d;
  }();
  return db;
}

void BM_PerCardTabReads(benchmark::State& state) {
  CreditCardsDao& cards = creditCardsDao(prepared());
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(seeded().end);
  for (auto _ : state) {
    const std::vector<CcChargeRow> charges = cards.charges(kCard);
    const std::vector<CardPaymentLine> batches = cards.paymentLinesForCard(kCard);
    const double month = cards.rewardsTotalForCard(kCard, monthStartMs(now));
    const double year = cards.rewardsTotalForCard(kCard, yearStartMs(now));
    const std::optional<CreditCardWithStats> card = cards.getCardWithStatsById(kCard);
    const PerCardState s = perCardState(*card, charges, now.date());
    benchmark::DoNotOptimize(chargeCategoryChoices(searchCharges(charges, QStringLiteral("store 1"), false)));
    benchmark::DoNotOptimize(paymentsInYear(batches, now.date()) + month + year + s.standing.billed);
  }
}

}  // namespace

BENCHMARK(BM_PerCardTabReads)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return cw::bench::runBenchmarks(argc, argv); }
