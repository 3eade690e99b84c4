#include "features/ai/finance_builder/data/finance_builder_analysis.h"
#include "features/ai/finance_builder/data/paycheck_candidates.h"
#include "features/ai/finance_builder/data/review_groups.h"
#include "features/ai/finance_builder/finance_builder_provider.h"

// Session analyses of the provider: paycheck candidates, pattern detection
// with its clarification questions, stripping the single transactions,
// review groups and the completeness of the stored profile. The analyses
// themselves are plain functions over the session (data/); these members
// add the notification and the saves of the step machine.

namespace cw {

namespace {

// Stores a value into the candidate with the id and notifies; nothing (and
// no notification) for an unknown id or without a session.
template <class Set>
void editPaycheckCandidate(FinanceBuilderProvider& provider, const QString& candidateId, Set set) {
  BuilderSession* session = provider.session();
  if (!session) return;
  PaycheckCandidate* candidate = session->paycheckCandidate(candidateId);
  if (!candidate) return;
  set(*candidate);
  provider.notifyListeners();
}

}  // namespace

// Paycheck candidates ------------------------------------------------------------

std::vector<PaycheckCandidate> FinanceBuilderProvider::_buildPaycheckCandidates(const BuilderSession& session) const {
  return buildPaycheckCandidates(session);
}

void FinanceBuilderProvider::setPaycheckSource(const QString& candidateId, const QString& source) {
  editPaycheckCandidate(*this, candidateId, [&](PaycheckCandidate& c) { c.source = source; });
}

void FinanceBuilderProvider::setPaycheckNet(const QString& candidateId, double net) {
  editPaycheckCandidate(*this, candidateId, [&](PaycheckCandidate& c) { c.typicalNet = net; });
}

void FinanceBuilderProvider::setPaycheckGross(const QString& candidateId, double gross) {
  editPaycheckCandidate(*this, candidateId, [&](PaycheckCandidate& c) { c.typicalGross = gross; });
}

void FinanceBuilderProvider::setPaycheckFrequency(const QString& candidateId, const QString& frequency) {
  editPaycheckCandidate(*this, candidateId, [&](PaycheckCandidate& c) { c.detectedFrequency = frequency; });
}

void FinanceBuilderProvider::setPaycheckIncomeType(const QString& candidateId, const QString& incomeType) {
  editPaycheckCandidate(*this, candidateId, [&](PaycheckCandidate& c) { c.incomeType = incomeType; });
}

void FinanceBuilderProvider::setPaycheckPresetName(const QString& candidateId, const QString& presetName) {
  editPaycheckCandidate(*this, candidateId, [&](PaycheckCandidate& c) { c.presetName = presetName; });
}

void FinanceBuilderProvider::setPaycheckCreatePreset(const QString& candidateId, bool createPreset) {
  editPaycheckCandidate(*this, candidateId, [&](PaycheckCandidate& c) { c.createPreset = createPreset; });
}

void FinanceBuilderProvider::setPaycheckIsPaycheck(const QString& candidateId, bool isPaycheck) {
  editPaycheckCandidate(*this, candidateId, [&](PaycheckCandidate& c) { c.isPaycheck = isPaycheck; });
}

// The list setters copy first: the items may come from the candidate's own list.
void FinanceBuilderProvider::setPaycheckSplits(const QString& candidateId, const std::vector<AiSplit>& splits) {
  editPaycheckCandidate(*this, candidateId, [items = splits](PaycheckCandidate& c) { c.splits.assign(items.begin(), items.end()); });
}

void FinanceBuilderProvider::setPaycheckDeductions(const QString& candidateId,
                                                   const std::vector<AiDeduction>& deductions) {
  editPaycheckCandidate(*this, candidateId,
                [items = deductions](PaycheckCandidate& c) { c.deductions.assign(items.begin(), items.end()); });
}

void FinanceBuilderProvider::setPaycheckInvContribs(const QString& candidateId,
                                                    const std::vector<AiInvContrib>& invContribs) {
  editPaycheckCandidate(*this, candidateId,
                [items = invContribs](PaycheckCandidate& c) { c.invContribs.assign(items.begin(), items.end()); });
}

void FinanceBuilderProvider::confirmPaycheckReviewAndProceed() {
  if (!session_) return;
  _runPatternDetection();
  proceedAfterPatternDetection();
  notifyListeners();
  saveBuilderSession();
}

void FinanceBuilderProvider::skipPaycheckReview() {
  if (!session_) return;
  _runPatternDetection();
  proceedAfterPatternDetection();
  notifyListeners();
}

// Patterns and clarification ------------------------------------------------------

void FinanceBuilderProvider::_runPatternDetection() {
  if (session_) runPatternDetection(*session_);
}

void FinanceBuilderProvider::_stripIndividualTransactions() {
  if (session_) stripIndividualTransactions(*session_);
}

void FinanceBuilderProvider::removePattern(const QString& patternId) {
  if (!session_ || !removePatternFromSession(*session_, patternId)) return;
  notifyListeners();
}

void FinanceBuilderProvider::advanceFromClarification() {
  _stripIndividualTransactions();
  step_ = SessionStep::review;
  notifyListeners();
  saveBuilderSession();
}

// Review groups and completeness ---------------------------------------------------

std::vector<ReviewAccountGroup> FinanceBuilderProvider::buildReviewGroups(
    const std::vector<ParsedActionPtr>& mergedActions, const std::vector<DiscoveredAccount>& discoveredAccounts,
    const std::vector<DuplicatePair>& duplicatePairs, const StoredAccountLists& stored) const {
  return cw::buildReviewGroups(mergedActions, discoveredAccounts, duplicatePairs, stored);
}

void FinanceBuilderProvider::toggleGroupActions(const std::vector<int>& positions, bool value) {
  if (!session_) return;
  setCheckedAt(session_->checked, positions, value);
  notifyListeners();
}

std::vector<AccountCompleteness> FinanceBuilderProvider::buildCompletenessData() const {
  return loadCompletenessData(database_);
}

}  // namespace cw
