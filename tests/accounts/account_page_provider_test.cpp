// The account page's view-model on a temporary database: which stream makes
// it loaded, how the account's entry is kept, the card getters and the
// month's spend.
#include "accounts_fixture.h"
#include "features/accounts/account_page_provider.h"

namespace cw {
namespace {

using test::atMs;
using test::pumpEvents;

// Cards and charges are written through the DAO, so a live provider hears of them through its
// streams. charge() writes nothing; it only builds a row in memory for the month sum, which takes
// a plain list.
class AccountPageProviderTest : public test::AccountsDbTest {
 protected:
  QString addCard(const QString& name) {
    NewCreditCard c;
    c.name = name;
    return creditCardsDao(db).insertCard(c);
  }
  QString addCharge(const QString& card, double amount, qint64 date, const QString& status = QStringLiteral("billed")) {
    NewCcCharge c;
    c.cardId = card;
    c.amount = amount;
    c.chargeDate = date;
    c.merchant = QStringLiteral("Store");
    c.status = status;
    return creditCardsDao(db).insertCharge(c);
  }
  static CcChargeRow charge(double amount, qint64 date, const QString& status) {
    CcChargeRow c;
    c.amount = amount;
    c.chargeDate = date;
    c.status = status;
    return c;
  }
};

// The provider starts out not loaded and turns loaded once events have run, so its data arrives
// asynchronously. An id that matches no account still ends the loading state; the two optionals
// then stay empty, and a caller must test them even when loaded() is true.
TEST_F(AccountPageProviderTest, UnknownBankAccountIsLoadedWithoutEstimate) {
  addAccount("Checking");
  AccountPageProvider p(db, QStringLiteral("no-such-account"), AccountPageKind::bank);
  EXPECT_FALSE(p.loaded());
  ASSERT_TRUE(test::waitFor([&] { return p.loaded(); }));
  EXPECT_FALSE(p.estimate().has_value());
  EXPECT_FALSE(p.bankAccount().has_value());
}

TEST_F(AccountPageProviderTest, BankStreamsFillTheirFieldsAndHidingKeepsTheEstimate) {
  const QString id = addAccount("Checking");
  bankAccountsDao(db).insertSnapshot(id, 1000, atMs(2025, 3, 1, 23));
  // Ten expenses, two more than the recent list shows, so the size check below proves the cut.
  for (int i = 0; i < 10; ++i) addExpense(id, 5 + i, atMs(2025, 3, 2 + i, 9));
  AccountPageProvider p(db, id, AccountPageKind::bank);
  int events = 0;
  QObject::connect(&p, &AccountPageProvider::changed, [&] { ++events; });
  // The wait names each field that the assertions below read, because each is filled by its own
  // stream and they need not arrive together.
  ASSERT_TRUE(test::waitFor([&] {
    return p.loaded() && p.snapshotSummary() && p.bankAccount() && !p.recentTransactions().empty();
  }));
  ASSERT_TRUE(p.estimate().has_value());
  EXPECT_EQ(p.estimate()->account.id, id);
  EXPECT_EQ(p.recentTransactions().size(), 8u);  // the limit
  EXPECT_EQ(p.snapshotSummary()->snapshotBalance, 1000);
  EXPECT_GE(events, 4);  // one per stream at least
  EXPECT_TRUE(p.charges().empty());
  EXPECT_FALSE(p.cardStats().has_value());

  // The balance is saved first so that the kept estimate can be compared by value. Archiving
  // empties bankAccount(), which is the visible sign to wait for; the extra pumps leave time for a
  // late delivery that could wrongly clear the estimate.
  const double before = p.estimate()->estimatedBalance;
  bankAccountsDao(db).archiveAccount(id);
  ASSERT_TRUE(test::waitFor([&] { return !p.bankAccount().has_value(); }));
  pumpEvents(5);
  ASSERT_TRUE(p.estimate().has_value());  // never cleared once found
  EXPECT_EQ(p.estimate()->estimatedBalance, before);
}

// Lists are handed in directly and no events are pumped, so the providers' own streams cannot add
// to them. That is what makes the exact count of three hold: one notification for each applyCards
// call.
TEST_F(AccountPageProviderTest, LastEntryWithTheIdWinsAndAbsenceKeepsIt) {
  AccountPageProvider p(db, QStringLiteral("k1"), AccountPageKind::card);
  int events = 0;
  QObject::connect(&p, &AccountPageProvider::changed, [&] { ++events; });
  CreditCardWithStats a;
  a.id = QStringLiteral("k1");
  a.name = QStringLiteral("First");
  CreditCardWithStats b = a;
  b.name = QStringLiteral("Second");
  CreditCardWithStats other;
  other.id = QStringLiteral("k2");
  p.applyCards({a, other, b});
  EXPECT_TRUE(p.loaded());
  ASSERT_TRUE(p.cardStats());
  EXPECT_EQ(p.cardStats()->name, "Second");
  p.applyCards({other});
  ASSERT_TRUE(p.cardStats());
  EXPECT_EQ(p.cardStats()->name, "Second");
  p.applyCards({other});  // equal lists still notify
  EXPECT_EQ(events, 3);

  AccountPageProvider bank(db, QStringLiteral("b1"), AccountPageKind::bank);
  AccountEstimatedBalance e1;
  e1.account.id = QStringLiteral("b1");
  e1.estimatedBalance = 10;
  AccountEstimatedBalance e2 = e1;
  e2.estimatedBalance = 20;
  // Both entries carry the id b1, so the later one, 20, replaces 10. The empty list that follows
  // has no match and leaves 20 standing.
  bank.applyEstimates({e1, e2});
  EXPECT_EQ(bank.estimate()->estimatedBalance, 20);
  bank.applyEstimates({});
  EXPECT_EQ(bank.estimate()->estimatedBalance, 20);
}

TEST_F(AccountPageProviderTest, CardStreamsAndGetters) {
  const QString card = addCard("Travel");
  addCard("Other");
  AccountPageProvider p(db, card, AccountPageKind::card);
  ASSERT_TRUE(test::waitFor([&] { return p.loaded(); }));
  ASSERT_TRUE(p.cardStats());
  // A lambda rather than a stored value, because the amounts must be read afresh after each write.
  // It dereferences the result, so it is first called after the card has loaded.
  const auto standing = [&] { return *p.data().cardAmounts(); };
  EXPECT_EQ(standing().billed, 0.0);
  EXPECT_EQ(standing().pending, 0.0);
  EXPECT_TRUE(p.recentCharges().empty());
  p.approveAllPending();  // nothing pending: completes normally

  addCharge(card, 40, atMs(2025, 3, 1, 9), "pending");
  addCharge(card, 25, atMs(2025, 3, 2, 9), "billed");
  addCharge(card, -5, atMs(2025, 3, 3, 9), "billed");
  ASSERT_TRUE(test::waitFor([&] { return p.charges().size() == 3; }));
  EXPECT_EQ(p.recentCharges().size(), 3u);
  EXPECT_DOUBLE_EQ(standing().pending, 40);
  EXPECT_DOUBLE_EQ(standing().billed, 20);  // the credit reduces the sum
  // Seven billed charges of 1, all older than the March ones: the list grows to ten rows, the
  // billed sum to 27, and the newest row stays the one of 3 March.
  for (int i = 0; i < 7; ++i) addCharge(card, 1, atMs(2025, 2, 1 + i, 9));
  ASSERT_TRUE(test::waitFor([&] { return p.charges().size() == 10; }));
  const auto recent = p.recentCharges();
  ASSERT_EQ(recent.size(), 8u);
  EXPECT_EQ(recent.front().chargeDate, atMs(2025, 3, 3, 9));  // newest first, order kept

  // Approving moves the pending 40 over to billed: 20 + 7 + 40 = 67.
  p.approveAllPending();
  ASSERT_TRUE(test::waitFor([&] { return standing().pending == 0.0; }));
  EXPECT_DOUBLE_EQ(standing().billed, 67);

  // Money paid beyond what was owed is the card's credit, not a charge: the
  // eight are the charges after it.
  const QString credit = addCharge(card, -20, atMs(2025, 3, 4, 9));
  // The helper sets no charge type, so it is written with SQL. The last argument names the table
  // that changed, which lets the streams reading it deliver again.
  db.customStatement(QStringLiteral("UPDATE cc_charges SET charge_type = ? WHERE id = ?"),
                     {QString::fromLatin1(kPaymentCreditType), credit}, {QStringLiteral("cc_charges")});
  // The insert alone already brings the count to 11, so the wait also asks for the new type;
  // otherwise the checks could run on the row as it was before the update.
  ASSERT_TRUE(test::waitFor([&] { return p.charges().size() == 11 && p.charges().front().isPaymentCredit(); }));
  const auto afterCredit = p.recentCharges();
  ASSERT_EQ(afterCredit.size(), 8u);
  EXPECT_EQ(afterCredit.front().chargeDate, atMs(2025, 3, 3, 9));
  // The same oldest row as before shows that the credit is dropped before the list is cut to
  // eight. Cutting first would leave seven charges.
  EXPECT_EQ(afterCredit.back().chargeDate, recent.back().chargeDate);
}

TEST_F(AccountPageProviderTest, NothingIsEmittedAfterDispose) {
  const QString card = addCard("Travel");
  int events = 0;
  {
    AccountPageProvider p(db, card, AccountPageKind::card);
    QObject::connect(&p, &AccountPageProvider::changed, [&] { ++events; });
    // Disposal comes before events are pumped, so the first deliveries are cut off as well as the
    // later one for the new charge.
    p.dispose();
    EXPECT_TRUE(p.disposed());
    addCharge(card, 10, atMs(2025, 3, 1));
    pumpEvents(6);
    EXPECT_EQ(events, 0);
    p.dispose();  // twice is harmless
  }
  const QString acct = addAccount("Checking");
  AccountPageProvider bank(db, acct, AccountPageKind::bank);
  QObject::connect(&bank, &AccountPageProvider::changed, [&] { ++events; });
  bank.dispose();
  addExpense(acct, 5, atMs(2025, 3, 2));
  pumpEvents(6);
  EXPECT_EQ(events, 0);
}

TEST_F(AccountPageProviderTest, MonthSpentCoversTheLocalMonthOnly) {
  const std::vector<CcChargeRow> charges = {
      charge(100, atMs(2024, 12, 1), "paid"),            // the first midnight counts
      charge(50, atMs(2024, 12, 15, 12), "pending"),
      charge(-20, atMs(2024, 12, 20, 8), "billed"),      // a credit reduces it
      charge(30, atMs(2024, 12, 31, 23, 59), "billed"),
      charge(999, atMs(2025, 1, 1), "billed"),           // next month's midnight: out
      charge(999, atMs(2024, 11, 30, 23, 59), "paid"),   // last month: out
  };
  // 100 + 50 - 20 + 30 = 160, whatever the status. The given time only picks the month: charges
  // dated after 10 December count too.
  EXPECT_DOUBLE_EQ(cardMonthSpent(charges, test::at(2024, 12, 10, 15)), 160);
  EXPECT_DOUBLE_EQ(cardMonthSpent(charges, test::at(2025, 1, 31, 23)), 999);
  EXPECT_DOUBLE_EQ(cardMonthSpent({}, test::at(2024, 12, 10)), 0.0);
}

}  // namespace
}  // namespace cw
