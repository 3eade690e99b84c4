#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/analytics_dao.h"
#include "core/database/daos/categories_dao.h"

// Budgets kept on the category rows: the quick defaults, the texts of a
// budget and the editor's arithmetic.
namespace cw {

// Suggested monthly limits of two seeded categories.
const QHash<QString, double>& quickBudgetDefaults();

// "/wk" for weekly, "/yr" for yearly, "/mo" for anything else.
QString budgetPeriodSuffix(const QString& period);

// A limit as the editors prefill it: up to two decimals without trailing
// zeros ("123.45", "150").
QString budgetLimitText(double amount);
// The leading part of typed text that matches digits, one point and at
// most two decimals.
QString budgetLimitFilter(const QString& text);
// A trimmed limit text as a positive number; none when empty or invalid.
std::optional<double> positiveBudgetLimit(const QString& text);
// A recommendation applied to the limit: the nearest whole dollar as digits.
QString recommendedLimitText(double recommended);

// Which status a budgeted item is in.
enum class BudgetStatus { onTrack, nearLimit, overBudget };
BudgetStatus budgetStatus(const BudgetProgressItem& item);

struct BudgetProgressSplit {
  std::vector<BudgetProgressItem> budgeted;    // a positive budget amount
  std::vector<BudgetProgressItem> unbudgeted;  // the rest
  int over = 0;
  int near = 0;
  int onTrack() const { return static_cast<int>(budgeted.size()) - over - near; }
};
BudgetProgressSplit splitBudgetProgress(const std::vector<BudgetProgressItem>& items);

// The budget editor's choices, as the dialog holds them.
struct BudgetEditorState {
  QString label;
  QString limit;
  QString period = QStringLiteral("monthly");
  QString resetType = QStringLiteral("day_of_month");
  QString dayText = QStringLiteral("1");
  int resetNth = 1;
  int resetWeekday = 0;  // 0 = Monday
};

struct BudgetEditorInput {
  QString categoryId;
  QString categoryName;
  std::optional<double> currentAmount;
  std::optional<QString> currentLabel;
  QString currentPeriod = QStringLiteral("monthly");
  QString currentResetType = QStringLiteral("day_of_month");
  std::optional<int> currentResetDay;
  std::optional<int> currentResetWeekday;
  std::optional<int> currentResetNth;
  std::optional<double> recommended;
};

BudgetEditorState initialBudgetEditorState(const BudgetEditorInput& input);
// The budget to store, or none while the limit is invalid (the dialog stays).
std::optional<CategoryBudget> budgetFromEditor(const BudgetEditorState& state);
// "Clear": no amount, no label, monthly from day 1.
CategoryBudget clearedBudget();

}  // namespace cw
