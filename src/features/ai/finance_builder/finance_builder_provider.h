#pragma once

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "features/ai/data/action_plan_prompt.h"
#include "features/ai/finance_builder/models/builder_session.h"
#include "shared/services/work_under_way.h"

namespace cw {

class AppDatabase;
struct AccountCompleteness;
struct ReviewAccountGroup;
struct StoredAccountLists;
class DelaySource;
class FinanceBuilderModelCaller;

// The change-notifying view-model of one finance-builder session: the
// current session, its step and every operation of the builder. Operations
// change the session's records in place, then emit `changed` (never after
// dispose). The session is saved only at the step transitions that say so,
// never on a plain notification; a failed save is swallowed.
//
// The methods are spread over source files by concern:
//   finance_builder_provider.cpp              start, paste, merge, discard, navigation, toggles
//   finance_builder_provider_persistence.cpp  the stored session
//   finance_builder_provider_apply.cpp        duplicate decisions and applying
//   finance_builder_analyses.cpp              paychecks, patterns and stripping, review groups, completeness
//   finance_builder_queue.cpp                 the document queue
//   finance_builder_provider_discovery.cpp    database duplicate check, account discovery
class FinanceBuilderProvider : public QObject {
  Q_OBJECT
 public:
  // A document waiting to be parsed, with its bytes and the session it
  // belongs to (a replaced session still receives its documents' results).
  struct PendingDocument {
    QueuedDocumentPtr document;
    QByteArray bytes;
    BuilderSessionPtr session;
  };

  explicit FinanceBuilderProvider(AppDatabase& database, QObject* parent = nullptr);
  ~FinanceBuilderProvider() override;

  // State read by the step screens -------------------------------------------
  AppDatabase& database() const { return database_; }
  bool isDisposed() const { return isDisposed_; }
  // Null without a session. Step screens change records through the
  // operations below (a few edit a record in place where their own rules say).
  BuilderSession* session() const { return session_.get(); }
  const BuilderSessionPtr& sessionPtr() const { return session_; }
  SessionStep step() const { return step_; }
  bool isApplying() const { return isApplying_; }
  const std::optional<QString>& error() const { return error_; }
  int activeParseCount() const { return activeParseCount_; }
  bool isQueueRunning() const { return isQueueRunning_; }
  const std::vector<PendingDocument>& pendingQueue() const { return pendingQueue_; }
  const QHash<QString, QByteArray>& retainedBytes() const { return retainedBytes_; }

  // What reads a pasted answer (parseAndValidateActionPlan unless a test
  // swaps it).
  using PasteParser = std::function<ActionPlanParse(const QString&)>;
  void setPasteParser(PasteParser parser) { pasteParser_ = std::move(parser); }

  // Emits `changed` unless disposed.
  void notifyListeners();
  // Saves nothing and cancels nothing; no notification follows.
  void dispose();

  // "2024-03-05 session" for today's local date (the year unpadded).
  static QString _sessionName();

  // Core operations and the step machine ---------------------------------------
  // A fresh session at `queue`. Not saved.
  void startSession();
  // A fresh outside-chatbot session holding one finished document with the
  // given plan (no validator run), at `queue`. Not saved.
  void startWithResult(const QString& fileName, const ActionPlanResult& result);
  // Adds an outside chatbot's pasted answer as the document "Pasted JSON"
  // (filtered, then validated against its own period). Returns
  // "No active session.", the parser's message or "Could not parse JSON."
  // and changes nothing then. The step stays; not saved.
  std::optional<QString> injectPastedJson(const QString& pasted);
  // Merged actions and flags again from the documents' results, in document
  // order, and the reconciliation warnings from them.
  void _rebuildMergedActions();
  // No session, step `intro`; the stored session is removed.
  void discardSession();
  // Only back to an earlier step, then saved; anything else is ignored.
  void navigateTo(SessionStep target);
  // Flips one issue's include-anyway; an error also sets its action's flag.
  void toggleIssueIncludeAnyway(const QString& documentId, int issueIndex);
  // No discovered account is created; then clarification or review. Not saved.
  void skipDiscovery();
  // A fresh interview session at `accountDiscovery` with every action
  // checked. Saved.
  void seedFromInterviewDrafts(const std::vector<ParsedActionPtr>& actions,
                               const std::vector<DiscoveredAccount>& accounts);

  // In-session duplicates --------------------------------------------------------
  // Records the user's choice for one pair; an index outside the list does nothing.
  void resolveDuplicate(int pairIndex, DuplicateResolution resolution);

  // Paycheck candidates (finance_builder_analyses.cpp) ----------------------------
  // The candidates of the session's larger incomes by payer; reads only.
  std::vector<PaycheckCandidate> _buildPaycheckCandidates(const BuilderSession& session) const;
  // Each finds the first candidate with the id, stores the value and
  // notifies; an unknown id or no session changes nothing. None saves. The
  // list setters refill the candidate's own list.
  void setPaycheckSource(const QString& candidateId, const QString& source);
  void setPaycheckNet(const QString& candidateId, double net);
  void setPaycheckGross(const QString& candidateId, double gross);
  void setPaycheckFrequency(const QString& candidateId, const QString& frequency);
  void setPaycheckIncomeType(const QString& candidateId, const QString& incomeType);
  void setPaycheckPresetName(const QString& candidateId, const QString& presetName);
  void setPaycheckCreatePreset(const QString& candidateId, bool createPreset);
  void setPaycheckIsPaycheck(const QString& candidateId, bool isPaycheck);
  void setPaycheckSplits(const QString& candidateId, const std::vector<AiSplit>& splits);
  void setPaycheckDeductions(const QString& candidateId, const std::vector<AiDeduction>& deductions);
  void setPaycheckInvContribs(const QString& candidateId, const std::vector<AiInvContrib>& invContribs);
  // Leaving the paycheck review: pattern detection, then clarification when
  // it found work, else strip and review. Confirming saves; skipping does not.
  void confirmPaycheckReviewAndProceed();
  void skipPaycheckReview();

  // Patterns and clarification (finance_builder_analyses.cpp) -------------------
  // Drops the pattern and its actions with their flags, renumbering the
  // duplicate pairs and the other patterns. Notifies; not saved.
  void removePattern(const QString& patternId);
  // Strips the single transactions, goes to review and saves.
  void advanceFromClarification();

  // Review groups and completeness (finance_builder_analyses.cpp) ----------------
  std::vector<ReviewAccountGroup> buildReviewGroups(const std::vector<ParsedActionPtr>& mergedActions,
                                                    const std::vector<DiscoveredAccount>& discoveredAccounts,
                                                    const std::vector<DuplicatePair>& duplicatePairs,
                                                    const StoredAccountLists& stored) const;
  // A section's check box: sets the flags at the positions (lengthening the
  // flags with true first), then notifies once.
  void toggleGroupActions(const std::vector<int>& positions, bool value);
  // Each stored bank account, card and investment account with its number of
  // visible records. Throws on a database failure.
  std::vector<AccountCompleteness> buildCompletenessData() const;

  // Database duplicate check and account discovery (finance_builder_provider_discovery.cpp)
  // Each of these throws on a failed database read and then leaves the step
  // unchanged: a step screen calling one must catch.
  // "Review All": compares the merged actions with the stored records; with
  // look-alikes the step becomes dbDuplicateReview, else discovery runs and
  // the step becomes accountDiscovery. Not saved.
  void proceedFromQueue();
  // Replaces the session's database-duplicate candidates from its merged actions.
  void _runDbDuplicateCheck(BuilderSession& session);
  // Decisions of the database-duplicate review. The group and "all" forms do
  // nothing without a session; the single form notifies even then (an index
  // outside the list changes nothing).
  void setAllDbDuplicateDecisions(DbDuplicateDecision decision);
  void setGroupDbDuplicateDecisions(const QString& groupLabel, DbDuplicateDecision decision);
  void setDbDuplicateDecision(int candidateIndex, DbDuplicateDecision decision);
  // Removes every action not marked for import (once per check, even when
  // discovery then fails and Continue is pressed again), then discovery.
  void proceedFromDbDuplicateReview();
  // Rebuilds the discovered accounts from the merged actions (hand-added
  // ones are dropped); the session is untouched when a read fails.
  void _runAccountDiscovery(BuilderSession& session);
  // Subscriptions without a card or account hint get the primary account's name.
  void _propagatePrimaryToSubscriptions(BuilderSession& session);
  // Leaves discovery: paycheck review, clarification or review. Saved.
  void confirmDiscoveryAndProceed();
  // Both notify even without a session.
  void addManualDiscovery(const DiscoveredAccount& account);
  void removeDiscoveredAccount(const QString& discoveryId);
  // The setters below find the account by id, store the value (absent clears)
  // and notify; an unknown id or no session changes nothing. None saves.
  void markDiscoveryConfigured(const QString& discoveryId);
  // True first clears the primary mark of every bank account.
  void setDiscoveryPrimary(const QString& discoveryId, bool isPrimary);
  void setDiscoveryName(const QString& discoveryId, const QString& name);
  void setDiscoveryAccountType(const QString& discoveryId, const QString& accountType);
  void setDiscoveryInstitution(const QString& discoveryId, const std::optional<QString>& institution);
  void setDiscoveryInstitutionId(const QString& discoveryId, const std::optional<QString>& institutionId);
  void setDiscoverySubtype(const QString& discoveryId, const std::optional<QString>& subtype);
  void setDiscoveryBalance(const QString& discoveryId, std::optional<double> balance);
  void setDiscoveryApy(const QString& discoveryId, std::optional<double> apy);
  void setDiscoveryApr(const QString& discoveryId, std::optional<double> apr);
  void setDiscoveryDueDay(const QString& discoveryId, std::optional<int> dueDay);
  void setDiscoveryStatementDay(const QString& discoveryId, std::optional<int> statementDay);
  void setDiscoveryCreditLimit(const QString& discoveryId, std::optional<double> creditLimit);
  void setDiscoveryLastFour(const QString& discoveryId, const std::optional<QString>& lastFour);
  void setDiscoveryCardNetwork(const QString& discoveryId, const std::optional<QString>& cardNetwork);
  void setDiscoveryMonthlyPayment(const QString& discoveryId, std::optional<double> monthlyPayment);
  void setDiscoveryOriginalPrincipal(const QString& discoveryId, std::optional<double> originalPrincipal);
  void setDiscoveryTotalContributions(const QString& discoveryId, std::optional<double> totalContributions);
  // Only notifies (the review step edited validation issues).
  void notifyIssuesChanged();
  // The document queue (finance_builder_queue.cpp) --------------------------------
  // Appends a new document (status processing) and queues its bytes; at
  // most three are parsed at once, started 3 s apart. Nothing without a session.
  void addAndProcessDocument(const QByteArray& bytes, const QString& fileName);
  // Lists a picked file that is not sent (unreadable, empty, too large or
  // of the wrong kind) as a failed document with the reason. Nothing
  // without a session.
  void addRefusedDocument(const QString& fileName, const QString& reason);
  // Lists a picked file while it is still being read (status processing,
  // nothing queued) and gives its id; empty without a session. Its bytes or
  // why it is refused follow by that id.
  QString addReadingDocument(const QString& fileName);
  // The bytes of a listed document, queued as addAndProcessDocument's are.
  // Nothing once the document left the session.
  void processReadDocument(const QString& documentId, const QByteArray& bytes);
  // A listed document that is not sent fails with the reason.
  void refuseReadDocument(const QString& documentId, const QString& reason);
  // Whether "Retry" can parse the failed document again (its bytes are kept).
  bool canRetryDocument(const QString& documentId) const { return retainedBytes_.contains(documentId); }
  // One repair by the text model: null when it worked or there was nothing
  // to repair, else why not. Fails with "doc not found" for an unknown id.
  QFuture<std::optional<QString>> fixDocumentWithAi(const QString& documentId);
  // The automatic repairs again, counted from 0.
  QFuture<void> retryAutoFix(const QString& documentId);
  // A fresh parse (then the repairs) of a document whose bytes were kept
  // after it failed; nothing for one that cannot be retried.
  QFuture<void> retryDocument(const QString& documentId);
  // Drops the document, its kept bytes and its actions (every flag recomputed).
  void removeDocument(const QString& documentId);
  // The first prompt of a document: the stored accounts, the session's
  // hints and the parser prompt. Throws when the accounts cannot be read.
  QString _buildDocumentPrompt(const BuilderSession& session, const QueuedDocument& document);
  // What the queue sends with and waits on; by default the AI provider
  // service (PDF pages by the installed renderer) and timers.
  void setModelCaller(std::shared_ptr<FinanceBuilderModelCaller> caller);
  void setDelaySource(std::shared_ptr<DelaySource> delays);

  // The setup interview (finance_builder_provider_interview.cpp) ------------------
  // A text call of the interview through the queue's model caller; refused
  // as not configured at AI access level 0, before anything is sent.
  QFuture<QString> interviewCallText(const QString& prompt);
  DelaySource& interviewDelays() { return delaySource(); }

  // The stored session ("finance_builder_session") -------------------------------
  // Writes the step and the session; every failure is swallowed.
  void saveBuilderSession();
  // Installs the stored session and its step; false (provider untouched)
  // when nothing usable is stored or its step is intro or applied.
  bool tryResumeBuilderSession();
  // Removes the stored session; every failure is swallowed.
  void clearBuilderSession();

  // Applying the session (finance_builder_provider_apply.cpp) --------------------
  // Writes the new accounts with their balances (a card's as its opening
  // balance) and rates, rates for stored cards without any, paycheck presets
  // and templates, then the checked actions (a subscription once per merchant
  // and card), all in one transaction. The session's appliedCount is every
  // row created. True: step `applied`, stored session removed, one refresh
  // event. False without a session (no notification) or on any failure
  // (nothing written, ids of the attempt cleared, `error` set).
  bool applySession();
  // The positions in mergedActions that the duplicate resolutions leave out.
  static std::set<int> _buildSkipIndices(const BuilderSession& session);

 Q_SIGNALS:
  void changed();

 private:
  // Session analyses (finance_builder_analyses.cpp): pattern detection and
  // clarification questions, then stripping the single transactions the
  // final review no longer needs.
  void _runPatternDetection();
  void _stripIndividualTransactions();
  // After pattern detection: clarification when it found work, else strip
  // and review.
  void proceedAfterPatternDetection();

  void installSession(BuilderSessionPtr session, SessionStep step);

  // Discovery, card profiles out, in-session duplicates, then accountDiscovery.
  void _proceedToAccountDiscovery();

  // The document queue (finance_builder_queue.cpp).
  struct ParseRun;
  FinanceBuilderModelCaller& modelCaller();
  DelaySource& delaySource();
  // Nothing more is sent for a session that is no longer shown, or after dispose.
  bool mayCallFor(const BuilderSessionPtr& session) const;
  // The call, unless the AI access level forbids sending anything.
  QFuture<QString> gatedCall(const std::function<QFuture<QString>()>& call);
  void _enqueueProcessing(QueuedDocumentPtr document, QByteArray bytes, BuilderSessionPtr session);
  void dropAbandonedEntries();
  void _runQueue();
  void _processDoc(QueuedDocumentPtr document, QByteArray bytes, BuilderSessionPtr session,
                   std::function<void(bool)> done);
  void runParseAttempt(const std::shared_ptr<ParseRun>& run);
  void onParseAnswer(const std::shared_ptr<ParseRun>& run, const QString& answer);
  void onParseFailure(const std::shared_ptr<ParseRun>& run, std::exception_ptr error);
  void failRender(const std::shared_ptr<ParseRun>& run);
  // Marks the document failed: after the last attempt, or with `reason`
  // when no attempt can do better.
  void giveUpParse(const std::shared_ptr<ParseRun>& run, std::optional<QString> reason = std::nullopt);
  void acceptParse(const std::shared_ptr<ParseRun>& run, ActionPlanResult result, std::vector<ValidationIssue> issues,
                   const QString& answer);
  void _fixDocument(const QString& documentId, std::function<void(std::optional<QString>, bool found)> done);
  void _autoFixLoop(QueuedDocumentPtr document, std::function<void()> done);

  AppDatabase& database_;
  bool isDisposed_ = false;
  BuilderSessionPtr session_;
  SessionStep step_ = SessionStep::intro;
  bool isApplying_ = false;
  std::optional<QString> error_;
  int activeParseCount_ = 0;
  bool isQueueRunning_ = false;
  std::vector<PendingDocument> pendingQueue_;
  QHash<QString, QByteArray> retainedBytes_;  // document id -> bytes kept for a retry
  PasteParser pasteParser_ = parseAndValidateActionPlan;
  std::shared_ptr<FinanceBuilderModelCaller> modelCaller_;
  std::shared_ptr<DelaySource> delaySource_;
  // Under way while a document is read or read documents wait in the queue:
  // a lock disposes the provider (no document is sent or read on after it).
  WorkUnderWay work_;
};

}  // namespace cw
