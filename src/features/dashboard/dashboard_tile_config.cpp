/*
 * Edits the arrangement of the home tiles and works out their place on the grid. toggle, drop and
 * move change the order and the hidden set in memory, and move is a drop on a neighbour. Ids from
 * visibleIds can go through gridIds, after which sizeFor, span and spanWidth lead from an id to a
 * pixel width.
 */
#include "features/dashboard/dashboard_tile_config.h"

#include <cmath>

#include "features/dashboard/dashboard_widget_registry.h"

namespace cw {

QStringList DashboardTileConfig::defaultOrder() {
  return {QStringLiteral("TrueAvailableBalance"), QStringLiteral("UpcomingBills"), QStringLiteral("SavingsRate"),
          QStringLiteral("AiAssistant"), QStringLiteral("GoalProgress")};
}

QStringList DashboardTileConfig::visibleIds() const {
  QStringList out;
  for (const QString& id : order)
    if (DashboardWidgetRegistry::isMandatory(id) || !hidden.contains(id)) out << id;
  return out;
}

int DashboardTileConfig::shownCount() const {
  int n = 0;
  for (const QString& id : order)
    if (!hidden.contains(id)) ++n;
  return n;
}

DashboardTileConfig::Toggle DashboardTileConfig::toggle(const QString& id, bool show) {
  if (show) {
    // defaultOrder has five ids, so a fresh simple configuration already counts 5 >= 5 and a tile
    // must be hidden before another can be shown.
    if (mode == kSimple && shownCount() >= kSimpleLimit) return Toggle::refused;
    hidden.remove(id);
    if (!order.contains(id)) order << id;
  } else {
    hidden.insert(id);
    order.removeAll(id);
  }
  return Toggle::changed;
}

bool DashboardTileConfig::drop(const QString& draggedId, const QString& targetId) {
  const qsizetype target = order.indexOf(targetId);
  if (target < 0 || draggedId == targetId) return false;
  const qsizetype from = order.indexOf(draggedId);
  if (from < 0) return false;
  order.removeAt(from);
  // In A, B, C, D, dropping A on C inserts at 2 after the removal and gives B, C, A, D; dropping D
  // on B gives A, D, B, C.
  order.insert(std::min(target, order.size()), draggedId);
  return true;
}

bool DashboardTileConfig::move(const QString& id, int step, const QStringList& shown) {
  const qsizetype i = shown.indexOf(id);
  if (i < 0) return false;
  const qsizetype j = i + step;
  if (j < 0 || j >= shown.size()) return false;
  // The neighbour comes from shown but the drop works on order, so ids off screen are jumped over:
  // in A, X, B with X not shown, one step right takes A to X, B, A.
  return drop(id, shown.at(j));
}

bool pickerAtLimit(const QString& mode, const QSet<QString>& hidden) {
  if (mode != DashboardTileConfig::kSimple) return false;
  int visible = int(DashboardWidgetRegistry::mandatoryIds().size());
  for (const QString& id : DashboardWidgetRegistry::optionalIds())
    if (!hidden.contains(id)) ++visible;
  return visible >= DashboardTileConfig::kSimpleLimit;
}

namespace bento {

double columnWidth(int gridWidth, int cols) { return (gridWidth - (cols - 1) * kGap) / double(cols); }

int span(TileSize size, bool wide, double colWidth) {
  const int cols = columns(wide);
  switch (size) {
    case TileSize::l:
      return cols;
    case TileSize::m:
      return std::min(2, cols);
    case TileSize::s:
      // Four columns in 900 pixels are (900 - 36) / 4 = 216 wide, under 280, so a small tile then
      // fills the row.
      return colWidth >= kSmallColumnMin ? 1 : cols;
  }
  return 1;
}

int addSlotSpan(bool wide, double colWidth) { return colWidth >= kSmallColumnMin ? 1 : columns(wide); }

int spanWidth(int spanCount, double colWidth) {
  // The epsilon keeps a sum that rounding left just under a whole pixel from being floored one
  // pixel short.
  return int(std::floor(spanCount * colWidth + (spanCount - 1) * kGap + 1e-6));
}

TileSize defaultTileSize(const QString& id) {
  return id == QLatin1String("AiAssistant") || id == QLatin1String("NetWorthTrend") ? TileSize::m : TileSize::s;
}

TileSize sizeFor(const TileSizes& sizes, const QString& id) {
  return tileSizeOf(sizes, id).value_or(defaultTileSize(id));
}

QStringList gridIds(const QStringList& visibleIds, bool aiAllowed, bool hasGoals) {
  QStringList out;
  for (const QString& id : visibleIds) {
    if (DashboardWidgetRegistry::isMandatory(id)) continue;
    if (id == QLatin1String("AiAssistant") && !aiAllowed) continue;
    if ((id == QLatin1String("SavingsRate") || id == QLatin1String("GoalProgress")) && !hasGoals) continue;
    out << id;
  }
  return out;
}

}  // namespace bento

}  // namespace cw
