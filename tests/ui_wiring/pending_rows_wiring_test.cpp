// Rows not yet posted on the screens that show a balance, as the app routes
// to them: each account page's "pending" term is the pending money out it
// lists, Transactions' account rows add up to its "Bank TAB", Home's balance
// is that TAB less the card charges, and a check-in at the balance shown
// holds those rows: the check-in screen expects that figure the next day and
// the account's snapshot strip adds up to it.
#include <QLabel>
#include <QRegularExpression>

#include "features/accounts/ui/add_bank_snapshot_screen.h"
#include "features/accounts/ui/components/bank_account_widgets.h"
#include "features/accounts/ui/components/snapshot_form_parts.h"
#include "core/database/daos/dashboard_dao.h"
#include "features/expenses/ui/bank_transactions_tab.h"
#include "features/expenses/ui/components/transactions_summary_strip.h"
#include "balance_screens_fixture.h"
#include "shared/navigation/ui/screen_registry.h"
#include "core/utils/currency_formatter.h"
#include "shared/widgets/tx_ledger_list.h"
#include "ui_controls/ui_test_helpers.h"

namespace cw::test {
namespace {

class PendingRowsWiring : public BalanceScreensWiring {
 protected:
  static constexpr double kBuilderStart = 4000, kBuilderPending = 30;
  QString builder;

  // The walk, its card payment with the bank-side expense that records it
  // on the account, and an account whose first snapshot came after the day's
  // first entries were dated: a finance builder's account applied
  // mid-morning, with a pending expense dated at midnight.
  void seed() {
    onboarding(db());
    entries(db());
    const QString payment = db().customSelect(QStringLiteral("SELECT id FROM cc_payments")).front().text("id");
    NewExpenseOptions paid;
    paid.ccPaymentId = payment;
    expensesDao(db()).insertExpense(kCardPayment, checking, QStringLiteral("cc-payments"), today(),
                                    QStringLiteral("CC Payment - Blue Card"), paid);
    builder = appliedAccount(db(), QStringLiteral("Maple Bank High Yield Savings"), kBuilderStart, nowMs());
    pendingExpense(db(), kBuilderPending, builder, today(), QStringLiteral("Corner Grocer"));
  }

};

TEST_F(PendingRowsWiring, TheAccountPagesTransactionsAndHomeCountThePendingRowsAlike) {
  seed();
  // A check-in at each account's figure a little later: each page's sum
  // starts from it.
  clock.set(startMs() + 5 * 60'000);
  const auto accounts = bankAccountsDao(db()).accountsWithSnapshots();
  for (const AccountEstimatedBalance& e : balanceDao(db()).computeEstimatedBalances(accounts))
    bankAccountsDao(db()).insertSnapshot(e.account.id, e.estimatedBalance, nowMs());
  const double checkingNow = kChecking + kPaycheck - kExpense - kTransfer - kCardPayment;
  const double builderNow = kBuilderStart - kBuilderPending;

  // Transactions: the strip's "Bank TAB" over the account rows.
  const TransactionsFigures transactions = openTransactions(3);
  const QMap<QString, double>& rows = transactions.rows;
  const double bankTab = transactions.bankTab;
  EXPECT_NEAR(bankTab, checkingNow + kTransfer + builderNow, 0.005);
  EXPECT_NEAR(transactions.rowsTotal, bankTab, 0.005) << "the account rows add up to the Bank TAB above them";
  saveGalleryShot(nav.get(), QStringLiteral("wired_pending_transactions_1280"));
  EXPECT_EQ(elidedTextFaults(nav.get()), QStringList()) << "a long account name has the room it needs";

  // Home: the same bank money, less what the card owes.
  const double charges = balanceDao(db()).getActiveCcChargesTotal();
  ASSERT_GT(charges, 0);
  const auto [tab, chips] = openHome();
  EXPECT_EQ(tab, formatCurrency(bankTab - charges));
  EXPECT_NEAR(breakdownTotal(), bankTab - charges, 0.005) << "the breakdown sheet adds up to it";
  EXPECT_EQ(chips, (QStringList{QStringLiteral("Bank ") + formatCurrency(bankTab),
                                QStringLiteral("CC charges -") + formatCurrency(charges)}));

  // Each account page: the headline is its Transactions row, and the sum
  // under it reads snapshot + income − spent − pending = available, its
  // pending term being the pending money out its ledger lists.
  struct Page {
    QString id;
    double available;
  };
  for (const Page& page : {Page{checking, checkingNow}, Page{builder, builderNow}, Page{savings, kTransfer}}) {
    const QString name = bankAccountsDao(db()).getAccountById(page.id)->name;
    SCOPED_TRACE(name.toStdString());
    EXPECT_NEAR(rows.value(name), page.available, 0.005);
    showNavigator(QStringLiteral("/dashboard"), 1280, 800);
    nav->push(ScreenRegistry::buildScreen(QStringLiteral("AccountPage"), {{QStringLiteral("kind"), QStringLiteral("bank")},
                                                                          {QStringLiteral("accountId"), page.id}}));
    TxLedgerList* ledger = nullptr;
    QList<QWidget*> terms;
    ASSERT_TRUE(waitFor([&] {
      const QList<TxLedgerList*> lists = shownIn<TxLedgerList>(nav->topPage());
      ledger = lists.isEmpty() ? nullptr : lists.front();
      terms = shownIn<QWidget>(nav->topPage(), QStringLiteral("mathTerm"));
      return ledger && ledger->model()->rowCount() > 1 && terms.size() == 4 &&
             !shownIn<QWidget>(nav->topPage(), QStringLiteral("mathResult")).isEmpty();
    }));
    pumpEvents(5);
    auto valueOf = [](QWidget* term) { return moneyIn(term->findChild<QLabel*>(QStringLiteral("mathValue"))->text()); };
    auto labelOf = [](QWidget* term) { return term->findChild<QLabel*>(QStringLiteral("mathLabel"))->text(); };
    ASSERT_EQ(labelOf(terms[3]), QStringLiteral("pending"));
    const double result = valueOf(shownIn<QWidget>(nav->topPage(), QStringLiteral("mathResult")).front());
    EXPECT_NEAR(valueOf(terms[0]) + valueOf(terms[1]) - valueOf(terms[2]) - valueOf(terms[3]), result, 0.005);
    EXPECT_NEAR(result, page.available, 0.005);
    EXPECT_EQ(shownIn<QLabel>(nav->topPage(), QStringLiteral("headlineAmount")).front()->text(),
              formatCurrency(page.available));
    // The check-in, the latest snapshot, holds the rows pending before it:
    // they are listed as held, the rest is the pending term.
    double listedPendingOut = 0, countedPendingOut = 0;
    for (const TxLedgerItem& item : ledger->model()->items()) {
      if (item.kind != TxLedgerItem::Kind::Row) continue;
      const TxRowData& row = ledger->model()->row(item.rowIndex);
      if (!row.isPending || row.amount >= 0) continue;
      listedPendingOut -= row.amount;
      if (!row.heldBySnapshotMs) countedPendingOut -= row.amount;
    }
    EXPECT_NEAR(valueOf(terms[3]), countedPendingOut, 0.005)
        << "the pending term is the pending money out listed and not held";
    if (page.id == checking) {
      EXPECT_NEAR(listedPendingOut, kExpense + kTransfer + kCardPayment, 0.005);
      saveGalleryShot(nav.get(), QStringLiteral("wired_pending_account_page_1280"));
    }
    if (page.id == builder) EXPECT_NEAR(listedPendingOut, kBuilderPending, 0.005) << "dated before its snapshot";
  }
}

// The person checks in two of the accounts the same day at the balance
// their pages show, the rows still pending; the check-in takes the place of
// the day's first snapshot, and the third account keeps its own. The next
// day the rows are still pending.
TEST_F(PendingRowsWiring, ACheckInAtTheBalanceShownHoldsTheRowsStillPending) {
  seed();
  const auto accounts = bankAccountsDao(db()).accountsWithSnapshots();
  QMap<QString, double> shown;
  for (const AccountEstimatedBalance& e : balanceDao(db()).computeEstimatedBalances(accounts))
    shown[e.account.id] = e.estimatedBalance;
  ASSERT_EQ(shown.size(), 3);
  ASSERT_NEAR(shown.value(checking), kChecking + kPaycheck - kExpense - kTransfer - kCardPayment, 0.005);

  // Later that morning, on the screen reached from the account's page.
  clock.set(startMs() + 30 * 60'000);
  for (const QString& id : {checking, builder}) {
    checkIn(id, shown.value(id), shown.value(id));
    // The same day's snapshot takes the figure: the account's only one.
    const auto stored = bankAccountsDao(db()).getAccountById(id);
    EXPECT_EQ(bankAccountsDao(db()).getSnapshotCount(id), 1);
    EXPECT_NEAR(stored->lastBalance.value_or(0), shown.value(id), 0.005);
  }

  clock.set(startMs() + 24 * 3'600'000LL);
  for (const QString& id : shown.keys()) {
    const QString name = bankAccountsDao(db()).getAccountById(id)->name;
    SCOPED_TRACE(name.toStdString());
    AddBankSnapshotScreen* screen = openCheckIn(id);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->driftInputs());
    EXPECT_NEAR(screen->driftInputs()->expected, shown.value(id), 0.005) << "what was pending is not taken again";
    if (id != savings) EXPECT_FALSE(screen->driftPanel()->isVisibleTo(screen)) << "nothing to explain";

    // The snapshot strip of the bank list: snapshot, income, expenses and
    // pending since it add up to the balance it stands for.
    auto* strip = new SnapshotStatsStrip(id, true, nav.get());
    QLabel* snapshot = nullptr;
    ASSERT_TRUE(waitFor([&] { return (snapshot = strip->findChild<QLabel*>(QStringLiteral("snapshotBalance"))); }));
    pumpEvents(3);
    double explained = moneyIn(strip->findChild<QLabel*>(QStringLiteral("snapshotBalance"))->text());
    for (const char* figure : {"statIncome", "statExpenses", "statPending"})
      if (auto* box = strip->findChild<QWidget*>(QString::fromLatin1(figure)))
        explained += moneyIn(box->findChild<QLabel*>(QStringLiteral("value"))->text());
    EXPECT_NEAR(explained, shown.value(id), 0.005);
    for (const AccountEstimatedBalance& e : balanceDao(db()).computeEstimatedBalances(bankAccountsDao(db()).accountsWithSnapshots()))
      if (e.account.id == id) {
        EXPECT_NEAR(e.estimatedBalance, shown.value(id), 0.005) << "nothing moved overnight";
        EXPECT_FALSE(e.hasMismatch);
      }
  }

  // The rows held by a check-in are not taken again by the TAB, whose other
  // account still starts the day before.
  double total = 0;
  for (double v : shown) total += v;
  const TransactionsFigures transactions = openTransactions(3);
  EXPECT_NEAR(transactions.bankTab, total, 0.005);
  EXPECT_NEAR(transactions.rowsTotal, total, 0.005);
  const double charges = balanceDao(db()).getActiveCcChargesTotal();
  EXPECT_EQ(openHome().first, formatCurrency(total - charges));
  // The transfer's incoming side is no income there, and its outgoing side
  // is held by the check-in: the sheet's line of transfers in carries it.
  EXPECT_NEAR(breakdownTotal(), total - charges, 0.005) << "the breakdown sheet adds up to the balance";
}

}  // namespace
}  // namespace cw::test
