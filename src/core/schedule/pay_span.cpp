#include "core/schedule/pay_span.h"

#include "core/schedule/schedule_dates.h"

#include <algorithm>
#include <climits>

namespace cw {

namespace {

int monthIndex(const QDate& d) { return d.year() * 12 + d.month() - 1; }
QDate monthStart(int index) { return QDate(index / 12, index % 12 + 1, 1); }

// A date with the day of the month it stands for: a day pushed back to a
// short month's end keeps the later day it was meant to be. Dates that are
// not days of the month (weekly, daily) stand for themselves only.
struct DueKey {
  QDate date;
  int day = INT_MAX;
};

bool before(const DueKey& a, const DueKey& b) { return a.date < b.date || (a.date == b.date && a.day < b.day); }

// The span's ends as keys: an end on its month's last day stands for the
// later of the two pay days, so pay on the 31st dated 28 February stays the
// 31st.
struct SpanKeys {
  DueKey start;
  DueKey end;
};
SpanKeys keysOf(const PaySpan& span) {
  const int payDay = std::max(span.start.day(), span.end.day());
  const auto key = [&](const QDate& d) { return DueKey{d, d.day() == d.daysInMonth() ? payDay : d.day()}; };
  return {key(span.start), key(span.end)};
}

bool inSpan(const DueKey& due, const SpanKeys& keys) { return !before(due, keys.start) && before(due, keys.end); }

DueKey dayOfMonth(int index, int day) {
  const QDate first = monthStart(index);
  const int nominal = std::clamp(day, 1, 31);
  return {QDate(first.year(), first.month(), std::min(nominal, first.daysInMonth())), nominal};
}

}  // namespace

PaySpan paySpanOf(const QDate& payDate, const std::optional<QDate>& nextPayDate) {
  if (nextPayDate && *nextPayDate > payDate) return {payDate, *nextPayDate};
  return {payDate, payDate.addMonths(1)};
}

PaySpan paySpanOf(qint64 payDateMs, std::optional<qint64> nextPayDateMs) {
  const std::optional<QDate> next = nextPayDateMs ? std::optional<QDate>(localDate(*nextPayDateMs)) : std::nullopt;
  return paySpanOf(localDate(payDateMs), next);
}

std::vector<QDate> dueDatesInSpan(const BillRecurrence& bill, const PaySpan& span) {
  std::vector<QDate> dates;
  if (!(span.end > span.start)) return dates;
  if (bill.frequency == u"daily") {
    for (QDate d = span.start; d < span.end; d = d.addDays(1)) dates.push_back(d);
    return dates;
  }
  if (bill.frequency == u"weekly") {
    if (!bill.dayOfWeek || *bill.dayOfWeek < 0 || *bill.dayOfWeek > 7) return {span.start};
    const int weekday = *bill.dayOfWeek == 0 ? 7 : *bill.dayOfWeek;
    for (QDate d = span.start.addDays((weekday - span.start.dayOfWeek() + 7) % 7); d < span.end; d = d.addDays(7))
      dates.push_back(d);
    return dates;
  }
  const bool yearly = bill.frequency == u"yearly";
  if (yearly && (!bill.monthOfYear || *bill.monthOfYear < 1 || *bill.monthOfYear > 12)) return {span.start};
  const SpanKeys keys = keysOf(span);
  for (int i = monthIndex(span.start); i <= monthIndex(span.end); ++i) {
    if (yearly && i % 12 + 1 != *bill.monthOfYear) continue;
    const DueKey due = dayOfMonth(i, bill.dueDay);
    if (inSpan(due, keys)) dates.push_back(due.date);
  }
  return dates;
}

int occurrencesInSpan(const BillRecurrence& bill, const PaySpan& span) {
  return int(dueDatesInSpan(bill, span).size());
}

double billsDueInSpan(const std::vector<BillRecurrence>& bills, const PaySpan& span) {
  double total = 0.0;
  for (const BillRecurrence& b : bills) total += b.amount * occurrencesInSpan(b, span);
  return total;
}

double spanMonths(const PaySpan& span) {
  const SpanKeys keys = keysOf(span);
  return double(monthIndex(span.end) - monthIndex(span.start)) +
         double(keys.end.day - keys.start.day) / double(span.start.daysInMonth());
}

}  // namespace cw
