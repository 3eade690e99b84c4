#pragma once

#include <QWidget>
#include <functional>

namespace cw {

class GoalPageProvider;

// The buttons under a goal's header: Add money, Withdraw, Auto-transfer (not
// for investment goals) and Info, or Pick the account and Info for a goal
// that follows no account. infoOpen only changes the look of Info.
class GoalActions : public QWidget {
  Q_OBJECT
 public:
  GoalActions(const GoalPageProvider& provider, bool infoOpen, std::function<void()> onInfo, QWidget* parent = nullptr);
};

}  // namespace cw
