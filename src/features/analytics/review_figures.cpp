/*
 * Works out the numbers and wording of the net worth, monthly summary and year in review screens
 * from values passed in. The functions keep no state and read no clock: the current time comes in
 * as milliseconds, so the same input gives the same result. Several build on each other, as the
 * tooltip and legend share one date format and the savings texts use the same clamped rates as the
 * figures. Zero or missing bases are caught before a division.
 */
#include "features/analytics/review_figures.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "features/analytics/analytics_period.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/day_ms.h"

namespace cw {

namespace {

QString oneDecimal(double v) { return QString::number(v, 'f', 1); }

}  // namespace

std::vector<NetWorthPoint> filterNetWorthHistory(const std::vector<NetWorthPoint>& history, int rangeIndex,
                                                 qint64 nowMs) {
  // An index out of range is pulled to the nearest entry: -1 reads as the whole history, 9 as the
  // 90 day range.
  const int days = kNetWorthRanges[std::size_t(std::clamp(rangeIndex, 0, int(kNetWorthRanges.size()) - 1))].days;
  if (days == 0 || history.empty()) return history;
  // The days are widened before multiplying: 365 days are over 31 billion milliseconds, more than
  // a 32-bit int holds.
  const qint64 cutoff = nowMs - qint64(days) * kDayMs;
  std::vector<NetWorthPoint> out;
  // The comparison is strict, so a point exactly at the cutoff is left out.
  for (const NetWorthPoint& p : history)
    if (p.date.toMSecsSinceEpoch() > cutoff) out.push_back(p);
  return out.empty() ? history : out;
}

ValueSpan netWorthValueSpan(const std::vector<NetWorthPoint>& points) {
  if (points.empty()) return {-100, 100};
  double lo = points.front().netWorth, hi = lo;
  for (const NetWorthPoint& p : points) {
    lo = std::min(lo, p.netWorth);
    hi = std::max(hi, p.netWorth);
  }
  // Values from 1000 to 2000 get a pad of 150 and span 850 to 2150. A flat line at 500 would have
  // no height, so it spans 400 to 600.
  const double pad = hi == lo ? 100.0 : 0.15 * (hi - lo);
  return {lo - pad, hi + pad};
}

int netWorthLabelStep(int count) {
  if (count <= 6) return 1;
  if (count <= 15) return 2;
  if (count <= 30) return 5;
  if (count <= 90) return 10;
  // 100 points give 16.67, rounded to a label at each 17th point.
  return std::max(1, int(std::lround(count / 6.0)));
}

std::vector<int> netWorthLabelPositions(int count) {
  std::vector<int> out;
  if (count < 2) return out;
  const int step = netWorthLabelStep(count);
  // Counting starts at the oldest point, so the newest has a label only when the step lands on it:
  // 10 points with step 2 label 0, 2, 4, 6 and 8.
  for (int i = 0; i < count; i += step) out.push_back(i);
  return out;
}

QString netWorthDateLabel(const QDateTime& date, int count) {
  if (count > 30) return QLocale(QLocale::English).monthName(date.date().month(), QLocale::ShortFormat);
  return QStringLiteral("%1/%2").arg(date.date().month()).arg(date.date().day());
}

QString numericDate(const QDateTime& date) {
  return QStringLiteral("%1/%2/%3").arg(date.date().month()).arg(date.date().day()).arg(date.date().year());
}

QString netWorthTooltip(const NetWorthPoint& point) {
  return numericDate(point.date) + QLatin1Char('\n') + formatCurrency(point.netWorth);
}

std::optional<NetWorthLegend> netWorthLegend(const std::vector<NetWorthPoint>& points) {
  if (points.size() < 2) return std::nullopt;
  NetWorthLegend l;
  const double first = points.front().netWorth;
  l.change = points.back().netWorth - first;
  // Dividing by the absolute value keeps the sign of the change: going from -200 to -100 is +50 %,
  // where the signed base would give -50 %.
  l.percent = first == 0 ? 0.0 : l.change / std::abs(first) * 100.0;
  l.rising = l.change >= 0;
  // Only the plus is added here; a minus comes with the formatted number itself.
  l.changeText = (l.rising ? QStringLiteral("+") : QString()) + formatCurrency(l.change) + QStringLiteral(" (") +
                 oneDecimal(l.percent) + QStringLiteral("%)");
  l.sinceText = QStringLiteral("Since ") + numericDate(points.front().date);
  return l;
}

bool monthCanGoForward(const QDateTime& month, qint64 nowMs) {
  const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs).date();
  // The comparison is with the first of the current month, so 1 February can go forward on 15
  // March but 1 March cannot.
  return month < periodDate(today.year(), today.month());
}

QString monthSummaryLabel(const QDateTime& month) {
  return QLocale(QLocale::English).monthName(month.date().month()) + QLatin1Char(' ') +
         QString::number(month.date().year());
}

ChangeLabel breakdownChangeLabel(double total, double priorTotal) {
  // Tested first, so a category with zero in both periods also reads "New" rather than "-".
  if (priorTotal == 0) return {QStringLiteral("New"), ChangeTone::Muted};
  const double change = total - priorTotal;
  if (std::abs(change) < 0.01) return {QStringLiteral("-"), ChangeTone::Muted};
  if (change > 0) return {QStringLiteral("+") + formatCurrency(change), ChangeTone::Rise};
  return {formatCurrency(change), ChangeTone::Fall};
}

// The end is the first instant of the next year and is meant as exclusive, so neighbouring years
// meet without a gap or overlap.
YearRange yearRange(int year) {
  return {periodDate(year).toMSecsSinceEpoch(), periodDate(year + 1).toMSecsSinceEpoch(),
          periodDate(year - 1).toMSecsSinceEpoch()};
}

std::vector<CategoryBreakdown> topSpendingCategories(const std::vector<CategoryBreakdown>& breakdown,
                                                     std::size_t limit) {
  std::vector<CategoryBreakdown> out;
  for (const CategoryBreakdown& b : breakdown)
    if (b.total > 0) out.push_back(b);
  // Stable, so categories with equal totals keep their incoming order, also where the limit cuts
  // between them.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.total > b.total; });
  if (out.size() > limit) out.resize(limit);
  return out;
}

double glanceSavingsRate(double income, double spending) {
  // Spending above income gives 0 rather than a negative rate; 4000 in and 3000 out give 0.25.
  return income > 0 ? std::clamp((income - spending) / income, 0.0, 1.0) : 0.0;
}

QString glanceSavingsRateText(double income, double spending) {
  if (income <= 0) return QStringLiteral("--");
  return oneDecimal(glanceSavingsRate(income, spending) * 100) + QLatin1Char('%');
}

std::optional<QString> incomeChangeText(double income, double previousIncome, int year) {
  // Written as a negation so that NaN is turned away together with zero and negative values.
  if (!(previousIncome > 0)) return std::nullopt;
  // 50000 after 40000 gives 25, shown as "+25.0% vs 2024" when the year is 2025.
  const double c = (income - previousIncome) / previousIncome * 100;
  return (c >= 0 ? QStringLiteral("+") : QString()) + oneDecimal(c) + QStringLiteral("% vs ") +
         QString::number(year - 1);
}

double savedShareOfIncome(double saved, double income) {
  return income > 0 ? std::clamp(saved / income, 0.0, 1.0) : 0.0;
}

QString savingsMessage(double saved, double income) {
  const double rate = savedShareOfIncome(saved, income);
  if (income == 0) return QStringLiteral("Log income to see your savings rate.");
  // The thresholds run from high to low and the first match wins, so a rate of exactly 0.20 gets
  // the top message.
  if (rate >= 0.20) return QStringLiteral("Excellent! Saving 20%+ of income is a strong financial habit.");
  if (rate >= 0.10) return QStringLiteral("Good start. Aim for 20% to build real financial security faster.");
  if (saved > 0) return QStringLiteral("Every dollar saved counts. Try to save a bit more each month.");
  return QStringLiteral("No savings logged this year yet. Even a small amount per month adds up.");
}

QString loanPaymentsTitle(int count) {
  return QString::number(count) + QStringLiteral(" loan payment") + (count == 1 ? QString() : QStringLiteral("s")) +
         QStringLiteral(" made");
}

double monthlyBarsMaximum(const std::vector<MonthlyExpenseTotal>& totals) {
  double m = 0;
  for (const MonthlyExpenseTotal& t : totals) m = std::max(m, t.total);
  // The extra fifth leaves room above the tallest bar: a largest total of 500 gives an axis of
  // 600.
  return m > 0 ? 1.2 * m : 100.0;
}

// Not clamped, unlike the savings shares: a total above the year's spending gives more than 1.
double categoryShare(double total, double yearSpending) { return yearSpending > 0 ? total / yearSpending : 0.0; }

}  // namespace cw
