#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// What one paycheck has to cover: the bills that fall due from its pay date
// until the next paycheck, each occurrence once, and the share of a monthly
// amount that span takes. Dates are local calendar dates.
namespace cw {

// The days [start, end): from the pay date to the next pay date, which is
// paid by the next paycheck.
struct PaySpan {
  QDate start;
  QDate end;
  bool operator==(const PaySpan&) const = default;
};

// From the pay date to the next expected one when that lies after it; else
// to the same day a month on (a day the month lacks becoming its last day).
PaySpan paySpanOf(const QDate& payDate, const std::optional<QDate>& nextPayDate);
// The same for a paycheck's stored pay date and next expected date, taken as
// local dates.
PaySpan paySpanOf(qint64 payDateMs, std::optional<qint64> nextPayDateMs);

// A recurring bill's schedule as stored: "monthly" (any other text too) on the
// due day, "weekly" on the weekday (0 or 7 Sunday, 1 Monday … 6 Saturday),
// "yearly" on the due day of the month of the year, "daily" every day.
struct BillRecurrence {
  double amount = 0;
  int dueDay = 1;  // as stored, not clamped
  QString frequency;
  std::optional<int> dayOfWeek;
  std::optional<int> monthOfYear;
};

// How many times the bill falls due in the span. A due day the month lacks
// falls on its last day, and still counts as coming before a paycheck dated
// that day for a later day (rent on the 30th is due before pay on the 31st,
// also in February), so a monthly bill falls exactly once between monthly
// paychecks. A weekly bill without a weekday or a yearly one without a month
// cannot be dated: it counts once, as a bill of the span.
int occurrencesInSpan(const BillRecurrence& bill, const PaySpan& span);

// The days those occurrences fall on, in order; a bill that cannot be dated
// falls on the span's first day.
std::vector<QDate> dueDatesInSpan(const BillRecurrence& bill, const PaySpan& span);

// The bills' amounts over the span, each occurrence once.
double billsDueInSpan(const std::vector<BillRecurrence>& bills, const PaySpan& span);

// The span in months: the months between its ends plus the days left over in
// the start month's days; exactly 1 between the same pay day of two months.
double spanMonths(const PaySpan& span);

}  // namespace cw
