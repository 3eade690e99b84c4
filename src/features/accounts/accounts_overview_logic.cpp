/*
 * Pure helpers for the accounts overview: they turn stored times, balances and limits into
 * captions, percentages and tile sizes, and keep no state.
 */
#include "features/accounts/accounts_overview_logic.h"

#include <algorithm>
#include <cmath>

namespace cw {

QString overviewUsedLabel(const std::optional<qint64>& timeMs, const QDateTime& now) {
  if (!timeMs) return QStringLiteral("no activity yet");
  const QDateTime today(now.date(), QTime(0, 0));
  const QDateTime day(QDateTime::fromMSecsSinceEpoch(*timeMs).date(), QTime(0, 0));
  // Counts calendar days, not hours: used on the 3rd at 23:50 and seen on the 5th at 00:10 gives
  // "used 2d ago". A future day gives a negative count and falls under "used today".
  const qint64 days = (today.toMSecsSinceEpoch() - day.toMSecsSinceEpoch()) / 86'400'000;  // truncated
  if (days < 1) return QStringLiteral("used today");
  if (days == 1) return QStringLiteral("used yesterday");
  return QStringLiteral("used ") + QString::number(days) + QStringLiteral("d ago");
}

int overviewTileColumns(int width, int tiles) { return width >= kOverviewTilesRowWidth ? std::max(tiles, 1) : 2; }

double overviewTileWidth(int width, int tiles) {
  // The column count is at least 1, so the division holds even for no tiles. Four tiles in 640
  // pixels get (640 - 30) / 4 = 152.5 each; at 500 pixels two columns get 245.
  const int c = overviewTileColumns(width, tiles);
  return double(width - (c - 1) * kOverviewTileGap) / c;
}

InvestmentOverviewFigures investmentOverviewFigures(const InvestmentAccountWithSnapshot& a) {
  InvestmentOverviewFigures f;
  if (a.latestBalance) f.current = *a.latestBalance + a.postSnapshotContribSum - a.postSnapshotWithdrawalSum;
  f.basis = a.firstSnapshotBalance.value_or(0.0) + a.contributionSum - a.withdrawalSum;
  // Example: first balance 1000 and 200 contributed make a basis of 1200; a latest balance of 1300
  // with 50 added since makes 1350, so the change is "+12.5%".
  if (f.current && f.basis > 0) {
    const double pct = (*f.current - f.basis) / f.basis * 100;
    f.changeUp = pct >= 0;
    f.change = (f.changeUp ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(std::abs(pct), 'f', 1) +
               QLatin1Char('%');
  }
  return f;
}

// Not capped: 1200 owed on a limit of 1000 gives 120, and a negative amount owed gives a negative
// percent.
std::optional<qint64> overviewCardPercentUsed(double owed, const std::optional<double>& limit) {
  if (!limit || *limit <= 0) return std::nullopt;
  return qint64(std::round(owed / *limit * 100));  // std::round: halves away from zero
}

}  // namespace cw
