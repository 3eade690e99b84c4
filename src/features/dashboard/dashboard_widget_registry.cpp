/*
 * Holds the catalogue of home tiles as one table and answers lookups from it. find scans the table
 * by exact id, isMandatory and isOptional build on find, and the id lists are filtered from the
 * same rows, so a new row reaches them without further changes here. resolveOrder combines these
 * to turn a saved order into a full one.
 */
#include "features/dashboard/dashboard_widget_registry.h"

namespace cw {

namespace {

DashboardWidgetEntry entry(const char* id, const char* title, char16_t icon, bool mandatory = false) {
  return {QString::fromLatin1(id), QString::fromLatin1(title), icon, mandatory, false};
}

}  // namespace

const std::vector<DashboardWidgetEntry>& DashboardWidgetRegistry::entries() {
  // Built on first use and kept until the program ends, so pointers from find stay valid; the row
  // order is also the order of the id lists.
  static const std::vector<DashboardWidgetEntry> all = {
      entry("TrueAvailableBalance", "True Available Balance", 0xe850, true),  // wallet
      entry("UpcomingBills", "Upcoming Bills", 0xe878, true),                 // calendar event
      entry("NetWorth", "Net Worth", 0xe8e5),                                 // rising trend
      entry("IncomeSummary", "Income Summary", 0xef63),                       // payments
      entry("SavingsRate", "Savings Rate", 0xe2eb),                           // piggy bank
      entry("GoalProgress", "Goal Progress", 0xe153),                         // flag
      entry("AiAssistant", "AI Assistant", 0xf06c),                           // robot
      entry("SpendingComparison", "Spending Comparison", 0xe26b),             // bar chart
      entry("SafeToSpend", "Safe to Spend", 0xe9e0),                          // shield
      entry("BudgetProgress", "Budget Progress", 0xe6c4),                     // pie chart
      entry("NetWorthTrend", "Net Worth Trend", 0xe6e1),                      // line chart
      entry("SpendingShape", "Spending Shape", 0xe8e1),                       // radar
  };
  return all;
}

const DashboardWidgetEntry* DashboardWidgetRegistry::find(const QString& id) {
  for (const auto& e : entries())
    if (e.id == id) return &e;
  return nullptr;
}

bool DashboardWidgetRegistry::isMandatory(const QString& id) {
  const DashboardWidgetEntry* e = find(id);
  return e && e->mandatory;
}

// Not the opposite of isMandatory: an id missing from the table is neither.
bool DashboardWidgetRegistry::isOptional(const QString& id) {
  const DashboardWidgetEntry* e = find(id);
  return e && !e->mandatory;
}

QStringList DashboardWidgetRegistry::mandatoryIds() {
  QStringList out;
  for (const auto& e : entries())
    if (e.mandatory) out << e.id;
  return out;
}

QStringList DashboardWidgetRegistry::optionalIds() {
  QStringList out;
  for (const auto& e : entries())
    if (!e.mandatory) out << e.id;
  return out;
}

QStringList DashboardWidgetRegistry::resolveOrder(const QStringList& saved) {
  QStringList optional;
  // Mandatory and unknown ids fall out here. A saved list of GoalProgress, UpcomingBills resolves
  // to both mandatory ids, GoalProgress, then NetWorth and the other unsaved optional ids.
  for (const QString& id : saved)
    if (isOptional(id)) optional << id;
  for (const QString& id : optionalIds())
    if (!optional.contains(id)) optional << id;
  return mandatoryIds() + optional;
}

}  // namespace cw
