#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "features/investments/investment_page_logic.h"
#include "shared/widgets/chart_rules.h"

class QScatterSeries;

namespace cw {

// Balance history of check-ins, with a running total of the money put in
// when there are flows. Hover reports the touched check-in to the owner.
class InvestmentJourneyChart : public QWidget {
  Q_OBJECT
 public:
  struct Data {
    std::vector<qint64> dates;          // oldest first
    std::vector<ChartPoint> values;     // (i, balance)
    std::vector<ChartPoint> running;    // empty without flows
    ChartRange range;
  };
  using SelectFn = std::function<void(std::optional<int>)>;

  InvestmentJourneyChart(const std::vector<InvestmentSnapshot>& newestFirst, std::optional<int> highlighted,
                         SelectFn onSelect, const std::vector<InvestmentFlow>& flows, QWidget* parent = nullptr);

  // The running line adds the flows in (previous, this] check-in; flows after
  // the last check-in are left out. The range follows the balances only.
  static Data buildData(const std::vector<InvestmentSnapshot>& newestFirst, const std::vector<InvestmentFlow>& flows);
  static QString tooltip(const Data& data, int index);
  // Hover on a point reports it; leaving or lifting reports none.
  void reportHover(std::optional<int> index);
  void reportRelease();
  // Redraws the check-in dots with a new highlighted one.
  void setHighlighted(std::optional<int> index);
  std::optional<int> highlighted() const { return highlighted_; }

 private:
  SelectFn onSelect_;
  Data data_;
  std::optional<int> highlighted_;
  QScatterSeries* dots_ = nullptr;
  QScatterSeries* ring_ = nullptr;
};

}  // namespace cw
