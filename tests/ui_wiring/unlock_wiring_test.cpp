// The lock screen as the program wires it: its unlock runs off the window's
// thread and still lands on Home with the data, and the automatic backup the
// wiring plugs in is written.
#include <QDir>
#include <QFile>
#include <QLabel>

#include "core/database/daos/balance_ledger.h"
#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/fidb_bundle.h"
#include "core/database/sqlcipher_connection.h"
#include "core/utils/hex_utils.h"
#include "core/security/recovery_key.h"
#include "features/dashboard/ui/dashboard_screen.h"
#include "features/security/ui/pin_entry_screen.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "core/utils/currency_formatter.h"
#include "home_after_unlock.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

class UnlockWiring : public WiredAppTest {
 protected:
  // One card, paid by a statement payment a month for two years: 24 payments over 240 charges.
  void cardPaidForTwoYears() {
    db().customStatement(QStringLiteral("INSERT INTO credit_cards (id, name, last_modified) VALUES ('old', 'Old Card', 1)"));
    for (int m = 0; m < 24; ++m) {
      const qint64 day = 1'600'000'000'000LL + qint64(m) * 30 * 86'400'000LL;
      db().customStatement(QStringLiteral("INSERT INTO cc_payments (id, card_id, amount, payment_date, all_cleared, "
                                          "bank_payment_status, last_modified) VALUES (?1, 'old', 55, ?2, 1, "
                                          "'confirmed', 1)"),
                           {QStringLiteral("p%1").arg(m), day + 25 * 86'400'000LL});
      for (int i = 0; i < 10; ++i)
        db().customStatement(QStringLiteral("INSERT INTO cc_charges (id, card_id, merchant, amount, charge_date, "
                                            "status, payment_id, paid_amount, currency, last_modified) VALUES (?1, "
                                            "'old', 'Shop', 5.5, ?2, 'paid', ?3, 5.5, 'USD', 1)"),
                             {QStringLiteral("c%1-%2").arg(m).arg(i), day + i * 86'400'000LL, QStringLiteral("p%1").arg(m)});
    }
  }
  // The lock screen's unlock as the lock screen calls it; the statements of the session's open.
  int unlockedStatements() {
    QFuture<std::optional<QString>> answer = provider().unlockWithKeyInBackground(provider().keys().loadRawMasterKey());
    int statements = -1;
    answer.then(qApp, [&](std::optional<QString> failed) {
      if (!failed) statements = db().statementCount();
    });
    EXPECT_TRUE(waitFor([&] { return statements >= 0; }, 20000));
    return statements;
  }
  // The bundle rewritten with the same data as an earlier build stored them (no placements table yet).
  void bundleAsAnEarlierBuildWroteIt() {
    const QString bundle = provider().paths().getLocalDbPath();
    const QString plain = dir.file(QStringLiteral("older.db"));
    QFile::remove(plain);
    FidbBundle().extractDb(bundle, plain);
    {
      const QString key = bytesToHex(provider().keys().loadRawMasterKey()->toByteArray());
      std::unique_ptr<SqlCipherConnection> raw = SqlCipherConnection::open(plain, key.toLatin1(), false);
      raw->execute(QStringLiteral("DROP TABLE cc_payment_placements"));
      raw->execute(QStringLiteral("PRAGMA user_version = 24"));
      raw->close();
    }
    FidbBundle().checkpoint(plain, bundle, provider().keys());
  }
  // The card's two years unlocked from a current file (the statements of
  // that open, -1 when it failed), then the bundle rewritten as an earlier
  // build wrote it, locked.
  int statementsOfACurrentFileThenAnOlderBundle() {
    provider().markAllStepsComplete();
    cardPaidForTwoYears();
    if (!waitFor(provider().keeper().closeSession())) return -1;
    const int current = unlockedStatements();
    if (current < 0 || !waitFor(provider().keeper().closeSession())) return -1;
    bundleAsAnEarlierBuildWroteIt();
    return current;
  }
  // Every charge placed by its own payment, as the rows say.
  void expectEveryChargePlaced() {
    const QueryRows placed = db().customSelect(QStringLiteral(
        "SELECT COUNT(*), COALESCE(SUM(p.amount), 0) FROM cc_payment_placements p JOIN cc_charges c ON c.id = "
        "p.charge_id WHERE p.is_hidden = 0 AND p.payment_id = c.payment_id"));
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed.front().at(0).toInteger(), 240);
    EXPECT_NEAR(placed.front().at(1).toReal(), 240 * 5.5, 1e-9);
  }
};

TEST_F(UnlockWiring, TheLockScreenUnlocksIntoHomeWithItsDataAndTheAutomaticBackupAppears) {
  NewBankAccount account;
  account.name = QStringLiteral("Everyday Checking");
  account.accountTier = QStringLiteral("primary");
  account.includeInTab = true;
  const QString id = bankAccountsDao(db()).insertAccount(account);
  bankAccountsDao(db()).insertSnapshot(id, 4321.09, nowMs());
  provider().markAllStepsComplete();
  ASSERT_TRUE(waitFor(provider().keeper().closeSession()));
  ASSERT_FALSE(AppSession::isUnlocked());
  ASSERT_FALSE(QFile::exists(provider().paths().getWorkingDbPath())) << "the unlock has to extract the bundle";
  for (const QString& file : provider().autoBackupFiles()) ASSERT_TRUE(QFile::remove(file));

  // An account without security: the lock screen unlocks by itself.
  showNavigator(QStringLiteral("/pin-entry"));
  AppShell* shell = nullptr;
  DashboardScreen* home = nullptr;
  ASSERT_TRUE(waitFor(
      [&] {
        shell = qobject_cast<AppShell*>(nav->topPage());
        home = shell ? qobject_cast<DashboardScreen*>(shell->tabPage(kTabHome)) : nullptr;
        return home && home->configLoaded();
      },
      20000));
  ASSERT_TRUE(AppSession::isUnlocked());
  EXPECT_EQ(bankAccountsDao(db()).getAccountById(id)->name, QStringLiteral("Everyday Checking"));
  // Home shows the balance the account holds.
  EXPECT_TRUE(waitFor(
      [&] {
        auto* amount = home->findChild<QLabel*>(QStringLiteral("tabAmount"));
        return amount && amount->text() == QStringLiteral("$4,321.09");
      },
      10000));

  EXPECT_TRUE(waitFor([&] { return provider().autoBackupFiles().size() == 1; }, 20000));
  const QStringList backups = provider().autoBackupFiles();
  ASSERT_EQ(backups.size(), 1);
  QFile backup(backups.front());
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  EXPECT_GT(backup.size(), 0);
  EXPECT_FALSE(backup.readAll().contains("Everyday Checking")) << "the backup is sealed";
  // The first start's beta notice says when that backup is made.
  QLabel* notice = nullptr;
  ASSERT_TRUE(waitFor([&] { return (notice = nav->findChild<QLabel*>(QStringLiteral("betaText"))) != nullptr; }));
  EXPECT_TRUE(notice->text().contains(QStringLiteral("Backups are saved automatically each time you unlock the app.")))
      << notice->text().toStdString();
}

// The lock screen's unlock reads the balances' rows on its worker, next to
// placing the working file: Home's balance comes without the window's thread
// reading any table whole, equals the balance read from the rows, and
// follows a later write row by row.
TEST_F(UnlockWiring, HomesBalanceAfterTheLockScreenComesFromRowsTheUnlockReadAhead) {
  NewBankAccount account;
  account.name = QStringLiteral("Checking");
  const QString id = bankAccountsDao(db()).insertAccount(account);
  bankAccountsDao(db()).insertSnapshot(id, 2500.25, nowMs() - 30 * 86'400'000LL);
  NewCreditCard card;
  card.name = QStringLiteral("Card");
  NewCcCharge charge;
  charge.cardId = creditCardsDao(db()).insertCard(card);
  charge.amount = 41.41;
  charge.chargeDate = nowMs();
  charge.merchant = QStringLiteral("Store");
  creditCardsDao(db()).insertCharge(charge);
  for (int i = 0; i < 40; ++i)
    expensesDao(db()).insertExpense(3.07 + i, id, std::nullopt, nowMs() - i * 3'600'000LL, QStringLiteral("Shop"));
  provider().markAllStepsComplete();
  ASSERT_TRUE(waitFor(provider().keeper().closeSession()));

  showNavigator(QStringLiteral("/pin-entry"));
  DashboardScreen* home = nullptr;
  ASSERT_TRUE(waitFor(
      [&] {
        auto* shell = qobject_cast<AppShell*>(nav->topPage());
        home = shell ? qobject_cast<DashboardScreen*>(shell->tabPage(kTabHome)) : nullptr;
        return home && home->configLoaded();
      },
      20000));
  const auto shows = [&](double tab) {
    auto* amount = home->findChild<QLabel*>(QStringLiteral("tabAmount"));
    return amount && amount->text() == formatCurrency(tab);
  };
  const double expected = balanceDao(db()).trueAvailableBalanceFromRows();
  EXPECT_NEAR(expected, 2500.25 - (40 * 3.07 + 780) - 41.41, 1e-9);
  EXPECT_TRUE(waitFor([&] { return shows(expected); }, 10000));
  const BalanceLedger& ledger = db().dao<BalanceLedger>();
  EXPECT_EQ(ledger.tableLoads(), 0) << "the window's thread read the rows itself";
  EXPECT_FALSE(ledger.holdsPreload()) << "the rows read ahead were taken";

  expensesDao(db()).insertExpense(100, id, std::nullopt, nowMs(), QStringLiteral("After unlock"));
  EXPECT_TRUE(waitFor([&] { return shows(expected - 100); }, 10000));
  EXPECT_EQ(balanceDao(db()).trueAvailableBalance(), balanceDao(db()).trueAvailableBalanceFromRows());
  EXPECT_EQ(ledger.tableLoads(), 0);
}

// After the lock screen's unlock, the estimates the account screens listen
// to follow an account's rename and a check-in from what the ledger keeps:
// neither write has the accounts read whole, and each list delivered is what
// a connection that keeps nothing reads.
TEST_F(UnlockWiring, TheEstimatesAfterAnAccountEditAndACheckInAreAFreshReadsWithoutReadingTheAccountsWhole) {
  NewBankAccount account;
  account.name = QStringLiteral("Checking");
  const QString id = bankAccountsDao(db()).insertAccount(account);
  bankAccountsDao(db()).insertSnapshot(id, 1800.0, nowMs() - 5 * 86'400'000LL);
  for (int i = 0; i < 12; ++i)
    expensesDao(db()).insertExpense(4.5 + i, id, std::nullopt, nowMs() - i * 3'600'000LL, QStringLiteral("Shop"));
  provider().markAllStepsComplete();
  ASSERT_TRUE(waitFor(provider().keeper().closeSession()));
  showNavigator(QStringLiteral("/pin-entry"));
  ASSERT_NE(homeAfterUnlock(*nav), nullptr);
  std::vector<AccountEstimatedBalance> heard;
  EstimatedBalancesListener listener = balanceDao(db()).watchAccountEstimatedBalances()->listen(
      [&](const std::vector<AccountEstimatedBalance>& list) { heard = list; });
  ASSERT_TRUE(waitFor([&] { return heard.size() == 1; }));
  const BalanceLedger& ledger = db().dao<BalanceLedger>();
  const int loads = ledger.accountLoads();
  const auto freshRead = [&] {
    AppDatabase fresh(openEncryptedDatabaseAtPath(provider().keys().loadRawMasterKey()->toByteArray(),
                                                  provider().paths().getWorkingDbPath()));
    return balanceDao(fresh).estimatedBalances();
  };

  BankAccountsDao& accounts = bankAccountsDao(db());
  BankAccountFields renamed;
  renamed.name = QStringLiteral("Everyday Checking");
  accounts.updateAccount(id, accounts.updateKeepingUnshown(id, renamed));
  ASSERT_TRUE(waitFor([&] { return heard.size() == 1 && heard.front().account.name == renamed.name; }));
  EXPECT_EQ(heard, freshRead());
  accounts.insertOrUpsertTodaySnapshot(id, nowMs(), 1700.0);
  ASSERT_TRUE(waitFor([&] { return heard.size() == 1 && heard.front().account.lastBalance == 1700.0; }));
  EXPECT_EQ(heard, freshRead());
  EXPECT_EQ(ledger.accountLoads(), loads) << "the accounts were read whole again";
}

// The unlocks that do not go through the lock screen's PIN read the
// balances' rows on their worker too: the recovery key's unlock (a forgotten
// PIN) and the onboarding restore from a bundle; the first balance after
// them reads no table on the window's thread.
TEST_F(UnlockWiring, TheRecoveryKeyUnlockAndTheBundleRestoreReadTheBalancesRowsOnTheirWorker) {
  const QString recoveryKey = generateRecoveryKey();
  ASSERT_EQ(provider().completeRecoverySetup(recoveryKey), std::nullopt);
  NewBankAccount account;
  account.name = QStringLiteral("Checking");
  const QString id = bankAccountsDao(db()).insertAccount(account);
  bankAccountsDao(db()).insertSnapshot(id, 812.5, nowMs() - 2 * 86'400'000LL);  // before every expense
  for (int i = 0; i < 30; ++i)
    expensesDao(db()).insertExpense(2.25, id, std::nullopt, nowMs() - i * 3'600'000LL, QStringLiteral("Shop"));
  const double expected = 812.5 - 30 * 2.25;
  ASSERT_TRUE(waitFor(provider().keeper().closeSession()));

  QFuture<std::optional<QString>> unlocked = provider().unlockWithRecoveryKeyInBackground(recoveryKey);
  ASSERT_TRUE(waitFor([&] { return unlocked.isFinished(); }, 20000));
  ASSERT_EQ(unlocked.result(), std::nullopt);
  EXPECT_NEAR(balanceDao(db()).trueAvailableBalance(), expected, 1e-9);
  EXPECT_EQ(db().dao<BalanceLedger>().tableLoads(), 0) << "the recovery key's unlock read no rows ahead";
  ASSERT_TRUE(waitCheckpoint());

  // The bundle restored into a fresh machine's onboarding.
  const QString picked = dir.file(QStringLiteral("picked.fidb"));
  ASSERT_TRUE(QFile::copy(provider().paths().getLocalDbPath(), picked));
  ASSERT_TRUE(waitFor(provider().keeper().closeSession()));
  QFuture<std::optional<QString>> restored = provider().restoreFromBackupInBackground(picked, recoveryKey);
  ASSERT_TRUE(waitFor([&] { return restored.isFinished(); }, 20000));
  ASSERT_EQ(restored.result(), std::nullopt);
  EXPECT_NEAR(balanceDao(db()).trueAvailableBalance(), expected, 1e-9);
  EXPECT_EQ(db().dao<BalanceLedger>().tableLoads(), 0) << "the restore read no rows ahead";
}

// The first unlock of a file an earlier build wrote (no placements table
// yet): the lock screen's unlock brings it up to date on its worker, beside
// the file's placing and the balances' rows, so the session's open on the
// window's thread runs none of the upgrade (it issues as many statements as
// the open of the same file already current) and the first balance reads no
// table; every payment's placements are there, as the rows say.
TEST_F(UnlockWiring, TheUpgradeOfAnOlderFileRunsOnTheUnlocksWorker) {
  const int current = statementsOfACurrentFileThenAnOlderBundle();
  ASSERT_GE(current, 0);
  const int older = unlockedStatements();
  ASSERT_GE(older, 0);
  EXPECT_LT(older, current + 50) << "the upgrade's " << 240 << " placements were written on the window's thread";
  EXPECT_NEAR(balanceDao(db()).trueAvailableBalance(), balanceDao(db()).trueAvailableBalanceFromRows(), 1e-9);
  EXPECT_EQ(db().dao<BalanceLedger>().tableLoads(), 0) << "the rows were read ahead of the upgraded file";
  expectEveryChargePlaced();
}

// The same older bundle behind a working file a crash tore (it does not
// open): the unlock's second chance takes the bundle's copy, and its upgrade
// runs on the unlock's worker too, never in the open on the window's thread.
// The torn file is kept aside and named to the user.
TEST_F(UnlockWiring, TheSecondChanceFromAnOlderBundleIsUpgradedOnTheUnlocksWorker) {
  const int current = statementsOfACurrentFileThenAnOlderBundle();
  ASSERT_GE(current, 0);
  // The crash: the working file left half written.
  const QString working = provider().paths().getWorkingDbPath();
  {
    QFile torn(working);
    ASSERT_TRUE(torn.open(QIODevice::WriteOnly | QIODevice::Truncate));
    torn.write(QByteArray(64 * 1024, '\x5a'));
  }
  const int older = unlockedStatements();
  ASSERT_GE(older, 0);
  EXPECT_LT(older, current + 50) << "the second chance's upgrade ran on the window's thread";
  EXPECT_EQ(db().dao<BalanceLedger>().tableLoads(), 0) << "the rows were read ahead of the bundle's copy";
  expectEveryChargePlaced();
  const std::optional<DataKeeper::SetAside> aside = provider().keeper().takeSetAside();
  ASSERT_TRUE(aside.has_value()) << "the torn file is named to the user";
  EXPECT_EQ(QFile(aside->asidePath).size(), 64 * 1024) << "kept as it was";
}

}  // namespace
}  // namespace cw::test
