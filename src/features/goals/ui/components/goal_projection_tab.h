#pragma once

#include <QWidget>

namespace cw {

class GoalPageProvider;
class CompoundInterestCard;
class HysaProjectionPanel;

// The Projection tab of a goal on a bank account with an APY above 0: the
// compound growth card while the goal is open, then the projection panel.
// Reads the view-model once; the page rebuilds it on changes.
class GoalProjectionTab : public QWidget {
  Q_OBJECT
 public:
  explicit GoalProjectionTab(const GoalPageProvider& provider, QWidget* parent = nullptr);

  CompoundInterestCard* compoundCard() const { return card_; }  // none once reached
  QString reachedText() const;                                   // empty while open
  HysaProjectionPanel* panel() const { return panel_; }

 private:
  CompoundInterestCard* card_ = nullptr;
  class QLabel* reached_ = nullptr;
  HysaProjectionPanel* panel_ = nullptr;
};

}  // namespace cw
