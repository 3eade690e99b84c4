/*
 * Computes the figures, texts and states of the pinned home tiles from the values passed in,
 * keeping no state between calls. daysToPayday and paydaySoon both measure from today's local
 * midnight, so the hour of nowMs does not matter to them. cardStripSummary sorts and totals the
 * cards, and owedLine puts its result into words. tabBreakdownTotal relies on addsToBalance for
 * the sign of each entry.
 */
#include "features/dashboard/pinned_tiles_logic.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "core/database/daos/dao_helpers.h"
#include "shared/finance/card_groups_logic.h"
#include "shared/utils/color_parser.h"
#include "core/utils/currency_formatter.h"
#include "core/utils/date_formatter.h"
#include "core/utils/day_ms.h"
#include "core/utils/day_words.h"

namespace cw::pinned {

namespace {
constexpr quint32 kSwatchRed = 0xFFE53935;

QDateTime todayMidnight(qint64 nowMs) {
  return QDateTime(QDateTime::fromMSecsSinceEpoch(nowMs).date(), QTime(0, 0));
}
}  // namespace

// Whole days, with the rest cut off: on a Monday, a payday on Thursday at 09:00 is 3.375 days from
// midnight and gives 3.
int daysToPayday(qint64 nowMs, qint64 paydayMs) {
  return int((paydayMs - todayMidnight(nowMs).toMSecsSinceEpoch()) / kDayMs);
}

BarWeights barWeights(double tab, double billsBeforePayday) {
  // tab must not be zero; showsFreeLine has the matching tab > 0 test.
  const double share = billsBeforePayday / tab;
  // Bills of 250 from 1000 give 250 and 750. Without bills the first weight is still 20, next to
  // 1000, and bills above the balance give 1000 and 0, so the two need not add up to 1000.
  return {int(std::lround(dao::clampTo(share * 1000, 20, 1000))),
          int(std::lround(dao::clampTo((1 - share) * 1000, 0, 1000)))};
}

bool showsFreeLine(double tab, const std::optional<IncomePrediction>& prediction) {
  return prediction.has_value() && tab > 0;
}

std::optional<double> freePerDay(double free, int daysToPayday) {
  // Prevents a division by zero on payday itself and gives no figure once nothing is left; 300
  // over 6 days gives 50.
  if (daysToPayday <= 0 || free <= 0) return std::nullopt;
  return free / daysToPayday;
}

SnapshotPill snapshotPill(bool hasAnyDrift, bool isSnapshotStale) {
  // Staleness matters only together with drift: a stale snapshot without drift still reads as
  // matching.
  if (!hasAnyDrift) return SnapshotPill::matches;
  return isSnapshotStale ? SnapshotPill::overdue : SnapshotPill::unverified;
}

QString snapshotPillText(SnapshotPill pill) {
  switch (pill) {
    case SnapshotPill::matches:
      return QStringLiteral("Matches your last snapshot");
    case SnapshotPill::overdue:
      return QStringLiteral("Snapshot overdue \u00B7 Update snapshot \u203A");
    case SnapshotPill::unverified:
      return QStringLiteral("Unverified \u00B7 Update snapshot \u203A");
  }
  return {};
}

std::vector<PayTag> payTags(const HomeBillLine& line) {
  std::vector<PayTag> tags;
  // One timing tag comes first: -2 reads "2d late", 0 "today" and 5 "in 5d".
  if (line.daysUntil < 0) tags.push_back({QString::number(-line.daysUntil) + QStringLiteral("d late"), TagTone::late});
  else if (line.daysUntil == 0) tags.push_back({QStringLiteral("today"), TagTone::today});
  else tags.push_back({QStringLiteral("in ") + QString::number(line.daysUntil) + QStringLiteral("d"), TagTone::soon});
  if (line.isCard) tags.push_back({QStringLiteral("on card"), TagTone::neutral});
  if (line.isTransfer) tags.push_back({QStringLiteral("transfer"), TagTone::neutral});
  return tags;
}

QString moreText(int hidden) { return QStringLiteral("+") + QString::number(hidden) + QStringLiteral(" more"); }

bool paydaySoon(const std::optional<IncomePrediction>& prediction, qint64 nowMs) {
  if (!prediction) return false;
  const QDateTime limit = todayMidnight(nowMs).addDays(kPaydaySoonDays);
  // addDays moves by calendar days, so a clock change does not shift the limit by an hour; a
  // payday exactly on the limit is not soon.
  return prediction->nextDateMs < limit.toMSecsSinceEpoch();
}

QString weekdayOf(qint64 ms) { return weekdayAbbrev(QDateTime::fromMSecsSinceEpoch(ms).date().dayOfWeek()); }

QString comingUpSubText(const HomeBillLine& line) {
  return weekdayOf(line.dueMs) + (line.isTransfer ? QStringLiteral(" \u00B7 transfer") : QString());
}

QString paydaySubText(qint64 paydayMs) {
  return weekdayOf(paydayMs) + QLatin1Char(' ') + formatDayMonth(QDateTime::fromMSecsSinceEpoch(paydayMs));
}

CardStripSummary cardStripSummary(const std::vector<CreditCardWithStats>& cards) {
  CardStripSummary s;
  s.cardCount = int(cards.size());
  // Totals of 300, 500, -40 and 0 give owedTotal 800, creditTotal 40 and zeroCount 1, provided
  // cardHoldsCredit accepts -40; a negative total it turns down is counted with the zero cards.
  for (const CreditCardWithStats& c : cards)
    if (c.pendingBilledTotal > 0)
      s.owed.push_back(c);
    else if (cardHoldsCredit(c.pendingBilledTotal))
      s.credits.push_back(c);
  std::stable_sort(s.owed.begin(), s.owed.end(), [](const CreditCardWithStats& a, const CreditCardWithStats& b) {
    return a.pendingBilledTotal > b.pendingBilledTotal;
  });
  // Credits are negative totals, so ascending order puts the largest credit first.
  std::stable_sort(s.credits.begin(), s.credits.end(), [](const CreditCardWithStats& a, const CreditCardWithStats& b) {
    return a.pendingBilledTotal < b.pendingBilledTotal;
  });
  for (const CreditCardWithStats& c : s.owed) s.owedTotal += c.pendingBilledTotal;
  for (const CreditCardWithStats& c : s.credits) s.creditTotal -= c.pendingBilledTotal;
  s.zeroCount = s.cardCount - int(s.owed.size()) - int(s.credits.size());
  return s;
}

QString owedLine(const CardStripSummary& summary) {
  const QString line =
      QStringLiteral("owed on %1 of ").arg(summary.owed.size()) + pluralCount(summary.cardCount, QStringLiteral("card"));
  if (summary.credits.empty()) return line;
  return line + QStringLiteral(" \u00B7 less ") + formatCurrency(summary.creditTotal) + QStringLiteral(" credit: ") +
         formatCurrency(summary.owedTotal - summary.creditTotal) + QStringLiteral(" net");
}

QString zeroRowText(int count, bool afterCardRows) {
  return afterCardRows ? QStringLiteral("+%1 more ").arg(count) + pluralNoun(count, QStringLiteral("card"))
                       : pluralCount(count, QStringLiteral("card"));
}

std::optional<double> cardUtilisation(const CreditCardWithStats& card) {
  if (!card.creditLimit || *card.creditLimit <= 0) return std::nullopt;
  // A credit balance reads as 0 and a total past the limit as 1, so utilisationText stays within
  // 0% and 100%.
  return dao::clampTo(card.pendingBilledTotal / *card.creditLimit, 0, 1);
}

QString utilisationText(const CreditCardWithStats& card) {
  const auto u = cardUtilisation(card);
  if (!u) return {};
  return QString::number(std::lround(*u * 100)) + QStringLiteral("% of ") + formatCurrency(*card.creditLimit);
}

quint32 cardSwatchColor(const CreditCardWithStats& card) {
  // The institution's colour is considered only when the card has none of its own.
  return parseCategoryColor(card.cardColor ? card.cardColor : card.institutionPrimaryColor, kSwatchRed);
}

bool addsToBalance(TabEntryType type) {
  return type == TabEntryType::anchor || type == TabEntryType::income || type == TabEntryType::transferIn;
}

double tabBreakdownTotal(const std::vector<TabBreakdownEntry>& entries) {
  double total = 0;
  // The type gives the sign, and a type that addsToBalance does not name is subtracted. An anchor
  // of 1000, an income of 200 and a subtracted entry of 300 give 900.
  for (const TabBreakdownEntry& e : entries) total += addsToBalance(e.type) ? e.amount : -e.amount;
  return total;
}

}  // namespace cw::pinned
