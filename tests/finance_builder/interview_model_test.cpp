/*
 * Checks the interview's own state, without a model: moving between tabs, the JSON form of drafts,
 * reading stored text back, and delayed saving. The earlier tests drive InterviewModel and the
 * draft serializers purely in memory. The last group puts an InterviewStore over a model and the
 * fixture's database, where the store writes the same text that restore can read. Its save runs
 * 800 ms after a change on a real timer, so those tests wait in an event loop and depend on the
 * order of open, scheduleSave and clear.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include "features/ai/finance_builder/components/ai_draft_helpers.h"
#include "features/ai/finance_builder/components/ai_setup_step/interview_model.h"
#include "features/ai/finance_builder/components/ai_setup_step/interview_store.h"
#include "finance_builder_fixture.h"

namespace cw::test {
namespace {

// Runs an event loop for the given real time so that the store's timer can fire; a plain sleep
// would block this thread and the save would never come due.
void spinFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Gives the same id each time, which is enough where a test only needs the result to be
// predictable.
QString fixedId() { return QStringLiteral("made-up-id"); }

DiscoveredAccount bankDraft(const QString& name) {
  DiscoveredAccount a;
  a.discoveryId = QStringLiteral("id-") + name;
  a.suggestedName = name;
  return a;
}

// Gives a value to each field the JSON form stores, mixing card, loan and investment data that no
// real account would have together, so that a key lost on the way shows up in one comparison.
DiscoveredAccount fullCardDraft() {
  DiscoveredAccount a;
  a.discoveryId = QStringLiteral("card-1");
  a.suggestedName = QStringLiteral("Sapphire");
  a.accountType = QStringLiteral("credit_card");
  a.institution = QStringLiteral("Chase");
  a.institutionId = QStringLiteral("inst-1");
  a.currentBalance = 1200.5;
  a.bankAccountSubtype = QStringLiteral("checking");
  a.apy = 4.0;
  a.creditLimit = 10000;
  a.apr = 21.99;
  a.dueDay = 15;
  a.loanType = QStringLiteral("auto");
  a.originalPrincipal = 28000;
  a.monthlyPayment = 520;
  a.totalContributions = 800;
  a.lastFour = QStringLiteral("4321");
  a.cardNetwork = QStringLiteral("visa");
  a.snapshotAsOfDate = QStringLiteral("2024-03-01");
  a.accountTier = QStringLiteral("secondary");
  a.statementDay = 20;
  a.notes = QStringLiteral("n");
  a.includeInTab = false;
  a.isGoalAccount = true;
  a.countAgainstNetWorth = true;
  CcRewardRateInput r;
  r.categoryHint = QStringLiteral("Dining");
  r.rewardPercent = 3;
  a.rewards.push_back(r);
  return a;
}

// Looks at next, hint and skip together, because they have to agree: a hint is present exactly in
// the rows where next is refused.
TEST(InterviewNavigation, NextHintSkipAndChipsFollowTheTab) {
  struct Case {
    const char* name;
    int tab;
    // Without a draft the draftComplete column has no effect, as there is nothing to ask about.
    bool withDraft;
    bool draftComplete;
    bool next;
    std::optional<QString> hint;
    bool skip;
  };
  // The bank tab and the card tab both refuse to go on while empty, but only the card tab can be
  // skipped. An incomplete draft blocks optional tabs too, and any draft at all rules out
  // skipping.
  const Case cases[] = {
      {"optional empty tab", 2, false, true, true, std::nullopt, true},
      {"required tab without drafts", 0, false, true, false,
       QStringLiteral("Add at least one bank account to continue."), false},
      {"the card tab without drafts offers none", 1, false, true, false,
       QStringLiteral("Add at least one credit card to continue."), true},
      {"required tab with an incomplete draft", 0, true, false, false,
       QStringLiteral("Fix the red-outlined items above to continue."), false},
      {"optional tab with an incomplete draft", 3, true, false, false,
       QStringLiteral("Fix the red-outlined items above to continue."), false},
      {"required tab with a complete draft", 0, true, true, true, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterviewModel m;
    m.highestUnlockedTab = 4;
    m.activeTab = c.tab;
    if (c.withDraft) m.tab(c.tab).drafts.push_back(bankDraft(QStringLiteral("A")));
    // Replaces the real completeness check with the row's answer, so that the rows test navigation
    // alone. It captures c by reference, which is fine since the model ends with the loop pass.
    m.isDraftComplete = [&](const AiDraft&) { return c.draftComplete; };
    EXPECT_EQ(m.canGoNext(), c.next);
    EXPECT_EQ(m.advanceHint(), c.hint);
    EXPECT_EQ(m.canSkip(c.tab), c.skip);
  }
}

// Skipping is what lets a required tab through without drafts: once tab 1 is skipped, next is
// allowed and the hint disappears.
TEST(InterviewNavigation, NoCreditCardIsAnAnswerButNoBankAccountIsNot) {
  InterviewModel m;
  m.highestUnlockedTab = 4;
  EXPECT_EQ(m.skipLabel(1), QStringLiteral("I don't have one"));
  EXPECT_EQ(m.skipLabel(2), QStringLiteral("Skip"));
  EXPECT_FALSE(m.skip(0)) << "everyone setting up has a bank account";
  ASSERT_TRUE(m.skip(1));
  EXPECT_EQ(m.tab(1).status, InterviewTabStatus::skipped);
  m.activeTab = 1;
  EXPECT_TRUE(m.canGoNext());
  EXPECT_EQ(m.advanceHint(), std::nullopt);
  // Something typed is an answer of its own: no "I don't have one" beside it.
  m.reset(1);
  m.tab(1).text1 = QStringLiteral("Chase Sapphire");
  EXPECT_FALSE(m.canSkip(1));
}

TEST(InterviewNavigation, LockedChipsSameChipNextAndPrevious) {
  InterviewModel m;
  // A new model has only tab 0 unlocked.
  EXPECT_TRUE(m.isChipLocked(1));
  EXPECT_EQ(m.lockedTooltip(1), QStringLiteral("Complete Bank Accounts first"));
  EXPECT_EQ(m.lockedTooltip(0), std::nullopt);
  // The result tells whether the tap was accepted; a refused one leaves the active tab where it
  // was.
  EXPECT_FALSE(m.tapChip(1));
  EXPECT_EQ(m.activeTab, 0);
  EXPECT_TRUE(m.tapChip(0));  // the tab already shown still counts as a change
  EXPECT_EQ(m.activeTab, 0);
  EXPECT_TRUE(m.showsRequiredMark(0));
  EXPECT_FALSE(m.showsRequiredMark(1));  // locked
  EXPECT_FALSE(m.previous());             // absent on the first tab

  EXPECT_FALSE(m.next());  // a required tab without drafts
  m.tab(0).drafts.push_back(bankDraft(QStringLiteral("A")));
  // Moving on is what unlocks the next tab. This model keeps its default completeness check, which
  // lets a draft with just an id and a name through.
  ASSERT_TRUE(m.next());
  EXPECT_EQ(m.activeTab, 1);
  EXPECT_EQ(m.highestUnlockedTab, 1);
  ASSERT_TRUE(m.previous());
  EXPECT_EQ(m.activeTab, 0);
  EXPECT_EQ(m.highestUnlockedTab, 1);  // never lowered
  EXPECT_TRUE(m.tapChip(1));

  // While the profile is being built the navigation is frozen, even towards tabs that are
  // unlocked.
  m.building = true;
  EXPECT_FALSE(m.tapChip(0));
  EXPECT_FALSE(m.previous());
  EXPECT_EQ(m.advanceHint(), std::nullopt);
  EXPECT_EQ(m.lastTabButtonLabel(), QStringLiteral("Building your profile..."));
}

TEST(InterviewNavigation, HistoryChipsRemovalResetAndSkip) {
  // 48 characters still fit. From 49 on the text is cut to 48 and gets three dots, so the chip can
  // be 51 long.
  EXPECT_EQ(historyChipText(QString(48, 'a')), QString(48, 'a'));
  EXPECT_EQ(historyChipText(QString(49, 'a')), QString(48, 'a') + QStringLiteral("..."));

  InterviewModel m;
  InterviewTab& t = m.tab(2);
  t.promptHistory = {QStringLiteral("one"), QStringLiteral("two")};
  t.status = InterviewTabStatus::error;
  t.errorMessage = QStringLiteral("failed");
  t.showDetails = true;
  // A history entry or an error already counts as work on the tab, so it can be reset but no
  // longer skipped.
  EXPECT_FALSE(m.canSkip(2));
  EXPECT_TRUE(m.canReset(2));
  // Index 0 is removed twice, first "one" and then "two". Only when the history is empty and there
  // are no drafts does the tab fall back to idle and lose its error and details box.
  ASSERT_TRUE(m.removeHistoryEntry(2, 0));
  EXPECT_EQ(t.status, InterviewTabStatus::error);
  ASSERT_TRUE(m.removeHistoryEntry(2, 0));
  EXPECT_EQ(t.status, InterviewTabStatus::idle);
  EXPECT_FALSE(t.showDetails);
  EXPECT_EQ(t.errorMessage, std::nullopt);

  // With drafts left the tab keeps its status.
  t.promptHistory = {QStringLiteral("x")};
  t.drafts.push_back(bankDraft(QStringLiteral("L")));
  t.status = InterviewTabStatus::done;
  m.removeHistoryEntry(2, 0);
  EXPECT_EQ(t.status, InterviewTabStatus::done);

  t.text1 = QStringLiteral("car loan");
  t.preview = QStringLiteral("p");
  m.activeTab = 3;
  m.highestUnlockedTab = 3;
  // Clears the content of tab 2 while tab 3 is active; the position and the unlocked tabs do not
  // move back.
  m.reset(2);
  EXPECT_TRUE(t.drafts.empty());
  EXPECT_TRUE(t.text1.isEmpty());
  EXPECT_EQ(t.preview, std::nullopt);
  EXPECT_EQ(t.status, InterviewTabStatus::idle);
  EXPECT_EQ(m.activeTab, 3);
  EXPECT_EQ(m.highestUnlockedTab, 3);

  // Blanks do not count as typed text, so the tab can be skipped, and skipping drops the old
  // preview.
  t.text1 = QStringLiteral("  ");
  t.preview = QStringLiteral("p");
  ASSERT_TRUE(m.skip(2));
  EXPECT_EQ(t.status, InterviewTabStatus::skipped);
  EXPECT_EQ(t.preview, std::nullopt);
  EXPECT_FALSE(m.skip(0));  // required
}

// Writes each kind of draft to text and reads it back, pinning both the key order and which fields
// are deliberately not stored.
TEST(InterviewDrafts, EachFormRoundTripsInItsKeyOrder) {
  DiscoveredAccount card = fullCardDraft();
  // These six fields are not part of the JSON. They get unusual values here so that the comparison
  // below would fail if one of them came back.
  card.cardColor = QStringLiteral("#112233");
  card.createIt = false;
  card.isConfigured = true;
  card.isPrimary = true;
  card.alreadyExistsInDb = true;
  card.matchedDbId = QStringLiteral("db-1");
  const JsonNode json = serializeAiDraft(card);
  QStringList keys;
  for (const auto& [k, v] : json.members()) keys << k;
  // Order matters because stored states are compared as text further down; a moved key would make
  // equal states look different.
  EXPECT_EQ(keys.join(',').toStdString(),
            "type,discoveryId,suggestedName,accountType,institution,institutionId,currentBalance,bankAccountSubtype,"
            "apy,creditLimit,apr,dueDay,loanType,originalPrincipal,monthlyPayment,totalContributions,lastFour,"
            "cardNetwork,snapshotAsOfDate,accountTier,statementDay,notes,includeInTab,isGoalAccount,"
            "countAgainstNetWorth,rewards");
  auto back = deserializeAiDraft(JsonNode::parse(json.text()), fixedId);
  ASSERT_TRUE(back);
  DiscoveredAccount expected = fullCardDraft();  // the flags come back fresh, no colour
  EXPECT_EQ(std::get<DiscoveredAccount>(*back), expected);

  // Every key is written, absent values as null.
  const JsonNode empty = serializeAiDraft(DiscoveredAccount{});
  // Both checks are needed: a key that is missing and a key that holds null are different things
  // in the text.
  EXPECT_TRUE(empty.contains(QStringLiteral("apy")));
  EXPECT_TRUE(empty.value(QStringLiteral("apy")).isNull());

  AiPaycheckDraft pay{QStringLiteral("p1"), QStringLiteral("Acme"), 2100.5, 2800, QStringLiteral("gig"),
                      QStringLiteral("weekly"), QStringLiteral("Chase 1234"), QStringLiteral("Acme Inc"), true};
  back = deserializeAiDraft(JsonNode::parse(serializeAiDraft(pay).text()), fixedId);
  ASSERT_TRUE(back);
  EXPECT_EQ(std::get<AiPaycheckDraft>(*back), pay);

  // The currency and confidence are chosen to differ from what reading fills in. EUR and 0.4 are
  // not written, so the draft returns with USD and 1.0, and the card hint and next billing date
  // are gone.
  AddSubscriptionAction sub(QStringLiteral("Netflix"), 15.99, QStringLiteral("monthly"), QStringLiteral("EUR"), 0.4);
  sub.billingDay = 22;
  sub.category = QStringLiteral("Streaming");
  sub.notes = QStringLiteral("family");
  sub.notifyEnabled = true;
  sub.notifyDaysBefore = 3;
  sub.cardHint = QStringLiteral("Sapphire");
  sub.nextBillingDateStr = QStringLiteral("2024-04-22");
  const JsonNode subJson = serializeAiDraft(sub);
  EXPECT_EQ(subJson.text(),
            R"({"type":"subscription","name":"Netflix","amount":15.99,"billingCycle":"monthly","billingDay":22,)"
            R"("category":"Streaming","notes":"family","notifyEnabled":true,"notifyDaysBefore":3})");
  back = deserializeAiDraft(JsonNode::parse(subJson.text()), fixedId);
  ASSERT_TRUE(back);
  const auto& s = std::get<AddSubscriptionAction>(*back);
  EXPECT_EQ(s.currency, QStringLiteral("USD"));
  EXPECT_DOUBLE_EQ(s.confidence, 1.0);
  EXPECT_EQ(s.cardHint, std::nullopt);
  EXPECT_EQ(s.nextBillingDateStr, std::nullopt);
  EXPECT_EQ(s.billingDay, 22);
  EXPECT_TRUE(s.notifyEnabled);

  // Only the tag is written, and reading that tag gives no draft, so an unknown draft does not
  // survive a save and restore.
  EXPECT_EQ(serializeAiDraft(UnknownDraft{}).text(), R"({"type":"unknown"})");
}

TEST(InterviewDrafts, ReadingRulesForTypesAndIds) {
  // Counts the ids handed out. "new-1" and "new-2" in the checks show that the maker is asked once
  // for each draft that has no id.
  int made = 0;
  auto maker = [&] { return QStringLiteral("new-%1").arg(++made); };
  // A whole number is fine for a field with decimals: 4 is read as 4.0. The reverse is refused, as
  // 5.0 for a due day shows below.
  auto a = deserializeAiDraft(JsonNode::parse(R"({"type":"discovered","apy":4})"), maker);
  ASSERT_TRUE(a);
  const auto& acc = std::get<DiscoveredAccount>(*a);
  EXPECT_EQ(acc.apy, 4.0);
  EXPECT_EQ(acc.discoveryId, QStringLiteral("new-1"));
  EXPECT_EQ(acc.accountType, QStringLiteral("bank"));
  EXPECT_TRUE(acc.createIt);
  auto p = deserializeAiDraft(JsonNode::parse(R"({"type":"paycheck"})"), maker);
  ASSERT_TRUE(p);
  EXPECT_EQ(std::get<AiPaycheckDraft>(*p).discoveryId, QStringLiteral("new-2"));
  EXPECT_EQ(std::get<AiPaycheckDraft>(*p).payFrequency, QStringLiteral("biweekly"));
  EXPECT_EQ(std::get<AiPaycheckDraft>(*p).incomeType, QStringLiteral("salary"));

  // An unusable tag gives an empty result, so the caller can drop that draft and continue. "loan"
  // is no tag of its own: loans are stored as "discovered" with their account type.
  for (const char* text : {R"({"type":"unknown"})", R"({})", R"({"type":"loan"})"})
    EXPECT_FALSE(deserializeAiDraft(JsonNode::parse(text), maker)) << text;
  // A wrong value inside a known draft throws instead, and this is what stops a restore midway.
  EXPECT_THROW(deserializeAiDraft(JsonNode::parse(R"({"type":"discovered","dueDay":5.0})"), maker), JsonTypeError);
  EXPECT_THROW(deserializeAiDraft(JsonNode::parse(R"({"type":"subscription","billingDay":"3"})"), maker),
               JsonTypeError);
}

// Stores a model with something different on several tabs, restores it into a new one, and then
// tries positions outside the five tabs.
TEST(InterviewRestore, StoredStateRoundTripsAndClampsIndexes) {
  InterviewModel m;
  m.screen = InterviewScreen::interview;
  m.activeTab = 3;
  m.highestUnlockedTab = 4;
  m.tab(0).text1 = QStringLiteral("chase checking");
  m.tab(0).text2 = QStringLiteral("balance 2300");
  m.tab(0).showDetails = true;
  m.tab(0).status = InterviewTabStatus::done;
  m.tab(0).preview = QStringLiteral("one account");
  m.tab(0).drafts.push_back(bankDraft(QStringLiteral("Checking")));
  m.tab(1).drafts.push_back(fullCardDraft());
  m.tab(4).drafts.push_back(AddSubscriptionAction(QStringLiteral("Gym"), 45, QStringLiteral("monthly"),
                                                  QStringLiteral("USD"), 1.0));
  m.tab(0).promptHistory = {QStringLiteral("chase checking")};
  // The expanded flag and the error text belong to the open screen and are not in the stored text,
  // so the restored model has neither.
  m.tab(0).text1Expanded = true;
  m.tab(0).errorMessage = QStringLiteral("not stored");

  InterviewModel back;
  back.restore(m.toStoredText(), fixedId);
  // Comparing the two texts covers all stored fields at once, including the drafts and their
  // order.
  EXPECT_EQ(back.toStoredText(), m.toStoredText());
  EXPECT_FALSE(back.tab(0).text1Expanded);
  EXPECT_EQ(back.tab(0).errorMessage, std::nullopt);

  struct Case {
    const char* text;
    int active;
    int unlocked;
  };
  // Each index is clamped to 0..4 on its own: 9 becomes 4 and -2 becomes 0. They are not matched
  // to each other, so the first row ends with an active tab above the highest unlocked one.
  const Case cases[] = {{R"({"activeTab":9,"highestUnlockedTab":-2})", 4, 0},
                        {R"({"activeTab":-2,"highestUnlockedTab":9})", 0, 4}};
  for (const Case& c : cases) {
    InterviewModel r;
    r.restore(QString::fromUtf8(c.text), fixedId);
    EXPECT_EQ(r.activeTab, c.active) << c.text;
    EXPECT_EQ(r.highestUnlockedTab, c.unlocked) << c.text;
    EXPECT_EQ(r.screen, InterviewScreen::choose);
  }
}

TEST(InterviewRestore, PartialTabListsDroppedDraftsAndFaults) {
  // Has three of the five tabs; the others keep their defaults. The unknown status turns into
  // idle, and of the three drafts only "Kept" has a usable tag, receiving its id from fixedId.
  const QString three = R"({"screen":"chatbot","tabs":[{"text1":"a"},{"text1":"b","status":"processing"},{"text1":"c",
      "status":"bogus","drafts":[{"type":"unknown"},{"type":"discovered","suggestedName":"Kept"},{"x":1}]}]})";
  InterviewModel m;
  m.restore(three, fixedId);
  EXPECT_EQ(m.screen, InterviewScreen::chatbot);
  EXPECT_EQ(m.tab(1).status, InterviewTabStatus::processing);
  EXPECT_EQ(m.tab(2).status, InterviewTabStatus::idle);
  ASSERT_EQ(m.tab(2).drafts.size(), 1u);
  EXPECT_EQ(std::get<DiscoveredAccount>(m.tab(2).drafts[0]).suggestedName, QStringLiteral("Kept"));
  EXPECT_EQ(std::get<DiscoveredAccount>(m.tab(2).drafts[0]).discoveryId, QStringLiteral("made-up-id"));
  EXPECT_TRUE(m.tab(3).text1.isEmpty());

  QString seven = R"({"tabs":[)";
  // Puts a comma before each entry except the first and numbers the texts t0 to t6. The last two
  // have no tab to go to and are ignored.
  for (int i = 0; i < 7; ++i) seven += QStringLiteral(R"(%1{"text1":"t%2"})").arg(i ? "," : "").arg(i);
  seven += "]}";
  InterviewModel m7;
  m7.restore(seven, fixedId);
  EXPECT_EQ(m7.tab(4).text1, QStringLiteral("t4"));
  EXPECT_EQ(m7.tabs.size(), 5u);

  // A fractional due day ends the restore there; what came before stays.
  InterviewModel f;
  f.restore(R"({"screen":"interview","activeTab":2,"tabs":[{"text1":"kept"},
      {"text1":"also kept","drafts":[{"type":"discovered","dueDay":5.0}]},{"text1":"never"}]})",
            fixedId);
  // Values are applied as they are read: screen and active tab first, then tab after tab, and the
  // text of a tab before its drafts. So tab 1 keeps its text but gets no draft, and tab 2 is not
  // reached.
  EXPECT_EQ(f.screen, InterviewScreen::interview);
  EXPECT_EQ(f.activeTab, 2);
  EXPECT_EQ(f.tab(0).text1, QStringLiteral("kept"));
  EXPECT_EQ(f.tab(1).text1, QStringLiteral("also kept"));
  EXPECT_TRUE(f.tab(1).drafts.empty());
  EXPECT_TRUE(f.tab(2).text1.isEmpty());

  // Text that is no JSON, JSON that is no object, and an active tab given as a string each leave
  // the model as new, without an exception reaching the caller.
  for (const char* text : {"not json", "[1,2]", R"({"activeTab":"2"})"}) {
    InterviewModel fresh;
    fresh.restore(QString::fromUtf8(text), fixedId);
    EXPECT_EQ(fresh.toStoredText(), InterviewModel().toStoredText()) << text;
  }
}

class InterviewStoreTest : public FinanceBuilderTest {
 protected:
  // The config key under which the store keeps the interview, so the tests can plant a value
  // before opening and read it afterwards.
  const QString kDraftKey = QLatin1String(kInterviewConfigKey);
  InterviewModel model;
  std::optional<QString> storedDraft() { return AppConfigDao(db).getValue(kDraftKey); }
  // Returned as a pointer so that a test can destroy the store early, as when the step closes. It
  // works on the fixture's model, which must outlive it.
  std::unique_ptr<InterviewStore> makeStore() {
    return std::make_unique<InterviewStore>(model, [this] { return &db; });
  }
};

// With neither a stored interview nor a mode to start in, open returns true, meaning the user goes
// back to the quiz, and resets the completed flag from 1 to 0.
TEST_F(InterviewStoreTest, NoModeReturnsToTheWelcomeQuizAndStoresNothing) {
  AppConfigDao(db).setValue(QStringLiteral("welcome_quiz_completed"), QStringLiteral("1"));
  auto store = makeStore();
  EXPECT_TRUE(store->open(std::nullopt));
  EXPECT_EQ(AppConfigDao(db).getValue(QStringLiteral("welcome_quiz_completed")), QStringLiteral("0"));
  EXPECT_FALSE(store->persistEnabled());
  // Has no effect because saving was not enabled; waiting 900 ms passes the 800 ms delay and
  // proves it.
  store->scheduleSave();
  spinFor(900);
  EXPECT_EQ(storedDraft(), std::nullopt);
}

TEST_F(InterviewStoreTest, StoredScreenWinsAndTheFirstSaveWritesTheRestoredState) {
  // Asks for tab 9, which the restore clamps to 4, so the text saved later differs from the one
  // planted here.
  AppConfigDao(db).setValue(kDraftKey, R"({"screen":"interview","activeTab":9,"tabs":[]})");
  auto store = makeStore();
  EXPECT_FALSE(store->open(QStringLiteral("chatbot")));
  EXPECT_EQ(model.screen, InterviewScreen::interview);
  // The test has not scheduled a save; opening does so by itself, which is how the corrected state
  // gets written back.
  EXPECT_TRUE(store->savePending());
  spinFor(900);
  EXPECT_EQ(storedDraft(), model.toStoredText());
  EXPECT_TRUE(storedDraft()->contains(QStringLiteral("\"activeTab\":4")));
}

TEST_F(InterviewStoreTest, BurstsWriteOnceAndLeavingWithin800MsStoresNothing) {
  auto store = makeStore();
  EXPECT_FALSE(store->open(QStringLiteral("interview")));
  int saves = 0;
  QObject::connect(store.get(), &InterviewStore::saved, [&] { ++saves; });
  // Three edits about 200 ms apart leave roughly 600 ms passed and nothing written. After 800 more
  // there is a single save, and it holds all three letters.
  for (int i = 0; i < 3; ++i) {
    model.tab(0).text1 += QStringLiteral("x");
    store->scheduleSave();
    spinFor(200);
  }
  EXPECT_EQ(saves, 0);
  spinFor(800);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(storedDraft(), model.toStoredText());

  model.tab(0).text1 = QStringLiteral("lost edit");
  store->scheduleSave();
  // Destroying the store drops the waiting save instead of writing it, so the value in the
  // database is still the one from before the edit.
  store.reset();  // the step closes within 800 ms
  spinFor(900);
  EXPECT_FALSE(storedDraft()->contains(QStringLiteral("lost edit")));
}

TEST_F(InterviewStoreTest, ClearingStopsSavingAndRemovesTheValue) {
  auto store = makeStore();
  store->open(QStringLiteral("interview"));
  // Writes at once without the delay, so there is a value for clear to remove.
  store->saveNow();
  ASSERT_TRUE(storedDraft());
  store->scheduleSave();
  // Has to do more than delete the value: the save scheduled just before would write it again, so
  // that is cancelled, and a later saveNow is ignored as well.
  store->clear();
  spinFor(900);
  EXPECT_EQ(storedDraft(), std::nullopt);
  store->saveNow();
  EXPECT_EQ(storedDraft(), std::nullopt);
}

}  // namespace
}  // namespace cw::test
