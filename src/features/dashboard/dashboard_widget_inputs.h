#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/database/change_notifier.h"
#include "core/database/daos/cc_models.h"
#include "core/database/daos/dao_helpers.h"
#include "core/database/daos/dashboard_dao.h"

namespace cw {

class AppDatabase;

// A live query handed around as a value: calling it subscribes a listener,
// which gets the current result and every later one until the returned
// subscription is dropped.
template <class T>
using LiveQuery = std::function<Subscription(dao::OnData<T>)>;

// The live inputs of the home tiles. The queries are made once per
// dashboard and keep their cut-off time for its whole life; the three
// plain values are the dashboard's latest snapshot-health figures.
struct DashboardWidgetInputs {
  LiveQuery<double> tabStream;
  LiveQuery<std::vector<UpcomingBillItem>> upcomingBillsStream;
  LiveQuery<std::vector<UpcomingBillItem>> upcomingRecurringBillsStream;
  LiveQuery<std::vector<UpcomingBillItem>> upcomingSubscriptionsStream;
  LiveQuery<std::vector<UpcomingBillItem>> upcomingTransfersStream;
  bool hasAnyDrift = false;
  bool isSnapshotStale = false;
  double activeCcChargesTotal = 0;
  LiveQuery<std::vector<OverdueBillItem>> overdueRecurringBillsStream;
  LiveQuery<std::vector<OverdueBillItem>> overdueScheduledTransfersStream;
  LiveQuery<std::vector<OverdueBillItem>> overdueSubscriptionsStream;
  LiveQuery<std::vector<OverdueBillItem>> overdueCcChargesStream;
  LiveQuery<std::vector<OverdueBillItem>> overdueExpensesStream;

  // The dashboard's ten queries for a cut-off time: bills up to 30 days
  // after it, overdue ones before it, and the available balance. Errors are
  // logged and the last value stays.
  static DashboardWidgetInputs forDashboard(AppDatabase& db, qint64 nowMs);
};

// What the home layout needs from the dashboard screen besides the
// view-model: the alert data it loaded and the operations it owns.
struct DashboardLayoutData {
  DashboardDao* dashboardDao = nullptr;
  DashboardWidgetInputs inputs;
  std::vector<CreditCardWithStats> ccOverLimitCards;
  std::vector<CcDueReminder> ccDueReminders;
  std::vector<MissingSubscription> ccMissingSubscriptions;
  std::optional<NudgeInfo> nudge;
  bool nudgeLoading = true;
  QStringList visibleWidgetIds;
  bool showTiles = false;
  // False while the tile settings (which view) are unread: no view is built
  // then, so My tiles is not preceded by a Simple view thrown away.
  bool viewKnown = true;
  bool editMode = false;
  std::function<void()> onEnterEditMode;
  std::function<void(const QString& nudgeId)> onDismissNudge;
  std::function<void(const MissingSubscription&)> onDismissCcMissingSub;
  std::function<void(const QString& tileId, int step, const QStringList& shownIds)> onMoveTile;
  std::function<void(const QString& draggedId, const QString& targetId)> onDropTile;
  std::function<void()> onOpenWidgetPicker;
  std::function<void(const QString& tileId, bool show)> onToggleWidget;
  std::function<void()> onOpenAi;
  // Pull-to-refresh; `done` runs once the refresh has finished.
  std::function<void(std::function<void()> done)> onRefresh;
};

}  // namespace cw
