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

// Age in years by the calendar: the whole months since birth plus the part of
// the month under way (in local calendar days), over 12. So it reaches 59.5 on
// the day six calendar months after the 59th birthday and 65 on the 65th
// birthday. A day a month lacks is its last day (born 31 August, 59½ is
// reached on 28 February), except that a 29 February birthday falls on
// 1 March in other years. Nullopt without a birth date.
std::optional<double> ageOn(const std::optional<QDateTime>& birth, const QDateTime& on);

}  // namespace cw
