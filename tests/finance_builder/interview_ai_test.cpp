// The interview's model work over a temporary database and a scripted model:
// drafts from free text, the readers and completeness, the profile build,
// the JSON retry and the card rewards research.
#include <QPromise>
#include <deque>
#include <variant>

#include "core/database/daos/institutions_dao.h"
#include "core/database/tables/all_tables.h"
#include "features/ai/data/ai_errors.h"
#include "features/ai/data/converter_prompt.h"
#include "features/ai/finance_builder/components/ai_setup_step/interview_ai.h"
#include "features/ai/finance_builder/data/finance_builder_model_caller.h"
#include "finance_builder_fixture.h"
#include "support/manual_delay_source.h"

namespace cw::test {
namespace interview_ai_test {

using Answer = std::variant<QString, std::exception_ptr>;

// Records every prompt; answers from a script, at once or when released.
class ScriptedTextCaller : public FinanceBuilderModelCaller {
 public:
  // Grows by one per call in call order, so the tests read its size as the number of calls made
  // and prompts.back() as the latest one.
  std::vector<QString> prompts;
  // Consumed from the front, one entry per call. Once it is empty each further call gets "[]",
  // which a tab's parse takes as "no items found" rather than as a failure.
  std::deque<Answer> script;
  bool hold = false;
  // Owns each waiting promise with the answer already chosen for it. The promise has to be kept
  // here: a QPromise destroyed before it finishes cancels its future, and the code under test
  // would never see the answer.
  std::vector<std::pair<std::shared_ptr<QPromise<QString>>, Answer>> held;

  // The answer is taken from the script when the call is made, not when it is released, so held
  // calls keep the script's order. Without hold the future is already finished on return, which
  // lets a test assert right after the call without an event loop.
  QFuture<QString> callText(const QString& prompt) override {
    prompts.push_back(prompt);
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    Answer a = script.empty() ? Answer(QStringLiteral("[]")) : script.front();
    if (!script.empty()) script.pop_front();
    QFuture<QString> f = promise->future();
    if (hold) {
      held.emplace_back(promise, a);
      return f;
    }
    settle(*promise, a);
    return f;
  }
  // Settles the calls waiting at this moment. The list is moved out first because settling one
  // call can start the next, and with hold still on that call is appended to held; looping over
  // held itself would then run on invalidated iterators. Such a follow-up call waits for the next
  // releaseAll.
  void releaseAll() {
    auto pending = std::move(held);
    for (auto& [p, a] : pending) settle(*p, a);
  }
  // Both vision calls go through callText with an empty prompt, so they also take an entry from
  // the script and add one to prompts.
  QFuture<QString> callVision(const QByteArray&, const QString&) override { return callText({}); }
  QFuture<QString> callVisionMultiPage(const QList<QByteArray>&, const QString&) override { return callText({}); }
  // Finishes without adding a result, so there is no page list to read from the returned future.
  QFuture<QList<QByteArray>> renderPdf(const QByteArray&) override {
    QPromise<QList<QByteArray>> p;
    p.start();
    p.finish();
    return p.future();
  }

 private:
  // Stores either the text or the exception and then finishes in both cases; continuations on the
  // future wait for that finish, also after an exception.
  static void settle(QPromise<QString>& p, const Answer& a) {
    if (const auto* text = std::get_if<QString>(&a))
      p.addResult(*text);
    else
      p.setException(std::get<std::exception_ptr>(a));
    p.finish();
  }
};

std::exception_ptr callError(const char* m) { return std::make_exception_ptr(AiCallException(QLatin1String(m))); }

// Puts InterviewAi on the provider of the base fixture, with a scripted model and a hand-driven
// clock. The host callbacks write into the plain fields below, so a test reads effects such as
// saves, snack bars and completion as counts and lists.
class InterviewAiTest : public FinanceBuilderTest {
 protected:
  std::shared_ptr<ScriptedTextCaller> caller = std::make_shared<ScriptedTextCaller>();
  std::shared_ptr<ManualDelaySource> delays = std::make_shared<ManualDelaySource>();
  InterviewModel model;
  // Read through the host callback each time it is asked, so a test can flip it between a call and
  // its answer to act out the interview being closed.
  bool shown = true;
  int saves = 0;
  int completed = 0;
  int cleared = 0;
  // Text and display time in milliseconds of each snack bar, in the order shown.
  std::vector<std::pair<QString, int>> snacks;
  std::vector<QString> debugLabels;
  // Declared after the model and the counters, so it is destroyed before them. It works directly
  // on this fixture's model and its callbacks write to those fields, so it must not outlive them.
  std::unique_ptr<InterviewAi> ai;

  void SetUp() override {
    FinanceBuilderTest::SetUp();
    provider.setModelCaller(caller);
    provider.setDelaySource(delays);
    model.screen = InterviewScreen::interview;
    InterviewAiHost host;
    host.shown = [this] { return shown; };
    host.refresh = [] {};
    host.saveLater = [this] { ++saves; };
    host.snack = [this](const QString& t, int ms) { snacks.emplace_back(t, ms); };
    // Keeps the label and drops the content, as the tests compare which steps were logged and not
    // what was in them.
    host.debugLog = [this](const QString& label, const QString&) { debugLabels.push_back(label); };
    host.clearStored = [this] { ++cleared; };
    host.onComplete = [this] { ++completed; };
    // A fixed day, so that the snapshot date given to parsed accounts can be compared with a
    // literal.
    host.today = [] { return QStringLiteral("2024-03-05"); };
    ai = std::make_unique<InterviewAi>(model, provider, std::move(host));
  }
  // Appends to the script. Answers left unused by an earlier step of the same test therefore come
  // first, so each step should queue exactly as many as it will consume.
  void say(std::initializer_list<Answer> answers) {
    for (const Answer& a : answers) caller->script.push_back(a);
  }
  // Throws for a missing index or for a draft of another kind, so a wrong result ends the test
  // with an exception instead of reading something unrelated.
  const DiscoveredAccount& acct(int tab, int i) { return std::get<DiscoveredAccount>(model.tab(tab).drafts.at(i)); }
  // Counts by exact name over the stored rows: 0 shows that nothing was created, 1 that a repeated
  // hint reused the row.
  int institutionCount(const QString& name) {
    int n = 0;
    for (const FinancialInstitution& f : db.select<FinancialInstitution>())
      if (f.name == name) ++n;
    return n;
  }
  // One default reward rate is enough to make the card count as filled for the rewards research,
  // which looks at whether the list is empty.
  static DiscoveredAccount card(const QString& name, bool withRewards) {
    DiscoveredAccount a = account(name, QStringLiteral("credit_card"));
    if (withRewards) a.rewards.push_back(CcRewardRateInput{});
    return a;
  }
  // An answer the profile build accepts: one balance snapshot of 500, with a period and a date
  // that fit the fixed day of the host.
  static QString plan() {
    return QStringLiteral(
        R"({"document_type":"multi_account_dataset","statement_period":{"from":"2024-03-01","to":"2024-03-05"},)"
        R"("actions":[{"action":"add_bank_snapshot","account_hint":"Zeta Checking","balance":500,)"
        R"("as_of_date":"2024-03-05","confidence":0.9}]})");
  }
};

// Takes one tab through four parses in a row: main text, failing details, the same details again,
// and an empty answer. Each step builds on the drafts and the prompt history left by the one
// before, so the steps cannot be reordered.
TEST_F(InterviewAiTest, BankTabSendsTheConversationThenTheExistingData) {
  // The blanks at both ends are there to be trimmed: the prompt must end in "Bank accounts: Zeta
  // checking with 500".
  model.tab(0).text1 = QStringLiteral("  Zeta checking with 500  ");
  say({QStringLiteral(R"([{"institution_hint":"Zeta Mutual","account_hint":"Zeta Checking","balance":500,"subtype":"checking","apy":null,"confidence":0.9}])")});
  ai->generateDraftsForTab(0, false);
  ASSERT_EQ(caller->prompts.size(), 1u);
  EXPECT_TRUE(caller->prompts[0].startsWith(QStringLiteral("Parse this bank account description into a JSON array.\n")));
  EXPECT_TRUE(caller->prompts[0].endsWith(QStringLiteral("  \"confidence\": 0.9\n\nBank accounts: Zeta checking with 500")));
  EXPECT_EQ(model.tab(0).text1, QString()) << "the field clears before the call";
  EXPECT_EQ(model.tab(0).status, InterviewTabStatus::done);
  EXPECT_TRUE(model.tab(0).showDetails);
  ASSERT_EQ(model.tab(0).drafts.size(), 1u);
  EXPECT_TRUE(acct(0, 0).institutionId) << "a new institution is created at once";
  EXPECT_EQ(acct(0, 0).snapshotAsOfDate, QStringLiteral("2024-03-05"));
  EXPECT_EQ(institutionCount(QStringLiteral("Zeta Mutual")), 1);
  // Kept to show later that an answer replaces the draft list: the next draft gets an id of its
  // own rather than taking over this one.
  const QString firstId = acct(0, 0).discoveryId;
  // Tabs are numbered from 0 in the label, but attempts from 1.
  EXPECT_EQ(debugLabels, (std::vector<QString>{QStringLiteral("Tab 0 (attempt 1)")}));

  // A failed details submission, repeated: the entry enters twice.
  model.tab(0).text2 = QStringLiteral("Also a Zeta savings account");
  // After this failure text2 still holds the entry. The second call submits it again without the
  // test setting it, while the history already has it from the first try, which is how it comes to
  // stand twice in the prompt.
  say({callError("HTTP 500")});
  ai->generateDraftsForTab(0, true);
  EXPECT_EQ(model.tab(0).status, InterviewTabStatus::error);
  EXPECT_EQ(model.tab(0).errorMessage, QStringLiteral("AiCallException: HTTP 500"));
  EXPECT_EQ(caller->prompts.size(), 2u) << "a call failure is not retried";
  // Names the same institution as the first answer, so the existing row must be found again and
  // the count stays at 1. The missing apy and confidence must not make the item fail.
  say({QStringLiteral(R"([{"institution_hint":"Zeta Mutual","account_hint":"Zeta Savings","balance":0,"subtype":"Savings"}])")});
  ai->generateDraftsForTab(0, true);
  // The drafts are written back as JSON in front of the conversation. The balance was read into a
  // floating-point field, so 500 returns as 500.0, and the absent apy is written as null instead
  // of being left out.
  const QString expectedTail =
      QStringLiteral("EXISTING DATA -- preserve every entry below, update or add only, never remove:\n"
                     "[{\"institution_hint\":\"Zeta Mutual\",\"account_hint\":\"Zeta Checking\",\"balance\":500.0,"
                     "\"subtype\":\"checking\",\"apy\":null,\"confidence\":0.9}]\n\n"
                     "Bank accounts described by user:\nZeta checking with 500\n\n"
                     "Additional details: Also a Zeta savings account\n\n"
                     "Additional details: Also a Zeta savings account");
  EXPECT_TRUE(caller->prompts.back().endsWith(expectedTail)) << caller->prompts.back().toStdString();
  // The prompt asks the model to preserve existing entries, but the code does not enforce it: the
  // answer held only the savings account, so that is the whole list now.
  ASSERT_EQ(model.tab(0).drafts.size(), 1u) << "the left-out checking draft is gone";
  EXPECT_EQ(acct(0, 0).suggestedName, QStringLiteral("Zeta Savings"));
  EXPECT_EQ(acct(0, 0).bankAccountSubtype, QStringLiteral("checking")) << "\"Savings\" is not \"savings\"";
  EXPECT_NE(acct(0, 0).discoveryId, firstId);
  EXPECT_FALSE(model.tab(0).showDetails);
  EXPECT_EQ(model.tab(0).text2, QString());
  EXPECT_EQ(institutionCount(QStringLiteral("Zeta Mutual")), 1);

  // "[]" keeps the drafts, says so for 4 s; a main-text parse shows the box again.
  model.tab(0).text1 = QStringLiteral("more");
  say({QStringLiteral("[]")});
  ai->generateDraftsForTab(0, false);
  EXPECT_EQ(model.tab(0).drafts.size(), 1u);
  EXPECT_EQ(model.tab(0).status, InterviewTabStatus::idle);
  ASSERT_EQ(snacks.size(), 1u);
  EXPECT_EQ(snacks[0].first, QStringLiteral("No items found -- try describing in more detail, e.g. \"Chase "
                                            "checking, Ally savings account\""));
  EXPECT_EQ(snacks[0].second, 4000);
  EXPECT_TRUE(model.tab(0).showDetails);
}

// Covers two early exits of generateDraftsForTab: nothing to send, and a tab whose earlier call is
// still running.
TEST_F(InterviewAiTest, EmptyHistorySendsNothingAndAProcessingTabIsNotParsedTwice) {
  model.tab(0).text1 = QStringLiteral("   ");
  ai->generateDraftsForTab(0, true);
  EXPECT_TRUE(caller->prompts.empty());
  EXPECT_EQ(model.tab(0).status, InterviewTabStatus::idle) << "not even the status";

  // Holding the answer keeps tab 2 in processing. If it were answered at once, the second
  // submission would be an ordinary one and would go out.
  caller->hold = true;
  model.tab(2).text1 = QStringLiteral("Car loan");
  ai->generateDraftsForTab(2, false);
  model.tab(2).text2 = QStringLiteral("more");
  ai->generateDraftsForTab(2, true);
  EXPECT_EQ(caller->prompts.size(), 1u);
  // The refused submission leaves the history alone too: "more" is not added, so it still holds
  // just "Car loan".
  EXPECT_EQ(model.tab(2).promptHistory.size(), 1);
}

// One wrong value anywhere rejects the complete answer with a TypeError text, and the valid items
// beside it are not kept.
TEST_F(InterviewAiTest, WrongTypesFailTheWholeAnswerBeforeAnyInstitution) {
  struct Case {
    int tab;
    const char* answer;
  };
  // In the first case the first card is valid and names Qorvo Bank, while the second has a number
  // as its last four. Finding no such institution at the end shows that the items are all read
  // before one is created. Also refused are 15.0 where a whole number is needed, a balance given
  // as text, an object in place of the list, and a bare 3 among the items.
  for (const Case& c : {Case{1, R"([{"card_hint":"Q","institution_hint":"Qorvo Bank"},{"card_hint":"R","institution_hint":"Qorvo Bank","card_last_four":1234}])"},
                        Case{4, R"([{"name":"Stream","amount":9,"billing_day":15.0}])"},
                        // A day outside the month is as wrong as a wrong type.
                        Case{1, R"([{"card_hint":"C","payment_due_day":45}])"},
                        Case{4, R"([{"name":"Stream","amount":9,"billing_day":0}])"},
                        Case{3, R"([{"account_hint":"X","institution_hint":"Qorvo Bank","balance":"12"}])"},
                        Case{0, R"({"account_hint":"X"})"}, Case{2, R"([{"loan_hint":"X"}, 3])"}}) {
    // Tabs 1 and 4 come up twice, so their second case starts from the error status of the first;
    // an error does not block a new parse.
    InterviewTab& t = model.tab(c.tab);
    t.text1 = QStringLiteral("text");
    say({QString::fromUtf8(c.answer)});
    ai->generateDraftsForTab(c.tab, false);
    EXPECT_EQ(t.status, InterviewTabStatus::error) << c.answer;
    EXPECT_TRUE(t.errorMessage && t.errorMessage->startsWith(QStringLiteral("TypeError: "))) << c.answer;
    EXPECT_TRUE(t.drafts.empty());
  }
  EXPECT_EQ(institutionCount(QStringLiteral("Qorvo Bank")), 0);

  // The same subscription with 15 instead of 15.0 is accepted. Confidence and cycle are missing
  // from the input and fall back to 0.9 and "monthly".
  const JsonNode sub = JsonNode::parse(QStringLiteral(R"({"name":"Stream","amount":9,"billing_day":15})"));
  EXPECT_EQ(parseSubscriptionItem(sub).billingDay, 15);
  EXPECT_EQ(parseSubscriptionItem(sub).confidence, 0.9);
  EXPECT_EQ(parseSubscriptionItem(sub).billingCycle, QStringLiteral("monthly"));
  // The subtype must match a known value exactly, with case. "Savings", null and "cd" are not
  // errors here, they become "checking".
  for (const auto& [subtype, kept] : std::vector<std::pair<QString, QString>>{
           {"\"savings\"", "savings"}, {"\"money_market\"", "money_market"}, {"\"Savings\"", "checking"},
           {"null", "checking"}, {"\"cd\"", "checking"}}) {
    const JsonNode o = JsonNode::parse(QStringLiteral("{\"subtype\":") + subtype + QStringLiteral(",\"balance\":-5}"));
    const DiscoveredAccount a = parseBankItem(o, QStringLiteral("2024-03-05"));
    EXPECT_EQ(a.bankAccountSubtype, kept) << subtype.toStdString();
    EXPECT_EQ(a.currentBalance, -5.0) << "no clamping";
  }
  // 31 is still a valid due day, where 45 failed above. Inside rewards the stray 7 is passed over,
  // although a non-object in the outer list fails the answer.
  const DiscoveredAccount cc = parseCcItem(JsonNode::parse(QStringLiteral(
      R"({"card_hint":"C","payment_due_day":31,"rewards":[{"category_hint":"Dining","reward_percent":3},7]})")));
  EXPECT_EQ(cc.dueDay, 31);
  ASSERT_EQ(cc.rewards.size(), 1u) << "non-objects skipped";
  EXPECT_EQ(cc.rewards[0].rewardUnit, QStringLiteral("percent"));
}

// "my bank" names no real institution, so no id is set. A card needs that id to be complete, while
// a loan is content with the institution text, and the same hint therefore ends differently on the
// two tabs.
TEST_F(InterviewAiTest, AGenericHintLeavesACardIncompleteButNotALoan) {
  model.tab(1).text1 = QStringLiteral("card");
  say({QStringLiteral(R"([{"card_hint":"My Card","institution_hint":"my bank","card_last_four":"1234","card_network":"visa"}])")});
  ai->generateDraftsForTab(1, false);
  ASSERT_EQ(model.tab(1).drafts.size(), 1u);
  EXPECT_FALSE(acct(1, 0).institutionId);
  EXPECT_FALSE(isDraftComplete(model.tab(1).drafts[0]));
  model.tab(2).text1 = QStringLiteral("loan");
  say({QStringLiteral(R"([{"loan_hint":"Car Loan","institution_hint":"my bank","remaining_balance":9000}])")});
  ai->generateDraftsForTab(2, false);
  ASSERT_EQ(model.tab(2).drafts.size(), 1u);
  EXPECT_TRUE(isDraftComplete(model.tab(2).drafts[0]));
}

// Runs the completeness rule over small variations of each kind of draft, so that a pair of
// neighbouring rows usually differs in the one field that decides.
TEST_F(InterviewAiTest, CompletenessVectors) {
  // Starts from a named account of the given type and lets the row edit just the fields it is
  // about. The edit works on a local copy, so rows do not affect each other.
  auto acc = [](const QString& type, auto&& edit) {
    DiscoveredAccount a = account(QStringLiteral("Name"), type);
    edit(a);
    return AiDraft(a);
  };
  auto sub = [](const QString& name, double amount) {
    AddSubscriptionAction s;
    s.name = name;
    s.amount = amount;
    return AiDraft(s);
  };
  AiPaycheckDraft pay;
  pay.source = QStringLiteral("Acme");
  pay.netAmount = 100;
  // Differs from pay in the amount alone: a paycheck of 100 is complete and one of 0 is not.
  AiPaycheckDraft unpaid = pay;
  unpaid.netAmount = 0;
  // For accounts a balance has to be present, not positive: 0 passes and an absent one fails.
  // Names are tested for being empty without trimming, so " " passes. A card's last four are
  // counted, not checked for digits: "12a4" passes and "123" fails. Subscriptions differ from
  // accounts in that an amount of 0 fails.
  const std::vector<std::pair<AiDraft, bool>> cases{
      {acc("bank", [](auto& a) { a.currentBalance = 0; }), true},
      {acc("bank", [](auto&) {}), false},
      {acc("bank", [](auto& a) { a.suggestedName.clear(); a.currentBalance = 1; }), false},
      {acc("bank", [](auto& a) { a.suggestedName = QStringLiteral(" "); a.currentBalance = 1; }), true},
      {acc("credit_card", [](auto& a) { a.institutionId = "i"; a.lastFour = "12a4"; a.cardNetwork = "visa"; }), true},
      {acc("credit_card", [](auto& a) { a.institutionId = "i"; a.lastFour = "1234"; }), false},
      {acc("credit_card", [](auto& a) { a.institutionId = "i"; a.lastFour = "123"; a.cardNetwork = "visa"; }), false},
      {acc("credit_card", [](auto& a) { a.institution = "Chase"; a.lastFour = "1234"; a.cardNetwork = "visa"; }), false},
      {acc("loan", [](auto& a) { a.institution = "Chase"; a.currentBalance = 5; }), true},
      {acc("loan", [](auto& a) { a.institution = ""; a.currentBalance = 5; }), false},
      {acc("investment", [](auto& a) { a.institutionId = "i"; a.currentBalance = 0; }), true},
      {acc("investment", [](auto& a) { a.institutionId = "i"; }), false},
      {acc("other", [](auto&) {}), true},
      {sub(QStringLiteral("Stream"), 9.99), true},
      {sub(QStringLiteral("Stream"), 0), false},
      {sub(QString(), 5), false},
      {AiDraft(pay), true},
      {AiDraft(unpaid), false},
      {AiDraft(UnknownDraft{}), false},
  };
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(isDraftComplete(cases[i].first), cases[i].second) << "case " << i;
}

// When each tab has drafts, is skipped or holds nothing but blanks, the build has no text left to
// convert. It fills the session straight from the drafts and goes to account discovery.
TEST_F(InterviewAiTest, AllDraftedSeedsADiscoverySessionWithoutACall) {
  DiscoveredAccount bank = account(QStringLiteral("Checking"));
  bank.currentBalance = 10;
  model.tab(0).drafts.push_back(bank);
  // This card has no network and so is not complete, yet it still counts as an answer for the
  // required card tab and is passed on.
  model.tab(1).drafts.push_back(card(QStringLiteral("Card"), false));
  model.tab(2).status = InterviewTabStatus::skipped;
  model.tab(2).text1 = QStringLiteral("a skipped tab's text");
  AddSubscriptionAction s;
  s.name = QStringLiteral("Stream");
  s.amount = 9;
  // A low confidence does not untick the subscription: its entry in checked is still true.
  s.confidence = 0.2;
  model.tab(4).drafts.push_back(s);
  model.tab(4).drafts.push_back(AiPaycheckDraft{});
  // Blank text counts as no text, otherwise this tab would need a preview call.
  model.tab(3).text1 = QStringLiteral("   ");
  ai->buildProfile();
  EXPECT_TRUE(caller->prompts.empty());
  ASSERT_NE(provider.session(), nullptr);
  EXPECT_EQ(provider.step(), SessionStep::accountDiscovery);
  EXPECT_TRUE(provider.session()->interviewPath);
  // The accounts follow tab order, the bank account from tab 0 before the card from tab 1, and
  // keep the ids they had as drafts.
  ASSERT_EQ(provider.session()->discoveredAccounts.size(), 2u);
  EXPECT_EQ(provider.session()->discoveredAccounts[0].discoveryId, bank.discoveryId);
  ASSERT_EQ(provider.session()->mergedActions.size(), 1u) << "subscriptions only, the paycheck draft dropped";
  EXPECT_EQ(provider.session()->checked, (std::vector<bool>{true}));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(cleared, 1);
}

// Of the five empty tabs only the bank and card tabs are named, and the check comes before the
// first call.
TEST_F(InterviewAiTest, RequiredTabsWithoutDraftsOrTextStopTheBuild) {
  ai->buildProfile();
  EXPECT_EQ(model.buildError, QStringLiteral("Fill in required tabs first: Bank Accounts, Credit Cards"));
  EXPECT_TRUE(caller->prompts.empty());
  EXPECT_FALSE(model.building);
}

// With text on a tab that has no drafts, the build needs the model twice: first a preview of that
// tab, then one profile call that joins the text with a written summary of the drafts on the other
// tabs.
TEST_F(InterviewAiTest, UndraftedTextIsPreviewedAndSentWithTheConverterPrompt) {
  model.tab(0).text1 = QStringLiteral(" Zeta checking ");
  // Put on the card tab on purpose. The summary groups accounts by what they are and not by their
  // tab, so this one has to appear under "Savings accounts".
  DiscoveredAccount savings = account(QStringLiteral("Zeta Savings"));
  savings.bankAccountSubtype = QStringLiteral("savings");
  savings.institution = QStringLiteral("Zeta");
  savings.currentBalance = 1234.5;
  model.tab(1).drafts.push_back(savings);
  model.tab(1).text1 = QStringLiteral("ignored text of a drafted tab");
  DiscoveredAccount plain = account(QStringLiteral("Plain"));
  model.tab(1).drafts.push_back(plain);
  AddSubscriptionAction s;
  s.name = QStringLiteral("Stream");
  s.amount = 45;
  model.tab(4).drafts.push_back(s);
  // The first answer goes to the preview of tab 0, the second to the profile call. Tab 1 has
  // drafts, so its text gets no preview and would otherwise shift this order.
  say({QStringLiteral("  - Zeta checking  "), plan()});
  ai->buildProfile();
  ASSERT_EQ(caller->prompts.size(), 2u);
  EXPECT_EQ(caller->prompts[0],
            QStringLiteral("Extract and list the key financial details from this Bank Accounts description as brief "
                           "bullet points. Include all account names, balances, rates, and limits mentioned.\n\n"
                           "Bank accounts: Zeta checking"));
  // Absent parts are left out of a line: "Plain" has neither institution nor balance. Account
  // balances get two decimals, so 1234.5 becomes $1234.50, while the subscription amount 45 is
  // printed as $45.0.
  EXPECT_EQ(caller->prompts[1], converterPrompt() +
                                    QStringLiteral("\n\nThe user described their finances below. Convert to the "
                                                   "required JSON.\n\nBank accounts: Zeta checking\n"
                                                   "Savings accounts: Zeta Savings at Zeta, balance $1234.50\n"
                                                   "Checking accounts: Plain\n"
                                                   "Monthly subscriptions: Stream $45.0/monthly"));
  EXPECT_EQ(model.tab(0).preview, QStringLiteral("- Zeta checking"));
  // A tab with neither drafts nor text is marked skipped by the build itself.
  EXPECT_EQ(model.tab(2).status, InterviewTabStatus::skipped);
  ASSERT_NE(provider.session(), nullptr);
  EXPECT_TRUE(provider.session()->interviewPath);
  ASSERT_EQ(provider.session()->documents.size(), 1u);
  // The model's answer enters the session as one document, as if its JSON had been pasted in by
  // hand.
  EXPECT_EQ(provider.session()->documents[0]->fileName, QStringLiteral("Pasted JSON"));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(cleared, 1);
  EXPECT_TRUE(model.building) << "stays on: the interview is left";
}

// An answer that came back but cannot be used is asked for again, in contrast to a call that
// fails.
TEST_F(InterviewAiTest, ARejectedAnswerIsTriedThreeTimesOneSecondApart) {
  model.tab(0).text1 = QStringLiteral("checking");
  model.tab(1).drafts.push_back(card(QStringLiteral("Card"), false));
  // One answer for the preview and three for the profile call, four prompts in all.
  say({QStringLiteral("preview"), QStringLiteral("not json"), QStringLiteral("not json"), QStringLiteral("not json")});
  ai->buildProfile();
  EXPECT_EQ(caller->prompts.size(), 2u);
  // The preview and the first try have run by now. The second try starts at exactly 1000 ms, hence
  // the steps of 999 and 1, and the third another 1000 later; after it no further pause is
  // pending.
  EXPECT_EQ(delays->pendingLengths(), (std::vector<int>{1000}));
  delays->advance(999);
  EXPECT_EQ(caller->prompts.size(), 2u);
  delays->advance(1);
  EXPECT_EQ(caller->prompts.size(), 3u);
  delays->advance(1000);
  EXPECT_EQ(caller->prompts.size(), 4u);
  EXPECT_EQ(delays->pendingCount(), 0);
  ASSERT_TRUE(model.buildError);
  EXPECT_TRUE(model.buildError->startsWith(QStringLiteral("Profile generation failed: Exception: ")))
      << model.buildError->toStdString();
  EXPECT_FALSE(model.building);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(cleared, 0);
}

// The two passes treat a failed call differently: the preview pass tries again after 800 ms, the
// profile call gives up at once.
TEST_F(InterviewAiTest, CallFailuresRetryInThePreviewPassButEndTheProfileCall) {
  model.tab(0).text1 = QStringLiteral("checking");
  model.tab(1).drafts.push_back(card(QStringLiteral("Card"), false));
  // Two failures, the preview on its third and last try, then the failing profile call: four
  // prompts.
  say({callError("busy"), callError("busy"), QStringLiteral("preview"), callError("quota")});
  ai->buildProfile();
  EXPECT_EQ(delays->pendingLengths(), (std::vector<int>{800}));
  delays->advance(800);
  delays->advance(800);
  EXPECT_EQ(caller->prompts.size(), 4u);
  // The bare message is shown here, without the "AiCallException: " that a tab's own error text
  // carries.
  EXPECT_EQ(model.buildError, QStringLiteral("quota"));
  EXPECT_EQ(delays->pendingCount(), 0) << "not retried";
  EXPECT_FALSE(model.building);

  // A required tab failing three times in the preview pass stops the build.
  model.tab(0).preview.reset();
  // With its preview removed tab 0 has to be asked for again, and three failures use up its
  // attempts.
  say({callError("down"), callError("down"), callError("down")});
  ai->buildProfile();
  // Covers both pauses of 800 in one step; the second begins only when the first has run out
  // within this same advance.
  delays->advance(1600);
  EXPECT_EQ(model.buildError, QStringLiteral("Failed to process Bank Accounts after 3 attempts. Please try again."));
  EXPECT_EQ(model.tab(0).errorMessage, QStringLiteral("AiCallException: down"));
  EXPECT_EQ(model.tab(0).status, InterviewTabStatus::error);
}

// Each answer is checked against the host's shown state when it arrives, so a late one must leave
// both session and tabs as they were.
TEST_F(InterviewAiTest, ClosingMidCallSeedsNothing) {
  model.tab(0).text1 = QStringLiteral("checking");
  model.tab(1).drafts.push_back(card(QStringLiteral("Card"), false));
  say({QStringLiteral("preview"), plan()});
  // Set before the build so that the two calls can be released one by one: the first release
  // starts the profile call, which then waits for the second.
  caller->hold = true;
  ai->buildProfile();
  caller->releaseAll();  // the preview
  shown = false;
  caller->releaseAll();  // the profile answer arrives after the close
  EXPECT_EQ(caller->prompts.size(), 2u);
  EXPECT_EQ(provider.session(), nullptr);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(cleared, 0);

  // Closed while a tab's parse is waiting: nothing is created or applied.
  shown = true;
  model.tab(2).text1 = QStringLiteral("loan");
  say({QStringLiteral(R"([{"loan_hint":"L","institution_hint":"Xylo Lending","remaining_balance":5}])")});
  ai->generateDraftsForTab(2, false);
  shown = false;
  caller->releaseAll();
  EXPECT_TRUE(model.tab(2).drafts.empty());
  // The late answer does not even end the processing status, since nothing is written to the model
  // after the close.
  EXPECT_EQ(model.tab(2).status, InterviewTabStatus::processing);
  EXPECT_EQ(institutionCount(QStringLiteral("Xylo Lending")), 0);
}

// Covers the helper that returns cleaned JSON text and asks again when the text does not parse.
TEST_F(InterviewAiTest, CallJsonWithRetryCleansAndInsists) {
  std::vector<QString> got;
  std::vector<QString> errors;
  // Answers are settled at once and retries have no pause, so got or errors is filled by the time
  // this returns.
  auto run = [&](const QString& prompt) {
    ai->callJsonWithRetry(prompt, [&](QString a) { got.push_back(a); },
                          [&](std::exception_ptr e) { errors.push_back(aiErrorText(e)); });
  };
  say({QStringLiteral("  ```json\n[{\"a\":1}]\n```  ")});
  run(QStringLiteral("P"));
  say({QStringLiteral("{\"a\":1}")});
  run(QStringLiteral("P"));
  // The retry text asks for an array, but an object that parses is accepted as well.
  EXPECT_EQ(got, (std::vector<QString>{QStringLiteral("[{\"a\":1}]"), QStringLiteral("{\"a\":1}")}));
  EXPECT_EQ(cleanJsonAnswer(QStringLiteral("```\n[]\n```")), QStringLiteral("[]"));
  // The fence is removed only where it opens the answer; with text in front the answer stays as it
  // is.
  EXPECT_EQ(cleanJsonAnswer(QStringLiteral("text ```json\n[]\n```")), QStringLiteral("text ```json\n[]\n```"));

  // Only the prompts are cleared, so that their indexes start at 0 again for the next steps.
  caller->prompts.clear();
  say({QStringLiteral("nope"), QStringLiteral("```json\nstill nope\n```"), QStringLiteral("no")});
  run(QStringLiteral("P"));
  ASSERT_EQ(caller->prompts.size(), 3u);
  EXPECT_EQ(caller->prompts[0], QStringLiteral("P"));
  EXPECT_TRUE(caller->prompts[1].startsWith(QStringLiteral("P\n\nIMPORTANT: Your previous response was invalid JSON.\nError: ")));
  // The last prompt quotes the answer just before it, already without its fence, and not the first
  // "nope".
  EXPECT_TRUE(caller->prompts[2].endsWith(QStringLiteral(
      "\nYour response was:\nstill nope\n\nReturn ONLY a valid JSON array. No markdown, no code fences, no "
      "explanation. Start with [ and end with ].")));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].startsWith(QStringLiteral("FormatException: "))) << errors[0].toStdString();
  EXPECT_EQ(delays->pendingCount(), 0) << "no pause";

  say({callError("boom")});
  run(QStringLiteral("P"));
  EXPECT_EQ(errors.back(), QStringLiteral("AiCallException: boom"));
  // The three prompts from before and this one: a failed call is passed on without a second try.
  EXPECT_EQ(caller->prompts.size(), 4u) << "other failures at once";
}

// The numbers in the prompt count the cards sent, not the drafts on the tab, so the answer must be
// mapped back before rewards are stored.
TEST_F(InterviewAiTest, RewardsResearchNumbersOnlyCardsWithoutRewards) {
  InterviewTab& t = model.tab(1);
  // Of drafts 0 to 3 only 1 and 3 are cards without rewards, so they are sent as 0 and 1. "Filled"
  // already has a rate and "Bank" is no card.
  t.drafts = {card(QStringLiteral("Filled"), true), card(QStringLiteral("Bee"), false),
              AiDraft(account(QStringLiteral("Bank"))), card(QStringLiteral("Cee"), false)};
  std::get<DiscoveredAccount>(t.drafts[1]).institution = QStringLiteral("Zeta");
  std::get<DiscoveredAccount>(t.drafts[1]).cardNetwork = QStringLiteral("visa");
  // Number 0 is answered twice and the later one counts. Numbers 2 and -1 match no sent card and
  // are ignored, as are "x" and "junk", and the empty list for number 1 leaves "Cee" without
  // rewards.
  say({QStringLiteral(R"([{"list_index":0,"rewards":[{"category_hint":"Old","reward_percent":1}]},)"
                      R"({"list_index":0,"rewards":[{"category_hint":"Dining","reward_percent":3,"reward_unit":"points"},"x"]},)"
                      R"({"list_index":2,"rewards":[{"category_hint":"Gas"}]},{"list_index":-1,"rewards":[{}]},)"
                      R"({"list_index":1,"rewards":[]},"junk"])")});
  ai->fetchCardRewards(1);
  ASSERT_EQ(caller->prompts.size(), 1u);
  EXPECT_TRUE(caller->prompts[0].startsWith(QStringLiteral("Research the exact reward rates for each credit card below.\n")));
  EXPECT_TRUE(caller->prompts[0].endsWith(QStringLiteral("\n\nCards:\n0. Bee (Zeta), visa\n1. Cee")));
  EXPECT_FALSE(caller->prompts[0].contains(QStringLiteral("Filled")));
  const auto& bee = std::get<DiscoveredAccount>(t.drafts[1]);
  ASSERT_EQ(bee.rewards.size(), 1u) << "a later element replaces an earlier";
  EXPECT_EQ(bee.rewards[0].categoryHint, QStringLiteral("Dining"));
  EXPECT_TRUE(std::get<DiscoveredAccount>(t.drafts[3]).rewards.empty());
  EXPECT_EQ(std::get<DiscoveredAccount>(t.drafts[0]).rewards.size(), 1u);
  // One save for the whole research, not one for each card.
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(model.fetchingRewards);
  EXPECT_TRUE(snacks.empty());

  // An index written as 0.0 ends the research with the failure snack bar.
  say({QStringLiteral(R"([{"list_index":0.0,"rewards":[{"category_hint":"Gas"}]}])")});
  // "Bee" has rewards by now, so only "Cee" is sent, as number 0. The value 0.0 would point at it,
  // but it is not a whole number in the JSON and "Cee" stays empty.
  ai->fetchCardRewards(1);
  ASSERT_EQ(snacks.size(), 1u);
  EXPECT_TRUE(snacks[0].first.startsWith(QStringLiteral("Could not fetch rewards: TypeError: ")));
  EXPECT_TRUE(std::get<DiscoveredAccount>(t.drafts[3]).rewards.empty());
  EXPECT_FALSE(model.fetchingRewards);
}

// Goes through the three entry points, tab parse, rewards research and profile build, and expects
// the stored level to stop each of them before the model is reached.
TEST_F(InterviewAiTest, AccessLevelZeroSendsNothingAnywhere) {
  // Written after InterviewAi was built, so the level is read when a call is about to be made and
  // not once at the start.
  AppConfigDao(db).setValue(QStringLiteral("ai_statement_tier"), QStringLiteral("0"));
  model.tab(0).text1 = QStringLiteral("Zeta checking");
  ai->generateDraftsForTab(0, false);
  ASSERT_TRUE(model.tab(0).errorMessage);
  EXPECT_TRUE(model.tab(0).errorMessage->contains(QStringLiteral("AI access level 0")));
  // The message is shown without its exception type, unlike the "AiCallException: " texts of
  // failed calls.
  EXPECT_FALSE(model.tab(0).errorMessage->startsWith(QStringLiteral("AiNotConfiguredException")));

  // This card also satisfies the required card tab, so that the build further down gets past its
  // first check.
  model.tab(1).drafts = {card(QStringLiteral("Bee"), false)};
  ai->fetchCardRewards(1);
  ASSERT_EQ(snacks.size(), 1u);
  EXPECT_TRUE(snacks[0].first.contains(QStringLiteral("AI access level 0")));

  // Back to idle and with text, so that the build has a tab to preview and meets the access check
  // there.
  model.tab(0).status = InterviewTabStatus::idle;
  model.tab(0).text1 = QStringLiteral("Zeta checking");
  ai->buildProfile();
  ASSERT_TRUE(model.buildError);
  EXPECT_TRUE(model.buildError->contains(QStringLiteral("AI access level 0")));
  EXPECT_EQ(model.tab(0).status, InterviewTabStatus::error);
  EXPECT_TRUE(caller->prompts.empty());
  EXPECT_EQ(delays->pendingCount(), 0) << "not configured is never retried";
}

}  // namespace interview_ai_test
}  // namespace cw::test
