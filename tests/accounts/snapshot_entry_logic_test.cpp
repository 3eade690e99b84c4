/*
 * Checks the steps behind entering a bank balance: the time a snapshot is stamped with, the
 * validation of the typed text, the choice of account, the links to the bank, and the drift
 * between the typed and the predicted balance. The drift tests work on a database whose account
 * starts with one snapshot of 1000. They add movements or further snapshots, then call
 * computeDrift, whose result feeds the checks for the panel, the dispute button and the error
 * tone. A snapshot must be saved before the drift is computed, since without one there is nothing
 * to predict from.
 */
#include <QUrl>

#include "accounts_fixture.h"
#include "features/accounts/snapshot_entry_logic.h"

namespace cw {
namespace {

using test::at;
using test::atMs;

// The stamp depends on the local day and on whether 23:00 has passed. Exactly 23:00:00.000 still
// gives 23:00; one millisecond later gives 23:59, so the stamp does not fall before the moment of
// saving in these cases.
TEST(SnapshotTimestamp, StampsElevenPmOrOneMinuteToMidnight) {
  struct Case {
    QDateTime moment;
    QDateTime expected;
  } cases[] = {
      {at(2025, 3, 12, 22, 59), at(2025, 3, 12, 23, 0)},
      {at(2025, 3, 12, 23, 0, 0, 0), at(2025, 3, 12, 23, 0)},
      {at(2025, 3, 12, 23, 0, 0, 1), at(2025, 3, 12, 23, 59)},
      {at(2025, 3, 12, 23, 30), at(2025, 3, 12, 23, 59)},
      {at(2025, 3, 12, 0, 5), at(2025, 3, 12, 23, 0)},
      // The spring-forward day still stamps its own 23:00.
      {at(2025, 3, 9, 12, 0), at(2025, 3, 9, 23, 0)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(snapshotTimestampFor(c.moment), c.expected.toMSecsSinceEpoch()) << c.moment.toString().toStdString();
}

// Blank text is reported before anything else, even when a latest balance exists. The match with
// the last snapshot allows for less than a cent: 100.004 counts as 100.00, while 100.01 is a new
// figure.
TEST(SnapshotBalanceValidator, ChecksInOrder) {
  struct Case {
    const char* text;
    std::optional<double> latest;
    const char* error;  // nullptr: valid
  } cases[] = {
      {"", std::nullopt, "Enter a balance"},
      {"   ", 100.0, "Enter a balance"},
      {"12a", 100.0, "Enter a valid amount"},
      {"-5", std::nullopt, "Balance cannot be negative"},
      {"100.00", 100.0, "This matches your last snapshot - enter your current bank balance"},
      {"100.004", 100.0, "This matches your last snapshot - enter your current bank balance"},
      {"100.01", 100.0, nullptr},
      {"1,250.50", std::nullopt, nullptr},
      {"0", std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    const auto error = validateSnapshotBalance(QString::fromUtf8(c.text), c.latest);
    if (c.error)
      EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
    else
      EXPECT_FALSE(error) << c.text;
  }
}

BankAccountWithSnapshot acct(const char* id, const char* name) {
  BankAccountWithSnapshot a;
  a.id = QString::fromUtf8(id);
  a.name = QString::fromUtf8(name);
  return a;
}

TEST(SnapshotPreselection, GivenListedElseOnlyAccountElseNone) {
  const std::vector<BankAccountWithSnapshot> one{acct("a", "Checking")};
  const std::vector<BankAccountWithSnapshot> two{acct("a", "Checking"), acct("b", "Savings")};
  // An id that is not in the list is treated as if none were given: with two accounts nothing is
  // chosen, with one account that account is.
  struct Case {
    const std::vector<BankAccountWithSnapshot>* list;
    std::optional<QString> given;
    std::optional<QString> expected;
  } cases[] = {
      {&two, QString("b"), QString("b")},     {&two, std::nullopt, std::nullopt}, {&two, QString("zz"), std::nullopt},
      {&one, std::nullopt, QString("a")},     {&one, QString("zz"), QString("a")},
  };
  for (const Case& c : cases) EXPECT_EQ(preselectAccountId(*c.list, c.given), c.expected);

  const BankAccountWithSnapshot listed = acct("a", "Checking");
  EXPECT_EQ(disputeAccountName(&listed, QString("Given")), "Checking");
  EXPECT_EQ(disputeAccountName(nullptr, QString("Given")), "Given");
  EXPECT_EQ(disputeAccountName(nullptr, std::nullopt), "Unknown account");
}

TEST(InstitutionLinks, StorePagesTryTheAppFirst) {
  // The id from the web address is carried over into the market link, and the web page stays
  // second as the fallback.
  const auto store = institutionLinkAttempts("https://play.google.com/store/apps/details?id=com.bank.app");
  ASSERT_EQ(store.size(), 2u);
  EXPECT_EQ(store[0].toString(), "market://details?id=com.bank.app");
  EXPECT_EQ(store[1].toString(), "https://play.google.com/store/apps/details?id=com.bank.app");
  EXPECT_EQ(institutionLinkAttempts("https://bank.example/login").size(), 1u);
  EXPECT_TRUE(institutionLinkAttempts("").empty());
  // An address that does not parse yields no attempts, just like an empty one.
  EXPECT_TRUE(institutionLinkAttempts("http://[broken").empty());
}

class DriftTest : public test::AccountsDbTest {
 protected:
  QString id;
  void SetUp() override {
    id = addAccount("Checking");
    bankAccountsDao(db).insertSnapshot(id, 1000.0, atMs(2025, 3, 1, 23));
  }
  // Reads the account again on each call, so a snapshot the test has just saved is used as the
  // baseline.
  DriftComputation drift(const QString& text) {
    return computeDrift(db, account(id), text, clock.now());
  }
};

TEST_F(DriftTest, PredictsFromTheLatestSnapshot) {
  addReceived(id, 200.0, atMs(2025, 3, 5, 9));
  addExpense(id, 50.0, atMs(2025, 3, 6, 9));
  addExpense(id, 75.0, atMs(2025, 2, 20, 9));  // before the snapshot
  const DriftComputation d = drift("1,100.00");
  ASSERT_TRUE(d.inputs);
  // 1000 + 200 - 50 = 1150. The 75 is dated before the snapshot, so the snapshot's balance already
  // covers it.
  EXPECT_DOUBLE_EQ(d.inputs->expected, 1150.0);
  EXPECT_DOUBLE_EQ(d.inputs->lastSnap, 1000.0);
  EXPECT_EQ(d.inputs->sinceMs, atMs(2025, 3, 1, 23));
  ASSERT_TRUE(d.result);
  EXPECT_DOUBLE_EQ(d.result->snapshotBBalance, 1100.0);
  // The sign is typed minus expected: 1100 - 1150 = -50.
  EXPECT_DOUBLE_EQ(d.result->discrepancyAmount, -50.0);
  EXPECT_EQ(d.result->windowEndMs, atMs(2025, 3, 12, 23));
  EXPECT_TRUE(driftUsesErrorTone(d.result));
  // No balance typed: inputs only.
  EXPECT_FALSE(drift("").result);
}

// A figure saved today is what a new one would replace: the new one is
// checked against it and what was recorded after it.
TEST_F(DriftTest, AfterTodaysSaveTodaysFigureIsTheBaseline) {
  addReceived(id, 40.0, atMs(2025, 3, 5, 9));
  bankAccountsDao(db).insertOrUpsertTodaySnapshot(id, snapshotTimestampFor(QDateTime::fromMSecsSinceEpoch(clock.now())),
                                                  1010.0);
  clock.set(atMs(2025, 3, 12, 11));
  addExpense(id, 10.0, clock.now());
  const BankAccountWithSnapshot a = account(id);
  // Today's snapshot is stamped 23:00 although the clock says 11:00. The expense at 11:00 is
  // therefore dated before the snapshot but was recorded after it, and it must still count.
  ASSERT_GT(*a.lastSnapshotDate, clock.now());
  const DriftComputation d = drift("1040");
  ASSERT_TRUE(d.inputs);
  EXPECT_DOUBLE_EQ(d.inputs->lastSnap, 1010.0);
  EXPECT_EQ(d.inputs->sinceMs, *a.lastSnapshotDate);
  // 1010 - 10 = 1000. The 40 received on March 5 belongs to the time before today's figure and is
  // not added again.
  EXPECT_DOUBLE_EQ(d.inputs->expected, 1000.0);
  ASSERT_TRUE(d.result);
  EXPECT_DOUBLE_EQ(d.result->discrepancyAmount, 40.0);
  EXPECT_TRUE(isSameLocalDay(a.lastSnapshotDate, clock.now()));
  EXPECT_TRUE(showDisputeButton(true, d.result, "1040"));
  // The result is still the one computed for 1040, so the button follows the text passed in.
  // 1000.005 is too close to the expected 1000 to dispute; a full cent is enough.
  EXPECT_FALSE(showDisputeButton(true, d.result, "1,000.00"));
  EXPECT_FALSE(showDisputeButton(true, d.result, "1000.005"));
  EXPECT_TRUE(showDisputeButton(true, d.result, "1000.01"));
  EXPECT_FALSE(showDisputeButton(false, d.result, "1040"));
  EXPECT_FALSE(showDisputeButton(true, d.result, "abc"));
  EXPECT_TRUE(showDriftPanel(d.result));
}

TEST_F(DriftTest, PanelNeedsATypedFigureMoreThanOneDollarOff) {
  addExpense(id, 1.00, atMs(2025, 3, 5, 9));
  // Nothing typed: the movements since the snapshot are no difference.
  EXPECT_FALSE(showDriftPanel(drift("").result));
  // The expected balance is 1000 - 1 = 999. The panel needs more than one dollar either way: 998
  // is exactly 1.00 off, 997.99 and 1,000.01 are 1.01 off.
  EXPECT_FALSE(showDriftPanel(drift("999").result));
  EXPECT_FALSE(showDriftPanel(drift("998").result));  // exactly 1.00 off
  EXPECT_TRUE(showDriftPanel(drift("997.99").result));
  EXPECT_TRUE(showDriftPanel(drift("1,000.01").result));
}

TEST_F(DriftTest, ErrorToneFromTwentyFiveDollars) {
  addExpense(id, 100.0, atMs(2025, 3, 5, 9));
  // The expected balance is 900. Here the limit itself counts, unlike the panel's: 25.00 off in
  // either direction already gives the error tone.
  EXPECT_TRUE(driftUsesErrorTone(drift("925").result));    // exactly 25.00 off
  EXPECT_FALSE(driftUsesErrorTone(drift("924.99").result));
  EXPECT_FALSE(driftUsesErrorTone(drift("875.01").result));  // 24.99 off
  EXPECT_TRUE(driftUsesErrorTone(drift("875").result));
}

// A bank figure that moved with nothing recorded is a difference too.
TEST_F(DriftTest, WithoutMovementsTheTypedFigureIsStillChecked) {
  const DriftComputation d = drift("900");
  ASSERT_TRUE(d.inputs);
  EXPECT_DOUBLE_EQ(d.inputs->expected, 1000.0);
  ASSERT_TRUE(d.result);
  EXPECT_DOUBLE_EQ(d.result->discrepancyAmount, -100.0);
  EXPECT_TRUE(driftUsesErrorTone(d.result));
  EXPECT_FALSE(drift("").result);
}

TEST_F(DriftTest, AccountWithoutSnapshotsHasNoDrift) {
  const QString bare = addAccount("Bare");
  // Without a snapshot, or without an account, the whole computation equals an empty one, inputs
  // included, whatever was typed.
  EXPECT_EQ(computeDrift(db, account(bare), "50", clock.now()), DriftComputation{});
  EXPECT_EQ(computeDrift(db, std::nullopt, "50", clock.now()), DriftComputation{});
}

TEST_F(DriftTest, TwoSavesADayKeepOneSnapshot) {
  const qint64 first = snapshotTimestampFor(at(2025, 3, 12, 10));
  bankAccountsDao(db).insertOrUpsertTodaySnapshot(id, first, 1200.0);
  clock.set(atMs(2025, 3, 12, 23, 30));
  // This save is stamped 23:59 while the first was stamped 23:00. The two must be matched by day
  // rather than by exact time, or the count would be 3.
  bankAccountsDao(db).insertOrUpsertTodaySnapshot(id, snapshotTimestampFor(at(2025, 3, 12, 23, 30)), 1300.0);
  EXPECT_EQ(bankAccountsDao(db).getSnapshotCount(id), 2);  // the March 1st one and today's
  const BankAccountWithSnapshot a = account(id);
  EXPECT_DOUBLE_EQ(*a.lastBalance, 1300.0);
  EXPECT_EQ(*a.lastSnapshotDate, atMs(2025, 3, 12, 23, 59));
}

}  // namespace
}  // namespace cw
