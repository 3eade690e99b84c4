#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "core/database/daos/investments_dao.h"

// The figures and captions of the "All accounts" page.
namespace cw {

// "no activity yet", "used today" (also for a future time), "used yesterday",
// "used 3d ago": whole days between the two local midnights, truncated.
QString overviewUsedLabel(const std::optional<qint64>& timeMs, const QDateTime& now);

// Total tiles: one row of all tiles from 640 pixels, else two columns.
inline constexpr int kOverviewTilesRowWidth = 640;
inline constexpr int kOverviewTileGap = 10;
int overviewTileColumns(int width, int tiles);
double overviewTileWidth(int width, int tiles);

// An investment as the overview shows it.
struct InvestmentOverviewFigures {
  std::optional<double> current;  // latest + contributions − withdrawals after it
  double basis = 0;               // first balance + contributions − withdrawals after it
  std::optional<QString> change;  // "+12.5%" / "-3.0%"; none without a positive basis
  bool changeUp = true;
};
InvestmentOverviewFigures investmentOverviewFigures(const InvestmentAccountWithSnapshot& account);

// The whole percent of the limit used, halves away from zero; none without
// a limit above 0.
std::optional<qint64> overviewCardPercentUsed(double owed, const std::optional<double>& limit);

}  // namespace cw
