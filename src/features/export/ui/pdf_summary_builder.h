#pragma once

#include <QByteArray>
#include <QFuture>
#include <map>
#include <vector>

#include "features/export/pdf_export_options.h"
#include "features/export/pdf_summary_input.h"
#include "features/export/pdf_summary_rows.h"

namespace cw {

// The printable summaries. The `layout` calls draw on the calling thread; the
// `build` calls run the layout on a worker and answer its bytes (or its error).
QByteArray layoutSummaryPdf(const PdfSummaryInput& input, const std::vector<pdf_summary::Section>& sections);
QByteArray layoutMonthlySummaryPdf(const PdfSummaryInput& input, const PdfExportOptions& options);
QByteArray layoutAnnualSummaryPdf(const PdfSummaryInput& input, const PdfExportOptions& options);

QFuture<QByteArray> buildMonthlySummaryPdfFromInput(PdfSummaryInput input, PdfExportOptions options);
QFuture<QByteArray> buildAnnualSummaryPdf(PdfSummaryInput input, PdfExportOptions options);

// The monthly summary from figures a caller gathered itself. Net worth and
// goals were not read, so the document shows neither.
QFuture<QByteArray> buildMonthlySummaryPdf(const BudgetGroupTotals& budgetTotals,
                                           const std::map<QString, double>& cardCharges,
                                           const std::vector<CreditCardWithStats>& cards,
                                           const std::vector<CategoryBreakdown>& categories,
                                           const IncomeAnalyticsSummary& income,
                                           const InvestmentAnalyticsSummary& investments,
                                           const LoanAnalyticsSummary& loans, const QString& periodLabel);

}  // namespace cw
