#pragma once

#include <QDateTime>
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
// and a balance above 0) 30-day steps at the minimum from the current
// balance while it is above 0.01, at most 360; the payment may exceed the
// month's interest by nothing, so a balance can grow.
std::vector<AmortPoint> buildPayoffProjection(const Loan& loan, const std::vector<LoanPayment>& newestFirst,
                                              qint64 nowMs);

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
};

// The minimum plus `extra` (when the sum is above 0) each month, at most 360
// rows; empty when that payment is not above 0 or does not cover the first
// month's interest.
PayoffSchedule payoffSchedule(const Loan& loan, double extra);

// now + round(months × 30.44) days; none for no months.
std::optional<QDateTime> debtFreeDate(int months, const QDateTime& now);
// The extra-payment slider: 0 to max(1000, 3 × minimum), in 100 divisions,
// its values rounded to 10.
double payoffSliderMax(std::optional<double> minPayment);
double roundedExtra(double value);

}  // namespace cw
