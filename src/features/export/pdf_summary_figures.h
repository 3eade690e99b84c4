#pragma once

#include <QString>
#include <map>
#include <vector>

#include "features/export/pdf_summary_input.h"

namespace cw {

class AppDatabase;

// A half-open window [startMs, endMs) between local midnights.
struct PeriodWindow {
  qint64 startMs = 0;
  qint64 endMs = 0;
  bool operator==(const PeriodWindow&) const = default;
};

// The first of a month at local midnight; months outside 1..12 run into the
// neighbouring years (month 0 of 2026 is December 2025).
qint64 firstOfMonthMs(int year, int month);
PeriodWindow monthWindow(int year, int month);
PeriodWindow yearWindow(int year);

// "coinwren_2026_03.pdf" and "coinwren_2025_annual.pdf".
QString monthlyPdfFileName(int year, int month);
QString annualPdfFileName(int year);

// Card id to the sum of its visible "billed" and "paid" charges dated in the
// window; every card has an entry (0 without charges).
std::map<QString, double> fetchCardCharges(AppDatabase& db, const std::vector<CreditCardWithStats>& cards,
                                           qint64 startMs, qint64 endMs);

// The spending rows of the window (the rows every category total sums), by
// date, oldest first.
std::vector<SummaryTransaction> fetchSpendingTransactions(AppDatabase& db, qint64 startMs, qint64 endMs);

// Everything the monthly and annual documents show, read synchronously from
// the database. The transaction list is read only when asked for.
PdfSummaryInput gatherMonthlySummary(AppDatabase& db, int month, int year, bool withTransactions);
PdfSummaryInput gatherAnnualSummary(AppDatabase& db, int year, bool withTransactions);

}  // namespace cw
