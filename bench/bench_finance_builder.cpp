// The finance builder over the seeded ten-year history (see insights_seed.h).
// The completeness view after applying: every bank account, card and
// investment account with its number of visible records. It should stay
// under a frame (16 ms): one grouped count per kind over the indexes, never
// one count per account. "Review All" (proceedFromQueue) with 500 parsed
// actions over the last year: under 100 ms. Each table is read once for the
// window and its rows bucketed by card or account, never one scan per action.
// The review step's load (matching about 50 account-level actions, the four
// stored-record reads, grouping and the issues): under a frame (16 ms).
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "features/ai/data/action_plan_models_transactions.h"
#include "features/ai/finance_builder/components/review_step/review_step_logic.h"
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
  CountedInstructions counted(state, "BM_FinanceBuilderProceedFromQueue", 1);
  for (auto _ : state) {
    state.PauseTiming();
    provider.startWithResult(QStringLiteral("year.json"), plan);  // at the queue; not saved
    state.ResumeTiming();
    {
      const CountedInstructions::Timed timed(counted);
      provider.proceedFromQueue();
    }
    candidates = provider.session()->dbDuplicates.size();
    discovered = provider.session()->discoveredAccounts.size();
  }
  state.counters["actions"] = double(kParsedActions);
  state.counters["candidates"] = double(candidates);
  state.counters["discovered"] = double(discovered);
  state.SetLabel(provider.step() == SessionStep::dbDuplicateReview ? "stops at the review" : "into discovery");
}


// The kinds that reach the review, named after the seed's accounts and cards.
ActionPlanResult reviewActions() {
  ActionPlanResult plan;
  plan.documentType = QStringLiteral("bank_statement");
  for (int i = 0; i < 50; ++i) {
    const QString account = QStringLiteral("Account %1").arg(i % kAccounts);
    switch (i % 4) {
      case 0: {
        auto a = std::make_shared<UpdateAccountApyAction>();
        a->accountHint = account;
        a->apy = 0.04;
        plan.actions.push_back(a);
        break;
      }
      case 1: {
        auto s = std::make_shared<AddSubscriptionAction>(QStringLiteral("Service %1").arg(i), 9.99,
                                                         QStringLiteral("monthly"), QStringLiteral("USD"), 0.9);
        s->cardHint = QStringLiteral("Card %1").arg(i % kAccounts);
        plan.actions.push_back(s);
        break;
      }
      case 2: {
        auto p = std::make_shared<AddLoanPaymentAction>();
        p->loanHint = QStringLiteral("Loan %1").arg(i % 3);
        p->paymentAmount = 300;
        p->paymentDate = QStringLiteral("2024-03-01");
        plan.actions.push_back(p);
        break;
      }
      default: {
        auto t = std::make_shared<AddScheduledTransferAction>(QStringLiteral("Move %1").arg(i), 100,
                                                              QStringLiteral("monthly"), QStringLiteral("USD"), 1.0);
        t->fromAccountHint = account;
        plan.actions.push_back(t);
        break;
      }
    }
  }
  return plan;
}

void BM_FinanceBuilderReviewLoad(benchmark::State& state) {
  FinanceBuilderProvider provider(*seeded().db);
  provider.startWithResult(QStringLiteral("review.json"), reviewActions());
  size_t groups = 0;
  for (auto _ : state) groups = review::loadReview(provider).groups.size();
  state.counters["actions"] = double(provider.session()->mergedActions.size());
  state.counters["groups"] = double(groups);
}

}  // namespace

BENCHMARK(BM_FinanceBuilderCompleteness)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinanceBuilderReviewLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinanceBuilderProceedFromQueue)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
