#pragma once

#include <QColor>
#include <optional>
#include <vector>

#include "features/goals/goal_projection_logic.h"
#include "shared/widgets/card_frame.h"

class QLabel;

namespace cw {

// The twelve projected months with their year totals; the first month that
// reaches a positive target carries a "Goal!" badge.
class HysaProjectionTable : public CardFrame {
  Q_OBJECT
 public:
  HysaProjectionTable(const std::vector<MonthProjection>& months, double targetAmount, QWidget* parent = nullptr);

  int rowCount() const { return int(balances_.size()); }
  QLabel* balanceLabel(int row) const { return balances_.at(size_t(row)); }
  QColor balanceColor(int row) const { return balanceColors_.at(size_t(row)); }
  std::optional<int> badgeRow() const { return badgeRow_; }

 private:
  std::vector<QLabel*> balances_;
  std::vector<QColor> balanceColors_;
  std::optional<int> badgeRow_;
};

}  // namespace cw
