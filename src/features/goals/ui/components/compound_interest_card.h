#pragma once

#include "shared/widgets/card_frame.h"

class QLabel;

namespace cw {

// How soon contributions plus monthly compounding reach the goal, and how
// much sooner than without interest. Heads the Projection tab while the
// goal is open.
class CompoundInterestCard : public CardFrame {
  Q_OBJECT
 public:
  CompoundInterestCard(double currentAmount, double targetAmount, double apyPercent, double monthlyContribution,
                       QWidget* parent = nullptr);

  QString estimateText() const;
  QString interestText() const;
  // Empty when interest saves nothing.
  QString savesText() const;

 private:
  QLabel* estimate_ = nullptr;
  QLabel* interest_ = nullptr;
  QLabel* saves_ = nullptr;
};

}  // namespace cw
