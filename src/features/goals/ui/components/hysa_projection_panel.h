#pragma once

#include <QWidget>
#include <vector>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/models/monthly_net.h"
#include "features/goals/goal_projection_logic.h"

namespace cw {

class HysaBalanceChart;
class HysaProjectionTable;

// Four tiles: the first month's and the year's interest, the rule-of-72
// doubling time and the year's contributions.
class HysaSummaryStrip : public QWidget {
  Q_OBJECT
 public:
  HysaSummaryStrip(double apyPercent, double monthlyContribution, const std::vector<MonthProjection>& months,
                   QWidget* parent = nullptr);
  // The value text of the tile with that label.
  QString valueOf(const QString& label) const;
};

// The interest each recent month earned beside what the APY gives on the
// balance recorded for it (the last six months at most).
class ActualVsProjectedInterest : public QWidget {
  Q_OBJECT
 public:
  ActualVsProjectedInterest(const std::vector<MonthlyNet>& monthlyInterest,
                            const std::vector<BankSnapshotEntry>& snapshots, double apyPercent,
                            QWidget* parent = nullptr);
  int rowCount() const { return rows_; }

 private:
  int rows_ = 0;
};

// Everything of the Projection tab below its heading card. The projections
// are built from today's date when it is made.
class HysaProjectionPanel : public QWidget {
  Q_OBJECT
 public:
  HysaProjectionPanel(double currentAmount, double targetAmount, double apyPercent, double monthlyContribution,
                      const std::vector<MonthlyNet>& monthlyInterest, const std::vector<BankSnapshotEntry>& snapshots,
                      QWidget* parent = nullptr);

  HysaBalanceChart* chart() const { return chart_; }  // none without snapshots
  HysaSummaryStrip* summary() const { return summary_; }
  HysaProjectionTable* table() const { return table_; }
  ActualVsProjectedInterest* actualVsProjected() const { return actual_; }  // none without interest

 private:
  HysaBalanceChart* chart_ = nullptr;
  HysaSummaryStrip* summary_ = nullptr;
  HysaProjectionTable* table_ = nullptr;
  ActualVsProjectedInterest* actual_ = nullptr;
};

}  // namespace cw
