/*
 * Covers the ways back into an account without its PIN: the recovery key, a chosen backup file, an
 * automatic backup, a message to support and, last, deleting everything. The fixture connects
 * three sets of services to one provider. The reset screen goes on to a real PIN setup screen,
 * while routes asked for by the sheet are only recorded, so after a file restore the test opens
 * the reset screen itself. A marker value tells whose data is open, and byte comparisons show
 * which copies were kept.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>

#include "core/update/service_endpoints.h"
#include "core/app_session.h"
#include "core/database/app_database.h"
#include "core/database/daos/app_config_dao.h"
#include "core/security/app_secure_storage.h"
#include "core/security/recovery_key.h"
#include "features/export/auto_backup_service.h"
#include "features/security/ui/pin_recovery_sheet.h"
#include "features/security/ui/pin_reset_screen.h"
#include "features/security/ui/pin_setup_screen.h"
#include "onboarding/onboarding_fixture.h"
#include "platform/biometric_support.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "platform/gui/launcher.h"
#include "shared/widgets/error_snackbar.h"
#include "shared/widgets/modal_overlay.h"
#include "shared/widgets/theme.h"
#include "support/temp_dir.h"
#include "ui_security/security_ui_support.h"

namespace cw::test {
namespace {

// Shares one window between the sheet, the reset screen and the PIN setup, as the sheet's
// snackbars and overlays are looked up on that window.
class Recovery : public OnboardingTest {
 protected:
  Recovery() {
    applyTheme(*qApp);
    window.resize(1280, 800);
    window.show();
    setup = pinSetupServicesFor(provider, store, biometrics, {});
    setup.replaceAll = [this](const QString& route, const QVariant&) { routed = route; };
    resetServices = pinResetServicesFor(provider, {});
    // Taken out before the member is replaced, so the wrapper reaches the real unlock while
    // counting the calls.
    auto unlock = resetServices.unlockWithRecoveryKey;
    resetServices.unlockWithRecoveryKey = [this, unlock](const QString& key) {
      ++unlockCalls;
      return unlock(key);
    };
    // The next screen goes on the same window. The old one is hidden, not deleted, so a test can
    // still read its key field afterwards.
    resetServices.openPinSetup = [this](QWidget* screen) {
      pinSetup = new Step3PinSetupScreen(setup, false, true, &window);
      pinSetup->resize(window.size());
      pinSetup->show();
      screen->hide();
    };
    recovery = pinRecoveryServicesFor(provider, dialogs, launcher);
    // pushed collects the routes opened on top, routed holds the latest one that replaces
    // everything.
    recovery.pushRoute = [this](const QString& route) { pushed.append(route); };
    recovery.replaceAll = [this](const QString& route) { routed = route; };
  }

  // A locked account with a PIN and one marked value; answers its key.
  QString lockedAccount(const QString& marker) {
    // EXPECT and not ASSERT, because this function returns a value and ASSERT can only leave a
    // void one.
    const QString key = generateRecoveryKey();
    EXPECT_EQ(provider.completeRecoverySetup(key), std::nullopt);
    // Needs the session that the setup left open, so it is written before the account is closed.
    AppSession::current()->database().dao<AppConfigDao>().setValue("marker", marker);
    EXPECT_EQ(provider.completePinSetup("123456"), std::nullopt);
    wait(provider.keeper().closeSession());
    EXPECT_FALSE(AppSession::isUnlocked());
    return key;
  }

  // Reads the open session's database, unlike storedSalt(), which goes to the store and also works
  // while the account is locked.
  std::optional<QString> marker() {
    return AppSession::current()->database().dao<AppConfigDao>().getValue("marker");
  }
  std::optional<QString> storedSalt() { return AppSecureStorage(store).read(SecureKey::recoverySalt); }

  // Each call makes a new screen as a child of the window; resetScreen points to the latest.
  PinResetScreen* showReset() {
    resetScreen = new PinResetScreen(resetServices, &window);
    resetScreen->resize(window.size());
    resetScreen->show();
    pumpEvents();
    return resetScreen;
  }
  void typeKeyAndUnlock(const QString& key) {
    // A refused key stays in the field, and typing would add to it.
    resetScreen->keyField()->clear();
    QTest::keyClicks(resetScreen->keyField(), key);
    QTest::mouseClick(resetScreen->unlockButton(), Qt::LeftButton);
    // Success is recognised by the PIN setup screen, failure by the end of the busy state; either
    // one ends the wait.
    ASSERT_TRUE(waitFor([&] { return !resetScreen->busy() || pinSetup; }));
  }

  PinRecoverySheet* openSheet() {
    // The callback counts successful unlocks made from the sheet itself, without the reset screen.
    ModalOverlay* overlay = PinRecoverySheet::show(&window, recovery, false, {}, [this] { ++unlockedCallbacks; });
    pumpEvents();
    return static_cast<PinRecoverySheet*>(overlay->content());
  }
  QPushButton* sheetButton(PinRecoverySheet* sheet, const char* name) { return sheet->findChild<QPushButton*>(name); }

  QWidget window;
  FakeBiometricSupport biometrics{false};
  ScriptedFileDialogs dialogs;
  RecordingLauncher launcher;
  PinSetupServices setup;
  PinResetServices resetServices;
  PinRecoveryServices recovery;
  // QPointers turn null when the widget is deleted, so "no PIN setup yet" can be tested as a null
  // pointer.
  QPointer<PinResetScreen> resetScreen;
  QPointer<Step3PinSetupScreen> pinSetup;
  QStringList pushed;
  QString routed;
  int unlockCalls = 0;
  int unlockedCallbacks = 0;
};

TEST_F(Recovery, RecoveryKeyUnlocksAndSetsANewPin) {
  const QString key = lockedAccount("mine");
  // The recovery key has to work in spite of a running PIN lockout, and the lockout has to be gone
  // once the new PIN is set.
  for (int i = 0; i < 5; ++i) PinLockout(store).recordFailure();
  showReset();
  EXPECT_EQ(resetScreen->findChild<QLabel*>("pageTitle")->text(), "Unlock with Recovery Key");

  // An empty field is answered on the screen: the unlock service is not called.
  QTest::mouseClick(resetScreen->unlockButton(), Qt::LeftButton);
  EXPECT_EQ(resetScreen->errorText(), PinResetScreen::kEmptyKey);
  EXPECT_EQ(unlockCalls, 0);

  // A wrong key: the one failure text, the key stays for correction.
  QString wrong = key;
  // Turns a leading A into B and anything else into A. The result is sure to differ from the key
  // and keeps its length and dashes.
  wrong[0] = wrong[0] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
  typeKeyAndUnlock(wrong);
  EXPECT_EQ(resetScreen->errorText(), PinResetScreen::kUnlockFailed);
  EXPECT_EQ(resetScreen->keyField()->text(), wrong);
  EXPECT_FALSE(AppSession::isUnlocked());

  // Typed without dashes and in lower case, the field groups it.
  typeKeyAndUnlock(QString(key).remove('-').toLower());
  ASSERT_TRUE(waitFor([&] { return !pinSetup.isNull(); }));
  EXPECT_EQ(resetScreen->keyField()->text(), key);
  EXPECT_TRUE(AppSession::isUnlocked());
  EXPECT_EQ(marker(), "mine");
  EXPECT_EQ(pinSetup->findChild<QLabel*>("pageTitle")->text(), "Set a New PIN");

  enterPin(pinSetup->enterPad(), "86420864");
  enterPin(pinSetup->confirmPad(), "86420864");
  ASSERT_TRUE(waitFor([&] { return !routed.isEmpty(); }));
  EXPECT_EQ(routed, "/onboarding/financial-situation");
  EXPECT_EQ(PinLockout(store).remainingSeconds(), 0);

  wait(provider.keeper().closeSession());
  // The old PIN must be refused as incorrect, which shows that the new one replaced it and was not
  // added beside it.
  EXPECT_EQ(provider.unlock("123456"), OnboardingProvider::kIncorrectPin);
  EXPECT_EQ(provider.unlock("86420864"), std::nullopt);
  EXPECT_EQ(marker(), "mine");
}

TEST_F(Recovery, WrongBackupFileThenTheRightOneKeepsEveryGoodCopy) {
  // Another account's bundle: the wrong file.
  const QString wrongFile = dir.file("someone-else.fidb");
  {
    // The other account gets its own folders, store and preferences, so nothing of it can mix with
    // the fixture's. The directory comes first and is therefore removed last, after the provider
    // that works in it.
    TempDir otherDir;
    RootedKnownFolders otherFolders(otherDir.path());
    InMemorySecureStorage otherStore;
    InMemoryPreferences otherPrefs;
    OnboardingProvider other({otherStore, otherPrefs, otherFolders, fs}, options());
    ASSERT_EQ(other.completeRecoverySetup(generateRecoveryKey()), std::nullopt);
    // Closed before its bundle is copied, so no session is at work on the file.
    wait(other.keeper().closeSession());
    ASSERT_TRUE(QFile::copy(other.paths().getLocalDbPath(), wrongFile));
  }
  const QString key = lockedAccount("mine");
  const QString rightFile = dir.file("my-export.fidb");
  ASSERT_TRUE(QFile::copy(bundlePath(), rightFile));
  // The original bytes and the salt are noted before the first restore, to compare with after each
  // step.
  const QByteArray original = bytesOf(bundlePath());
  const auto salt = storedSalt();
  ASSERT_TRUE(salt);

  // The wrong file: restored, then the unlock fails and the salt stays.
  dialogs.answer(wrongFile);
  PinRecoverySheet* sheet = openSheet();
  QTest::mouseClick(sheetButton(sheet, "recoveryRestoreFile"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !pushed.isEmpty(); }));
  EXPECT_EQ(pushed, QStringList{"/pin-reset"});
  EXPECT_TRUE(ModalOverlay::openOverlays(&window).isEmpty()) << "the sheet closed";
  EXPECT_EQ(bytesOf(bundlePath() + ".bak"), original);
  EXPECT_EQ(storedSalt(), salt) << "nothing is stored before an unlock worked";
  showReset();
  // The key is the right one for this account, but the restored bundle belongs to another, so the
  // unlock has to fail.
  typeKeyAndUnlock(key);
  EXPECT_EQ(resetScreen->errorText(), PinResetScreen::kUnlockFailed);
  EXPECT_EQ(storedSalt(), salt);
  // Deleted so that the second round starts on a fresh screen with an empty field.
  delete resetScreen;

  // The right file: the first copy aside is not overwritten.
  pushed.clear();
  dialogs.answer(rightFile);
  sheet = openSheet();
  QTest::mouseClick(sheetButton(sheet, "recoveryRestoreFile"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !pushed.isEmpty(); }));
  EXPECT_EQ(bytesOf(bundlePath() + ".bak"), original);
  // At the second restore the bundle in place was the wrong file, so that is what goes to
  // ".bak.2", while ".bak" keeps the original.
  EXPECT_EQ(bytesOf(bundlePath() + ".bak.2"), bytesOf(wrongFile));
  EXPECT_TRUE(QFile::exists(workingPath() + ".bak")) << "the wrong file's database, kept aside";
  showReset();
  typeKeyAndUnlock(key);
  ASSERT_TRUE(waitFor([&] { return !pinSetup.isNull(); }));
  // The account's own marker shows that the right data is open after both restores.
  EXPECT_EQ(marker(), "mine");
  EXPECT_EQ(storedSalt(), salt);
}

TEST_F(Recovery, FileCopyFailureKeepsTheSheetAndTellsTheUser) {
  lockedAccount("mine");
  const QByteArray original = bytesOf(bundlePath());
  // Fails in the call itself, before a file is touched, so the bundle must stay as it was.
  recovery.restoreFile = [](const QString&) -> QFuture<void> { throw FileSystemError("disk full"); };
  dialogs.answer(dir.file("whatever.fidb"));
  PinRecoverySheet* sheet = openSheet();
  QTest::mouseClick(sheetButton(sheet, "recoveryRestoreFile"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return Snackbar::current(&window) != nullptr; }));
  EXPECT_EQ(Snackbar::current(&window)->text(), PinRecoverySheet::kCopyFailed);
  EXPECT_FALSE(sheet->busy());
  // The button has its normal text back, so another try is possible on the same sheet.
  EXPECT_EQ(sheetButton(sheet, "recoveryRestoreFile")->text(), "Restore from backup file");
  EXPECT_TRUE(pushed.isEmpty());
  EXPECT_EQ(bytesOf(bundlePath()), original);

  // Cancelling the dialog changes nothing either.
  dialogs.cancelNext();
  QTest::mouseClick(sheetButton(sheet, "recoveryRestoreFile"), Qt::LeftButton);
  pumpEvents();
  EXPECT_FALSE(sheet->busy());
}

// "Restore from auto-backup": the key's stretching, the backup's import, its
// placement and the unlock run off the window's thread while the sheet
// stays, busy, and the window keeps turning; then the session opens on the
// backup's data. A wrong key says so and leaves the sheet to try again.
TEST_F(Recovery, AutoRestoreRunsOffTheWindowsThreadWhileTheSheetIsBusy) {
  const QString key = generateRecoveryKey();
  ASSERT_EQ(provider.completeRecoverySetup(key), std::nullopt);
  AppDatabase& db = AppSession::current()->database();
  // Asks for the current session on each call, so the same lambda can be used after the restore
  // has opened a new one.
  const auto institutions = [] {
    return AppSession::current()->database().customSelect("SELECT id FROM financial_institutions WHERE id = 'inst-auto'").size();
  };
  // The row is inserted, backed up and then deleted, so the backup is the only place that still
  // has it. Finding it at the end proves that the backup's data was opened.
  db.customStatement("INSERT INTO financial_institutions (id, name, primary_color, secondary_color, last_modified) "
                     "VALUES ('inst-auto', 'Auto Bank', '#111111', '#222222', 1)");
  AutoBackupService(provider.paths().getPrimaryDbDirectory(), folders, provider.keys(), 10)
      .run(db, *AppSession::current()->key());
  db.customStatement("DELETE FROM financial_institutions WHERE id = 'inst-auto'");
  ASSERT_EQ(provider.completePinSetup("123456"), std::nullopt);
  wait(provider.keeper().closeSession());
  ASSERT_FALSE(AppSession::isUnlocked());
  // Where the restored file is read to be put in place.
  std::atomic<int> placedOnWorker{0}, placedHere{0};
  // Fires before each file is opened for reading. The name filter leaves just the restored file,
  // and the comparison with the application's thread decides which counter goes up.
  fs.beforeOpenRead = [&](const QString& path) {
    if (!path.endsWith("cw_auto_restore.db")) return;
    (QThread::currentThread() == qApp->thread() ? placedHere : placedOnWorker)++;
  };

  PinRecoverySheet* sheet = openSheet();
  // The sheet may learn about the backups after it is shown, so this waits before using the
  // button.
  ASSERT_TRUE(waitFor([&] { return sheet->hasAutoBackups(); }));
  // Returns right after the click that starts the restore and does not wait for its end, so that a
  // caller can look at the busy sheet.
  auto restoreWith = [&](const QString& typed) {
    QTest::mouseClick(sheetButton(sheet, "recoveryAutoRestore"), Qt::LeftButton);
    QLineEdit* field = nullptr;
    // Searched from the window, as the key prompt is a dialog of its own. The assignment inside
    // the condition keeps the field for the typing below.
    ASSERT_TRUE(waitFor([&] { return (field = window.findChild<QLineEdit*>("autoRestoreKey")) != nullptr; }));
    QTest::keyClicks(field, typed);
    QTest::mouseClick(window.findChild<QPushButton*>("autoRestoreRestore"), Qt::LeftButton);
  };

  QString wrong = key;
  wrong[0] = wrong[0] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
  restoreWith(wrong);
  // Given more time than the other waits, since stretching the key is slow on purpose.
  ASSERT_TRUE(waitFor([&] { return Snackbar::current(&window) != nullptr; }, 20000));
  EXPECT_TRUE(Snackbar::current(&window)->text().startsWith("Auto-restore failed: Backup file is invalid or corrupted: "))
      << Snackbar::current(&window)->text().toStdString();
  EXPECT_FALSE(sheet->busy());
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_EQ(unlockedCallbacks, 0);
  pumpEvents();

  int turnsWhileBusy = 0;
  QTimer turns;
  turns.setInterval(1);
  // A timer fires only while the event loop runs. Each tick counted here therefore shows that the
  // window was responsive at a moment when the sheet was open and busy.
  QObject::connect(&turns, &QTimer::timeout, [&] {
    if (ModalOverlay::openOverlays(&window).isEmpty()) return;
    if (auto* open = window.findChild<PinRecoverySheet*>(); open && open->busy()) ++turnsWhileBusy;
  });
  turns.start();
  restoreWith(key);
  // Checked without a wait: the sheet has to be busy as soon as the click returns.
  EXPECT_TRUE(sheet->busy());
  EXPECT_EQ(sheetButton(sheet, "recoveryAutoRestore")->text(), "Restoring...");
  EXPECT_FALSE(sheetButton(sheet, "recoveryCancel")->isEnabled());
  window.grab().save(QStringLiteral(COINWREN_TEST_OUTPUT_DIR "/auto_restore_busy.png"));
  ASSERT_TRUE(waitFor([&] { return unlockedCallbacks == 1; }, 30000));
  turns.stop();
  EXPECT_GT(turnsWhileBusy, 0) << "the window turned while the backup was restored";
  // The counters were not reset after the wrong key, so one read in total means that the failed
  // attempt never got as far as placing a file.
  EXPECT_EQ(placedOnWorker.load(), 1) << "the restored file is put in place on a worker";
  EXPECT_EQ(placedHere.load(), 0);
  EXPECT_TRUE(AppSession::isUnlocked());
  EXPECT_EQ(institutions(), 1u) << "the backup's data are open";
  EXPECT_FALSE(provider.restoreRunning());
  EXPECT_TRUE(ModalOverlay::openOverlays(&window).isEmpty()) << "the sheet closed";
  // The hook refers to local counters but sits in the fixture's file system, which lives longer,
  // so it is taken out before the test ends.
  fs.beforeOpenRead = {};
  waitCheckpointIdle();
}

TEST_F(Recovery, WithoutASupportAddressContactSaysItIsUnavailable) {
  lockedAccount("mine");
  EXPECT_EQ(recovery.supportAddress, ServiceEndpoints::fromBuild().supportAddress) << "the build's address";
  // Has to happen before openSheet(), which hands the services to the sheet.
  recovery.supportAddress.clear();
  PinRecoverySheet* sheet = openSheet();
  QTest::mouseClick(sheetButton(sheet, "recoverySupport"), Qt::LeftButton);
  EXPECT_TRUE(launcher.openedLinks().empty()) << "no mail link without an address";
  ASSERT_TRUE(waitFor([&] { return Snackbar::current(&window) != nullptr; }));
  EXPECT_EQ(Snackbar::current(&window)->text(), kSupportUnavailableText);
}

TEST_F(Recovery, SheetButtonsAndTheResetConfirmation) {
  lockedAccount("mine");
  recovery.supportAddress = QStringLiteral("help@coinwren.example");
  PinRecoverySheet* sheet = openSheet();
  EXPECT_TRUE(sheetButton(sheet, "recoveryBiometric")->isHidden());
  EXPECT_TRUE(sheetButton(sheet, "recoveryAutoRestore")->isHidden()) << "no automatic backups here";

  QTest::mouseClick(sheetButton(sheet, "recoverySupport"), Qt::LeftButton);
  ASSERT_EQ(launcher.openedLinks().size(), 1u);
  EXPECT_EQ(launcher.openedLinks()[0].scheme(), "mailto");
  EXPECT_TRUE(launcher.openedLinks()[0].query(QUrl::FullyDecoded).contains("subject=Coinwren Account Recovery"));

  QTest::mouseClick(sheetButton(sheet, "recoveryReset"), Qt::LeftButton);
  // The confirmation lies on top of the sheet, so it is the last overlay in the list.
  ModalOverlay* dialog = ModalOverlay::openOverlays(&window).last();
  auto* field = dialog->findChild<QLineEdit*>("resetConfirmField");
  auto* del = dialog->findChild<QPushButton*>("resetConfirmDelete");
  auto* error = dialog->findChild<QLabel*>("resetConfirmError");
  // Sets what is typed against what the field shows, and gives the state of the delete button and
  // the message.
  struct Case {
    const char* typed;
    const char* shown;
    bool enabled;
    bool errorShown;
  };
  // "RESE" is one letter short, so the message shows and the button stays off. In "re5set" the
  // digit is dropped and the rest put in capitals, which gives RESET. "resetx" loses its sixth
  // letter. An empty field keeps the button off but shows no message.
  for (const Case& c : {Case{"RESE", "RESE", false, true}, Case{"re5set", "RESET", true, false},
                        Case{"resetx", "RESET", true, false}, Case{"", "", false, false}}) {
    SCOPED_TRACE(c.typed);
    field->clear();
    QTest::keyClicks(field, c.typed);
    EXPECT_EQ(field->text(), c.shown);
    EXPECT_EQ(del->isEnabled(), c.enabled);
    EXPECT_EQ(error->isVisibleTo(dialog), c.errorShown);
    if (c.errorShown) {
      EXPECT_EQ(error->text(), "Type RESET exactly");
    }
  }
  // The last case left the field empty, so the word can be typed at once.
  QTest::keyClicks(field, "reset");
  QTest::mouseClick(del, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !routed.isEmpty(); }));
  EXPECT_EQ(routed, "/onboarding/welcome");
  // After the reset both the bundle and the salt are gone, so neither the file nor the key's
  // stored part remains.
  EXPECT_FALSE(QFile::exists(bundlePath()));
  EXPECT_FALSE(storedSalt());
}

TEST_F(Recovery, ScreenshotOfTheResetScreen) {
  lockedAccount("mine");
  showReset();
  // Clicked with an empty field so that the picture includes the error text.
  QTest::mouseClick(resetScreen->unlockButton(), Qt::LeftButton);
  const QString out = QDir(QCoreApplication::applicationDirPath()).filePath("screenshots");
  QDir().mkpath(out);
  EXPECT_TRUE(resetScreen->grab().save(out + "/pin_reset.png"));
  // Opened over the reset screen; the whole window is captured to show both.
  openSheet();
  EXPECT_TRUE(window.grab().save(out + "/pin_recovery_sheet.png"));
}

}  // namespace
}  // namespace cw::test
