#pragma once

#include <QString>
#include <optional>

#include "shared/services/account_list_style_pref.h"

namespace cw {

struct DemoTaskDefinition;

// Moves the guided tour between its stops on the root navigator; the step
// lives in DemoState.
class DemoTourNavigator {
 public:
  static DemoTourNavigator& instance();
  // Right after the tour flag is set: step 1 takes the entry's place
  // unreported, so its ring is set here.
  void startTour();
  void advance();
  void back();
  void skip();
  void finish();
  void onRoutePushed(const std::optional<QString>& name);

 private:
  DemoTourNavigator();
  // Shows the goals list's view the current step asks for, and puts the
  // earlier one back once no running step asks for one.
  void syncGoalView();
  std::optional<GoalListView> goalViewBefore_;
};

// Runs one practice task; its step lives in DemoState.
class DemoTaskNavigator {
 public:
  static DemoTaskNavigator& instance();
  void startTask(const DemoTaskDefinition& task);
  void onRoutePushed(const std::optional<QString>& name);
  void onRoutePopped(const std::optional<QString>& name);
  void abandonTask();
  const DemoTaskDefinition* current() const { return current_; }

 private:
  DemoTaskNavigator() = default;
  void finishTask();
  const DemoTaskDefinition* current_ = nullptr;
};

// Reports pushed routes to the tasks, then the tour; popped ones to the tasks,
// then drops the tour's ring. Installed once.
void installDemoNavigatorObserver();

// Pops until the top route is "/dashboard" or the first one.
void popToDashboard();

}  // namespace cw
