// The review step, its account sections, duplicate pair cards and banners,
// and the applied page: the texts they show, the load over a real database,
// the apply condition and the galleries.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ai/action_plan_db_fixture.h"
#include "core/database/daos/onboarding_dao.h"
#include "features/ai/finance_builder/components/applied_step/ui/applied_step.h"
#include "features/ai/finance_builder/components/builder_progress/ui/builder_progress_sidebar.h"
#include "features/ai/finance_builder/components/review_step/review_step_logic.h"
#include "features/ai/finance_builder/components/review_step/ui/account_review_section.h"
#include "features/ai/finance_builder/components/review_step/ui/duplicate_pair_card.h"
#include "features/ai/finance_builder/components/review_step/ui/review_step.h"
#include "features/ai/finance_builder/data/apply_plan.h"
#include "features/ai/finance_builder/data/finance_builder_analysis.h"
#include "features/ai/finance_builder/finance_builder_provider.h"
#include "features/ai/finance_builder/ui/document_queue_item.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace review_step_test {

using review::GroupCheck;

// Checks the review step, the functions behind its texts, the apply plan and the applied page
// against sessions built by hand. The free functions make actions, plans and discovered accounts;
// ReviewStepTest turns them into a session with documents() or interview(), and show() then puts a
// ReviewStep over the same provider into a window. Session state is set before show(), or changed
// later and followed by a notification and pumpEvents() so that the step can catch up. The
// ReviewLogic tests need neither window nor database and call the review and apply_plan functions
// directly.
ParsedActionPtr subscription(const QString& name, double amount, std::optional<int> day = {}) {
  auto s = std::make_shared<AddSubscriptionAction>(name, amount, QStringLiteral("monthly"), QStringLiteral("USD"), 0.9);
  s->billingDay = day;
  return s;
}
// The tests pass the rate in two forms, and both are shown as a percentage: 0.045 reads "APY
// 4.50%" and 4.25 reads "APY 4.25%". A change to the formatting has to keep the two apart.
ParsedActionPtr apyUpdate(const QString& hint, double apy) {
  auto a = std::make_shared<UpdateAccountApyAction>();
  a->accountHint = hint;
  a->apy = apy;
  return a;
}
ParsedActionPtr loanPayment(const QString& hint, double amount, const QString& date) {
  auto a = std::make_shared<AddLoanPaymentAction>();
  a->loanHint = hint;
  a->paymentAmount = amount;
  a->paymentDate = date;
  return a;
}
// Without a hint accountHint is left untouched instead of being set to an empty text, so the
// expense counts as one that names no account.
ParsedActionPtr expense(const QString& merchant, double amount, const QString& date, const QString& hint = {}) {
  auto e = std::make_shared<AddExpenseAction>();
  e->merchant = merchant;
  e->amount = amount;
  e->date = date;
  if (!hint.isEmpty()) e->accountHint = hint;
  return e;
}
// The card counterpart of expense(): the hint goes to cardHint, and an empty one is left out in
// the same way.
ParsedActionPtr charge(const QString& merchant, double amount, const QString& date, const QString& hint = {}) {
  auto c = std::make_shared<AddCcChargeAction>();
  c->merchant = merchant;
  c->amount = amount;
  c->date = date;
  if (!hint.isEmpty()) c->cardHint = hint;
  return c;
}
// The actions are shared pointers, so a plan and its copies refer to the same action objects the
// test created. Tests rely on this when they look at an action after the load or use its address
// as a key.
ActionPlanResult plan(const QString& type, std::vector<ParsedActionPtr> actions, std::optional<QString> hint = {},
                      std::optional<QString> from = {}, std::optional<QString> to = {}) {
  ActionPlanResult r;
  r.documentType = type;
  r.actions = std::move(actions);
  r.accountHint = std::move(hint);
  r.statementFrom = std::move(from);
  r.statementTo = std::move(to);
  return r;
}
// Each account gets its own discovery id, since a session tells its discovered accounts apart by
// more than the name. A balance that is not given stays unset, which is not the same as zero: an
// unset one shows no balance chip of its own.
DiscoveredAccount discovered(const QString& name, const QString& type, std::optional<double> balance = {}) {
  DiscoveredAccount a;
  a.discoveryId = newSessionRecordId();
  a.suggestedName = name;
  a.accountType = type;
  a.currentBalance = balance;
  return a;
}

// Holds one provider over the fixture's database and at most one window. documents() and
// interview() start a session in the provider, and a later call starts the next one, so a test can
// go through several sessions in turn.
class ReviewStepTest : public ActionPlanDbTest {
 protected:
  FinanceBuilderProvider provider{db};
  int notifications = 0;
  // Owns the step or page through its layout. Assigning a new window deletes the one before with
  // its widgets, so pointers taken from an earlier show() must not be used after the next.
  std::unique_ptr<QWidget> window;

  void SetUp() override {
    // The lambda captures the fixture without a context object. That holds because the provider
    // that sends the signal is a member of the same fixture and ends with it.
    QObject::connect(&provider, &FinanceBuilderProvider::changed, [this] { ++notifications; });
  }
  void TearDown() override {
    // The widgets point to the provider, so they go first, and the events they leave behind are
    // handled while the provider is still there.
    window.reset();
    pumpEvents();
  }

  // A document session over the plans, every action checked.
  BuilderSession& documents(const std::vector<ActionPlanResult>& plans) {
    // The first plan goes in through the provider, which creates the session; the others are added
    // by hand below. The list must hold at least one plan, as front() of an empty vector is
    // undefined.
    provider.startWithResult(QStringLiteral("statement-1.pdf"), plans.front());
    BuilderSession& s = *provider.session();
    // Starts at 1 because plan 0 is already in the session. The names count from one, so plans[1]
    // becomes statement-2.pdf.
    for (size_t i = 1; i < plans.size(); ++i)
      s.documents.push_back(std::make_shared<QueuedDocument>(QStringLiteral("statement-%1.pdf").arg(i + 1),
                                                             newSessionRecordId(), DocParseStatus::done, plans[i]));
    // The documents pushed by hand are not in the merged list yet, so it is rebuilt first. The
    // flags are sized afterwards, because checked goes by position in mergedActions and would be
    // too short the other way round.
    provider._rebuildMergedActions();
    s.checked.assign(s.mergedActions.size(), true);
    return s;
  }
  BuilderSession& interview(const std::vector<ParsedActionPtr>& actions, const std::vector<DiscoveredAccount>& accounts) {
    // Interview sessions have no documents: the drafts become the session's actions directly, and
    // the accounts are given ready-made instead of being discovered.
    provider.seedFromInterviewDrafts(actions, accounts);
    return *provider.session();
  }
  // The step in a window of that width, loaded.
  ReviewStep* show(int width = 1100, int height = 800, bool fromOnboarding = false) {
    window = makeWindow(width, height);
    auto* layout = new QVBoxLayout(window.get());
    // Without margins the step is exactly as wide as the window. The sidebar test depends on it,
    // since the switch lies at a single pixel between 899 and 900.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* step = new ReviewStep(&provider, fromOnboarding);
    layout->addWidget(step);
    // The load finishes while the events are handled, so the step can be read as soon as show()
    // returns.
    pumpEvents();
    EXPECT_FALSE(step->isLoading());
    return step;
  }
  // Expects one text. With several it returns them joined by a bar, so a failed comparison prints
  // what was found; with none it returns an empty text.
  static QString only(const QStringList& texts) { return texts.size() == 1 ? texts.front() : texts.join('|'); }
};

// --- Load --------------------------------------------------------------------

TEST_F(ReviewStepTest, TheLoadFillsIdsFromTheGroupsNamesTheStoredRecordsAndAddsEachIssueOnce) {
  bankAccount(QStringLiteral("acct-1"), QStringLiteral("Ally Savings"));
  card(QStringLiteral("card-1"), QStringLiteral("Visa"));
  loan(QStringLiteral("loan-1"), QStringLiteral("Car Loan"));
  investmentAccount(QStringLiteral("inv-1"), QStringLiteral("Brokerage"));
  // No stored account is called Emergency Fund. The id can therefore come only from the discovered
  // account below, which carries the match to acct-1.
  const ParsedActionPtr apy = apyUpdate(QStringLiteral("Emergency Fund"), 0.045);
  const ParsedActionPtr mystery = loanPayment(QStringLiteral("Mystery Loan"), 120, QStringLiteral("2026-01-05"));
  BuilderSession& s = documents({plan(QStringLiteral("savings_statement"), {apy, mystery})});
  // Discovery matched the account the hint names to the stored one.
  DiscoveredAccount fund = discovered(QStringLiteral("Emergency Fund"), QStringLiteral("bank"));
  fund.alreadyExistsInDb = true;
  fund.matchedDbId = QStringLiteral("acct-1");
  s.discoveredAccounts = {fund};

  notifications = 0;
  const review::ReviewLoad first = review::loadReview(provider);
  EXPECT_EQ(apy->resolvedAccountId, QStringLiteral("acct-1"));
  // The names come grouped by kind, in the order bank accounts, cards, loans and investment
  // accounts.
  EXPECT_EQ(s.existingAccountNames, QStringList({"Ally Savings", "Visa", "Car Loan", "Brokerage"}));
  const auto& issues = s.documents[0]->validationIssues;
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].category(), ValidationCategory::accountNotMatched);
  // The index counts within the document's own actions, where the loan payment follows the APY
  // update.
  EXPECT_EQ(issues[0].actionIndex(), 1);
  EXPECT_EQ(first.issuesAdded, 1);
  // One notification covers the whole load, however many ids and issues it fills in.
  EXPECT_EQ(notifications, 1);
  // Keyed by the very action object the session holds.
  EXPECT_FALSE(first.issuesByAction.contains(apy.get()));
  ASSERT_TRUE(first.issuesByAction.contains(mystery.get()));
  EXPECT_EQ(first.issuesByAction.value(mystery.get()).size(), 1u);

  // Showing the step again for the same session adds nothing.
  notifications = 0;
  const review::ReviewLoad again = review::loadReview(provider);
  EXPECT_EQ(s.documents[0]->validationIssues.size(), 1u);
  EXPECT_EQ(again.issuesAdded, 0);
  EXPECT_EQ(notifications, 0);
}

TEST_F(ReviewStepTest, OnlyHintsOfNoSessionOrStoredAccountWarnAndRefusedFilesAreNotCounted) {
  bankAccount(QStringLiteral("harbor"), QStringLiteral("Harbor Checking"));
  auto onAccount = [](const QString& name, const QString& hint) {
    // subscription() returns the base pointer. The cast back is valid because that function
    // creates an AddSubscriptionAction, and both pointers share the one object.
    auto s = std::static_pointer_cast<AddSubscriptionAction>(subscription(name, 20, 3));
    s->accountHint = hint;
    return ParsedActionPtr(s);
  };
  // The hint carries digits that the discovered account's name lacks, and the hint for Harbor
  // Checking does the same with a stored name. Both still have to be recognised as the account
  // they name.
  const QString created = QStringLiteral("Maple Bank Checking ....4821");
  const ParsedActionPtr internet = onAccount(QStringLiteral("Gridline Internet"), created);
  const ParsedActionPtr power = onAccount(QStringLiteral("City Power"), QStringLiteral("Harbor Checking ....1111"));
  const ParsedActionPtr gym = onAccount(QStringLiteral("Gym"), QStringLiteral("Nowhere Credit Union"));
  BuilderSession& s = documents({plan(QStringLiteral("bank_statement"),
                                      {internet, power, gym, expense(QStringLiteral("Cafe"), 4, "2026-01-02", created),
                                       expense(QStringLiteral("Deli"), 6, "2026-01-03", QStringLiteral("Nowhere Credit Union"))})});
  // A file that could not be read: it has a place in the queue but brings no actions, so the
  // merged list needs no rebuild.
  s.documents.push_back(std::make_shared<QueuedDocument>(QStringLiteral("photo.heic"), newSessionRecordId(),
                                                         DocParseStatus::error));
  s.discoveredAccounts = {discovered(QStringLiteral("Maple Bank Checking"), QStringLiteral("bank"))};
  stripIndividualTransactions(s);  // as the way into the review does
  // Five actions less the two expenses, which are stripped as single transactions.
  ASSERT_EQ(s.mergedActions.size(), 3u);

  ReviewStep* step = show();
  std::vector<int> warned;
  for (const ValidationIssue& issue : s.documents[0]->validationIssues)
    if (issue.category() == ValidationCategory::accountNotMatched) warned.push_back(issue.actionIndex());
  // The deli at position 4 names the same unknown credit union as the gym, but it has been
  // stripped from the review and so gives no warning.
  EXPECT_EQ(warned, std::vector<int>{2}) << "only the gym's account is neither created nor stored";
  // The refused file is named as refused; the records are the account and the three subscriptions.
  EXPECT_EQ(only(step->texts(QStringLiteral("reviewHeaderLine"))),
            QStringLiteral("1 document (1 refused) | 4 records"));
}

TEST_F(ReviewStepTest, AFailedLoadShowsItsErrorInsteadOfTheSpinner) {
  documents({plan(QStringLiteral("bank_statement"), {subscription(QStringLiteral("Stream"), 9.99)})});
  ReviewStep* step = show();
  EXPECT_EQ(step->body(), ReviewStep::Body::document);

  // The first step has finished loading by now. Without the table the stored loans cannot be read,
  // so the load of the second step fails.
  db.executeScript(QStringLiteral("DROP TABLE loans;"));
  auto* second = new ReviewStep(&provider, false);
  window->layout()->addWidget(second);
  step->hide();
  pumpEvents();
  EXPECT_EQ(second->body(), ReviewStep::Body::failed);
  // Just the prefix is compared, since the rest is the error's own text.
  EXPECT_TRUE(second->texts(QStringLiteral("reviewLoadError")).join(QString()).startsWith("Error loading your accounts: "));
}

// --- Texts and the apply condition ----------------------------------------------

TEST_F(ReviewStepTest, TheDocumentBodyCountsDocumentsActionsAndCheckedItems) {
  // The second document has no actions: it counts as a document but adds nothing to the records.
  BuilderSession& s = documents({plan(QStringLiteral("bank_statement"), {subscription(QStringLiteral("Stream"), 9.99)}),
                                 plan(QStringLiteral("cc_statement"), {})});
  ReviewStep* step = show();
  EXPECT_EQ(only(step->texts(QStringLiteral("reviewHeaderLine"))), QStringLiteral("2 documents | 1 record"));
  EXPECT_EQ(only(step->texts(QStringLiteral("reviewWrites"))), QStringLiteral("Adds 1 subscription"));
  EXPECT_EQ(step->actionButton()->text(), QStringLiteral("Apply 1 record"));
  EXPECT_TRUE(step->actionButton()->isEnabled());
  EXPECT_TRUE(step->texts(QStringLiteral("reviewUnchecked")).isEmpty());
  (void)s;
}

TEST_F(ReviewStepTest, ADocumentsIssueCountOpensItsIssuesAndIncludeAnywayChecksThatAction) {
  const ParsedActionPtr gym = subscription(QStringLiteral("Gym"), 0);
  const ParsedActionPtr news = subscription(QStringLiteral("News"), 4);
  BuilderSession& s = documents({plan(QStringLiteral("bank_statement"), {apyUpdate({}, 4.5), expense("Cafe", 3, "2024-03-02")}),
                                 plan(QStringLiteral("cc_statement"), {gym, news})});
  // Index 1 is the expense, which is later stripped from the merged list. Its issue stays with the
  // document and still counts on the button.
  s.documents[0]->validationIssues.emplace_back(1, QStringLiteral("Looks large"), QStringLiteral("Check it"),
                                                ValidationCategory::dateOutsidePeriod, ValidationSeverity::warning);
  s.documents[1]->validationIssues.emplace_back(0, QStringLiteral("Amount 0 is not positive."), QStringLiteral("Fix it"),
                                                ValidationCategory::amountNotPositive, ValidationSeverity::error);
  s.documents[1]->validationIssues.emplace_back(1, QStringLiteral("Odd name"), QStringLiteral("Check it"),
                                                ValidationCategory::suspiciousMerchantName, ValidationSeverity::warning);
  // As the engine hands it over: the expense stripped, the error excluded.
  provider.advanceFromClarification();
  // The merged list is now the APY update, Gym and News, so the false in the middle is Gym, the
  // action with the error.
  s.checked = {true, false, true};
  ReviewStep* step = show();
  QList<QPushButton*> pills = step->findChildren<QPushButton*>(QStringLiteral("documentIssues"));
  ASSERT_EQ(pills.size(), 2);
  EXPECT_EQ(pills[0]->text(), QStringLiteral("1 issue"));
  EXPECT_EQ(pills[1]->text(), QStringLiteral("2 issues"));
  // The APY names no account, so it writes nothing: News alone is written.
  EXPECT_EQ(step->actionButton()->text(), QStringLiteral("Apply 1 record"));

  // The second button belongs to the second document, so the sheet must list Gym and News and
  // nothing of the first document.
  click(pills[1]);
  pumpEvents();
  ModalOverlay* overlay = topOverlay(window.get());
  ASSERT_NE(overlay, nullptr);
  auto* sheet = overlay->findChild<ValidationReportSheet*>();
  ASSERT_NE(sheet, nullptr) << "the count opens the issues it counts";
  QStringList summaries;
  for (auto* l : sheet->findChildren<QLabel*>(QStringLiteral("issueActionSummary"))) summaries << l->text();
  EXPECT_EQ(summaries, (QStringList{"Subscription: Gym $0.00", "Subscription: News $4.00"}));
  saveGalleryShot(window.get(), QStringLiteral("finance_builder_review_issues_sheet"));

  // The switch checks the very action it names, wherever the merged list has it.
  auto* include = sheet->findChild<QCheckBox*>(QStringLiteral("includeAnywaySwitch"));
  ASSERT_NE(include, nullptr);
  include->click();
  pumpEvents();
  // Gym is at position 0 in its document and at position 1 in the merged list. Using the
  // document's index here would have changed the APY update instead.
  EXPECT_EQ(s.checked, (std::vector<bool>{true, true, true}));
  // Gym is counted although its amount is 0: once the user includes it, the error no longer keeps
  // it out.
  EXPECT_EQ(step->actionButton()->text(), QStringLiteral("Apply 2 records"));
  overlay->finish();
  pumpEvents();
}

TEST_F(ReviewStepTest, AllUncheckedReadsNoActionsSelectedAndCountsTheUncheckedItems) {
  BuilderSession& s = documents({plan(QStringLiteral("bank_statement"),
                                      {subscription(QStringLiteral("Stream"), 9.99), subscription(QStringLiteral("Gym"), 30),
                                       subscription(QStringLiteral("News"), 4)})});
  // The flags must match the three merged actions one to one.
  s.checked.assign(3, false);
  ReviewStep* step = show();
  EXPECT_EQ(step->actionButton()->text(), QStringLiteral("No actions selected"));
  EXPECT_FALSE(step->actionButton()->isEnabled());
  EXPECT_EQ(only(step->texts(QStringLiteral("reviewUnchecked"))), QStringLiteral("3 items unchecked"));
}

// With no actions at all there is nothing to tick, so having nothing checked must not disable the
// button as it does in the document body.
TEST_F(ReviewStepTest, TheEmptyBodyAppliesWithoutAnyCheck) {
  BuilderSession& s = documents({plan(QStringLiteral("bank_statement"), {})});
  ASSERT_TRUE(s.mergedActions.empty());
  ReviewStep* step = show();
  EXPECT_EQ(step->body(), ReviewStep::Body::empty);
  EXPECT_EQ(step->actionButton()->text(), QStringLiteral("Finish Setup"));
  EXPECT_TRUE(step->actionButton()->isEnabled());
}

TEST_F(ReviewStepTest, OneUnresolvedPairBlocksEveryBodyAndChoosingBothEnablesApplyAtOnce) {
  // Document body: the pair's card sits in its group; only this body says why.
  BuilderSession& s = documents({plan(QStringLiteral("bank_statement"),
                                      {expense(QStringLiteral("Coffee Hut"), 42.5, QStringLiteral("2024-03-05"), "Main"),
                                       expense(QStringLiteral("Coffee Hut"), 42.5, QStringLiteral("2024-03-06"), "Main")})});
  // The numbers are positions in mergedActions. No resolution is given, so the pair starts
  // unresolved.
  s.duplicatePairs = {DuplicatePair{0, 1}};
  ReviewStep* step = show();
  EXPECT_FALSE(step->actionButton()->isEnabled());
  EXPECT_EQ(only(step->texts(QStringLiteral("reviewUnresolved"))),
            QStringLiteral("Resolve all duplicate pairs before applying."));
  // Both expenses carry the hint "Main", which puts them into one group and so into one section
  // with one pair card.
  ASSERT_EQ(step->sections().size(), 1);
  AccountReviewSection* section = step->sections().front();
  EXPECT_TRUE(section->showsUnresolvedWarning());
  ASSERT_EQ(section->pairCards().size(), 1);
  DuplicatePairCard* card = section->pairCards().front();
  // No choice is preselected; the user has to make one before anything can be applied.
  for (auto r : {DuplicateResolution::keepA, DuplicateResolution::keepB, DuplicateResolution::keepBoth})
    EXPECT_FALSE(card->choice(r)->isChecked());
  click(card->choice(DuplicateResolution::keepBoth));
  pumpEvents();
  EXPECT_EQ(s.duplicatePairs[0].resolution, DuplicateResolution::keepBoth);
  EXPECT_TRUE(step->actionButton()->isEnabled());
  EXPECT_TRUE(step->texts(QStringLiteral("reviewUnresolved")).isEmpty());
  // The section and the card are fetched again, because the choice updates the step and the
  // earlier pointers may no longer be the ones shown.
  EXPECT_FALSE(step->sections().front()->showsUnresolvedWarning());
  EXPECT_TRUE(step->sections().front()->pairCards().front()->choice(DuplicateResolution::keepBoth)->isChecked());
}

TEST_F(ReviewStepTest, AnUnresolvedPairAlsoBlocksTheInterviewAndEmptyBodiesWithoutSayingWhy) {
  struct Case {
    bool interviewPath;
    ReviewStep::Body body;
  };
  for (const Case& c : {Case{true, ReviewStep::Body::interview}, Case{false, ReviewStep::Body::empty}}) {
    SCOPED_TRACE(c.interviewPath);
    if (c.interviewPath)
      interview({subscription(QStringLiteral("Stream"), 9.99)}, {});
    else
      documents({plan(QStringLiteral("bank_statement"), {})});
    // The pair points to positions the merged list does not have in full: the interview holds one
    // action and the empty body none. It blocks because it is unresolved, not because of the
    // actions behind it.
    provider.session()->duplicatePairs = {DuplicatePair{0, 1}};
    ReviewStep* step = show();
    EXPECT_EQ(step->body(), c.body);
    EXPECT_FALSE(step->actionButton()->isEnabled());
    EXPECT_TRUE(step->texts(QStringLiteral("reviewUnresolved")).isEmpty());
    // The pair is resolved through the provider, whose notification is what makes the step enable
    // its button again.
    provider.resolveDuplicate(0, DuplicateResolution::keepA);
    pumpEvents();
    EXPECT_TRUE(step->actionButton()->isEnabled());
  }
}

TEST_F(ReviewStepTest, AFailedApplyKeepsThePageAndShowsTheProvidersError) {
  documents({plan(QStringLiteral("bank_statement"), {subscription(QStringLiteral("Stream"), 9.99)})});
  ReviewStep* step = show();
  // The trigger aborts each insert into subscriptions, so the plan and the button are as usual and
  // the failure comes while the records are being written.
  db.executeScript(QStringLiteral(
      "CREATE TEMP TRIGGER fail_sub BEFORE INSERT ON subscriptions BEGIN SELECT RAISE(ABORT, 'blocked'); END;"));
  click(step->actionButton());
  pumpEvents();
  // The session stays at the step it had before the click and does not move on to the applied
  // page.
  EXPECT_EQ(provider.step(), SessionStep::queue);
  EXPECT_EQ(step->body(), ReviewStep::Body::document);
  EXPECT_EQ(only(step->texts(QStringLiteral("reviewError"))),
            QStringLiteral("Some records could not be saved. No changes were made. Try again."));
  // The button has to stay usable, as the message asks the user to try again.
  EXPECT_TRUE(step->actionButton()->isEnabled());
  // Confirms in the database what the message says about no changes.
  EXPECT_EQ(count(QStringLiteral("subscriptions")), 0);
}

TEST_F(ReviewStepTest, TheCloseControlIsCancelUnlessOpenedFromOnboarding) {
  documents({plan(QStringLiteral("bank_statement"), {subscription(QStringLiteral("Stream"), 9.99)})});
  ReviewStep* step = show(1100, 800, false);
  auto* close = step->findChild<QToolButton*>(QStringLiteral("reviewCancel"));
  ASSERT_TRUE(close);
  EXPECT_EQ(close->toolTip(), QStringLiteral("Cancel"));
  // This replaces the window, so the close button found above is gone with the first step.
  ReviewStep* fromOnboarding = show(1100, 800, true);
  EXPECT_FALSE(fromOnboarding->findChild<QToolButton*>(QStringLiteral("reviewCancel")));
}

TEST_F(ReviewStepTest, TheSidebarShowsFromAWidthOf900) {
  documents({plan(QStringLiteral("bank_statement"), {subscription(QStringLiteral("Stream"), 9.99)})});
  // The two widths lie on either side of the limit, and 900 itself already shows the sidebar.
  EXPECT_FALSE(show(899)->sidebar()->isVisible());
  EXPECT_TRUE(show(900)->sidebar()->isVisible());
}

// --- Interview body ---------------------------------------------------------------

TEST_F(ReviewStepTest, TheInterviewBodyCountsAccountsAndSubscriptionsInItsBlocks) {
  interview({subscription(QStringLiteral("Stream"), 9.99), subscription(QStringLiteral("Gym"), 30)},
            {discovered(QStringLiteral("Checking"), QStringLiteral("bank")),
             discovered(QStringLiteral("Visa"), QStringLiteral("credit_card"))});
  ReviewStep* step = show();
  ASSERT_EQ(step->body(), ReviewStep::Body::interview);
  EXPECT_EQ(only(step->texts(QStringLiteral("interviewSubtitle"))),
            QStringLiteral("2 accounts will be created when you tap Go to Dashboard."));
  QStringList headers;
  // The headers and cells give their texts as Qt properties, so the test does not depend on how
  // the labels inside them are laid out.
  for (QWidget* h : step->findChildren<QWidget*>(QStringLiteral("interviewGroupHeader")))
    headers << h->property("headerText").toString();
  EXPECT_EQ(headers, QStringList({"Bank Accounts (1)", "Credit Cards (1)", "Subscriptions (2)"}));
  QStringList cells, values;
  for (QWidget* c : step->findChildren<QWidget*>(QStringLiteral("summaryCell"))) {
    cells << c->property("cellLabel").toString();
    values << c->property("cellValue").toString();
  }
  EXPECT_EQ(cells, QStringList({"Accounts", "Bank Balance", "Subscriptions"}));
  // Neither account has a balance. The bank cell is still shown, with $0.00, while the card brings
  // no Debt cell because nothing is known to be owed on it.
  EXPECT_EQ(values, QStringList({"2", "$0.00", "2"}));
  EXPECT_EQ(step->actionButton()->text(), QStringLiteral("Go to Dashboard"));
}

TEST(ReviewLogic, InterviewCellsAndBlocksFollowTheAccountTypes) {
  BuilderSession s(QStringLiteral("s"), {.interviewPath = true});
  // The accounts are given out of order, so the expected cells and blocks show that the order is
  // fixed by type and not by the session.
  s.discoveredAccounts = {discovered(QStringLiteral("Odd"), QStringLiteral("crypto_wallet")),
                          discovered(QStringLiteral("Car"), QStringLiteral("loan"), 8000.4),
                          discovered(QStringLiteral("Chk"), QStringLiteral("bank"), 1234.6),
                          discovered(QStringLiteral("IRA"), QStringLiteral("investment"), 50000),
                          discovered(QStringLiteral("Visa"), QStringLiteral("credit_card"), 620)};
  QStringList labels, values;
  for (const auto& c : review::interviewCells(s)) {
    labels << c.label;
    values << c.value;
  }
  EXPECT_EQ(labels, QStringList({"Accounts", "Bank Balance", "Investments", "Debt", "Subscriptions"}));
  // No row is made for an account of another type: it is not counted.
  // Debt is what the loan and the card owe: 8,000.40 + 620.
  EXPECT_EQ(values, QStringList({"4", "$1,234.60", "$50,000.00", "$8,620.40", "0"}));
  QStringList blocks;
  for (const auto& b : review::interviewBlocks(s)) blocks << b.label;
  // The crypto_wallet account still gets a block, the last one with the general label, although
  // the Accounts cell counts 4 of the 5.
  EXPECT_EQ(blocks, QStringList({"Bank Accounts", "Credit Cards", "Loans", "Investment Accounts", "Accounts"}));
  DiscoveredAccount a = discovered(QStringLiteral("Chk"), QStringLiteral("bank"), 99.5);
  a.institution = QStringLiteral("Acme Bank");
  // The institution comes first and the balance after it, with cents added: 99.5 reads $99.50.
  EXPECT_EQ(review::interviewAccountDetail(a), QStringLiteral("Acme Bank -- $99.50"));
}

// --- Small texts ------------------------------------------------------------------

TEST(ReviewLogic, DocumentPeriods) {
  struct Case {
    std::optional<QString> from, to;
    const char* shown;
  };
  // The start date decides. Without one the text is empty even when an end is given, and a start
  // that cannot be read, such as month 13, is shown as it was written.
  const Case cases[] = {
      {"2024-03-01", "2024-03-31", "Mar 1 - Mar 31"},
      {"2024-03-01", std::nullopt, "Mar 1"},
      {"", "2024-03-31", ""},
      {std::nullopt, "2024-03-31", ""},
      {"03/01/2024", std::nullopt, "03/01/2024"},
      {"2024-13-01", std::nullopt, "2024-13-01"},
      // An unreadable day is shown as written (not "Mar 0").
      {"2024-03-xx", std::nullopt, "2024-03-xx"},
  };
  for (const Case& c : cases) EXPECT_EQ(review::periodText(c.from, c.to), QLatin1String(c.shown)) << c.shown;
}

TEST(ReviewLogic, DescribeWritesOneLinePerAction) {
  auto apr = std::make_shared<UpdateLoanAprAction>();
  apr->loanHint = QStringLiteral("Car Loan");
  apr->apr = 0.1999;
  auto snapshot = std::make_shared<AddBankSnapshotAction>();
  snapshot->accountHint = QStringLiteral("Checking");
  snapshot->balance = 1234.5;
  snapshot->asOfDate = QStringLiteral("2024-03-31");
  // Expenses, charges, rates and snapshots get a line of their own, and the other types here fall
  // back to the name of their action. Rates are stored as fractions, so 0.1999 reads 19.99%.
  // Amounts have no thousands separator in these lines: 1234.5 reads $1234.50, unlike the
  // $1,234.60 of the interview cells.
  const std::pair<ParsedActionPtr, const char*> cases[] = {
      {expense(QStringLiteral("Coffee Hut"), 42.5, QStringLiteral("2024-03-05")), "Coffee Hut  $42.50  2024-03-05"},
      {charge(QStringLiteral("Books"), 12, QStringLiteral("2024-03-06")), "Books  $12.00  2024-03-06"},
      {apr, "Car Loan  APR 19.99%"},
      {apyUpdate(QStringLiteral("Savings"), 0.045), "Savings  APY 4.50%"},
      {snapshot, "Checking  $1234.50  2024-03-31"},
      {subscription(QStringLiteral("Stream"), 9.99), "add_subscription"},
      {std::make_shared<AddScheduledTransferAction>(QStringLiteral("Rent"), 900, QStringLiteral("monthly"),
                                                    QStringLiteral("USD"), 1.0),
       "add_scheduled_transfer"},
      {std::make_shared<AddCreditCardProfileAction>(), "add_credit_card_profile"},
  };
  for (const auto& [action, text] : cases) EXPECT_EQ(review::describeAction(*action), QString::fromUtf8(text));
}

TEST(ReviewLogic, DocumentTypeLabelsAndCounts) {
  EXPECT_EQ(review::documentTypeInfo(std::nullopt).label, QStringLiteral("Transactions"));
  // Without a plan there is a label but no colour, so a caller has to check the colour before
  // using it.
  EXPECT_FALSE(review::documentTypeInfo(std::nullopt).color);
  EXPECT_EQ(review::documentTypeInfo(plan(QStringLiteral("cc_statement"), {})).label, QStringLiteral("Credit Card"));
  // A type without a label of its own gets the same label as a missing plan.
  EXPECT_EQ(review::documentTypeInfo(plan(QStringLiteral("receipt"), {})).label, QStringLiteral("Transactions"));
  // Zero takes the plural; 1 alone takes the singular.
  EXPECT_EQ(review::appliedCountText(0), QStringLiteral("0 records applied"));
  EXPECT_EQ(review::appliedCountText(1), QStringLiteral("1 record applied"));
  EXPECT_EQ(review::appliedCountText(12), QStringLiteral("12 records applied"));
}

// What the Apply button counts: the rows applying writes, worked out over
// the session and the stored records before anything is written.
TEST(ReviewLogic, ThePlanCountsWhatApplyingWritesAndLeavesOutWhatItSkips) {
  BuilderSession s(QStringLiteral("s"));
  // Positions matter below: 0 and 1 are Cloud, 2 and 3 the pair, 4 the income, 5 Stored, 6
  // Unchecked, and 7 to 9 the rate updates. The flags, the pair and the expected sets all refer to
  // them.
  s.mergedActions = {
      subscription("Cloud", 2.99, 12),     subscription("Cloud", 2.99, 12),       // the same subscription twice
      subscription("Harbor Gym", 30, 3),   subscription("Metro Fitness", 30, 3),  // a pair
      std::make_shared<AddIncomeAction>(), subscription("Stored", 9.99, 1),      subscription("Unchecked", 5, 2),
      apyUpdate("Savings", 4.1),           apyUpdate("Savings", 4.25),           apyUpdate("Nowhere", 3)};
  s.checked = {true, true, true, true, true, true, false, true, true, true};
  // Keeping the first side means position 2 is written and position 3 is dropped, although both
  // are ticked.
  s.duplicatePairs = {{2, 3, DuplicateResolution::keepA}};
  DiscoveredAccount card;
  card.discoveryId = QStringLiteral("d1");
  card.suggestedName = QStringLiteral("Harbor Visa");
  card.accountType = QStringLiteral("credit_card");
  card.currentBalance = 300;
  card.rewards = {CcRewardRateInput{}, CcRewardRateInput{}};
  s.discoveredAccounts = {card};
  apply_plan::StoredRecords stored;
  stored.match.accounts = {{QStringLiteral("sav"), QStringLiteral("Savings"), std::nullopt}};
  // Savings already has 4.25, so the update to 4.1 at position 7 is a change and the one to 4.25
  // at position 8 is not. Each is compared with the stored rate and not with the other update.
  stored.accountApy.insert(QStringLiteral("sav"), 4.25);
  stored.subscriptions = {{QStringLiteral("Stored"), std::nullopt, std::nullopt, 1}};
  // By hand: the card, what it owes and its two rates; Cloud once, the kept
  // side of the pair, the APY that changes. The income, the stored
  // subscription, the second Cloud, the pair's dropped side, the unchecked
  // one, the APY already set and the one of no account write nothing.
  apply_plan::Plan plan = apply_plan::plan(s, stored);
  EXPECT_EQ(plan.tally.of(RecordKind::creditCard), 1);
  EXPECT_EQ(plan.tally.of(RecordKind::balance), 1);
  EXPECT_EQ(plan.tally.of(RecordKind::rewardRate), 2);
  EXPECT_EQ(plan.tally.of(RecordKind::subscription), 2);
  EXPECT_EQ(plan.tally.of(RecordKind::rateUpdate), 1);
  // 1 card + 1 balance + 2 reward rates + 2 subscriptions + 1 rate update = 7. One discovered card
  // alone accounts for four of them.
  EXPECT_EQ(plan.tally.total(), 7);
  // saved holds positions of actions, so the card, its balance and its rates are in the tally but
  // not here.
  EXPECT_EQ(plan.saved, (std::set<int>{0, 2, 7}));
  // Just what the app already holds is listed. The repeated Cloud, the dropped side, the income,
  // the unticked one and the rate without an account are in neither set.
  EXPECT_EQ(plan.inApp, (std::set<int>{5, 8}));
  EXPECT_EQ(plan.inAppLines, (QStringList{"Stored  $9.99/monthly", "Savings  APY 4.25%"}));
  // Nine actions are ticked, yet the label takes the number of rows from the plan.
  EXPECT_EQ(recordsApplyLabel(plan.tally.total(), s.checkedCount()), "Apply 7 records");
  s.duplicatePairs.front().resolution = DuplicateResolution::keepBoth;
  plan = apply_plan::plan(s, stored);
  EXPECT_EQ(plan.tally.of(RecordKind::subscription), 3);
  // Position 3 comes back and the rest stays as it was. The plan is worked out afresh from the
  // session at each call, so the earlier one does not follow the new resolution.
  EXPECT_EQ(plan.saved, (std::set<int>{0, 2, 3, 7}));
  // With nothing to write, the second number decides the text: ticked items that are all stored
  // read differently from no ticked items.
  EXPECT_EQ(recordsApplyLabel(0, 2), "Nothing new to apply");
  EXPECT_EQ(recordsApplyLabel(0, 0), "No actions selected");
  EXPECT_EQ(recordsApplyLabel(1, 4), "Apply 1 record");
  EXPECT_EQ(review::headerLine(3, 2, 9), "3 documents (2 refused) | 9 records");
  EXPECT_EQ(review::headerLine(1, 0, 1), "1 document | 1 record");
}

// A subscription on a card the session creates is not the one a stored
// card holds: it is added, beside the stored one it resembles, and stays
// listed (unticked) when the user unticks it.
TEST(ReviewLogic, ASimilarItemOnAnotherCardIsAddedBesideWhatItResembles) {
  BuilderSession s(QStringLiteral("s"));
  auto stream = std::static_pointer_cast<AddSubscriptionAction>(subscription("StreamBox", 15.99, 3));
  stream->cardHint = QStringLiteral("Harbor Rewards ....1111");
  s.mergedActions = {stream};
  s.checked = {true};
  DiscoveredAccount card;
  card.discoveryId = QStringLiteral("d1");
  card.suggestedName = QStringLiteral("Harbor Rewards");
  card.accountType = QStringLiteral("credit_card");
  // The digits agree with those in the hint, which ties the subscription to the card this session
  // creates.
  card.lastFour = QStringLiteral("1111");
  s.discoveredAccounts = {card};
  apply_plan::StoredRecords stored;
  stored.match.cards = {{QStringLiteral("summit"), QStringLiteral("Summit Cash Back"), std::nullopt}};
  // The same name on another card, with day 12 instead of 3. A match by name alone would wrongly
  // treat the new subscription as already stored.
  stored.subscriptions = {
      {QStringLiteral("StreamBox"), QStringLiteral("summit"), QStringLiteral("Summit Cash Back"), 12}};
  apply_plan::Plan plan = apply_plan::plan(s, stored);
  EXPECT_TRUE(plan.inAppLines.isEmpty());
  EXPECT_EQ(plan.tally.of(RecordKind::subscription), 1);
  // The likeness is reported next to the count and does not lower it: the subscription is still
  // one of the rows to write.
  ASSERT_EQ(plan.resemblances.size(), 1u);
  EXPECT_EQ(plan.resemblances[0].adds, "StreamBox  $15.99/monthly · due 3rd");
  EXPECT_EQ(plan.resemblances[0].resembles, "Also in app: StreamBox on Summit Cash Back, the 12th");
  EXPECT_TRUE(plan.resemblances[0].added);
  s.checked = {false};
  plan = apply_plan::plan(s, stored);
  EXPECT_EQ(plan.tally.total(), 1) << "the card alone";
  ASSERT_EQ(plan.resemblances.size(), 1u);
  EXPECT_FALSE(plan.resemblances[0].added);
  // Without a card of its own it is the stored one: in the app, written never.
  stream->cardHint.reset();
  // With the discovered card removed as well, the session has no account left to create, so the
  // total below can fall to 0.
  s.checked = {true};
  s.discoveredAccounts.clear();
  stored.match.cards.push_back({QStringLiteral("other"), QStringLiteral("Other Card"), std::nullopt});
  plan = apply_plan::plan(s, stored);
  EXPECT_EQ(plan.inAppLines, QStringList{"StreamBox  $15.99/monthly"});
  EXPECT_EQ(plan.tally.total(), 0);
  EXPECT_TRUE(plan.resemblances.empty());
}

// --- Sections ---------------------------------------------------------------------

TEST(ReviewLogic, ChipsFallBackFromDiscoveredToStoredWithStoredRatesAsFractions) {
  StoredAccountLists stored;
  BankAccountWithSnapshot bank;
  bank.id = QStringLiteral("b1");
  // This checking account also has a stored rate of 4.0, yet its chips show just the balance. The
  // rate appears below, once a discovered account gives the subtype savings.
  bank.lastBalance = 1234.5;
  bank.accountType = QStringLiteral("checking");
  bank.apy = 4.0;
  stored.bankAccounts = {bank};
  CreditCard card;
  card.id = QStringLiteral("c1");
  // Stored card and loan rates are fractions, so 0.2499 has to read 24.99%. A discovered account's
  // 4.25 is already a percentage and must not be multiplied again.
  card.apr = 0.2499;
  card.creditLimit = 5000;
  stored.cards = {card};
  LoanWithPayments loan;
  loan.loan.id = QStringLiteral("l1");
  loan.loan.apr = 0.065;
  loan.loan.currentBalance = 9000;
  loan.loan.minPayment = 250;
  stored.loans = {loan};

  auto group = [](const QString& type, const QString& id, std::optional<DiscoveredAccount> d = {}) {
    ReviewAccountGroup g;
    g.accountType = type;
    g.accountId = id;
    g.discoveredAccount = std::move(d);
    return g;
  };
  using Chips = std::vector<review::MetadataChip>;
  EXPECT_EQ(review::metadataChips(group("bank", "b1"), stored), (Chips{{"Balance", "$1,234.50"}}));
  DiscoveredAccount savings = discovered(QStringLiteral("S"), QStringLiteral("bank"));
  savings.bankAccountSubtype = QStringLiteral("savings");
  savings.apy = 4.25;
  // The fallback works value by value: the discovered account has no balance, so the stored one is
  // shown beside the discovered rate.
  EXPECT_EQ(review::metadataChips(group("bank", "b1", savings), stored),
            (Chips{{"Balance", "$1,234.50"}, {"APY", "4.25%"}}));
  EXPECT_EQ(review::metadataChips(group("credit_card", "c1"), stored),
            (Chips{{"APR", "24.99%"}, {"Limit", "$5,000.00"}}));
  EXPECT_EQ(review::metadataChips(group("loan", "l1"), stored),
            (Chips{{"APR", "6.50%"}, {"Balance", "$9,000.00"}, {"Min Payment", "$250.00"}}));
  // A missing record is no failure; "other" groups have none.
  EXPECT_TRUE(review::metadataChips(group("loan", "gone"), stored).empty());
  // The id belongs to a stored bank account, but the type "other" rules out the lookup.
  EXPECT_TRUE(review::metadataChips(group("other", "b1"), stored).empty());
  // 11 is in the list because it ends in 1 and still takes "th", while 22 follows the normal rule.
  // The id "none" matches no stored card, so the due day is the only chip.
  for (const auto& [day, text] : std::vector<std::pair<int, const char*>>{
           {1, "1st"}, {2, "2nd"}, {3, "3rd"}, {11, "11th"}, {22, "22nd"}}) {
    DiscoveredAccount d = discovered(QStringLiteral("Visa"), QStringLiteral("credit_card"));
    d.dueDay = day;
    const Chips chips = review::metadataChips(group("credit_card", "none", d), stored);
    ASSERT_EQ(chips.size(), 1u);
    EXPECT_EQ(chips[0], (review::MetadataChip{"Due day", QLatin1String(text)}));
  }
}

TEST(ReviewLogic, SummaryItems) {
  std::vector<ParsedActionPtr> actions = {expense(QStringLiteral("A"), 50, QStringLiteral("2024-03-01")),
                                          charge(QStringLiteral("B"), 25, QStringLiteral("2024-03-02")),
                                          apyUpdate(QStringLiteral("S"), 0.04)};
  // Captures the actions by reference; the groups below hold positions in that list and not the
  // actions themselves.
  auto texts = [&](const ReviewAccountGroup& g) {
    QStringList t;
    for (const auto& i : review::summaryItems(review::buildGroupSummary(g, actions, {}))) t << i.text;
    return t;
  };
  ReviewAccountGroup spending;
  spending.transactionIndices = {0, 1};
  // 50 spent plus 25 charged makes 75 going out. Nothing comes in, so there is no item for income
  // and the net is the same amount with a minus.
  EXPECT_EQ(texts(spending), QStringList({"2 transactions", "Out $75.00", "Net -$75.00"}));
  // The net is the last item and takes the error tone because it is negative.
  EXPECT_EQ(review::summaryItems(review::buildGroupSummary(spending, actions, {})).back().tone,
            review::SummaryItem::Tone::error);
  ReviewAccountGroup rates;
  rates.rateIndices = {2};
  EXPECT_EQ(texts(rates), QStringList({"1 rate update"}));
  // A group without actions still gives one item, so its summary line is not blank.
  EXPECT_EQ(texts(ReviewAccountGroup{}), QStringList({"No actions"}));
}

TEST_F(ReviewStepTest, TheGroupBoxIsTriStateAndATapChecksAllOnlyFromUnchecked) {
  BuilderSession& s = documents({plan(QStringLiteral("bank_statement"),
                                      {subscription(QStringLiteral("Stream"), 9.99, 3), apyUpdate("Savings", 0.045),
                                       subscription(QStringLiteral("Gym"), 30)})});
  // The first subscription and the rate update share the account.
  static_cast<AddSubscriptionAction*>(s.mergedActions[0].get())->accountHint = QStringLiteral("Savings");
  ReviewStep* step = show();
  ASSERT_FALSE(step->sections().isEmpty());
  AccountReviewSection* section = nullptr;
  for (const auto& sec : step->sections())
    if (sec->group().allIndices().size() == 2) section = sec;
  ASSERT_TRUE(section);
  const std::vector<int> all = section->group().allIndices();
  struct Case {
    std::vector<bool> flags;
    GroupCheck state;
    bool after;
  };
  // A tap on a mixed box clears the group instead of completing it; ticking all happens from the
  // unchecked state alone.
  const Case cases[] = {
      {{true, true, true}, GroupCheck::checked, false},
      {{true, false, true}, GroupCheck::mixed, false},
      {{false, false, false}, GroupCheck::unchecked, true},
      // Positions past the end of the flags count as unchecked.
      {{}, GroupCheck::unchecked, true},
  };
  for (const Case& c : cases) {
    std::vector<bool> flags = c.flags;
    // The two positions of the group take the case's first two flags.
    s.checked.assign(3, false);
    if (!flags.empty()) {
      s.checked[size_t(all[0])] = flags[0];
      s.checked[size_t(all[1])] = flags[1];
    } else {
      // Leaves the list shorter than the positions of the group. The tap has to extend it before
      // setting a flag, or at() below would throw.
      s.checked.clear();
    }
    // The flags were changed behind the provider's back, so the step has to be told before its
    // boxes are read.
    provider.notifyIssuesChanged();
    pumpEvents();
    // The same section pointer serves in each round, so a change of flags has to update the
    // section in place and not replace it.
    EXPECT_EQ(section->checkState(), c.state);
    click(section->checkBox());
    pumpEvents();
    for (int i : all) EXPECT_EQ(s.checked.at(size_t(i)), c.after);
  }
}

TEST_F(ReviewStepTest, ASectionShowsTheLastFourAndABannerDismissesAloneForTheWidgetsLife) {
  BuilderSession& s = documents({plan(QStringLiteral("cc_statement"), {subscription(QStringLiteral("Stream"), 9.99)})});
  auto* sub = static_cast<AddSubscriptionAction*>(s.mergedActions[0].get());
  // The hint has the discovered card's name, which puts the subscription into that card's group.
  // The digits then come from the discovered account, as the hint has none.
  sub->cardHint = QStringLiteral("Visa");
  DiscoveredAccount visa = discovered(QStringLiteral("Visa"), QStringLiteral("credit_card"));
  visa.lastFour = QStringLiteral("4321");
  s.discoveredAccounts = {visa};
  s.reconciliationWarnings = {QStringLiteral("first"), QStringLiteral("second")};
  ReviewStep* step = show();
  ASSERT_EQ(step->sections().size(), 1);
  auto* digits = step->sections().front()->findChild<QLabel*>(QStringLiteral("groupLastFour"));
  ASSERT_TRUE(digits);
  EXPECT_EQ(digits->text(), QStringLiteral("·· 4321"));
  ASSERT_EQ(step->banners().size(), 2);
  click(step->banners()[0]->findChild<QToolButton*>(QStringLiteral("bannerDismiss")));
  provider.notifyIssuesChanged();  // a rebuild keeps the dismissal
  pumpEvents();
  // banners() still holds both entries, so the positions do not shift when one is dismissed.
  EXPECT_FALSE(step->banners()[0]->isVisible());
  EXPECT_TRUE(step->banners()[1]->isVisible());
  // The dismissal lives in the widget and leaves the session's warnings alone.
  EXPECT_EQ(s.reconciliationWarnings.size(), 2);
}

// --- Applied page -------------------------------------------------------------------

TEST_F(ReviewStepTest, TheAppliedPageCountsTheSavedRecords) {
  for (int n : {1, 0}) {
    BuilderSession& s = documents({plan(QStringLiteral("bank_statement"), {})});
    // The count is set by hand, as nothing is applied here; the page shows what the session has
    // recorded.
    s.appliedCount = n;
    window = makeWindow(1100, 800);
    auto* layout = new QVBoxLayout(window.get());
    auto* page = new AppliedStep(&provider, false);
    layout->addWidget(page);
    pumpEvents();
    ASSERT_TRUE(page->countLabel());
    EXPECT_EQ(page->countLabel()->text(), review::appliedCountText(n));
    EXPECT_TRUE(page->sidebar()->isVisible());
  }
}

TEST_F(ReviewStepTest, AFailedOnboardingFinishKeepsThePageWithItsErrorAndDone) {
  interview({}, {});
  // Without the table the onboarding steps cannot be marked as completed. The page tries this by
  // itself when opened from onboarding, so no click is needed to reach the error.
  db.executeScript(QStringLiteral("DROP TABLE onboarding_state;"));
  window = makeWindow(600, 700);
  auto* layout = new QVBoxLayout(window.get());
  auto* page = new AppliedStep(&provider, true);
  layout->addWidget(page);
  pumpEvents(5);
  ASSERT_TRUE(page->errorLabel());
  EXPECT_TRUE(page->errorLabel()->text().startsWith("Error finishing onboarding: "));
  ASSERT_TRUE(page->doneButton());
  // The button must stay usable, or the user could not leave the page after the failure.
  EXPECT_TRUE(page->doneButton()->isEnabled());
}

// --- Gallery ---------------------------------------------------------------------

TEST_F(ReviewStepTest, Gallery) {
  // Stored before the session is shown, so the card statement's subscription has a known card to
  // be grouped under.
  card(QStringLiteral("card-1"), QStringLiteral("Sapphire Card"));
  BuilderSession& s = documents(
      {plan(QStringLiteral("bank_statement"),
            {expense(QStringLiteral("Coffee Hut"), 42.5, QStringLiteral("2024-03-05"), QStringLiteral("Main Checking")),
             expense(QStringLiteral("Coffee Hut"), 42.5, QStringLiteral("2024-03-06"), QStringLiteral("Main Checking")),
             apyUpdate(QStringLiteral("High Yield Savings"), 0.045)},
            QStringLiteral("Main Checking ••1234"), QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")),
       plan(QStringLiteral("cc_statement"), {subscription(QStringLiteral("Stream Plus"), 15.49, 12)},
            QStringLiteral("Sapphire Card"), QStringLiteral("2024-03-01"))});
  // Position 3 is Stream Plus: the bank statement's three actions come first in the merged list.
  static_cast<AddSubscriptionAction*>(s.mergedActions[3].get())->cardHint = QStringLiteral("Sapphire Card");
  DiscoveredAccount checking = discovered(QStringLiteral("Main Checking"), QStringLiteral("bank"), 2450.12);
  checking.lastFour = QStringLiteral("1234");
  DiscoveredAccount savings = discovered(QStringLiteral("High Yield Savings"), QStringLiteral("bank"), 10200);
  savings.bankAccountSubtype = QStringLiteral("savings");
  savings.apy = 4.5;
  s.discoveredAccounts = {checking, savings};
  // The pair needs the two expenses at positions 0 and 1. They are still there because this
  // session has not gone through the step that strips single transactions.
  s.duplicatePairs = {DuplicatePair{0, 1}};
  s.reconciliationWarnings = {QStringLiteral(
      "Main Checking: closing $1000.00 on 2024-02-29 -> opening $1500.00 on 2024-03-01 ($500.00 unexplained)")};
  // Unticks the rate update, so the shot shows ticked and unticked items together.
  s.checked[2] = false;
  // The two widths lie on either side of 900, so one shot is taken without the sidebar and one
  // with it.
  for (const auto& [w, name] : std::vector<std::pair<int, const char*>>{{420, "narrow"}, {1100, "wide"}}) {
    show(w, 900);
    saveGalleryShot(window.get(), QStringLiteral("finance_builder_review_document_%1").arg(QLatin1String(name)));
  }

  FinanceBuilderProvider other(db);
  // Starts an interview in the same provider, and the shots that follow show it in place of the
  // documents above. The card has no balance, unlike the bank account and the loan.
  interview({subscription(QStringLiteral("Stream"), 9.99), subscription(QStringLiteral("Gym"), 30)},
            {discovered(QStringLiteral("Checking"), QStringLiteral("bank"), 1520),
             discovered(QStringLiteral("Visa Rewards"), QStringLiteral("credit_card")),
             discovered(QStringLiteral("Car Loan"), QStringLiteral("loan"), 8200)});
  for (const auto& [w, name] : std::vector<std::pair<int, const char*>>{{420, "narrow"}, {1100, "wide"}}) {
    show(w, 800);
    saveGalleryShot(window.get(), QStringLiteral("finance_builder_review_interview_%1").arg(QLatin1String(name)));
  }

  // A document without actions gives the empty body.
  documents({plan(QStringLiteral("bank_statement"), {})});
  for (const auto& [w, name] : std::vector<std::pair<int, const char*>>{{420, "narrow"}, {1100, "wide"}}) {
    show(w, 700);
    saveGalleryShot(window.get(), QStringLiteral("finance_builder_review_empty_%1").arg(QLatin1String(name)));
  }

  bankAccount(QStringLiteral("acct-1"), QStringLiteral("Main Checking"));
  // Set directly, since the page reads the count from the session and no apply has run.
  provider.session()->appliedCount = 12;
  for (const auto& [w, name] : std::vector<std::pair<int, const char*>>{{420, "narrow"}, {1100, "wide"}}) {
    window = makeWindow(w, 700);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout takes the page over, so it is deleted with the window when the next width
    // replaces it.
    layout->addWidget(new AppliedStep(&provider, false));
    pumpEvents();
    saveGalleryShot(window.get(), QStringLiteral("finance_builder_applied_%1").arg(QLatin1String(name)));
  }
}

}  // namespace review_step_test
}  // namespace cw::test
