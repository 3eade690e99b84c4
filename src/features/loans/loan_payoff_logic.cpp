/*
 * Works out how a loan owed is paid down: the chart's recorded and projected points, the tab's
 * month-by-month schedule and the figures shown beside them. Both looks into the future go through
 * runPayoff(), which hands over each month as it goes and reports at the end whether the loan was
 * paid off, so its callers collect first and discard on failure. The APR is a yearly fraction,
 * divided by 12 for a month. Nothing is kept between calls.
 */
#include "features/loans/loan_payoff_logic.h"

#include <algorithm>
#include <cmath>

#include "core/schedule/schedule_dates.h"
#include "features/loans/loans_logic.h"

namespace cw {

PayoffProjection buildPayoffProjection(const Loan& loan, const std::vector<LoanPayment>& newestFirst, qint64 nowMs) {
  PayoffProjection out;
  std::vector<AmortPoint>& points = out.points;
  for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) {
    const LoanPayment& p = *it;
    // A recorded portion wins; otherwise the principal is the fall in balance and the interest the
    // rest of the payment, not below 0. A payment of 160 that takes 1000 to 850 splits into 150
    // and 10.
    std::optional<double> principal = p.principalPortion;
    if (!principal && p.balanceBefore && p.newBalance) principal = *p.balanceBefore - *p.newBalance;
    std::optional<double> interest = p.interestPortion;
    if (!interest && principal) interest = std::max(0.0, p.amount - *principal);
    points.push_back({p.paymentDate, p.newBalance.value_or(loan.currentBalance), principal.value_or(0),
                      interest.value_or(0), p.amount, false});
  }
  // A missing APR ends the projection here, whereas payoffSchedule() counts it as 0. The negated
  // comparisons also stop a NaN.
  if (!loan.apr || !loan.minPayment || !(*loan.minPayment > 0) || !(loan.currentBalance > 0)) return out;
  const double r = *loan.apr / 12;
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowMs);
  // Marks where the recorded points end, so a run that fails can be cut back to them.
  const size_t actual = points.size();
  // The payoff tab's own run, so both end on the same month.
  const PayoffRun run =
      runPayoff(loan.currentBalance, r, *loan.minPayment, kPayoffMonthLimit, [&](const PayoffMonth& m) {
        points.push_back({calendarMonthsAhead(now, m.month).toMSecsSinceEpoch(), m.balance, m.principal, m.interest,
                          m.payment, true});
      });
  if (!run.paidOff) {
    points.resize(actual);
    out.neverPaysOff = true;
  }
  return out;
}

PayoffSchedule payoffSchedule(const Loan& loan, double extra) {
  const double base = loan.minPayment.value_or(0);
  // A negative extra that uses up the whole minimum is ignored: 100 with -150 pays 100.
  const double payment = base + extra > 0 ? base + extra : base;
  PayoffSchedule out;
  if (!(payment > 0)) return out;
  const double r = loan.apr.value_or(0) / 12;
  // A payment equal to the interest is refused too: 12000 at 1% a month costs 120, and paying 120
  // never lowers the balance. pastLimit stays false in this case.
  if (r > 0 && !(payment > loan.currentBalance * r)) return out;
  const PayoffRun run = runPayoff(loan.currentBalance, r, payment, kPayoffMonthLimit, [&](const PayoffMonth& m) {
    out.rows.push_back({m.month, m.payment, m.interest, m.principal, m.balance});
  });
  // A fresh result drops the rows gathered so far.
  if (!run.paidOff) return {{}, 0, true};
  out.totalInterest = run.totalInterest;
  return out;
}

std::optional<QDateTime> debtFreeDate(int months, const QDateTime& now) {
  if (months < 1) return std::nullopt;
  return calendarMonthsAhead(now, months);
}

double payoffSliderMax(std::optional<double> minPayment) { return std::max(1000.0, 3 * minPayment.value_or(0)); }

// Halves go away from zero: 24 gives 20, 25 gives 30.
double roundedExtra(double value) { return std::round(value / 10) * 10; }

bool payoffChartApplies(const Loan& loan, const std::vector<LoanPayment>& payments) {
  if (loan.apr) return true;
  return std::any_of(payments.begin(), payments.end(),
                     [](const LoanPayment& p) { return p.principalPortion || p.interestPortion; });
}

QString compactAxisCurrency(double value) {
  if (value >= 1000) return QStringLiteral("$") + QString::number(value / 1000, 'f', 0) + QStringLiteral("k");
  return QStringLiteral("$") + QString::number(value, 'f', 0);
}

// Nine points give 2.25, so every third is labelled; no points still give 1.
int payoffDateLabelEvery(int points) { return std::clamp(int(std::ceil(points / 4.0)), 1, 9999); }

PayoffInterestSums payoffInterestSums(const std::vector<AmortPoint>& points) {
  PayoffInterestSums sums;
  for (const AmortPoint& p : points) (p.projected ? sums.remaining : sums.paid) += p.interest;
  return sums;
}

TouchedPointFigures touchedPointFigures(const AmortPoint& point, const Loan& loan) {
  TouchedPointFigures f;
  // The point holds the balance after the payment, so the principal is added back. With 9900 left
  // and 100 principal that is 10000, and an APR of 0.073 costs 2.00 a day.
  f.balanceBefore = point.balance + point.principal;
  f.dailyInterest = loan.apr.value_or(0) / 365 * f.balanceBefore;
  f.principalPercent = point.payment > 0 ? point.principal / point.payment * 100 : 0;
  return f;
}

PayoffTabFigures payoffTabFigures(const Loan& loan, double extra) {
  PayoffTabFigures f;
  const double apr = loan.apr.value_or(0);
  const double b = loan.currentBalance;
  f.base = loan.minPayment.value_or(0);
  // For 12000 at an APR of 0.06 with 200 plus 100 extra: interest 60, principal 240, balance after
  // 11760.
  const double total = f.base + extra;
  f.nextInterest = b * apr / 12;
  // The clamp's bounds cross for a balance below 0; the lower one wins.
  f.nextPrincipal = total > 0 ? std::max(0.0, std::min(total - f.nextInterest, b)) : 0;
  f.balanceAfter = std::max(0.0, b - f.nextPrincipal);
  f.totalMonthly = total > 0 ? total : f.base;
  const double r = apr / 12;
  // The same test as in payoffSchedule(), so the schedule is empty whenever this is set.
  f.interestNotCovered = r > 0 && f.totalMonthly > 0 && !(f.totalMonthly > b * r);
  return f;
}

}  // namespace cw
