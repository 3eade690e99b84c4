// The finance builder over the seeded ten-year history (see insights_seed.h).
// The completeness view after applying: every bank account, card and
// investment account with its number of visible records. It should stay
// under a frame (16 ms): one grouped count per kind over the indexes, never
// one count per account. "Review All" (proceedFromQueue) with 500 parsed
// actions over the last year: under 100 ms. Each table is read once for the
// window and its rows bucketed by card or account, never one scan per action.
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/finance_builder/data/review_groups.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

void BM_FinanceBuilderCompleteness(benchmark::State& state) {
  FinanceBuilderProvider provider(*seeded().db);
  size_t rows = 0;
  qint64 records = 0;
  for (auto _ : state) {
    const std::vector<AccountCompleteness> data = provider.buildCompletenessData();
    rows = data.size();
    records = 0;
    for (const AccountCompleteness& a : data) records += a.recordCount;
  }
  state.counters["rows"] = double(rows);
  state.counters["records"] = double(records);
}

constexpr int kParsedActions = 500;

// Expenses, card charges, income and card payments in turn, spread over the
// seed's last year and named after its accounts and cards. With `lookAlikes`
// the merchants share the seed's prefixes (so some actions resemble stored
// rows and the session stops at the review); without, none does and the
// session goes on into account discovery.
ActionPlanResult parsedYear(bool lookAlikes) {
  ActionPlanResult plan;
  plan.documentType = QStringLiteral("bank_statement");
  const qint64 first = seeded().end - 365 * kDay;
  for (int i = 0; i < kParsedActions; ++i) {
    const QString date = QDateTime::fromMSecsSinceEpoch(first + qint64(i) * 365 * kDay / kParsedActions)
                             .date()
                             .toString(Qt::ISODate);
    const QString account = QStringLiteral("Account %1").arg(i % kAccounts);
    const QString card = QStringLiteral("Card %1").arg(i % kAccounts);
    const double amount = 5 + (i % 97);
    const QString name = lookAlikes ? QStringLiteral("Merchant %1").arg(i % 300) : QStringLiteral("Quiet Place");
    switch (i % 4) {
      case 0: {
        auto e = std::make_shared<AddExpenseAction>();
        e->merchant = name;
        e->amount = amount;
        e->date = date;
        e->accountHint = account;
        plan.actions.push_back(e);
        break;
      }
      case 1: {
        auto c = std::make_shared<AddCcChargeAction>();
        c->merchant = lookAlikes ? QStringLiteral("Store %1").arg(i % 100) : name;
        c->amount = 3 + (i % 51);
        c->date = date;
        c->cardHint = card;
        plan.actions.push_back(c);
        break;
      }
      case 2: {
        auto in = std::make_shared<AddIncomeAction>();
        in->source = lookAlikes ? QStringLiteral("Investment Withdrawal") : name;
        in->amountNet = 2000;
        in->date = date;
        in->accountHint = account;
        plan.actions.push_back(in);
        break;
      }
      default: {
        auto p = std::make_shared<AddCcPaymentAction>();
        p->cardHint = card;
        p->amount = lookAlikes ? amount : 0.5;
        p->paymentDate = date;
        plan.actions.push_back(p);
        break;
      }
    }
  }
  return plan;
}

void BM_FinanceBuilderProceedFromQueue(benchmark::State& state) {
  const bool lookAlikes = state.range(0) != 0;
  const ActionPlanResult plan = parsedYear(lookAlikes);
  FinanceBuilderProvider provider(*seeded().db);
  size_t candidates = 0;
  size_t discovered = 0;
  for (auto _ : state) {
    state.PauseTiming();
    provider.startWithResult(QStringLiteral("year.json"), plan);  // at the queue; not saved
    state.ResumeTiming();
    provider.proceedFromQueue();
    candidates = provider.session()->dbDuplicates.size();
    discovered = provider.session()->discoveredAccounts.size();
  }
  state.counters["actions"] = double(kParsedActions);
  state.counters["candidates"] = double(candidates);
  state.counters["discovered"] = double(discovered);
  state.SetLabel(provider.step() == SessionStep::dbDuplicateReview ? "stops at the review" : "into discovery");
}

}  // namespace

BENCHMARK(BM_FinanceBuilderCompleteness)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinanceBuilderProceedFromQueue)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
