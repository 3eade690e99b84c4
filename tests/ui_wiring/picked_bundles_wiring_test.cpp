// Bundles the user picks to bring data over, in the screens as the program
// opens them: Settings › Sync › Import, the lock screen's "Restore from
// backup file" and the onboarding restore. Each reads the picked file off
// the window's thread (the window keeps turning meanwhile), refuses a named
// pipe or a device without opening it, and still takes a real bundle.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "core/database/daos/app_config_dao.h"
#include "core/database/fidb_bundle.h"
#include "core/database/migrations.h"
#include "core/security/recovery_key.h"
#include "core/sync/sync_service.h"
#include "features/onboarding/ui/restore_from_backup_screen.h"
#include "features/security/ui/pin_recovery_sheet.h"
#include "features/security/ui/pin_reset_screen.h"
#include "features/settings/sync_import_proof.h"
#include "features/settings/ui/sync_status_screen.h"
#include "support/held_file.h"
#include "wiring_fixture.h"

namespace cw::test {
namespace picked_bundles_wiring_test {

constexpr int kFillerMegabytes = 16;  // enough for the proof and the copies to take a while

class PickedBundlesWiring : public WiredAppTest {
 protected:
  QString working() { return provider().paths().getWorkingDbPath(); }
  QString bundle() { return provider().paths().getLocalDbPath(); }
  static QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void setMarker(const QString& value) { db().dao<AppConfigDao>().setValue(QStringLiteral("marker"), value); }
  std::optional<QString> marker() { return db().dao<AppConfigDao>().getValue(QStringLiteral("marker")); }
  // Data that make the bundle large.
  void addFiller() {
    db().customStatement(QStringLiteral("CREATE TABLE IF NOT EXISTS test_filler (b BLOB)"), {}, {});
    for (int i = 0; i < kFillerMegabytes; ++i)
      db().customStatement(QStringLiteral("INSERT INTO test_filler (b) VALUES (randomblob(1048576))"), {}, {});
  }
  // A recovery-key account with a PIN in place of the one the fixture made,
  // holding `value` and the filler; answers its recovery key.
  QString recoveryKeyAccount(const QString& value) {
    AppSession::clear();
    provider().resetApp();
    const QString key = generateRecoveryKey();
    EXPECT_EQ(provider().completeRecoverySetup(key), std::nullopt);
    setMarker(value);
    addFiller();
    EXPECT_EQ(provider().completePinSetup(QStringLiteral("123456")), std::nullopt);
    EXPECT_TRUE(waitFor(provider().keeper().checkpoint()));
    return key;
  }
  // A copy of this session's data holding `value`, as another device's
  // export would bring it, packed as a bundle.
  QString exportedBundle(const QString& value) {
    const QString copy = dir.file(QStringLiteral("other-device.db"));
    copyDatabaseFileConsistently(FileSystemPort::local(), db(), working(), copy);
    {
      WipedBytes raw{AppSession::current()->key()->toByteArray()};
      AppDatabase other(openEncryptedDatabaseAtPath(raw.bytes, copy), defaultMigration());
      other.dao<AppConfigDao>().setValue(QStringLiteral("marker"), value);
      other.close();
    }
    const QString path = dir.file(QStringLiteral("Coinwren_Backup_other.fidb"));
    FidbBundle().checkpoint(copy, path, provider().keys());
    QFile::remove(copy);
    return path;
  }
  // A named pipe nobody writes to, and a device that never ends.
  static QStringList pipeAndDevice(const HeldFile& pipe) {
    QStringList paths{pipe.path()};
#if defined(Q_OS_LINUX)
    paths << QStringLiteral("/dev/zero");
#endif
    return paths;
  }
  // Counts the turns of the window's thread while `during` holds.
  struct Turns {
    explicit Turns(std::function<bool()> during) {
      timer.setInterval(1);
      QObject::connect(&timer, &QTimer::timeout, [this, during = std::move(during)] {
        if (during()) ++count;
      });
      timer.start();
    }
    QTimer timer;
    int count = 0;
  };
};

TEST_F(PickedBundlesWiring, SyncImportRefusesAPipeOrADeviceUnopenedAndKeepsTheData) {
  setMarker(QStringLiteral("local"));
  HeldFile pipe(dir.file(QStringLiteral("held.fidb")));
  ASSERT_TRUE(pipe.made());
  showNavigator(QStringLiteral("/settings/sync"));
  auto* screen = qobject_cast<SyncStatusScreen*>(nav->topPage());
  ASSERT_NE(screen, nullptr);
  for (const QString& path : pipeAndDevice(pipe)) {
    SCOPED_TRACE(path.toStdString());
    dialogs.answer(path);
    screen->import();
    EXPECT_EQ(nextSnack(), QStringLiteral("Selected file could not be read"));
    EXPECT_FALSE(shown<QPushButton>(QStringLiteral("importConfirm"))) << "nothing to confirm";
    EXPECT_FALSE(screen->busy());
  }
  EXPECT_FALSE(pipe.release({}, 200)) << "the pipe was never opened";
  ASSERT_TRUE(AppSession::isUnlocked());
  EXPECT_EQ(marker(), QStringLiteral("local"));
}

// The picked bundle is read, extracted and proven while the window goes on
// with the session still open; only then is the working file replaced.
TEST_F(PickedBundlesWiring, SyncImportProvesALargeBundleOffTheWindowsThreadThenTakesIt) {
  setMarker(QStringLiteral("local"));
  addFiller();
  const QString picked = exportedBundle(QStringLiteral("imported"));
  ASSERT_GT(QFileInfo(picked).size(), kFillerMegabytes * 1048576LL);
  const QByteArray pickedBefore = bytesOf(picked);
  showNavigator(QStringLiteral("/settings/sync"));
  QPointer<SyncStatusScreen> screen = qobject_cast<SyncStatusScreen*>(nav->topPage());
  ASSERT_NE(screen, nullptr);
  bool finished = false;
  QObject::connect(screen, &SyncStatusScreen::importFinished, [&](bool ok) { finished = ok; });
  dialogs.answer(picked);
  screen->import();
  QPushButton* confirm = nullptr;
  ASSERT_TRUE(waitFor([&] { return (confirm = shown<QPushButton>(QStringLiteral("importConfirm"))) != nullptr; }));
  Turns beforeHandOver([&] {
    return screen && screen->busy() && AppSession::current() && !AppSession::current()->database().isClosed();
  });
  confirm->click();
  EXPECT_TRUE(screen->busy()) << "the page shows its progress, no buttons";
  EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("syncImport"))->isVisible());
  ASSERT_TRUE(waitFor([&] { return finished; }, 30000));
  EXPECT_GT(beforeHandOver.count, 0) << "the window's thread turned while the file was proven";
  EXPECT_EQ(bytesOf(picked), pickedBefore) << "the picked file is only read";
  EXPECT_FALSE(AppSession::isUnlocked()) << "the session ends after an import";
  QPushButton* ok = nullptr;
  ASSERT_TRUE(waitFor([&] { return (ok = shown<QPushButton>(QStringLiteral("importDoneOk"))) != nullptr; }));
  ok->click();
  pumpEvents();

  ASSERT_EQ(provider().unlockWithKey(provider().keys().loadRawMasterKey()), std::nullopt);
  EXPECT_EQ(marker(), QStringLiteral("imported"));
  ASSERT_TRUE(waitCheckpoint());
}

TEST_F(PickedBundlesWiring, RestoreFromBackupFileOnTheLockScreenCopiesOffTheWindowsThread) {
  const QString key = recoveryKeyAccount(QStringLiteral("mine"));
  const QString carried = dir.file(QStringLiteral("carried.fidb"));
  ASSERT_TRUE(QFile::copy(bundle(), carried));
  setMarker(QStringLiteral("changed later"));
  ASSERT_TRUE(waitFor(provider().keeper().closeSession()));
  const QByteArray bundleBefore = bytesOf(bundle());

  showNavigator(QStringLiteral("/pin-entry"));
  QWidget* forgot = nullptr;
  ASSERT_TRUE(waitFor([&] { return (forgot = shown<QWidget>(QStringLiteral("pinEntryRecovery"))) != nullptr; }));
  tap(forgot);
  QPointer<PinRecoverySheet> sheet;
  ASSERT_TRUE(waitFor([&] { return (sheet = nav->findChild<PinRecoverySheet*>()) != nullptr; }));
  pumpEvents();

  // A pipe or a device is refused before anything is copied aside.
  HeldFile pipe(dir.file(QStringLiteral("held.fidb")));
  ASSERT_TRUE(pipe.made());
  for (const QString& path : pipeAndDevice(pipe)) {
    SCOPED_TRACE(path.toStdString());
    dialogs.answer(path);
    tap(sheet->findChild<QPushButton*>(QStringLiteral("recoveryRestoreFile")));
    EXPECT_EQ(nextSnack(), PinRecoverySheet::kCopyFailed);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->busy());
  }
  EXPECT_FALSE(pipe.release({}, 200)) << "the pipe was never opened";
  EXPECT_EQ(bytesOf(bundle()), bundleBefore);
  EXPECT_FALSE(QFile::exists(bundle() + QStringLiteral(".bak")));

  // A real bundle: copied while the window goes on, and the sheet stays until it is done.
  const auto restored = [&] { return qobject_cast<PinResetScreen*>(nav->topPage()) != nullptr; };
  Turns whileCopying([&] { return sheet && sheet->busy() && !restored(); });
  dialogs.answer(carried);
  tap(sheet->findChild<QPushButton*>(QStringLiteral("recoveryRestoreFile")));
  ASSERT_TRUE(waitFor([&] { return sheet && sheet->busy(); }));
  ModalOverlay* overlay = ModalOverlay::enclosing(sheet);
  ASSERT_NE(overlay, nullptr);
  QTest::keyClick(overlay, Qt::Key_Escape);
  EXPECT_FALSE(overlay->isClosing()) << "Escape does not close the sheet while it restores";
  ASSERT_TRUE(waitFor(restored, 30000));
  EXPECT_GT(whileCopying.count, 0) << "the window's thread turned while the file was copied";
  EXPECT_EQ(bytesOf(bundle()), bytesOf(carried));
  EXPECT_EQ(bytesOf(bundle() + QStringLiteral(".bak")), bundleBefore) << "what it replaced is kept aside";

  ASSERT_EQ(provider().unlockWithRecoveryKey(key), std::nullopt);
  EXPECT_EQ(marker(), QStringLiteral("mine"));
  ASSERT_TRUE(waitCheckpoint());
}

TEST_F(PickedBundlesWiring, TheOnboardingRestoreLooksAtAPickedFileOffTheWindowsThread) {
  const QString key = recoveryKeyAccount(QStringLiteral("carried over"));
  ASSERT_TRUE(waitFor(provider().keeper().closeSession()));
  const QString carried = dir.file(QStringLiteral("carried.fidb"));
  ASSERT_TRUE(QFile::copy(bundle(), carried));
  provider().resetApp();  // a new machine

  showNavigator(QStringLiteral("/onboarding/restore"));
  QPointer<RestoreFromBackupScreen> screen = qobject_cast<RestoreFromBackupScreen*>(nav->topPage());
  ASSERT_NE(screen, nullptr);
  auto detail = [&] {
    auto* label = screen->findChild<QLabel*>(QStringLiteral("restoreFileDetail"));
    return label ? label->text() : QString();
  };
  auto* next = screen->findChild<QPushButton*>(QStringLiteral("restoreContinue"));
  HeldFile pipe(dir.file(QStringLiteral("held.cwbackup")));
  ASSERT_TRUE(pipe.made());
  for (const QString& path : pipeAndDevice(pipe)) {
    SCOPED_TRACE(path.toStdString());
    screen->takeFile(path);
    ASSERT_TRUE(waitFor([&] { return screen->pickedFile().has_value(); }));
    EXPECT_EQ(detail(), QStringLiteral("Could not read the selected file."));
    EXPECT_FALSE(next->isEnabled());
  }
  EXPECT_FALSE(pipe.release({}, 200)) << "the pipe was never opened";

  // A real bundle: what it is shows once its first bytes have been read.
  screen->takeFile(carried);
  ASSERT_TRUE(waitFor([&] { return !screen->checkingFile(); }));
  EXPECT_TRUE(detail().endsWith(QStringLiteral("  --  Backup Bundle (recovery key)"))) << detail().toStdString();
  ASSERT_TRUE(next->isEnabled());
  next->click();
  QTest::keyClicks(screen->findChild<QLineEdit*>(QStringLiteral("restoreRecoveryField")), key);
  screen->findChild<QPushButton*>(QStringLiteral("restoreSubmit"))->click();
  ASSERT_TRUE(waitFor([&] { return AppSession::isUnlocked() && nav->topPage() != screen; }, 30000));
  EXPECT_EQ(marker(), QStringLiteral("carried over"));
  ASSERT_TRUE(waitCheckpoint());
}

}  // namespace picked_bundles_wiring_test
}  // namespace cw::test
