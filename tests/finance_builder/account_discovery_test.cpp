// Account discovery: the accounts the merged actions name, matched with the
// stored ones, pre-filled, with a proposed primary account; the step's
// setters and leaving the step.
#include "core/database/tables/all_tables.h"
#include "features/ai/data/action_plan_models_recurring.h"
#include "features/ai/finance_builder/data/account_discovery.h"
#include "finance_builder_fixture.h"

namespace cw::test {
namespace account_discovery_test {

namespace ad = account_discovery;

// Helpers build parsed actions as a statement reader would hand them over, and the tests check
// which accounts discovery makes of them. There are two ways in: discover() runs discovery
// directly on a hand-made session, while sessionWithActions() puts a parsed document in the
// provider's queue and leaves that step as a user would. Tests of matching rules take the first
// way; tests of setters, notifications, saving and the next step take the second. Order matters
// throughout, because several fields are settled by the first action in merged order that gives
// them.
class AccountDiscoveryTest : public FinanceBuilderTest {
 protected:
  // Creation time for the account and institution rows that tests insert straight into the
  // database. It is local time, and no expectation depends on its value.
  qint64 now = QDateTime(QDate(2024, 3, 5), QTime(10, 0)).toMSecsSinceEpoch();

  // The date is passed as text, as the action holds it. Without an institution the action leaves
  // that gap for other actions on the same account to fill.
  static ParsedActionPtr bankSnapshot(const QString& hint, double balance, const QString& date = "2024-01-31",
                                      std::optional<QString> institution = {}) {
    auto s = std::make_shared<AddBankSnapshotAction>();
    s->accountHint = hint;
    s->balance = balance;
    s->asOfDate = date;
    s->institutionHint = std::move(institution);
    return s;
  }
  // The balance and date are fixed because the tests using this look at matching and institutions.
  // The type given here shows up as the discovered account's bankAccountSubtype.
  static ParsedActionPtr investmentSnapshot(const QString& hint, std::optional<QString> type,
                                            std::optional<QString> institution = {}) {
    auto s = std::make_shared<AddInvestmentSnapshotAction>();
    s->accountHint = hint;
    s->balance = 5000;
    s->asOfDate = QStringLiteral("2024-01-31");
    s->accountType = std::move(type);
    s->institutionHint = std::move(institution);
    return s;
  }
  // The hint may carry masked digits of its own, as in "Sapphire ••••4821", independently of the
  // lastFour argument, which fills the separate field.
  static ParsedActionPtr charge(const QString& card, std::optional<QString> network = {},
                                std::optional<QString> lastFour = {}) {
    auto c = std::make_shared<AddCcChargeAction>();
    c->merchant = QStringLiteral("Shop");
    c->amount = 5;
    c->date = QStringLiteral("2024-01-05");
    c->cardHint = card;
    c->cardNetwork = std::move(network);
    c->cardLastFour = std::move(lastFour);
    return c;
  }
  // Here lastFour comes before network, the reverse of charge(). Both are optional strings, so
  // swapped arguments would still compile.
  static ParsedActionPtr profile(const QString& card, std::optional<QString> lastFour = {},
                                 std::optional<QString> network = {}, std::optional<double> apr = {}) {
    auto p = std::make_shared<AddCreditCardProfileAction>();
    p->cardHint = card;
    p->cardLastFour = std::move(lastFour);
    p->cardNetwork = std::move(network);
    p->purchaseApr = apr;
    return p;
  }
  // The date stays text so that a test can pass one that can't be read, such as "someday". Leaving
  // out the remaining balance means the payment says nothing about what is owed.
  static ParsedActionPtr loanPayment(const QString& loan, double amount, const QString& date,
                                     std::optional<double> remaining = {}, std::optional<QString> type = {}) {
    auto p = std::make_shared<AddLoanPaymentAction>();
    p->loanHint = loan;
    p->paymentAmount = amount;
    p->paymentDate = date;
    p->remainingBalance = remaining;
    p->loanType = std::move(type);
    return p;
  }
  // This action alone yields a loan, but when the same name also has card charges its rate goes to
  // the card instead.
  static ParsedActionPtr loanApr(const QString& loan, double apr) {
    auto a = std::make_shared<UpdateLoanAprAction>();
    a->loanHint = loan;
    a->apr = apr;
    return a;
  }
  // With neither hint given, the subscription is in the state where leaving the queue fills in the
  // primary account's name.
  static ParsedActionPtr subscription(const QString& name, std::optional<QString> card = {},
                                      std::optional<QString> account = {}) {
    auto s = std::make_shared<AddSubscriptionAction>(name, 9.99, QStringLiteral("monthly"), QStringLiteral("USD"), 0.9);
    s->cardHint = std::move(card);
    s->accountHint = std::move(account);
    return s;
  }

  // The actions as documents of the given sizes (one document by default).
  BuilderSession sessionOf(std::vector<ParsedActionPtr> actions, std::vector<int> sizes = {}) {
    BuilderSession s(QStringLiteral("t"));
    // The default size is taken from the list while it is still full; further down the list is
    // moved into the session.
    if (sizes.empty()) sizes = {int(actions.size())};
    size_t at = 0;
    for (size_t d = 0; d < sizes.size(); ++d) {
      ActionPlanResult r = planOf({});
      // The hint becomes the account's sourceDocName, so the number tells which document an
      // account was traced to.
      r.accountHint = QStringLiteral("Statement %1").arg(d + 1);
      // The pointers are copied, so a document and the merged list share the same action objects.
      // Sizes may add up to less than the list: three actions with sizes {1, 0, 1} leave the third
      // in the merged list but in no document.
      for (int k = 0; k < sizes[d] && at < actions.size(); ++k) r.actions.push_back(actions[at++]);
      s.documents.push_back(std::make_shared<QueuedDocument>(QStringLiteral("f.pdf"), newSessionRecordId(),
                                                             DocParseStatus::done, r));
    }
    // Moved only after the loop above has read the actions for the documents.
    s.mergedActions = std::move(actions);
    // One mark per merged action, so the count is taken from the list after the move.
    s.checked.assign(s.mergedActions.size(), true);
    return s;
  }
  // Each call builds a new session from the actions, so two calls in one test share no discovered
  // accounts.
  std::vector<DiscoveredAccount> discover(const std::vector<ParsedActionPtr>& actions) {
    return ad::runDiscovery(db, sessionOf(actions));
  }
  // A provider session at the queue with the actions as one document, then "Review All".
  void sessionWithActions(std::vector<ParsedActionPtr> actions) {
    provider.startSession();
    provider.session()->documents.push_back(std::make_shared<QueuedDocument>(
        QStringLiteral("doc.pdf"), newSessionRecordId(), DocParseStatus::done, planOf(std::move(actions))));
    // The document was added to the session by hand, so the merged list has to be built from it
    // before the queue is left.
    provider._rebuildMergedActions();
    provider.proceedFromQueue();
  }
  // Joining kind and name lets one list comparison check the kinds, names, order and number of
  // accounts, for example "bank:Everyday Checking".
  static QStringList names(const std::vector<DiscoveredAccount>& list) {
    QStringList out;
    for (const auto& a : list) out << a.accountType + ":" + a.suggestedName;
    return out;
  }
};

// The second snapshot joins the first because case and the masked digits don't count in the name.
// Its balance of 250 loses to the 100 already there, while the digits and the institution fill
// empty fields. The paycheck's account hint is enough to list a second bank account.
TEST_F(AccountDiscoveryTest, AnAccountIsListedOnceAndTheFirstBalanceWins) {
  const auto list = discover({bankSnapshot("Everyday Checking", 100, "2024-01-31"),
                              bankSnapshot("everyday checking ••1234", 250, "2024-02-29", QStringLiteral("Acme Bank")),
                              income("Payroll", 10, "2024-01-05", QStringLiteral("Emergency Savings"))});
  ASSERT_EQ(names(list), (QStringList{"bank:Everyday Checking", "bank:Emergency Savings"}));
  const DiscoveredAccount& a = list[0];
  EXPECT_EQ(a.currentBalance, 100) << "the first balance in merged order, not the newest";
  EXPECT_EQ(a.snapshotAsOfDate, QStringLiteral("2024-01-31"));
  EXPECT_EQ(a.lastFour, QStringLiteral("1234")) << "gaps are filled by later actions";
  EXPECT_EQ(a.institution, QStringLiteral("Acme Bank"));
  EXPECT_FALSE(a.bankAccountSubtype);
  EXPECT_EQ(list[1].bankAccountSubtype, QStringLiteral("savings"));
  EXPECT_TRUE(a.createIt);
  EXPECT_FALSE(a.alreadyExistsInDb);
  EXPECT_EQ(a.accountTier, QStringLiteral("primary"));
  EXPECT_TRUE(a.includeInTab);
  EXPECT_FALSE(a.isConfigured);
  // The setters and the removal find an account by this id, not by its name or its place in the
  // list.
  EXPECT_EQ(QUuid(a.discoveryId).version(), QUuid::Random);
  EXPECT_EQ(a.sourceDocName, QStringLiteral("Statement 1"));
}

// The first action to use the name settles the kind. The charge then adds no card, and the
// profile's digits must not end up on the bank account that holds the name.
TEST_F(AccountDiscoveryTest, OneNameIsDiscoveredOnceAcrossKinds) {
  const auto list = discover({bankSnapshot("Chase", 100), charge("Chase", QStringLiteral("visa")),
                              profile("Chase", QStringLiteral("9999")), bankSnapshot("Chase", 5)});
  ASSERT_EQ(names(list), (QStringList{"bank:Chase"})) << "the card is never discovered";
  EXPECT_FALSE(list[0].lastFour) << "the card's profile merges into nothing";
  EXPECT_FALSE(list[0].cardNetwork);
}

// All three hints come down to one name once the mask is split off and case is ignored. The digits
// come from the first hint, and the bare "Sapphire" doesn't clear them.
TEST_F(AccountDiscoveryTest, AMaskedLastFourIsSplitFromTheName) {
  const auto list = discover({charge("Sapphire ••••4821"), charge("Sapphire"), charge("sapphire ••4821")});
  ASSERT_EQ(names(list), (QStringList{"credit_card:Sapphire"}));
  EXPECT_EQ(list[0].lastFour, QStringLiteral("4821"));

  // The hint and the field disagree on purpose, 1111 against 2222, to show which one a new profile
  // uses. The colour follows from the network.
  const auto fromProfile = discover({profile("Freedom ••1111", QStringLiteral("2222"), QStringLiteral("mastercard"))});
  ASSERT_EQ(fromProfile.size(), 1u);
  EXPECT_EQ(fromProfile[0].lastFour, QStringLiteral("2222")) << "a new profile takes card_last_four, not the hint";
  EXPECT_EQ(fromProfile[0].cardColor, QStringLiteral("#FF5F00"));
}

TEST_F(AccountDiscoveryTest, ACardGathersFromEverySameNamedAction) {
  auto first = charge("Sapphire");
  auto withColour = profile("Sapphire", QStringLiteral("4821"), QStringLiteral("visa"), 22.5);
  // The helper returns the general action pointer, so the fields it has no argument for are set on
  // the same object through a typed view.
  actionAs<AddCreditCardProfileAction>(withColour)->creditLimit = 9000;
  actionAs<AddCreditCardProfileAction>(withColour)->rewards = {CcRewardRateInput{}};
  actionAs<AddCreditCardProfileAction>(withColour)->currentBalance = 1250.40;
  const auto list = discover({first, loanApr("Sapphire", 19.99), withColour, charge("Sapphire", QStringLiteral("amex"))});
  ASSERT_EQ(names(list), (QStringList{"credit_card:Sapphire"})) << "the APR of a card with charges discovers no loan";
  const DiscoveredAccount& c = list[0];
  // The merged order is charge, loan rate, profile, charge. The rate of 19.99 is therefore met
  // before the profile's 22.5, and the profile's visa before the last charge's amex.
  EXPECT_EQ(c.apr, 19.99) << "the loan APR came first in merged order";
  EXPECT_EQ(c.lastFour, QStringLiteral("4821"));
  EXPECT_EQ(c.cardNetwork, QStringLiteral("visa"));
  EXPECT_EQ(c.cardColor, QStringLiteral("#1A1F71"));
  EXPECT_EQ(c.creditLimit, 9000);
  EXPECT_EQ(c.rewards.size(), 1u);
  EXPECT_EQ(c.currentBalance, 1250.40) << "the balance owed the statement gave";

  auto owing = profile("Freedom");
  actionAs<AddCreditCardProfileAction>(owing)->currentBalance = 310.0;
  const auto fromProfile = discover({owing});
  ASSERT_EQ(fromProfile.size(), 1u);
  EXPECT_EQ(fromProfile[0].currentBalance, 310.0) << "a card discovered from its profile alone";

  // The same rate action as above, now without a charge of that name beside it, changes the result
  // from a card to a loan.
  const auto loanOnly = discover({loanApr("Sapphire", 19.99)});
  EXPECT_EQ(names(loanOnly), (QStringList{"loan:Sapphire"})) << "without charges or payments it is a loan";
  EXPECT_EQ(ad::cardColorForNetwork(QStringLiteral("Visa")), std::nullopt) << "compared exactly";
  EXPECT_EQ(ad::cardColorForNetwork(QStringLiteral("discover")), QStringLiteral("#F76522"));
}

TEST_F(AccountDiscoveryTest, AStoredAccountOfTheSameKindMatchesByName) {
  db.insert(BankAccountsCompanion::insert("b1", "Everyday Checking", now));
  db.insert(CreditCardsCompanion::insert("c1", "Travel Card", now));
  db.insert(InvestmentAccountsCompanion::insert("i1", "Brokerage", now));
  db.insert(LoansCompanion::insert("l1", "Car Loan", 1000.0, 1000.0, now));
  auto hidden = BankAccountsCompanion::insert("b2", "Old Savings", now);
  // Hidden is stored as an integer flag, so this row exists but must not count as a match for "Old
  // Savings" below.
  hidden.isHidden = qint64(1);
  db.insert(hidden);
  const auto inv = investmentSnapshot(QStringLiteral("brokerage"), QStringLiteral("brokerage"));
  const auto list = discover({bankSnapshot("EVERYDAY CHECKING ••9876", 1), bankSnapshot("Travel Card", 2),
                              bankSnapshot("Old Savings", 3), inv, loanPayment("car loan", 200, "2024-01-03")});
  ASSERT_EQ(list.size(), 5u);
  // The match ignores case and the masked digits: "EVERYDAY CHECKING ••9876" finds the stored
  // "Everyday Checking". A matched account is not marked for creation, so confirming won't propose
  // a duplicate.
  EXPECT_TRUE(list[0].alreadyExistsInDb);
  EXPECT_EQ(list[0].matchedDbId, QStringLiteral("b1"));
  EXPECT_FALSE(list[0].createIt);
  // A name match alone is not enough. "Travel Card" is stored as a credit card, while the snapshot
  // describes a bank account, so it stays a new account.
  EXPECT_FALSE(list[1].alreadyExistsInDb) << "a stored card never matches a bank account";
  EXPECT_TRUE(list[1].createIt);
  EXPECT_FALSE(list[1].matchedDbId);
  EXPECT_FALSE(list[2].alreadyExistsInDb) << "hidden accounts are not stored ones";
  EXPECT_EQ(list[3].matchedDbId, QStringLiteral("i1"));
  EXPECT_EQ(list[3].bankAccountSubtype, QStringLiteral("brokerage"));
  EXPECT_EQ(list[4].matchedDbId, QStringLiteral("l1"));
}

TEST_F(AccountDiscoveryTest, LoanPaymentsGiveTheMedianTheLatestBalanceAndTheDueDay) {
  // Feeds payments of one loan that differ only in amount. at(0) throws if no loan was discovered,
  // which fails the test instead of reading past the end.
  const auto monthly = [&](std::vector<double> amounts) {
    std::vector<ParsedActionPtr> actions;
    for (double a : amounts) actions.push_back(loanPayment("Auto Loan", a, "2024-01-05"));
    return discover(actions).at(0).monthlyPayment;
  };
  // Sorted, the amounts are 300, 325, 350 and the middle one is 325, though it came last. With two
  // amounts there is no middle, and the higher one is taken rather than the average of 325.
  EXPECT_EQ(monthly({300, 350, 325}), 325);
  EXPECT_EQ(monthly({300, 350}), 350) << "the upper middle for an even count";

  // Both orders are run because the balance goes by date while the due day goes by position, and a
  // single order could not tell the two rules apart.
  for (bool reversed : {false, true}) {
    std::vector<ParsedActionPtr> actions{loanPayment("Home Loan Servicing", 900, "2024-02-05", 150000.0),
                                         loanPayment("Home Loan Servicing", 900, "2024-02-20", 149000.0)};
    if (reversed) std::swap(actions[0], actions[1]);
    // Inserted after the swap, so the unreadable date comes first in both orders. Its balance of 1
    // must not win, and it must not supply the due day.
    actions.insert(actions.begin(), loanPayment("Home Loan Servicing", 900, "someday", 1.0));
    const DiscoveredAccount loan = discover(actions).at(0);
    EXPECT_EQ(loan.currentBalance, 149000.0) << "the 20th's balance, order " << reversed;
    EXPECT_EQ(loan.dueDay, reversed ? 20 : 5) << "the first readable date in merged order";
    EXPECT_EQ(loan.loanType, QStringLiteral("mortgage"));
  }

  // The name "Capital Auto" would be inferred as an auto loan, so "personal" can only have come
  // from the payment.
  const auto typed = discover({loanPayment("Capital Auto", 1, "2024-01-01", {}, QStringLiteral("personal"))});
  EXPECT_EQ(typed.at(0).loanType, QStringLiteral("personal")) << "the payments' type before inference";
  // The rate action comes first and discovers the loan without any balance; the 2000 has to be
  // picked up from the later payment.
  const auto withApr = discover({loanApr("Sallie Mae", 5.5), loanPayment("Sallie Mae", 100, "2024-01-09", 2000.0)});
  EXPECT_EQ(withApr.at(0).apr, 5.5);
  EXPECT_EQ(withApr.at(0).currentBalance, 2000.0) << "found by the scan of the payments";
}

// Substrings can match inside a word: "Scarlet Finance" counts as an auto loan because "scarlet"
// contains "car". "CDs and more" shows the limit for certificates, as it gets no subtype despite
// its first letters.
TEST_F(AccountDiscoveryTest, TypesAreInferredByPlainSubstrings) {
  const struct {
    const char* name;
    std::optional<QString> loan;
    std::optional<QString> bank;
  } cases[] = {
      {"Sallie Mae", "student", std::nullopt},       {"Home Loan Servicing", "mortgage", std::nullopt},
      {"Capital Auto", "auto", std::nullopt},        {"Scarlet Finance", "auto", std::nullopt},
      {"Growth CD", std::nullopt, "cd"},             {"Emergency Savings", std::nullopt, "savings"},
      {"Money Market Plus", std::nullopt, "money_market"}, {"Certificate of Deposit", std::nullopt, "cd"},
      {"CDs and more", std::nullopt, std::nullopt},
  };
  // Both functions run on each name, so a bank name must also yield no loan type, and a loan name
  // no bank subtype.
  for (const auto& c : cases) {
    EXPECT_EQ(ad::_inferLoanType(QLatin1String(c.name)), c.loan) << c.name;
    EXPECT_EQ(ad::_inferBankSubtype(QLatin1String(c.name)), c.bank) << c.name;
  }
}

// The paycheck's account is placed second in the list, so the mark can't come from being first.
// The hint still holds its masked digits, hence a test for containing the name rather than for
// equality.
TEST_F(AccountDiscoveryTest, ThePrimaryAccountComesFromTheIncomeHints) {
  auto list = discover({bankSnapshot("Travel Savings", 1), bankSnapshot("Chase Checking", 2),
                        income("Acme", 2000, "2024-01-05", QStringLiteral("Chase Checking ••1234"))});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_FALSE(list[0].isPrimary);
  EXPECT_TRUE(list[1].isPrimary) << "the hint contains the account's name";
  EXPECT_FALSE(discover({bankSnapshot("Chase Checking", 2)}).at(0).isPrimary) << "no income hint, no primary";
}

// The primary account is known here from the paycheck's hint alone. Its name is written into the
// merged action itself, and a subscription with a card or account hint of its own is left as it
// was.
TEST_F(AccountDiscoveryTest, SubscriptionsWithoutHintsGetThePrimaryAccount) {
  sessionWithActions({income("Acme", 2000, "2024-01-05", QStringLiteral("Chase Checking")), subscription("Stream"),
                      subscription("Music", QStringLiteral("Sapphire")),
                      subscription("Gym", std::nullopt, QStringLiteral("Other"))});
  ASSERT_EQ(provider.step(), SessionStep::accountDiscovery);
  BuilderSession& s = *provider.session();
  EXPECT_EQ(actionAs<AddSubscriptionAction>(s.mergedActions[1])->accountHint, QStringLiteral("Chase Checking"));
  EXPECT_EQ(actionAs<AddSubscriptionAction>(s.mergedActions[2])->accountHint, std::nullopt) << "it has a card hint";
  EXPECT_EQ(actionAs<AddSubscriptionAction>(s.mergedActions[3])->accountHint, QStringLiteral("Other"));
}

TEST_F(AccountDiscoveryTest, TheSourceDocumentFollowsTheDocumentsOwnActionLists) {
  BuilderSession s = sessionOf({bankSnapshot("A", 1), bankSnapshot("B", 1), bankSnapshot("C", 1)}, {1, 0, 1});
  // Put in at index 1, this document has an error status and no parse result. The list is now: one
  // action, failed, empty, one action.
  s.documents.insert(s.documents.begin() + 1, std::make_shared<QueuedDocument>(QStringLiteral("broken.pdf"),
                                                                               newSessionRecordId(),
                                                                               DocParseStatus::error));
  EXPECT_EQ(ad::_docIndexForAction(s, 0), 0);
  // Counting runs over the documents' own actions: the first holds action 0, the next two hold
  // none, so action 1 falls to index 3.
  EXPECT_EQ(ad::_docIndexForAction(s, 1), 3) << "the failed and the empty document add nothing";
  EXPECT_EQ(ad::_docIndexForAction(s, 2), 3) << "past the end: the last document";
  const auto list = ad::runDiscovery(db, s);
  // The text was numbered when sessionOf() made three documents, before the failed one was
  // inserted, so the document at index 3 still says "Statement 3".
  EXPECT_EQ(list.at(1).sourceDocName, QStringLiteral("Statement 3"));

  s.documents.clear();  // a resumed session keeps no documents
  const auto resumed = ad::runDiscovery(db, s);
  // Accounts come from the merged actions, so all three are still found; what is lost is the name
  // of their source.
  ASSERT_EQ(resumed.size(), 3u);
  EXPECT_FALSE(resumed[0].sourceDocName);
}

TEST_F(AccountDiscoveryTest, InstitutionsAreLookedUpNeverCreated) {
  db.customStatement("DELETE FROM financial_institutions");  // no presets
  db.insert(FinancialInstitutionsCompanion::insert("fi1", "Chase", "#000000", "#000000", now));
  auto broker = FinancialInstitutionsCompanion::insert("fi2", "Chase Invest", "#000000", "#000000", now);
  // The two institutions differ in type and share the word "Chase", so the type decides which one
  // an investment account gets.
  broker.institutionType = QStringLiteral("broker");
  db.insert(broker);
  const auto inv = investmentSnapshot(QStringLiteral("Brokerage"), std::nullopt, QStringLiteral("chase"));
  const auto list = discover({bankSnapshot("Checking", 1, "2024-01-31", QStringLiteral("Chase Bank")), inv,
                              bankSnapshot("Savings", 1, "2024-01-31", QStringLiteral("Nowhere Trust"))});
  // "Chase Bank" from the statement finds the stored "Chase", and the stored spelling replaces the
  // statement's. A hint that finds nothing keeps its text but gets no id.
  EXPECT_EQ(list[0].institutionId, QStringLiteral("fi1"));
  EXPECT_EQ(list[0].institution, QStringLiteral("Chase"));
  EXPECT_EQ(list[1].institutionId, QStringLiteral("fi2")) << "investments prefer brokers";
  EXPECT_FALSE(list[2].institutionId);
  EXPECT_EQ(list[2].institution, QStringLiteral("Nowhere Trust"));
  // Still the two rows inserted above: "Nowhere Trust" was not added.
  EXPECT_EQ(db.select<FinancialInstitution>().size(), 2u);
}

// The provider's side: the run starts from nothing, the setters notify only
// for a known id, and leaving the step picks the next one and saves.
TEST_F(AccountDiscoveryTest, EveryRunStartsFromNothing) {
  sessionWithActions({bankSnapshot("Checking", 1)});
  DiscoveredAccount manual = account("By Hand");
  provider.addManualDiscovery(manual);
  provider.setDiscoveryBalance(provider.session()->discoveredAccounts[0].discoveryId, 99);
  ASSERT_EQ(provider.session()->discoveredAccounts.size(), 2u);
  // Going back to the queue and leaving it again triggers a second run, which replaces the list.
  // The account added by hand disappears and the edited 99 returns to the snapshot's 1.
  provider.navigateTo(SessionStep::queue);
  provider.proceedFromQueue();
  ASSERT_EQ(names(provider.session()->discoveredAccounts), (QStringList{"bank:Checking"}));
  EXPECT_EQ(provider.session()->discoveredAccounts[0].currentBalance, 1) << "edits of the earlier visit are dropped";
}

TEST_F(AccountDiscoveryTest, SettersChangeOnlyAKnownAccountAndNotify) {
  sessionWithActions({bankSnapshot("Checking", 1), bankSnapshot("Savings", 2), charge("Card")});
  auto& list = provider.session()->discoveredAccounts;
  const QString id = list[0].discoveryId;
  // Sets the point from which savedSinceMark() judges, so the save made on entering the step
  // doesn't count against the setters.
  markStored();
  notifications = 0;
  provider.setDiscoveryName(id, QStringLiteral("Main"));
  provider.setDiscoveryName(id, QStringLiteral("Main"));
  provider.setDiscoveryAccountType(id, QStringLiteral("investment"));
  provider.setDiscoveryInstitution(id, QStringLiteral("Acme"));
  provider.setDiscoveryInstitutionId(id, QStringLiteral("fi9"));
  provider.setDiscoverySubtype(id, QStringLiteral("401k"));
  provider.setDiscoveryBalance(id, std::nullopt);
  provider.setDiscoveryApy(id, 4.1);
  provider.setDiscoveryApr(id, 20.0);
  provider.setDiscoveryDueDay(id, 12);
  provider.setDiscoveryCreditLimit(id, 5000.0);
  // The digits are text, which keeps leading zeros such as those of 0042.
  provider.setDiscoveryLastFour(id, QStringLiteral("0042"));
  provider.setDiscoveryCardNetwork(id, QStringLiteral("visa"));
  provider.setDiscoveryMonthlyPayment(id, 300.0);
  provider.setDiscoveryOriginalPrincipal(id, 10000.0);
  provider.setDiscoveryTotalContributions(id, 700.0);
  provider.markDiscoveryConfigured(id);
  // Sixteen different calls, with the name set twice, make 17. The setters don't compare the new
  // value with the old one before notifying.
  EXPECT_EQ(notifications, 17) << "twice the same value notifies twice";
  const DiscoveredAccount& a = list[0];
  EXPECT_EQ(a.suggestedName, QStringLiteral("Main"));
  EXPECT_EQ(a.accountType, QStringLiteral("investment"));
  EXPECT_EQ(a.institution, QStringLiteral("Acme"));
  EXPECT_EQ(a.institutionId, QStringLiteral("fi9"));
  EXPECT_EQ(a.bankAccountSubtype, QStringLiteral("401k"));
  EXPECT_FALSE(a.currentBalance) << "an absent value clears the field";
  EXPECT_EQ(a.apy, 4.1);
  EXPECT_EQ(a.apr, 20.0);
  EXPECT_EQ(a.dueDay, 12);
  EXPECT_EQ(a.creditLimit, 5000.0);
  EXPECT_EQ(a.lastFour, QStringLiteral("0042"));
  EXPECT_EQ(a.cardNetwork, QStringLiteral("visa"));
  EXPECT_EQ(a.monthlyPayment, 300.0);
  EXPECT_EQ(a.originalPrincipal, 10000.0);
  EXPECT_EQ(a.totalContributions, 700.0);
  EXPECT_TRUE(a.isConfigured);
  EXPECT_FALSE(savedSinceMark()) << "no setter saves";

  // This is a copy, although list is a reference into the session, so the comparison at the end
  // can detect a change.
  const auto before = list;
  notifications = 0;
  provider.setDiscoveryName(QStringLiteral("unknown"), QStringLiteral("x"));
  provider.markDiscoveryConfigured(QStringLiteral("unknown"));
  provider.setDiscoveryPrimary(QStringLiteral("unknown"), true);
  EXPECT_EQ(notifications, 0);
  EXPECT_EQ(list, before);
}

TEST_F(AccountDiscoveryTest, OnePrimaryBankAtATime) {
  sessionWithActions({bankSnapshot("Checking", 1), bankSnapshot("Savings", 2), charge("Card")});
  auto& list = provider.session()->discoveredAccounts;
  // Set directly on the field, since going through the setter would bring in the rule under test.
  // Marking a bank account later must leave this card's mark alone.
  list[2].isPrimary = true;  // a card's mark is not a bank's
  provider.setDiscoveryPrimary(list[0].discoveryId, true);
  provider.setDiscoveryPrimary(list[1].discoveryId, true);
  EXPECT_FALSE(list[0].isPrimary);
  EXPECT_TRUE(list[1].isPrimary);
  EXPECT_TRUE(list[2].isPrimary);
  // Clearing doesn't hand the mark to another account and doesn't touch the bank account that has
  // it.
  provider.setDiscoveryPrimary(list[2].discoveryId, false);
  EXPECT_TRUE(list[1].isPrimary) << "false only clears the given account";
  EXPECT_FALSE(list[2].isPrimary);
}

TEST_F(AccountDiscoveryTest, AddingAndRemovingNotifyEvenWithoutASession) {
  FinanceBuilderProvider idle(db);
  int idleNotes = 0;
  QObject::connect(&idle, &FinanceBuilderProvider::changed, [&] { ++idleNotes; });
  idle.addManualDiscovery(account("x"));
  idle.removeDiscoveredAccount(QStringLiteral("x"));
  idle.setDiscoveryName(QStringLiteral("x"), QStringLiteral("y"));
  idle.confirmDiscoveryAndProceed();
  // Of the four calls without a session, adding and removing notify, while the name setter and the
  // confirmation do nothing.
  EXPECT_EQ(idleNotes, 2);
  EXPECT_EQ(idle.step(), SessionStep::intro);

  sessionWithActions({});
  DiscoveredAccount twin = account("Twin");
  provider.addManualDiscovery(twin);
  // Adding the same object again gives two entries with one id, since adding doesn't check for
  // duplicates. A single removal then takes both.
  provider.addManualDiscovery(twin);
  provider.addManualDiscovery(account("Other"));
  provider.removeDiscoveredAccount(twin.discoveryId);
  EXPECT_EQ(names(provider.session()->discoveredAccounts), (QStringList{"bank:Other"})) << "every account with the id";
}

// Covers the possible next steps in turn: paycheck review when there are candidates, clarification
// when there are questions, otherwise review. The provider is reused, and each part replaces its
// session first.
TEST_F(AccountDiscoveryTest, ConfirmingPicksTheNextStepAndSaves) {
  // Paychecks found in the actions: paycheck review.
  sessionWithActions({income("Acme Corp", 2500, "2024-01-05", QStringLiteral("Checking")),
                      income("Acme Corp", 2500, "2024-01-19", QStringLiteral("Checking"))});
  markStored();
  notifications = 0;
  provider.confirmDiscoveryAndProceed();
  EXPECT_EQ(provider.step(), SessionStep::paycheckReview);
  // Two equal paychecks from one source, two weeks apart, make one candidate rather than two.
  EXPECT_EQ(provider.session()->paycheckCandidates.size(), 1u);
  EXPECT_EQ(notifications, 1);
  EXPECT_TRUE(savedSinceMark());

  // No paychecks, nothing to clarify: stripped, then review.
  sessionWithActions({expense("Cafe", 3, "2024-01-05", 1.0, QStringLiteral("Checking")), bankSnapshot("Checking", 5)});
  // If confirming kept this entry instead of rebuilding the list, the step would be paycheck
  // review.
  provider.session()->paycheckCandidates.push_back(PaycheckCandidate{});  // stale: rebuilt away
  provider.confirmDiscoveryAndProceed();
  EXPECT_EQ(provider.step(), SessionStep::review);
  // The expense and the balance snapshot are both gone from the merged list by the time review
  // opens.
  EXPECT_TRUE(provider.session()->mergedActions.empty()) << "single transactions stripped";

  // A card without digits is a question: clarification.
  sessionWithActions({charge("Mystery Card")});
  provider.confirmDiscoveryAndProceed();
  EXPECT_EQ(provider.step(), SessionStep::clarification);

  // The interview path keeps its own (empty) candidates.
  provider.seedFromInterviewDrafts({income("Acme Corp", 2500, "2024-01-05"), income("Acme Corp", 2500, "2024-01-19")},
                                   {account("Checking")});
  // The drafts hold the same two paychecks that made a candidate in the first part, so an empty
  // list shows that confirming did not search them again.
  provider.confirmDiscoveryAndProceed();
  EXPECT_TRUE(provider.session()->paycheckCandidates.empty());
  EXPECT_NE(provider.step(), SessionStep::paycheckReview);
}

}  // namespace account_discovery_test
}  // namespace cw::test
