#pragma once

#include <QWidget>
#include <vector>

#include "features/investments/investment_page_logic.h"
#include "shared/widgets/chart_rules.h"

namespace cw {

// Money put in against portfolio value; the gap between them is the
// market gain.
class InvestmentDualChart : public QWidget {
  Q_OBJECT
 public:
  struct Data {
    std::vector<qint64> dates;         // oldest first
    std::vector<ChartPoint> values;    // (i, balance)
    std::vector<ChartPoint> netPutIn;  // (i, base + flows after the oldest up to i)
    ChartRange range;
    bool valueDots = false;  // only up to 12 check-ins
  };

  InvestmentDualChart(const std::vector<InvestmentSnapshot>& checkins, const std::vector<InvestmentFlow>& flows,
                      double base, QWidget* parent = nullptr);

  // Empty below 2 check-ins: nothing is drawn.
  static Data buildData(const std::vector<InvestmentSnapshot>& checkins, const std::vector<InvestmentFlow>& flows,
                        double base);
  // The value axis label: "$2.3M", "$2K", "$999".
  static QString compact(double amount);
  bool drawsChart() const { return drawn_; }

 private:
  bool drawn_ = false;
};

}  // namespace cw
