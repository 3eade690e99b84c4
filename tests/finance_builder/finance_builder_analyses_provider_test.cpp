// The provider's analysis operations: the paycheck setters and the two ways
// out of the paycheck review, pattern removal, leaving the clarification
// step, skipping discovery, the review sections' check boxes and the
// completeness counts over a stored profile.
#include "core/database/tables/all_tables.h"
#include "features/ai/finance_builder/data/review_groups.h"
#include "finance_builder_fixture.h"

namespace cw::test {
namespace analyses_provider_test {

// Drives the provider through the steps between seeding a session and reviewing it, and checks
// three effects side by side: the session in memory, the number of notifications and whether
// anything was written to storage. The helpers build actions, put a session into the state the
// paycheck review expects and read the stored copy back. Tests usually reset the notification
// count and call `markStored()` after their setup, so that only the operation under test is
// measured. Many session fields refer to actions by position, so whenever actions are removed the
// check marks, patterns and duplicate pairs have to follow.
class FinanceBuilderAnalysesTest : public FinanceBuilderTest {
 protected:
  static ParsedActionPtr subscription(const QString& name, double amount) {
    return std::make_shared<AddSubscriptionAction>(name, amount, QStringLiteral("monthly"), QStringLiteral("USD"), 0.9);
  }
  static ParsedActionPtr apy(double value) {
    auto a = std::make_shared<UpdateAccountApyAction>();
    a->apy = value;
    a->accountHint = QStringLiteral("Savings");
    return a;
  }
  static ParsedActionPtr snapshot(double balance) {
    auto s = std::make_shared<AddBankSnapshotAction>();
    s->balance = balance;
    s->asOfDate = QStringLiteral("2024-01-31");
    return s;
  }
  // A seeded session with one paycheck candidate and a duplicate pair; with `work` it also
  // holds a planned subscription, which is clarification work.
  void sessionAtPaycheckReview(bool work) {
    // Positions matter to the tests below: 0 expense, 1 income, 2 snapshot, 3 rate update and,
    // with `work`, 4 subscription. Entering review removes 0 to 2 and keeps the others.
    std::vector<ParsedActionPtr> actions{expense("Cafe", 4, "2024-01-02"), income("Acme", 2000, "2024-01-05"),
                                         snapshot(900), apy(4.1)};
    if (work) actions.push_back(subscription("Stream", 9.99));
    provider.seedFromInterviewDrafts(actions, {account("Checking")});
    // Candidates and the pair are written straight into the session, so the tests need not run the
    // steps that would lead here. The pair joins an expense and a snapshot; it only has to be
    // present, so that its clearing can be seen.
    provider.session()->paycheckCandidates = provider._buildPaycheckCandidates(*provider.session());
    provider.session()->duplicatePairs = {{0, 2}};
  }
  std::vector<ActionKind> kinds() const {
    std::vector<ActionKind> out;
    for (const auto& a : provider.session()->mergedActions) out.push_back(a->kind());
    return out;
  }
  // Gives nullopt when nothing is stored, so callers assert on the result before they dereference
  // it.
  std::optional<builder_session_json::StoredSession> storedSession() {
    const std::optional<QString> text = stored();
    if (!text) return std::nullopt;
    return builder_session_json::decode(*text, QStringLiteral("n"));
  }
};

TEST_F(FinanceBuilderAnalysesTest, PaycheckSettersStoreByIdAndNotify) {
  // The fixture is new for each test, so no session exists yet and the setter must return without
  // touching one or notifying.
  provider.setPaycheckNet("none", 1);  // no session: nothing
  EXPECT_EQ(notifications, 0);
  sessionAtPaycheckReview(false);
  ASSERT_EQ(provider.session()->paycheckCandidates.size(), 1u);
  // A reference into the session's own vector, so each setter's effect shows through `c` at once.
  // It holds only while the setters edit the candidate in place; replacing or growing the vector
  // would leave it dangling.
  PaycheckCandidate& c = provider.session()->paycheckCandidates[0];
  const QString id = c.id;
  struct Case {
    const char* what;
    std::function<void(const QString&)> set;
    std::function<bool(const PaycheckCandidate&)> took;
  };
  const std::vector<Case> cases{
      {"source", [&](const QString& i) { provider.setPaycheckSource(i, "Acme Corp"); },
       [](const PaycheckCandidate& p) { return p.source == "Acme Corp"; }},
      {"net", [&](const QString& i) { provider.setPaycheckNet(i, 2222.5); },
       [](const PaycheckCandidate& p) { return p.typicalNet == 2222.5; }},
      {"gross", [&](const QString& i) { provider.setPaycheckGross(i, 3000); },
       [](const PaycheckCandidate& p) { return p.typicalGross == 3000.0; }},
      {"frequency", [&](const QString& i) { provider.setPaycheckFrequency(i, "semimonthly"); },
       [](const PaycheckCandidate& p) { return p.detectedFrequency == "semimonthly"; }},
      {"income type", [&](const QString& i) { provider.setPaycheckIncomeType(i, "gig"); },
       [](const PaycheckCandidate& p) { return p.incomeType == "gig"; }},
      {"preset name", [&](const QString& i) { provider.setPaycheckPresetName(i, "Main job"); },
       [](const PaycheckCandidate& p) { return p.presetName == "Main job"; }},
      {"create preset", [&](const QString& i) { provider.setPaycheckCreatePreset(i, false); },
       [](const PaycheckCandidate& p) { return !p.createPreset; }},
      {"is paycheck", [&](const QString& i) { provider.setPaycheckIsPaycheck(i, true); },
       [](const PaycheckCandidate& p) { return p.isPaycheck; }},
      {"splits", [&](const QString& i) { provider.setPaycheckSplits(i, {{"a", 1500}, {"b", 500}}); },
       [](const PaycheckCandidate& p) { return p.splits == std::vector<AiSplit>{{"a", 1500}, {"b", 500}}; }},
      {"deductions", [&](const QString& i) { provider.setPaycheckDeductions(i, {{"Tax", 400}}); },
       [](const PaycheckCandidate& p) { return p.deductions == std::vector<AiDeduction>{{"Tax", 400}}; }},
      {"contributions", [&](const QString& i) { provider.setPaycheckInvContribs(i, {{"k", 100, 50}}); },
       [](const PaycheckCandidate& p) { return p.invContribs == std::vector<AiInvContrib>{{"k", 100, 50}}; }},
  };
  // The cases run in turn on one candidate, so values add up from case to case. Each is first
  // tried with an id that matches nothing, which must leave the whole candidate equal to its copy
  // and send no notification; the real id must then send exactly one.
  for (const Case& k : cases) {
    const PaycheckCandidate before = c;
    notifications = 0;
    k.set("unknown-id");
    EXPECT_EQ(c, before) << k.what;
    EXPECT_EQ(notifications, 0) << k.what;
    k.set(id);
    EXPECT_TRUE(k.took(c)) << k.what;
    EXPECT_EQ(notifications, 1) << k.what;
  }
  markStored();
  // A list set from the candidate's own list refills it with the same items.
  provider.setPaycheckSplits(id, c.splits);
  // The argument was the candidate's own list, so a setter that emptied the target before reading
  // the argument could lose both items.
  EXPECT_EQ(c.splits, (std::vector<AiSplit>{{"a", 1500}, {"b", 500}}));
  EXPECT_FALSE(savedSinceMark()) << "setters never save";
}

// Confirming and skipping lead to the same step, chosen by whether clarification work is left: the
// planned subscription sends both to clarification, and without it both go directly to review.
// They differ only in saving, which confirming does and skipping does not.
TEST_F(FinanceBuilderAnalysesTest, LeavingThePaycheckReview) {
  struct Case {
    const char* what;
    bool work;
    bool confirm;
    SessionStep want;
  };
  for (const Case& c : {Case{"confirm with work", true, true, SessionStep::clarification},
                        Case{"skip with work", true, false, SessionStep::clarification},
                        Case{"confirm without work", false, true, SessionStep::review},
                        Case{"skip without work", false, false, SessionStep::review}}) {
    // Seeding again on each pass gives every case a fresh session, since the previous pass may
    // have stripped its actions.
    sessionAtPaycheckReview(c.work);
    const std::vector<PaycheckCandidate> candidates = provider.session()->paycheckCandidates;
    markStored();
    notifications = 0;
    if (c.confirm) provider.confirmPaycheckReviewAndProceed();
    else provider.skipPaycheckReview();
    EXPECT_EQ(provider.step(), c.want) << c.what;
    EXPECT_EQ(notifications, 1) << c.what;
    EXPECT_EQ(provider.session()->paycheckCandidates, candidates) << c.what;
    // Stripping belongs to entering review, not to leaving the paycheck step. Without work the
    // four actions shrink to the rate update, and the pair {0, 2} must go because those positions
    // no longer exist. With work all five stay, and the subscription shows up as the one detected
    // pattern.
    if (c.want == SessionStep::review) {
      EXPECT_EQ(kinds(), (std::vector<ActionKind>{ActionKind::updateAccountApy})) << c.what << ": stripped";
      EXPECT_TRUE(provider.session()->duplicatePairs.empty()) << c.what;
    } else {
      EXPECT_EQ(provider.session()->mergedActions.size(), 5u) << c.what << ": nothing stripped yet";
      EXPECT_EQ(provider.session()->detectedPatterns.size(), 1u) << c.what;
    }
    EXPECT_EQ(savedSinceMark(), c.confirm) << c.what << ": only confirming saves";
    if (c.confirm) {
      // The stored step must already be the new one, so the save has to come after the step
      // change; otherwise a resumed session would reopen the paycheck review.
      const auto s = storedSession();
      ASSERT_TRUE(s) << c.what;
      EXPECT_EQ(s->step, c.want) << c.what;
    }
  }
  provider.discardSession();
  notifications = 0;
  provider.confirmPaycheckReviewAndProceed();
  provider.skipPaycheckReview();
  EXPECT_EQ(notifications, 0) << "without a session nothing happens";
}

// Removing a pattern also removes its action and that action's check mark. With A at 0, the
// expense at 1 and B at 2, dropping A leaves two actions and two marks.
TEST_F(FinanceBuilderAnalysesTest, RemovePatternNotifiesAndDoesNotSave) {
  provider.seedFromInterviewDrafts({subscription("A", 1), expense("x", 1, "2024-01-01"), subscription("B", 2)}, {});
  provider.skipDiscovery();
  ASSERT_EQ(provider.step(), SessionStep::clarification);
  ASSERT_EQ(provider.session()->detectedPatterns.size(), 2u);
  // Copied before the removal, because the pattern that holds the id is erased by it.
  const QString first = provider.session()->detectedPatterns[0].id;
  markStored();
  notifications = 0;
  provider.removePattern("unknown");
  EXPECT_EQ(notifications, 0);
  provider.removePattern(first);
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(kinds(), (std::vector<ActionKind>{ActionKind::addExpense, ActionKind::addSubscription}));
  EXPECT_EQ(provider.session()->checked.size(), 2u);
  // B's action moved from position 2 to 1, so the index held by its pattern has to be lowered too,
  // or it would point past the end of the list.
  EXPECT_EQ(provider.session()->detectedPatterns[0].actionIndices, (std::vector<int>{1}));
  EXPECT_FALSE(savedSinceMark());
}

TEST_F(FinanceBuilderAnalysesTest, AdvanceFromClarificationStripsAndSaves) {
  sessionAtPaycheckReview(true);
  provider.skipPaycheckReview();
  ASSERT_EQ(provider.step(), SessionStep::clarification);
  // The one false mark sits on the rate update at position 3. After stripping, the marks must be
  // {false, true}: cutting the list to its first two entries, or resetting it to true, would give
  // {true, true} and fail.
  provider.session()->checked = {true, true, true, false, true};
  markStored();
  notifications = 0;
  provider.advanceFromClarification();
  EXPECT_EQ(provider.step(), SessionStep::review);
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(kinds(), (std::vector<ActionKind>{ActionKind::updateAccountApy, ActionKind::addSubscription}));
  EXPECT_EQ(provider.session()->checked, (std::vector<bool>{false, true}));
  EXPECT_TRUE(provider.session()->detectedPatterns.empty());
  EXPECT_TRUE(provider.session()->duplicatePairs.empty());
  // Reads the saved copy as well, to show that the save happened after stripping: it holds two
  // actions and their marks, not the five from before.
  const auto s = storedSession();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->step, SessionStep::review);
  EXPECT_EQ(s->session->mergedActions.size(), 2u);
  EXPECT_EQ(s->session->checked, (std::vector<bool>{false, true}));
}

// Any one of three reasons is enough to stop at clarification: a planned item, an open question
// about a card, or an expense whose account is unknown. Only the last case has none of them and
// goes directly to review.
TEST_F(FinanceBuilderAnalysesTest, SkipDiscoveryGoesToClarificationWhenThereIsWork) {
  struct Case {
    const char* what;
    std::vector<ParsedActionPtr> actions;
    std::vector<DiscoveredAccount> accounts;
    SessionStep want;
  };
  DiscoveredAccount card = account("Visa", "credit_card");  // no last four: a question
  for (const Case& c : {
           Case{"a planned item", {subscription("Stream", 9.99), expense("a", 1, "2024-01-01")}, {account("Checking")},
                SessionStep::clarification},
           Case{"a card question", {expense("a", 1, "2024-01-01")}, {account("Checking"), card},
                SessionStep::clarification},
           Case{"an unknown account", {expense("a", 1, "2024-01-01", 0.5)}, {}, SessionStep::clarification},
           Case{"no work", {expense("a", 1, "2024-01-01"), apy(4)}, {account("Checking")}, SessionStep::review},
       }) {
    provider.seedFromInterviewDrafts(c.actions, c.accounts);
    provider.skipDiscovery();
    EXPECT_EQ(provider.step(), c.want) << c.what;
    // Skipping discovery declines every account found there, whichever step follows, so none may
    // stay marked for creation.
    for (const auto& a : provider.session()->discoveredAccounts) EXPECT_FALSE(a.createIt) << c.what;
    if (c.want == SessionStep::review)
      EXPECT_EQ(kinds(), (std::vector<ActionKind>{ActionKind::updateAccountApy})) << c.what << ": stripped";
    else
      EXPECT_EQ(provider.session()->mergedActions.size(), c.actions.size()) << c.what << ": kept for clarification";
  }
}

// The path the step screens take: skip discovery, drop a pattern, continue;
// a later visit resumes the saved review with no account to create.
TEST_F(FinanceBuilderAnalysesTest, SkippedDiscoveryResumesAtReviewWithoutAccountsToCreate) {
  skipDiscoveryToReview();
  // A fatal assertion inside a helper returns from that helper only, so the test has to stop
  // itself before it relies on a session that was not set up.
  if (HasFatalFailure()) return;

  // A second provider shares nothing with the first but the database, so everything checked below
  // must have come from the saved session.
  FinanceBuilderProvider later(db);
  ASSERT_TRUE(later.tryResumeBuilderSession());
  EXPECT_EQ(later.step(), SessionStep::review);
  ASSERT_EQ(later.session()->mergedActions.size(), 1u);
  EXPECT_EQ(actionAs<AddSubscriptionAction>(later.session()->mergedActions[0])->name, "Stream");
  ASSERT_EQ(later.session()->discoveredAccounts.size(), 2u);
  for (const auto& a : later.session()->discoveredAccounts) EXPECT_FALSE(a.createIt) << a.suggestedName.toStdString();
}

TEST_F(FinanceBuilderAnalysesTest, ToggleGroupActionsLengthensAndNotifiesOnce) {
  provider.toggleGroupActions({1}, false);  // no session: nothing
  EXPECT_EQ(notifications, 0);
  provider.seedFromInterviewDrafts({expense("a", 1, "2024-01-01"), expense("b", 1, "2024-01-01"),
                                    expense("c", 1, "2024-01-01"), expense("d", 1, "2024-01-01"),
                                    expense("e", 1, "2024-01-01")},
                                   {});
  markStored();
  notifications = 0;
  // Index 9 lies beyond the five marks, so the list grows to ten: the new places 5 to 8 are filled
  // with true, and only 3 and 9 become false. Two indices still make one notification.
  provider.toggleGroupActions({3, 9}, false);
  EXPECT_EQ(provider.session()->checked,
            (std::vector<bool>{true, true, true, false, true, true, true, true, true, false}));
  EXPECT_EQ(notifications, 1);
  EXPECT_FALSE(savedSinceMark());
}

TEST_F(FinanceBuilderAnalysesTest, ReviewGroupsOverTheStoredAccounts) {
  // The session is seeded without discovered accounts, so the group's name and id can only come
  // from this stored row. The hint matches it despite the lower case and the masked digits at its
  // end.
  db.insert(BankAccountsCompanion::insert("chk", "Main Checking", clock.now()));
  provider.seedFromInterviewDrafts({expense("a", 1, "2024-01-01", 0.9, QStringLiteral("main checking ••1234"))}, {});
  const BuilderSession& s = *provider.session();
  const auto groups =
      provider.buildReviewGroups(s.mergedActions, s.discoveredAccounts, s.duplicatePairs, StoredAccountLists::load(db));
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].accountName, "Main Checking");
  EXPECT_EQ(groups[0].accountType, "bank");
  EXPECT_EQ(groups[0].accountId, std::optional<QString>("chk"));
  EXPECT_EQ(groups[0].transactionIndices, (std::vector<int>{0}));
}

// Counts leave out hidden records, and hidden accounts get no row at all, even when they own a
// visible snapshot as "b4" does.
TEST_F(FinanceBuilderAnalysesTest, CompletenessCountsVisibleRecordsPerAccount) {
  const qint64 now = clock.now();
  auto bank = [&](const QString& id, const QString& name, int sortOrder, bool hidden = false) {
    auto a = BankAccountsCompanion::insert(id, name, now);
    a.sortOrder = sortOrder;
    a.isHidden = hidden;
    db.insert(a);
  };
  bank("b1", "Zed Checking", 0);
  bank("b2", "Acme Savings", 1);
  bank("b3", "Empty Account", 0);
  bank("b4", "Closed", 0, true);
  for (int i = 0; i < 3; ++i) db.insert(BankSnapshotsCompanion::insert(QStringLiteral("s%1").arg(i), "b1", 100, now, now));
  // A fourth snapshot on "b1" that must not be counted: the expected figure stays at 3. The hidden
  // charge on "c1" plays the same part, leaving 2.
  auto hiddenSnapshot = BankSnapshotsCompanion::insert("s-hidden", "b1", 100, now, now);
  hiddenSnapshot.isHidden = true;
  db.insert(hiddenSnapshot);
  db.insert(BankSnapshotsCompanion::insert("s-b2", "b2", 100, now, now));
  db.insert(BankSnapshotsCompanion::insert("s-b4", "b4", 100, now, now));

  db.insert(CreditCardsCompanion::insert("c1", "Blue Card", now));
  db.insert(CreditCardsCompanion::insert("c2", "Amber Card", now));
  for (int i = 0; i < 2; ++i)
    db.insert(CcChargesCompanion::insert(QStringLiteral("ch%1").arg(i), "c1", "Shop", 5, now, now));
  auto hiddenCharge = CcChargesCompanion::insert("ch-hidden", "c1", "Shop", 5, now, now);
  hiddenCharge.isHidden = true;
  db.insert(hiddenCharge);

  db.insert(InvestmentAccountsCompanion::insert("i1", "Brokerage", now));
  for (int i = 0; i < 4; ++i)
    db.insert(InvestmentSnapshotsCompanion::insert(QStringLiteral("is%1").arg(i), "i1", 1000, now, now));
  // A loan is stored but has no row in the expected list, so loans are not part of this measure.
  db.insert(LoansCompanion::insert("l1", "Car Loan", 1000.0, 1000.0, now));

  // Banks come first, then cards, then investments. Banks follow their sort order and then the
  // name: "Empty Account" and "Zed Checking" share 0, and "Acme Savings" with 1 comes after both
  // despite its name. Accounts without records are listed with 0, not skipped.
  const std::vector<AccountCompleteness> want{
      {"Empty Account", "bank", 0}, {"Zed Checking", "bank", 3}, {"Acme Savings", "bank", 1},
      {"Amber Card", "credit_card", 0}, {"Blue Card", "credit_card", 2}, {"Brokerage", "investment", 4}};
  EXPECT_EQ(provider.buildCompletenessData(), want);
}

}  // namespace analyses_provider_test
}  // namespace cw::test
