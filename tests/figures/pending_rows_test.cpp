// Rows not yet posted, read the way each screen reads them: the account
// page, the Transactions strip with its account rows, and Home.
#include "figures/walk_fixture.h"

#include "features/accounts/account_page_logic.h"
#include "shared/utils/provider_support.h"
#include "features/accounts/account_page_provider.h"
#include "features/dashboard/dashboard_widget_inputs.h"
#include "features/dashboard/home_bento_provider.h"
#include "features/expenses/transactions_summary_provider.h"

namespace cw::test {
namespace {

constexpr double kPendingCents = 0.005;

// Checking starts at today's midnight (onboarding); the builder's account
// at the moment it was applied, 14:30, after the day's first entries were
// dated (the forms date them at midnight). So the pending expense, card
// payment and transfer of the builder's account are dated before its first
// snapshot, the checking account's pending bill after today, and a pending
// paycheck waits to post.
class PendingRowsTest : public WalkTest {
 protected:
  static constexpr double kBuilderStart = 4000, kBill = 85, kMove = 200, kPendingPay = 1000, kPendingCharge = 60;
  QString builder;

  void SetUp() override {
    WalkTest::SetUp();
    clock.set(walkMs(2026, 12, 9, 14, 30));
    NewBankAccount a;
    a.name = QStringLiteral("Everyday Checking");
    checking = bankAccountsDao(db()).insertAccount(a);
    bankAccountsDao(db()).insertSnapshot(checking, kChecking, today());
    builder = appliedAccount(db(), QStringLiteral("Maple Bank Checking"), kBuilderStart, nowMs());
    NewCreditCard c;
    c.name = QStringLiteral("Blue Card");
    card = creditCardsDao(db()).insertCard(c);

    pendingExpense(db(), kExpense, builder, today(), QStringLiteral("Corner Grocer"));
    pendingExpense(db(), kBill, checking, walkMs(2026, 12, 12), QStringLiteral("Electric"), QStringLiteral("bills-fixed"));
    NewCcPayment p;
    p.amount = kCardPayment;
    p.cardId = card;
    p.paymentDate = today();
    p.sourceAccountId = builder;  // still "pending" at the bank
    creditCardsDao(db()).insertPayment(p);
    transfersDao(db()).logTransfer(kMove, builder, checking, today(), {});
    IncomePeriodInput pay;
    pay.bankAccountId = checking;
    pay.incomeSource = QStringLiteral("Acme");
    pay.incomeType = QStringLiteral("salary");
    pay.gross = pay.net = kPendingPay;
    pay.payDate = today();
    pay.status = QStringLiteral("pending");
    incomeDao(db()).insertIncomePeriod(pay);
    NewCcCharge charge;
    charge.amount = kPendingCharge;
    charge.cardId = card;
    charge.chargeDate = today();
    charge.merchant = QStringLiteral("Fuel Stop");
    charge.status = QStringLiteral("pending");
    creditCardsDao(db()).insertCharge(charge);
  }
};

// Money out not yet posted counts at once, whatever its date; pending money
// in only once posted, a transfer's other side aside.
TEST_F(PendingRowsTest, TheAccountPagesTheTransactionsRowsAndStripAndHomeCountThePendingRowsAlike) {
  const double builderNow = kBuilderStart - kExpense - kCardPayment - kMove;
  const double checkingNow = kChecking + kMove - kBill;

  // Transactions: each account row and the strip's bank TAB above them.
  std::vector<AccountEstimatedBalance> rows;
  auto stream = balanceDao(db()).watchAccountEstimatedBalances();
  EstimatedBalancesListener rowsListener =
      stream->listen([&](const std::vector<AccountEstimatedBalance>& list) { rows = list; });
  TransactionsSummaryProvider strip;
  ASSERT_TRUE(waitFor([&] { return rows.size() == 2 && strip.bankTab() != 0; }));
  double rowsTotal = 0;
  for (const AccountEstimatedBalance& r : rows) {
    SCOPED_TRACE(r.account.name.toStdString());
    EXPECT_NEAR(r.estimatedBalance, r.account.id == builder ? builderNow : checkingNow, kPendingCents);
    rowsTotal += r.estimatedBalance;
  }
  EXPECT_NEAR(strip.bankTab(), rowsTotal, kPendingCents) << "the account rows add up to the bank TAB";

  // Home: the bank figure less the card's charges.
  HomeBentoProvider home(db(), DashboardWidgetInputs::forDashboard(db(), nowMs()));
  ASSERT_TRUE(waitFor([&] { return home.tab() != 0; }));
  EXPECT_NEAR(home.tab(), rowsTotal - kPendingCharge, kPendingCents);

  // Each account page: "Available now" is its row, and once checked in at
  // that figure a minute later its sum reads snapshot + income − spent −
  // pending, the check-in holding the pending rows it lists.
  struct Page {
    QString id;
    double available, pendingOut;
  };
  clock.advance(60'000);
  for (const Page& page : {Page{builder, builderNow, 0}, Page{checking, checkingNow, 0}}) {
    SCOPED_TRACE(page.id.toStdString());
    bankAccountsDao(db()).insertSnapshot(page.id, page.available, nowMs());
    AccountPageProvider provider(db(), page.id, AccountPageKind::bank);
    ASSERT_TRUE(waitFor([&] { return provider.data().estimate && provider.data().balanceTerms; }));
    EXPECT_NEAR(bankAvailable(provider.data()), page.available, kPendingCents);
    std::vector<double> values;
    QStringList labels;
    for (const MathItem& i : balanceMathView(provider.data(), clockNow()).items)
      if (!i.isOperator) {
        values.push_back(i.value);
        labels << i.label;
      }
    ASSERT_EQ(values.size(), 5u) << labels.join(u',').toStdString();
    EXPECT_EQ(labels[3], QStringLiteral("pending"));
    EXPECT_NEAR(values[3], page.pendingOut, kPendingCents);
    EXPECT_NEAR(values[0] + values[1] - values[2] - values[3], values[4], kPendingCents);
    EXPECT_NEAR(values[4], page.available, kPendingCents);
    double listedPendingOut = 0, heldOut = 0;
    for (const AccountTransaction& t : provider.data().recentTransactions)
      if (t.isPending && t.amount < 0) (t.heldBySnapshotMs ? heldOut : listedPendingOut) -= t.amount;
    EXPECT_GT(heldOut, 0) << "the check-in holds the rows pending before it, and they say so";
    EXPECT_LE(listedPendingOut, values[3] + kPendingCents) << "every other pending row listed is in its pending term";
  }
  home.dispose();
}

}  // namespace
}  // namespace cw::test
