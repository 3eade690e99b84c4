// The document queue of the finance builder: documents wait in a first-in,
// first-out queue, at most three parse-and-repair chains run at once, each
// document goes to the vision model (a PDF as its rendered pages) with up to
// three attempts, and an accepted plan with validation issues gets up to
// three repairs by the text model, each naming only issues not named before.

#include <QPointer>
#include <QPromise>
#include <algorithm>
#include <exception>

#include "core/database/app_database_daos.h"
#include "core/delay_source.h"
#include "core/error_logger.h"
#include "base/errors.h"
#include "features/ai/data/action_plan_prompt.h"
#include "features/ai/data/action_plan_validator.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/ai_provider_base.h"
#include "features/ai/data/document_rows.h"
#include "features/ai/finance_builder/data/finance_builder_ai_gate.h"
#include "features/ai/finance_builder/data/finance_builder_model_caller.h"
#include "features/ai/finance_builder/data/finance_builder_prompts.h"
#include "features/ai/finance_builder/data/validation_feedback_builder.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/models/duplicate_detection.h"
#include "platform/pdf_page_renderer.h"

namespace cw {

namespace fb_provider_detail {
// The initial checked flag of a document's action (finance_builder_provider.cpp).
bool startsChecked(const ParsedAction& action, int indexInDocument, const QueuedDocument& doc);
}  // namespace fb_provider_detail

namespace fb_queue_detail {

// A slot is held from a document's first call to its last repair, not only while it is parsed.
constexpr int kMaxActiveChains = 3;
// Wait before looking again for a free slot when all of them are taken.
constexpr int kSlotPollMs = 300;
constexpr int kStartSpacingMs = 3000;
constexpr int kRepairPauseMs = 3000;
constexpr int kParseAttempts = 3;
constexpr int kMaxRepairs = 3;

// Stands in when the parser rejects an answer without giving a reason, and is the starting error
// of a run.
const QString kSchemaFailed = QStringLiteral("Response failed schema validation");
const QString kRenderFailed = QStringLiteral("Could not render PDF pages. Try adding a screenshot instead.");
const QString kParseGaveUp = QStringLiteral("Could not parse document after 3 attempts. ");

bool isNotConfigured(std::exception_ptr error) { return isAiFailureOf<AiNotConfiguredException>(error); }

// What a failed call leaves as the last error of a parse: the message of an
// AiCallException, the text form of anything else.
QString parseCallError(std::exception_ptr error) {
  // An exception_ptr cannot be inspected directly, so it is rethrown and sorted by type here.
  try {
    std::rethrow_exception(error);
  } catch (const AiCallException& e) {
    return e.message();
  } catch (const AiServerUnreachableError& e) {
    return e.message();
  } catch (...) {
    return aiErrorText(error);
  }
}

// Only error severity sends a plan back during parsing; a plan with nothing but warnings is
// accepted and left to the repairs.
bool hasErrorIssue(const std::vector<ValidationIssue>& issues) {
  return std::any_of(issues.begin(), issues.end(),
                     [](const ValidationIssue& i) { return i.severity() == ValidationSeverity::error; });
}

// What tells one issue from another across repairs: the action index may
// move when the model rewrites the plan, the message names the action.
QString repairIssueKey(const ValidationIssue& issue) {
  // The line break keeps category and message apart within the key.
  return validationCategoryText(issue.category()) + u'\n' + issue.message();
}

// The document's issues no automatic repair has named yet.
std::vector<ValidationIssue> unaskedIssues(const QueuedDocument& doc) {
  // An empty list means every remaining issue was already put to the model, which is what ends the
  // repair loop before its count is used up.
  std::vector<ValidationIssue> out;
  for (const ValidationIssue& issue : doc.validationIssues)
    if (!doc.repairAskedIssues.contains(repairIssueKey(issue))) out.push_back(issue);
  return out;
}

std::exception_ptr docNotFound() { return std::make_exception_ptr(StateError(QStringLiteral("doc not found"))); }

// The future a retry answers with and what finishes it.
struct RetryCompletion {
  // Shared because QPromise can only be moved, while the std::function made from it must be
  // copyable. If every copy is dropped unfinished, the promise's destructor cancels the future, so
  // a waiter is not left hanging when the provider goes away in mid-chain.
  std::shared_ptr<QPromise<void>> promise = std::make_shared<QPromise<void>>();
  RetryCompletion() { promise->start(); }
  // The closure holds the promise itself, so it stays valid after this local struct has gone out
  // of scope.
  std::function<void()> finisher() const {
    return [p = promise] { p->finish(); };
  }
  QFuture<void> finishNow() {
    promise->finish();
    return promise->future();
  }
  QFuture<void> fail(std::exception_ptr error) {
    promise->setException(error);
    return finishNow();
  }
};

}  // namespace fb_queue_detail

// One parse of one document: the base prompt, the payload and the
// variables the attempts share.
struct FinanceBuilderProvider::ParseRun {
  // Callbacks hold the run by shared pointer, so document and session stay alive until the last
  // answer even when the user has removed or replaced them.
  QueuedDocumentPtr document;
  QByteArray bytes;
  BuilderSessionPtr session;
  // Ends the run towards the caller; each path that stops the run with a live provider calls it
  // once.
  std::function<void()> done;
  QString basePrompt;
  bool pages = false;
  QList<QByteArray> pageImages;
  // Attempts started so far: 0 before the first call, then 1 to 3.
  int attempt = 0;
  QString lastError = fb_queue_detail::kSchemaFailed;
  // The last text the model returned, kept across a later call that fails; unset until a first
  // answer arrives.
  std::optional<QString> lastAnswer;
  // Set only when a readable plan had validation errors, and used up by the next attempt.
  std::optional<QString> feedback;
};

FinanceBuilderModelCaller& FinanceBuilderProvider::modelCaller() {
  // Built on first use, so a caller set beforehand is used instead, and setting null brings the
  // default back. The reference is meant for immediate use, since setModelCaller may release the
  // object behind it.
  if (!modelCaller_) modelCaller_ = std::make_shared<AiServiceModelCaller>();
  return *modelCaller_;
}

DelaySource& FinanceBuilderProvider::delaySource() {
  if (!delaySource_) delaySource_ = std::make_shared<TimerDelaySource>();
  return *delaySource_;
}

void FinanceBuilderProvider::setModelCaller(std::shared_ptr<FinanceBuilderModelCaller> caller) {
  modelCaller_ = std::move(caller);
}

void FinanceBuilderProvider::setDelaySource(std::shared_ptr<DelaySource> delays) { delaySource_ = std::move(delays); }

bool FinanceBuilderProvider::mayCallFor(const BuilderSessionPtr& session) const {
  // Compares pointers, not contents: work begun for a replaced session is refused even if the new
  // one looks the same.
  return !isDisposed_ && session && session == session_;
}

// Every model call for text or vision here passes this gate. The block reason is read anew each
// time, so a changed setting takes effect on the next attempt. The callable runs before this
// returns, which is why callers may capture locals by reference; whatever it throws passes
// through, and callers turn it into a failed future.
QFuture<QString> FinanceBuilderProvider::gatedCall(const std::function<QFuture<QString>()>& call) {
  // Stopped by a lock: nothing is sent and nothing waits.
  if (isDisposed_) return canceledAiFuture<QString>();
  if (const std::optional<QString> blocked = financeBuilderAiBlockedReason(database_))
    return failedAiFuture<QString>(std::make_exception_ptr(AiNotConfiguredException(*blocked)));
  return call();
}

// Queue operations -------------------------------------------------------------

void FinanceBuilderProvider::addAndProcessDocument(const QByteArray& bytes, const QString& fileName) {
  processReadDocument(addReadingDocument(fileName), bytes);
}

void FinanceBuilderProvider::addRefusedDocument(const QString& fileName, const QString& reason) {
  refuseReadDocument(addReadingDocument(fileName), reason);
}

QString FinanceBuilderProvider::addReadingDocument(const QString& fileName) {
  // Without a session the id is empty, and the two follow-up methods then do nothing.
  if (!session_) return {};
  // The entry shows as processing before its bytes exist. It must later go to processReadDocument
  // or refuseReadDocument with the returned id, or it keeps that status.
  auto doc = std::make_shared<QueuedDocument>(fileName, newSessionRecordId(), DocParseStatus::processing);
  session_->documents.push_back(doc);
  notifyListeners();
  return doc->id;
}

void FinanceBuilderProvider::processReadDocument(const QString& documentId, const QByteArray& bytes) {
  const QueuedDocumentPtr doc = session_ ? session_->document(documentId) : nullptr;
  // The file read may end after the document was removed or refused; such a late result is
  // dropped.
  if (!doc || doc->status != DocParseStatus::processing) return;
  _enqueueProcessing(doc, bytes, session_);
}

void FinanceBuilderProvider::refuseReadDocument(const QString& documentId, const QString& reason) {
  const QueuedDocumentPtr doc = session_ ? session_->document(documentId) : nullptr;
  if (!doc || doc->status != DocParseStatus::processing) return;
  doc->status = DocParseStatus::error;
  doc->error = reason;
  notifyListeners();
}

void FinanceBuilderProvider::_enqueueProcessing(QueuedDocumentPtr document, QByteArray bytes,
                                                BuilderSessionPtr session) {
  // The session travels with the entry, so the queue can later tell whether it still belongs to
  // the one shown.
  pendingQueue_.push_back({std::move(document), std::move(bytes), std::move(session)});
  if (isQueueRunning_) return;
  // The loop takes its first entry on the next turn, so documents added
  // together are all waiting and start the full pause apart.
  isQueueRunning_ = true;
  // The timer may fire after the provider is destroyed; the QPointer is then null and the callback
  // does nothing.
  QPointer<FinanceBuilderProvider> self(this);
  delaySource().after(0, [self] {
    if (self) self->_runQueue();
  });
}

void FinanceBuilderProvider::dropAbandonedEntries() {
  // Documents of a discarded or replaced session are never sent.
  std::erase_if(pendingQueue_, [this](const PendingDocument& e) { return e.session != session_; });
}

// One step of the queue: starts at most one document, then schedules itself again. With four
// documents added together, starts fall at about 0, 3000 and 6000 ms; at 9000 ms, if all three
// slots are still taken, the fourth checks again every 300 ms until one is free.
void FinanceBuilderProvider::_runQueue() {
  using namespace fb_queue_detail;
  // Stays true while a wake-up is pending, so that _enqueueProcessing only appends and does not
  // start a second timer chain beside this one.
  isQueueRunning_ = true;
  if (isDisposed_) return;
  dropAbandonedEntries();
  if (pendingQueue_.empty()) {
    // Cleared on every exit that schedules nothing for an empty queue; otherwise the next added
    // document would wait for a wake-up that never comes.
    isQueueRunning_ = false;
    return;
  }
  QPointer<FinanceBuilderProvider> self(this);
  if (activeParseCount_ >= kMaxActiveChains) {
    delaySource().after(kSlotPollMs, [self] {
      if (self) self->_runQueue();
    });
    return;
  }
  // The entry is taken out and the slot counted before _processDoc runs, because that call can
  // finish at once, for example when the prompt cannot be built, and its callback gives the slot
  // back.
  PendingDocument entry = std::move(pendingQueue_.front());
  pendingQueue_.erase(pendingQueue_.begin());
  ++activeParseCount_;
  const QueuedDocumentPtr doc = entry.document;
  // The slot is released only after the repair loop, so repairs count towards the limit of three
  // chains.
  _processDoc(doc, std::move(entry.bytes), std::move(entry.session), [self, doc](bool completed) {
    if (!self) return;
    auto release = [self] {
      if (self) --self->activeParseCount_;
    };
    if (!completed) return release();
    self->_autoFixLoop(doc, release);
  });
  // _processDoc may have notified listeners, and those may have changed the session, so the queue
  // is filtered again before deciding whether another wake-up is needed.
  dropAbandonedEntries();
  if (pendingQueue_.empty()) {
    isQueueRunning_ = false;
    return;
  }
  delaySource().after(kStartSpacingMs, [self] {
    if (self) self->_runQueue();
  });
}

QString FinanceBuilderProvider::_buildDocumentPrompt(const BuilderSession& session, const QueuedDocument& document) {
  DocumentPromptContext context;
  for (const BankAccountWithSnapshot& account : bankAccountsDao(database_).accountsWithSnapshots())
    context.bankAccountNames.append(account.name);
  for (const CreditCard& card : creditCardsDao(database_).cards()) context.cardNames.append(card.name);
  // The note about other documents is added only once another one has a result; before that there
  // are no accounts to hint at.
  const bool otherParsed = std::any_of(session.documents.begin(), session.documents.end(), [&](const auto& d) {
    return d && d->id != document.id && d->result.has_value();
  });
  if (otherParsed) {
    const QStringList hints = duplicate_detection::extractAccountHints(session.mergedActions);
    if (!hints.isEmpty()) {
      const auto at = std::find_if(session.documents.begin(), session.documents.end(),
                                   [&](const auto& d) { return d && d->id == document.id; });
      // The position is counted from one: the document at index 1 of three is announced as 2 of 3.
      context.sessionNote = DocumentPromptContext::SessionNote{static_cast<int>(at - session.documents.begin()) + 1,
                                                               static_cast<int>(session.documents.size()), hints};
    }
  }
  return buildFinanceBuilderDocumentPrompt(context);
}

void FinanceBuilderProvider::_processDoc(QueuedDocumentPtr document, QByteArray bytes, BuilderSessionPtr session,
                                         std::function<void(bool)> done) {
  using namespace fb_queue_detail;
  // Nothing of an abandoned session is sent.
  if (!mayCallFor(session)) return done(true);
  // Images go straight to the first attempt, PDFs are rendered once and their pages reused by
  // every attempt. The callback gets true on failures as well; the outcome is read from the
  // document's status, not from the flag.
  auto run = std::make_shared<ParseRun>();
  run->document = std::move(document);
  run->bytes = std::move(bytes);
  run->session = std::move(session);
  try {
    // Reads accounts and cards from the database, which can throw; the prompt is built once and
    // shared by all attempts.
    run->basePrompt = _buildDocumentPrompt(*run->session, *run->document);
  } catch (const std::exception& e) {
    // A failed account read ends in a state the user can retry or remove.
    AppErrorLogger::log(QStringLiteral("Finance builder document prompt"), e);
    QueuedDocument& doc = *run->document;
    doc.status = DocParseStatus::error;
    doc.error = aiErrorText(std::current_exception());
    // retryDocument works only from these retained bytes, so they are stored here, and only for
    // the session still shown.
    if (run->session == session_) retainedBytes_.insert(doc.id, run->bytes);
    notifyListeners();
    return done(true);
  }
  run->done = [done] { done(true); };
  if (!isPdfBytes(run->bytes)) return runParseAttempt(run);
  run->pages = true;
  QPointer<FinanceBuilderProvider> self(this);
  auto onPages = [self, run](QList<QByteArray> pages) {
    if (!self) return;
    // A render that succeeds but yields no pages is treated like a failed one, since there would
    // be nothing to send.
    if (pages.isEmpty()) return self->failRender(run);
    run->pageImages = std::move(pages);
    self->runParseAttempt(run);
  };
  auto onRenderError = [self, run](std::exception_ptr) {
    if (self) self->failRender(run);
  };
  QFuture<QList<QByteArray>> rendered;
  try {
    // The call may throw before it returns a future; both kinds of failure end in the same
    // handler.
    rendered = modelCaller().renderPdf(run->bytes);
  } catch (...) {
    return onRenderError(std::current_exception());
  }
  whenAiDone<QList<QByteArray>>(rendered, onPages, onRenderError);
}

// Rendering comes before the first attempt, so this ends the run without any model call.
void FinanceBuilderProvider::failRender(const std::shared_ptr<ParseRun>& run) {
  QueuedDocument& doc = *run->document;
  doc.status = DocParseStatus::error;
  doc.error = fb_queue_detail::kRenderFailed;
  notifyListeners();
  run->done();
}

void FinanceBuilderProvider::runParseAttempt(const std::shared_ptr<ParseRun>& run) {
  using namespace fb_queue_detail;
  // Tested before counting, so attempts 1, 2 and 3 are sent and the fourth entry gives up.
  if (run->attempt >= kParseAttempts) return giveUpParse(run);
  // Checked before every call: a discarded session or a disposed provider
  // sends nothing more.
  if (!mayCallFor(run->session)) return run->done();
  // Counted before the call, so a call that fails uses up an attempt just like a bad answer.
  ++run->attempt;
  QString prompt = run->basePrompt;
  // Each retry starts from the base prompt, so additions do not pile up. A readable plan with
  // errors gets validation feedback; an unreadable answer or failed call gets the last error and
  // the last answer, if there was one.
  if (run->attempt > 1) {
    if (run->feedback) {
      prompt = feedbackRetryPrompt(run->basePrompt, *run->feedback);
      // Cleared so that, if this call fails, the next attempt reports that failure instead of
      // repeating old feedback.
      run->feedback.reset();
    } else {
      prompt = parseFailureRetryPrompt(run->basePrompt, run->lastError, run->lastAnswer);
    }
  }
  QPointer<FinanceBuilderProvider> self(this);
  QFuture<QString> answer;
  try {
    answer = gatedCall([&]() {
      return run->pages ? modelCaller().callVisionMultiPage(run->pageImages, prompt)
                        : modelCaller().callVision(run->bytes, prompt);
    });
  } catch (...) {
    // A thrown error becomes a failed future and reaches onParseFailure like an asynchronous one.
    answer = failedAiFuture<QString>(std::current_exception());
  }
  whenAiDone<QString>(
      answer,
      [self, run](QString text) {
        if (self) self->onParseAnswer(run, text);
      },
      [self, run](std::exception_ptr error) {
        if (self) self->onParseFailure(run, error);
      });
}

void FinanceBuilderProvider::onParseAnswer(const std::shared_ptr<ParseRun>& run, const QString& answer) {
  using namespace fb_queue_detail;
  // Stored before parsing, so a rejected answer can be shown to the model in the next prompt.
  run->lastAnswer = answer;
  auto [parseError, parsed] = parseAndValidateActionPlan(answer);
  if (!parsed) {
    run->lastError = parseError.value_or(kSchemaFailed);
    return runParseAttempt(run);
  }
  std::vector<ValidationIssue> issues =
      ActionPlanValidator::validate(parsed->actions, parsed->statementFrom, parsed->statementTo);
  // Errors on attempts 1 and 2 ask again; on attempt 3 the plan is accepted with its issues, and
  // the repair loop works on them instead of the document being lost.
  if (hasErrorIssue(issues) && run->attempt < kParseAttempts) {
    run->feedback = ValidationFeedbackBuilder::buildRetryAddendum(issues, static_cast<int>(parsed->actions.size()),
                                                                  parsed->actions);
    return runParseAttempt(run);
  }
  acceptParse(run, std::move(*parsed), std::move(issues), answer);
}

void FinanceBuilderProvider::onParseFailure(const std::shared_ptr<ParseRun>& run, std::exception_ptr error) {
  using namespace fb_queue_detail;
  // Not configured ends the run at the first failure: repeating the call would meet the same
  // block. The flag marks the error as one to solve in settings.
  if (isNotConfigured(error)) {
    QueuedDocument& doc = *run->document;
    doc.status = DocParseStatus::error;
    doc.error = aiErrorMessage(error);
    doc.errorToSettings = true;
    notifyListeners();
    return run->done();
  }
  // Set before both branches below, since giving up and retrying each read it.
  run->lastError = parseCallError(error);
  // Another attempt would find the server as it is: the user starts it and retries.
  if (isAiFailureOf<AiServerUnreachableError>(error)) {
    run->document->errorToSettings = true;
    return giveUpParse(run, run->lastError);
  }
  runParseAttempt(run);
}

void FinanceBuilderProvider::giveUpParse(const std::shared_ptr<ParseRun>& run, std::optional<QString> reason) {
  QueuedDocument& doc = *run->document;
  doc.status = DocParseStatus::error;
  // With a reason given, the text about three attempts is left out, because the run may have
  // stopped after the first.
  doc.error = reason ? *reason : fb_queue_detail::kParseGaveUp + run->lastError;
  // Kept for a retry only while the session is the one shown.
  if (run->session == session_) retainedBytes_.insert(doc.id, run->bytes);
  notifyListeners();
  run->done();
}

void FinanceBuilderProvider::acceptParse(const std::shared_ptr<ParseRun>& run, ActionPlanResult result,
                                         std::vector<ValidationIssue> issues, const QString& answer) {
  QueuedDocument& doc = *run->document;
  BuilderSession& session = *run->session;
  // The parse succeeded, so the bytes kept for a retry are no longer needed.
  retainedBytes_.remove(doc.id);
  // Where its actions go: after those of every earlier document with a result.
  qsizetype position = 0;
  bool inSession = false;
  // Sums the actions of the documents in front of this one, so the merged list follows document
  // order, not finishing order. If A has 4 actions, this is B and C already finished with 2, the
  // position is 4 and B's actions land before C's.
  for (const QueuedDocumentPtr& other : session.documents) {
    if (other == run->document) {
      inSession = true;
      break;
    }
    if (other && other->result) position += static_cast<qsizetype>(other->result->actions.size());
  }
  // The key comes from the file's bytes and is stamped on the actions before they move into the
  // document, so the merged list receives them already marked.
  doc.sourceKey = documentKey(run->bytes);
  stampDocumentRows(result.actions, doc.sourceKey);
  doc.result = std::move(result);
  doc.validationIssues = std::move(issues);
  doc.rawResponse = answer;
  doc.status = DocParseStatus::done;
  // A document removed meanwhile adds nothing to the merged list.
  if (inSession) {
    const auto& actions = doc.result->actions;
    // The positions are capped at the list sizes, because an insert past the end is undefined
    // behaviour.
    const auto actionAt = std::min<qsizetype>(position, static_cast<qsizetype>(session.mergedActions.size()));
    const auto flagAt = std::min<qsizetype>(position, static_cast<qsizetype>(session.checked.size()));
    // One flag per action, in the same order; a null action gets false. The two lists are
    // parallel, so both inserts must use matching positions and lengths, and existing entries keep
    // their flags.
    std::vector<bool> flags;
    for (size_t i = 0; i < actions.size(); ++i)
      flags.push_back(actions[i] && fb_provider_detail::startsChecked(*actions[i], static_cast<int>(i), doc));
    session.mergedActions.insert(session.mergedActions.begin() + actionAt, actions.begin(), actions.end());
    session.checked.insert(session.checked.begin() + flagAt, flags.begin(), flags.end());
    // Computed over the whole merged list, after the insert, since a new document can affect
    // warnings about earlier ones.
    session.reconciliationWarnings = duplicate_detection::buildReconciliationWarnings(session.mergedActions);
  }
  notifyListeners();
  run->done();
}

// Repairs ---------------------------------------------------------------------------

void FinanceBuilderProvider::_fixDocument(const QString& documentId,
                                          std::function<void(std::optional<QString>, bool found)> done) {
  // The callback's two values tell the outcomes apart: found false means no such document, a text
  // is the reason the repair failed or was refused, and no text with found true means it worked or
  // there was nothing left to ask.
  if (!session_) return done(QStringLiteral("No active session"), true);
  const BuilderSessionPtr session = session_;
  const QueuedDocumentPtr doc = session->document(documentId);
  if (!doc) return done(std::nullopt, false);
  // Lets counts 0, 1 and 2 through and refuses at 3, the same limit as kMaxRepairs in the loop; it
  // also covers repairs started by the user.
  if (doc->autoFixAttempts > 2) return done(QStringLiteral("Maximum retries reached"), true);
  if (!doc->rawResponse) return done(QStringLiteral("No raw JSON available"), true);
  // Issues a repair already named and left in place are not asked about again.
  const std::vector<ValidationIssue> issues = fb_queue_detail::unaskedIssues(*doc);
  if (issues.empty()) return done(std::nullopt, true);

  QString feedback;
  // One error among the issues is enough for the addendum form, which also describes the actions;
  // warnings alone use the milder review block.
  if (fb_queue_detail::hasErrorIssue(issues)) {
    const std::vector<ParsedActionPtr> actions = doc->result ? doc->result->actions : std::vector<ParsedActionPtr>{};
    feedback = ValidationFeedbackBuilder::buildRetryAddendum(issues, static_cast<int>(actions.size()), actions);
  } else {
    feedback = warningsToReviewBlock(issues);
  }
  const QString prompt = documentRepairPrompt(feedback, *doc->rawResponse);
  // Noted before the call, so an issue counts as asked even if the call fails. Only retryAutoFix
  // and retryDocument clear the list.
  for (const ValidationIssue& issue : issues) doc->repairAskedIssues.append(fb_queue_detail::repairIssueKey(issue));

  // This status also makes retryDocument step back while the repair runs.
  doc->status = DocParseStatus::processing;
  doc->autoFixAttempts += 1;
  doc->autoFixError.reset();
  notifyListeners();

  QPointer<FinanceBuilderProvider> self(this);
  // A failed repair returns the document to done, not to error: the earlier plan remains usable
  // and the failure is kept beside it.
  auto finish = [self, doc, done](const QString& failure) {
    doc->autoFixError = failure;
    doc->status = DocParseStatus::done;
    if (!self) return;
    self->notifyListeners();
    done(failure, true);
  };
  auto onAnswer = [self, doc, session, done, finish](QString answer) {
    auto [parseError, parsed] = parseAndValidateActionPlan(answer);
    if (!parsed) return finish(parseError.value_or(QStringLiteral("AI returned invalid JSON")));
    // The new plan is checked from scratch, so the next round compares fresh issues with those
    // already asked.
    doc->validationIssues = ActionPlanValidator::validate(parsed->actions, parsed->statementFrom, parsed->statementTo);
    // The repaired plan consists of newly parsed actions, so they are stamped again with the key
    // of the same file before they replace the old result.
    if (!doc->sourceKey.isEmpty()) stampDocumentRows(parsed->actions, doc->sourceKey);
    doc->result = std::move(*parsed);
    // The next repair starts from this answer, not from the first one.
    doc->rawResponse = answer;
    doc->status = DocParseStatus::done;
    if (!self) return;
    // Only the session it belongs to, while shown, is rebuilt.
    if (session == self->session_ && session->document(doc->id) == doc) self->_rebuildMergedActions();
    self->notifyListeners();
    done(std::nullopt, true);
  };
  auto onError = [finish](std::exception_ptr error) {
    finish(fb_queue_detail::isNotConfigured(error) ? aiErrorMessage(error) : aiErrorText(error));
  };
  QFuture<QString> answer;
  try {
    answer = gatedCall([&] { return modelCaller().callText(prompt); });
  } catch (...) {
    answer = failedAiFuture<QString>(std::current_exception());
  }
  whenAiDone<QString>(answer, onAnswer, onError);
}

QFuture<std::optional<QString>> FinanceBuilderProvider::fixDocumentWithAi(const QString& documentId) {
  auto promise = std::make_shared<QPromise<std::optional<QString>>>();
  // Started first, because _fixDocument can answer before it returns, for instance when no issue
  // is left.
  promise->start();
  _fixDocument(documentId, [promise](std::optional<QString> answer, bool found) {
    if (found)
      promise->addResult(answer);
    else
      promise->setException(fb_queue_detail::docNotFound());
    promise->finish();
  });
  return promise->future();
}

void FinanceBuilderProvider::_autoFixLoop(QueuedDocumentPtr document, std::function<void()> done) {
  using namespace fb_queue_detail;
  // Stops when nothing new is left to ask or three repairs are used. If repair 1 names issue A and
  // the new plan has A and B, repair 2 names only B; if A and B both remain, the loop ends after
  // two.
  if (isDisposed_ || !document || unaskedIssues(*document).empty() || document->autoFixAttempts >= kMaxRepairs)
    return done();
  QPointer<FinanceBuilderProvider> self(this);
  delaySource().after(kRepairPauseMs, [self, document, done] {
    if (!self) return;
    // Checked after the wait: no call for a removed document, an abandoned
    // session or a disposed provider.
    if (self->isDisposed_ || !self->session_ || self->session_->document(document->id) != document) return done();
    // Continues only after a repair that gave a readable plan; any failure text ends the loop, so
    // a broken connection is not tried three times.
    self->_fixDocument(document->id, [self, document, done](std::optional<QString> answer, bool found) {
      if (!self) return;
      if (!found || answer) return done();
      self->_autoFixLoop(document, done);
    });
  });
}

QFuture<void> FinanceBuilderProvider::retryAutoFix(const QString& documentId) {
  fb_queue_detail::RetryCompletion completion;
  if (!session_) return completion.finishNow();
  const QueuedDocumentPtr doc = session_->document(documentId);
  if (!doc) return completion.fail(fb_queue_detail::docNotFound());
  // Count and asked issues are reset together; with either left as it was, the loop could end at
  // once.
  doc->autoFixAttempts = 0;
  doc->autoFixError.reset();
  doc->repairAskedIssues.clear();  // the user asks again about every issue
  notifyListeners();
  // Runs outside the queue and takes no slot. The future finishes when the loop ends, whether or
  // not issues remain, so the outcome is read from the document.
  _autoFixLoop(doc, completion.finisher());
  return completion.promise->future();
}

QFuture<void> FinanceBuilderProvider::retryDocument(const QString& documentId) {
  fb_queue_detail::RetryCompletion completion;
  // Without retained bytes there is nothing to send, so the future finishes at once and the
  // document stays unchanged.
  if (!session_ || !retainedBytes_.contains(documentId)) return completion.finishNow();
  const QueuedDocumentPtr doc = session_->document(documentId);
  if (!doc) return completion.fail(fb_queue_detail::docNotFound());
  // A second tap while the retry runs would parse it twice and merge its
  // actions twice.
  if (doc->status == DocParseStatus::processing) return completion.finishNow();
  // Set before any call starts, so that the check above catches a second request.
  doc->status = DocParseStatus::processing;
  doc->error.reset();
  doc->errorToSettings = false;
  doc->autoFixAttempts = 0;
  doc->autoFixError.reset();
  doc->repairAskedIssues.clear();
  notifyListeners();
  QPointer<FinanceBuilderProvider> self(this);
  auto finished = completion.finisher();
  // Starts directly, without queue or slot, and the future finishes only after the repairs that
  // follow the parse.
  _processDoc(doc, retainedBytes_.value(documentId), session_, [self, doc, finished](bool completed) {
    if (!self || !completed) return finished();
    self->_autoFixLoop(doc, finished);
  });
  return completion.promise->future();
}

void FinanceBuilderProvider::removeDocument(const QString& documentId) {
  if (!session_) return;
  // Erases only the session's reference: a running parse holds its own, finds the document gone
  // from the list and merges nothing.
  std::erase_if(session_->documents, [&](const QueuedDocumentPtr& d) { return d && d->id == documentId; });
  retainedBytes_.remove(documentId);
  // Must follow the erase, so that the merged list is built without the removed document.
  _rebuildMergedActions();
  notifyListeners();
}

}  // namespace cw
