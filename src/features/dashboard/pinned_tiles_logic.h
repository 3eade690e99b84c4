#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/database/daos/cc_models.h"
#include "core/database/daos/dashboard_dao.h"
#include "core/database/daos/income_dao.h"
#include "features/dashboard/home_bills_split.h"

// What the pinned home tiles and the card strip show, apart from widgets.
namespace cw::pinned {

inline constexpr int kPayRows = 4;
inline constexpr int kComingRows = 5;
inline constexpr int kPaydaySoonDays = 15;

// Whole 24-hour periods from today's local midnight to the payday
// (truncated), so a payday later today counts 0.
int daysToPayday(qint64 nowMs, qint64 paydayMs);

// The bill bar's two weights: red = bills ÷ balance × 1000 kept in 20..1000,
// green = the rest kept in 0..1000, each rounded.
struct BarWeights {
  int red = 0;
  int green = 0;
  bool operator==(const BarWeights&) const = default;
};
BarWeights barWeights(double tab, double billsBeforePayday);

// The bar and free line show only with a prediction and a positive balance.
bool showsFreeLine(double tab, const std::optional<IncomePrediction>& prediction);
// Money free per day until the payday, only when both are positive.
std::optional<double> freePerDay(double free, int daysToPayday);

enum class SnapshotPill { matches, overdue, unverified };
SnapshotPill snapshotPill(bool hasAnyDrift, bool isSnapshotStale);
QString snapshotPillText(SnapshotPill pill);

enum class TagTone { late, today, soon, neutral };
struct PayTag {
  QString text;
  TagTone tone = TagTone::neutral;
  bool operator==(const PayTag&) const = default;
};
// "2d late" / "today" / "in 3d", then "on card" and "transfer" when they apply.
std::vector<PayTag> payTags(const HomeBillLine& line);

// "+2 more".
QString moreText(int hidden);

// The prediction falls before local midnight 15 days after today.
bool paydaySoon(const std::optional<IncomePrediction>& prediction, qint64 nowMs);
// "Fri" of a moment in local time.
QString weekdayOf(qint64 ms);
// "Fri · transfer" / "Fri" under a coming-up line.
QString comingUpSubText(const HomeBillLine& line);
// "Fri Mar 14".
QString paydaySubText(qint64 paydayMs);

// The card strip: cards that owe something, largest first, and the rest.
struct CardStripSummary {
  std::vector<CreditCardWithStats> owed;
  double owedTotal = 0;
  // The cards holding a credit, largest first: their rows say so, so the
  // owed total beside a balance that nets the credits is explained.
  std::vector<CreditCardWithStats> credits;
  double creditTotal = 0;  // what those hold, above 0
  int cardCount = 0;
  int zeroCount = 0;
};
CardStripSummary cardStripSummary(const std::vector<CreditCardWithStats>& cards);
// "owed on 1 of 3 cards"; with cards holding a credit, what it leaves once
// netted, as the balance's card charges net it: "owed on 1 of 2 cards · less
// $70.00 credit: $180.99 net".
QString owedLine(const CardStripSummary& summary);
// "+2 more cards" after card rows, else "3 cards".
QString zeroRowText(int count, bool afterCardRows);
// Owed ÷ limit in 0..1, only with a limit above 0.
std::optional<double> cardUtilisation(const CreditCardWithStats& card);
// "42% of $5,000.00", empty without a utilisation.
QString utilisationText(const CreditCardWithStats& card);
// The swatch: the card's colour, else its institution's, else red (ARGB).
quint32 cardSwatchColor(const CreditCardWithStats& card);

// The breakdown's formula: snapshot and income add, the rest subtract.
bool addsToBalance(TabEntryType type);
double tabBreakdownTotal(const std::vector<TabBreakdownEntry>& entries);

}  // namespace cw::pinned
