/*
 * Turns stored text or a history of pay dates into a pair of month days, and a pair into dates.
 * The dates come from semiMonthlyDatesIn, which fits both days to the length of the month; the
 * search for the next date, the membership test and the check of a history against a pair all
 * build on it, so they agree on short months. No state is kept between calls.
 */
#include "core/schedule/semi_monthly_pay.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace cw {
namespace {

int dayIn(int year, int month, int day) { return std::min(day, QDate(year, month, 1).daysInMonth()); }

}  // namespace

std::optional<SemiMonthlyDays> semiMonthlyDaysOfPair(QStringView pair) {
  const qsizetype cut = pair.indexOf(u'_');
  // A cut of -1 means no separator and 0 an empty first part; both are refused.
  if (cut <= 0) return std::nullopt;
  bool okFirst = false;
  const int first = pair.left(cut).toInt(&okFirst);
  const QStringView rest = pair.mid(cut + 1);
  bool okSecond = rest == u"last";
  const int second = okSecond ? 31 : rest.toInt(&okSecond);
  if (!okFirst || !okSecond || first < 1 || second > 31 || first >= second) return std::nullopt;
  return SemiMonthlyDays{first, second};
}

std::optional<SemiMonthlyDays> semiMonthlyDaysOfSchedule(const QString& scheduleJson) {
  const QJsonObject o = QJsonDocument::fromJson(scheduleJson.toUtf8()).object();
  if (o.value(QStringLiteral("type")).toString() != u"semi_monthly") return std::nullopt;
  return semiMonthlyDaysOfPair(o.value(QStringLiteral("semiMonthlyPair")).toString());
}

std::optional<int> keptMonthDay(const std::vector<QDate>& dates) {
  if (dates.empty()) return std::nullopt;
  bool monthEnds = true;
  int day = 0;
  for (const QDate& d : dates) {
    monthEnds = monthEnds && d.day() == d.daysInMonth();
    day = std::max(day, d.day());
  }
  // Dates that are all month ends mean the last day, not the largest day seen: 28 February and 30
  // April give 31, so that May is paid on the 31st and not the 30th.
  if (monthEnds) day = 31;
  for (const QDate& d : dates)
    if (d.day() != std::min(day, d.daysInMonth())) return std::nullopt;
  return day;
}

std::optional<SemiMonthlyDays> semiMonthlyDaysOf(const std::vector<QDate>& dates) {
  if (dates.size() < 3) return std::nullopt;
  int first = 31;
  for (const QDate& d : dates) first = std::min(first, d.day());
  std::vector<QDate> later;
  for (const QDate& d : dates)
    if (d.day() != first) later.push_back(d);
  const std::optional<int> second = keptMonthDay(later);
  if (!second || *second <= first) return std::nullopt;
  const SemiMonthlyDays days{first, *second};
  // Replaying the pair from each date catches a skipped payday: 15 January, 15 February and 28
  // February suggest 15 and 31, but 31 January has to follow the first date, so no pair is
  // returned.
  for (size_t i = 1; i < dates.size(); ++i)
    if (semiMonthlyDateAfter(days, dates[i - 1]) != dates[i]) return std::nullopt;
  return days;
}

QList<QDate> semiMonthlyDatesIn(const SemiMonthlyDays& days, int year, int month) {
  const QDate a(year, month, dayIn(year, month, days.first));
  const QDate b(year, month, dayIn(year, month, days.second));
  // The 30th and the 31st both fall on 28 February, which must count as one payday.
  if (a == b) return {a};
  return a < b ? QList<QDate>{a, b} : QList<QDate>{b, a};
}

QDate semiMonthlyDateAfter(const SemiMonthlyDays& days, const QDate& date) {
  for (const QDate& d : semiMonthlyDatesIn(days, date.year(), date.month()))
    if (d > date) return d;
  const QDate next = QDate(date.year(), date.month(), 1).addMonths(1);
  return semiMonthlyDatesIn(days, next.year(), next.month()).constFirst();
}

bool isSemiMonthlyPayDate(const SemiMonthlyDays& days, const QDate& date) {
  return semiMonthlyDatesIn(days, date.year(), date.month()).contains(date);
}

SemiMonthlyDays semiMonthlyDaysAround(const QDate& payDate) {
  const int d = payDate.day();
  // Splitting at 15 keeps both days within the month: the 31st gives 16 and 31, the 15th gives 15
  // and 30.
  return d > 15 ? SemiMonthlyDays{d - 15, d} : SemiMonthlyDays{d, d + 15};
}

SemiMonthlyDays semiMonthlyDaysFor(const std::optional<SemiMonthlyDays>& chosen, const std::vector<QDate>& history) {
  if (history.empty()) return chosen.value_or(SemiMonthlyDays{});
  // The set-up's choice is for one job: it holds for a preset whose recent
  // paychecks all fell on its days.
  if (chosen &&
      std::all_of(history.begin(), history.end(), [&](const QDate& d) { return isSemiMonthlyPayDate(*chosen, d); }))
    return *chosen;
  if (const auto shown = semiMonthlyDaysOf(history)) return *shown;
  return semiMonthlyDaysAround(history.back());
}

}  // namespace cw
