// The finance builder's document queue: three chains at a time, starts 3 s
// apart, re-asks with the parse error or the validator's feedback, PDFs as
// pages, results merged in document order, automatic repairs, retry and
// removal, and nothing sent for an abandoned session, after dispose or at
// AI access level 0. The model is a scripted caller and every wait is driven
// by hand.
#include <gtest/gtest.h>
#include <QPromise>
#include <deque>
#include <variant>

#include "ai/action_plan_db_fixture.h"
#include "core/database/app_database_daos.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/statement_parser_prompt.h"
#include "features/ai/finance_builder/data/finance_builder_model_caller.h"
#include "features/ai/finance_builder/data/finance_builder_prompts.h"
#include "features/ai/finance_builder/data/validation_feedback_builder.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "platform/gui/pdf_rasteriser.h"
#include "support/manual_delay_source.h"
#include "support/scripted_model_caller.h"
#include "support/pdf_fixture.h"

namespace cw::test {
namespace {

// One action per merchant that the validator finds nothing wrong with.
QString cleanPlan(const QStringList& merchants) {
  // Each merchant becomes one expense with the same amount, date, hint and confidence, joined by
  // commas, so {"A","B"} gives two actions in that order. The name goes in unescaped, so a quote
  // or backslash in it would break the JSON.
  QStringList actions;
  for (const QString& m : merchants)
    actions << QStringLiteral(R"({"action":"add_expense","merchant":"%1","amount":12.5,"date":"2026-01-10",)"
                              R"("account_hint":"Acme Checking ...1234","confidence":0.9})")
                   .arg(m);
  return QStringLiteral(R"({"document_type":"bank_statement","actions":[)") + actions.join(',') + "]}";
}
// An amount of 0: an error issue.
const QString kErrorPlan = QStringLiteral(
    R"({"document_type":"bank_statement","actions":[{"action":"add_expense","merchant":"Corner Cafe","amount":0,)"
    R"("date":"2026-01-10","account_hint":"Acme Checking ...1234","confidence":0.9}]})");
// An APY written as a fraction: a warning only.
const QString kWarningPlan =
    QStringLiteral(R"({"document_type":"savings_statement","actions":[{"action":"update_account_apy",)"
                   R"("account_hint":"Acme Savings ...1234","apy":0.045,"confidence":0.9}]})");

// Wrapped as an exception_ptr because a script entry is either an answer text or an exception for
// the call to fail with.
std::exception_ptr notConfigured(const QString& message) {
  return std::make_exception_ptr(AiNotConfiguredException(message));
}

// Member order matters here: the caller is built from *delays, so delays comes first, and the
// provider is declared last so that it is destroyed before the caller, the delays and the base
// fixture's db.
class FinanceBuilderQueueTest : public ActionPlanDbTest {
 protected:
  std::shared_ptr<ManualDelaySource> delays = std::make_shared<ManualDelaySource>();
  // Answers come from script in order, then from fallback. With neither set a call stays open
  // until finish(index, answer), where the index counts all calls made so far, retries and repairs
  // included.
  std::shared_ptr<ScriptedModelCaller> caller = std::make_shared<ScriptedModelCaller>(*delays);
  std::unique_ptr<FinanceBuilderProvider> provider = std::make_unique<FinanceBuilderProvider>(db);

  void SetUp() override {
    // The renderer is set through a free function and not on the provider, so it outlasts this
    // fixture unless TearDown clears it.
    setFinanceBuilderPdfRenderer(renderPdfToImages);
    provider->setModelCaller(caller);
    provider->setDelaySource(delays);
    // Comes after the caller and the delay source are in place, so that no document can be added
    // before both are scripted.
    provider->startSession();
  }
  void TearDown() override { setFinanceBuilderPdfRenderer({}); }

  // Dereferences without a check, so use it, and doc() with it, only while a session is open.
  // After discardSession() a test has to ask the provider itself.
  BuilderSession& session() { return *provider->session(); }
  QueuedDocument& doc(size_t i) { return *session().documents.at(i); }
  // Relies on the document being appended to the session before addAndProcessDocument returns,
  // since the id is read from the last entry. Processing itself begins only when the delays are
  // advanced.
  QString add(const QString& name, const QByteArray& bytes = QByteArrayLiteral("\xFF\xD8 jpeg")) {
    provider->addAndProcessDocument(bytes, name);
    return session().documents.back()->id;
  }
  // Lists the merged actions in their merged order. An action that is not an expense shows up
  // under its action name, so a stray one makes a comparison fail instead of going unnoticed.
  QStringList merchants() {
    QStringList out;
    for (const ParsedActionPtr& a : session().mergedActions)
      out << (actionAs<AddExpenseAction>(a) ? actionAs<AddExpenseAction>(a)->merchant : a->action());
    return out;
  }
};

TEST_F(FinanceBuilderQueueTest, FiveDocumentsStartThreeAtATimeAndThreeSecondsApart) {
  for (int i = 1; i <= 5; ++i) add(QStringLiteral("doc%1.jpg").arg(i));
  EXPECT_TRUE(provider->isQueueRunning());
  EXPECT_EQ(provider->pendingQueue().size(), 5u);
  // Even the first start sits behind a wait of zero, so nothing is sent until the clock is
  // advanced by 0.
  delays->advance(0);
  ASSERT_EQ(caller->calls.size(), 1u);
  // The start gap alone would allow a fourth start at 9000, so seeing only three calls at 12000
  // shows that the slot limit holds it back.
  delays->advance(12000);  // three started; the fourth waits for a free slot
  ASSERT_EQ(caller->calls.size(), 3u);
  EXPECT_EQ(caller->calls[0].at, 0);
  EXPECT_EQ(caller->calls[1].at, 3000);
  EXPECT_EQ(caller->calls[2].at, 6000);
  EXPECT_EQ(provider->activeParseCount(), 3);

  // Finishing the second document first frees a slot while the first and third still run. It also
  // sets up the final check, where the merged order must follow the documents and not the order of
  // finishing.
  caller->finish(1, cleanPlan({"Second"}));  // its chain ends: nothing to repair
  EXPECT_EQ(provider->activeParseCount(), 2);
  delays->advance(300);
  ASSERT_EQ(caller->calls.size(), 4u);
  // The freed slot is noticed by a wait that ends within 300 ms and not inside finish() itself, so
  // the start falls after 12000 and no later than 12300. The 3 s gap since the third start at 6000
  // has long passed.
  EXPECT_GE(caller->calls[3].at, caller->calls[2].at + 3000);
  EXPECT_GT(caller->calls[3].at, 12000);
  EXPECT_LE(caller->calls[3].at, 12300);
  delays->advance(10000);  // three running again: the fifth waits
  EXPECT_EQ(caller->calls.size(), 4u);
  caller->finish(0, cleanPlan({"First"}));
  delays->advance(300);
  ASSERT_EQ(caller->calls.size(), 5u);
  EXPECT_EQ(caller->maxOpen, 3);
  caller->finish(2, cleanPlan({"Third"}));
  caller->finish(3, cleanPlan({"Fourth"}));
  caller->finish(4, cleanPlan({"Fifth"}));
  EXPECT_EQ(provider->activeParseCount(), 0);
  EXPECT_FALSE(provider->isQueueRunning());
  EXPECT_TRUE(session().allDocsDone());
  EXPECT_EQ(merchants(), (QStringList{"First", "Second", "Third", "Fourth", "Fifth"}));
}

// Follows one document through three attempts: a failed call, valid JSON without the required
// field, and a good plan inside a code fence.
TEST_F(FinanceBuilderQueueTest, ReAsksWithTheParseErrorThenAcceptsAFencedAnswer) {
  bankAccount("b1", "Everyday Checking");
  card("c1", "Blue Card");
  const QString fenced = "```json\n" + cleanPlan({"Corner Cafe"}) + "\n```";
  const QString noActions = QStringLiteral(R"({"document_type":"bank_statement"})");
  caller->script = {callFailure("OpenAI returned HTTP 500."), noActions, fenced};
  add("statement.jpg");
  // All three attempts run within this one step, as the answers are scripted and a re-ask has no
  // pause of its own.
  delays->advance(0);
  ASSERT_EQ(caller->calls.size(), 3u);
  const QString base =
      "User accounts already set up in the app:\n  - Everyday Checking (bank account)\n  - Blue Card (credit card)\n"
      "When setting account_hint, prefer the exact name from the list above if it matches the document.\n\n" +
      actionPlanDocumentPrompt();
  EXPECT_EQ(caller->calls[0].prompt, base);
  // A failed call has no answer to quote, so the previous response reads null.
  EXPECT_EQ(caller->calls[1].prompt, base +
                                         "\n\nYour previous response could not be parsed.\nError: OpenAI returned "
                                         "HTTP 500.\nPrevious response:\nnull\n\nReturn ONLY valid JSON matching "
                                         "the schema above.");
  // Each re-ask is built from the base prompt plus the latest failure only. The HTTP 500 text from
  // the first attempt must not show up here.
  EXPECT_EQ(caller->calls[2].prompt, base +
                                         "\n\nYour previous response could not be parsed.\nError: Missing required "
                                         "field: actions\nPrevious response:\n" +
                                         noActions + "\n\nReturn ONLY valid JSON matching the schema above.");
  EXPECT_EQ(doc(0).status, DocParseStatus::done);
  // The raw response is kept as it arrived, fence included, although the plan was parsed from the
  // text inside it.
  EXPECT_EQ(doc(0).rawResponse, fenced);
  EXPECT_EQ(merchants(), QStringList{"Corner Cafe"});
  EXPECT_EQ(session().checked, std::vector<bool>{true});
}

// A plan that parses but has an error issue uses the same three attempts as a parse failure. The
// difference is the end: the last plan is accepted as done, with its error still listed.
TEST_F(FinanceBuilderQueueTest, ErrorIssuesAreReAskedTwiceThenAcceptedWithErrors) {
  caller->script = {kErrorPlan, kErrorPlan, kErrorPlan};
  add("statement.jpg");
  delays->advance(0);
  ASSERT_EQ(caller->calls.size(), 3u);
  // The expected feedback is produced with the real parser and validator, so this test checks
  // where the text goes and not its wording.
  const ActionPlanResult plan = *parseAndValidateActionPlan(kErrorPlan).second;
  const auto issues = ActionPlanValidator::validate(plan.actions, plan.statementFrom, plan.statementTo);
  const QString feedback = ValidationFeedbackBuilder::buildRetryAddendum(issues, 1, plan.actions);
  ASSERT_FALSE(feedback.isEmpty());
  const QString base = actionPlanDocumentPrompt();
  EXPECT_EQ(caller->calls[1].prompt, base + "\n\n" + feedback);
  // The same plan yields the same issues, so both re-asks carry identical feedback, and it is not
  // stacked up from one attempt to the next.
  EXPECT_EQ(caller->calls[2].prompt, base + "\n\n" + feedback);
  EXPECT_TRUE(caller->calls[2].prompt.endsWith("--- END SEMANTIC FEEDBACK ---\n"));
  EXPECT_EQ(doc(0).status, DocParseStatus::done);
  EXPECT_EQ(doc(0).validationErrorCount(), 1);
  EXPECT_EQ(session().checked, std::vector<bool>{false});  // named by an error
}

// A missing configuration is not re-asked, unlike other call failures, and the bytes are dropped.
// Without retained bytes retryDocument has nothing to send, so the document stays in its error
// state.
TEST_F(FinanceBuilderQueueTest, NotConfiguredEndsAtOnceAndCannotBeRetried) {
  caller->script = {notConfigured("No vision provider selected. Configure one in Settings -> AI Setup.")};
  const QString id = add("statement.jpg");
  delays->advance(0);
  EXPECT_EQ(caller->calls.size(), 1u);
  EXPECT_EQ(doc(0).status, DocParseStatus::error);
  EXPECT_EQ(doc(0).error, "No vision provider selected. Configure one in Settings -> AI Setup.");
  EXPECT_TRUE(provider->retainedBytes().isEmpty());
  provider->retryDocument(id);
  delays->advance(10000);
  EXPECT_EQ(caller->calls.size(), 1u);
  EXPECT_EQ(doc(0).status, DocParseStatus::error);
}

TEST_F(FinanceBuilderQueueTest, ThreeFailedParsesKeepTheBytesForARetry) {
  caller->script = {QStringLiteral("no json"), QStringLiteral("no json"), callFailure("Claude returned HTTP 529.")};
  const QString id = add("statement.jpg");
  delays->advance(0);
  ASSERT_EQ(caller->calls.size(), 3u);
  EXPECT_EQ(doc(0).status, DocParseStatus::error);
  // The message carries the reason of the last attempt only, here the failed call and not the two
  // unparsable answers before it.
  EXPECT_EQ(doc(0).error, "Could not parse document after 3 attempts. Claude returned HTTP 529.");
  EXPECT_TRUE(provider->retainedBytes().contains(id));

  caller->script = {cleanPlan({"Corner Cafe"})};
  // The retry sends its call at once, with no advance of the clock. It starts over with the plain
  // prompt, without the errors of the earlier attempts.
  provider->retryDocument(id);
  ASSERT_EQ(caller->calls.size(), 4u);
  EXPECT_EQ(caller->calls[3].prompt, actionPlanDocumentPrompt());
  EXPECT_EQ(doc(0).status, DocParseStatus::done);
  EXPECT_FALSE(doc(0).error);
  // The bytes are held only for a possible retry, so a successful one releases them.
  EXPECT_TRUE(provider->retainedBytes().isEmpty());
  EXPECT_EQ(merchants(), QStringList{"Corner Cafe"});
}

TEST_F(FinanceBuilderQueueTest, ASecondRetryWhileOneRunsDoesNothing) {
  // Three bad answers use up the script, which leaves the retry's call open. That open call is
  // what the second retry has to run into.
  caller->script = {QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x")};
  const QString id = add("statement.jpg");
  delays->advance(0);
  ASSERT_EQ(doc(0).status, DocParseStatus::error);
  provider->retryDocument(id);
  provider->retryDocument(id);
  ASSERT_EQ(caller->calls.size(), 4u);  // the second tap sent nothing
  caller->finish(3, cleanPlan({"Corner Cafe"}));
  EXPECT_EQ(merchants(), QStringList{"Corner Cafe"});

  QFuture<void> missing = provider->retryDocument("nope");
  EXPECT_TRUE(missing.isFinished());  // nothing retained for it
  // The two retries differ for an unknown id: retryDocument finishes quietly, while retryAutoFix
  // returns a future that holds a StateError. Checking isFinished() first keeps waitForFinished()
  // from blocking the test.
  QFuture<void> missingFix = provider->retryAutoFix("nope");
  ASSERT_TRUE(missingFix.isFinished());
  EXPECT_THROW(missingFix.waitForFinished(), StateError);
}

TEST_F(FinanceBuilderQueueTest, OtherFailuresGiveTheirTextForm) {
  // The text of a failure appears in the prompt of the call after it. AiNetworkException gives its
  // type and message, a plain std::exception only its what() text. The third entry just answers
  // the last attempt.
  caller->script = {std::make_exception_ptr(AiNetworkException("TimeoutException", "No reply within 60 s")),
                    std::make_exception_ptr(std::runtime_error("socket closed")), QStringLiteral("[]")};
  add("statement.jpg");
  delays->advance(0);
  ASSERT_EQ(caller->calls.size(), 3u);
  EXPECT_TRUE(caller->calls[1].prompt.contains("\nError: TimeoutException: No reply within 60 s\n"));
  EXPECT_TRUE(caller->calls[2].prompt.contains("\nError: socket closed\n"));
}

TEST_F(FinanceBuilderQueueTest, APdfGoesAsPagesAndBrokenPdfBytesGiveTheRenderError) {
  caller->fallback = cleanPlan({"Corner Cafe"});
  add("statement.pdf", makeNumberedPdf(2));
  delays->advance(0);
  // Rendering does not run on the manual clock, so advancing it is not enough and the test has to
  // wait for the call to appear.
  ASSERT_TRUE(waitFor([&] { return !caller->calls.empty(); }));
  EXPECT_EQ(caller->calls[0].kind, "pages");
  EXPECT_EQ(caller->calls[0].pageCount, 2);
  EXPECT_EQ(doc(0).status, DocParseStatus::done);

  add("broken.pdf", QByteArrayLiteral("%PDF-1.7 this is not a PDF"));
  delays->advance(3000);
  // Waits on the status and not on a call, because a failed render ends the document before the
  // model is asked. The call count therefore stays at 1, and no bytes are kept for a retry.
  ASSERT_TRUE(waitFor([&] { return doc(1).status != DocParseStatus::processing; }));
  EXPECT_EQ(doc(1).status, DocParseStatus::error);
  EXPECT_EQ(doc(1).error, "Could not render PDF pages. Try adding a screenshot instead.");
  EXPECT_EQ(caller->calls.size(), 1u);
  EXPECT_TRUE(provider->retainedBytes().isEmpty());
}

TEST_F(FinanceBuilderQueueTest, ADocumentFinishedLastKeepsItsPlaceAndOtherFlagsSurvive) {
  const QString first = add("first.jpg");
  add("second.jpg");
  // Starts both documents, at 0 and at 3000, and leaves both calls open so that they can be
  // finished in reverse order.
  delays->advance(3000);
  ASSERT_EQ(caller->calls.size(), 2u);
  caller->finish(1, cleanPlan({"B1", "B2"}));
  ASSERT_EQ(session().checked.size(), 2u);
  session().checked[0] = false;  // changed by hand
  // A1 is inserted in front of B1 and B2, so the flags have to move with their actions: {false,
  // true} becomes {true, false, true}. Matching them by index would uncheck A1 instead of B1.
  caller->finish(0, cleanPlan({"A1"}));
  EXPECT_EQ(merchants(), (QStringList{"A1", "B1", "B2"}));
  EXPECT_EQ(session().checked, (std::vector<bool>{true, false, true}));

  // Removal rebuilds the flags from the remaining actions, so the hand-made change to B1 is lost
  // and it is checked again.
  provider->removeDocument(first);
  EXPECT_EQ(session().documents.size(), 1u);
  EXPECT_EQ(merchants(), (QStringList{"B1", "B2"}));
  EXPECT_EQ(session().checked, (std::vector<bool>{true, true}));  // recomputed
}

TEST_F(FinanceBuilderQueueTest, AcceptedActionsStartCheckedFromSevenTenthsOn) {
  QString plan = cleanPlan({"Low", "Edge"});
  // Lowers both actions to 0.69, then raises only the last one to 0.7. Low falls just under the
  // limit and Edge exactly on it, which shows that the limit itself counts as checked.
  plan.replace(QStringLiteral("\"confidence\":0.9}"), QStringLiteral("\"confidence\":0.69}"), Qt::CaseSensitive);
  const qsizetype second = plan.lastIndexOf(QStringLiteral("0.69"));
  plan.replace(second, 4, QStringLiteral("0.7"));
  caller->script = {plan};
  add("statement.jpg");
  delays->advance(0);
  ASSERT_EQ(merchants(), (QStringList{"Low", "Edge"}));
  EXPECT_EQ(session().checked, (std::vector<bool>{false, true}));
}

TEST_F(FinanceBuilderQueueTest, LaterDocumentsAreToldTheSessionsHints) {
  caller->fallback = cleanPlan({"Corner Cafe"});
  add("first.jpg");
  add("second.jpg");
  // The first document is answered at 0, so its hint is known when the second prompt is built at
  // 3000. The first prompt has no note, although two documents were already queued.
  delays->advance(3000);
  ASSERT_EQ(caller->calls.size(), 2u);
  EXPECT_EQ(caller->calls[0].prompt, actionPlanDocumentPrompt());
  EXPECT_EQ(caller->calls[1].prompt,
            "Note: This is document 2 of 2 in a multi-document session.\nAccounts already identified in this "
            "session:\n  - Acme Checking ...1234\nIf this document references one of these accounts, use the exact "
            "same account_hint string so the app can match them.\n\n" +
                actionPlanDocumentPrompt());
}

// The warning plan with its APY written as another fraction: a new warning.
QString warningPlanWithApy(const QString& apy) {
  // Works on a copy, since replace() edits in place and the shared plan is const.
  QString plan = kWarningPlan;
  return plan.replace(QStringLiteral("0.045"), apy);
}

TEST_F(FinanceBuilderQueueTest, AWarningARepairLeftInPlaceIsNotAskedAboutAgain) {
  caller->script = {kWarningPlan};
  // Warnings alone do not cause a re-ask of the document. It is done at once, and the repair
  // follows as a separate call of kind "text".
  caller->fallback = kWarningPlan;  // every repair answers the same plan
  add("statement.jpg");
  delays->advance(0);
  ASSERT_EQ(doc(0).validationWarningCount(), 1);
  EXPECT_EQ(caller->countOf("text"), 0);
  delays->advance(2999);
  EXPECT_EQ(caller->countOf("text"), 0);  // each repair waits 3 s first
  delays->advance(1);
  ASSERT_EQ(caller->countOf("text"), 1);
  const QString& prompt = caller->calls.back().prompt;
  EXPECT_TRUE(prompt.startsWith(
      "A financial statement was parsed into JSON and has validation issues. Correct ONLY the items listed below, "
      "then return the complete corrected JSON. Do not add explanations.\n\nWARNINGS TO REVIEW:\n  - APY 0.045 "));
  EXPECT_TRUE(prompt.endsWith(kWarningPlan + "\n--- END JSON ---\n\nReturn ONLY valid JSON matching the original schema."));
  // Room for many more 3 s pauses, so a loop that was still running would show up as extra calls.
  delays->advance(60000);
  EXPECT_EQ(caller->countOf("text"), 1) << "the same warning came back: the model is not asked again";
  EXPECT_EQ(doc(0).autoFixAttempts, 1);
  EXPECT_EQ(doc(0).status, DocParseStatus::done);
  EXPECT_EQ(doc(0).validationWarningCount(), 1) << "the warning stays for the user";

  // The user's Retry asks about it once more.
  provider->retryAutoFix(doc(0).id);
  delays->advance(60000);
  EXPECT_EQ(caller->countOf("text"), 2);
}

TEST_F(FinanceBuilderQueueTest, EachRepairNamesOnlyNewIssuesAndThreeIsTheMost) {
  // Every answer trades the warning for a new one.
  caller->script = {kWarningPlan, warningPlanWithApy("0.046"), warningPlanWithApy("0.047"),
                    warningPlanWithApy("0.048")};
  add("statement.jpg");
  delays->advance(60000);
  ASSERT_EQ(caller->countOf("text"), 3);
  QStringList named;
  for (const auto& call : caller->calls)
    if (call.kind == "text") named << call.prompt.section(QStringLiteral("WARNINGS TO REVIEW:\n  - "), 1).section(' ', 0, 1);
  EXPECT_EQ(named, (QStringList{"APY 0.045", "APY 0.046", "APY 0.047"}));
  EXPECT_EQ(doc(0).autoFixAttempts, 3);
  // With the attempts used up, the answer is a finished future holding a message, and no call is
  // made.
  QFuture<std::optional<QString>> again = provider->fixDocumentWithAi(doc(0).id);
  ASSERT_TRUE(again.isFinished());
  EXPECT_EQ(again.result(), "Maximum retries reached");
}

TEST_F(FinanceBuilderQueueTest, ASuccessfulRepairReplacesTheResultAndEndsWithoutIssues) {
  caller->script = {kWarningPlan, cleanPlan({"Fixed Cafe"})};
  add("statement.jpg");
  delays->advance(3000);
  EXPECT_EQ(caller->countOf("text"), 1);
  EXPECT_TRUE(doc(0).validationIssues.empty());
  EXPECT_EQ(doc(0).rawResponse, cleanPlan({"Fixed Cafe"}));
  EXPECT_EQ(merchants(), QStringList{"Fixed Cafe"});
  // With no issues left the loop has to end, so further time brings no second repair.
  delays->advance(30000);
  EXPECT_EQ(caller->countOf("text"), 1);
}

// A failed repair leaves the document done with its earlier plan. The reason goes into
// autoFixError, and only a user's retry starts the loop again.
TEST_F(FinanceBuilderQueueTest, AFailedRepairStopsTheLoopWithItsText) {
  caller->script = {kWarningPlan, QStringLiteral("not json")};
  add("statement.jpg");
  delays->advance(3000);
  ASSERT_EQ(caller->countOf("text"), 1);
  ASSERT_TRUE(doc(0).autoFixError);
  EXPECT_TRUE(doc(0).autoFixError->startsWith("Invalid JSON: "));
  delays->advance(30000);
  EXPECT_EQ(caller->countOf("text"), 1);

  caller->script = {callFailure("Gemini returned HTTP 400 -- model: m")};
  provider->retryAutoFix(doc(0).id);
  delays->advance(3000);
  // Here the text includes the exception's type name, while the parse path shows the bare message
  // of such a failure.
  EXPECT_EQ(doc(0).autoFixError, "AiCallException: Gemini returned HTTP 400 -- model: m");
  EXPECT_EQ(doc(0).status, DocParseStatus::done);
  delays->advance(30000);
  EXPECT_EQ(caller->countOf("text"), 2);
}

TEST_F(FinanceBuilderQueueTest, RemovalDuringTheRepairPauseMakesNoCall) {
  caller->script = {kWarningPlan};
  const QString id = add("statement.jpg");
  // One second into the 3 s pause. The repair must look for its document again after the pause, as
  // it may be gone by then.
  delays->advance(1000);
  provider->removeDocument(id);
  delays->advance(30000);
  EXPECT_EQ(caller->countOf("text"), 0);
}

TEST_F(FinanceBuilderQueueTest, RepairAnswersForMissingPreconditions) {
  auto answer = [&](const QString& id) {
    QFuture<std::optional<QString>> f = provider->fixDocumentWithAi(id);
    EXPECT_TRUE(f.isFinished());
    return f.result();
  };
  caller->script = {cleanPlan({"Corner Cafe"})};
  const QString id = add("statement.jpg");
  delays->advance(0);
  EXPECT_EQ(answer(id), std::nullopt);  // nothing to repair
  EXPECT_EQ(caller->countOf("text"), 0);
  // An issue has to be present first, because without one the answer is nullopt before the raw
  // JSON is looked at.
  doc(0).validationIssues.emplace_back(0, "m", "f", ValidationCategory::missingHint, ValidationSeverity::warning);
  doc(0).rawResponse.reset();
  EXPECT_EQ(answer(id), "No raw JSON available");
  // An unknown id in an open session is an exception inside the future, while a missing session,
  // checked below, is an ordinary message.
  QFuture<std::optional<QString>> missing = provider->fixDocumentWithAi("nope");
  ASSERT_TRUE(missing.isFinished());
  EXPECT_THROW(missing.result(), StateError);
  provider->discardSession();
  EXPECT_EQ(answer(id), "No active session");
}

TEST_F(FinanceBuilderQueueTest, DiscardAndReplaceSendNoFurtherDocuments) {
  add("a.jpg");
  add("b.jpg");
  add("c.jpg");
  delays->advance(0);
  ASSERT_EQ(caller->calls.size(), 1u);
  // One call is open and two documents are still queued. Discarding drops the queued ones but
  // cannot take back the open call, which is finished further down.
  provider->discardSession();
  delays->advance(30000);
  EXPECT_EQ(caller->calls.size(), 1u);
  EXPECT_TRUE(provider->pendingQueue().empty());
  EXPECT_FALSE(provider->isQueueRunning());

  provider->startSession();
  add("d.jpg");
  add("e.jpg");
  delays->advance(0);
  ASSERT_EQ(caller->calls.size(), 2u);
  provider->startSession();  // replaces the session
  delays->advance(30000);
  EXPECT_EQ(caller->calls.size(), 2u);
  // The calls already running finish into their orphaned sessions.
  caller->finish(0, cleanPlan({"Old"}));
  caller->finish(1, cleanPlan({"Older"}));
  EXPECT_TRUE(session().documents.empty());
  EXPECT_TRUE(session().mergedActions.empty());
  // Calls of dropped sessions still give back their slots when they finish. Otherwise they would
  // count against the limit of three for later sessions.
  EXPECT_EQ(provider->activeParseCount(), 0);
}

TEST_F(FinanceBuilderQueueTest, AnAbandonedSessionGetsNoReAskOrRepair) {
  add("a.jpg");
  delays->advance(0);
  ASSERT_EQ(caller->calls.size(), 1u);
  provider->discardSession();
  // The answer arrives after the discard, so the check for a live session has to come before a
  // re-ask is sent.
  caller->finish(0, QStringLiteral("no json"));  // would re-ask
  delays->advance(30000);
  EXPECT_EQ(caller->calls.size(), 1u);

  provider->startSession();
  caller->script = {kWarningPlan};
  add("b.jpg");
  delays->advance(0);
  ASSERT_EQ(caller->calls.size(), 2u);
  provider->startSession();
  delays->advance(30000);  // its repair pause ends in a replaced session
  EXPECT_EQ(caller->countOf("text"), 0);
}

TEST_F(FinanceBuilderQueueTest, DisposeStopsTheLoopAfterThePause) {
  add("a.jpg");
  add("b.jpg");
  delays->advance(0);
  ASSERT_EQ(caller->calls.size(), 1u);
  // The second document is waiting for its start at this point, and its wait still ends when the
  // clock moves on. The loop must then stop without sending it.
  provider->dispose();
  delays->advance(30000);
  EXPECT_EQ(caller->calls.size(), 1u);
  // A call still running finishes without touching a destroyed provider.
  provider.reset();
  // A plan with a warning would normally lead to a repair, so this answer tries both the late
  // finish and the follow-up work after the provider is gone.
  caller->finish(0, kWarningPlan);
  delays->advance(30000);
  EXPECT_EQ(caller->calls.size(), 1u);
}

TEST_F(FinanceBuilderQueueTest, AccessLevelZeroSendsNothing) {
  // Level 0 is met when the document is processed: it is still added, then ends with an error that
  // names the setting, and no call is made.
  appConfigDao(db).setValue("ai_statement_tier", "0");
  const QString id = add("statement.jpg");
  delays->advance(0);
  EXPECT_TRUE(caller->calls.empty());
  EXPECT_EQ(doc(0).status, DocParseStatus::error);
  ASSERT_TRUE(doc(0).error);
  EXPECT_TRUE(doc(0).error->contains("AI access level 0"));
  EXPECT_TRUE(doc(0).error->contains("Settings -> AI Setup"));
  provider->retryDocument(id);
  EXPECT_TRUE(caller->calls.empty());

  // Repairs are held back the same way.
  appConfigDao(db).setValue("ai_statement_tier", "2");
  caller->script = {kWarningPlan};
  add("second.jpg");
  delays->advance(0);
  ASSERT_EQ(caller->calls.size(), 1u);
  // The level changes during the repair pause, so it has to be read again after the pause and not
  // only when the document starts.
  appConfigDao(db).setValue("ai_statement_tier", "0");
  delays->advance(3000);
  EXPECT_EQ(caller->countOf("text"), 0);
  ASSERT_TRUE(doc(1).autoFixError);
  EXPECT_TRUE(doc(1).autoFixError->contains("AI access level 0"));
}

TEST_F(FinanceBuilderQueueTest, AnAbsentAccessLevelBlocksNothing) {
  // Makes sure the setting is really missing, since an absent value must not be treated like a
  // stored "0".
  ASSERT_FALSE(appConfigDao(db).getValue("ai_statement_tier"));
  caller->fallback = cleanPlan({"Corner Cafe"});
  add("statement.jpg");
  delays->advance(0);
  EXPECT_EQ(caller->calls.size(), 1u);
  EXPECT_EQ(doc(0).status, DocParseStatus::done);
}

TEST_F(FinanceBuilderQueueTest, AFailedAccountReadLeavesADocumentToRetryOrRemove) {
  // Without this table the account list for the prompt cannot be read, so the failure comes before
  // any call to the model.
  db.customStatement("DROP TABLE credit_cards");
  const QString id = add("statement.jpg");
  delays->advance(0);
  EXPECT_TRUE(caller->calls.empty());
  EXPECT_EQ(doc(0).status, DocParseStatus::error);
  EXPECT_TRUE(doc(0).error && !doc(0).error->isEmpty());
  // Unlike a missing configuration, this failure keeps the bytes so that a retry is possible. The
  // slot is given back as well, and removing the document then drops the bytes.
  EXPECT_TRUE(provider->retainedBytes().contains(id));
  EXPECT_EQ(provider->activeParseCount(), 0);
  provider->removeDocument(id);
  EXPECT_TRUE(session().documents.empty());
  EXPECT_TRUE(provider->retainedBytes().isEmpty());
}

}  // namespace
}  // namespace cw::test
