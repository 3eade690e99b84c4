#pragma once

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

namespace cw {

class AppDatabase;

// One setup step as the progress views list it.
struct OnboardingStepInfo {
  QString key;
  QString label;
  QString route;
};

// All thirteen steps in the order they follow one another.
const std::vector<OnboardingStepInfo>& onboardingSteps();
// The step before `stepKey`; none for the first step and for keys outside the list.
std::optional<OnboardingStepInfo> previousOnboardingStep(const QString& stepKey);
// The route of a listed step, or none.
std::optional<QString> onboardingRouteOf(const QString& stepKey);

// The optional steps the financial-situation step lets the user include.
struct OptionalSteps {
  bool savingsGoals = false;
  bool loans = false;
  bool investments = false;
  bool aiSetup = false;
  bool operator==(const OptionalSteps&) const = default;
};
// Each optional step: its member in the stored choices, the step it shows
// and its toggle, in stored order.
struct OptionalStepMember {
  const char* member;
  const char* step;
  bool OptionalSteps::*on;
};
const std::vector<OptionalStepMember>& optionalStepMembers();
// {"savings_goals":…,"loans":…,"investments":…,"ai_setup":…}, in that order, no spaces.
QString encodeOptionalSteps(const OptionalSteps& steps);
// Each toggle is on exactly when its member is the value true.
OptionalSteps decodeOptionalSteps(const std::optional<QString>& json);
// Steps hidden by the stored choices: only a member present and exactly false hides.
QSet<QString> stepsHiddenByOptionalSteps(const std::optional<QString>& json);

// What the side panel shows: done flags in list order, the hidden steps and
// the done steps that were skipped (they get no done-tick).
struct ProgressPanelState {
  std::vector<bool> done;
  QSet<QString> hidden;
  QSet<QString> skipped;
};

// Steps finished by skipping them, kept apart from steps done by entering
// something: "onboarding_skipped_steps", the keys joined by commas.
QSet<QString> skippedOnboardingSteps(AppDatabase& db);
void setOnboardingStepSkipped(AppDatabase& db, const QString& stepKey, bool skipped);
// Without a session every step is pending. `securityShown` none reads the setting.
ProgressPanelState loadProgressPanelState(AppDatabase* db, const QString& currentStep,
                                          std::optional<bool> securityShown);

// What the top bar shows: the visible steps from the financial situation on
// (that first one has no route) and the current one's index among them.
struct TopBarState {
  std::vector<OnboardingStepInfo> steps;
  int currentIndex = 0;
};
TopBarState loadTopBarState(AppDatabase* db, const QString& currentStep);

// The route of the first unfinished step after `stepKey`, or "/dashboard".
QString nextUnfinishedStepRoute(AppDatabase& db, const QString& stepKey);

// The interview can start: an assistant provider is chosen and the AI
// access level is above 1 (absent or not a number counts as 1).
bool aiReadyForInterview(AppDatabase& db);

}  // namespace cw
