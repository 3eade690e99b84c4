#pragma once

#include <QWidget>
#include <map>
#include <utility>
#include <vector>

#include "features/investments/investment_page_logic.h"
#include "shared/widgets/chart_rules.h"

namespace cw {

// The sum of the flows of each local calendar month, keyed (year, month).
std::map<std::pair<int, int>, double> monthlyNetFlows(const std::vector<InvestmentFlow>& flows);
double monthlyNetFlowsOf(const std::map<std::pair<int, int>, double>& net, qint64 epochMs);

// Each check-in period's change split into money put in and market movement.
class InvestmentActivityChart : public QWidget {
  Q_OBJECT
 public:
  struct Group {
    QString label;  // the later check-in's "Mar '24"
    double contributed = 0;
    double market = 0;
  };

  InvestmentActivityChart(const std::vector<InvestmentSnapshot>& checkins, const std::vector<InvestmentFlow>& flows,
                          QWidget* parent = nullptr);

  // Contributed is the flows of the later check-in's calendar month (not of
  // the period); market is the rest of the change. Empty below 2 check-ins.
  static std::vector<Group> buildData(const std::vector<InvestmentSnapshot>& checkins,
                                      const std::vector<InvestmentFlow>& flows);
  static ChartRange range(const std::vector<Group>& groups);
  // `bar` 0 is the contributed bar, 1 the market bar.
  static QString tooltip(const std::vector<Group>& groups, int group, int bar);
  bool drawsChart() const { return drawn_; }

 private:
  bool drawn_ = false;
};

}  // namespace cw
