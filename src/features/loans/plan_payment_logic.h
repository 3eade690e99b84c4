#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace cw {

class AppDatabase;

// The planned date lies 10 to 730 days ahead.
inline constexpr int kPlanMinDaysAhead = 10;
inline constexpr int kPlanMaxDaysAhead = 730;

// "loan_budget_" + the loan id: the monthly payment budget as number text.
QString loanBudgetKey(const QString& loanId);
// None when nothing, or no number, is stored.
std::optional<double> readLoanBudget(AppDatabase& db, const QString& loanId);
// Only an amount above 0 is stored, as its shortest text ("500.0").
void writeLoanBudget(AppDatabase& db, const QString& loanId, double budget);

// The sheet's first date: without a due day now + 30 days (time kept); with
// day d the first date built from day d of a month (not clamped: day 31 of
// a 30-day month is the 1st of the next) that lies after now + 10 days.
QDateTime initialPlanDate(std::optional<qint64> dueDay, const QDateTime& now);

// Calendar days from today to the planned day, clamped to 0..3650.
int planDaysFromNow(const QDateTime& planned, const QDateTime& now);

// Simple daily interest up to the planned day.
struct PlanProjection {
  int days = 0;
  double dailyGrowth = 0;   // balance × APR / 365
  double projected = 0;     // balance × (1 + APR / 365 × days)
  double interest = 0;      // projected − balance, at least 0
};
PlanProjection projectLoanBalance(double currentBalance, std::optional<double> apr, int days);

// One offered payment: the balance it leaves, its caption and the amount.
struct PlanOption {
  double balance = 0;
  QString label;
  double payment = 0;
  bool operator==(const PlanOption&) const = default;
};

// "$1k target" … "$10 target" by the roundest unit of the rounded balance.
QString roundTargetLabel(double target);

// Payments leaving a whole multiple of 10, 50, 100, 500 or 1000, each above
// the floor (the minimum payment), within the budget and 0.5 or more apart,
// smallest first.
std::vector<PlanOption> planPaymentOptions(double projected, double floor, std::optional<double> budget);

// A typed amount counts when it is above the floor and within the budget.
bool customAmountInRange(std::optional<double> amount, double floor, std::optional<double> budget);

// The interest part (the period's interest up to the payment) and the rest.
struct PlanPaymentParts {
  double interest = 0;
  double principal = 0;
  bool operator==(const PlanPaymentParts&) const = default;
};
PlanPaymentParts planPaymentParts(double payment, double periodInterest);

// What the custom field says when its amount is out of range.
QString customRangeHint(double floor, std::optional<double> budget);
// The hint shown when no option is left.
QString noOptionsHint(double floor, std::optional<double> budget);

}  // namespace cw
