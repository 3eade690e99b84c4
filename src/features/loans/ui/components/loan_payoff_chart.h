#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "core/database/tables/loan_payments_table.h"
#include "core/database/tables/loans_table.h"
#include "features/loans/loan_payoff_logic.h"

class QBarSet;
class QChartView;
class QLabel;
class QVBoxLayout;

namespace cw {

// The payoff projection of a loan: the balance line (recorded, then
// projected at the minimum), the principal/interest bars with the touched
// bar's card, and the interest paid and still to come. Empty without points.
class LoanPayoffChart : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kBalanceHeight = 200;
  static constexpr int kBreakdownHeight = 160;

  LoanPayoffChart(const Loan& loan, const std::vector<LoanPayment>& newestFirst, QWidget* parent = nullptr);

  const std::vector<AmortPoint>& points() const { return points_; }
  std::optional<int> touchedIndex() const { return touched_; }
  // A press or hover over a bar sets it; a release or leaving clears it.
  void setTouchedIndex(std::optional<int> index);

 private:
  QWidget* buildBalanceChart();
  QWidget* buildBreakdownChart();
  void showTouched();
  void showBalanceTip(const QPointF& at, bool state);

  Loan loan_;
  std::vector<AmortPoint> points_;
  std::optional<int> touched_;
  QChartView* balanceView_ = nullptr;
  QLabel* tip_ = nullptr;
  QVBoxLayout* touchedSlot_ = nullptr;
  QBarSet* sets_[4] = {};
};

}  // namespace cw
