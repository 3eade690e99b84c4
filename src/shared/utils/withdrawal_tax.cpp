/*
 * Estimates the tax and penalty on a withdrawal and works out the age that the estimate depends
 * on. ageOn gives a fractional age, which estimateWithdrawalTax compares with the threshold of the
 * account kind. Each case returns as soon as it applies, so the favourable ones are tested first.
 */
#include "shared/utils/withdrawal_tax.h"

#include "core/schedule/schedule_dates.h"

namespace cw {
namespace {

constexpr double kRetirementAge = 59.5;
constexpr double kHsaPenaltyFreeAge = 65;

// The birth date `months` calendar months on, a day the month lacks being its
// last day; a 29 February birthday in a year without one falls on 1 March.
QDate monthsAfterBirth(const QDate& birth, int months) {
  const QDate d = calendarMonthsAhead(birth, months);
  // Twelve months after 29 February 1960 comes out as 28 February 1961 and is moved to 1 March; in
  // a leap year the 29th stands.
  if (birth.month() == 2 && birth.day() == 29 && d.month() == 2 && d.day() == 28) return d.addDays(1);
  return d;
}

}  // namespace

WithdrawalTaxEstimate estimateWithdrawalTax(std::optional<double> age, bool qualifiedMedical, TaxAccountKind kind,
                                            double amount, double taxRatePercent) {
  // Nothing taken out gives an empty estimate, with no note either.
  if (amount <= 0) return {};
  // The rate is a percentage, not a fraction: 1000 at 22 owes 220.
  const double tax = amount * taxRatePercent / 100;
  // Without an age this is false, which leads to the younger case.
  auto older = [&](double threshold) { return age && *age >= threshold; };
  switch (kind) {
    case TaxAccountKind::traditional:
      if (older(kRetirementAge)) return {tax, 0, 0, QStringLiteral("Taken after 59½: counted as income, no penalty.")};
      return {tax, amount * 0.10, 0.10,
              QStringLiteral("Taken before age 59½: counted as income plus a 10% IRS additional tax, unless an "
                             "exception applies.")};
    case TaxAccountKind::roth:
      if (older(kRetirementAge)) {
        return {0, 0, 0,
                QStringLiteral("After 59½ (and 5 years from your first Roth deposit) withdrawals are tax and "
                               "penalty free.")};
      }
      return {tax, amount * 0.10, 0.10,
              QStringLiteral("Worst case before 59½. The money you put in comes out tax free; only earnings owe "
                             "income tax plus 10%.")};
    case TaxAccountKind::hsa:
      if (qualifiedMedical) {
        return {0, 0, 0, QStringLiteral("Qualified medical expenses come out of an HSA tax free. Keep the receipt.")};
      }
      if (older(kHsaPenaltyFreeAge)) {
        return {tax, 0, 0, QStringLiteral("Not for healthcare after 65: counted as income, no penalty.")};
      }
      return {tax, amount * 0.20, 0.20,
              QStringLiteral("Not for healthcare before age 65: counted as income plus a 20% IRS additional tax.")};
  }
  return {};
}

std::optional<double> ageOn(const std::optional<QDateTime>& birth, const QDateTime& on) {
  if (!birth) return std::nullopt;
  const QDate b = birth->toLocalTime().date();
  const QDate at = on.toLocalTime().date();
  const auto monthsOn = [&](int months) { return monthsAfterBirth(b, months); };
  // The latest monthly anniversary on or before the day.
  int months = (at.year() - b.year()) * 12 + (at.month() - b.month());
  while (monthsOn(months) > at) --months;
  const QDate last = monthsOn(months);
  // Born 10 January 2000 and asked on 25 March 2060: 722 whole months end on 10 March, 15 of the
  // 31 days to 10 April have passed, and (722 + 15/31) / 12 is about 60.21.
  const double part = double(last.daysTo(at)) / double(last.daysTo(monthsOn(months + 1)));
  return (months + part) / 12.0;
}

}  // namespace cw
