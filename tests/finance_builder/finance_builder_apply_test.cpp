// Applying a session: what one apply writes (new accounts with balances and
// rates, stored accounts' primary flag and rates, presets and templates, the
// checked actions), the duplicate skips, all-or-nothing on a failure midway
// and a second attempt, and the wiring through a resumed stored session.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/daos/categories_dao.h"
#include "core/database/daos/credit_cards_dao.h"
#include "core/database/daos/overdue_auto_pending_mixin.h"
#include "core/database/daos/schedule_source_reads.h"
#include "core/database/daos/subscriptions_dao.h"
#include "core/database/tables/all_tables.h"
#include "core/events/refresh_bus.h"
#include "finance_builder_fixture.h"
#include "shared/finance/paycheck_template.h"

namespace cw::test {
namespace apply_test {

// Drives a finance builder session through applySession() and checks the result in the database.
// Most tests fill the provider's session with seed(), adjust it through the returned reference,
// apply it and then read the written rows back with db. The session also carries results out:
// resolvedId on accounts, createdPresetId on paycheck candidates, and appliedCount, which the
// tests trace as a sum of written records. Refresh, notification and stored-session checks cover
// what the rest of the program sees of an apply. The text here is the exact error expected after a
// failed one.
const QString kFailed = QStringLiteral("Some records could not be saved. No changes were made. Try again.");

// Adds builders for actions, rates and paychecks to the base fixture, plus row counts and a
// counter of refresh signals. The builders set just the fields that tests commonly need; a test
// changes the rest on the returned object.
class FinanceBuilderApplyTest : public FinanceBuilderTest {
 protected:
  QObject busContext;  // the refresh-bus connection ends with the test
  // Counts signals from the shared RefreshBus during one test. A successful apply is expected to
  // add exactly one, a failed one none.
  int refreshes = 0;

  void SetUp() override {
    FinanceBuilderTest::SetUp();
    // The bus is reached through instance() and outlives the fixture, so busContext is passed as
    // the receiver: when it is destroyed Qt drops the connection, and the lambda cannot run on a
    // dead fixture. Connecting after the base set-up also keeps refreshes sent there out of the
    // count.
    QObject::connect(&RefreshBus::instance(), &RefreshBus::refreshed, &busContext, [this] { ++refreshes; });
  }

  // Builds a monthly USD subscription. Without a cardHint the action names no card at all, which
  // differs from a hint made of blanks; both are tested further down.
  static ParsedActionPtr subscription(const QString& name, double amount, std::optional<QString> cardHint = {}) {
    auto s =
        std::make_shared<AddSubscriptionAction>(name, amount, QStringLiteral("monthly"), QStringLiteral("USD"), 0.9);
    // The hint is set while the pointer still has its concrete type. The caller gets the base
    // pointer, so a test that needs another subscription field, such as billingDay, has to cast
    // back.
    s->cardHint = std::move(cardHint);
    return s;
  }
  // The account is named by a text hint, not by an id, so applying has to find it by name,
  // including an account that the same apply has just created. The date is fixed at 29 February
  // 2024.
  static ParsedActionPtr bankSnapshot(const QString& hint, double balance) {
    auto s = std::make_shared<AddBankSnapshotAction>();
    s->accountHint = hint;
    s->balance = balance;
    s->asOfDate = QStringLiteral("2024-02-29");
    return s;
  }
  // Leaves kind at its default, which the tests use for category rates; site rates are built by
  // hand with kind, siteName and siteUrl. The percent is in whole points, so 3 means three
  // percent, and it is stored that way.
  static CcRewardRateInput rate(std::optional<QString> hint, double percent, std::optional<QString> notes = {}) {
    CcRewardRateInput r;
    r.categoryHint = std::move(hint);
    r.rewardPercent = percent;
    r.notes = std::move(notes);
    return r;
  }
  // Both flags are on, since a candidate needs isPaycheck and createPreset to yield a preset;
  // tests turn off one at a time. No splits are set, so unless a test adds some the preset has no
  // primary account.
  static PaycheckCandidate paycheck(const QString& source, const QString& presetName, double net) {
    PaycheckCandidate c;
    c.id = newSessionRecordId();
    c.source = source;
    c.presetName = presetName;
    c.typicalNet = net;
    c.isPaycheck = true;
    c.createPreset = true;
    return c;
  }

  // The table name is joined into the SQL text because a name cannot be a bound parameter. Pass
  // table names written in the test itself.
  int count(const QString& table) {
    return int(db.customSelect(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table).front().integer("n"));
  }
  // One sum over the tables for accounts, balances, rates, presets and actions. The failure test
  // takes it before and after a blocked apply and expects the same number.
  int rowsWritten() {
    int n = 0;
    for (const char* table :
         {"bank_accounts", "bank_snapshots", "credit_cards", "cc_reward_rates", "investment_accounts",
          "investment_snapshots", "loans", "paycheck_presets", "subscriptions", "expenses", "money_received"})
      n += count(QLatin1String(table));
    return n;
  }
  // Gives the raw stored text, or nothing when the key is absent, so a test can tell an untouched
  // value from one that was parsed and written again.
  std::optional<QString> storedTemplates() { return AppConfigDao(db).getValue(kPaycheckTemplatesKey); }
  // Reads the list through the program's own loader and keeps its order, which matters because the
  // newest template is expected first.
  QStringList templateNames() {
    QStringList names;
    for (const PaycheckTemplate& t : loadPaycheckTemplates(db.dao<AppConfigDao>())) names << t.name;
    return names;
  }
  // A session of the given accounts and actions (every action checked).
  BuilderSession& seed(std::vector<ParsedActionPtr> actions, std::vector<DiscoveredAccount> accounts) {
    provider.seedFromInterviewDrafts(actions, accounts);
    // Reset after seeding, so that the notifications seen later belong to what the test does next
    // and not to the seeding.
    notifications = 0;
    // The session belongs to the provider and the reference is not a copy: changes made through it
    // are what applySession() reads, and ids and counts set by the apply show up in it. Take a new
    // reference after seeding again.
    return *provider.session();
  }
};

// Checks the index calculation alone, without a database write. A pair holds the positions of its
// A and B actions, and the result is the set of positions to leave out.
TEST_F(FinanceBuilderApplyTest, SkipIndicesFollowEachResolution) {
  struct Case {
    DuplicateResolution resolution;
    std::set<int> skipped;
  };
  // With the pair 1 and 3, keepA leaves out 3 and keepB leaves out 1. An unresolved pair counts as
  // keepA, so a duplicate nobody decided on is still saved once, and keepBoth leaves out nothing.
  for (const Case& c : {Case{DuplicateResolution::keepA, {3}}, Case{DuplicateResolution::unresolved, {3}},
                        Case{DuplicateResolution::keepB, {1}}, Case{DuplicateResolution::keepBoth, {}}}) {
    BuilderSession session(QStringLiteral("s"));
    session.duplicatePairs = {{1, 3, c.resolution}};
    EXPECT_EQ(FinanceBuilderProvider::_buildSkipIndices(session), c.skipped) << int(c.resolution);
  }
  BuilderSession several(QStringLiteral("s"));
  // Pairs add up in one set: the first leaves out its A at 0, the second its B at 4, and the third
  // nothing, which gives 0 and 4.
  several.duplicatePairs = {
      {0, 2, DuplicateResolution::keepB}, {1, 4, DuplicateResolution::keepA}, {3, 5, DuplicateResolution::keepBoth}};
  EXPECT_EQ(FinanceBuilderProvider::_buildSkipIndices(several), (std::set<int>{0, 4}));
}

TEST_F(FinanceBuilderApplyTest, SkippedDuplicatesAreNotSavedAndTheSessionsListsStay) {
  BuilderSession& s = seed(
      {subscription("Stream", 9.99), subscription("Stream", 9.99), subscription("Gym", 30), subscription("Pool", 30)},
      {});
  // keepB drops the action at 0, and keepBoth lets 2 and 3 through, so three of four are written.
  // Gym and Pool have different names on purpose: two subscriptions of the same merchant would be
  // folded into one by a separate rule, whatever the pair says.
  s.duplicatePairs = {{0, 1, DuplicateResolution::keepB}, {2, 3, DuplicateResolution::keepBoth}};
  // Copies, because s refers to the live session. Comparing the pointers afterwards shows that the
  // list still holds the same action objects in the same order, so skipping must not erase
  // entries; the indices in duplicatePairs depend on those positions.
  const std::vector<ParsedActionPtr> actionsBefore = s.mergedActions;
  const std::vector<bool> checkedBefore = s.checked;
  ASSERT_TRUE(provider.applySession());
  EXPECT_EQ(count("subscriptions"), 3);
  EXPECT_EQ(provider.session()->appliedCount, 3);
  EXPECT_EQ(s.mergedActions, actionsBefore);
  EXPECT_EQ(s.checked, checkedBefore);
}

// One session with every kind of account: the rows and values written.
TEST_F(FinanceBuilderApplyTest, AFullSessionWritesTheExpectedRows) {
  CategoriesDao categories(db);
  const QString coffee = categories.insertCategory(QStringLiteral("Coffee Shops"));
  const QString airfare = categories.insertCategory(QStringLiteral("Airfare"));
  // The hidden category checks that a rate links to an existing category even when the user has
  // hidden it, instead of inserting a second Airfare.
  categories.setCategoryUserHidden(airfare, true);
  BankAccountsDao banks(db);
  const QString home = banks.insertAccount({{.name = QStringLiteral("Home Checking")}});
  const QString other = banks.insertAccount({{.name = QStringLiteral("Other")}});
  // Another account holds the primary flag first, so the apply has to take it away there as well
  // as set it elsewhere.
  banks.setPrimaryAccount(other);
  CreditCardsDao cards(db);
  const QString bare = cards.insertCard({{.name = QStringLiteral("Freedom")}});
  const QString rated = cards.insertCard({{.name = QStringLiteral("Platinum")}});
  // Gives this card a rate beforehand. The session offers it a 4 percent rate, and the stored 2
  // percent must remain its sole one.
  cards.insertRewardRate({.cardId = rated, .rewardType = QStringLiteral("category"), .rewardPercent = 2});

  DiscoveredAccount checking = account("Chase Checking");
  checking.institution = QStringLiteral("Chase");
  checking.apy = 4.5;
  checking.lastFour = QStringLiteral("1234");
  checking.currentBalance = 1500;
  // Both this new account and the stored Home Checking ask to be primary. The stored one is
  // handled later and wins, so this one ends with the flag at 0.
  checking.isPrimary = true;
  checking.accountTier = QStringLiteral("secondary");
  checking.statementDay = 12;
  checking.notes = QStringLiteral("joint");
  checking.includeInTab = false;
  checking.isGoalAccount = true;
  DiscoveredAccount sapphire = account("Sapphire", "credit_card");
  sapphire.institution = QStringLiteral("Chase");
  sapphire.apr = 24.99;
  sapphire.dueDay = 15;
  sapphire.statementDay = 20;
  sapphire.creditLimit = 5000;
  sapphire.cardNetwork = QStringLiteral("visa");
  sapphire.cardColor = QStringLiteral("#112233");
  // The lower-case name has to match the stored Coffee Shops, so the lookup ignores case.
  sapphire.rewards = {rate(QStringLiteral("coffee shops"), 3),
                      rate(QStringLiteral("Airfare"), 5, QStringLiteral("Portal only"))};
  DiscoveredAccount car = account("Car Loan", "loan");
  car.currentBalance = 12000;
  car.apr = 6.5;
  car.loanType = QStringLiteral("auto");
  car.monthlyPayment = 320;
  car.notes = QStringLiteral("dealer");
  car.countAgainstNetWorth = true;
  DiscoveredAccount retirement = account("Work 401k", "investment");
  retirement.bankAccountSubtype = QStringLiteral("401k");
  retirement.currentBalance = 30000;
  retirement.notes = QStringLiteral("match 4%");
  DiscoveredAccount brokerage = account("Brokerage", "investment");
  // Contributions but no current balance: the account row gets the 500, and no snapshot is written
  // for it.
  brokerage.totalContributions = 500;
  DiscoveredAccount storedHome = account("Home Checking");
  storedHome.alreadyExistsInDb = true;
  storedHome.matchedDbId = home;
  storedHome.isPrimary = true;
  DiscoveredAccount storedBare = account("Freedom", "credit_card");
  storedBare.alreadyExistsInDb = true;
  storedBare.matchedDbId = bare;
  CcRewardRateInput site;
  site.kind = QStringLiteral("site");
  site.siteName = QStringLiteral("Shop");
  site.siteUrl = QStringLiteral("https://shop.example");
  site.rewardPercent = 5;
  site.notes = QStringLiteral("own notes");
  storedBare.rewards = {site};
  DiscoveredAccount storedRated = account("Platinum", "credit_card");
  storedRated.alreadyExistsInDb = true;
  storedRated.matchedDbId = rated;
  storedRated.rewards = {rate(QStringLiteral("coffee shops"), 4)};
  DiscoveredAccount notCreated = account("Skipped Savings");
  notCreated.createIt = false;
  // A type that applying does not know. It must be passed over without a row or an id, and without
  // failing the other accounts.
  DiscoveredAccount strange = account("Crypto", "wallet");

  BuilderSession& s = seed(
      {bankSnapshot(QStringLiteral("Chase Checking"), 1600), subscription("Stream", 9.99, QStringLiteral("Sapphire"))},
      {checking, sapphire, car, retirement, brokerage, storedHome, storedBare, storedRated, notCreated, strange});
  ASSERT_TRUE(provider.applySession());
  const auto& accounts = s.discoveredAccounts;
  // Positions follow the order given to seed(). 0 to 4 are created and receive an id; 5 to 7 are
  // already stored, 8 is switched off and 9 has the unknown type, so those keep resolvedId empty.
  // Stored accounts are reached through matchedDbId instead.
  for (int i : {0, 1, 2, 3, 4}) EXPECT_TRUE(accounts[size_t(i)].resolvedId) << i;
  for (int i : {5, 6, 7, 8, 9}) EXPECT_FALSE(accounts[size_t(i)].resolvedId) << i;
  // Read after the apply and compared for equality with dates set during it, so the test relies on
  // nowMs() giving the same value both times.
  const qint64 now = nowMs();

  const auto newBank = db.selectOne<BankAccount>("WHERE id = ?", {*accounts[0].resolvedId});
  ASSERT_TRUE(newBank);
  EXPECT_EQ(newBank->accountType, QStringLiteral("checking"));
  EXPECT_EQ(newBank->institution, QStringLiteral("Chase"));
  EXPECT_EQ(newBank->apy, 4.5) << "APY as given";
  EXPECT_EQ(newBank->lastFour, QStringLiteral("1234"));
  EXPECT_EQ(newBank->accountTier, QStringLiteral("secondary"));
  EXPECT_EQ(newBank->statementDay, 12);
  EXPECT_EQ(newBank->notes, QStringLiteral("joint"));
  EXPECT_EQ(newBank->includeInTab, 0);
  EXPECT_EQ(newBank->isGoalAccount, 1);
  EXPECT_EQ(count("bank_accounts"), 3) << "the stored and the skipped ones are not created";
  // The new bank was made primary, then the stored one the session matched.
  EXPECT_EQ(db.selectOne<BankAccount>("WHERE id = ?", {home})->isPrimary, 1);
  EXPECT_EQ(db.selectOne<BankAccount>("WHERE id = ?", {other})->isPrimary, 0);
  EXPECT_EQ(newBank->isPrimary, 0);
  // Sorted by balance to fix the order: 1500 is the balance given with the account, 1600 the one
  // from the snapshot action. Both belong to the new account.
  const auto bankSnaps = db.select<BankSnapshot>("ORDER BY balance");
  ASSERT_EQ(bankSnaps.size(), 2u);
  EXPECT_EQ(bankSnaps[0].balance, 1500);
  EXPECT_EQ(bankSnaps[0].snapshotDate, now);
  EXPECT_EQ(bankSnaps[1].balance, 1600) << "the snapshot action found the account just created";
  for (const auto& snap : bankSnaps) EXPECT_EQ(snap.accountId, *accounts[0].resolvedId);

  const auto card = db.selectOne<CreditCard>("WHERE id = ?", {*accounts[1].resolvedId});
  ASSERT_TRUE(card);
  // The session holds APR in percent and the tables hold a fraction: 24.99 becomes 0.2499, and the
  // loan's 6.5 becomes 0.065. The bank's APY is not converted and stays 4.5, so the two must not
  // share one conversion.
  EXPECT_DOUBLE_EQ(*card->apr, 0.2499);
  EXPECT_EQ(card->issuer, QStringLiteral("Chase"));
  EXPECT_EQ(card->dueDay, 15);
  EXPECT_EQ(card->statementDay, 20);
  EXPECT_EQ(card->creditLimit, 5000);
  EXPECT_EQ(card->cardNetwork, QStringLiteral("visa"));
  EXPECT_EQ(card->cardColor, QStringLiteral("#112233"));
  EXPECT_FALSE(card->spendingAlertLimit);
  const auto newRates = db.select<CcRewardRate>("WHERE card_id = ? ORDER BY reward_percent", {card->id});
  ASSERT_EQ(newRates.size(), 2u);
  EXPECT_EQ(newRates[0].categoryId, coffee);
  EXPECT_FALSE(newRates[0].notes);
  EXPECT_EQ(newRates[1].categoryId, airfare) << "linked as the card's rate form links it, not made twice";
  EXPECT_EQ(newRates[1].notes, QStringLiteral("Portal only"));
  const auto bareRates = db.select<CcRewardRate>("WHERE card_id = ?", {bare});
  // A stored card without rates does take those of the session, although the card itself is not
  // created again. Its site rate keeps the site's name and address and has no category.
  ASSERT_EQ(bareRates.size(), 1u);
  EXPECT_EQ(bareRates[0].rewardType, QStringLiteral("site"));
  EXPECT_EQ(bareRates[0].siteName, QStringLiteral("Shop"));
  EXPECT_EQ(bareRates[0].siteUrl, QStringLiteral("https://shop.example"));
  EXPECT_FALSE(bareRates[0].categoryId);
  EXPECT_EQ(bareRates[0].notes, QStringLiteral("own notes"));
  const auto ratedRates = db.select<CcRewardRate>("WHERE card_id = ?", {rated});
  ASSERT_EQ(ratedRates.size(), 1u) << "a card with rates gets none from the session";
  EXPECT_EQ(ratedRates[0].rewardPercent, 2);

  const auto loan = db.selectOne<Loan>("WHERE id = ?", {*accounts[2].resolvedId});
  ASSERT_TRUE(loan);
  EXPECT_DOUBLE_EQ(*loan->apr, 0.065);
  EXPECT_EQ(loan->currentBalance, 12000);
  EXPECT_EQ(loan->principal, 12000) << "the balance stands in for the principal";
  EXPECT_EQ(loan->minPayment, 320);
  EXPECT_EQ(loan->loanType, QStringLiteral("auto"));
  EXPECT_EQ(loan->notes, QStringLiteral("dealer"));
  EXPECT_EQ(loan->countAgainstNetWorth, 1);

  const auto k401 = db.selectOne<InvestmentAccount>("WHERE id = ?", {*accounts[3].resolvedId});
  ASSERT_TRUE(k401);
  // The type comes from bankAccountSubtype, and the 401k value also turns on contribution
  // tracking. The account without a subtype falls back to brokerage with tracking off.
  EXPECT_EQ(k401->accountType, QStringLiteral("401k"));
  EXPECT_EQ(k401->track401kContributions, 1);
  EXPECT_EQ(k401->totalContributions, 0);
  EXPECT_EQ(k401->notes, QStringLiteral("match 4%"));
  const auto broker = db.selectOne<InvestmentAccount>("WHERE id = ?", {*accounts[4].resolvedId});
  ASSERT_TRUE(broker);
  EXPECT_EQ(broker->accountType, QStringLiteral("brokerage"));
  EXPECT_EQ(broker->track401kContributions, 0);
  EXPECT_EQ(broker->totalContributions, 500);
  const auto invSnaps = db.select<InvestmentSnapshot>();
  ASSERT_EQ(invSnaps.size(), 1u) << "only the account with a balance";
  EXPECT_EQ(invSnaps[0].accountId, k401->id);
  EXPECT_EQ(invSnaps[0].balance, 30000);

  const auto subs = db.select<SubscriptionRow>();
  ASSERT_EQ(subs.size(), 1u);
  // The action had just the hint Sapphire, so the card must exist and be findable before the
  // actions are saved.
  EXPECT_EQ(subs[0].linkedCardId, card->id);
  // Five accounts, two balances, three rates, and the two rows of the save step.
  EXPECT_EQ(s.appliedCount, 12);
}

// A card's balance owed is its opening balance, as the card step of
// onboarding stores one: billed, dated now. Nothing without a positive balance.
TEST_F(FinanceBuilderApplyTest, ACardsBalanceOwedBecomesItsOpeningBalance) {
  // One case per card, in order: a real balance, zero, a negative one and none at all. Just the
  // 620 may produce a charge; all four cards are still created.
  const std::vector<std::optional<double>> owed = {620.0, 0.0, -15.0, std::nullopt};
  std::vector<DiscoveredAccount> cards;
  for (size_t i = 0; i < owed.size(); ++i) {
    DiscoveredAccount card = account(QStringLiteral("Card %1").arg(i), "credit_card");
    card.currentBalance = owed[i];
    cards.push_back(card);
  }
  BuilderSession& s = seed({}, cards);
  ASSERT_TRUE(provider.applySession());
  for (size_t i = 0; i < owed.size(); ++i) {
    SCOPED_TRACE(i);
    const auto charges = db.select<CcCharge>("WHERE card_id = ?", {*s.discoveredAccounts[i].resolvedId});
    ASSERT_EQ(charges.size(), i == 0 ? 1u : 0u);
    if (charges.empty()) continue;
    EXPECT_DOUBLE_EQ(charges[0].amount, 620.0);
    EXPECT_EQ(charges[0].merchant, QStringLiteral("Opening Balance"));
    EXPECT_EQ(charges[0].status, QStringLiteral("billed"));
    EXPECT_EQ(charges[0].chargeDate, nowMs());
    EXPECT_FALSE(charges[0].categoryId);
  }
  // Four cards and one opening charge make 5, so the charge counts as a record of its own.
  EXPECT_EQ(s.appliedCount, 5);
}

// A balance "as of" a statement's date is dated that day; a date still to
// come or one that does not read is dated now.
TEST_F(FinanceBuilderApplyTest, BalancesCarryTheDateTheyWereGivenFor) {
  const qint64 now = nowMs();
  // Midnight in local time, which is what QDateTime uses when no time zone is given. Reading the
  // date as UTC would give another value wherever the local offset is not zero.
  const qint64 leapDay = QDateTime(QDate(2024, 2, 29), QTime(0, 0)).toMSecsSinceEpoch();
  struct Case {
    const char* type;
    std::optional<QString> asOf;
    qint64 expected;
  };
  // The April date is after the test's current time and the slashed one is not in year-month-day
  // form, so both fall back to now, as a missing date does. The investment case shows that the
  // rule holds for the other snapshot table too.
  const std::vector<Case> cases = {{"bank", QStringLiteral("2024-02-29"), leapDay},
                                   {"bank", QStringLiteral("2024-04-01"), now},
                                   {"bank", QStringLiteral("02/29/2024"), now},
                                   {"bank", std::nullopt, now},
                                   {"investment", QStringLiteral("2024-02-29"), leapDay}};
  std::vector<DiscoveredAccount> accounts;
  for (size_t i = 0; i < cases.size(); ++i) {
    DiscoveredAccount a = account(QStringLiteral("Account %1").arg(i), QLatin1String(cases[i].type));
    // The balances differ and are present in every case, since an account without a balance would
    // have no snapshot to read the date from.
    a.currentBalance = 100.0 + double(i);
    a.snapshotAsOfDate = cases[i].asOf;
    accounts.push_back(a);
  }
  BuilderSession& s = seed({}, accounts);
  ASSERT_TRUE(provider.applySession());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const QString id = *s.discoveredAccounts[i].resolvedId;
    const qint64 date = QLatin1String(cases[i].type) == QLatin1String("bank")
                            ? db.selectOne<BankSnapshot>("WHERE account_id = ?", {id})->snapshotDate
                            : db.selectOne<InvestmentSnapshot>("WHERE account_id = ?", {id})->snapshotDate;
    EXPECT_EQ(date, cases[i].expected);
  }
}

// A statement's balance, owed as of its closing date of 29 February with the
// card due the 22nd: the closing day becomes the card's statement day (one
// the user set stays), the balance is due 22 March, not late on 5 March;
// a subscription of the card billed on the 2nd, after the statement closed,
// is charged when the data is applied, as a restart would charge it, and a
// start after it adds nothing.
TEST_F(FinanceBuilderApplyTest, AStatementsClosingDayBecomesTheCardsAndWhatAStartAddsIsAddedAtOnce) {
  struct Case {
    const char* name;
    std::optional<int> setByUser;
    qint64 statementDay;
  };
  // Both rounds run on the same database, so the day is put into the card and subscription names.
  // Otherwise the second round's hint could match the first card.
  for (const Case& c : {Case{"from the statement", std::nullopt, 29}, Case{"set by the user", 10, 10}}) {
    SCOPED_TRACE(c.name);
    DiscoveredAccount card = account(QStringLiteral("Ridge Visa %1").arg(c.statementDay), "credit_card");
    card.dueDay = 22;
    card.statementDay = c.setByUser;
    card.currentBalance = 842.17;
    card.snapshotAsOfDate = QStringLiteral("2024-02-29");
    // The hint is the card's own full name, which ties the subscription to the card created in
    // this round.
    auto sub = subscription(QStringLiteral("StreamBox %1").arg(c.statementDay), 15.99, card.suggestedName);
    // The cast holds because subscription() builds exactly this type. Billing on the 2nd puts the
    // charge after the 29 February close and before the 5 March on which the card is examined.
    static_cast<AddSubscriptionAction*>(sub.get())->billingDay = 2;
    BuilderSession& s = seed({sub}, {card});
    ASSERT_TRUE(provider.applySession());
    const QString id = *s.discoveredAccounts[0].resolvedId;
    EXPECT_EQ(db.selectOne<CreditCard>("WHERE id = ?", {id})->statementDay, c.statementDay);
    const auto inputs = readCardDueInputs(db);
    // The list covers the stored cards, two of them in the second round, so the card is picked by
    // id and not by position.
    const auto in = std::find_if(inputs.begin(), inputs.end(), [&](const auto& i) { return i.id == id; });
    ASSERT_NE(in, inputs.end());
    // On 5 March the card owes 842.17 plus 15.99, together 858.16. The first due amount is the
    // statement's 842.17 alone, on 22 March, so the card is not late although its balance dates
    // from February.
    const schedule::CardStanding standing = schedule::cardStanding(*in, QDate(2024, 3, 5));
    EXPECT_NEAR(standing.owed, 842.17 + 15.99, 1e-9) << "the charge of the 2nd is on the card at once";
    ASSERT_FALSE(standing.dues.isEmpty());
    EXPECT_EQ(standing.dues.front().date, QDate(2024, 3, 22));
    EXPECT_NEAR(standing.dues.front().amount, 842.17, 1e-9);
    EXPECT_FALSE(standing.late());
    const double owed = db.dao<CreditCardsDao>().getCardWithStatsById(id)->pendingBilledTotal;
    // Runs the step that adds pending items for overdue ones, as a start would. It must return 0
    // and leave the card's billed total as it was, or the subscription would be charged a second
    // time.
    EXPECT_EQ(db.dao<OverdueAutoPending>().createPendingForOverdueItems(nowMs()), 0) << "a start adds nothing more";
    EXPECT_NEAR(db.dao<CreditCardsDao>().getCardWithStatsById(id)->pendingBilledTotal, owed, 1e-9);
  }
}

// A category rate keeps its category: a visible one of that name, else one
// made as the card's own rate form makes it (once for both cards); the rate
// on everything else is the one base rate.
TEST_F(FinanceBuilderApplyTest, RatesKeepTheirCategories) {
  CategoriesDao categories(db);
  const QString coffee = categories.insertCategory(QStringLiteral("Coffee Shops"));
  CcRewardRateInput site;
  site.kind = QStringLiteral("site");
  site.siteName = QStringLiteral("Travel Portal");
  site.rewardPercent = 5;
  DiscoveredAccount first = account("First", "credit_card");
  // Dining has no stored category and must be created, coffee shops matches one in another case,
  // Everything Else means the base rate, and the last is a site rate.
  first.rewards = {rate(QStringLiteral("Dining"), 3), rate(QStringLiteral("coffee shops"), 2),
                   rate(QStringLiteral("Everything Else"), 1), site};
  DiscoveredAccount second = account("Second", "credit_card");
  // The same two names in other spellings: blanks and lower case must still lead to the Dining
  // made for the first card, and everything also means the base rate.
  second.rewards = {rate(QStringLiteral(" dining "), 4), rate(QStringLiteral("everything"), 1.5)};
  BuilderSession& s = seed({}, {first, second});
  ASSERT_TRUE(provider.applySession());

  // Compares in lower case, so a second category differing just in case would be found and break
  // the expected count of one.
  const auto dining = db.select<Category>("WHERE lower(name) = 'dining'");
  ASSERT_EQ(dining.size(), 1u);
  // Highest rate first, which fixes the positions checked below: for the first card the site at 5,
  // Dining at 3, coffee at 2 and the base rate at 1.
  const auto ratesOf = [&](size_t i) {
    return db.select<CcRewardRate>("WHERE card_id = ? ORDER BY reward_percent DESC",
                                   {*s.discoveredAccounts[i].resolvedId});
  };
  const auto firstRates = ratesOf(0);
  ASSERT_EQ(firstRates.size(), 4u);
  EXPECT_EQ(firstRates[0].siteName, QStringLiteral("Travel Portal"));
  EXPECT_FALSE(firstRates[0].categoryId);
  EXPECT_EQ(firstRates[1].categoryId, dining[0].id);
  EXPECT_EQ(firstRates[2].categoryId, coffee);
  EXPECT_FALSE(firstRates[3].categoryId) << "the base rate";
  EXPECT_FALSE(firstRates[3].siteName);
  EXPECT_FALSE(firstRates[3].notes);
  const auto secondRates = ratesOf(1);
  ASSERT_EQ(secondRates.size(), 2u);
  EXPECT_EQ(secondRates[0].categoryId, dining[0].id);
  EXPECT_FALSE(secondRates[1].categoryId);
  // Two cards with four and two rates make 8. The Dining category created along the way is not
  // counted.
  EXPECT_EQ(s.appliedCount, 8);
}

// One subscription per merchant and card: a stored one (active, on the same
// card or on none) or an earlier one of the session stands for a later one;
// another card, an inactive stored one or an unchecked one does not.
TEST_F(FinanceBuilderApplyTest, ASubscriptionIsAppliedOncePerMerchantAndCard) {
  const QString alpha = CreditCardsDao(db).insertCard({{.name = QStringLiteral("Alpha")}});
  SubscriptionsDao subscriptions(db);
  // Inserts the row and then sets its active flag, so a stored subscription can be prepared in
  // either state.
  const auto store = [&](const QString& name, std::optional<QString> card, bool active) {
    SubscriptionInput in;
    in.name = name;
    in.amount = 10;
    in.linkedCardId = std::move(card);
    subscriptions.setActive(subscriptions.insertSubscription(in), active);
  };
  store(QStringLiteral("Netflix"), alpha, true);
  store(QStringLiteral("Hulu"), std::nullopt, true);
  store(QStringLiteral("Max"), alpha, false);
  const QString a = QStringLiteral("Alpha");
  // Netflix is stored on Alpha and Hulu on no card, so both are dropped. Max is stored but
  // inactive and is written again. Spotify goes in once for Alpha and once for Beta, and the
  // lower-case one without a card is dropped because an earlier one stands for it. Of the two
  // Disney entries, the second is written.
  BuilderSession& s = seed({subscription("Netflix", 15.99, a), subscription("Hulu", 8, a), subscription("Max", 9, a),
                            subscription("Spotify", 11.99, a), subscription("Spotify", 11.99, QStringLiteral("Beta")),
                            subscription("spotify", 11.99), subscription("Disney", 7, a), subscription("Disney", 7, a)},
                           {account("Beta", "credit_card")});
  // Position 6 is the first Disney. Being unchecked it is not saved, and so it must not stand for
  // the checked one after it.
  s.checked[6] = false;
  ASSERT_TRUE(provider.applySession());
  const QString beta = *s.discoveredAccounts[0].resolvedId;
  QStringList written;
  for (const SubscriptionRow& row : db.select<SubscriptionRow>())
    written << row.name + QLatin1Char('@') + (row.linkedCardId == alpha  ? QStringLiteral("alpha")
                                              : row.linkedCardId == beta ? QStringLiteral("beta")
                                                                         : QStringLiteral("-"));
  // Sorted so that the comparison does not depend on row order. The seven entries are the three
  // stored rows and four new ones; Max appears twice, once inactive and once new.
  written.sort();
  EXPECT_EQ(written, (QStringList{"Disney@alpha", "Hulu@-", "Max@alpha", "Max@alpha", "Netflix@alpha",
                                  "Spotify@alpha", "Spotify@beta"}));
  EXPECT_EQ(s.appliedCount, 5) << "the card and four subscriptions";
}

// A subscription the matcher could not place takes a new card by its hint;
// a hint of blanks names no card (it would be "contained" in every name).
TEST_F(FinanceBuilderApplyTest, SubscriptionsTakeANewCardByTheirHint) {
  CreditCardsDao(db).insertCard({{.name = QStringLiteral("Freedom")}});
  BuilderSession& s = seed({subscription("Blank", 1, QStringLiteral("   ")), subscription("None", 2)},
                           {account("Sapphire Preferred", "credit_card")});
  ASSERT_TRUE(provider.applySession());
  // Two cards exist by now, the stored Freedom and the new one, and neither may be linked. Both
  // subscriptions are still saved, so with the card the count is 3.
  for (const auto& sub : db.select<SubscriptionRow>()) EXPECT_FALSE(sub.linkedCardId) << sub.name.toStdString();
  EXPECT_EQ(s.appliedCount, 3);
}

TEST_F(FinanceBuilderApplyTest, ANewPrimaryBankBecomesThePrimary) {
  BankAccountsDao banks(db);
  const QString old = banks.insertAccount({{.name = QStringLiteral("Old")}});
  // Starts with a primary account in place, so the apply has to clear the old flag as well as set
  // the new one. The second new account shows that being created does not make an account primary.
  banks.setPrimaryAccount(old);
  DiscoveredAccount fresh = account("Fresh");
  fresh.isPrimary = true;
  DiscoveredAccount plain = account("Plain");
  BuilderSession& s = seed({}, {fresh, plain});
  ASSERT_TRUE(provider.applySession());
  EXPECT_EQ(db.selectOne<BankAccount>("WHERE id = ?", {*s.discoveredAccounts[0].resolvedId})->isPrimary, 1);
  EXPECT_EQ(db.selectOne<BankAccount>("WHERE id = ?", {*s.discoveredAccounts[1].resolvedId})->isPrimary, 0);
  EXPECT_EQ(db.selectOne<BankAccount>("WHERE id = ?", {old})->isPrimary, 0);
  EXPECT_EQ(count("bank_snapshots"), 0) << "no balance, no snapshot";
}

TEST_F(FinanceBuilderApplyTest, UncheckedActionsStillCreateAccountsAndPresetsAndIncomeIsNeverARow) {
  DiscoveredAccount checking = account("Checking");
  BuilderSession& s =
      seed({subscription("Stream", 9.99), income("Acme", 2000, "2024-02-01", QStringLiteral("Checking")),
            bankSnapshot(QStringLiteral("Checking"), 10)},
           {checking});
  s.paycheckCandidates = {paycheck("Acme", "Main", 2000)};
  // seed() leaves the actions checked, so they are unchecked here afterwards, at the same length
  // as the action list. Accounts and presets do not depend on these flags.
  s.checked.assign(s.checked.size(), false);
  ASSERT_TRUE(provider.applySession());
  EXPECT_EQ(s.appliedCount, 2) << "the account and the preset, no action";
  EXPECT_EQ(count("bank_accounts"), 1);
  EXPECT_EQ(count("paycheck_presets"), 1);
  EXPECT_EQ(count("subscriptions") + count("bank_snapshots"), 0);

  // Checked, the income still lands only as its preset.
  FinanceBuilderProvider second(db);
  // A second provider on the same database, seeded without accounts. Its snapshot hint must
  // therefore find the Checking account stored by the first apply.
  second.seedFromInterviewDrafts(
      {subscription("Gym", 30), income("Acme", 2000, "2024-02-01", QStringLiteral("Checking")),
       bankSnapshot(QStringLiteral("Checking"), 10)},
      {});
  ASSERT_TRUE(second.applySession());
  // The subscription and the snapshot. The income action is checked but neither written nor
  // counted, and it stays in the session's list.
  EXPECT_EQ(second.session()->appliedCount, 2);
  EXPECT_EQ(count("subscriptions"), 1);
  EXPECT_EQ(count("bank_snapshots"), 1);
  EXPECT_EQ(count("money_received") + count("income_periods"), 0);
  EXPECT_EQ(second.session()->mergedActions.size(), 3u) << "the session keeps its income action";
}

TEST_F(FinanceBuilderApplyTest, PresetsAndTemplatesFromPaycheckCandidates) {
  DiscoveredAccount checking = account("Checking");
  DiscoveredAccount k401 = account("401k", "investment");
  k401.bankAccountSubtype = QStringLiteral("401k");
  BuilderSession& s = seed({}, {checking, k401});
  PaycheckCandidate main = paycheck("  Acme Corp ", "  Main job  ", 2000);
  main.typicalGross = 2600;
  main.detectedFrequency = QStringLiteral("biweekly");
  main.incomeType = QStringLiteral("salary");
  // Account ids here are session ids. Those of accounts just created are replaced by their stored
  // ids, while an id the session does not know, such as stored-savings, is kept. The split of 0
  // and the one without an account are dropped.
  main.splits = {{checking.discoveryId, 1500},
                 {QStringLiteral("stored-savings"), 500},
                 {checking.discoveryId, 0},
                 {QString(), 100}};
  main.invContribs = {{k401.discoveryId, 120, 60}, {QStringLiteral("elsewhere"), 10, 0}};
  main.deductions = {{QStringLiteral("Health"), 80}};
  // Covers the fallbacks: a blank preset name takes the source, and a missing gross stays empty in
  // the preset but becomes the net of 300 in the template.
  PaycheckCandidate side = paycheck("Gigs", "   ", 300);
  side.incomeType = QStringLiteral("gig");
  PaycheckCandidate notPay = paycheck("Refund", "Refund", 20);
  notPay.isPaycheck = false;
  PaycheckCandidate noPreset = paycheck("Bonus", "Bonus", 20);
  noPreset.createPreset = false;
  s.paycheckCandidates = {main, side, notPay, noPreset};
  ASSERT_TRUE(provider.applySession());

  const QString checkingId = *s.discoveredAccounts[0].resolvedId;
  const QString k401Id = *s.discoveredAccounts[1].resolvedId;
  // Sorted by net pay, so Main job with 2000 comes before Gigs with 300. The two other candidates
  // each fail one of the flags and give no preset.
  const auto presets = db.select<PaycheckPreset>("ORDER BY typical_net DESC");
  ASSERT_EQ(presets.size(), 2u);
  EXPECT_EQ(presets[0].name, QStringLiteral("Main job")) << "blanks around the name go";
  EXPECT_EQ(presets[0].employer, QStringLiteral("Acme Corp"));
  EXPECT_EQ(presets[0].payFrequency, QStringLiteral("biweekly"));
  // Taken from the splits and already translated to the stored id. The second candidate has no
  // splits and so no primary account.
  EXPECT_EQ(presets[0].primaryAccountId, checkingId);
  EXPECT_EQ(presets[0].typicalGross, 2600);
  EXPECT_EQ(presets[0].isSelfEmployed, 0);
  EXPECT_EQ(presets[1].name, QStringLiteral("Gigs")) << "a blank name falls back to the source";
  EXPECT_FALSE(presets[1].primaryAccountId);
  EXPECT_FALSE(presets[1].typicalGross);
  // The preset's id is written back to the candidate it came from; candidates that made none keep
  // it empty.
  EXPECT_EQ(s.paycheckCandidates[0].createdPresetId, presets[0].id);
  EXPECT_FALSE(s.paycheckCandidates[2].createdPresetId);
  EXPECT_FALSE(s.paycheckCandidates[3].createdPresetId);

  const auto templates = loadPaycheckTemplates(db.dao<AppConfigDao>());
  ASSERT_EQ(templates.size(), 2u);
  EXPECT_EQ(templates[0].name, QStringLiteral("Gigs")) << "newest first";
  EXPECT_EQ(templates[0].gross, 300) << "no gross: the net";
  EXPECT_EQ(templates[0].incomeType, QStringLiteral("gig"));
  const PaycheckTemplate& t = templates[1];
  EXPECT_EQ(t.name, QStringLiteral("Main job"));
  EXPECT_EQ(t.net, 2000);
  EXPECT_EQ(t.gross, 2600);
  // The template keeps the source with its blanks, unlike the preset's employer, which is trimmed.
  EXPECT_EQ(t.source, QStringLiteral("  Acme Corp "));
  EXPECT_EQ(t.splits, (std::vector<TemplatedSplit>{{checkingId, 1500}, {QStringLiteral("stored-savings"), 500}}));
  EXPECT_EQ(t.invContribs, (std::vector<TemplatedInvContrib>{{k401Id, 120, 60}, {QStringLiteral("elsewhere"), 10, 0}}));
  EXPECT_EQ(t.deductions, (std::vector<TemplatedDeduction>{{QStringLiteral("Health"), std::nullopt, 80}}));
  // Looks at the stored JSON itself, since the loader would hide a missing or extra key. Index 1
  // is Main job, as the newer Gigs was put in front.
  const QJsonObject stored = QJsonDocument::fromJson(storedTemplates()->toUtf8()).array()[1].toObject();
  EXPECT_EQ(stored.keys().size(), 8) << "name, net, gross, incomeType, source, splits, invContribs, deductions";
}

TEST_F(FinanceBuilderApplyTest, TemplateListRules) {
  // Gives the names T1 to T10 for the range 1 to 10, both ends included.
  auto names = [](int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) out << QStringLiteral("T%1").arg(i);
    return out;
  };
  // Writes the stored list with the program's own serializer, so these cases begin from a valid
  // value; the broken ones are spelled out by hand. Net and gross are 1, to stand apart from the
  // new template's 1000.
  auto listOf = [](const QStringList& stored) {
    std::vector<PaycheckTemplate> list;
    for (const QString& n : stored) list.push_back(PaycheckTemplate{.name = n, .net = 1, .gross = 1});
    return paycheckTemplatesJson(list);
  };
  struct Case {
    const char* what;
    std::optional<QString> stored;
    QStringList want;
  };
  // The list holds ten. With T1 to T10 stored, Main goes in front and T10 falls off the end. A
  // template of the same name is removed from its place and the new one goes first. Text that is
  // not a JSON array counts as an empty list, and a bad element is dropped without losing its
  // neighbours.
  for (const Case& c : {
           Case{"nothing stored", std::nullopt, {"Main"}},
           Case{"an eleventh pushes the oldest out", listOf(names(1, 10)), QStringList{"Main"} + names(1, 9)},
           Case{"the same name is replaced", listOf({"T1", "Main", "T2"}), {"Main", "T1", "T2"}},
           Case{"not JSON", QStringLiteral("{oops"), {"Main"}},
           Case{"not an array", QStringLiteral(R"({"name":"Main"})"), {"Main"}},
           Case{"a bad element among good ones",
                QStringLiteral(R"([7,{"name":"T1","net":1,"gross":1}])"),
                {"Main", "T1"}},
       }) {
    if (c.stored)
      AppConfigDao(db).setValue(kPaycheckTemplatesKey, *c.stored);
    else
      AppConfigDao(db).remove(kPaycheckTemplatesKey);
    // Each case starts without the preset the case before made (an existing
    // one would be left as it is, its template with it).
    db.customStatement(QStringLiteral("DELETE FROM paycheck_presets"), {}, {"paycheck_presets"});
    // A new provider for each case, so no session or applied state carries over from the one
    // before.
    FinanceBuilderProvider p(db);
    p.seedFromInterviewDrafts({}, {});
    p.session()->paycheckCandidates = {paycheck("Acme", "Main", 1000)};
    ASSERT_TRUE(p.applySession()) << c.what;
    EXPECT_EQ(templateNames(), c.want) << c.what;
    // The net tells the new template from a stored one of the same name: 1000 means it was
    // replaced, 1 would mean the old entry was just moved.
    EXPECT_EQ(loadPaycheckTemplates(db.dao<AppConfigDao>()).front().net, 1000) << c.what;
  }
}

// A trigger makes the preset insert fail after the accounts and rates went in.
TEST_F(FinanceBuilderApplyTest, AFailureMidwayWritesNothingAndASecondAttemptCreatesEachAccountOnce) {
  AppConfigDao(db).setValue(kPaycheckTemplatesKey,
                            paycheckTemplatesJson({PaycheckTemplate{.name = QStringLiteral("Old")}}));
  // Kept as raw text, so the check after the failure also notices a list that was rewritten with
  // the same names.
  const std::optional<QString> templatesBefore = storedTemplates();
  DiscoveredAccount checking = account("Checking");
  checking.currentBalance = 100;
  checking.isPrimary = true;
  DiscoveredAccount card = account("Sapphire", "credit_card");
  card.rewards = {rate(QStringLiteral("Groceries"), 3)};
  DiscoveredAccount loan = account("Mortgage", "loan");
  auto apy = std::make_shared<UpdateAccountApyAction>();
  apy->accountHint = QStringLiteral("Checking");
  apy->apy = 4;
  // Both actions refer by name to accounts that do not exist yet, so they can be saved correctly
  // just if accounts come first.
  provider.seedFromInterviewDrafts({subscription("Stream", 9.99, QStringLiteral("Sapphire")), apy},
                                   {checking, card, loan});
  provider.session()->paycheckCandidates = {paycheck("Acme", "Main", 2000)};
  provider.advanceFromClarification();  // at review, saved
  ASSERT_EQ(provider.step(), SessionStep::review);
  const std::optional<QString> storedBefore = stored();
  ASSERT_TRUE(storedBefore);
  const int rowsBefore = rowsWritten();

  // In SQLite, RAISE(ABORT) undoes the failing statement but leaves the transaction open. The rows
  // inserted before the preset therefore disappear just if the apply rolls back its whole
  // transaction. The trigger is temporary and is dropped below for the second attempt.
  db.executeScript(QStringLiteral(
      "CREATE TEMP TRIGGER fail_preset BEFORE INSERT ON paycheck_presets BEGIN SELECT RAISE(ABORT, 'blocked'); END;"));
  // Records the applying flag and the error at the moment of each notification, since the values
  // after the call would not show what a screen saw in between.
  std::vector<std::pair<bool, std::optional<QString>>> seen;
  QObject::connect(&provider, &FinanceBuilderProvider::changed,
                   [&] { seen.emplace_back(provider.isApplying(), provider.error()); });
  notifications = 0;
  EXPECT_FALSE(provider.applySession());
  EXPECT_EQ(rowsWritten(), rowsBefore);
  EXPECT_EQ(storedTemplates(), templatesBefore);
  EXPECT_EQ(provider.error(), kFailed);
  EXPECT_FALSE(provider.isApplying());
  EXPECT_EQ(provider.step(), SessionStep::review);
  EXPECT_EQ(stored(), storedBefore) << "the stored session stays as it was";
  EXPECT_EQ(refreshes, 0);
  // One notification when the apply begins, with the flag on and no error, and one when it ends,
  // with the flag off and the message set.
  EXPECT_EQ(notifications, 2);
  EXPECT_EQ(seen.front(), std::make_pair(true, std::optional<QString>()));
  EXPECT_EQ(seen.back(), std::make_pair(false, std::optional<QString>(kFailed)));
  // Ids assigned during the attempt must be taken back as well. A leftover one would point to a
  // row that was rolled back, and a second attempt could treat the account as already created.
  for (const auto& a : provider.session()->discoveredAccounts)
    EXPECT_FALSE(a.resolvedId) << a.suggestedName.toStdString();
  EXPECT_FALSE(provider.session()->paycheckCandidates[0].createdPresetId);

  db.executeScript(QStringLiteral("DROP TRIGGER fail_preset;"));
  // Emptied so that front() is the first notification of the second attempt.
  seen.clear();
  EXPECT_TRUE(provider.applySession());
  EXPECT_EQ(seen.front(), std::make_pair(true, std::optional<QString>())) << "the error is cleared on the next try";
  EXPECT_FALSE(provider.error());
  EXPECT_EQ(count("bank_accounts"), 1);
  EXPECT_EQ(count("credit_cards"), 1);
  EXPECT_EQ(count("cc_reward_rates"), 1);
  EXPECT_EQ(count("loans"), 1);
  EXPECT_EQ(count("bank_snapshots"), 1);
  EXPECT_EQ(db.select<BankAccount>().front().apy, 4) << "the APY update found the account just created";
  EXPECT_EQ(db.select<BankAccount>().front().isPrimary, 1);
  EXPECT_EQ(count("paycheck_presets"), 1);
  EXPECT_EQ(count("subscriptions"), 1);
  // The new template goes in front and the old one, untouched by the failed attempt, stays behind
  // it.
  EXPECT_EQ(templateNames(), (QStringList{"Main", "Old"}));
  EXPECT_EQ(provider.step(), SessionStep::applied);
  // Three accounts, one balance, one rate, one preset, the subscription and the APY update. The
  // failed attempt adds nothing to it.
  EXPECT_EQ(provider.session()->appliedCount, 8);
  EXPECT_EQ(refreshes, 1);
}

TEST_F(FinanceBuilderApplyTest, SuccessMovesToAppliedRemovesTheStoredSessionAndRefreshesOnce) {
  provider.seedFromInterviewDrafts({subscription("Stream", 9.99)}, {account("Checking")});
  // Seeding already stores the session. Without this check the later one, that nothing is stored,
  // could pass without the apply having removed anything.
  ASSERT_TRUE(stored());
  std::vector<bool> applying;
  QObject::connect(&provider, &FinanceBuilderProvider::changed, [&] { applying.push_back(provider.isApplying()); });
  notifications = 0;
  EXPECT_TRUE(provider.applySession());
  EXPECT_EQ(provider.step(), SessionStep::applied);
  EXPECT_EQ(provider.session()->appliedCount, 2);
  EXPECT_FALSE(provider.isApplying());
  EXPECT_FALSE(provider.error());
  // The screen is told twice: once while the apply runs and once when it is done.
  EXPECT_EQ(applying, (std::vector<bool>{true, false}));
  EXPECT_EQ(notifications, 2);
  EXPECT_FALSE(stored());
  EXPECT_EQ(refreshes, 1);
}

// Applying with no session returns false quietly: no notification, no refresh and no error
// message, so it is not reported like a failed save.
TEST_F(FinanceBuilderApplyTest, WithoutASessionNothingHappens) {
  EXPECT_FALSE(provider.applySession());
  EXPECT_EQ(notifications, 0);
  EXPECT_EQ(refreshes, 0);
  EXPECT_FALSE(provider.error());
}

// The path the program takes: the step screens skip discovery and go on to
// review, a later visit resumes the stored session there and applies it.
TEST_F(FinanceBuilderApplyTest, AResumedReviewAppliesThroughTheStoredSession) {
  skipDiscoveryToReview();
  // A fatal assertion inside a helper returns from the helper alone, so the test has to stop
  // itself here before it relies on the review step.
  if (HasFatalFailure()) return;

  // Shares just the database with the fixture's provider, so what it applies must have come from
  // the stored session.
  FinanceBuilderProvider later(db);
  ASSERT_TRUE(later.tryResumeBuilderSession());
  ASSERT_EQ(later.step(), SessionStep::review);
  EXPECT_TRUE(later.applySession());
  EXPECT_EQ(later.step(), SessionStep::applied);
  // Skipping discovery leaves no accounts, so the one subscription is the whole count.
  EXPECT_EQ(later.session()->appliedCount, 1);
  const auto subs = db.select<SubscriptionRow>();
  ASSERT_EQ(subs.size(), 1u);
  EXPECT_EQ(subs[0].name, QStringLiteral("Stream"));
  EXPECT_EQ(count("bank_accounts"), 0) << "skipped discovery creates no account";
  EXPECT_FALSE(stored());
  // Another visit after the apply finds nothing to resume, so the same session cannot be applied a
  // second time this way.
  FinanceBuilderProvider afterwards(db);
  EXPECT_FALSE(afterwards.tryResumeBuilderSession());
  EXPECT_EQ(refreshes, 1);
}

}  // namespace apply_test
}  // namespace cw::test
