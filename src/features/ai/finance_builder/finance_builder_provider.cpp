/*
 * Holds the core of a builder session: starting, pasting, merging, discarding and moving between
 * steps. Finished documents each carry a plan, and _rebuildMergedActions flattens those plans into
 * mergedActions with a parallel list of checked flags, which later operations edit in place. A
 * session has to be installed before that merge, since the merge works on the current session.
 * Operations complete their changes first and notify afterwards, so listeners do not see a
 * half-built state; the ones that save do so after notifying.
 */
#include "features/ai/finance_builder/finance_builder_provider.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "features/ai/data/action_plan_prompt.h"
#include "features/ai/data/action_plan_validator.h"
#include "features/ai/data/document_rows.h"
#include "features/ai/finance_builder/models/duplicate_detection.h"

namespace cw {

namespace fb_provider_detail {

// The bound is inclusive: an action at exactly 0.7 starts checked, which complements the review
// groups' low-confidence list of values below 0.7.
constexpr double kCheckedConfidence = 0.7;

// Checked when confident (NaN is not) and no unincluded error of its own
// document names it.
bool startsChecked(const ParsedAction& action, int indexInDocument, const QueuedDocument& doc) {
  // Written as a negated >= because every ordered comparison with NaN is false; a plain "<" test
  // would let NaN pass as confident.
  if (!(action.confidence >= kCheckedConfidence)) return false;
  // Issues number actions within their own document, so the index compared here must not be a
  // merged position. Warnings do not uncheck an action.
  for (const auto& issue : doc.validationIssues)
    if (issue.severity() == ValidationSeverity::error && !issue.includeAnyway && issue.actionIndex() == indexInDocument)
      return false;
  return true;
}

}  // namespace fb_provider_detail

// The callbacks given to work_ capture this and read the session, the step and the disposed flag.
// work_ is declared as the last member, so those are constructed before it and destroyed after it;
// keep it last.
FinanceBuilderProvider::FinanceBuilderProvider(AppDatabase& database, QObject* parent)
    : QObject(parent),
      database_(database),
      work_(
          QStringLiteral("the finance builder's reading of your documents"),
          [this] {
            // A document being read, or read documents the queue holds (a
            // session is stored only once it leaves the queue).
            if (isDisposed_ || !session_) return false;
            // A document in processing counts at any step, a done one only while the step is still
            // queue.
            const auto& docs = session_->documents;
            return std::any_of(docs.begin(), docs.end(), [this](const QueuedDocumentPtr& d) {
              return d && (d->status == DocParseStatus::processing ||
                           (step_ == SessionStep::queue && d->status == DocParseStatus::done));
            });
          },
          [this] { dispose(); }) {}

FinanceBuilderProvider::~FinanceBuilderProvider() = default;

void FinanceBuilderProvider::notifyListeners() {
  if (!isDisposed_) Q_EMIT changed();
}

// Only sets the flag. The session stays readable, while notifications stop and the work check
// reports nothing under way from then on.
void FinanceBuilderProvider::dispose() { isDisposed_ = true; }

// The time comes from the shared clock function and is converted to local time, so the name
// changes at local midnight, not at UTC midnight.
QString FinanceBuilderProvider::_sessionName() {
  return builderSessionName(QDateTime::fromMSecsSinceEpoch(nowMs()).date());
}

// Neither notifies nor saves, so callers can finish filling the session first. An error left by
// the previous session is cleared.
void FinanceBuilderProvider::installSession(BuilderSessionPtr session, SessionStep step) {
  session_ = std::move(session);
  step_ = step;
  error_.reset();
}

void FinanceBuilderProvider::startSession() {
  installSession(std::make_shared<BuilderSession>(_sessionName()), SessionStep::queue);
  notifyListeners();
}

void FinanceBuilderProvider::startWithResult(const QString& fileName, const ActionPlanResult& result) {
  auto session = std::make_shared<BuilderSession>(_sessionName(), BuilderSessionPaths{.externalAiPath = true});
  session->documents.push_back(
      std::make_shared<QueuedDocument>(fileName, newSessionRecordId(), DocParseStatus::done, result));
  // Installed before the merge because _rebuildMergedActions reads session_. The document has no
  // validation issues, so confidence alone decides which actions start checked.
  installSession(std::move(session), SessionStep::queue);
  _rebuildMergedActions();
  notifyListeners();
}

// Each refusal returns before the session is touched, so a failed paste leaves documents, flags
// and step as they were.
std::optional<QString> FinanceBuilderProvider::injectPastedJson(const QString& pasted) {
  if (!session_) return QStringLiteral("No active session.");
  auto [parseError, parsed] = pasteParser_(pasted);
  if (parseError) return parseError;
  if (!parsed) return QStringLiteral("Could not parse JSON.");
  // Filtering precedes validation because issues store positions in the list they were computed
  // from. If validation ran first and filtering then dropped action 1, an issue on action 3 would
  // point one place too far.
  ActionPlanResult filtered = filterExternalAiResult(*parsed);
  const QString key = documentKey(pasted.trimmed().toUtf8());
  stampDocumentRows(filtered.actions, key);
  auto doc = std::make_shared<QueuedDocument>(QStringLiteral("Pasted JSON"), newSessionRecordId(),
                                              DocParseStatus::done, filtered);
  doc->sourceKey = key;
  doc->validationIssues = ActionPlanValidator::validate(filtered.actions, filtered.statementFrom, filtered.statementTo);
  session_->documents.push_back(std::move(doc));
  _rebuildMergedActions();
  notifyListeners();
  return std::nullopt;
}

// Flags are computed afresh, so boxes set by hand are lost, while the include-anyway marks live on
// the documents' issues and are consulted again. Actions without a document behind them, such as
// those seeded from an interview, do not survive a rebuild.
void FinanceBuilderProvider::_rebuildMergedActions() {
  if (!session_) return;
  BuilderSession& s = *session_;
  s.mergedActions.clear();
  s.checked.clear();
  for (const auto& doc : s.documents) {
    if (!doc->result) continue;
    const auto& actions = doc->result->actions;
    for (size_t i = 0; i < actions.size(); ++i) {
      s.mergedActions.push_back(actions[i]);
      // Both lists grow together, so checked[n] belongs to mergedActions[n]; a null action keeps
      // its place with a false flag. With documents of 3 and 2 actions, the last one lands at
      // merged position 4 but is judged by its own index 1.
      s.checked.push_back(actions[i] && fb_provider_detail::startsChecked(*actions[i], static_cast<int>(i), *doc));
    }
  }
  s.reconciliationWarnings = duplicate_detection::buildReconciliationWarnings(s.mergedActions);
}

void FinanceBuilderProvider::discardSession() {
  session_.reset();
  step_ = SessionStep::intro;
  error_.reset();
  // The kept bytes are keyed by document ids of the dropped session; once cleared, none of those
  // documents can be retried.
  retainedBytes_.clear();
  notifyListeners();
  clearBuilderSession();
}

void FinanceBuilderProvider::navigateTo(SessionStep target) {
  // Relies on the order of the SessionStep values, so rearranging them changes what counts as
  // going back. The current step itself is refused too.
  if (!(target < step_)) return;
  step_ = target;
  notifyListeners();
  saveBuilderSession();
}

void FinanceBuilderProvider::toggleIssueIncludeAnyway(const QString& documentId, int issueIndex) {
  if (!session_) return;
  const QueuedDocumentPtr doc = session_->document(documentId);
  if (!doc || issueIndex < 0 || issueIndex >= static_cast<int>(doc->validationIssues.size())) return;
  ValidationIssue& issue = doc->validationIssues[size_t(issueIndex)];
  issue.includeAnyway = !issue.includeAnyway;
  // A warning only flips its own mark. For an error the flag follows the mark without looking at
  // confidence: an action at 0.4 becomes checked when its error is included and unchecked when
  // that is undone.
  if (issue.severity() == ValidationSeverity::error && doc->result && issue.actionIndex() >= 0 &&
      issue.actionIndex() < int(doc->result->actions.size())) {
    // The merged list holds the document's own action objects; by the review
    // step it no longer holds every one of them, so positions are found by
    // identity, not counted from the documents.
    const ParsedActionPtr& action = doc->result->actions[size_t(issue.actionIndex())];
    const auto& merged = session_->mergedActions;
    const auto at = std::find(merged.begin(), merged.end(), action);
    const qsizetype position = at - merged.begin();
    // The flags may be shorter than the merged list, so the position is checked against them
    // separately.
    if (at != merged.end() && position < qsizetype(session_->checked.size()))
      session_->checked[size_t(position)] = issue.includeAnyway;
  }
  notifyListeners();
}

void FinanceBuilderProvider::skipDiscovery() {
  if (!session_) {
    step_ = SessionStep::review;
    notifyListeners();
    return;
  }
  // The accounts stay in the session; only their creation is switched off.
  for (auto& account : session_->discoveredAccounts) account.createIt = false;
  _runPatternDetection();
  proceedAfterPatternDetection();
  notifyListeners();
}

// Leaves notifying and saving to the caller. When clarification is due, stripping is put off until
// advanceFromClarification, so the questions are answered while the single transactions are still
// there.
void FinanceBuilderProvider::proceedAfterPatternDetection() {
  if (session_ && session_->hasClarificationWork()) {
    step_ = SessionStep::clarification;
    return;
  }
  _stripIndividualTransactions();
  step_ = SessionStep::review;
}

void FinanceBuilderProvider::seedFromInterviewDrafts(const std::vector<ParsedActionPtr>& actions,
                                                     const std::vector<DiscoveredAccount>& accounts) {
  auto session = std::make_shared<BuilderSession>(_sessionName(), BuilderSessionPaths{.interviewPath = true});
  session->discoveredAccounts = accounts;
  session->mergedActions = actions;
  // One flag per action, all true whatever the confidence, unlike actions merged from documents.
  session->checked.assign(actions.size(), true);
  installSession(std::move(session), SessionStep::accountDiscovery);
  notifyListeners();
  saveBuilderSession();
}

}  // namespace cw
