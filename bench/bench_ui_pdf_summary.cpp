// The PDF summaries over the ten-year seed (insights_seed.h): the figures and
// the layout of both documents are read on a worker over a copy of the file,
// so they are timed and reported, not held to a frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>

#include "bench_main.h"
#include "features/export/pdf_summary_figures.h"
#include "features/export/ui/pdf_summary_builder.h"
#include "insights_seed.h"

using namespace cw;
using namespace cw::bench;

namespace {

// The last whole month of the seed.
QDate lastMonth() { return QDateTime::fromMSecsSinceEpoch(seeded().end).date().addMonths(-1); }

const PdfExportOptions kAllOn{true, true, true};

void BM_MonthlyFigures(benchmark::State& state) {
  const QDate m = lastMonth();
  for (auto _ : state) benchmark::DoNotOptimize(gatherMonthlySummary(*seeded().db, m.month(), m.year(), false));
}

void BM_MonthlyFiguresWithTransactions(benchmark::State& state) {
  const QDate m = lastMonth();
  for (auto _ : state) benchmark::DoNotOptimize(gatherMonthlySummary(*seeded().db, m.month(), m.year(), true));
}

void BM_AnnualFigures(benchmark::State& state) {
  const int year = lastMonth().year() - 1;
  for (auto _ : state) benchmark::DoNotOptimize(gatherAnnualSummary(*seeded().db, year, false));
}

void BM_MonthlyLayout(benchmark::State& state) {
  const QDate m = lastMonth();
  const PdfSummaryInput in = gatherMonthlySummary(*seeded().db, m.month(), m.year(), true);
  for (auto _ : state) benchmark::DoNotOptimize(layoutMonthlySummaryPdf(in, kAllOn));
  state.counters["transactions"] = double(in.transactions.size());
}

void BM_AnnualLayout(benchmark::State& state) {
  const PdfSummaryInput in = gatherAnnualSummary(*seeded().db, lastMonth().year() - 1, true);
  for (auto _ : state) benchmark::DoNotOptimize(layoutAnnualSummaryPdf(in, kAllOn));
  state.counters["transactions"] = double(in.transactions.size());
}

}  // namespace

BENCHMARK(BM_MonthlyFigures)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MonthlyFiguresWithTransactions)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_AnnualFigures)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_MonthlyLayout)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_AnnualLayout)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv) { return cw::bench::runBenchmarks<QApplication>(argc, argv); }
