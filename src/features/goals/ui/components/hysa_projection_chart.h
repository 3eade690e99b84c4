#pragma once

#include <QWidget>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "features/goals/goal_projection_logic.h"
#include "shared/widgets/card_frame.h"

class QLabel;

class QChart;
class QChartView;
class QLineSeries;

namespace cw {

// The account's recorded balances of the last 182 days and a dashed line of
// interest alone 182 days ahead, "Today" between them. Keeps no state: the
// window is taken from the clock when it is made.
class HysaBalanceChart : public QWidget {
  Q_OBJECT
 public:
  HysaBalanceChart(const std::vector<BankSnapshotEntry>& snapshots, double currentAmount, double apyPercent,
                   QWidget* parent = nullptr);

  const HysaChartData& data() const { return data_; }
  QChartView* chartView() const { return view_; }
  QLineSeries* actualSeries() const { return actual_; }
  QLineSeries* projectedSeries() const { return projected_; }
  // The hover tip; hidden when no actual point is hovered.
  QLabel* tooltip() const { return tip_; }

 private:
  void showTip(const QPointF& point, bool state);

  HysaChartData data_;
  QChartView* view_ = nullptr;
  QChart* chart_ = nullptr;
  QLineSeries* actual_ = nullptr;
  QLineSeries* projected_ = nullptr;
  QLabel* tip_ = nullptr;
};

// A short card on why the account's interest matters for the goal.
class HysaMindsetCard : public CardFrame {
  Q_OBJECT
 public:
  explicit HysaMindsetCard(QWidget* parent = nullptr);
};

}  // namespace cw
