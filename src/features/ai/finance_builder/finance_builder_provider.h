#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "features/ai/data/action_plan_prompt.h"
#include "features/ai/finance_builder/models/builder_session.h"

namespace cw {

class AppDatabase;

// The change-notifying view-model of one finance-builder session: the
// current session, its step and every operation of the builder. Operations
// change the session's records in place, then emit `changed` (never after
// dispose). The session is saved only at the step transitions that say so,
// never on a plain notification; a failed save is swallowed.
//
// The methods are spread over source files by concern:
//   finance_builder_provider.cpp              start, paste, merge, discard, navigation, toggles
//   finance_builder_provider_persistence.cpp  the stored session
//   finance_builder_provider_apply.cpp        duplicate decisions (and applying)
//   finance_builder_analyses.cpp              pattern detection and stripping
//   finance_builder_queue.cpp                 the document queue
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

  // The stored session ("finance_builder_session") -------------------------------
  // Writes the step and the session; every failure is swallowed.
  void saveBuilderSession();
  // Installs the stored session and its step; false (provider untouched)
  // when nothing usable is stored or its step is intro or applied.
  bool tryResumeBuilderSession();
  // Removes the stored session; every failure is swallowed.
  void clearBuilderSession();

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
};

}  // namespace cw
