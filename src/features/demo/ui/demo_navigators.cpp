/*
 * Steers the guided tour and the single running practice task by pairing changes in DemoState with
 * pushes and pops on the root AppNavigator. Control comes back through the route observer: a
 * reported push sets the tour's ring or moves the task one step on, and a reported pop can
 * complete the task. State is therefore written before the push that depends on it. While a tour
 * step asks for a goals view, the earlier view is held here and restored afterwards.
 */
#include "features/demo/ui/demo_navigators.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <utility>

#include "shared/navigation/ui/app_navigator.h"
#include "features/demo/demo_content.h"
#include "features/demo/demo_session_service.h"
#include "shared/services/demo_state.h"
#include "shared/utils/route_observers.h"
#include "shared/widgets/alert_dialog.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/widget_helpers.h"

namespace cw {

namespace {

const QString kDashboard = QStringLiteral("/dashboard");

// Tests the name only; the stop at the first route has to come from popUntil itself.
bool isDashboardOrFirst(const AppNavigator::Entry& entry) { return entry.settings.name == kDashboard; }

// Pushes "/demo/tasks" above "/dashboard" or the first route.
void showTaskListOverDashboard() {
  AppNavigator* nav = AppNavigator::root();
  if (!nav) return;
  // Popping first keeps task lists from piling up: "/dashboard", "/demo/tasks", "/x" becomes
  // "/dashboard", "/demo/tasks".
  nav->popUntil(isDashboardOrFirst);
  nav->pushNamed(QStringLiteral("/demo/tasks"));
}

}  // namespace

void popToDashboard() {
  if (AppNavigator* nav = AppNavigator::root()) nav->popUntil(isDashboardOrFirst);
}

DemoTourNavigator& DemoTourNavigator::instance() {
  // Built on the first call, which also connects it to DemoState; the observer's push handler
  // makes that call at the latest.
  static DemoTourNavigator navigator;
  return navigator;
}

DemoTourNavigator::DemoTourNavigator() {
  // Every way a step is left (next, back, skip, finish, a task, the end of
  // the demo) passes through a change of the demo state.
  QObject::connect(&DemoState::instance(), &DemoState::changed, &DemoState::instance(), [this] { syncGoalView(); });
}

void DemoTourNavigator::syncGoalView() {
  const DemoState& state = DemoState::instance();
  const auto& steps = demoTourSteps();
  std::optional<GoalListView> wanted;
  // Outside a running tour, during a task or with a step out of range, wanted stays empty and the
  // branch that restores the view is taken.
  if (state.tourActive() && !state.taskActive() && state.tourStep() >= 0 &&
      state.tourStep() < static_cast<int>(steps.size()))
    wanted = steps[static_cast<size_t>(state.tourStep())].goalView;
  AccountListStylePref& pref = AccountListStylePref::instance();
  if (wanted) {
    // Saved only once per run of asking steps. If the user had view A and two steps in a row ask
    // for B and C, the saved value stays A instead of becoming B.
    if (!goalViewBefore_) goalViewBefore_ = pref.goalView();
    if (pref.goalView() != *wanted) pref.setGoalView(*wanted);
  } else if (goalViewBefore_) {
    // The saved view is cleared before it is applied, so a nested call finds nothing left to
    // restore.
    const GoalListView before = *std::exchange(goalViewBefore_, std::nullopt);
    if (pref.goalView() != before) pref.setGoalView(before);
  }
}

void DemoTourNavigator::startTour() {
  // Drops any prefill left by an earlier run before step 1 is shown.
  DemoState::instance().clearTourPrefill();
  AppNavigator* nav = AppNavigator::root();
  if (!nav) return;
  const DemoTourStep& first = demoTourSteps().front();
  // When the caller has already pushed step 1's route, as DemoEntryScreen does, the top entry
  // matches and nothing is replaced.
  if (nav->entries().empty() || nav->entries().back().settings.name != first.route) nav->replaceNamed(first.route);
  DemoState::instance().setTourHighlight(first.highlight);
}

void DemoTourNavigator::advance() {
  DemoState& state = DemoState::instance();
  const auto& steps = demoTourSteps();
  const int next = state.tourStep() + 1;
  // With 5 steps, advancing from index 4 gives next = 5, which ends the tour instead of reading
  // past the list.
  if (next >= static_cast<int>(steps.size())) {
    finish();
    return;
  }
  const DemoTourStep& current = steps[static_cast<size_t>(state.tourStep())];
  const DemoTourStep& step = steps[static_cast<size_t>(next)];
  // Prefill and step are set before the push, because onRoutePushed compares the new route with
  // the step in DemoState; with the old step still there it would not set the new ring.
  state.setTourPrefill(step.prefill.isEmpty() ? std::nullopt : std::optional<QVariantMap>(step.prefill));
  state.setTourStep(next);
  // Two steps on one route cause no push, so no observer call would set the ring; otherwise
  // onRoutePushed does it.
  if (step.route == current.route) {
    state.setTourHighlight(step.highlight);
  } else if (AppNavigator* nav = AppNavigator::root()) {
    nav->pushNamed(step.route);
  }
}

void DemoTourNavigator::back() {
  DemoState& state = DemoState::instance();
  if (state.tourStep() <= 0) return;
  const auto& steps = demoTourSteps();
  const DemoTourStep& current = steps[static_cast<size_t>(state.tourStep())];
  const DemoTourStep& previous = steps[static_cast<size_t>(state.tourStep() - 1)];
  state.setTourPrefill(previous.prefill.isEmpty() ? std::nullopt : std::optional<QVariantMap>(previous.prefill));
  state.setTourStep(state.tourStep() - 1);
  // Mirrors advance(), which pushed one route exactly when the two steps' routes differ, so one
  // pop undoes it.
  if (previous.route != current.route) {
    if (AppNavigator* nav = AppNavigator::root()) nav->pop();
  }
  // Has to follow the pop, since the observer's popped handler clears the tour's ring.
  state.setTourHighlight(previous.highlight);
}

void DemoTourNavigator::skip() {
  // Leaves the demo session running, unlike finish(), which tears it down.
  DemoState::instance().setTourActive(false);
  popToDashboard();
}

void DemoTourNavigator::finish() {
  DemoState::instance().setTourActive(false);
  DemoSessionService::instance().teardown();
}

void DemoTourNavigator::onRoutePushed(const std::optional<QString>& name) {
  DemoState& state = DemoState::instance();
  if (!state.tourActive() || !name) return;
  const auto& steps = demoTourSteps();
  const int index = state.tourStep();
  if (index < 0 || index >= static_cast<int>(steps.size())) return;
  // A screen other than the step's own gets no ring from here.
  if (*name == steps[static_cast<size_t>(index)].route) state.setTourHighlight(steps[static_cast<size_t>(index)].highlight);
}

DemoTaskNavigator& DemoTaskNavigator::instance() {
  static DemoTaskNavigator navigator;
  return navigator;
}

void DemoTaskNavigator::startTask(const DemoTaskDefinition& task) {
  // Only the address is kept, so the definition must outlive the run; its step list must not be
  // empty.
  current_ = &task;
  const DemoTaskStep& first = task.steps.front();
  // Set before the push below, so that if step 0 waits for that very route, its report already
  // finds an active task to advance.
  DemoState::instance().setTaskActive(true, task.id, first.highlight);
  if (first.navigateTo) {
    if (AppNavigator* nav = AppNavigator::root()) nav->pushNamed(*first.navigateTo);
  }
}

void DemoTaskNavigator::onRoutePushed(const std::optional<QString>& name) {
  DemoState& state = DemoState::instance();
  if (!state.taskActive() || !current_ || !name) return;
  const size_t index = static_cast<size_t>(state.taskStep());
  // The last step cannot advance: with 3 steps, index 2 returns here, and the task ends through
  // onRoutePopped.
  if (index + 1 >= current_->steps.size()) return;
  const DemoTaskStep& step = current_->steps[index];
  if (!step.advanceOnPush || *step.advanceOnPush != *name) return;
  const DemoTaskStep& next = current_->steps[index + 1];
  // Written before the next push, whose report may enter this method again and must see the new
  // step.
  state.setTaskStep(static_cast<int>(index + 1), next.highlight);
  if (next.navigateTo) {
    if (AppNavigator* nav = AppNavigator::root()) nav->pushNamed(*next.navigateTo);
  }
}

void DemoTaskNavigator::onRoutePopped(const std::optional<QString>& name) {
  DemoState& state = DemoState::instance();
  if (!state.taskActive() || !current_ || !name) return;
  const size_t index = static_cast<size_t>(state.taskStep());
  if (index >= current_->steps.size()) return;
  const DemoTaskStep& step = current_->steps[index];
  // Not tied to the last step: a matching pop completes the task from whichever step names it.
  if (step.completeOnPop && *step.completeOnPop == *name) finishTask();
}

void DemoTaskNavigator::finishTask() {
  const DemoTaskDefinition* task = current_;
  // Cleared at once so that pushes and pops reported while the dialog is open are ignored; the
  // local copy still supplies the message.
  current_ = nullptr;
  DemoState::instance().setTaskCompleted();
  AppNavigator* nav = AppNavigator::root();
  if (!nav || !task) return;

  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("demoTaskDoneContent"));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* check = new QLabel;
  check->setPixmap(materialPixmap(MaterialIcon::CheckCircle, 48, QColor::fromRgba(0xFF16A34Au), content->devicePixelRatioF()));
  column->addWidget(check, 0, Qt::AlignHCenter);
  auto* title = makeBoldLabel(QStringLiteral("Great job!"), TextRole::TitleLarge);
  title->setObjectName(QStringLiteral("demoTaskDoneTitle"));
  column->addWidget(title, 0, Qt::AlignHCenter);
  auto* message = makeWrappedLabel(task->completionMessage, TextRole::BodyMedium);
  message->setObjectName(QStringLiteral("demoTaskDoneMessage"));
  message->setAlignment(Qt::AlignHCenter);
  column->addWidget(message);

  AlertSpec spec;
  spec.content = content;
  // Barrier and Escape are both off so that the user answers with a button, whose value decides
  // where to go next.
  spec.barrierDismissible = false;
  spec.escapeDismisses = false;
  spec.actions = {{QStringLiteral("Try Another"), ButtonVariant::Outlined, QStringLiteral("another"), QStringLiteral("demoTryAnother")},
                  {QStringLiteral("Done"), ButtonVariant::Filled, QStringLiteral("done"), QStringLiteral("demoTaskDone")}};
  ModalOverlay* dialog = showAlertDialog(nav, spec);
  QObject::connect(dialog, &ModalOverlay::finished, [](const QVariant& result) {
    // The task flag is lowered only here, after the answer; "Done" then leaves the user on the
    // current screen.
    DemoState::instance().setTaskActive(false);
    if (result.toString() == QStringLiteral("another")) showTaskListOverDashboard();
  });
}

void DemoTaskNavigator::abandonTask() {
  // Cleared before the pops below, which could otherwise match completeOnPop and report an
  // abandoned task as completed.
  current_ = nullptr;
  DemoState::instance().setTaskActive(false);
  showTaskListOverDashboard();
}

void installDemoNavigatorObserver() {
  static bool installed = false;
  // A second observer would handle each push twice and could carry a task over two steps at once.
  if (installed) return;
  installed = true;
  RouteObserver observer;
  observer.pushed = [](const std::optional<QString>& name) {
    DemoTaskNavigator::instance().onRoutePushed(name);
    DemoTourNavigator::instance().onRoutePushed(name);
  };
  observer.popped = [](const std::optional<QString>& name) {
    DemoTaskNavigator::instance().onRoutePopped(name);
    if (DemoState::instance().tourActive()) DemoState::instance().setTourHighlight(std::nullopt);
  };
  addRouteObserver(std::move(observer));
}

}  // namespace cw
