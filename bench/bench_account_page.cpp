// The account page's reads over the ten-year seed: the view-model's first
// results for a bank account (estimates of every account, the snapshot
// summary, the row and the eight newest transactions) and for a card (about
// 1,300 charges, rates and batches), and one 5,000-row page of the
// full-history check, which runs one page per event-loop turn so Cancel
// stays responsive. Each must stay under 16 ms, as must the card ledger's
// entries of that card in each mode (sections, payment groups, rows), its
// payments' read (the recorded payments and what every payment placed) and
// the payments the narrow page lists.
#include <benchmark/benchmark.h>
#include "bench_main.h"

#include <QCoreApplication>
#include <QDateTime>

#include "core/database/daos/full_history_check_run.h"
#include "features/accounts/account_page_provider.h"
#include "features/accounts/card_activity_logic.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

bool firstResultsIn(const AccountPageProvider& p) {
  if (!p.loaded()) return false;
  if (p.kind() == AccountPageKind::bank)
    return p.estimate() && p.snapshotSummary() && p.bankAccount() && !p.recentTransactions().empty();
  return p.cardStats() && !p.charges().empty();
}

void loadPage(benchmark::State& state, const char* family, const QString& id, AccountPageKind kind) {
  AppDatabase& db = *seeded().db;
  CountedInstructions counted(state, family);
  for (auto _ : state) {
    CountedInstructions::Timed timed(counted);
    AccountPageProvider p(db, id, kind);
    while (!firstResultsIn(p)) QCoreApplication::processEvents(QEventLoop::AllEvents);
    benchmark::DoNotOptimize(p.charges().size());
  }
}

void BM_AccountPageBankFirstResults(benchmark::State& state) {
  loadPage(state, "BM_AccountPageBankFirstResults", QString::fromLatin1(kBusiestAccount), AccountPageKind::bank);
}

void BM_AccountPageCardFirstResults(benchmark::State& state) {
  loadPage(state, "BM_AccountPageCardFirstResults", QStringLiteral("card0"), AccountPageKind::card);
}

// The bank page's reads one by one, to see which one its first results wait on.
void BM_AccountPageBankRead(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const QString id = QString::fromLatin1(kBusiestAccount);
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        benchmark::DoNotOptimize(balanceDao(db).computeEstimatedBalances(bankAccountsDao(db).accountsWithSnapshots()));
        break;
      case 1:
        benchmark::DoNotOptimize(balanceDao(db).trueAvailableBalance());
        break;
      case 2:
        benchmark::DoNotOptimize(dashboardAccountTx(db).snapshotSummary(id));
        break;
      case 3:
        benchmark::DoNotOptimize(dashboardAccountTx(db).allAccountTransactions(id, AccountPageProvider::kRecentLimit));
        break;
      default:
        benchmark::DoNotOptimize(bankAccountsDao(db).getAccountById(id));
        break;
    }
  }
  static const char* names[] = {"estimates", "tab", "snapshotSummary", "recent8", "row"};
  state.SetLabel(names[state.range(0)]);
}

void BM_FullHistoryCheckPage(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  CountedInstructions counted(state, "BM_FullHistoryCheckPage");
  for (auto _ : state) {
    state.PauseTiming();
    auto run = FullHistoryCheckRun::start(db, QString::fromLatin1(kBusiestAccount));
    state.ResumeTiming();
    {
      CountedInstructions::Timed timed(counted);
      run->readPage();
    }
    benchmark::DoNotOptimize(run->done());
  }
}

void BM_CardLedgerEntries(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const QString card = QStringLiteral("card0");
  const std::vector<CcChargeRow> charges = creditCardsDao(db).charges(card);
  const std::vector<CcPaymentBatche> batches = creditCardsDao(db).paymentBatchesForCard(card);
  const auto mode = CardActivityMode(state.range(0));
  const QDate shown = QDateTime::fromMSecsSinceEpoch(charges.front().chargeDate).date();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        cardLedgerEntries(charges, batches, mode, shown.year(), shown.month(), QStringLiteral("grocer")).size());
  static const char* names[] = {"recent", "month", "search"};
  state.SetLabel(QStringLiteral("%1 of %2 charges").arg(names[state.range(0)]).arg(charges.size()).toStdString());
}

// A card of its own with ten years of charges, each month's paid by a
// statement payment placed as the import places it (about 120 payments
// over 1,300 charges); written once, after the other benchmarks ran.
const QString& paidCard() {
  static const QString id = [] {
    AppDatabase& db = *seeded().db;
    const QString card = QStringLiteral("card-paid");
    const Seeded& s = seeded();
    db.insert(CreditCardsCompanion::insert(card, QStringLiteral("Paid Card"), s.end));
    CreditCardsDao cards(db);
    db.transaction([&] {
      for (int i = 0; i < 1300; ++i) {
        auto c = CcChargesCompanion::insert(QStringLiteral("paid-c%1").arg(i), card, QStringLiteral("Store %1").arg(i % 100),
                                            3 + (i % 51), s.start + qint64(i) * (3650 * kDay / 1300), s.end);
        c.status = QStringLiteral("billed");
        db.insert(c);
      }
    });
    for (int m = 1; m <= 120; ++m) {
      const qint64 day = s.start + qint64(m) * 30 * kDay;
      NewCcPayment p;
      p.cardId = card;
      p.amount = 300;
      p.paymentDate = day;
      p.bankPaymentStatus = QStringLiteral("confirmed");
      cards.linkPaymentToCharges(cards.insertPayment(p), card, p.amount, day);
    }
    return card;
  }();
  return id;
}

void BM_CardPaymentsPlaced(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const QString& card = paidCard();
  std::size_t payers = 0;
  for (auto _ : state) {
    CreditCardsDao cards(db);
    benchmark::DoNotOptimize(cards.paymentsForCard(card).size());
    payers = std::size_t(cards.placedByPayerForCard(card).size());
  }
  state.SetLabel(QStringLiteral("%1 payments placed").arg(payers).toStdString());
}

// The narrow card page's payment lines: the payments its ledger lists in
// recent mode, with what each placed, from the view-model's lists.
void BM_CardRecentPayments(benchmark::State& state) {
  AppDatabase& db = *seeded().db;
  const QString& card = paidCard();
  CreditCardsDao cards(db);
  const std::vector<CcChargeRow> charges = cards.charges(card);
  const std::vector<CcPaymentBatche> batches = cards.paymentBatchesForCard(card);
  const CardLedgerPayments payments{cards.paymentsForCard(card), cards.placedByPayerForCard(card)};
  std::size_t lines = 0;
  for (auto _ : state) lines = recentCardPayments(charges, batches, payments).size();
  state.SetLabel(QStringLiteral("%1 lines of %2 payments").arg(lines).arg(payments.recorded.size()).toStdString());
}

}  // namespace

BENCHMARK(BM_CardLedgerEntries)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccountPageBankFirstResults)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AccountPageCardFirstResults)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AccountPageBankRead)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullHistoryCheckPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
// Last: it adds a card to the shared seed.
BENCHMARK(BM_CardPaymentsPlaced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardRecentPayments)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return cw::bench::runBenchmarks(argc, argv); }
