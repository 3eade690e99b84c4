#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "features/ai/finance_builder/models/builder_session.h"

namespace cw {

enum class SidebarStepStatus { done, active, upcoming };
enum class SidebarStage { documents, accountSetup, incomeSetup, patterns, review };

// One stage of the builder's progress column.
struct SidebarStep {
  SidebarStage stage = SidebarStage::documents;
  QString label;
  SidebarStepStatus status = SidebarStepStatus::upcoming;
  std::optional<SessionStep> tapTarget;  // done stages only: their first step
  bool hasAlert = false;
  bool operator==(const SidebarStep&) const = default;
};

// Done after the stage's last step (tapping goes back to its first), upcoming
// before its first, else active.
SidebarStep makeSidebarStep(SidebarStage stage, const QString& label, SessionStep first, SessionStep last,
                            SessionStep current, bool hasAlert = false);

// The shown stages in order for the session (may be null) at that step.
std::vector<SidebarStep> builderSidebarSteps(const BuilderSession* session, SessionStep current);

// "No data yet", "1 record", "n records".
QString completenessCountText(int records);
// Records over 12, at most 1.
double completenessFraction(int records);

}  // namespace cw
