#pragma once

#include <functional>

// Paying a debt down month by month, and what a balance owes after months of
// interest on interest. Loans and cards count with the same arithmetic.
namespace cw {

// A balance at or below this counts as paid off.
inline constexpr double kPaidOffBalance = 0.005;
// A payment that has not paid a debt off after this many months (100 years)
// counts as never paying it off.
inline constexpr int kPayoffMonthLimit = 1200;

// One month: the interest on what is still owed, then the rest of the
// payment to principal.
struct PayoffMonth {
  int month = 0;  // 1 for the first payment
  double payment = 0;
  double interest = 0;
  double principal = 0;
  double balance = 0;  // after the payment
};

struct PayoffRun {
  int months = 0;  // payments made
  double totalInterest = 0;
  double balance = 0;  // left after the last payment
  bool paidOff = false;
};

// Pays `payment` each month at `monthlyRate` until the balance is paid off
// (the last payment only what is left) or `limit` months have passed. A month
// whose payment does not exceed its interest stops the run unpaid: the
// balance could never fall. `each`, when given, sees every month.
PayoffRun runPayoff(double balance, double monthlyRate, double payment, int limit = kPayoffMonthLimit,
                    const std::function<void(const PayoffMonth&)>& each = {});

// The interest `months` months of monthly compounding add to a balance that
// nothing is paid on: balance × ((1 + rate)^months − 1).
double compoundInterest(double balance, double monthlyRate, int months);

}  // namespace cw
