// A change of the key that opens the data, as the program wires it: the
// security upgrade's screen from its route, and the lock screen's start after
// a crash right after a re-key.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/database/daos/bank_accounts_dao.h"
#include "core/database/fidb_bundle.h"
#include "features/dashboard/ui/dashboard_screen.h"
#include "features/security/ui/security_upgrade_screen.h"
#include "features/shell/shell_tabs.h"
#include "features/shell/ui/app_shell.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

class KeyChangeWiring : public WiredAppTest {
 protected:
  // A save as a form makes it, just before the key change.
  QString saveAnAccount() {
    NewBankAccount account;
    account.name = QStringLiteral("Saved just before the key change");
    return bankAccountsDao(db()).insertAccount(account);
  }

  // The bundle alone, opened under `key`, holds the account `id`.
  bool bundleHolds(const QString& id, const QByteArray& key) {
    const QString copy = dir.file(QStringLiteral("bundle-copy-%1.db").arg(++copies));
    try {
      FidbBundle().extractDb(provider().paths().getLocalDbPath(), copy);
      AppDatabase fromBundle(openEncryptedDatabaseAtPath(key, copy));
      const bool found = bankAccountsDao(fromBundle).getAccountById(id).has_value();
      fromBundle.close();
      return found;
    } catch (const std::exception&) {
      return false;
    }
  }

  // The process dies: no lock, no checkpoint.
  void dieWithoutALock() {
    nav.reset();
    pumpEvents();
    AppSession::clear();
  }

  int copies = 0;
};

// The upgrade opened by its route: "Upgrading security..." gives way to the
// PIN page only once the re-keyed file is in the bundle, so a save made just
// before it is in a bundle under the new key that the stored key opens, and
// the recovery key alone opens it after the PIN is skipped.
TEST_F(KeyChangeWiring, TheSecurityUpgradeReportsDoneOnlyWithTheSaveBeforeItInTheBundleUnderTheNewKey) {
  const QString id = saveAnAccount();
  const QByteArray oldKey = provider().keys().loadRawMasterKey()->toByteArray();
  showNavigator(QStringLiteral("/settings/security-upgrade"));
  auto* screen = qobject_cast<SecurityUpgradeScreen*>(nav->topPage());
  ASSERT_NE(screen, nullptr);
  const QString recoveryKey = screen->recoveryKey();
  QTest::mouseClick(screen->button(QStringLiteral("upgradeWrittenDown")), Qt::LeftButton);
  QTest::keyClicks(screen->verifyField(), recoveryKey.right(4));
  QTest::keyClick(screen->verifyField(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return screen->phase() == SecurityUpgradeScreen::Phase::optionalPin; }, 20000));

  const QByteArray newKey = AppSession::current()->key()->toByteArray();
  EXPECT_NE(newKey, oldKey);
  EXPECT_EQ(provider().keys().loadRawMasterKey()->toByteArray(), newKey);
  EXPECT_FALSE(provider().keys().loadPendingMasterKey());
  EXPECT_TRUE(bundleHolds(id, newKey));

  QTest::mouseClick(screen->button(QStringLiteral("upgradeSkipPin")), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !provider().keys().hasRawMasterKey(); }));
  dieWithoutALock();
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    QFile::remove(provider().paths().getWorkingDbPath() + QLatin1String(suffix));
  ASSERT_EQ(provider().unlockWithRecoveryKey(recoveryKey), std::nullopt);
  EXPECT_TRUE(bankAccountsDao(db()).getAccountById(id).has_value());
}

// The process dies right after a re-key committed, before any bundle under
// the new key (the new key is only the pending one): the lock screen's own
// unlock opens the working file under the pending key with the last save, and
// the start's checkpoint makes the new key the stored one.
TEST_F(KeyChangeWiring, TheLockScreenOpensAFileReKeyedJustBeforeACrashAndSettlesItsKey) {
  const QString id = saveAnAccount();
  provider().markAllStepsComplete();
  const QByteArray newKey(32, '\x5a');
  provider().keys().savePendingMasterKey(SecureBytes(newKey));
  db().executor().rekey(newKey);
  dieWithoutALock();

  showNavigator(QStringLiteral("/pin-entry"));
  ASSERT_TRUE(waitFor(
      [&] {
        auto* shell = qobject_cast<AppShell*>(nav->topPage());
        auto* home = shell ? qobject_cast<DashboardScreen*>(shell->tabPage(kTabHome)) : nullptr;
        return home && home->configLoaded();
      },
      20000));
  EXPECT_EQ(AppSession::current()->key()->toByteArray(), newKey);
  EXPECT_TRUE(bankAccountsDao(db()).getAccountById(id).has_value());
  ASSERT_TRUE(waitCheckpoint());
  EXPECT_EQ(provider().keys().loadRawMasterKey()->toByteArray(), newKey);
  EXPECT_FALSE(provider().keys().loadPendingMasterKey());
  EXPECT_TRUE(bundleHolds(id, newKey));
}

}  // namespace
}  // namespace cw::test
