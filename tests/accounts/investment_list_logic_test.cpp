/*
 * Checks how investment accounts are gathered into one group per type, what each group's total
 * adds up to, and how its heading is written.
 */
#include <gtest/gtest.h>

#include "features/investments/investment_list_logic.h"

namespace cw {
namespace {

InvestmentAccountWithSnapshot inv(const QString& id, std::optional<QString> type, std::optional<double> latest,
                                  double contrib = 0, double withdrawn = 0) {
  InvestmentAccountWithSnapshot a;
  a.account.id = id;
  a.account.name = id;
  a.account.accountType = std::move(type);
  a.latestBalance = latest;
  a.postSnapshotContribSum = contrib;
  a.postSnapshotWithdrawalSum = withdrawn;
  return a;
}

TEST(InvestmentListLogic, GroupsByTypeInFirstSeenOrderWithTotals) {
  // Account a adds 1000 + 200 - 50 = 1150. Account c has no latest balance, so its 9999 of
  // contributions must stay out of the brokerage total, though c still counts as a member. Account
  // b has no type and falls under other.
  const auto groups = groupInvestmentsByType({inv("a", QString("brokerage"), 1000, 200, 50),
                                              inv("b", std::nullopt, 300), inv("c", QString("brokerage"), std::nullopt, 9999),
                                              inv("d", QString("401k"), 10)});
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].type, "brokerage");
  EXPECT_EQ(groups[0].accounts.size(), 2u);
  EXPECT_DOUBLE_EQ(groups[0].total, 1150.0);  // no snapshot counts 0
  EXPECT_EQ(groups[1].type, "other");
  EXPECT_DOUBLE_EQ(groups[1].total, 300.0);
  EXPECT_EQ(groups[2].type, "401k");
  EXPECT_TRUE(groups[0].heading.endsWith(" · 2"));
  EXPECT_EQ(groups[0].heading, groups[0].heading.toUpper());
}

}  // namespace
}  // namespace cw
