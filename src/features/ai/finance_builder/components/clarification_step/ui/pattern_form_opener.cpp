/*
 * Keeps one process-wide opener in a function-local static: registering replaces it, and while it
 * is empty each open request returns false without running onClosed.
 */
#include "features/ai/finance_builder/components/clarification_step/ui/pattern_form_opener.h"

namespace cw {

namespace {

PatternFormOpener& installedPatternOpener() {
  static PatternFormOpener opener;
  return opener;
}

}  // namespace

void registerPatternFormOpener(PatternFormOpener opener) { installedPatternOpener() = std::move(opener); }

bool openPatternForm(QWidget* context, const PatternFormRequest& request, std::function<void()> onClosed) {
  const PatternFormOpener& opener = installedPatternOpener();
  if (!opener) return false;
  return opener(context, request, std::move(onClosed));
}

}  // namespace cw
