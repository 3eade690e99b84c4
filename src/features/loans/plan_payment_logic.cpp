/*
 * Supports planning a loan payment for a chosen day: it picks a first date, projects the balance
 * to that day and offers payments that leave a round balance. The day count feeds the projection,
 * whose projected balance feeds the options, with the minimum payment as an exclusive floor and
 * the optional budget as an inclusive ceiling. The budget is the one thing kept between calls, as
 * text in the app config under a key for each loan.
 */
#include "features/loans/plan_payment_logic.h"

#include <algorithm>
#include <cmath>

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "core/database/sql_value.h"
#include "core/utils/currency_formatter.h"

namespace cw {

QString loanBudgetKey(const QString& loanId) { return QStringLiteral("loan_budget_") + loanId; }

std::optional<double> readLoanBudget(AppDatabase& db, const QString& loanId) {
  const std::optional<QString> text = appConfigDao(db).getValue(loanBudgetKey(loanId));
  if (!text) return std::nullopt;
  bool ok = false;
  const double v = text->trimmed().toDouble(&ok);
  // The number parser also accepts "inf" and "nan", so a successful parse alone does not prove a
  // usable budget.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

void writeLoanBudget(AppDatabase& db, const QString& loanId, double budget) {
  // A refused amount leaves the budget stored earlier in place.
  if (!(budget > 0) || !std::isfinite(budget)) return;
  appConfigDao(db).setValue(loanBudgetKey(loanId), shortestDouble(budget));
}

namespace {

// Day d of the month, rolling past the month's end as the day count says.
QDateTime dayOfMonth(int year, int month, int day) {
  // Day 31 of April is 1 April plus 30 days, which is 1 May.
  return QDateTime(QDate(year, month, 1).addDays(day - 1), QTime(0, 0));
}

}  // namespace

QDateTime initialPlanDate(std::optional<qint64> dueDay, const QDateTime& now) {
  if (!dueDay) return now.addDays(30);
  const int d = int(std::clamp<qint64>(*dueDay, 1, 31));
  const QDateTime limit = now.addDays(kPlanMinDaysAhead);
  QDateTime candidate = dayOfMonth(now.date().year(), now.date().month(), d);
  // The limit keeps the time of day while candidates are at midnight. At 15:00 on 5 May, a
  // candidate of 15 May is still before the limit and is passed over.
  while (candidate <= limit) {
    const QDate c = candidate.date();
    candidate = c.month() == 12 ? dayOfMonth(c.year() + 1, 1, d) : dayOfMonth(c.year(), c.month() + 1, d);
  }
  return candidate;
}

int planDaysFromNow(const QDateTime& planned, const QDateTime& now) {
  // Calendar days, so a change of clocks in between does not lose a day.
  return int(std::clamp<qint64>(now.date().daysTo(planned.date()), 0, 3650));
}

PlanProjection projectLoanBalance(double currentBalance, std::optional<double> apr, int days) {
  const double rate = apr.value_or(0);
  PlanProjection p;
  p.days = days;
  p.dailyGrowth = currentBalance * rate / 365;
  // For 3650 at 0.10 over 30 days this gives 3680, with 1 of daily growth and 30 of interest.
  p.projected = currentBalance * (1 + rate / 365 * days);
  p.interest = std::max(0.0, p.projected - currentBalance);
  return p;
}

QString roundTargetLabel(double target) {
  const double n = std::round(target);
  const auto multipleOf = [n](double unit) { return std::fmod(n, unit) == 0; };
  // The largest unit goes first, since a multiple of 1000 is also one of each smaller unit. So
  // 2500 is labelled by 500, and 0 by 1000.
  if (multipleOf(1000)) return QStringLiteral("$1k target");
  if (multipleOf(500)) return QStringLiteral("$500 target");
  if (multipleOf(100)) return QStringLiteral("$100 target");
  if (multipleOf(50)) return QStringLiteral("$50 target");
  return QStringLiteral("$10 target");
}

// With 1234 projected, a floor of 50 and no budget, the first pass keeps only 234 (leaving 1000),
// as 4 and 34 are under the floor. The second pass rounds down from 1184 and adds 54, 84 and 134.
std::vector<PlanOption> planPaymentOptions(double projected, double floor, std::optional<double> budget) {
  static constexpr double kUnits[] = {10, 50, 100, 500, 1000};
  std::vector<PlanOption> out;
  const auto tryBalance = [&](double target) {
    if (target < 0) return;
    const double payment = projected - target;
    if (!(payment > floor) || (budget && payment > *budget)) return;
    // Several units often reach the same balance, so the first one found is kept.
    for (const PlanOption& o : out)
      if (std::abs(o.payment - payment) < 0.5) return;
    out.push_back({target, roundTargetLabel(target), payment});
  };
  for (double unit : kUnits) tryBalance(std::floor(projected / unit) * unit);
  if (floor > 0)
    for (double unit : kUnits) tryBalance(std::floor((projected - floor) / unit) * unit);
  // The second pass can add payments smaller than those already listed, hence the sort at the end.
  std::stable_sort(out.begin(), out.end(), [](const PlanOption& a, const PlanOption& b) { return a.payment < b.payment; });
  return out;
}

bool customAmountInRange(std::optional<double> amount, double floor, std::optional<double> budget) {
  return amount && *amount > floor && (!budget || *amount <= *budget);
}

PlanPaymentParts planPaymentParts(double payment, double periodInterest) {
  PlanPaymentParts parts;
  const double top = std::max(0.0, payment);
  // Interest is covered first: with 30 of interest, a payment of 100 splits into 30 and 70, and a
  // payment of 20 into 20 and 0.
  parts.interest = std::clamp(periodInterest, 0.0, top);
  parts.principal = std::clamp(payment - parts.interest, 0.0, top);
  return parts;
}

QString customRangeHint(double floor, std::optional<double> budget) {
  if (floor > 0 && budget) return formatCurrency(floor) + QStringLiteral(" -- ") + formatCurrency(*budget);
  if (floor > 0) return QStringLiteral("Above ") + formatCurrency(floor);
  if (budget) return QStringLiteral("Up to ") + formatCurrency(*budget);
  return QStringLiteral("Enter any amount");
}

QString noOptionsHint(double floor, std::optional<double> budget) {
  // A budget equal to the floor also lands here, because a payment must be strictly above the
  // floor.
  if (budget && floor > 0 && !(*budget > floor))
    return QStringLiteral("Budget (") + formatCurrency(*budget) + QStringLiteral(") must be above the minimum payment (") +
           formatCurrency(floor) + QStringLiteral("). Raise your budget to see options.");
  return QStringLiteral("No round payment options in your budget range for this date. Enter a custom amount below.");
}

}  // namespace cw
