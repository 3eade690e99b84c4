/*
 * Checks the investment step of onboarding at two levels: the handler's writes and reads against a
 * real account database, and the free functions that turn form input into drafts, broker choices,
 * tracking flags and tile text. The fixture's constructor initializes an account, and its helpers
 * reach the database through the session that this opens. A draft is presaved first, and the
 * returned id then ties later saves and updates to the same account. Dates come from the fixture's
 * clock, so a test sets it before each write it wants to tell apart.
 */
#include <gtest/gtest.h>

#include "core/database/app_database.h"
#include "core/database/daos/institutions_dao.h"
#include "core/database/daos/onboarding_dao.h"
#include "features/onboarding/step8_investment_accounts/investment_accounts_actions.h"
#include "features/onboarding/step8_investment_accounts/investment_accounts_handler.h"
#include "onboarding_fixture.h"

namespace cw::test {
namespace {

class InvestmentAccountsHandlerTest : public OnboardingTest {
 protected:
  // EXPECT, since an ASSERT macro returns from its function and can't be used in a constructor. If
  // this fails the test body still runs, so read this failure before any that follow it.
  InvestmentAccountsHandlerTest() { EXPECT_EQ(provider.initializeAccount(), std::nullopt); }
  AppDatabase& db() const { return AppSession::current()->database(); }
  // Reads the table directly, so extra or missing rows show up that a loaded draft would hide. The
  // ordering makes the result comparable with a literal list; an account without snapshots gives
  // an empty one.
  std::vector<qint64> snapshotDates(const QString& id) const {
    std::vector<qint64> dates;
    for (const QueryRow& r : db().customSelect(
             QStringLiteral("SELECT snapshot_date FROM investment_snapshots WHERE account_id = ? ORDER BY snapshot_date"),
             {id}))
      dates.push_back(r.integer("snapshot_date"));
    return dates;
  }
  static InvDraft account(const QString& name, std::optional<double> value) {
    InvDraft d;
    d.name = name;
    d.balance = value;
    return d;
  }
};

TEST_F(InvestmentAccountsHandlerTest, EveryWriteOfAValueRecordsASnapshotDatedNow) {
  clock.set(1'700'000'123'456);  // mid-afternoon, not a midnight
  InvDraft valued = account(QStringLiteral("Roth"), 5200);
  valued.id = InvestmentAccountsHandler::presaveAccount(db(), valued);
  const QString unvaluedId = InvestmentAccountsHandler::presaveAccount(db(), account(QStringLiteral("HSA"), std::nullopt));
  EXPECT_EQ(snapshotDates(*valued.id), (std::vector<qint64>{1'700'000'123'456}));
  EXPECT_TRUE(snapshotDates(unvaluedId).empty());

  // Later than the presave by 76,544 ms, so the snapshot from Continue has a date of its own.
  clock.set(1'700'000'200'000);
  InvestmentAccountsHandler::saveAndComplete(db(), provider, {valued, account(QStringLiteral("HSA"), std::nullopt).withId(unvaluedId)});
  // The balance is still 5200 here: an unchanged value gets a second row too.
  EXPECT_EQ(snapshotDates(*valued.id).size(), 2u) << "Continue records the value again";
  EXPECT_TRUE(snapshotDates(unvaluedId).empty());
  EXPECT_TRUE(InvestmentAccountsHandler::isStepAlreadyCompleted(db()));

  clock.set(1'700'000'300'000);
  valued.balance = 5300;
  InvestmentAccountsHandler::updatePresavedAccount(db(), valued);
  // Each write added a row and left the earlier ones alone.
  EXPECT_EQ(snapshotDates(*valued.id), (std::vector<qint64>{1'700'000'123'456, 1'700'000'200'000, 1'700'000'300'000}));
  const std::vector<InvDraft> loaded = InvestmentAccountsHandler::loadOnboardingAccounts(db());
  // Three snapshots but two accounts: history must not multiply the drafts. Stops here on a
  // mismatch because the next lines index both.
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].id, valued.id) << "most recently changed first";
  EXPECT_EQ(loaded[0].balance, 5300) << "the latest snapshot is the value";
  // A value never entered loads as unset, not as 0.
  EXPECT_FALSE(loaded[1].balance);
}

TEST_F(InvestmentAccountsHandlerTest, TheSheetsTextsMakeTheDraft) {
  struct Case {
    const char* value;
    const char* invested;
    std::optional<double> balance;
    double total;
  };
  // Empty, zero and a lone point all mean no balance, while the invested total falls back to 0.
  // Grouping commas are dropped: "12,500.75" gives 12500.75.
  const Case cases[] = {{"", "", std::nullopt, 0},
                        {"0", "0", std::nullopt, 0},
                        {"0.00", "1,000", std::nullopt, 1000},
                        {"12,500.75", "", 12500.75, 0},
                        {".", ".", std::nullopt, 0}};
  for (const Case& c : cases) {
    const InvDraft d = buildInvDraft(QStringLiteral("hsa"), std::nullopt, QLatin1String(c.value), {},
                                     QStringLiteral("HSA"), QStringLiteral("  "), QLatin1String(c.invested), false, false);
    EXPECT_EQ(d.balance, c.balance) << c.value;
    EXPECT_EQ(d.totalContributions, c.total) << c.invested;
    EXPECT_FALSE(d.notes);
    EXPECT_FALSE(d.id);
  }
  // Stricter than the draft, which takes "." as no value. Empty text passes, as the amount is
  // optional.
  EXPECT_EQ(validateInvestmentAmount(QStringLiteral(".")), QStringLiteral("Enter a valid amount"));
  EXPECT_EQ(validateInvestmentAmount(QStringLiteral("-5")), QStringLiteral("Enter a valid amount"));
  EXPECT_EQ(validateInvestmentAmount(QString()), std::nullopt);
}

TEST_F(InvestmentAccountsHandlerTest, TheBrokerIsKeptAsItsName) {
  const std::vector<FinancialInstitution> brokers = InvestmentAccountsHandler::loadBrokers(db());
  ASSERT_FALSE(brokers.empty());
  const FinancialInstitution& first = brokers.front();
  EXPECT_EQ(brokerSelectionFor(first.name, brokers), (BrokerSelection{first.id, QString()}));
  // The unmatched name is carried over as the typed text, so it isn't lost.
  EXPECT_EQ(brokerSelectionFor(first.name.toLower(), brokers), (BrokerSelection{kOtherBroker, first.name.toLower()}))
      << "only an exact name selects the broker";
  EXPECT_EQ(brokerSelectionFor(std::nullopt, brokers), BrokerSelection{});

  EXPECT_EQ(brokerValueOf(first.id, brokers), first.name);
  EXPECT_EQ(brokerValueOf(QStringLiteral("gone"), brokers), std::nullopt);
  EXPECT_EQ(brokerValueOf(std::nullopt, brokers), std::nullopt);
  // Typed text counts only with the "other" choice: it is trimmed, and blank text gives no broker.
  EXPECT_EQ(resolveBrokerage(kOtherBroker, QStringLiteral("  ")), std::nullopt);
  EXPECT_EQ(resolveBrokerage(kOtherBroker, QStringLiteral(" Webull ")), QStringLiteral("Webull"));
  EXPECT_EQ(resolveBrokerage(first.name, QStringLiteral("ignored")), first.name);
}

TEST_F(InvestmentAccountsHandlerTest, ATypeKeepsOnlyItsOwnTrackingFlag) {
  struct Case {
    std::optional<QString> type;
    bool keeps401k;
    bool keepsCrypto;
  };
  const Case cases[] = {{QStringLiteral("401k"), true, false},
                        {QStringLiteral("crypto"), false, true},
                        {QStringLiteral("brokerage"), false, false},
                        {std::nullopt, false, false}};
  for (const Case& c : cases) {
    // Both start true, so each row has at least one flag that must be cleared.
    bool track401k = true, trackCrypto = true;
    applyInvestmentType(c.type, track401k, trackCrypto);
    EXPECT_EQ(track401k, c.keeps401k) << c.type.value_or("none").toStdString();
    EXPECT_EQ(trackCrypto, c.keepsCrypto) << c.type.value_or("none").toStdString();
  }
  InvDraft d = account(QStringLiteral("IRA"), std::nullopt);
  d.institution = QStringLiteral("Vanguard");
  d.accountType = QStringLiteral("roth_ira");
  EXPECT_EQ(investmentTileParts(d), (QStringList{QStringLiteral("Vanguard"), QStringLiteral("Roth IRA")}));
  // A balance alone adds no text to the tile's parts.
  EXPECT_EQ(investmentTileParts(account(QStringLiteral("Plain"), 1)).join(QString()), QString());
}

}  // namespace
}  // namespace cw::test
