#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/tables/loan_payments_table.h"
#include "core/database/tables/loans_table.h"

namespace cw {

// The payoff chart's projection and the payoff tab's schedule keep their own
// step rules, stop thresholds and caps: they are not one calculation.

// One point of the chart: a recorded payment, or a projected month.
struct AmortPoint {
  qint64 date = 0;
  double balance = 0;
  double principal = 0;
  double interest = 0;
  double payment = 0;
  bool projected = false;
  bool operator==(const AmortPoint&) const = default;
};

// The recorded payments oldest first, then (with an APR, a minimum above 0
// and a balance above 0) one point a calendar month at the minimum from the
// current balance until it is paid off (kPaidOffBalance, as the payoff tab
// counts). A minimum that does not pay the
// loan off within the payoff limit projects nothing and says so: such a loan
// has no payoff date and no finite interest to come.
struct PayoffProjection {
  std::vector<AmortPoint> points;
  bool neverPaysOff = false;
};
PayoffProjection buildPayoffProjection(const Loan& loan, const std::vector<LoanPayment>& newestFirst, qint64 nowMs);

// One month of the tab's schedule.
struct AmortRow {
  int month = 0;
  double payment = 0;
  double interest = 0;
  double principal = 0;
  double balance = 0;
  bool operator==(const AmortRow&) const = default;
};
struct PayoffSchedule {
  std::vector<AmortRow> rows;
  double totalInterest = 0;
  // The payment covers the interest but leaves a balance after the payoff
  // limit; the schedule is then empty.
  bool pastLimit = false;
};

// The minimum plus `extra` (when the sum is above 0) each month until the
// loan is paid off; empty when that payment is not above 0, does not cover
// the first month's interest or does not pay the loan off within the payoff
// limit.
PayoffSchedule payoffSchedule(const Loan& loan, double extra);

// The day of the last of `months` monthly payments from now; none for no
// months.
std::optional<QDateTime> debtFreeDate(int months, const QDateTime& now);
// The extra-payment slider: 0 to max(1000, 3 × minimum), in 100 divisions,
// its values rounded to 10.
double payoffSliderMax(std::optional<double> minPayment);
double roundedExtra(double value);

// The chart block shows for a loan with an APR or with a recorded split.
bool payoffChartApplies(const Loan& loan, const std::vector<LoanPayment>& payments);
// The balance axis: "$12k" from 1,000 on, else "$950" (no decimals).
QString compactAxisCurrency(double value);
// The date axis labels every ceil(n / 4) points, 1 to 9999.
int payoffDateLabelEvery(int points);

// The interest strip: the actual points' interest and the projected ones'.
struct PayoffInterestSums {
  double paid = 0;
  double remaining = 0;
  double total() const { return paid + remaining; }
};
PayoffInterestSums payoffInterestSums(const std::vector<AmortPoint>& points);

// The touched bar's card.
struct TouchedPointFigures {
  double balanceBefore = 0;
  double dailyInterest = 0;
  double principalPercent = 0;  // of the payment; 0 without a payment
};
TouchedPointFigures touchedPointFigures(const AmortPoint& point, const Loan& loan);

// What the tab shows at an extra monthly amount; a missing APR counts as 0.
struct PayoffTabFigures {
  double base = 0;
  double nextInterest = 0;
  double nextPrincipal = 0;
  double balanceAfter = 0;
  double totalMonthly = 0;
  // The payment does not cover the month's interest (with a rate above 0).
  bool interestNotCovered = false;
};
PayoffTabFigures payoffTabFigures(const Loan& loan, double extra);

}  // namespace cw
