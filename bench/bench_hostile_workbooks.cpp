// Workbooks that pass both size caps but claim far more than the import
// keeps: 12,000,000 tiny number cells in well under a megabyte, a column of
// 1,000,000 rows, 8,000,000 cell formats and 3,000,000 listed sheets. Each
// must be read (or refused for its size) in under a second and 150 MB; the
// `peak_mb` counter is the resident memory the reading added at its peak.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QRandomGenerator>
#include <malloc.h>
#include <vector>

#include "bench_main.h"
#include "features/ai/data/excel_table_extractor.h"
#include "support/zip_parts.h"

using namespace cw;
using namespace cw::bench;

namespace {

// 1,000,000 rows of 12 one-digit number cells, written without references:
// the XML repeats, so it deflates about 300 to 1.
const QByteArray& tinyCellsWorkbook() {
  static const QByteArray book = [] {
    QRandomGenerator random(164);
    QByteArray rows;
    rows.reserve(192'000'000);
    for (int r = 0; r < 1'000'000; ++r) {
      rows += "<row>";
      for (int c = 0; c < 12; ++c) {
        rows += "<c><v>";
        rows += random.bounded(4000) == 0 ? char('0' + random.bounded(10)) : '1';
        rows += "</v></c>";
      }
      rows += "</row>";
    }
    return test::handWorkbook(rows);
  }();
  return book;
}

// 1,000,000 rows of one number cell, written as a spreadsheet program
// writes them.
const QByteArray& tallColumnWorkbook() {
  static const QByteArray book = [] {
    QRandomGenerator random(164);
    QByteArray rows;
    rows.reserve(64'000'000);
    for (int r = 1; r <= 1'000'000; ++r) {
      const QByteArray n = QByteArray::number(r);
      rows += "<row r=\"" + n + "\" spans=\"1:1\"><c r=\"A" + n + "\"><v>" +
              QByteArray::number(random.bounded(1000)) + "</v></c></row>";
    }
    return test::handWorkbook(rows);
  }();
  return book;
}

// Styles of 8,000,000 cell formats (about 150 MB of XML), then one cell.
const QByteArray& manyStylesWorkbook() {
  static const QByteArray book = [] {
    QByteArray styles = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cellXfs>";
    styles.reserve(160'000'000);
    for (int i = 0; i < 8'000'000; ++i) styles += "<xf numFmtId=\"0\"/>";
    styles += "</cellXfs></styleSheet>";
    return test::handWorkbook(test::xlsxNumberRow(1, "5"), {}, false, styles);
  }();
  return book;
}

// A workbook listing 3,000,000 empty sheets before one with a cell.
const QByteArray& manySheetsWorkbook() {
  static const QByteArray book = test::listedSheetsWorkbook(
      test::emptySheetList(3'000'000) + "<sheet name=\"Last\" sheetId=\"2\" r:id=\"rId2\"/>",
      test::xlsxNumberRow(1, "5"));
  return book;
}

qint64 statusKb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field)) return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
  }
  return 0;
}

// Hands freed memory back and resets the process's peak resident size, so
// the next peak is this reading's.
void resetPeakMemory() {
  malloc_trim(0);
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

void runExtraction(benchmark::State& state, const QByteArray& book) {
  double peakMb = 0;
  qint64 kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    resetPeakMemory();
    const qint64 before = statusKb("VmRSS:");
    state.ResumeTiming();
    std::vector<ExcelTable> tables;
    try {
      tables = extractTablesFromBytes(book);
    } catch (const ExcelExtractException&) {
      // Refused for its size: nothing kept.
    }
    state.PauseTiming();
    peakMb = std::max(peakMb, double(statusKb("VmHWM:") - before) / 1024.0);
    kept = 0;
    for (const ExcelTable& t : tables) kept += t.csv.size();
    state.ResumeTiming();
  }
  state.counters["peak_mb"] = peakMb;
  state.counters["kept_chars"] = double(kept);
  state.counters["file_kb"] = double(book.size()) / 1024.0;
}

void BM_HostileWorkbookTinyCells(benchmark::State& state) { runExtraction(state, tinyCellsWorkbook()); }
void BM_HostileWorkbookTallColumn(benchmark::State& state) { runExtraction(state, tallColumnWorkbook()); }
void BM_HostileWorkbookManyStyles(benchmark::State& state) { runExtraction(state, manyStylesWorkbook()); }
void BM_HostileWorkbookManySheets(benchmark::State& state) { runExtraction(state, manySheetsWorkbook()); }

}  // namespace

BENCHMARK(BM_HostileWorkbookTinyCells)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HostileWorkbookTallColumn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HostileWorkbookManyStyles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_HostileWorkbookManySheets)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) { return runBenchmarks(argc, argv); }
