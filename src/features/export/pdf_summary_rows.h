#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "features/export/pdf_export_options.h"
#include "features/export/pdf_summary_input.h"
#include "platform/pdf_table.h"

// The texts of the PDF summaries: every table as cells, every section in its
// document's order. Pure; the layout draws what these give.
namespace cw::pdf_summary {

// "45%", "33.3%": halves away from zero.
QString wholePercent(double value);
QString oneDecimalPercent(double value);

// Net pay plus money received plus card credits.
double totalIncome(const IncomeAnalyticsSummary& income);

PdfTable budgetTable(const BudgetGroupTotals& totals, const IncomeAnalyticsSummary& income);
PdfTable incomeTable(const IncomeAnalyticsSummary& income);
// None: the period has no category spending at all.
std::optional<PdfTable> categoryTable(const std::vector<CategoryBreakdown>& categories);
std::optional<PdfTable> cardTable(const std::vector<CcCardSummary>& cards, const PdfExportOptions& options);
std::optional<PdfTable> loanTable(const LoanAnalyticsSummary& loans);
PdfTable investmentTable(const InvestmentAnalyticsSummary& investments);
PdfTable netWorthTable(const NetWorthData& netWorth);
PdfTable goalTable(const std::vector<GoalSummary>& goals);
std::optional<PdfTable> monthTable(const std::vector<AnnualMonthRow>& months);
std::optional<PdfTable> transactionTable(const std::vector<SummaryTransaction>& transactions);

// A section: title, optional caption, then the table or, without one, the
// empty-state line.
struct Section {
  QString title;
  QString caption;
  std::optional<PdfTable> table;
  QString emptyLine;
};

std::vector<Section> monthlySections(const PdfSummaryInput& input, const PdfExportOptions& options);
std::vector<Section> annualSections(const PdfSummaryInput& input, const PdfExportOptions& options);

// "Side_income" from "side_income": the first character in upper case.
QString capitalize(const QString& text);

}  // namespace cw::pdf_summary
