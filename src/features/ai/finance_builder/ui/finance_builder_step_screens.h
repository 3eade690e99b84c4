#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "features/ai/finance_builder/models/builder_session.h"

class QWidget;

namespace cw {

class FinanceBuilderProvider;

// What the host screen hands every screen it shows for a session.
struct BuilderStepContext {
  FinanceBuilderProvider* provider = nullptr;
  bool fromOnboarding = false;
  std::optional<QString> preselectMode;
  bool showSwitchToManualLink = false;
  // The interview's continue: the host shows the step screens from then on.
  std::function<void()> onContinue;
};

using BuilderStepFactory = std::function<QWidget*(const BuilderStepContext&)>;

// The interview shown when nothing was resumed and no result was given.
inline constexpr char kBuilderInterviewScreen[] = "AiSetupStep";

// The step -> screen table: "IntroStep", "QueueStep", "DbDuplicateReviewStep",
// "AccountDiscoveryStep", "PaycheckReviewStep", "ClarificationStep",
// "ReviewStep", "AppliedStep".
QString builderStepScreenName(SessionStep step);

// The screens register themselves by name as they are built; until then the
// host shows a placeholder page for them.
void registerBuilderStepScreen(const QString& screen, BuilderStepFactory factory);
void unregisterBuilderStepScreen(const QString& screen);
bool hasBuilderStepScreen(const QString& screen);
// The registered screen, or the placeholder page naming it.
QWidget* buildBuilderStepScreen(const QString& screen, const BuilderStepContext& context);

}  // namespace cw
