#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "features/ai/data/action_plan_models_result.h"
#include "features/ai/finance_builder/models/builder_session.h"

namespace cw {

class AppDatabase;
class FinanceBuilderProvider;

// The page behind "/ai/finance-builder": one provider for as long as it is
// shown. With a result it starts a session from it; otherwise it resumes
// the stored session, or shows the setup interview when there is none. Then
// it shows the screen of the provider's step, built anew when the step
// changes (a step screen follows the provider's notifications itself).
// Leaving disposes the provider without saving.
class FinanceBuilderScreen : public QWidget {
  Q_OBJECT
 public:
  struct Options {
    std::optional<ActionPlanResult> result;
    std::optional<QString> fileName;
    bool fromOnboarding = false;
    std::optional<QString> preselectMode;
    bool showSwitchToManualLink = false;
  };
  enum class State { loading, interview, steps };

  FinanceBuilderScreen(AppDatabase& database, Options options, QWidget* parent = nullptr);
  ~FinanceBuilderScreen() override;

  FinanceBuilderProvider& provider() const { return *provider_; }
  State state() const { return state_; }
  // The page shown now (the spinner, the interview or a step screen).
  QWidget* content() const { return content_; }
  // The step whose screen is shown; none unless in the steps state.
  std::optional<SessionStep> shownStep() const { return shownStep_; }

 private:
  void tryResume();
  void showSteps();
  void showContent(QWidget* page);
  void onProviderChanged();

  Options options_;
  std::unique_ptr<FinanceBuilderProvider> provider_;
  State state_ = State::loading;
  QPointer<QWidget> content_;
  std::optional<SessionStep> shownStep_;
};

// Registers FinanceBuilderScreen (over the open session's database).
void registerFinanceBuilderScreen();

}  // namespace cw
