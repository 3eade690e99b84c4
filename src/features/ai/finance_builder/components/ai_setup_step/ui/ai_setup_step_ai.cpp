/*
 * Connects the step's empty callbacks to an InterviewAi, and gives that object a host through
 * which it redraws, saves and reports back to the step.
 */
#include "features/ai/finance_builder/components/ai_setup_step/interview_ai.h"
#include "features/ai/finance_builder/components/ai_setup_step/ui/ai_setup_step.h"
#include "shared/widgets/error_snackbar.h"

namespace cw {

void AiSetupStep::plugInterviewAi() {
  model_.isDraftComplete = [](const AiDraft& d) { return isDraftComplete(d); };
  // Without a provider the three model callbacks stay empty, so callers test them before use; the
  // completeness check still works because it is set first.
  if (!options_.provider) return;
  InterviewAiHost host;
  host.shown = [this] { return !left_; };
  host.refresh = [this] { rebuild(); };
  host.saveLater = [this] { changed(); };
  host.snack = [this](const QString& text, int ms) { Snackbar::show(this, text, ms); };
  host.debugLog = [this](const QString& label, const QString& answer) { debugLog(label, answer); };
  host.clearStored = [this] { store_->clear(); };
  host.onComplete = [this] {
    if (options_.onComplete) options_.onComplete();
  };
  auto* ai = new InterviewAi(model_, *options_.provider, std::move(host), this);
  generateDraftsForTab = [ai](int tab, bool fromDetails) { ai->generateDraftsForTab(tab, fromDetails); };
  buildProfile = [ai] { ai->buildProfile(); };
  fetchCardRewards = [ai](int tab) { ai->fetchCardRewards(tab); };
}

}  // namespace cw
