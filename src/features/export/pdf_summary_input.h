#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "core/database/daos/analytics_dao.h"
#include "core/database/daos/cc_models.h"

namespace cw {

// One credit card as the summaries show it.
struct CcCardSummary {
  QString name;
  std::optional<QString> lastFour;
  std::optional<QString> institution;
  double balance = 0;        // pending plus billed charges of any date
  double creditLimit = 0;    // 0 when the card has none
  double periodCharges = 0;  // billed and paid charges dated in the period
  bool operator==(const CcCardSummary&) const = default;
};

struct GoalSummary {
  QString name;
  double saved = 0;
  double target = 0;
  bool operator==(const GoalSummary&) const = default;
};

struct AnnualMonthRow {
  QString monthLabel;  // "Jan" to "Dec"
  double income = 0;
  double expenses = 0;
  double savings = 0;
  bool operator==(const AnnualMonthRow&) const = default;
};

// One spending row of the period, as the transaction table lists it.
struct SummaryTransaction {
  QString merchant;
  qint64 dateMs = 0;
  double amount = 0;
  QString category;  // "Uncategorized" when none
  bool operator==(const SummaryTransaction&) const = default;
};

// Everything one document shows, gathered beforehand.
struct PdfSummaryInput {
  QString periodLabel;
  QString generatedLabel;
  IncomeAnalyticsSummary income;
  BudgetGroupTotals budgetTotals;
  std::vector<CategoryBreakdown> categories;
  std::vector<CcCardSummary> cards;
  LoanAnalyticsSummary loans;
  InvestmentAnalyticsSummary investments;
  // Absent: the document leaves its net worth section out (nothing was read).
  std::optional<NetWorthData> netWorth;
  std::vector<GoalSummary> goals;
  std::vector<AnnualMonthRow> monthRows;
  std::vector<SummaryTransaction> transactions;
  // The day card balances and net worth were read ("Mar 5, 2026") when the
  // period ended before it; empty when they belong to the period.
  QString balancesAsOf;
};

// The card with its charges of the period (0 when the map has none).
CcCardSummary cardSummaryOf(const CreditCardWithStats& card, const std::map<QString, double>& periodCharges);
std::vector<CcCardSummary> cardSummariesOf(const std::vector<CreditCardWithStats>& cards,
                                           const std::map<QString, double>& periodCharges);

// Today's local date, "Mar 5, 2026".
QString todayLabel();

}  // namespace cw
