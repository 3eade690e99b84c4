#include "features/ai/finance_builder/finance_builder_provider.h"

// Session analyses of the provider: paycheck candidates, pattern detection
// with its clarification questions, and stripping the single transactions.

namespace cw {

// SEAM (session analyses): fills the session's detectedPatterns and
// clarificationQuestions from its merged actions and discovered accounts.
// Until the detection lands nothing is detected, so the step machine goes
// straight on to stripping and review.
void FinanceBuilderProvider::_runPatternDetection() {}

// SEAM (session analyses): removes the transactions and snapshots the final
// review no longer needs (with their flags) and empties duplicatePairs and
// detectedPatterns. Until it lands the merged actions are left as they are.
void FinanceBuilderProvider::_stripIndividualTransactions() {}

}  // namespace cw
