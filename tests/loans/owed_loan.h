#pragma once

#include <optional>

#include "core/database/tables/loans_table.h"

namespace cw::test {

// A loan owed with what the payoff figures read.
inline Loan owedLoan(double balance, std::optional<double> apr, std::optional<double> minPayment) {
  Loan l;
  l.id = "L";
  l.currentBalance = balance;
  l.apr = apr;
  l.minPayment = minPayment;
  return l;
}

}  // namespace cw::test
