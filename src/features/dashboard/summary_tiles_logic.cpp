/*
 * Turns query results and timestamps into the rows, shares and short texts of the home tiles. The
 * functions keep no state and take the current time as an argument, so the same input gives the
 * same result within one time zone. Shares are held to 0..1 before they become a bar or a
 * percentage.
 */
#include "features/dashboard/summary_tiles_logic.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "core/database/daos/dao_helpers.h"
#include "features/analytics/analytics_period.h"
#include "features/dashboard/home_bills_split.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"

namespace cw::summary {

std::vector<BudgetProgressItem> budgetRows(const std::vector<BudgetProgressItem>& items) {
  std::vector<BudgetProgressItem> out;
  for (const BudgetProgressItem& i : items) {
    // Skipped items do not count towards the limit, so later budgeted ones can still fill the
    // rows.
    if (!i.budgetAmount || *i.budgetAmount <= 0) continue;
    out.push_back(i);
    if (int(out.size()) == kBudgetRows) break;
  }
  return out;
}

SafeStatus safeStatus(const SafeZoneResult& r) {
  // With an income of 1000, 250 left is healthy, 150 is tight and -10 is over.
  if (r.safeToSpend >= r.income * 0.2) return SafeStatus::healthy;
  if (r.safeToSpend > 0) return SafeStatus::tight;
  return SafeStatus::over;
}

double safeUsedShare(const SafeZoneResult& r) {
  // Overspending stops at 1, so 300 spent of 200 reads as 100%, not 150%.
  return r.safeToSpend > 0 ? dao::clampTo(r.spentThisMonth / r.safeToSpend, 0, 1) : 0.0;
}

QString safeUsedText(const SafeZoneResult& r) {
  if (r.safeToSpend <= 0) return QStringLiteral("Bills and savings target exceed your income.");
  return QStringLiteral("You have used ") + QString::number(std::lround(safeUsedShare(r) * 100)) +
         QStringLiteral("% of your safe-to-spend budget this period.");
}

QString daysAwayText(qint64 payMs, qint64 nowMs) {
  const int d = homeDaysUntil(payMs, nowMs);
  if (d < 1) return QStringLiteral("Due today or overdue");
  if (d == 1) return QStringLiteral("Tomorrow");
  return QString::number(d) + QStringLiteral(" days away");
}

QString paycheckLine(const IncomePrediction& p) {
  return QStringLiteral("~") + formatCurrency(p.amount) + QStringLiteral(" on ") + formatDate(p.nextDateMs);
}

double goalProgress(const FinanceGoal& goal) {
  return goal.targetAmount > 0 ? dao::clampTo(goal.currentAmount / goal.targetAmount, 0, 1) : 0.0;
}

QString goalAmounts(const FinanceGoal& goal) {
  return formatCurrency(goal.currentAmount) + QStringLiteral(" / ") + formatCurrency(goal.targetAmount);
}

MonthBounds MonthBounds::of(qint64 nowMs) {
  // The month is taken from the local date, so a moment near midnight on the last day can belong
  // to different months in different time zones.
  const QDate d = QDateTime::fromMSecsSinceEpoch(nowMs).date();
  // Month 0 is December of the year before.
  return {periodDate(d.year(), d.month() - 1).toMSecsSinceEpoch(), periodDate(d.year(), d.month()).toMSecsSinceEpoch(),
          periodDate(d.year(), d.month() + 1).toMSecsSinceEpoch()};
}

std::optional<QString> comparisonChange(double thisTotal, double lastTotal) {
  // The negated test also turns away NaN, which a plain <= 0 would let through.
  if (!(lastTotal > 0)) return std::nullopt;
  const double d = thisTotal - lastTotal;
  // Only a rise gets its sign here; a fall already carries the minus from formatCurrency.
  return d > 0 ? QStringLiteral("+") + formatCurrency(d) : formatCurrency(d);
}

std::optional<double> savingsRate(const std::optional<double>& saved, const std::optional<double>& income) {
  if (!saved || !income || !(*income > 0)) return std::nullopt;
  // Negative savings show as 0: -50 of 1000 gives 0, not -5%.
  return std::clamp(*saved / *income, 0.0, 1.0);
}

// A rate of 0.125 becomes 12.5, then 13 after adding the half and flooring.
QString ratePercent(double rate) { return QString::number(static_cast<int>(std::floor(rate * 100 + 0.5))) + u'%'; }

}  // namespace cw::summary
