/*
 * Builds the bundle of live queries behind the home tiles. Nothing is subscribed here: each query
 * member is a closure over a DAO, and the DAO's watch method runs once the closure is called with
 * a listener. The snapshot-health values keep their defaults here.
 */
#include "features/dashboard/dashboard_widget_inputs.h"

#include "core/database/app_database.h"
#include "core/database/app_database_daos.h"
#include "shared/utils/provider_support.h"

namespace cw {

DashboardWidgetInputs DashboardWidgetInputs::forDashboard(AppDatabase& db, qint64 nowMs) {
  DashboardDao& d = dashboardDao(db);
  BalanceDao& balances = balanceDao(db);
  // Computed once, so the window does not slide as time passes; a later cut-off needs a new
  // DashboardWidgetInputs.
  const qint64 windowEnd = nowMs + DashboardDao::kUpcomingWindowMs;
  // Called at each subscription, which so gets its own error handler labelled with what it reads.
  const auto logAs = [](const char* what) { return logStreamError("Dashboard inputs", what); };
  using Up = std::vector<UpcomingBillItem>;
  using Over = std::vector<OverdueBillItem>;
  DashboardWidgetInputs in;
  // The DAOs are captured by reference, so they must outlive these closures; nowMs and windowEnd
  // are captured by value because they end with this call.
  in.tabStream = [&balances, logAs](dao::OnData<double> onData) {
    return balances.watchTrueAvailableBalance(std::move(onData), logAs("available balance"));
  };
  in.upcomingBillsStream = [&d, nowMs, windowEnd, logAs](dao::OnData<Up> onData) {
    return d.watchUpcomingBills(nowMs, windowEnd, std::move(onData), logAs("upcoming bills"));
  };
  // Only the start time is passed, unlike the bills and subscriptions queries, which also get
  // windowEnd.
  in.upcomingRecurringBillsStream = [&d, nowMs, logAs](dao::OnData<Up> onData) {
    return d.watchUpcomingRecurringBills(nowMs, std::move(onData), logAs("upcoming recurring bills"));
  };
  in.upcomingSubscriptionsStream = [&d, nowMs, windowEnd, logAs](dao::OnData<Up> onData) {
    return d.watchUpcomingSubscriptions(nowMs, windowEnd, std::move(onData), logAs("upcoming subscriptions"));
  };
  in.upcomingTransfersStream = [&d, nowMs, logAs](dao::OnData<Up> onData) {
    return d.watchUpcomingScheduledTransfers(nowMs, std::move(onData), logAs("upcoming transfers"));
  };
  in.overdueRecurringBillsStream = [&d, nowMs, logAs](dao::OnData<Over> onData) {
    return d.watchOverdueRecurringBills(nowMs, std::move(onData), logAs("overdue recurring bills"));
  };
  in.overdueScheduledTransfersStream = [&d, nowMs, logAs](dao::OnData<Over> onData) {
    return d.watchOverdueScheduledTransfers(nowMs, std::move(onData), logAs("overdue transfers"));
  };
  in.overdueSubscriptionsStream = [&d, nowMs, logAs](dao::OnData<Over> onData) {
    return d.watchOverdueSubscriptions(nowMs, std::move(onData), logAs("overdue subscriptions"));
  };
  in.overdueCcChargesStream = [&d, nowMs, logAs](dao::OnData<Over> onData) {
    return d.watchOverdueCcCharges(nowMs, std::move(onData), logAs("overdue card charges"));
  };
  in.overdueExpensesStream = [&d, nowMs, logAs](dao::OnData<Over> onData) {
    return d.watchOverdueExpenses(nowMs, std::move(onData), logAs("overdue expenses"));
  };
  return in;
}

}  // namespace cw
