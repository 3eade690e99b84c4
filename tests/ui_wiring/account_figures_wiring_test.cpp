// An account's balance counts from the bank's latest word, and the one
// difference between a bank figure and the transactions is stated alike by
// the account page's header, the ledger's snapshot check and the check-in
// dialog: read from the screens the app routes to, against figures worked
// out from the rows with plain SQL.
#include <QLabel>
#include <QRegularExpression>
#include <iostream>

#include "balance_screens_fixture.h"
#include "core/utils/currency_formatter.h"
#include "features/accounts/ui/components/snapshot_form_parts.h"
#include "features/settings/seed_data_service.h"

namespace cw::test {
namespace {

class AccountFiguresWiring : public BalanceScreensWiring {
 protected:
  // By hand: a snapshot of `balance` whose window opens at `from` (posted
  // rows) plus every money row of the account dated from there to the end
  // of today. The fixtures hold no row waiting to post.
  double countedFrom(const QString& account, double balance, qint64 from) {
    const qint64 until = QDateTime::fromMSecsSinceEpoch(nowMs()).date().addDays(1).startOfDay().toMSecsSinceEpoch() - 1;
    const SqlParams args{account, from, until};
    return balance +
           sqlTotal(QStringLiteral("SELECT SUM(net) FROM income_periods WHERE is_hidden = 0 AND bank_account_id = ?1 "
                                   "AND (status IS NULL OR status = 'posted') AND pay_date BETWEEN ?2 AND ?3"),
                    args) +
           sqlTotal(
               QStringLiteral("SELECT SUM(amount) FROM money_received WHERE is_hidden = 0 AND bank_account_id = ?1 "
                              "AND (status IS NULL OR status = 'posted' OR transfer_id IS NOT NULL) "
                              "AND received_date BETWEEN ?2 AND ?3"),
               args) -
           sqlTotal(QStringLiteral("SELECT SUM(amount) FROM expenses WHERE is_hidden = 0 AND bank_account_id = ?1 "
                                   "AND cc_payment_id IS NULL AND date BETWEEN ?2 AND ?3"),
                    args) -
           sqlTotal(QStringLiteral("SELECT SUM(p.amount) FROM cc_payments p JOIN credit_cards c ON c.id = p.card_id "
                                   "WHERE p.is_hidden = 0 AND c.is_hidden = 0 AND p.source_bank_account_id = ?1 "
                                   "AND p.bank_payment_status != 'reverted' AND p.payment_date BETWEEN ?2 AND ?3"),
                    args);
  }
  // The n-th newest visible snapshot (0: the latest): balance, and where its
  // window opens (its date, or when it was recorded if that came first).
  std::optional<std::pair<double, qint64>> snapshot(const QString& account, int n) {
    const QueryRows r = db().customSelect(
        QStringLiteral("SELECT balance, MIN(snapshot_date, last_modified) AS opens FROM bank_snapshots "
                       "WHERE account_id = ?1 AND is_hidden = 0 ORDER BY snapshot_date DESC, last_modified DESC "
                       "LIMIT 1 OFFSET ?2"),
        {account, qint64(n)});
    if (r.empty()) return std::nullopt;
    return std::pair{r.front().real("balance"), r.front().integer("opens")};
  }
  double byHandBalance(const QString& account) {
    const auto latest = snapshot(account, 0);
    return latest ? countedFrom(account, latest->first, latest->second) : 0.0;
  }
  // Transactions less bank: the balance counted from the snapshot before the
  // latest, less the one counted from the latest.
  std::optional<double> byHandDifference(const QString& account) {
    const auto latest = snapshot(account, 0);
    const auto prior = snapshot(account, 1);
    if (!latest || !prior) return std::nullopt;
    return countedFrom(account, prior->first, prior->second) - byHandBalance(account);
  }

  // The page's header: its headline and, under the sum, the difference it
  // states (none while there is none).
  std::pair<double, std::optional<double>> headerFigures(const QString& account) {
    const AccountPageFigures page = openAccountPage(account);
    EXPECT_NEAR(availableOf(page), moneyIn(page.headline), 0.005) << "the sum comes to the headline";
    std::optional<double> difference;
    for (QWidget* w : shownIn<QWidget>(nav->topPage(), QStringLiteral("differenceResult")))
      difference = moneyIn(w->findChild<QLabel*>(QStringLiteral("mathValue"))->text());
    return {moneyIn(page.headline), difference};
  }
  // The snapshot check of the account's ledger: the amount "to find", or
  // none when it says the snapshots agree or there is nothing to check.
  std::pair<QString, std::optional<double>> bannerFigures(const QString& account) {
    SnapshotCheckLine* check = openSnapshotCheck(account);
    if (!check) return {};
    const QString text = check->line().plainText();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\$[0-9,]+\\.[0-9]{2}) to find")).match(text);
    return {text, m.hasMatch() ? std::optional<double>(moneyIn(m.captured(1))) : std::nullopt};
  }
  double homeTab() { return moneyIn(openHome().first); }
  // Rows of no account, counted from the earliest of the counted accounts'
  // latest snapshots on.
  double byHandUnassigned() {
    const SqlParams start{sqlTotal(QStringLiteral(
        "SELECT MIN((SELECT s.snapshot_date FROM bank_snapshots s WHERE s.account_id = a.id AND s.is_hidden = 0 "
        "ORDER BY s.snapshot_date DESC, s.last_modified DESC LIMIT 1)) FROM bank_accounts a "
        "WHERE a.is_hidden = 0 AND a.include_in_tab = 1"))};
    return sqlTotal(
               QStringLiteral("SELECT SUM(net) FROM income_periods WHERE is_hidden = 0 AND bank_account_id IS NULL "
                              "AND (status IS NULL OR status = 'posted') AND pay_date >= ?1"),
               start) +
           sqlTotal(QStringLiteral("SELECT SUM(amount) FROM money_received WHERE is_hidden = 0 AND bank_account_id IS "
                                   "NULL AND (status IS NULL OR status = 'posted' OR transfer_id IS NOT NULL) "
                                   "AND received_date >= ?1"),
                    start) -
           sqlTotal(QStringLiteral("SELECT SUM(amount) FROM expenses WHERE is_hidden = 0 AND bank_account_id IS NULL "
                                   "AND cc_payment_id IS NULL AND date >= ?1"),
                    start) -
           sqlTotal(QStringLiteral("SELECT SUM(p.amount) FROM cc_payments p JOIN credit_cards c ON c.id = p.card_id "
                                   "WHERE p.is_hidden = 0 AND c.is_hidden = 0 AND c.include_in_tab = 1 "
                                   "AND p.source_bank_account_id IS NULL AND p.bank_payment_status != 'reverted' "
                                   "AND p.payment_date >= ?1"),
                    start);
  }
  // Home's balance by hand: every counted account's balance and the rows of
  // no account, less the open charges of counted cards.
  double byHandTab() {
    double tab = byHandUnassigned();
    for (const QueryRow& r :
         db().customSelect(QStringLiteral("SELECT id FROM bank_accounts WHERE is_hidden = 0 AND include_in_tab = 1")))
      tab += byHandBalance(r.text("id"));
    return tab - sqlTotal(QStringLiteral(
                     "SELECT SUM(ch.amount - COALESCE(ch.paid_amount, 0)) FROM cc_charges ch JOIN credit_cards c "
                     "ON c.id = ch.card_id WHERE ch.is_hidden = 0 AND ch.status IN ('pending', 'billed') "
                     "AND c.is_hidden = 0 AND c.include_in_tab = 1"));
  }
};

// The generator's history on its main checking account, before and after
// a bank balance is entered today through the check-in dialog: the page's
// headline, Home's balance and the dialog's expectation follow the latest
// snapshot, and the header, the ledger's check and the dialog name one
// difference, worked out by hand from the rows.
TEST_F(AccountFiguresWiring, TheLatestSnapshotIsTheBalanceAndEveryScreenStatesOneDifference) {
  for (SeedSection s : allSeedSections()) SeedDataService::generateSection(db(), s);
  SeedDataService::linkSeedLoanExpenses(db());
  const QString main =
      db().customSelect(QStringLiteral("SELECT id FROM bank_accounts WHERE name = 'Capital One Checking'"))
          .front()
          .text("id");
  ASSERT_EQ(sqlTotal(QStringLiteral("SELECT COUNT(*) FROM expenses WHERE bank_status = 'pending'")) +
                sqlTotal(QStringLiteral("SELECT COUNT(*) FROM cc_payments WHERE bank_payment_status = 'pending'")) +
                sqlTotal(QStringLiteral("SELECT COUNT(*) FROM income_periods WHERE status = 'pending'")) +
                sqlTotal(QStringLiteral("SELECT COUNT(*) FROM money_received WHERE status = 'pending'")),
            0)
      << "the hand sums leave rows waiting to post out";

  struct Row {
    QString moment;
    double byHand, header, tab, tabByHand, home;
    std::optional<double> difference, headerDifference, banner;
    double dialogExpected;
  };
  std::vector<Row> table;
  const auto read = [&](const QString& moment) {
    Row row;
    row.moment = moment;
    row.byHand = byHandBalance(main);
    row.difference = byHandDifference(main);
    std::tie(row.header, row.headerDifference) = headerFigures(main);
    row.banner = bannerFigures(main).second;
    AddBankSnapshotScreen* dialog = openCheckIn(main);
    row.dialogExpected = dialog && dialog->driftInputs() ? dialog->driftInputs()->expected : -1;
    EXPECT_FALSE(dialog && dialog->driftPanel()->isVisible()) << "no difference before a figure is typed";
    row.tab = openTransactions(4).bankTab;
    row.tabByHand = byHandTab();
    row.home = homeTab();
    return row;
  };

  const Row before = read(QStringLiteral("before"));
  const double bank = before.byHand + 1234.56;
  // The dialog, a figure typed: the difference it will state once saved.
  AddBankSnapshotScreen* dialog = openCheckIn(main);
  ASSERT_NE(dialog, nullptr);
  dialog->balanceField()->setText(QString::number(bank, 'f', 2));
  dialog->debounceTimer()->setInterval(0);
  ASSERT_TRUE(waitFor([&] { return dialog->driftResult().has_value(); }));
  pumpEvents(3);
  ASSERT_TRUE(dialog->driftPanel()->isVisible());
  const QString typedLine = dialog->driftPanel()->lineText();
  checkIn(main, bank);
  const Row after = read(QStringLiteral("after"));

  for (const Row& r : {before, after}) {
    SCOPED_TRACE(r.moment.toStdString());
    EXPECT_NEAR(r.header, r.byHand, 0.005) << "the headline is the balance from the latest snapshot";
    // What the page shows: after today's save, a new figure would replace
    // today's and is checked against it.
    EXPECT_NEAR(r.dialogExpected, r.byHand, 0.005) << "the dialog expects what the app expects";
    EXPECT_NEAR(r.tab - r.tabByHand,
                sqlTotal(QStringLiteral("SELECT SUM(ch.amount - COALESCE(ch.paid_amount, 0)) FROM cc_charges ch JOIN "
                                        "credit_cards c ON c.id = ch.card_id WHERE ch.is_hidden = 0 AND ch.status IN "
                                        "('pending', 'billed') AND c.is_hidden = 0 AND c.include_in_tab = 1")),
                0.005)
        << "Bank TAB: the counted accounts' balances and the rows of no account";
    EXPECT_NEAR(r.home, r.tabByHand, 0.005) << "Home counts the latest snapshot";
    ASSERT_TRUE(r.difference.has_value());
    ASSERT_TRUE(r.headerDifference.has_value()) << "the header states the difference";
    EXPECT_NEAR(*r.headerDifference, *r.difference, 0.005);
    ASSERT_TRUE(r.banner.has_value()) << "the ledger's check states it";
    EXPECT_NEAR(*r.banner, std::abs(*r.difference), 0.005);
  }
  EXPECT_NEAR(after.byHand, bank, 0.005) << "the bank's figure of today is the balance";
  EXPECT_NEAR(*after.difference, before.byHand - bank, 0.005) << "what the transactions said less what the bank said";
  EXPECT_NEAR(after.home - before.home, bank - before.byHand, 0.005) << "Home moves by what the figure changed";
  EXPECT_TRUE(typedLine.contains(formatCurrency(*after.difference) + QStringLiteral(" difference to check")))
      << typedLine.toStdString();

  // The table of the closing note.
  std::cout << "\n| moment | by hand (balance / difference) | header (balance / difference) | banner (to find) | "
               "dialog (expected) | Bank TAB | Home (TAB) / by hand |\n|---|---|---|---|---|---|---|\n";
  for (const Row& r : {before, after})
    std::cout << "| " << r.moment.toStdString() << " | " << formatCurrency(r.byHand).toStdString() << " / "
              << formatCurrency(*r.difference).toStdString() << " | " << formatCurrency(r.header).toStdString() << " / "
              << formatCurrency(r.headerDifference.value_or(0)).toStdString() << " | "
              << formatCurrency(r.banner.value_or(0)).toStdString() << " | "
              << formatCurrency(r.dialogExpected).toStdString() << " | " << formatCurrency(r.tab).toStdString() << " | "
              << formatCurrency(r.home).toStdString() << " / " << formatCurrency(r.tabByHand).toStdString() << " |\n";
  std::cout << "typed " << formatCurrency(bank).toStdString() << ": " << typedLine.toStdString() << "\n";
}

// A hand-made account: one snapshot, then ordinary entries: no difference
// anywhere, the balance is the estimate, and the ledger says there is
// nothing to check yet; a second figure that agrees with nothing recorded
// between says so too. Once an entry lies between two agreeing figures, the
// check says they add up.
TEST_F(AccountFiguresWiring, OrdinaryEntriesAreNoDifferenceAndAnEmptyPeriodChecksNothing) {
  NewBankAccount a;
  a.name = QStringLiteral("Everyday Checking");
  checking = addBankAccountWithSnapshot(db(), a, kChecking, walkMs(2026, 12, 1));
  IncomePeriodInput pay;
  pay.bankAccountId = checking;
  pay.incomeSource = QStringLiteral("Acme");
  pay.incomeType = QStringLiteral("salary");
  pay.gross = 50;
  pay.net = 40;
  pay.payDate = walkMs(2026, 12, 3, 12);
  incomeDao(db()).insertIncomePeriod(pay);

  const auto [shown, difference] = headerFigures(checking);
  EXPECT_NEAR(shown, kChecking + 40, 0.005);
  EXPECT_FALSE(difference.has_value()) << "entries since a snapshot are no difference";
  EXPECT_TRUE(snapshotChip().startsWith(QStringLiteral("\u2713 Snapshot"))) << snapshotChip().toStdString();
  const auto [oneSnapshot, toFind] = bannerFigures(checking);
  EXPECT_TRUE(oneSnapshot.contains(QStringLiteral("nothing to check yet"))) << oneSnapshot.toStdString();
  EXPECT_FALSE(toFind.has_value());
  AddBankSnapshotScreen* dialog = openCheckIn(checking);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->driftInputs());
  EXPECT_NEAR(dialog->driftInputs()->expected, kChecking + 40, 0.005);
  EXPECT_FALSE(dialog->driftPanel()->isVisible()) << "no difference before a figure is typed";

  // A second figure on 12/2 that agrees with nothing recorded between.
  const QString second = bankAccountsDao(db()).insertSnapshot(checking, kChecking, walkMs(2026, 12, 2));
  const auto [emptyPeriod, none] = bannerFigures(checking);
  EXPECT_TRUE(emptyPeriod.contains(QStringLiteral("nothing to check yet"))) << emptyPeriod.toStdString();
  EXPECT_FALSE(emptyPeriod.contains(QStringLiteral("add up"))) << emptyPeriod.toStdString();
  bankAccountsDao(db()).hideBankSnapshot(second);

  // The bank on 12/8 says what the paycheck explains: they add up.
  bankAccountsDao(db()).insertSnapshot(checking, kChecking + 40, walkMs(2026, 12, 8));
  const auto [checked, nothing] = bannerFigures(checking);
  EXPECT_TRUE(checked.contains(QStringLiteral("add up to the bank balance"))) << checked.toStdString();
  EXPECT_FALSE(headerFigures(checking).second.has_value());
}

// A bank figure that replaces one entered earlier today (onboarding's
// estimate, or a morning check-in after yesterday's figure) is checked
// against what the app expected at that moment: the replaced figure plus
// what was recorded since. The dialog, the header and the ledger's check
// state that one difference, worked out by hand from the kept figure.
TEST_F(AccountFiguresWiring, AFigureThatReplacesTodaysIsCheckedAgainstIt) {
  struct Case {
    const char* name;
    std::optional<double> yesterday;  // a figure of the day before
  };
  for (const Case& c : {Case{"replacing onboarding's estimate", std::nullopt}, Case{"after yesterday's figure", 1000.0}}) {
    SCOPED_TRACE(c.name);
    clock.set(walkMs(2026, 12, 9, 22, 32));
    NewBankAccount a;
    a.name = QString::fromLatin1(c.name);
    const QString id = c.yesterday ? addBankAccountWithSnapshot(db(), a, *c.yesterday, walkMs(2026, 12, 8))
                                   : addBankAccountWithSnapshot(db(), a, 950, startingSnapshotTime(nowMs()));
    if (c.yesterday) checkIn(id, 950);
    clock.set(walkMs(2026, 12, 9, 22, 40));
    expensesDao(db()).insertExpense(50, id, QStringLiteral("grocery-food"), nowMs(), QStringLiteral("Corner Market"));
    clock.set(walkMs(2026, 12, 9, 22, 50));

    // The dialog: what the app expects now, and the difference once typed.
    AddBankSnapshotScreen* dialog = openCheckIn(id);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->driftInputs());
    EXPECT_NEAR(dialog->driftInputs()->expected, 900, 0.005) << "today's figure less what was spent since";
    EXPECT_FALSE(dialog->driftPanel()->isVisible()) << "no difference before a figure is typed";
    dialog->balanceField()->setText(QStringLiteral("2400.00"));
    dialog->debounceTimer()->setInterval(0);
    ASSERT_TRUE(waitFor([&] { return dialog->driftResult().has_value(); }));
    pumpEvents(3);
    EXPECT_NEAR(dialog->driftResult()->discrepancyAmount, 1500, 0.005);
    EXPECT_TRUE(dialog->driftPanel()->isVisible());
    checkIn(id, 2400);

    // By hand: the figure replaced, kept hidden, plus the rows dated from
    // when its window opened; less the bank's new figure.
    const QueryRows kept = db().customSelect(
        QStringLiteral("SELECT balance, snapshot_date FROM bank_snapshots WHERE account_id = ?1 AND is_hidden = 1"),
        {id});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_DOUBLE_EQ(kept.front().real("balance"), 950);
    const double expectedThen = countedFrom(id, 950, kept.front().integer("snapshot_date"));
    ASSERT_NEAR(expectedThen, 900, 0.005);
    const double byHand = expectedThen - 2400;  // transactions less bank

    const auto [shown, difference] = headerFigures(id);
    EXPECT_NEAR(shown, 2400, 0.005) << "the bank's figure is the balance";
    ASSERT_TRUE(difference.has_value()) << "the header states the difference";
    EXPECT_NEAR(*difference, byHand, 0.005);
    EXPECT_TRUE(snapshotChip().startsWith(QStringLiteral("Unverified"))) << snapshotChip().toStdString();
    if (!c.yesterday) saveGalleryShot(nav.get(), QStringLiteral("replaced_figure_header"));
    const auto [text, toFind] = bannerFigures(id);
    ASSERT_TRUE(toFind.has_value()) << text.toStdString();
    EXPECT_NEAR(*toFind, std::abs(byHand), 0.005) << text.toStdString();
    EXPECT_TRUE(text.contains(formatCurrency(expectedThen))) << text.toStdString();
    // Reopened, the dialog expects today's figure now.
    dialog = openCheckIn(id);
    ASSERT_TRUE(dialog && dialog->driftInputs());
    EXPECT_NEAR(dialog->driftInputs()->expected, 2400, 0.005);
  }
}

}  // namespace
}  // namespace cw::test
