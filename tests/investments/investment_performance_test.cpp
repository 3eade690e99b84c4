#include <gtest/gtest.h>

#include <cmath>

#include "features/investments/investment_performance_data.h"
#include "investment_rows.h"

namespace cw::test {
namespace {

constexpr qint64 kDayMs = 86'400'000;

InvestmentPerformanceData compute(const std::vector<InvestmentSnapshot>& snapshots,
                                  const std::vector<InvestmentFlow>& flows = {}, double current = 0,
                                  double netPutIn = 0) {
  return InvestmentPerformanceData::compute({}, flows, snapshots, current, netPutIn);
}

// Modified Dietz: the gain over the start balance plus each flow weighted by
// the part of the period it was invested, (T − t) / T.
double dietzPct(double start, double end, const std::vector<std::pair<double, double>>& flowsAndWeights) {
  double net = 0, weighted = 0;
  for (const auto& [amount, weight] : flowsAndWeights) {
    net += amount;
    weighted += amount * weight;
  }
  return (end - start - net) / (start + weighted) * 100;
}

TEST(InvestmentPerformance, APeriodsReturnIsNetOfItsFlows) {
  // 1 January to 1 February at noon: 31 days without a clock change.
  const qint64 jan1 = localMs(2025, 1, 1, 12), feb1 = localMs(2025, 2, 1, 12);
  struct Case {
    const char* name;
    std::vector<InvestmentFlow> flows;
    double pct;
  } cases[] = {
      {"50 in on 15 Jan, invested 17 of 31 days",
       {{50, localMs(2025, 1, 15, 12)}},
       dietzPct(1000, 1100, {{50, 17.0 / 31}})},
      {"50 in on the closing check-in's day", {{50, feb1}}, 5},
      {"50 in at the opening check-in's instant, invested the whole period",
       {{50, jan1}},
       dietzPct(1000, 1100, {{50, 1.0}})},
      {"a pending withdrawal of 100 on 20 Jan",
       {{-100, localMs(2025, 1, 20, 12)}},
       dietzPct(1000, 1100, {{-100, 12.0 / 31}})},
      {"money after the last check-in", {{50, localMs(2025, 2, 2, 12)}}, 10},
  };
  for (const Case& c : cases) {
    // Snapshots in any order.
    const auto d = compute({checkin("feb", 1100, feb1), checkin("jan", 1000, jan1)}, c.flows);
    ASSERT_EQ(d.monthly.size(), 1u) << c.name;
    EXPECT_EQ(d.monthly[0].date, QDateTime::fromMSecsSinceEpoch(feb1)) << c.name;
    EXPECT_NEAR(d.monthly[0].pct, c.pct, 1e-9) << c.name;
    EXPECT_FALSE(d.annualized) << c.name;  // 31 days of history
    EXPECT_EQ(d.positiveMonths, 1) << c.name;
    EXPECT_EQ(d.bestMonthLabel, QString("Feb 2025")) << c.name;
  }
}

TEST(InvestmentPerformance, AFlowEarnsForThePartOfThePeriodItWasInvested) {
  const qint64 jan1 = localMs(2025, 1, 1, 12), jan2 = localMs(2025, 1, 2, 12), feb1 = localMs(2025, 2, 1, 12);
  // 1,000 -> 2,100 with 1,000 put in on day 1 of 31: a gain of 100 on about
  // 1,967.74 invested, 5.08 %, not 10 %.
  auto d = compute({checkin("a", 1000, jan1), checkin("b", 2100, feb1)}, {{1000, jan2}});
  EXPECT_NEAR(d.monthly[0].pct, 100 / (1000 + 1000 * 30.0 / 31) * 100, 1e-9);
  EXPECT_NEAR(d.monthly[0].pct, 5.08, 0.005);
  // 500 taken out on day 1: 25 gained on about 516.13, 4.84 %, not 2.5 %.
  d = compute({checkin("a", 1000, jan1), checkin("b", 525, feb1)}, {{-500, jan2}});
  EXPECT_NEAR(d.monthly[0].pct, 25 / (1000 - 500 * 30.0 / 31) * 100, 1e-9);
  EXPECT_NEAR(d.monthly[0].pct, 4.84, 0.005);

  // More periods, each against the Modified Dietz form above.
  struct Case {
    const char* name;
    double start, end, flow;
    int flowDay;  // of the 31
    double pct;
  } cases[] = {
      {"no gain: 0 %", 1000, 1500, 500, 16, 0},
      {"24.99 % with nothing moving", 1000, 1249.90, 0, 16, 24.99},
      {"a flow on the closing day counts for nothing invested", 1000, 1400, 300, 31, 100.0 / 1000 * 100},
      {"a loss after an early contribution", 1000, 1900, 1000, 1, dietzPct(1000, 1900, {{1000, 30.0 / 31}})},
  };
  for (const Case& c : cases) {
    const qint64 flowAt = jan1 + qint64(c.flowDay) * kDayMs;
    d = compute({checkin("a", c.start, jan1), checkin("b", c.end, feb1)},
                c.flow != 0 ? std::vector<InvestmentFlow>{{c.flow, flowAt}} : std::vector<InvestmentFlow>{});
    EXPECT_NEAR(d.monthly[0].pct, c.pct, 1e-9) << c.name;
  }
  // Over 30 and 50 years of check-ins growing 7 % a year the annualised return is 7 %.
  for (int years : {30, 50}) {
    std::vector<InvestmentSnapshot> yearly;
    for (int y = 0; y <= years; ++y)
      yearly.push_back(checkin(QString::number(y), 1000 * std::pow(1.07, y), jan1 + qint64(y * 365.25 * kDayMs)));
    d = compute(yearly);
    ASSERT_TRUE(d.annualized) << years;
    EXPECT_NEAR(*d.annualized, 0.07, 1e-9) << years;
  }

  // The annualised figure chains the periods' own returns; a weight is the
  // part of the period's time (the spring change in it included) left after
  // the flow.
  const qint64 a = localMs(2024, 1, 1, 12), b = localMs(2024, 4, 1, 12), c = localMs(2024, 7, 1, 12);
  const qint64 flow1 = localMs(2024, 2, 1, 12), flow2 = localMs(2024, 6, 1, 12);
  d = compute({checkin("a", 10000, a), checkin("b", 11500, b), checkin("c", 12000, c)}, {{1000, flow1}, {-500, flow2}});
  const double r1 = (11500.0 - 10000 - 1000) / (10000 + 1000 * double(b - flow1) / double(b - a));
  const double r2 = (12000.0 - 11500 + 500) / (11500 - 500 * double(c - flow2) / double(c - b));
  ASSERT_EQ(d.monthly.size(), 2u);
  EXPECT_NEAR(d.monthly[0].pct, r1 * 100, 1e-9);
  EXPECT_NEAR(d.monthly[1].pct, r2 * 100, 1e-9);
  ASSERT_TRUE(d.annualized);
  EXPECT_NEAR(*d.annualized, std::pow((1 + r1) * (1 + r2), 365.25 / (double(c - a) / kDayMs)) - 1, 1e-12);
}

// Every flow from the first check-in on belongs to exactly one period: one at
// the opening instant to the first, invested all of it; one at a later
// check-in's instant to the period that closes there.
TEST(InvestmentPerformance, AFlowAtACheckInsInstantBelongsToOnePeriod) {
  const qint64 jan1 = localMs(2025, 1, 1, 12), feb1 = localMs(2025, 2, 1, 12), mar1 = localMs(2025, 3, 1, 12);
  // 1,000 -> 11,100 with 10,000 put in at the opening instant: 100 on 11,000.
  auto d = compute({checkin("a", 1000, jan1), checkin("b", 11100, feb1)}, {{10000, jan1}});
  ASSERT_EQ(d.monthly.size(), 1u);
  EXPECT_NEAR(d.monthly[0].pct, 100.0 / 11000 * 100, 1e-9);
  EXPECT_NEAR(d.monthly[0].pct, 0.91, 0.005);
  // Two check-ins at the opening instant: the flow there still counts once.
  d = compute({checkin("a", 1000, jan1), checkin("a2", 1000, jan1), checkin("b", 11100, feb1)}, {{10000, jan1}});
  ASSERT_EQ(d.monthly.size(), 2u);
  EXPECT_NEAR(d.monthly[1].pct, 100.0 / 11000 * 100, 1e-9);
  // 500 at February's check-in: in January's period (weight 0), not March's.
  d = compute({checkin("a", 1000, jan1), checkin("b", 1600, feb1), checkin("c", 1760, mar1)}, {{500, feb1}});
  ASSERT_EQ(d.monthly.size(), 2u);
  EXPECT_NEAR(d.monthly[0].pct, 10, 1e-9);
  EXPECT_NEAR(d.monthly[1].pct, 10, 1e-9);
}

TEST(InvestmentPerformance, AnEmptyStartingBalanceAddsAPeriodButNoGrowth) {
  const qint64 start = localMs(2024, 1, 1, 12);
  // Funded later: the first period starts from 0, then 1,000 -> 1,100 over a year.
  const auto funded = compute({checkin("a", 0, start), checkin("b", 1000, start + 10 * kDayMs),
                               checkin("c", 1100, start + 10 * kDayMs + qint64(365.25 * kDayMs))},
                              {{1000, start + 5 * kDayMs}});
  ASSERT_EQ(funded.monthly.size(), 2u);
  EXPECT_EQ(funded.monthly[0].pct, 0);
  EXPECT_NEAR(funded.monthly[1].pct, 10, 1e-9);
  ASSERT_TRUE(funded.annualized);
  // The factor is 1.10 only, spread over the whole history.
  EXPECT_NEAR(*funded.annualized, std::pow(1.10, 365.25 / (10 + 365.25)) - 1, 1e-12);
  EXPECT_EQ(funded.positiveMonths, 1);
  EXPECT_EQ(funded.negativeMonths, 0);

  const auto neverFunded =
      compute({checkin("a", 0, start), checkin("b", 0, start + 200 * kDayMs), checkin("c", 500, start + 400 * kDayMs)});
  EXPECT_EQ(neverFunded.monthly.size(), 2u);
  EXPECT_FALSE(neverFunded.annualized);
  EXPECT_EQ(neverFunded.positiveMonths, 0);
}

TEST(InvestmentPerformance, AnnualisedOnlyFrom180DaysOfHistory) {
  const qint64 start = localMs(2024, 1, 1, 12);
  struct Case {
    const char* name;
    double days;
    std::optional<double> annualized;
  } cases[] = {
      {"179.9 days", 179.9, std::nullopt},
      {"exactly 180 days", 180, std::pow(1.10, 365.25 / 180) - 1},
      {"182.625 days", 182.625, 0.21},
      {"365.25 days", 365.25, 0.10},
  };
  for (const Case& c : cases) {
    const auto d = compute({checkin("a", 1000, start), checkin("b", 1100, start + qint64(c.days * kDayMs))});
    ASSERT_EQ(bool(d.annualized), bool(c.annualized)) << c.name;
    if (c.annualized) {
      EXPECT_NEAR(*d.annualized, *c.annualized, 1e-9) << c.name;
    }
  }
  // A factor that is not above 0 gives none.
  EXPECT_FALSE(compute({checkin("a", 1000, start), checkin("b", 0, start + 400 * kDayMs)},
                       {{100, start + 10 * kDayMs}})
                   .annualized);
}

TEST(InvestmentPerformance, BestPeriodAndCounts) {
  const std::vector<InvestmentSnapshot> snapshots = {
      checkin("a", 1000, localMs(2025, 1, 1, 12)), checkin("b", 1100, localMs(2025, 2, 1, 12)),  // +10%
      checkin("c", 1000, localMs(2025, 3, 3, 12)),                                              // -9.1%
      checkin("d", 1100, localMs(2025, 4, 1, 12)),                                              // +10%, a tie
      checkin("e", 1100, localMs(2025, 5, 1, 12)),                                              // 0
  };
  const auto d = compute(snapshots);
  ASSERT_EQ(d.monthly.size(), 4u);
  EXPECT_NEAR(*d.bestMonthPct, 10, 1e-9);
  EXPECT_EQ(d.bestMonthLabel, QString("Feb 2025"));  // the earlier of the two
  EXPECT_EQ(d.positiveMonths, 2);
  EXPECT_EQ(d.negativeMonths, 1);

  const auto single = compute({checkin("a", 1000, localMs(2025, 1, 1, 12))});
  EXPECT_TRUE(single.monthly.empty());
  EXPECT_FALSE(single.annualized);
  EXPECT_FALSE(single.bestMonthPct);
  EXPECT_FALSE(single.bestMonthLabel);
  EXPECT_EQ(single.positiveMonths + single.negativeMonths, 0);
}

TEST(InvestmentPerformance, SourcesOfMoneyAndTotals) {
  const qint64 day = localMs(2025, 3, 1, 12);
  const std::vector<Expense> contributions = {
      myPart("m", 300, day), matchPart("e", 150, day),
      contribution("b", 100, day, {}, QString("chk"), QString("pending")),
      contribution("mb", 40, day, kMyContributionNote, QString("chk")),  // a bank payment, whatever its note
      contribution("x", 70, day),                                         // neither: counted nowhere
  };
  const std::vector<InvestmentFlow> flows = {{100, day}, {-200, day}, {-50, day + 1}};
  const auto d = InvestmentPerformanceData::compute(contributions, flows, {}, 1500, 1000);
  EXPECT_DOUBLE_EQ(d.payrollContributions, 300);
  EXPECT_DOUBLE_EQ(d.employerMatch, 150);
  EXPECT_DOUBLE_EQ(d.bankTransfers, 140);
  EXPECT_DOUBLE_EQ(d.withdrawn, 250);
  EXPECT_DOUBLE_EQ(d.netPutIn, 1000);
  EXPECT_DOUBLE_EQ(d.marketGain, 500);
  EXPECT_DOUBLE_EQ(d.totalReturnPct, 50);

  struct Base {
    double current, netPutIn, gain;
  } bases[] = {{500, 0, 500}, {300, -200, 500}};
  for (const Base& b : bases) {
    const auto z = compute({}, {}, b.current, b.netPutIn);
    EXPECT_EQ(z.totalReturnPct, 0) << b.netPutIn;
    EXPECT_DOUBLE_EQ(z.marketGain, b.gain) << b.netPutIn;
  }
}

}  // namespace
}  // namespace cw::test
