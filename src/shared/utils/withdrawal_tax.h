#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace cw {

enum class TaxAccountKind { traditional, roth, hsa };

struct WithdrawalTaxEstimate {
  double incomeTax = 0;    // dollars
  double penalty = 0;      // dollars
  double penaltyRate = 0;  // a fraction, e.g. 0.1
  QString note;

  bool owesSomething() const { return incomeTax + penalty > 0.005; }
};

// Income tax and early-withdrawal penalty of taking `amount` out of a
// tax-advantaged account; a missing age counts as the younger case.
WithdrawalTaxEstimate estimateWithdrawalTax(std::optional<double> age, bool qualifiedMedical, TaxAccountKind kind,
                                            double amount, double taxRatePercent);

// Age in years with the fraction of the current birthday year (elapsed whole
// 24-hour periods over the days between birthdays); nullopt without a birth
// date. A 29 February birthday falls on 1 March in other years.
std::optional<double> ageOn(const std::optional<QDateTime>& birth, const QDateTime& on);

}  // namespace cw
