// A saved copy (the bundle) that cannot be read at the unlock, as the
// program wires the lock screen: the screen says so in plain words, keeps the
// file as it is, and offers the newest automatic backup by its date or a
// backup file; the backup's restore opens the data and sets the damaged copy
// aside whole.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/database/daos/expenses_dao.h"
#include "core/database/fidb_bundle.h"
#include "features/security/ui/pin_entry_screen.h"
#include "features/security/ui/pin_recovery_sheet.h"
#include "features/shell/ui/app_shell.h"
#include "shared/widgets/pin_pad.h"
#include "core/utils/date_formatter.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace {

QByteArray damagedBytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeDamagedBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

class DamagedBundleWiring : public WiredAppTest {
 protected:
  void expense(double amount, const QString& merchant) {
    expensesDao(db()).insertExpense(amount, std::nullopt, std::nullopt, nowMs(), merchant);
  }
  QStringList merchants() {
    QStringList out;
    for (const QueryRow& r : db().customSelect(QStringLiteral("SELECT merchant FROM expenses ORDER BY merchant")))
      out << r.text("merchant");
    return out;
  }
  PinEntryScreen* lockScreen() {
    showNavigator(QStringLiteral("/pin-entry"));
    PinEntryScreen* lock = nullptr;
    waitFor([&] { return (lock = qobject_cast<PinEntryScreen*>(nav->topPage())) != nullptr; });
    return lock;
  }
  // The lock screen's way in: by itself without a PIN, else the PIN typed.
  void unlockFrom(PinEntryScreen* lock, const QString& pin) {
    if (pin.isEmpty()) return;
    ASSERT_TRUE(waitFor([&] { return lock->pinPad()->isVisible(); }, 10000));
    QTest::keyClicks(lock, pin);
    QTest::keyClick(lock, Qt::Key_Return);
  }
  bool inTheShell() {
    return waitFor([&] { return AppSession::isUnlocked() && qobject_cast<AppShell*>(nav->topPage()); }, 20000);
  }
};

TEST_F(DamagedBundleWiring, TheLockScreenSaysTheSavedCopyIsDamagedKeepsItAndRestoresTheNewestBackup) {
  enum class Damage { cutShort, byteChanged, zeroFilled, cutToNothing };
  struct Case {
    const char* damage;
    Damage how;
    QString pin;  // empty: an account without security
  };
  // The accounts without security first: a fresh account keeps the PIN of the case before.
  for (const Case& c : {Case{"cut short (not a whole archive)", Damage::cutShort, QString()},
                        // What a power cut leaves on some file systems.
                        Case{"all zeros, the same size", Damage::zeroFilled, QString()},
                        Case{"bytes changed inside (CRC error)", Damage::byteChanged, QStringLiteral("246810")},
                        Case{"cut to no bytes at all", Damage::cutToNothing, QStringLiteral("246810")}}) {
    SCOPED_TRACE(c.damage);
    provider().markAllStepsComplete();
    if (!c.pin.isEmpty()) ASSERT_FALSE(provider().replaceRawKeyWithPin(c.pin));
    for (const QString& file : provider().autoBackupFiles()) ASSERT_TRUE(QFile::remove(file));
    expense(10.00, QStringLiteral("In the backup"));
    ASSERT_TRUE(waitCheckpoint());
    startAgain();

    // The unlock's automatic backup holds the first save.
    PinEntryScreen* lock = lockScreen();
    ASSERT_NE(lock, nullptr);
    unlockFrom(lock, c.pin);
    ASSERT_TRUE(inTheShell());
    ASSERT_TRUE(waitFor([&] { return provider().autoBackupFiles().size() == 1; }, 20000));
    const QString backup = provider().autoBackupFiles().front();
    expense(20.00, QStringLiteral("Only in the damaged copy"));
    QFuture<bool> closed = provider().keeper().closeSession();
    ASSERT_TRUE(waitFor(closed));
    ASSERT_TRUE(closed.result());

    const QString bundle = provider().paths().getLocalDbPath();
    QByteArray bytes = damagedBytesOf(bundle);
    ASSERT_TRUE(bytes.startsWith("PK"));
    switch (c.how) {
      case Damage::cutShort: bytes.truncate(bytes.size() * 3 / 5); break;
      case Damage::byteChanged: bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a); break;
      case Damage::zeroFilled: bytes.fill('\0'); break;
      case Damage::cutToNothing: bytes.clear(); break;
    }
    writeDamagedBytes(bundle, bytes);
    ASSERT_FALSE(FidbBundle().isCompleteBundle(bundle));

    startAgain();
    lock = lockScreen();
    ASSERT_NE(lock, nullptr);
    unlockFrom(lock, c.pin);
    QPushButton* newest = nullptr;
    ASSERT_TRUE(waitFor([&] {
      newest = lock->findChild<QPushButton*>(QStringLiteral("pinEntryRestoreNewest"));
      return newest && newest->isVisible();
    }, 20000));
    // The backup's date, from its name ("yyyyMMdd_HHmmss_open.cwbackup").
    const qint64 madeMs =
        QDateTime::fromString(QFileInfo(backup).fileName().left(15), QStringLiteral("yyyyMMdd_HHmmss")).toMSecsSinceEpoch();
    const QString when = formatDate(madeMs) + QStringLiteral(" at ") + formatTime(madeMs);
    EXPECT_EQ(lock->problemText(),
              QStringLiteral("The saved copy of your data (%1) is damaged and cannot be opened. It is kept as it is: "
                             "nothing deletes or overwrites it. You can restore your newest automatic backup, made "
                             "%2, or a backup file.")
                  .arg(QDir::toNativeSeparators(bundle), when));
    EXPECT_FALSE(lock->problemText().contains(QStringLiteral(".fidb entry"))) << "no archive words";
    EXPECT_EQ(newest->text(), QStringLiteral("Restore the backup of ") + when);
    auto* fromFile = lock->findChild<QPushButton*>(QStringLiteral("pinEntryRestoreFile"));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_TRUE(fromFile->isVisible());
    EXPECT_FALSE(lock->pinPad()->isVisible());
    EXPECT_FALSE(AppSession::isUnlocked());
    EXPECT_EQ(damagedBytesOf(bundle), bytes) << "the damaged copy stays as it was";
    EXPECT_FALSE(QFile::exists(provider().paths().getWorkingDbPath())) << "nothing half placed";
    nav->grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/lock_screen_damaged_bundle.png"));

    // "Restore from a backup file" opens the recovery paths and their picked-file restore.
    tap(fromFile);
    PinRecoverySheet* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = nav->findChild<PinRecoverySheet*>()) && sheet->isVisible(); }));
    EXPECT_TRUE(sheet->findChild<QPushButton*>(QStringLiteral("recoveryRestoreFile"))->isVisible());
    tap(sheet->findChild<QPushButton*>(QStringLiteral("recoveryCancel")));
    pumpEvents();

    tap(newest);
    ASSERT_TRUE(inTheShell()) << lock->problemText().toStdString();
    EXPECT_EQ(merchants(), QStringList{"In the backup"});
    const QStringList aside =
        QDir(parentFolder(bundle)).entryList({QFileInfo(bundle).fileName() + QStringLiteral(".damaged-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(damagedBytesOf(joinPath(parentFolder(bundle), aside.front())), bytes) << "set aside whole";
    ASSERT_TRUE(waitCheckpoint());
    EXPECT_TRUE(FidbBundle().isCompleteBundle(bundle)) << "a whole copy of the restored data is saved";
    EXPECT_TRUE(provider().keys().hasWrappedMasterKey() == !c.pin.isEmpty()) << "the same way in as before";
    QFile::remove(joinPath(parentFolder(bundle), aside.front()));
    // The next case starts over on a fresh account.
    nav.reset();
    ASSERT_FALSE(provider().initializeAccount());
    ASSERT_TRUE(waitCheckpoint());
  }
}

}  // namespace
}  // namespace cw::test
