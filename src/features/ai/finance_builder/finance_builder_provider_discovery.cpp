/*
 * Moves a builder session from the queue through the database duplicate check and account
 * discovery to the paycheck step or pattern detection. The duplicate check either stops at a
 * review of its candidates or, when it finds none, goes straight on to discovery; leaving that
 * review first drops the actions the user chose not to import. The steps work on the shared
 * session_, where mergedActions and checked run parallel by position, so a removal from one must
 * be made in the other. The small setters edit discovered accounts between discovery and its
 * confirmation, and applying the session later reads those values.
 */
#include <algorithm>
#include <functional>

#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/finance_builder/data/account_discovery.h"
#include "features/ai/finance_builder/data/db_duplicate_check.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/models/duplicate_detection.h"

// Leaving the queue: the database duplicate check with the user's decisions,
// then account discovery with the step screen's edits, and leaving
// discovery. The analyses are plain functions under data/; these members add
// the notifications and the step machine.

namespace cw {

namespace {

// Stores a value into the discovered account with the id and notifies;
// nothing (and no notification) for an unknown id or without a session.
template <class Set>
void editDiscovered(FinanceBuilderProvider& provider, const QString& discoveryId, Set set) {
  BuilderSession* session = provider.session();
  if (!session) return;
  DiscoveredAccount* account = session->discoveredAccount(discoveryId);
  if (!account) return;
  set(*account);
  // Sent after the edit, so listeners read the new value. The account pointer is not used past
  // this point, since a listener may change the list it points into.
  provider.notifyListeners();
}

}  // namespace

// Database duplicate check -----------------------------------------------------------

void FinanceBuilderProvider::proceedFromQueue() {
  if (!session_) return;
  // Replaces earlier candidates together with the decisions made on them. If the read throws,
  // step_ has not moved yet.
  _runDbDuplicateCheck(*session_);
  if (!session_->dbDuplicates.empty()) {
    step_ = SessionStep::dbDuplicateReview;
    notifyListeners();
    return;
  }
  _proceedToAccountDiscovery();
}

void FinanceBuilderProvider::_runDbDuplicateCheck(BuilderSession& session) {
  // Read first: a failed read leaves the earlier candidates as they were.
  std::vector<DbDuplicateCandidate> candidates = db_duplicate_check::runCheck(database_, session.mergedActions);
  session.dbDuplicates = std::move(candidates);
  // The new candidates hold positions in the current mergedActions, so their removals are due
  // again.
  session.dbDuplicateRemovalsDone = false;
}

void FinanceBuilderProvider::setAllDbDuplicateDecisions(DbDuplicateDecision decision) {
  if (!session_) return;
  for (auto& c : session_->dbDuplicates) c.decision = decision;
  notifyListeners();
}

// Matches the label exactly and overwrites decisions made one by one within the group; an unknown
// label changes nothing but still notifies.
void FinanceBuilderProvider::setGroupDbDuplicateDecisions(const QString& groupLabel, DbDuplicateDecision decision) {
  if (!session_) return;
  for (auto& c : session_->dbDuplicates)
    if (c.groupLabel == groupLabel) c.decision = decision;
  notifyListeners();
}

// The index is a position in dbDuplicates, not the candidate's actionIndex into mergedActions. Out
// of range, nothing is stored, yet listeners are still notified.
void FinanceBuilderProvider::setDbDuplicateDecision(int candidateIndex, DbDuplicateDecision decision) {
  if (session_ && candidateIndex >= 0 && candidateIndex < static_cast<int>(session_->dbDuplicates.size()))
    session_->dbDuplicates[size_t(candidateIndex)].decision = decision;
  notifyListeners();
}

void FinanceBuilderProvider::proceedFromDbDuplicateReview() {
  if (!session_) return;
  BuilderSession& s = *session_;
  // Once per check: after a failed discovery a second Continue would
  // otherwise remove the actions that moved into the stale positions.
  if (!s.dbDuplicateRemovalsDone) {
    // Every decision other than importIt drops the action.
    std::vector<int> positions;
    for (const auto& c : s.dbDuplicates)
      if (c.decision != DbDuplicateDecision::importIt) positions.push_back(c.actionIndex);
    // Highest position first, so an erase never shifts one still to come. With positions 1 and 3,
    // erasing 3 and then 1 hits the intended actions; erasing 1 first would move the action at 3
    // down to 2, and the second erase would take its neighbour.
    std::sort(positions.begin(), positions.end(), std::greater<>());
    for (int p : positions) {
      if (p < 0) continue;
      if (p < int(s.mergedActions.size())) s.mergedActions.erase(s.mergedActions.begin() + p);
      // Has its own bound because checked may be shorter than mergedActions.
      if (p < int(s.checked.size())) s.checked.erase(s.checked.begin() + p);
    }
    // Decisions changed after this no longer affect mergedActions until a new check clears the
    // flag.
    s.dbDuplicateRemovalsDone = true;
  }
  _proceedToAccountDiscovery();
}

void FinanceBuilderProvider::_proceedToAccountDiscovery() {
  if (!session_) return;
  BuilderSession& s = *session_;
  // Must run before the loop below, while the card profile actions are still in the list. If it
  // throws, neither step_ nor the discovered accounts change, but duplicates already removed stay
  // removed.
  _runAccountDiscovery(s);
  _propagatePrimaryToSubscriptions(s);
  // The card profiles were consumed by discovery.
  for (int i = int(s.mergedActions.size()) - 1; i >= 0; --i) {
    if (!actionAs<AddCreditCardProfileAction>(s.mergedActions[size_t(i)].get())) continue;
    s.mergedActions.erase(s.mergedActions.begin() + i);
    if (i < int(s.checked.size())) s.checked.erase(s.checked.begin() + i);
  }
  constexpr size_t kWideWindowDocuments = 6;
  // Runs after the removals, so pairs are sought among the remaining actions only. The flag is
  // false for 6 documents and true from 7 on.
  s.duplicatePairs = duplicate_detection::detectDuplicates(s.mergedActions, s.documents.size() > kWideWindowDocuments);
  step_ = SessionStep::accountDiscovery;
  notifyListeners();
}

// Account discovery ---------------------------------------------------------------------

void FinanceBuilderProvider::_runAccountDiscovery(BuilderSession& session) {
  // Every read (institutions included) finishes before the session changes.
  std::vector<DiscoveredAccount> accounts = account_discovery::runDiscovery(database_, session);
  session.discoveredAccounts = std::move(accounts);
}

void FinanceBuilderProvider::_propagatePrimaryToSubscriptions(BuilderSession& session) {
  account_discovery::propagatePrimaryToSubscriptions(session);
}

void FinanceBuilderProvider::confirmDiscoveryAndProceed() {
  if (!session_) return;
  // On the interview path the candidates already in the session are kept instead of being rebuilt.
  if (!session_->interviewPath) session_->paycheckCandidates = _buildPaycheckCandidates(*session_);
  if (!session_->paycheckCandidates.empty()) {
    step_ = SessionStep::paycheckReview;
  } else {
    // Without candidates there is nothing to show in the paycheck step, so it is skipped and
    // detection runs at once.
    _runPatternDetection();
    proceedAfterPatternDetection();
  }
  notifyListeners();
  saveBuilderSession();
}

void FinanceBuilderProvider::addManualDiscovery(const DiscoveredAccount& account) {
  // Growing the list can move its entries, so pointers obtained earlier from discoveredAccount()
  // must not be kept across this call.
  if (session_) session_->discoveredAccounts.push_back(account);
  notifyListeners();
}

void FinanceBuilderProvider::removeDiscoveredAccount(const QString& discoveryId) {
  if (session_) {
    auto& list = session_->discoveredAccounts;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const DiscoveredAccount& a) { return a.discoveryId == discoveryId; }),
               list.end());
  }
  notifyListeners();
}

void FinanceBuilderProvider::markDiscoveryConfigured(const QString& discoveryId) {
  editDiscovered(*this, discoveryId, [](DiscoveredAccount& a) { a.isConfigured = true; });
}

void FinanceBuilderProvider::setDiscoveryPrimary(const QString& discoveryId, bool isPrimary) {
  // Checked before any flag is cleared: an unknown id would otherwise leave no bank account
  // primary.
  if (!session_ || !session_->discoveredAccount(discoveryId)) return;
  // At most one bank account stays primary, so setting B clears A. Passing false clears only the
  // named account and promotes no other.
  if (isPrimary)
    for (auto& a : session_->discoveredAccounts)
      if (a.accountType == QLatin1String("bank")) a.isPrimary = false;
  session_->discoveredAccount(discoveryId)->isPrimary = isPrimary;
  notifyListeners();
}

void FinanceBuilderProvider::setDiscoveryName(const QString& discoveryId, const QString& name) {
  editDiscovered(*this, discoveryId, [&](DiscoveredAccount& a) { a.suggestedName = name; });
}

void FinanceBuilderProvider::setDiscoveryAccountType(const QString& discoveryId, const QString& accountType) {
  // Applying creates rows for "bank", "credit_card", "investment" and "loan"; an account with
  // another type is skipped.
  editDiscovered(*this, discoveryId, [&](DiscoveredAccount& a) { a.accountType = accountType; });
}

void FinanceBuilderProvider::setDiscoveryInstitution(const QString& discoveryId,
                                                     const std::optional<QString>& institution) {
  editDiscovered(*this, discoveryId, [&](DiscoveredAccount& a) { a.institution = institution; });
}

void FinanceBuilderProvider::setDiscoveryInstitutionId(const QString& discoveryId,
                                                       const std::optional<QString>& institutionId) {
  editDiscovered(*this, discoveryId, [&](DiscoveredAccount& a) { a.institutionId = institutionId; });
}

void FinanceBuilderProvider::setDiscoverySubtype(const QString& discoveryId, const std::optional<QString>& subtype) {
  // Left empty, applying uses "checking" for a bank account and "brokerage" for an investment;
  // "401k" on an investment also turns on its 401k tracking.
  editDiscovered(*this, discoveryId, [&](DiscoveredAccount& a) { a.bankAccountSubtype = subtype; });
}

void FinanceBuilderProvider::setDiscoveryBalance(const QString& discoveryId, std::optional<double> balance) {
  // Without a balance, bank and investment accounts get no snapshot, while a loan is stored with
  // 0.
  editDiscovered(*this, discoveryId, [&](DiscoveredAccount& a) { a.currentBalance = balance; });
}

void FinanceBuilderProvider::setDiscoveryApy(const QString& discoveryId, std::optional<double> apy) {
  editDiscovered(*this, discoveryId, [&](DiscoveredAccount& a) { a.apy = apy; });
}

void FinanceBuilderProvider::setDiscoveryApr(const QString& discoveryId, std::optional<double> apr) {
  // Held in percent: applying divides by 100 for cards and loans, so 19.5 is stored as 0.195. The
  // apy above is passed on undivided.
  editDiscovered(*this, discoveryId, [&](DiscoveredAccount& a) { a.apr = apr; });
}

void FinanceBuilderProvider::setDiscoveryDueDay(const QString& discoveryId, std::optional<int> dueDay) {
  editDiscovered(*this, discoveryId, [&](DiscoveredAccount& a) { a.dueDay = dueDay; });
}

void FinanceBuilderProvider::setDiscoveryStatementDay(const QString& discoveryId, std::optional<int> statementDay) {
  editDiscovered(*this, discoveryId, [&](DiscoveredAccount& a) { a.statementDay = statementDay; });
}

void FinanceBuilderProvider::setDiscoveryCreditLimit(const QString& discoveryId, std::optional<double> creditLimit) {
  editDiscovered(*this, discoveryId, [&](DiscoveredAccount& a) { a.creditLimit = creditLimit; });
}

void FinanceBuilderProvider::setDiscoveryLastFour(const QString& discoveryId, const std::optional<QString>& lastFour) {
  editDiscovered(*this, discoveryId, [&](DiscoveredAccount& a) { a.lastFour = lastFour; });
}

void FinanceBuilderProvider::setDiscoveryCardNetwork(const QString& discoveryId,
                                                     const std::optional<QString>& cardNetwork) {
  editDiscovered(*this, discoveryId, [&](DiscoveredAccount& a) { a.cardNetwork = cardNetwork; });
}

void FinanceBuilderProvider::setDiscoveryMonthlyPayment(const QString& discoveryId,
                                                        std::optional<double> monthlyPayment) {
  editDiscovered(*this, discoveryId, [&](DiscoveredAccount& a) { a.monthlyPayment = monthlyPayment; });
}

void FinanceBuilderProvider::setDiscoveryOriginalPrincipal(const QString& discoveryId,
                                                           std::optional<double> originalPrincipal) {
  // When empty, applying takes the current balance as the loan's principal, or 0 if that is
  // missing too.
  editDiscovered(*this, discoveryId, [&](DiscoveredAccount& a) { a.originalPrincipal = originalPrincipal; });
}

void FinanceBuilderProvider::setDiscoveryTotalContributions(const QString& discoveryId,
                                                            std::optional<double> totalContributions) {
  // Applying stores a missing value as 0.
  editDiscovered(*this, discoveryId, [&](DiscoveredAccount& a) { a.totalContributions = totalContributions; });
}

void FinanceBuilderProvider::notifyIssuesChanged() { notifyListeners(); }

}  // namespace cw
