#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "features/investments/investment_page_logic.h"

namespace cw {

// The market return of one period between two check-ins, net of the money
// that moved in it.
struct MonthlyReturn {
  QDateTime date;  // the check-in that closes the period
  double pct = 0;
};

// One account's period-by-period performance. A period's return is its
// Modified Dietz return (each flow weighted by the part of the period it was
// invested), and the chained factor approximates a time-weighted return.
struct InvestmentPerformanceData {
  double netPutIn = 0;
  double marketGain = 0;
  double totalReturnPct = 0;          // 0 when nothing net was put in
  std::optional<double> annualized;   // a fraction; needs 180 days of history
  std::optional<double> bestMonthPct;
  std::optional<QString> bestMonthLabel;  // "Mar 2025"
  int positiveMonths = 0;
  int negativeMonths = 0;
  double payrollContributions = 0;  // "My contribution" parts
  double employerMatch = 0;         // "Employer match" parts
  double bankTransfers = 0;         // contributions paid from a bank account
  double withdrawn = 0;             // magnitude of the negative flows
  std::vector<MonthlyReturn> monthly;  // oldest first

  static InvestmentPerformanceData compute(const std::vector<Expense>& contributions,
                                           const std::vector<InvestmentFlow>& flows,
                                           const std::vector<InvestmentSnapshot>& snapshots, double currentValue,
                                           double netPutIn);
};

}  // namespace cw
