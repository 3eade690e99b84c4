/*
 * Simulates paying off a debt one month at a time, and computes compound growth directly.
 */
#include "shared/finance/payoff_math.h"

#include <algorithm>
#include <cmath>

namespace cw {

PayoffRun runPayoff(double balance, double monthlyRate, double payment, int limit,
                    const std::function<void(const PayoffMonth&)>& each) {
  PayoffRun run;
  double b = balance;
  while (b > kPaidOffBalance && run.months < limit) {
    const double interest = monthlyRate * b;
    if (!(payment > interest)) break;
    // With balance 100, rate 0.01 and payment 60, month one pays 1 interest and 59 principal;
    // month two pays 0.41 and the remaining 41.
    const double principal = std::min(payment - interest, b);
    b -= principal;
    if (b < kPaidOffBalance) b = 0;
    ++run.months;
    run.totalInterest += interest;
    if (each) each({run.months, principal + interest, interest, principal, b});
  }
  run.balance = b;
  run.paidOff = !(b > kPaidOffBalance);
  return run;
}

double compoundInterest(double balance, double monthlyRate, int months) {
  return balance * (std::pow(1 + monthlyRate, months) - 1);
}

}  // namespace cw
