#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include "features/dashboard/home_bento_provider.h"

namespace cw {

// The home tiles the user arranged: their order, the hidden ones and the
// mode ("simple" allows five shown tiles, "power_user" any number). Pure
// state; the dashboard stores it.
struct DashboardTileConfig {
  static inline const QString kSimple = QStringLiteral("simple");
  static inline const QString kPowerUser = QStringLiteral("power_user");
  static constexpr int kSimpleLimit = 5;

  QStringList order = defaultOrder();
  QSet<QString> hidden;
  QString mode = kSimple;

  // What is shown before anything is stored.
  static QStringList defaultOrder();

  // The order, keeping the mandatory ids and the ones not hidden.
  QStringList visibleIds() const;
  // Ids of the order that are not hidden (mandatory ones count too).
  int shownCount() const;

  enum class Toggle { changed, refused };
  // Show: refused in simple mode once five are shown; otherwise unhidden
  // and appended when missing from the order. Hide: hidden and taken out
  // of the order.
  Toggle toggle(const QString& id, bool show);
  // The dragged id takes the target's place (the target's index is taken
  // before the dragged one is removed). False when nothing changed.
  bool drop(const QString& draggedId, const QString& targetId);
  // One place along `shown` (the ids on screen): a drop on the neighbour.
  bool move(const QString& id, int step, const QStringList& shown);
};

// The picker's limit: simple mode with five or more tiles shown, counting
// the two mandatory ones and every optional id not hidden.
bool pickerAtLimit(const QString& mode, const QSet<QString>& hidden);

// Geometry and filtering of the home tile grid.
namespace bento {

inline constexpr int kWideFrom = 900;
inline constexpr int kGap = 12;
inline constexpr int kSmallColumnMin = 280;

inline bool isWide(int availableWidth) { return availableWidth >= kWideFrom; }
inline int sideMargin(bool wide) { return wide ? 22 : 14; }
inline int columns(bool wide) { return wide ? 4 : 2; }
double columnWidth(int gridWidth, int columns);
// Columns a tile of that size spans.
int span(TileSize size, bool wide, double columnWidth);
// The slot "Add tile" takes: one column when columns are wide enough.
int addSlotSpan(bool wide, double columnWidth);
int spanWidth(int span, double columnWidth);

// Medium for the assistant and the trend chart, small for the rest.
TileSize defaultTileSize(const QString& id);
TileSize sizeFor(const TileSizes& sizes, const QString& id);

// The ids the grid shows: optional ones only, the assistant only when
// allowed, the goal-based tiles only while a goal exists.
QStringList gridIds(const QStringList& visibleIds, bool aiAllowed, bool hasGoals);

}  // namespace bento

}  // namespace cw
