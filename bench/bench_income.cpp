// The paycheck form's reads over the ten-year seed (see insights_seed.h),
// with bills, scheduled transfers, subscriptions and named income sources
// added. Each should stay under a frame (16 ms).
#include "bench_main.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "features/income/income_detail_logic.h"
#include "features/income/income_entry.h"
#include "features/income/money_received_payees.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

// Adds the extra rows on the first call in the process and returns the same database afterwards,
// so a benchmark must call it before its timing loop.
AppDatabase& incomeSeeded() {
  static bool added = false;
  AppDatabase& db = *seeded().db;
  if (!added) {
    added = true;
    const qint64 end = seeded().end;
    // One transaction commits all these rows together, which spares a separate commit for each
    // insert.
    db.transaction([&] {
      for (int i = 0; i < 60; ++i) {
        auto b = RecurringBillsCompanion::insert(QStringLiteral("bench-bill%1").arg(i), QStringLiteral("Bill %1").arg(i),
                                                 20 + i, 1 + i % 28, QStringLiteral("bank"), 1, end);
        // Every fourth bill becomes a transfer, which makes 15 of the 60.
        if (i % 4 == 0) b.type = QStringLiteral("transfer");
        db.insert(b);
      }
      for (int i = 0; i < 40; ++i) {
        auto s = SubscriptionsCompanion::insert(QStringLiteral("bench-sub%1").arg(i), QStringLiteral("Sub %1").arg(i), 9.99, end);
        s.billingDay = std::optional<qint64>(1 + i % 28);
        // The even half of the subscriptions also gets an explicit date, 0 to 18 days after the
        // seed's end: i = 18 gives 18 days and i = 20 starts again at 0. Offsets 16 and 18 lie
        // beyond the 14-day span of BM_PaycheckBreakdown; the odd half has only a billing day.
        if (i % 2 == 0) s.nextBillingDate = std::optional<qint64>(end + (i % 20) * kDay);
        db.insert(s);
      }
      // Names on the seeded paychecks: a few employers over the years.
      db.customStatement(QStringLiteral("UPDATE income_periods SET income_source = 'Employer ' || (CAST(substr(id, 2) "
                                        "AS INTEGER) % 12)"),
                         {}, {QStringLiteral("income_periods")});
    });
  }
  return db;
}

// The names read here were set by incomeSeeded from the number after the id's first character,
// modulo 12: a number of 25 gives "Employer 1".
void BM_PastIncomeSources(benchmark::State& state) {
  AppDatabase& db = incomeSeeded();
  CountedInstructions counted(state, "BM_PastIncomeSources");
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    benchmark::DoNotOptimize(incomeDao(db).getPastIncomeSources());
  }
}

void BM_PaycheckBreakdown(benchmark::State& state) {
  AppDatabase& db = incomeSeeded();
  const qint64 now = seeded().end;
  const PaySpan span = paySpanOf(now, now + 14 * kDay);
  for (auto _ : state) benchmark::DoNotOptimize(incomeDao(db).getPaycheckBreakdown(span));
}

// 20,000 money-received rows, a third from 400 people.
AppDatabase& receivedSeeded() {
  static bool added = false;
  AppDatabase& db = incomeSeeded();
  if (!added) {
    added = true;
    const qint64 end = seeded().end;
    db.transaction([&] {
      for (int i = 0; i < 20000; ++i) {
        const bool person = i % 3 == 0;
        // Rows go back one hour at a time from the seed's end, about 833 days in all. The cast to
        // qint64 is needed because i * 3600000 no longer fits a 32-bit int from i = 597 on. As 3
        // and 400 share no factor, the rows divisible by 3 still reach all 400 person names.
        auto r = MoneyReceivedCompanion::insert(QStringLiteral("mr%1").arg(i),
                                                person ? QStringLiteral("Person %1").arg(i % 400)
                                                       : QStringLiteral("Source %1").arg(i % 50),
                                                10 + i % 90, end - qint64(i) * 3600000, end - qint64(i) * 3600000);
        r.sourceType = person ? QStringLiteral("person") : QStringLiteral("gift");
        // This hides 207 rows, 69 of them from people (where i is a multiple of 291), so both
        // source types include hidden rows.
        if (i % 97 == 0) r.isHidden = qint64(1);
        db.insert(r);
      }
    });
    // Both names occur in the rows above, at i = 3 and i = 12 for instance, so the suppressed list
    // matches real entries.
    appConfigDao(db).setSuppressedPayees({QStringLiteral("Person 3"), QStringLiteral("Person 12")});
  }
  return db;
}

void BM_PersonSuggestions(benchmark::State& state) {
  AppDatabase& db = receivedSeeded();
  for (auto _ : state) benchmark::DoNotOptimize(personSuggestions(db));
}

void BM_PersonPayees(benchmark::State& state) {
  AppDatabase& db = receivedSeeded();
  for (auto _ : state) benchmark::DoNotOptimize(personPayees(db));
}

// The safe-to-spend figure over the seed's 100,000 expenses.
void BM_ComputeSafeZone(benchmark::State& state) {
  AppDatabase& db = incomeSeeded();
  for (auto _ : state) benchmark::DoNotOptimize(incomeDao(db).computeSafeZone());
}

// The income screen's two month queries (paychecks and the 20,000
// money-received rows), to their first results.
void BM_IncomeMonthQueries(benchmark::State& state) {
  AppDatabase& db = receivedSeeded();
  // The month before the seed's last one is complete; at one added row an hour, a 30-day month
  // holds 720 of them.
  const income::IncomeMonth month = income::IncomeMonth::containing(seeded().end).previous();
  size_t entries = 0;
  for (auto _ : state) {
    // An optional tells "not delivered yet" from "delivered but empty", so a month without rows
    // would still end the wait below.
    std::optional<std::vector<IncomePeriod>> periods;
    std::optional<std::vector<MoneyReceivedData>> received;
    Subscription a = incomeDao(db).watchIncomePeriodsForMonth(month.fromMs(), month.toMs(),
                                                              [&](const auto& rows) { periods = rows; });
    Subscription b = incomeDao(db).watchMoneyReceivedForMonth(month.fromMs(), month.toMs(),
                                                              [&](const auto& rows) { received = rows; });
    pumpUntil([&] { return periods && received; });
    entries = income::mergeIncomeEntries(*periods, *received).size();
  }
  state.counters["entries"] = double(entries);
}

// The prediction card: every paycheck's type and date, the type choice and
// the prediction.
void BM_IncomePrediction(benchmark::State& state) {
  AppDatabase& db = incomeSeeded();
  for (auto _ : state) benchmark::DoNotOptimize(income::incomePredictionFor(income::paycheckTypesAndDates(db)));
}

}  // namespace

// Google Benchmark runs these in the order registered, so in a full run this first one adds the
// money-received rows and the later ones read a database that holds them. With a filter,
// BM_ComputeSafeZone alone runs without those rows, so compare its figures only between runs of
// the same selection.
BENCHMARK(BM_IncomeMonthQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncomePrediction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeSafeZone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersonSuggestions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PersonPayees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PastIncomeSources)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaycheckBreakdown)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) { return cw::bench::runBenchmarks(argc, argv); }
