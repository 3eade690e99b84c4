#pragma once

// Closed forms of paying a loan down, worked out apart from the app's month
// loop: the balance after k payments of P at the monthly rate r is
// B(1+r)^k − P((1+r)^k − 1)/r, so it is gone after
// n = ceil(−ln(1 − rB/P) / ln(1 + r)) payments (ceil(B/P) at 0 %), the last one
// being what is left plus its interest; the interest is all paid less B.

#include <QDate>
#include <cmath>
#include <optional>

namespace cw::test {

struct PayoffOracle {
  int payments = 0;
  double interest = 0;
  double lastPayment = 0;
};

// None when the payment never pays the balance off (it does not exceed the
// first month's interest).
inline std::optional<PayoffOracle> payoffOracle(double balance, double apr, double payment) {
  const double r = apr / 12;
  if (!(payment > 0) || (r > 0 && !(payment > r * balance))) return std::nullopt;
  const double exact = r > 0 ? -std::log(1 - r * balance / payment) / std::log1p(r) : balance / payment;
  const int n = int(std::ceil(exact));
  const double grown = std::pow(1 + r, n - 1);
  const double left = r > 0 ? balance * grown - payment * (grown - 1) / r : balance - payment * (n - 1);
  const double last = left * (1 + r);
  return PayoffOracle{n, payment * (n - 1) + last - balance, last};
}

// How far the exact payment count lies from a whole number: cases close to
// one would let a rounding decide the count.
inline double payoffCountMargin(double balance, double apr, double payment) {
  const double r = apr / 12;
  const double exact = r > 0 ? -std::log(1 - r * balance / payment) / std::log1p(r) : balance / payment;
  return std::fabs(exact - std::round(exact));
}

// The level payment that pays `balance` off in `months` at `apr`, rounded up
// to the cent as a lender would.
inline double levelPayment(double balance, double apr, int months) {
  const double r = apr / 12;
  return std::ceil(balance * r / (1 - std::pow(1 + r, -months)) * 100) / 100;
}

// The same day `months` calendar months on, a day the month lacks being its
// last day.
inline QDate calendarMonthsAfter(const QDate& from, int months) {
  const int index = from.month() - 1 + months;
  const int year = from.year() + index / 12;
  const int month = index % 12 + 1;
  return QDate(year, month, std::min(from.day(), QDate(year, month, 1).daysInMonth()));
}

}  // namespace cw::test
