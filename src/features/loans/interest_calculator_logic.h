#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/database/tables/loan_payments_table.h"
#include "core/database/tables/loans_table.h"

namespace cw {

// The period the interest tab figures: from the newest payment's day (or
// today) to the predicted next payment.
struct InterestPeriod {
  QDateTime start;
  QDateTime end;
  int days = 30;  // 1..31
  bool operator==(const InterestPeriod&) const = default;
};

// The day of the month: the floor of the mean day of the newest six
// payments when two or more lie within 5 days of each other, else the due
// day; the end falls in the month after the anchor on that day (clamped to
// the month), or 30 days after the start without any day.
InterestPeriod predictInterestPeriod(const std::vector<LoanPayment>& newestFirst, std::optional<qint64> dueDay,
                                     const QDateTime& now);

// An override of the period's days: a whole number above 0, else the days
// already used.
int overriddenPeriodDays(const QString& text, int current);

// "DPR: 0.017808% per day" for an APR of 0.065.
QString dailyPeriodicRateText(std::optional<double> apr);

// The payoff counts behind the tips; 0 where the payment does not pay the
// loan off within the payoff limit. interestSaved50 is the interest at the
// minimum less the interest at the minimum + 50, 0 without a saving in months.
struct PaydownFigures {
  int m0 = 0;
  int m50 = 0;
  int m100 = 0;
  int s50 = 0;
  int s100 = 0;
  double interestSaved50 = 0;
};
PaydownFigures paydownFigures(const Loan& loan);

// The tips in order, each only under its condition.
QStringList paydownTips(const Loan& loan);

}  // namespace cw
