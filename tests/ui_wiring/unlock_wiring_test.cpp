// The lock screen as the program wires it: its unlock runs off the window's
// thread and still lands on Home with the data, and the automatic backup the
// wiring plugs in is written.
#include <QDir>
#include <QFile>
#include <QLabel>

#include "core/database/daos/bank_accounts_dao.h"
#include "features/dashboard/ui/dashboard_screen.h"
#include "features/security/ui/pin_entry_screen.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

class UnlockWiring : public WiredAppTest {};

TEST_F(UnlockWiring, TheLockScreenUnlocksIntoHomeWithItsDataAndTheAutomaticBackupAppears) {
  NewBankAccount account;
  account.name = QStringLiteral("Everyday Checking");
  account.accountTier = QStringLiteral("primary");
  account.includeInTab = true;
  const QString id = bankAccountsDao(db()).insertAccount(account);
  bankAccountsDao(db()).insertSnapshot(id, 4321.09, nowMs());
  provider().markAllStepsComplete();
  ASSERT_TRUE(waitFor(provider().lockSession()));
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

}  // namespace
}  // namespace cw::test
