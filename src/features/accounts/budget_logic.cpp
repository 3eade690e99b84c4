/*
 * Converts a category's budget to and from the editor's text fields, and sorts budget progress
 * into over, near and on track. initialBudgetEditorState fills the fields and budgetFromEditor
 * reads them back, so a change in how one treats a field has to be matched in the other. Limit
 * texts pass through the same small helpers in both directions.
 */
#include "features/accounts/budget_logic.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "shared/utils/text_values.h"

namespace cw {

const QHash<QString, double>& quickBudgetDefaults() {
  static const QHash<QString, double> defaults = {{QStringLiteral("gas-transport"), 150},
                                                  {QStringLiteral("grocery-food"), 400}};
  return defaults;
}

QString budgetPeriodSuffix(const QString& period) {
  if (period == u"weekly") return QStringLiteral("/wk");
  if (period == u"yearly") return QStringLiteral("/yr");
  return QStringLiteral("/mo");
}

// Two fixed decimals guarantee a point, which stops the zero stripping before the whole digits:
// 150 goes from "150.00" through "150." to "150".
QString budgetLimitText(double amount) {
  QString text = QString::number(amount, 'f', 2);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text;
}

QString budgetLimitFilter(const QString& text) {
  // Each part is optional, so the pattern matches any text, if only with nothing: "12.345" gives
  // "12.34" and "abc" gives an empty text.
  static const QRegularExpression leading(QStringLiteral("^\\d*\\.?\\d{0,2}"));
  return leading.match(text).captured(0);
}

std::optional<double> positiveBudgetLimit(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !(v > 0)) return std::nullopt;
  return v;
}

QString recommendedLimitText(double recommended) { return QString::number(std::llround(recommended)); }

BudgetStatus budgetStatus(const BudgetProgressItem& item) {
  if (item.isOverBudget()) return BudgetStatus::overBudget;
  if (item.isNearLimit()) return BudgetStatus::nearLimit;
  return BudgetStatus::onTrack;
}

BudgetProgressSplit splitBudgetProgress(const std::vector<BudgetProgressItem>& items) {
  BudgetProgressSplit out;
  for (const BudgetProgressItem& i : items) {
    if (i.budgetAmount && *i.budgetAmount > 0) {
      out.budgeted.push_back(i);
      // An item over budget is not counted as near as well; otherwise onTrack() would subtract it
      // twice.
      if (i.isOverBudget()) ++out.over;
      else if (i.isNearLimit()) ++out.near;
    } else {
      out.unbudgeted.push_back(i);
    }
  }
  return out;
}

BudgetEditorState initialBudgetEditorState(const BudgetEditorInput& in) {
  BudgetEditorState s;
  // A stored label wins; the category name stands in only when there is a budget amount without a
  // label.
  if (in.currentLabel) s.label = *in.currentLabel;
  else if (in.currentAmount) s.label = in.categoryName;
  if (in.currentAmount) s.limit = budgetLimitText(*in.currentAmount);
  else if (const auto it = quickBudgetDefaults().constFind(in.categoryId); it != quickBudgetDefaults().constEnd())
    s.limit = budgetLimitText(*it);
  s.period = in.currentPeriod;
  s.resetType = in.currentResetType;
  s.dayText = QString::number(in.currentResetDay.value_or(1));
  s.resetNth = in.currentResetNth.value_or(1);
  // A weekly budget keeps its week start in the reset day.
  s.resetWeekday = in.currentPeriod == u"weekly" ? in.currentResetDay.value_or(0) : in.currentResetWeekday.value_or(0);
  return s;
}

std::optional<CategoryBudget> budgetFromEditor(const BudgetEditorState& s) {
  const QString limit = s.limit.trimmed();
  CategoryBudget b;
  // A blank limit is valid and yields a budget without an amount. Only text that is present but
  // not a positive number returns none.
  if (!limit.isEmpty()) {
    const auto amount = positiveBudgetLimit(limit);
    if (!amount) return std::nullopt;
    b.amount = amount;
  }
  b.label = trimmedOrNone(s.label);
  b.period = s.period;
  // Each branch sets only the reset fields its schedule uses and leaves the others at the
  // CategoryBudget defaults.
  if (s.period == u"monthly" && s.resetType == u"nth_weekday") {
    b.resetType = QStringLiteral("nth_weekday");
    b.resetNth = s.resetNth;
    b.resetWeekday = s.resetWeekday;
  } else if (s.period == u"monthly") {
    b.resetType = s.resetType;
    bool ok = false;
    const int day = s.dayText.trimmed().toInt(&ok);
    // Day 28 exists in every month, so "31" becomes 28; "0" and text that is no whole number
    // become 1.
    b.resetDay = ok ? std::clamp(day, 1, 28) : 1;
  } else if (s.period == u"weekly") {
    b.resetType = QStringLiteral("day_of_month");
    // Holds a weekday here, not a day of the month, so it skips the clamp above: 0 (Monday) must
    // survive for the editor to read back.
    b.resetDay = s.resetWeekday;
  } else {
    b.resetType = s.resetType;
  }
  return b;
}

CategoryBudget clearedBudget() { return CategoryBudget{}; }

}  // namespace cw
