#include "shared/utils/withdrawal_tax.h"

#include "core/schedule/schedule_dates.h"
#include "core/utils/day_ms.h"

namespace cw {
namespace {

constexpr double kRetirementAge = 59.5;
constexpr double kHsaPenaltyFreeAge = 65;

// Local midnight of (year, month, day) with an overflowing day running into
// the next month.
QDateTime normalizedDate(int year, int month, int day) { return localMidnight(QDate(year, month, 1).addDays(day - 1)); }

}  // namespace

WithdrawalTaxEstimate estimateWithdrawalTax(std::optional<double> age, bool qualifiedMedical, TaxAccountKind kind,
                                            double amount, double taxRatePercent) {
  if (amount <= 0) return {};
  const double tax = amount * taxRatePercent / 100;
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
  const QDateTime at = on.toLocalTime();
  int years = at.date().year() - b.year();
  QDateTime last = normalizedDate(at.date().year(), b.month(), b.day());
  if (last > at) {
    last = normalizedDate(at.date().year() - 1, b.month(), b.day());
    --years;
  }
  const QDateTime next = normalizedDate(last.date().year() + 1, b.month(), b.day());
  const qint64 elapsed = last.msecsTo(at) / kDayMs;
  const qint64 span = last.msecsTo(next) / kDayMs;
  return years + static_cast<double>(elapsed) / static_cast<double>(span);
}

}  // namespace cw
