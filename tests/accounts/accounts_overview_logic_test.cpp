// The figures and captions of the "All accounts" page.
#include "accounts_fixture.h"
#include "features/accounts/accounts_overview_logic.h"

namespace cw {
namespace {

using test::at;
using test::atMs;

TEST(AccountsOverviewLogic, UsedLabel) {
  const QDateTime now = at(2025, 3, 12, 9);
  EXPECT_EQ(overviewUsedLabel(std::nullopt, now), "no activity yet");
  EXPECT_EQ(overviewUsedLabel(atMs(2025, 3, 12, 0, 5), now), "used today");
  EXPECT_EQ(overviewUsedLabel(atMs(2025, 3, 13, 8), now), "used today");  // the future
  EXPECT_EQ(overviewUsedLabel(atMs(2025, 3, 11, 22), now), "used yesterday");
  EXPECT_EQ(overviewUsedLabel(atMs(2025, 3, 17, 1), at(2025, 3, 20, 9)), "used 3d ago");
  // The day count is the truncated distance of the two local midnights: the
  // spring change makes 9 to 12 March 71 hours, two days.
  EXPECT_EQ(overviewUsedLabel(atMs(2025, 3, 9, 1), now), "used 2d ago");
  // Across the spring change the two midnights are 23 hours short of a day.
  EXPECT_EQ(overviewUsedLabel(atMs(2025, 3, 9, 12), at(2025, 3, 10, 9)), "used today");
}

TEST(AccountsOverviewLogic, TileColumnsAndWidths) {
  EXPECT_EQ(overviewTileColumns(639, 1), 2);
  EXPECT_DOUBLE_EQ(overviewTileWidth(639, 1), (639 - 10) / 2.0);
  EXPECT_EQ(overviewTileColumns(640, 1), 1);
  EXPECT_DOUBLE_EQ(overviewTileWidth(640, 1), 640);
  EXPECT_EQ(overviewTileColumns(900, 4), 4);
  EXPECT_DOUBLE_EQ(overviewTileWidth(900, 4), (900 - 30) / 4.0);
}

TEST(AccountsOverviewLogic, InvestmentFigures) {
  InvestmentAccountWithSnapshot a;
  a.latestBalance = 1100;
  a.firstSnapshotBalance = 1000;
  a.contributionSum = 100;
  a.postSnapshotContribSum = 100;
  InvestmentOverviewFigures f = investmentOverviewFigures(a);
  EXPECT_EQ(f.current, 1200.0);
  EXPECT_EQ(f.change, QString("+9.1%"));
  a.latestBalance = 1000;
  a.postSnapshotContribSum = 100;
  EXPECT_EQ(investmentOverviewFigures(a).change, QString("+0.0%"));  // no gain still reads plus
  a.latestBalance = 500;
  EXPECT_EQ(investmentOverviewFigures(a).change, QString("-45.5%"));
  a.firstSnapshotBalance.reset();
  a.contributionSum = 0;
  EXPECT_FALSE(investmentOverviewFigures(a).change);  // basis 0
  InvestmentAccountWithSnapshot none;
  EXPECT_FALSE(investmentOverviewFigures(none).current);
  EXPECT_FALSE(investmentOverviewFigures(none).change);
}

TEST(AccountsOverviewLogic, CardPercentUsed) {
  EXPECT_EQ(overviewCardPercentUsed(125, 1000), 13);  // 12.5 goes up
  EXPECT_EQ(overviewCardPercentUsed(-125, 1000), -13);  // away from zero
  EXPECT_FALSE(overviewCardPercentUsed(100, 0));
  EXPECT_FALSE(overviewCardPercentUsed(100, std::nullopt));
}

}  // namespace
}  // namespace cw
