#include "features/loans/loan_payoff_logic.h"

#include <algorithm>
#include <cmath>

namespace cw {

namespace {
constexpr int kMaxSteps = 360;
constexpr qint64 kThirtyDaysMs = 2'592'000'000LL;
}  // namespace

std::vector<AmortPoint> buildPayoffProjection(const Loan& loan, const std::vector<LoanPayment>& newestFirst,
                                              qint64 nowMs) {
  std::vector<AmortPoint> points;
  for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) {
    const LoanPayment& p = *it;
    std::optional<double> principal = p.principalPortion;
    if (!principal && p.balanceBefore && p.newBalance) principal = *p.balanceBefore - *p.newBalance;
    std::optional<double> interest = p.interestPortion;
    if (!interest && principal) interest = std::max(0.0, p.amount - *principal);
    points.push_back({p.paymentDate, p.newBalance.value_or(loan.currentBalance), principal.value_or(0),
                      interest.value_or(0), p.amount, false});
  }
  if (!loan.apr || !loan.minPayment || !(*loan.minPayment > 0) || !(loan.currentBalance > 0)) return points;
  const double r = *loan.apr / 12;
  double b = loan.currentBalance;
  qint64 d = nowMs;
  for (int i = 0; i < kMaxSteps && b > 0.01; ++i) {
    const double interest = r * b;
    const double payment = std::min(*loan.minPayment, b + interest);
    const double principal = payment - interest;
    b = std::max(0.0, b - principal);
    d += kThirtyDaysMs;
    points.push_back({d, b, principal, interest, payment, true});
  }
  return points;
}

PayoffSchedule payoffSchedule(const Loan& loan, double extra) {
  const double base = loan.minPayment.value_or(0);
  const double payment = base + extra > 0 ? base + extra : base;
  PayoffSchedule out;
  if (!(payment > 0)) return out;
  const double r = loan.apr.value_or(0) / 12;
  if (r > 0 && !(payment > loan.currentBalance * r)) return out;
  double b = loan.currentBalance;
  for (int month = 1; month <= kMaxSteps && b > 0.005; ++month) {
    const double interest = r * b;
    const double principal = std::clamp(payment - interest, 0.0, b);
    b -= principal;
    if (b < 0.005) b = 0;
    out.rows.push_back({month, principal + interest, interest, principal, b});
    out.totalInterest += interest;
  }
  return out;
}

std::optional<QDateTime> debtFreeDate(int months, const QDateTime& now) {
  if (months < 1) return std::nullopt;
  return now.addDays(std::llround(months * 30.44));
}

double payoffSliderMax(std::optional<double> minPayment) { return std::max(1000.0, 3 * minPayment.value_or(0)); }

double roundedExtra(double value) { return std::round(value / 10) * 10; }

}  // namespace cw
