#pragma once

#include <QDate>
#include <QtGlobal>
#include <QString>

// What the card rows of the Transactions tab work out: due-day ordinals, the
// network badge and the utilization figures. What is due when is the card's
// standing (cardStandingOf).
namespace cw {

// 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, ...
QString dueDayOrdinal(int day);

// The due chip warns this many days ahead of what is due, and on what is late.
inline constexpr int kCardDueWarnDays = 3;

struct NetworkBadgeLook {
  QString text;
  quint32 color;  // ARGB
};
// Exact, case-sensitive names; anything else in capitals on near-black.
NetworkBadgeLook networkBadgeLook(const QString& network);

struct Utilization {
  double ratio = 0;  // clamped to 0..1
  int percent = 0;   // rounded half away from zero
  enum class Level { low, middle, high } level = Level::low;
};
// Below 0.3 low, below 0.7 middle, else high.
Utilization cardUtilization(double balance, double limit);

}  // namespace cw
