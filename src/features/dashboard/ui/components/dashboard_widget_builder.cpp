/*
 * Builds the widget for one home tile from its id, comparing the id exactly and case-sensitively
 * against each known name until one matches. The database reference and the parent go straight to
 * the chosen tile's constructor, and nothing is cached, so two calls with one id give two separate
 * widgets.
 */
#include "features/dashboard/ui/components/dashboard_widget_builder.h"

#include <QString>
#include <QWidget>

#include "features/dashboard/ui/widgets/home_summary_tiles.h"
#include "features/dashboard/ui/widgets/net_worth_tiles.h"
#include "features/dashboard/ui/widgets/spending_tiles.h"

namespace cw {

QWidget* buildDashboardTile(const QString& id, AppDatabase& db, QWidget* parent) {
  if (id == QLatin1String("NetWorth")) return new NetWorthWidget(db, parent);
  if (id == QLatin1String("IncomeSummary")) return new IncomeSummaryWidget(db, parent);
  if (id == QLatin1String("SavingsRate")) return new SavingsRateWidget(db, parent);
  if (id == QLatin1String("GoalProgress")) return new GoalProgressWidget(db, parent);
  if (id == QLatin1String("SpendingComparison")) return new SpendingComparisonWidget(db, parent);
  if (id == QLatin1String("SafeToSpend")) return new SafeToSpendWidget(db, parent);
  if (id == QLatin1String("BudgetProgress")) return new BudgetProgressWidget(db, parent);
  if (id == QLatin1String("NetWorthTrend")) return new NetWorthTrendWidget(db, parent);
  if (id == QLatin1String("SpendingShape")) return new SpendingShapeWidget(db, parent);
  // An unmatched id falls through to here, so callers never have to handle a null result.
  auto* empty = new QWidget(parent);
  empty->setObjectName(QStringLiteral("emptyTilePlaceholder"));
  empty->setFixedSize(0, 0);
  return empty;
}

}  // namespace cw
