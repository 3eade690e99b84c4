// The stored session: what is written, what a resume reads back (defaults,
// dropped elements, refusals that leave the provider as it was).
#include <QUuid>

#include "finance_builder_fixture.h"

namespace cw::test {
namespace {

namespace sj = builder_session_json;

// Checks the stored form of a builder session from both ends: the JSON that a session, an account
// or a candidate turns into, and what decode or a resuming provider makes of a given text. Tests
// either plant a raw text with store() and resume from it, or let one provider save and a second
// one over the same database read it back. Two kinds of bad input are kept apart throughout: a
// wrongly typed member costs its own account or candidate, while a wrong shape at session level
// refuses the whole text. A refused resume must leave step, session, notifications and stored
// value alone.
QStringList keysOf(const JsonNode& object) {
  QStringList keys;
  for (const auto& [key, value] : object.members()) keys << key;
  return keys;
}

// Most values differ from the defaults a reader fills in (createIt and includeInTab are false,
// accountTier is secondary), so a member lost on the way to storage or back makes the round trip's
// equality fail. sourceDocName stays unset: the written keys have no place for it.
DiscoveredAccount fullAccount() {
  DiscoveredAccount a;
  a.discoveryId = QStringLiteral("d-1");
  a.suggestedName = QStringLiteral("Acme Visa");
  a.accountType = QStringLiteral("credit_card");
  a.institution = QStringLiteral("Acme");
  a.institutionId = QStringLiteral("inst-1");
  a.apy = 4.5;
  a.apr = 21.99;
  a.dueDay = 5;
  a.bankAccountSubtype = QStringLiteral("checking");
  a.loanType = QStringLiteral("auto");
  a.currentBalance = 1234.5;
  a.creditLimit = 5000;
  a.originalPrincipal = 20000;
  a.monthlyPayment = 350.25;
  a.totalContributions = 12;
  a.lastFour = QStringLiteral("1234");
  a.cardNetwork = QStringLiteral("visa");
  a.cardColor = QStringLiteral("#1A1F71");
  a.snapshotAsOfDate = QStringLiteral("2024-01-31");
  a.createIt = false;
  a.accountTier = QStringLiteral("secondary");
  a.statementDay = 28;
  a.notes = QStringLiteral("n");
  a.includeInTab = false;
  a.isGoalAccount = true;
  a.countAgainstNetWorth = true;
  a.resolvedId = QStringLiteral("row-1");
  a.isPrimary = true;
  a.alreadyExistsInDb = true;
  a.matchedDbId = QStringLiteral("db-1");
  a.isConfigured = true;
  // The two rewards fill different members, a category with a percentage and a site name with its
  // kind, so the round trip also covers rewards that are only partly set.
  CcRewardRateInput dining;
  dining.categoryHint = QStringLiteral("dining");
  dining.rewardPercent = 3;
  CcRewardRateInput site;
  site.siteName = QStringLiteral("Shop");
  site.kind = QStringLiteral("site");
  a.rewards = {dining, site};
  return a;
}

// isPaycheck and createPreset are false because both read as true when missing; a dropped key
// would show up. The indices 0 and 2 point at the expense and the income among the three actions
// of the round trip.
PaycheckCandidate fullCandidate() {
  PaycheckCandidate c;
  c.id = QStringLiteral("p-1");
  c.source = QStringLiteral("Employer");
  c.actionIndices = {0, 2};
  c.typicalNet = 2000.5;
  c.typicalGross = 2600;
  c.occurrenceCount = 2;
  c.detectedFrequency = QStringLiteral("biweekly");
  c.isPaycheck = false;
  c.createPreset = false;
  c.presetName = QStringLiteral("Main job");
  c.incomeType = QStringLiteral("gig");
  return c;
}

// A stored text with one account (the given extra members) and nothing else.
QString withAccount(const QString& members) {
  // The comma goes in only together with extra members. A trailing one would be broken JSON, and
  // decode would then refuse the whole text instead of dropping the one element under test.
  return QStringLiteral(R"({"step":"review","discoveredAccounts":[{"suggestedName":"A")") +
         (members.isEmpty() ? QString() : QStringLiteral(",") + members) + QStringLiteral("}]}");
}
// The candidate twin of withAccount. Its text has no account list, which reads as an empty one, so
// the candidate cases expect zero accounts.
QString withCandidate(const QString& members) {
  return QStringLiteral(R"({"step":"review","paycheckCandidates":[{"source":"S")") +
         (members.isEmpty() ? QString() : QStringLiteral(",") + members) + QStringLiteral("}]}");
}

class BuilderSessionStoreTest : public FinanceBuilderTest {};

// The key lists are compared with their order, so adding, renaming or moving a written key fails
// here and has to be a deliberate change of the stored format.
TEST_F(BuilderSessionStoreTest, WritesEveryKeyInItsOrder) {
  // An account with little more than an id still has to produce the full key list, which shows
  // that unset members are not left out.
  DiscoveredAccount bare;
  bare.discoveryId = QStringLiteral("d");
  const JsonNode account = sj::accountToJson(bare);
  EXPECT_EQ(keysOf(account),
            (QStringList{"discoveryId", "suggestedName", "accountType", "institution", "institutionId",
                         "currentBalance", "bankAccountSubtype", "apy", "creditLimit", "apr", "dueDay", "loanType",
                         "originalPrincipal", "monthlyPayment", "totalContributions", "lastFour", "cardNetwork",
                         "cardColor", "snapshotAsOfDate", "accountTier", "statementDay", "notes", "includeInTab",
                         "isGoalAccount", "countAgainstNetWorth", "alreadyExistsInDb", "matchedDbId", "isConfigured",
                         "isPrimary", "createIt", "resolvedId", "rewards"}));
  // Checked together with contains below: the key must be present and hold null, which is
  // different from a key that was never written.
  EXPECT_TRUE(account.value(QStringLiteral("apy")).isNull()) << "absent values are written as null";
  EXPECT_TRUE(account.contains(QStringLiteral("apy")));
  // The text must be 5 and not 5.0, because the reader takes integers by their literal and drops
  // an account whose dueDay is written 5.0.
  EXPECT_EQ(sj::accountToJson(fullAccount()).value(QStringLiteral("dueDay")).text(), QStringLiteral("5"));

  EXPECT_EQ(keysOf(sj::candidateToJson(fullCandidate())),
            (QStringList{"id", "source", "actionIndices", "typicalNet", "typicalGross", "occurrenceCount",
                         "detectedFrequency", "isPaycheck", "createPreset", "presetName", "incomeType"}));

  // Seeding with nothing still has to save a session, as stored() is dereferenced straight after
  // it. Documents, patterns and the session's name have no key in the list below.
  provider.seedFromInterviewDrafts({}, {});
  EXPECT_EQ(keysOf(JsonNode::parse(*stored())),
            (QStringList{"step", "interviewPath", "externalAiPath", "discoveredAccounts", "mergedActions", "checked",
                         "paycheckCandidates"}));
}

TEST_F(BuilderSessionStoreTest, RoundTripOfAccountsActionsFlagsAndCandidates) {
  auto charge = std::make_shared<AddCcChargeAction>();
  charge->merchant = QStringLiteral("Cafe");
  charge->amount = 4.5;
  charge->date = QStringLiteral("2024-01-02");
  charge->paymentDueDay = 12;
  charge->resolvedCardId = QStringLiteral("card-1");
  charge->confidence = 0.4;
  const auto accounts = std::vector<DiscoveredAccount>{fullAccount()};
  provider.seedFromInterviewDrafts({expense("Shop", 9.99, "2024-01-03"), charge, income("Employer", 2000, "2024-01-15")},
                                   accounts);
  // Four flags for three actions: a resume fills up a list that is too short but does not cut one
  // that is too long.
  provider.session()->checked = {true, false, true, false};  // one extra flag
  provider.session()->paycheckCandidates = {fullCandidate()};
  // The flags and the candidate were set directly on the session after seeding. They reach storage
  // only through this step, and without it the second provider would not see them.
  provider.navigateTo(SessionStep::queue);  // a saving transition
  const auto before = provider.session();

  // The second provider starts without a session of its own, so what it shows after the resume
  // came through the database.
  FinanceBuilderProvider again(db);
  ASSERT_TRUE(again.tryResumeBuilderSession());
  const auto& s = *again.session();
  EXPECT_EQ(again.step(), SessionStep::queue);
  EXPECT_TRUE(s.interviewPath);
  EXPECT_FALSE(s.externalAiPath);
  ASSERT_EQ(s.discoveredAccounts.size(), 1u);
  EXPECT_EQ(s.discoveredAccounts[0], accounts[0]);
  ASSERT_EQ(s.mergedActions.size(), 3u);
  // The resumed actions are new objects, so they are compared by content and not by pointer.
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(sameAction(*s.mergedActions[i], *before->mergedActions[i])) << i;
  EXPECT_EQ(s.checked, (std::vector<bool>{true, false, true, false})) << "the longer list stays longer";
  ASSERT_EQ(s.paycheckCandidates.size(), 1u);
  EXPECT_EQ(s.paycheckCandidates[0], fullCandidate());
  // Documents are not stored. The resumed list is empty, and an empty list does not count as done,
  // even though the actions taken from documents are back.
  EXPECT_TRUE(s.documents.empty());
  EXPECT_FALSE(s.allDocsDone());
  EXPECT_EQ(s.name, QStringLiteral("2024-03-05 session"));
}

TEST_F(BuilderSessionStoreTest, ReadingDefaults) {
  // One empty account, one empty candidate and no step at all, so their defaults have to come from
  // the reader. Three actions against two flags also leave one flag to be filled in.
  store(QStringLiteral(R"({"discoveredAccounts":[{}],"paycheckCandidates":[{}],
    "mergedActions":[{"action":"add_expense","amount":1,"date":"2024-01-01","confidence":1},
                     {"action":"add_expense","amount":2,"date":"2024-01-01","confidence":1},
                     {"action":"add_expense","amount":3,"date":"2024-01-01","confidence":1}],
    "checked":[false,null]})"));
  ASSERT_TRUE(provider.tryResumeBuilderSession());
  EXPECT_EQ(provider.step(), SessionStep::accountDiscovery) << "no step";
  const auto& s = *provider.session();
  EXPECT_FALSE(s.interviewPath);
  EXPECT_FALSE(s.externalAiPath);
  // A null flag is accepted and counts as checked, whereas a flag holding a text refuses the whole
  // session.
  EXPECT_EQ(s.checked, (std::vector<bool>{false, true, true})) << "null reads true; filled up with true";

  ASSERT_EQ(s.discoveredAccounts.size(), 1u);
  const auto& a = s.discoveredAccounts[0];
  // A missing id is replaced by a newly made random UUID. A text that does not parse gives a null
  // UUID, whose version is not Random, so this also catches an empty id.
  EXPECT_EQ(QUuid::fromString(a.discoveryId).version(), QUuid::Random);
  EXPECT_EQ(a.suggestedName, QString());
  EXPECT_EQ(a.accountType, QStringLiteral("bank"));
  EXPECT_TRUE(a.createIt);
  EXPECT_TRUE(a.includeInTab);
  EXPECT_EQ(a.accountTier, QStringLiteral("primary"));
  EXPECT_FALSE(a.isGoalAccount || a.countAgainstNetWorth || a.alreadyExistsInDb || a.isConfigured || a.isPrimary);
  // These are optionals, so the test is for presence and not for value: a dueDay of 0 would count
  // as set and fail here.
  EXPECT_FALSE(a.dueDay || a.apy || a.sourceDocName);
  EXPECT_TRUE(a.rewards.empty());

  ASSERT_EQ(s.paycheckCandidates.size(), 1u);
  const auto& c = s.paycheckCandidates[0];
  EXPECT_EQ(QUuid::fromString(c.id).version(), QUuid::Random);
  EXPECT_EQ(c.occurrenceCount, 1);
  EXPECT_EQ(c.detectedFrequency, QStringLiteral("monthly"));
  EXPECT_EQ(c.incomeType, QStringLiteral("salary"));
  EXPECT_TRUE(c.isPaycheck) << "read default, not the built default";
  EXPECT_TRUE(c.createPreset);
  EXPECT_EQ(c.typicalNet, 0.0);
  EXPECT_TRUE(c.actionIndices.empty());
  EXPECT_FALSE(c.createdPresetId);
}

// The rest of the session survives a dropped element, so decode must succeed in each of these
// cases and only the element counts change.
TEST_F(BuilderSessionStoreTest, WronglyTypedElementsAreDropped) {
  struct Case {
    const char* what;
    QString text;
    size_t accounts;
    size_t candidates;
  };
  // Integer members go by the literal: 5 is accepted and 5.0 is not, while a decimal member such
  // as apy also takes a plain 4. Rewards have two outcomes: an entry that is no object is skipped
  // and the account stays, but an object with a wrongly typed member takes the whole account with
  // it.
  const std::vector<Case> cases = {
      {"dueDay 5.0 is no integer", withAccount(R"("dueDay":5.0)"), 0, 0},
      {"dueDay 5", withAccount(R"("dueDay":5)"), 1, 0},
      {"statementDay as text", withAccount(R"("statementDay":"28")"), 0, 0},
      {"apy as an integer literal", withAccount(R"("apy":4)"), 1, 0},
      {"createIt as text", withAccount(R"("createIt":"yes")"), 0, 0},
      {"rewards not a list", withAccount(R"("rewards":{})"), 0, 0},
      {"a reward of the wrong type", withAccount(R"("rewards":[{"reward_percent":"3"}])"), 0, 0},
      {"a reward that is no object is skipped", withAccount(R"("rewards":[1,{"reward_percent":3}])"), 1, 0},
      {"occurrenceCount 2.0", withCandidate(R"("occurrenceCount":2.0)"), 0, 0},
      {"actionIndices 1.0", withCandidate(R"("actionIndices":[1.0])"), 0, 0},
      {"actionIndices 1", withCandidate(R"("actionIndices":[1])"), 0, 1},
      {"typicalNet as text", withCandidate(R"("typicalNet":"1")"), 0, 0},
      {"isPaycheck as a number", withCandidate(R"("isPaycheck":1)"), 0, 0},
  };
  for (const auto& c : cases) {
    const auto read = sj::decode(c.text, QStringLiteral("n"));
    ASSERT_TRUE(read) << c.what;
    EXPECT_EQ(read->session->discoveredAccounts.size(), c.accounts) << c.what;
    EXPECT_EQ(read->session->paycheckCandidates.size(), c.candidates) << c.what;
  }
  // The table only counts accounts. This looks inside the surviving one: of the entries 1 and the
  // object, the object must be the one left, now at position 0.
  const auto reward = sj::decode(withAccount(R"("rewards":[1,{"reward_percent":3}])"), QStringLiteral("n"));
  ASSERT_EQ(reward->session->discoveredAccounts.at(0).rewards.size(), 1u);
  EXPECT_EQ(reward->session->discoveredAccounts[0].rewards[0].rewardPercent, 3.0);
}

// An unknown kind costs only that action. A known kind with a missing or wrongly typed value is
// treated more strictly and refuses the whole text, as the refusals test shows.
TEST_F(BuilderSessionStoreTest, ADroppedActionTakesItsFlagWithIt) {
  // The middle action names no known kind; the flags after it must stay on
  // their own actions (the unchecked third one must not become checked).
  store(QStringLiteral(R"({"step":"review","mergedActions":[
      {"action":"add_expense","merchant":"A","amount":1,"date":"2024-01-01","confidence":1},
      {"action":"add_gift","amount":2},
      {"action":"add_expense","merchant":"C","amount":3,"date":"2024-01-01","confidence":1},
      {"action":"add_expense","merchant":"D","amount":4,"date":"2024-01-01","confidence":1}],
    "checked":[true,true,false]})"));
  ASSERT_TRUE(provider.tryResumeBuilderSession());
  const auto& s = *provider.session();
  // Four actions with the flags true, true, false: removing the second action together with its
  // flag leaves true, false for A and C, and D gets the filled-in true. Removing only the action
  // would leave true, true, false and swap the meaning for C and D.
  ASSERT_EQ(s.mergedActions.size(), 3u);
  EXPECT_EQ(actionAs<AddExpenseAction>(s.mergedActions[1])->merchant, QStringLiteral("C"));
  EXPECT_EQ(s.checked, (std::vector<bool>{true, false, true})) << "C keeps its false; D is filled up with true";
}

TEST_F(BuilderSessionStoreTest, RefusalsLeaveTheProviderUntouched) {
  // List entries that are no objects refuse the text here, although a wrong member inside an
  // account or candidate object would only drop that object. The names intro and applied are known
  // steps, yet a session cannot be resumed at either of them.
  const std::vector<std::pair<const char*, QString>> refused = {
      {"not JSON", "{"},
      {"an array", "[]"},
      {"a text", R"("x")"},
      {"step of the wrong type", R"({"step":3})"},
      {"interviewPath of the wrong type", R"({"interviewPath":"true"})"},
      {"externalAiPath of the wrong type", R"({"externalAiPath":1})"},
      {"an account that is no object", R"({"discoveredAccounts":[{},1]})"},
      {"an action that is no object", R"({"mergedActions":["add_expense"]})"},
      {"a candidate that is no object", R"({"paycheckCandidates":[null]})"},
      {"discoveredAccounts not a list", R"({"discoveredAccounts":{}})"},
      {"an action value of the wrong type", R"({"mergedActions":[{"action":"add_expense","amount":"1","date":"2024-01-01"}]})"},
      {"an action without a required key", R"({"mergedActions":[{"action":"add_expense","date":"2024-01-01"}]})"},
      {"a flag that is no boolean", R"({"checked":[true,"yes"]})"},
      {"step intro", R"({"step":"intro"})"},
      {"step applied", R"({"step":"applied"})"},
  };
  // A live session at the queue gives a wrongly accepted or half-applied resume something visible
  // to replace.
  provider.startSession();
  const BuilderSession* before = provider.session();
  for (const auto& [what, text] : refused) {
    store(text);
    notifications = 0;
    EXPECT_FALSE(provider.tryResumeBuilderSession()) << what;
    // Compares the pointer, so even an equal session put in the place of the old one would fail.
    EXPECT_EQ(provider.session(), before) << what;
    EXPECT_EQ(provider.step(), SessionStep::queue) << what;
    EXPECT_EQ(notifications, 0) << what;
    EXPECT_EQ(stored(), text) << what << ": a refused value stays stored";
  }
  // The last refused text is still stored after the loop, so it has to go before the case with
  // nothing stored can be tried.
  AppConfigDao(db).remove(kKey);
  EXPECT_FALSE(provider.tryResumeBuilderSession()) << "nothing stored";
}

// Names are matched with their case. An unknown name, a null and a missing step all fall back to
// accountDiscovery, while a step of another type, such as a number, refuses the text.
TEST_F(BuilderSessionStoreTest, StepNames) {
  const std::vector<std::pair<QString, SessionStep>> cases = {
      {R"({"step":"queue"})", SessionStep::queue},
      {R"({"step":"clarification"})", SessionStep::clarification},
      {R"({"step":"paycheckReview"})", SessionStep::paycheckReview},
      {R"({"step":"Review"})", SessionStep::accountDiscovery},
      {R"({"step":null})", SessionStep::accountDiscovery},
      {R"({})", SessionStep::accountDiscovery},
  };
  for (const auto& [text, step] : cases) {
    const auto read = sj::decode(text, QStringLiteral("n"));
    ASSERT_TRUE(read) << text.toStdString();
    EXPECT_EQ(read->step, step) << text.toStdString();
  }
}

TEST_F(BuilderSessionStoreTest, AResumedClarificationHasNoPatternsAndClearsTheError) {
  provider.seedFromInterviewDrafts({expense("a", 1, "2024-01-01")}, {});
  // The pattern exists in memory only, as the stored keys have no place for it. A resume can
  // therefore land on the clarification step with no clarification work left.
  provider.session()->detectedPatterns = {{QStringLiteral("p"), QStringLiteral("utility"), QStringLiteral("l"), {0}}};
  store(sj::sessionToJson(SessionStep::clarification, *provider.session()).text());
  FinanceBuilderProvider again(db);
  int changes = 0;
  QObject::connect(&again, &FinanceBuilderProvider::changed, [&] { ++changes; });
  ASSERT_TRUE(again.tryResumeBuilderSession());
  EXPECT_EQ(again.step(), SessionStep::clarification);
  EXPECT_TRUE(again.session()->detectedPatterns.empty());
  EXPECT_FALSE(again.session()->hasClarificationWork());
  EXPECT_FALSE(again.error());
  // A successful resume announces itself exactly once; a refused one stays silent.
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace cw::test
