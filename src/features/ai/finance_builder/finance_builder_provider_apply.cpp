#include "features/ai/finance_builder/finance_builder_provider.h"

// The user's decisions the apply step acts on (and, later, applying).

namespace cw {

void FinanceBuilderProvider::resolveDuplicate(int pairIndex, DuplicateResolution resolution) {
  if (!session_) return;
  auto& pairs = session_->duplicatePairs;
  if (pairIndex < 0 || pairIndex >= static_cast<int>(pairs.size())) return;
  pairs[size_t(pairIndex)].resolution = resolution;
  notifyListeners();
}

}  // namespace cw
