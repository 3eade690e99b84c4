#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "features/goals/savings_activity_provider.h"

class QVBoxLayout;

namespace cw {

class GoalActivityList;

// The "All activity" view of the goals list: this year's saved, withdrawn
// and net, this month's savings rate, "Add money", one ledger of every
// goal's money and the earlier savings entries apart (collapsed).
class GoalsAllActivity : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kNarrowWidth = 700;
  static constexpr int kTableWidth = 820;

  explicit GoalsAllActivity(QWidget* parent = nullptr);
  ~GoalsAllActivity() override;

  SavingsActivityProvider* provider() const { return provider_.get(); }
  GoalActivityList* ledger() const;
  GoalActivityList* earlierLedger() const;
  bool earlierExpanded() const { return earlierExpanded_; }
  void setEarlierExpanded(bool on);
  // Opens the goal page of a row that has a goal; nothing otherwise.
  void open(const GoalActivityItem& item);
  void addMoney();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void rebuild();
  bool narrowNow() const;
  QWidget* placeCard(QWidget* card);

  std::unique_ptr<SavingsActivityProvider> provider_;
  QVBoxLayout* column_;
  bool narrow_ = false;
  bool earlierExpanded_ = false;
};

}  // namespace cw
