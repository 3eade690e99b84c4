// The provider's core operations and step machine: which flags start set,
// the include-anyway toggle, the pasted answer, and which transitions save.
#include <cmath>
#include <limits>

#include "features/ai/data/action_plan_prompt.h"
#include "finance_builder_fixture.h"

namespace cw::test {
namespace {

using Provider = FinanceBuilderProvider;

// The index counts within the document's own actions, not within the merged list. The
// include-anyway flag is left at its default, which for an error is off, so the action it names
// starts unchecked.
ValidationIssue errorAt(int index) {
  return ValidationIssue(index, "bad", "fix", ValidationCategory::missingHint, ValidationSeverity::error);
}
// A warning starts with include-anyway on, the opposite of an error, so the first toggle of a
// warning turns it off.
ValidationIssue warningAt(int index) {
  return ValidationIssue(index, "odd", "fix", ValidationCategory::missingApy, ValidationSeverity::warning);
}

// Adds a finished document with its issues and rebuilds the merged actions.
QueuedDocumentPtr addDocument(Provider& p, std::optional<ActionPlanResult> result, std::vector<ValidationIssue> issues) {
  // The status follows from the result: no result means a failed document. make_shared receives
  // std::move(result) as a mere reference, so the test of result in the same call still sees the
  // full value, whatever order the arguments are evaluated in.
  auto doc = std::make_shared<QueuedDocument>(QStringLiteral("doc.pdf"), newSessionRecordId(),
                                              result ? DocParseStatus::done : DocParseStatus::error, std::move(result));
  // The issues must be in place before the rebuild, because the rebuild reads them to set the
  // starting flags. No parser or validator runs here, so a document has exactly the issues the
  // test names. The session shares the document with the caller, who can therefore watch its
  // issues change.
  doc->validationIssues = std::move(issues);
  p.session()->documents.push_back(doc);
  p._rebuildMergedActions();
  return doc;
}

class FinanceBuilderProviderTest : public FinanceBuilderTest {};

TEST_F(FinanceBuilderProviderTest, StartsWithNoSessionAtIntro) {
  EXPECT_EQ(provider.session(), nullptr);
  EXPECT_EQ(provider.step(), SessionStep::intro);
  EXPECT_FALSE(provider.isApplying());
  EXPECT_FALSE(provider.error());
  // The name takes its date from the overridden clock and needs no session.
  EXPECT_EQ(Provider::_sessionName(), QStringLiteral("2024-03-05 session"));
}

TEST_F(FinanceBuilderProviderTest, InitialFlagsFollowConfidenceAndUnincludedErrors) {
  provider.startSession();
  // NaN compares false with every number, so a confidence of NaN does not reach the threshold and
  // its action starts unchecked.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  addDocument(provider,
              planOf({expense("a", 1, "2024-01-01", 0.69), expense("b", 1, "2024-01-01", 0.7),
                      expense("c", 1, "2024-01-01", 0.7), expense("d", 1, "2024-01-01", nan),
                      expense("e", 1, "2024-01-01", 0.9), expense("f", 1, "2024-01-01", 0.9)}),
              {errorAt(2), warningAt(4), ValidationIssue(5, "bad", "fix", ValidationCategory::missingHint,
                                                         ValidationSeverity::error, true)});
  // The threshold of 0.7 is inclusive: b passes with exactly 0.7 while a fails with 0.69. c has
  // the same 0.7 as b, so its false comes from the error at index 2 alone. The error at index 5 is
  // already marked as included and no longer holds f back.
  EXPECT_EQ(provider.session()->checked, (std::vector<bool>{false, true, false, false, true, true}))
      << "0.69 / 0.7 / 0.7 named by an error / NaN / named by a warning / named by an included error";
}

// Guards the shift from a document's own index to the merged one. The second document has one
// action, c, at merged position 2. Its error at 1 would point to 2 + 1 = 3, past the end. Read as
// a merged index without the shift, the same 1 would wrongly uncheck b.
TEST_F(FinanceBuilderProviderTest, AnErrorOnlyUnchecksActionsOfItsOwnDocument) {
  provider.startSession();
  addDocument(provider, planOf({expense("a", 1, "2024-01-01"), expense("b", 1, "2024-01-01")}), {});
  addDocument(provider, planOf({expense("c", 1, "2024-01-01")}), {errorAt(1)});
  EXPECT_EQ(provider.session()->checked, (std::vector<bool>{true, true, true}))
      << "the second document's error at 1 names no action of its own";
}

TEST_F(FinanceBuilderProviderTest, IncludeAnywayToggles) {
  provider.startSession();
  auto first = addDocument(provider, planOf({expense("a", 1, "2024-01-01"), expense("b", 1, "2024-01-01")}),
                           {warningAt(0)});
  addDocument(provider, std::nullopt, {});  // failed: no result, counts for no offset
  auto second = addDocument(provider, planOf({expense("c", 1, "2024-01-01"), expense("d", 1, "2024-01-01")}),
                            {errorAt(1)});
  // The merged order is a, b, c, d. The first document takes two places and the failed one none,
  // so the second starts at 2 and its error at 1 unchecks position 2 + 1 = 3, which is d.
  ASSERT_EQ(provider.session()->checked, (std::vector<bool>{true, true, true, false}));

  // A warning flips only the issue.
  markStored();
  // Preparation may have raised the count, so it restarts here and the 1 expected below belongs to
  // the toggle.
  notifications = 0;
  provider.toggleIssueIncludeAnyway(first->id, 0);
  EXPECT_FALSE(first->validationIssues[0].includeAnyway);
  EXPECT_EQ(provider.session()->checked, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(notifications, 1);

  // An error of the second document sets the flag two places on (the first document's actions).
  provider.toggleIssueIncludeAnyway(second->id, 0);
  EXPECT_TRUE(second->validationIssues[0].includeAnyway);
  EXPECT_EQ(provider.session()->checked, (std::vector<bool>{true, true, true, true}));
  // An included error is no longer counted, so the count drops to 0 although the issue is still in
  // the list.
  EXPECT_EQ(second->validationErrorCount(), 0);
  // The second toggle must take back both effects of the first, the issue's mark and the flag of
  // d.
  provider.toggleIssueIncludeAnyway(second->id, 0);
  EXPECT_EQ(provider.session()->checked, (std::vector<bool>{true, true, true, false}));

  // An index past the end, a negative one or an unknown document: nothing.
  notifications = 0;
  provider.toggleIssueIncludeAnyway(second->id, 1);
  provider.toggleIssueIncludeAnyway(second->id, -1);
  provider.toggleIssueIncludeAnyway(QStringLiteral("nope"), 0);
  EXPECT_EQ(notifications, 0);
  EXPECT_EQ(provider.session()->checked, (std::vector<bool>{true, true, true, false}));
  EXPECT_FALSE(savedSinceMark()) << "toggles are not saved";
}

// The error names position 3 while the flag list has a single entry. The toggle has to check that
// range before it writes a flag, but the issue itself still changes, so issue and flag can part
// ways here.
TEST_F(FinanceBuilderProviderTest, AnErrorWhoseActionIsGoneLeavesTheFlags) {
  provider.startSession();
  auto doc = addDocument(provider, planOf({expense("a", 1, "2024-01-01")}), {errorAt(3)});
  provider.toggleIssueIncludeAnyway(doc->id, 0);
  EXPECT_TRUE(doc->validationIssues[0].includeAnyway);
  EXPECT_EQ(provider.session()->checked, (std::vector<bool>{true}));
}

TEST_F(FinanceBuilderProviderTest, PastedJsonFailuresLeaveTheSession) {
  // The return value is the error text, and nullopt stands for success. Without a session the call
  // reports that and does not start one.
  EXPECT_EQ(provider.injectPastedJson(QStringLiteral("{}")), QStringLiteral("No active session."));
  EXPECT_EQ(provider.session(), nullptr);

  provider.startSession();
  markStored();
  notifications = 0;
  EXPECT_EQ(provider.injectPastedJson(QStringLiteral(R"({"actions":[]})")),
            QStringLiteral("Missing required field: document_type"));
  EXPECT_TRUE(provider.injectPastedJson(QStringLiteral("not json"))->startsWith(QStringLiteral("Invalid JSON: ")));
  // The replacement parser returns neither a plan nor an error, which leads to the general
  // message. It stays in force for the rest of the test, so the two cases that need the real
  // parser come first.
  provider.setPasteParser([](const QString&) { return ActionPlanParse{}; });
  EXPECT_EQ(provider.injectPastedJson(QStringLiteral("{}")), QStringLiteral("Could not parse JSON."));
  // A failed paste must not leave a half-added document behind, nor notify or save.
  EXPECT_TRUE(provider.session()->documents.empty());
  EXPECT_EQ(provider.step(), SessionStep::queue);
  EXPECT_EQ(notifications, 0);
  EXPECT_FALSE(savedSinceMark());
}

TEST_F(FinanceBuilderProviderTest, PastedJsonIsFilteredValidatedAndMerged) {
  provider.startSession();
  markStored();
  const QString pasted = QStringLiteral(R"({"document_type":"bank_statement",
    "statement_period":{"from":"2024-01-01","to":"2024-01-31"},"account_hint":"Acme Checking ....1234",
    "actions":[
      {"action":"add_expense","merchant":"Cafe","amount":4.5,"date":"2024-01-05","account_hint":"Acme Checking ....1234","confidence":0.9},
      {"action":"add_cc_payment","card_hint":"Visa","amount":100,"payment_date":"2024-01-06","confidence":0.9},
      {"action":"add_income","source":"Savings","amount_net":50,"date":"2024-01-07","source_type":"transfer","confidence":0.9},
      {"action":"add_expense","merchant":"Shop","amount":9,"date":"2024-03-09","account_hint":"Acme Checking ....1234","confidence":0.9}
    ]})");
  // Of the four pasted rows, the card payment and the income of type transfer are taken out before
  // validation. Cafe and Shop remain, and Shop moves from position 3 to position 1.
  EXPECT_EQ(provider.injectPastedJson(pasted), std::nullopt);
  const auto& s = *provider.session();
  ASSERT_EQ(s.documents.size(), 1u);
  const auto& doc = *s.documents[0];
  EXPECT_EQ(doc.fileName, QStringLiteral("Pasted JSON"));
  EXPECT_EQ(doc.status, DocParseStatus::done);
  ASSERT_TRUE(doc.result);
  ASSERT_EQ(doc.result->actions.size(), 2u) << "card payment and transfer income dropped";
  EXPECT_EQ(doc.result->actions[0]->kind(), ActionKind::addExpense);
  EXPECT_EQ(doc.result->actions[1]->kind(), ActionKind::addExpense);
  EXPECT_EQ(doc.result->heldBack, 2) << "counted among the rows not imported";
  // The validator ran over the filtered actions with the result's own period.
  const bool outside = std::any_of(doc.validationIssues.begin(), doc.validationIssues.end(), [](const ValidationIssue& i) {
    // Index 1 is the position after filtering. Had the validator run on the unfiltered rows, the
    // issue would carry 3 and later uncheck the wrong action or none.
    return i.category() == ValidationCategory::dateOutsidePeriod && i.actionIndex() == 1;
  });
  EXPECT_TRUE(outside) << "the March expense lies outside the January statement";
  EXPECT_EQ(s.mergedActions.size(), 2u);
  EXPECT_EQ(s.checked.size(), 2u);
  EXPECT_EQ(provider.step(), SessionStep::queue);
  EXPECT_FALSE(savedSinceMark());
}

TEST_F(FinanceBuilderProviderTest, StartWithResultRunsNoValidator) {
  markStored();
  // A plan the validator would flag (no hint, a non-positive amount).
  provider.startWithResult(QStringLiteral("sheet.xlsx"), planOf({expense("Cafe", -3, "2024-13-45", 0.5),
                                                                 expense("Shop", 3, "2024-01-02", 0.8)}));
  const auto& s = *provider.session();
  EXPECT_TRUE(s.externalAiPath);
  EXPECT_FALSE(s.interviewPath);
  EXPECT_EQ(s.name, QStringLiteral("2024-03-05 session"));
  ASSERT_EQ(s.documents.size(), 1u);
  EXPECT_EQ(s.documents[0]->fileName, QStringLiteral("sheet.xlsx"));
  EXPECT_EQ(s.documents[0]->status, DocParseStatus::done);
  EXPECT_TRUE(s.documents[0]->validationIssues.empty());
  // The flags still follow confidence, 0.5 against 0.8 with the threshold at 0.7. The negative
  // amount and the impossible month do not matter, because no issue was recorded for them.
  EXPECT_EQ(s.checked, (std::vector<bool>{false, true}));
  EXPECT_EQ(provider.step(), SessionStep::queue);
  EXPECT_FALSE(savedSinceMark());
}

TEST_F(FinanceBuilderProviderTest, RebuildFillsReconciliationWarningsAndReplacesSeededActions) {
  // Seeded actions belong to no document. A rebuild collects from the documents alone, so the
  // first document added after seeding pushes the seeded actions out.
  provider.seedFromInterviewDrafts({expense("Seeded", 1, "2024-01-01")}, {});
  // Both snapshots use one account hint, so they can be set against each other. The balance climbs
  // from 1000 to 1500 and the plan holds no transaction to explain the 500, which gives the one
  // warning expected below.
  auto snap = [](double balance, const QString& date) {
    auto s = std::make_shared<AddBankSnapshotAction>();
    s->accountHint = QStringLiteral("Acme Checking");
    s->balance = balance;
    s->asOfDate = date;
    return s;
  };
  addDocument(provider, planOf({snap(1000, "2024-01-01"), snap(1500, "2024-01-31")}), {});
  const auto& s = *provider.session();
  ASSERT_EQ(s.mergedActions.size(), 2u) << "the seeded action is replaced by the documents' actions";
  EXPECT_EQ(s.checked, (std::vector<bool>{true, true}));
  EXPECT_EQ(s.reconciliationWarnings.size(), 1);
}

TEST_F(FinanceBuilderProviderTest, SavesOnlyAtTheMarkedTransitions) {
  struct Step {
    const char* what;
    std::function<void()> run;
    bool saves;
  };
  // The steps share one provider, so their order matters. The paste needs the session started
  // before it, and seeding puts the step at account discovery. skipDiscovery then moves on, so
  // that the queue is an earlier step when navigateTo is asked for it. A step inserted here
  // changes the starting point of those after it.
  const std::vector<Step> steps = {
      {"startSession", [&] { provider.startSession(); }, false},
      {"injectPastedJson", [&] {
         (void)provider.injectPastedJson(
             QStringLiteral(R"({"document_type":"x","actions":[{"action":"add_expense","amount":1,"date":"2024-01-01","confidence":1}]})"));
       }, false},
      {"startWithResult", [&] { provider.startWithResult(QStringLiteral("f"), planOf({})); }, false},
      {"seedFromInterviewDrafts", [&] { provider.seedFromInterviewDrafts({expense("a", 1, "2024-01-01")}, {account("A")}); }, true},
      {"resolveDuplicate", [&] {
         // The pair is written in by hand because the index passed to resolveDuplicate must exist
         // in the list, or the call would change nothing and prove nothing about saving.
         provider.session()->duplicatePairs = {{0, 1}};
         provider.resolveDuplicate(0, DuplicateResolution::keepA);
       }, false},
      {"skipDiscovery", [&] { provider.skipDiscovery(); }, false},
      {"navigateTo a later step", [&] { provider.navigateTo(SessionStep::applied); }, false},
      {"navigateTo the same step", [&] { provider.navigateTo(provider.step()); }, false},
      {"navigateTo an earlier step", [&] { provider.navigateTo(SessionStep::queue); }, true},
      {"a plain notification", [&] { provider.notifyListeners(); }, false},
  };
  for (const auto& step : steps) {
    // The marker is set anew for each step. Otherwise one save would make all later steps look as
    // if they had saved.
    markStored();
    step.run();
    EXPECT_EQ(savedSinceMark(), step.saves) << step.what;
  }
}

TEST_F(FinanceBuilderProviderTest, NavigateToOnlyGoesBack) {
  // Even empty lists lead to account discovery, and seeding saves, so the slot already holds a
  // session with that step.
  provider.seedFromInterviewDrafts({}, {});
  ASSERT_EQ(provider.step(), SessionStep::accountDiscovery);
  notifications = 0;
  // Asking for the current step or for a later one is ignored without a notification. Just the
  // move back to the queue counts below.
  provider.navigateTo(SessionStep::accountDiscovery);
  provider.navigateTo(SessionStep::review);
  EXPECT_EQ(provider.step(), SessionStep::accountDiscovery);
  EXPECT_EQ(notifications, 0);
  provider.navigateTo(SessionStep::queue);
  EXPECT_EQ(provider.step(), SessionStep::queue);
  EXPECT_EQ(notifications, 1);
  // Reads the database, not the provider. Seeding had stored the account discovery step, so
  // finding the queue here proves a second save, made after the step had changed.
  const auto saved = builder_session_json::decode(*stored(), QStringLiteral("n"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->step, SessionStep::queue) << "the save writes the step navigated to";
}

TEST_F(FinanceBuilderProviderTest, SeedFromInterviewDraftsChecksEveryActionAndSaves) {
  provider.startSession();
  // Gives the old session a document, so that the empty document list checked below shows it was
  // really replaced.
  provider.injectPastedJson(QStringLiteral(R"({"document_type":"x","actions":[]})"));
  const auto accounts = std::vector<DiscoveredAccount>{account("Checking"), account("Visa", "credit_card")};
  provider.seedFromInterviewDrafts({expense("a", 1, "2024-01-01", 0.1), expense("b", 1, "2024-01-01", 0.9)}, accounts);
  const auto& s = *provider.session();
  EXPECT_TRUE(s.interviewPath);
  EXPECT_FALSE(s.externalAiPath);
  EXPECT_TRUE(s.documents.empty()) << "a new session replaces the old";
  // In a document's plan the confidence of 0.1 would leave the action unchecked. Drafts from the
  // interview skip that rule.
  EXPECT_EQ(s.checked, (std::vector<bool>{true, true})) << "even a low-confidence draft";
  EXPECT_EQ(s.discoveredAccounts, accounts);
  EXPECT_EQ(provider.step(), SessionStep::accountDiscovery);
  const auto saved = builder_session_json::decode(*stored(), QStringLiteral("n"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->step, SessionStep::accountDiscovery);
  EXPECT_EQ(saved->session->mergedActions.size(), 2u);
}

TEST_F(FinanceBuilderProviderTest, DiscardRemovesTheStoredSession) {
  // Seeding is used because it saves. After startSession alone the slot would be empty and the
  // removal below would prove nothing.
  provider.seedFromInterviewDrafts({expense("a", 1, "2024-01-01")}, {});
  ASSERT_TRUE(stored());
  notifications = 0;
  provider.discardSession();
  EXPECT_EQ(provider.session(), nullptr);
  EXPECT_EQ(provider.step(), SessionStep::intro);
  EXPECT_EQ(notifications, 1);
  // The entry is gone, not merely blank: an empty text would come back as a value, not as nullopt.
  EXPECT_EQ(stored(), std::nullopt);
  EXPECT_TRUE(provider.retainedBytes().isEmpty());
}

TEST_F(FinanceBuilderProviderTest, SkipDiscoveryCreatesNoAccountAndGoesToReview) {
  provider.skipDiscovery();
  EXPECT_EQ(provider.step(), SessionStep::review) << "without a session";
  EXPECT_EQ(provider.session(), nullptr);

  DiscoveredAccount visa = account("Visa", "credit_card");
  visa.lastFour = QStringLiteral("4242");  // a card without one is a question for the clarification step
  // Nothing here needs clarification, as the expense brings no pattern and the card has its last
  // four digits, so skipping goes straight to review. With subscriptions among the drafts it stops
  // at clarification, as the fixture's skipDiscoveryToReview() shows.
  provider.seedFromInterviewDrafts({expense("a", 1, "2024-01-01")}, {account("Checking"), visa});
  // Seeding has just saved, so the marker has to be set after it to catch a save by skipDiscovery.
  markStored();
  provider.skipDiscovery();
  for (const auto& a : provider.session()->discoveredAccounts) EXPECT_FALSE(a.createIt) << a.suggestedName.toStdString();
  EXPECT_EQ(provider.step(), SessionStep::review);
  EXPECT_FALSE(savedSinceMark());
}

TEST_F(FinanceBuilderProviderTest, ResolveDuplicateSetsThePairsChoice) {
  provider.resolveDuplicate(0, DuplicateResolution::keepB);  // no session: nothing
  provider.startSession();
  provider.session()->duplicatePairs = {{0, 1}, {1, 2}};
  notifications = 0;
  // The first argument is a position in the list of pairs, not of an action. With two pairs, 1 is
  // the last one and 2 is past the end, so the second call changes nothing and the count stays at
  // 1.
  provider.resolveDuplicate(1, DuplicateResolution::keepBoth);
  provider.resolveDuplicate(2, DuplicateResolution::keepA);
  EXPECT_EQ(provider.session()->duplicatePairs[0].resolution, DuplicateResolution::unresolved);
  EXPECT_EQ(provider.session()->duplicatePairs[1].resolution, DuplicateResolution::keepBoth);
  EXPECT_EQ(notifications, 1);
}

TEST_F(FinanceBuilderProviderTest, NoNotificationAfterDispose) {
  // After dispose the provider still accepts calls, but neither an operation nor a direct
  // notifyListeners may reach the listeners.
  provider.dispose();
  provider.startSession();
  provider.notifyListeners();
  EXPECT_EQ(notifications, 0);
  EXPECT_TRUE(provider.isDisposed());
}

}  // namespace
}  // namespace cw::test
