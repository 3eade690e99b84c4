/*
 * Takes the onboarding restore screen from picking a file to the PIN setup route, for
 * password-protected backup files and for bundles opened with a recovery key. Some tests run a
 * real restore through the provider, while others put their own callback into the services before
 * show() to forge an answer or hold it back. Answers arrive on later turns of the event loop, so
 * the tests wait for a visible result before checking. The closing tests cover the route, the file
 * size text and the key confirmation dialog on its own.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QPromise>
#include <QTimer>

#include "app/app_router.h"
#include "restore_fixture.h"
#include "shared/widgets/error_snackbar.h"

namespace cw::test {
namespace {

using Phase = RestoreFromBackupScreen::Phase;

// A restore that succeeds keeps the screen busy, so waiting for idle alone would run into the
// timeout. settle() therefore accepts three ends: idle after a refusal, the key dialog after a
// backup file, or a recorded route after a bundle.
class RestoreScreen : public RestoreScreenTest {
 protected:
  // Waits for the running restore to answer.
  void settle() { ASSERT_TRUE(waitFor([&] { return !screen->busy() || confirmDialog() || !routed.isEmpty(); }, 30000)); }
  // Called once recoveryConfirmWritten has moved the dialog on to its entry step. The field is
  // cleared first because key clicks append.
  void typeIntoConfirm(const QString& text) {
    QLineEdit* field = confirmDialog()->field();
    ASSERT_NE(field, nullptr);
    field->clear();
    QTest::keyClicks(field, text);
    click(button("recoveryConfirmSubmit"));
  }
};

// A backup file leads to a recovery key the user has not seen before, so the route must wait until
// that key is confirmed. The marker found at the end shows that the restored database is open by
// then.
TEST_F(RestoreScreen, BackupFileRestoreConfirmsTheNewKeyThenOpensThePinStep) {
  const QString path = exportedBackup(QStringLiteral("backup pw"));
  show();
  EXPECT_EQ(button("restorePickFile")->text(), QStringLiteral("Pick Backup File"));
  EXPECT_FALSE(button("restoreContinue")->isEnabled());
  pick(path);
  // Counted before enterKey, which picks the same file again and so adds a second request.
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.requests()[0].title, QStringLiteral("Select Coinwren Backup"));
  EXPECT_EQ(dialogs.requests()[0].filters[0].patterns,
            QStringList({QStringLiteral("*.zip"), QStringLiteral("*.fidb"), QStringLiteral("*.cwbackup")}));
  EXPECT_EQ(button("restorePickFile")->text(), QStringLiteral("Change File"));
  EXPECT_TRUE(label("restoreFileDetail").endsWith(QStringLiteral("  --  Settings backup (password protected)")));

  enterKey(path, QStringLiteral("backup pw"));
  EXPECT_EQ(label("restoreKeyTitle"), QStringLiteral("Enter your backup password"));
  EXPECT_EQ(find<QLineEdit>("restorePasswordField")->echoMode(), QLineEdit::Password);
  click(find<QToolButton>("restorePasswordEye"));
  EXPECT_EQ(find<QLineEdit>("restorePasswordField")->echoMode(), QLineEdit::Normal);

  click(button("restoreSubmit"));
  EXPECT_TRUE(screen->busy());
  EXPECT_FALSE(button("restoreSubmit")->isEnabled());
  // Read straight after the click, with no event loop turn in between: the click returned while
  // the restore was still going.
  EXPECT_TRUE(provider.restoreRunning()) << "the restore runs off the UI thread";
  ASSERT_TRUE(waitFor([&] { return confirmDialog() != nullptr; }, 30000));
  EXPECT_TRUE(screen->busy()) << "busy stays on until the page is replaced";
  EXPECT_TRUE(routed.isEmpty()) << "the key is confirmed first";
  const QString key = find<QLabel>("recoveryConfirmKey")->text();
  // Four groups of four characters and three dashes make 19.
  ASSERT_EQ(key.size(), 19);

  click(button("recoveryConfirmWritten"));
  ASSERT_TRUE(confirmDialog()->verifying());
  typeIntoConfirm(QStringLiteral("0000"));
  EXPECT_EQ(label("recoveryConfirmError"), RecoveryKeyConfirmDialog::kMismatch);
  EXPECT_TRUE(confirmDialog()->field()->text().isEmpty());
  // The last four characters lie within the final group, so no dash is among them. They are typed
  // in lower case to show that case does not matter.
  typeIntoConfirm(key.right(4).toLower());
  ASSERT_TRUE(waitFor([&] { return !routed.isEmpty(); }));
  EXPECT_EQ(routed, QStringLiteral("/onboarding/pin-setup"));
  EXPECT_TRUE(OnboardingProvider::pendingRestorePinSetup);
  EXPECT_TRUE(hasMarker(QStringLiteral("inst-backup")));
}

TEST_F(RestoreScreen, BundleRestoreWithTheRecoveryKey) {
  const QString rk = generateRecoveryKey();
  const QString path = carriedBundle(rk);
  show();
  pick(path);
  EXPECT_TRUE(label("restoreFileDetail").endsWith(QStringLiteral("  --  Backup Bundle (recovery key)")));
  // Typed as sixteen lower-case characters without dashes; the field puts back both, so "abcdefgh"
  // would show as ABCD-EFGH.
  QString typed = rk;
  typed.remove(u'-');
  enterKey(path, typed.toLower());
  EXPECT_EQ(label("restoreKeyTitle"), QStringLiteral("Enter your recovery key"));
  EXPECT_EQ(find<QLineEdit>("restoreRecoveryField")->text(), rk) << "formatted as typed";
  // Submits with the Return key, where the backup file test uses the button.
  QTest::keyClick(find<QLineEdit>("restoreRecoveryField"), Qt::Key_Return);
  settle();
  EXPECT_EQ(routed, QStringLiteral("/onboarding/pin-setup"));
  EXPECT_EQ(confirmDialog(), nullptr) << "a bundle keeps its recovery key";
  EXPECT_TRUE(hasMarker(QStringLiteral("inst-bundle")));
}

// Refusals show the restore's message under the field, keep the key phase
// and leave the data as they were.
TEST_F(RestoreScreen, RefusalsShowTheirMessageAndChangeNothing) {
  // The bundle is made first, as that creates the account; the backup file is then exported from
  // the same account after unlocking it again.
  const QString rk = generateRecoveryKey();
  const QString bundle = carriedBundle(rk);
  const QString backupPath = dir.file("other.cwbackup");
  {
    // A backup file of this same account, then damaged in the middle.
    ASSERT_EQ(provider.unlockWithRecoveryKey(rk), std::nullopt);
    BackupService::Options o;
    o.keyDerivationIterations = 10;
    QByteArray bytes = BackupService(folders, o).exportBackup(AppSession::current()->database(), QStringLiteral("pw"));
    // Flips one bit and keeps the length, so the file still looks like a backup. The right
    // password then gets the wrong-password message: damage and a wrong password are reported
    // alike.
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
    writeFile(backupPath, bytes);
    wait(provider.keeper().closeSession());
  }
  const QString tiny = dir.file("tiny.cwbackup");
  // Enough bytes to be recognised as a backup file, but too few to hold one.
  writeFile(tiny, QByteArray("CWB2xx"));
  // The snapshots are taken after the session has closed, so any difference later comes from a
  // refused restore.
  const QByteArray workingBefore = bytesOf(workingPath());
  const QByteArray bundleBefore = bytesOf(bundlePath());
  const int writesBefore = store.writeCount();

  struct Case {
    QString path, key, error;
  };
  // The first key has 15 of its 16 characters and the second is complete but wrong, so they get
  // different messages. The last two share one file and differ only in the password: an empty one
  // is asked for before the size of the file is complained about.
  const Case cases[] = {
      {bundle, QStringLiteral("ABCD-EFGH-JKLM-NPQ"), QStringLiteral("Please enter your full recovery key")},
      {bundle, QStringLiteral("ZZZZ-ZZZZ-ZZZZ-ZZZZ"), QStringLiteral("Recovery key is incorrect or the backup is corrupted.")},
      {backupPath, QStringLiteral("pw"), BackupService::kWrongPassword},
      {tiny, QStringLiteral("pw"), BackupService::kTooSmall},
      {tiny, QString(), QStringLiteral("Enter the backup password. Auto-backups use your recovery key.")},
  };
  show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString() + " / " + c.key.toStdString());
    // enterKey starts from the pick phase, and a refusal leaves the screen in the key phase, so
    // every case after the first has to step back.
    if (screen->phase() == Phase::enterKey) screen->goBack();
    enterKey(c.path, c.key);
    click(button("restoreSubmit"));
    // A refusal that starts no restore leaves the screen idle, and the wait ends at once.
    settle();
    EXPECT_EQ(screen->errorText(), c.error);
    EXPECT_EQ(label("restoreError"), c.error);
    EXPECT_EQ(screen->phase(), Phase::enterKey);
    EXPECT_FALSE(screen->busy());
    EXPECT_TRUE(button("restoreSubmit")->isEnabled());
    EXPECT_TRUE(routed.isEmpty());
    EXPECT_FALSE(AppSession::isUnlocked());
    EXPECT_EQ(bytesOf(workingPath()), workingBefore);
    EXPECT_EQ(bytesOf(bundlePath()), bundleBefore);
    EXPECT_EQ(store.writeCount(), writesBefore);
  }
  // Typing clears the error; the right key then restores.
  screen->goBack();
  // remove() edits the string in place, so it works on a copy and rk stays whole.
  QString typed = rk;
  enterKey(bundle, typed.remove(u'-'));
  click(button("restoreSubmit"));
  settle();
  EXPECT_EQ(routed, QStringLiteral("/onboarding/pin-setup"));
  EXPECT_TRUE(hasMarker(QStringLiteral("inst-bundle")));
}

// Takes one screen through a rejected file, an unreadable one and an accepted one. A rejected file
// must not block the next pick, and the accepted one stays picked through the back steps and the
// cancelled dialog that follow.
TEST_F(RestoreScreen, FileChecksAndBackNavigation) {
  const QString old = dir.file("old.db");
  writeFile(old, QByteArray("SQLite format 3"));
  show();
  pick(old);
  EXPECT_TRUE(screen->fileProblem());
  EXPECT_EQ(label("restoreFileDetail"),
            QStringLiteral("This is an older backup file. Cross-device restore requires a Backup Bundle -- export one "
                           "from Settings -> Sync -> Export Backup Bundle."));
  EXPECT_FALSE(button("restoreContinue")->isEnabled());

  const QString unreadable = dir.file("locked.zip");
  writeFile(unreadable, QByteArray("PK\x03\x04"));
  // The contents are written before the permissions go, since afterwards the file could not be
  // opened for writing either.
  QFile::setPermissions(unreadable, QFileDevice::Permissions());
  if (!QFile(unreadable).open(QIODevice::ReadOnly)) {  // root reads anything
    pick(unreadable);
    EXPECT_EQ(label("restoreFileDetail"), QStringLiteral("Could not read the selected file."));
    EXPECT_FALSE(button("restoreContinue")->isEnabled());
  }

  // The .bin name is not among the patterns the dialog offers, so it is the opening bytes CWBK
  // that mark this file as a backup.
  const QString legacy = dir.file("legacy.bin");
  writeFile(legacy, QByteArray("CWBK") + QByteArray(40, '\0'));
  pick(legacy);
  EXPECT_TRUE(screen->isBackupFile());
  EXPECT_FALSE(screen->fileProblem());
  ASSERT_TRUE(button("restoreContinue")->isEnabled());
  click(button("restoreContinue"));
  ASSERT_EQ(screen->phase(), Phase::enterKey);

  // The system back action returns to the card, the file still picked.
  QTest::keyClick(screen.get(), Qt::Key_Escape);
  EXPECT_EQ(screen->phase(), Phase::pickFile);
  EXPECT_EQ(screen->pickedFile()->path, legacy);
  EXPECT_EQ(left, 0);
  click(button("restoreContinue"));
  // The same button does two things: in the key phase it returns to the card, and in the pick
  // phase it leaves the page, so `left` rises only on the second click.
  click(find<QToolButton>("pageBack"));
  EXPECT_EQ(screen->phase(), Phase::pickFile);
  EXPECT_EQ(left, 0);
  click(find<QToolButton>("pageBack"));
  EXPECT_EQ(left, 1) << "from the pick phase the page is left";

  // A cancelled dialog changes nothing.
  dialogs.cancelNext();
  click(button("restorePickFile"));
  pumpEvents();
  EXPECT_EQ(screen->pickedFile()->path, legacy);
}

// The first bytes of a picked file are awaited off the window's thread:
// meanwhile the window goes on and nothing can be continued with, a file
// picked after it wins, and a screen gone by then hears nothing.
TEST_F(RestoreScreen, APickedFileIsLookedAtOffTheWindowsThreadAndALaterChoiceWins) {
  // The unanswered reads, in the order they were asked for: 0 is the slow file, 1 the quick one
  // and 2 the slow one again. Keeping the promises here lets the test answer them in any order.
  std::vector<std::shared_ptr<QPromise<PickedFileRead>>> held;
  std::vector<QString> asked;
  services.readFileStart = [&](const QString& path, qint64 count) {
    // Four bytes are enough to tell the kinds apart: CWB2 opens a backup file and PK\x03\x04 a
    // bundle.
    EXPECT_EQ(count, 4);
    asked.push_back(path);
    auto promise = std::make_shared<QPromise<PickedFileRead>>();
    promise->start();
    held.push_back(promise);
    return promise->future();
  };
  auto answer = [&](size_t i, const QByteArray& start) {
    held[i]->addResult(PickedFileRead{start, PickedFileProblem::none});
    held[i]->finish();
    // The answer reaches the screen through the event loop, so nothing has changed on it until
    // this runs.
    pumpEvents();
  };
  const QString slow = dir.file("slow.cwbackup");
  const QString quick = dir.file("quick.fidb");
  writeFile(slow, QByteArray("CWB2") + QByteArray(40, 'x'));
  writeFile(quick, QByteArray("PK\x03\x04") + QByteArray(40, 'x'));
  show();
  screen->takeFile(slow);
  bool turned = false;
  // Fires only if the event loop gets a turn while the read is still open; a read that blocked the
  // window would keep it from running.
  QTimer::singleShot(0, screen.get(), [&] { turned = true; });
  pumpEvents();
  EXPECT_TRUE(turned) << "the window goes on while the file is read";
  EXPECT_TRUE(screen->checkingFile());
  EXPECT_FALSE(screen->pickedFile().has_value());
  EXPECT_TRUE(find<QWidget>("restoreFileChecking")->isVisible());
  EXPECT_EQ(find<FileSummaryCard>("restoreFileCard"), nullptr);
  EXPECT_EQ(button("restorePickFile")->text(), QStringLiteral("Change File"));
  EXPECT_FALSE(button("restoreContinue")->isEnabled());

  // Another file picked while the first is still being read: it is the one taken.
  screen->takeFile(quick);
  // The later pick is answered first, so the read of the slow file is still open when the quick
  // one is taken.
  answer(1, "PK\x03\x04");
  ASSERT_TRUE(screen->pickedFile().has_value());
  EXPECT_EQ(screen->pickedFile()->path, quick);
  EXPECT_FALSE(screen->isBackupFile());
  EXPECT_FALSE(screen->checkingFile());
  EXPECT_FALSE(find<QWidget>("restoreFileChecking")->isVisible());
  answer(0, "CWB2");
  EXPECT_EQ(screen->pickedFile()->path, quick) << "the earlier file's late answer is dropped";
  EXPECT_FALSE(screen->isBackupFile());
  EXPECT_TRUE(label("restoreFileDetail").endsWith(QStringLiteral("  --  Backup Bundle (recovery key)")));
  EXPECT_TRUE(button("restoreContinue")->isEnabled());

  // An answer for a screen that is gone changes nothing.
  screen->takeFile(slow);
  // Destroys the screen while read 2 is open; the answer after it must find nobody to call.
  screen.reset();
  answer(2, "CWB2");
  // One read per pick and no repeats, including the pick that was overtaken.
  EXPECT_EQ(asked, (std::vector<QString>{slow, quick, slow}));
}

TEST_F(RestoreScreen, MissingFilePickerSaysSo) {
  // Set before show(), which hands the services to the screen.
  services.fileDialogs = nullptr;
  show();
  click(button("restorePickFile"));
  Snackbar* bar = Snackbar::current(screen->window());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), QStringLiteral("Could not open file picker"));
}

// A backup file that left rows behind: the key dialog first, then the
// partial-restore notice, then the PIN step.
TEST_F(RestoreScreen, PartialRestoreIsShownAfterTheKey) {
  // The restore itself is replaced below, so the file only needs opening bytes that bring up the
  // password field; the rest is filler.
  const QString path = dir.file("partial.cwbackup");
  writeFile(path, QByteArray("CWB2") + QByteArray(64, 'x'));
  CwBackupRestoreResult partial;
  partial.errorCount = 3;
  partial.logPath = QStringLiteral("/tmp/cw-restore-abc/cw_restore_log.txt");
  // A key in the result is what opens the confirmation dialog. Its last four characters, NPQR, are
  // entered further down as "npqr".
  partial.newRecoveryKey = QStringLiteral("ABCD-EFGH-JKLM-NPQR");
  services.restoreFromCwBackup = [partial](const QString&, const QString&) {
    return QtFuture::makeReadyFuture(partial);
  };
  show();
  enterKey(path, QStringLiteral("pw"));
  click(button("restoreSubmit"));
  ASSERT_TRUE(waitFor([&] { return confirmDialog() != nullptr; }));
  // The two dialogs come one after the other, so the notice must not exist while the key is still
  // unconfirmed.
  EXPECT_EQ(find<QLabel>("partialRestoreText"), nullptr);
  click(button("recoveryConfirmWritten"));
  typeIntoConfirm(QStringLiteral("npqr"));
  ASSERT_TRUE(waitFor([&] { return find<QLabel>("partialRestoreText") != nullptr; }));
  EXPECT_EQ(label("partialRestoreText"),
            QStringLiteral("3 row(s) could not be restored. Most of your data is loaded, but some records may be "
                           "missing.\n\nA restore log has been saved to:\n/tmp/cw-restore-abc/cw_restore_log.txt"));
  EXPECT_TRUE(routed.isEmpty());
  click(button("partialRestoreOk"));
  ASSERT_TRUE(waitFor([&] { return !routed.isEmpty(); }));
  EXPECT_EQ(routed, QStringLiteral("/onboarding/pin-setup"));
}

TEST_F(RestoreScreen, ASecondRestoreNeverStartsWhileOneRuns) {
  const QString path = dir.file("slow.cwbackup");
  writeFile(path, QByteArray("CWB2") + QByteArray(64, 'x'));
  int calls = 0;
  // Left unfinished, so the restore counts as running until the test ends it.
  QPromise<CwBackupRestoreResult> pending;
  services.restoreFromCwBackup = [&](const QString&, const QString&) {
    ++calls;
    return pending.future();
  };
  show();
  enterKey(path, QStringLiteral("pw"));
  QLineEdit* field = find<QLineEdit>("restorePasswordField");
  // Three submits in a row, two by Return and one by button. The first makes the screen busy and
  // the others must be dropped, which leaves one call.
  QTest::keyClick(field, Qt::Key_Return);
  QTest::keyClick(field, Qt::Key_Return);
  click(button("restoreSubmit"));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(find<QWidget>("restoreSpinner")->isVisible());
  EXPECT_TRUE(button("restoreSubmit")->text().isEmpty());
  // Going back is ignored while a restore runs, so its answer still finds the key phase.
  screen->goBack();
  EXPECT_EQ(screen->phase(), Phase::enterKey);
  pending.start();
  CwBackupRestoreResult failed;
  failed.error = QStringLiteral("Restore failed: disk full");
  pending.addResult(failed);
  pending.finish();
  ASSERT_TRUE(waitFor([&] { return !screen->busy(); }));
  EXPECT_EQ(label("restoreError"), QStringLiteral("Restore failed: disk full"));
  // A single typed character is enough to clear the message of the failed restore.
  QTest::keyClicks(field, QStringLiteral("x"));
  EXPECT_FALSE(screen->errorText());
}

TEST_F(RestoreScreen, RouteOpensTheScreen) {
  registerRestoreFromBackupScreen(services);
  PageRoute route = AppRouter::onGenerateRoute({QStringLiteral("/onboarding/restore"), {}});
  // The route hands over a bare page pointer; this takes ownership so that the page is deleted at
  // the end of the test.
  std::unique_ptr<QWidget> page(route.page);
  EXPECT_NE(qobject_cast<RestoreFromBackupScreen*>(page.get()), nullptr);
  // Takes the screen out of the router again, as its services carry callbacks into this fixture,
  // which ends with the test.
  AppRouter::unregisterScreen(QStringLiteral("RestoreFromBackupScreen"));
}

// Units step at 1024 with one decimal, and bytes have none: 1536 is 1.5 KB. The unit is chosen
// before rounding, so 1048575, one byte short of a megabyte, reads 1024.0 KB instead of 1.0 MB.
// The last case is five and a half times 1048576.
TEST(RestoreFileCard, SizesAsTheCardShowsThem) {
  const std::pair<qint64, const char*> cases[] = {
      {0, "0 B"}, {1023, "1023 B"}, {1024, "1.0 KB"}, {1536, "1.5 KB"}, {1048575, "1024.0 KB"}, {1048576, "1.0 MB"},
      {5 * 1048576 + 524288, "5.5 MB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FileSummaryCard::formatSize(bytes), QString::fromLatin1(text)) << bytes;
}

// Asking to see the key again raises the demand from the last four characters to the whole key, so
// a user who had not written it down cannot get by with the end of it.
TEST(RecoveryKeyConfirm, LastFourThenFullKeyAfterShowingAgain) {
  applyTheme(*qApp);
  QWidget window;
  window.resize(1280, 800);
  window.show();
  const QString key = QStringLiteral("ABCD-EFGH-JKLM-NP2R");
  ModalOverlay* overlay = RecoveryKeyConfirmDialog::open(&window, key);
  bool closed = false;
  QObject::connect(overlay, &ModalOverlay::finished, [&] { closed = true; });
  auto* dialog = window.findChild<RecoveryKeyConfirmDialog*>();
  ASSERT_NE(dialog, nullptr);
  auto clickNamed = [&](const char* name) { QTest::mouseClick(window.findChild<QPushButton*>(name), Qt::LeftButton); };

  QTest::keyClick(overlay, Qt::Key_Escape);
  pumpEvents();
  EXPECT_FALSE(closed) << "only a match closes it";
  clickNamed("recoveryConfirmWritten");
  // The dash and the exclamation mark are dropped and the rest is put in upper case, which leaves
  // NP2R.
  QTest::keyClicks(dialog->field(), QStringLiteral("n-p2r!"));
  EXPECT_EQ(dialog->field()->text(), QStringLiteral("NP2R")) << "upper case, letters and digits, 4 at most";
  dialog->field()->clear();

  clickNamed("recoveryConfirmShowAgain");
  EXPECT_FALSE(dialog->verifying());
  EXPECT_TRUE(dialog->fullKeyRequired());
  EXPECT_EQ(window.findChild<QLabel*>("recoveryConfirmHint")->text(),
            QStringLiteral("You will need to enter your full key on the next step."));
  clickNamed("recoveryConfirmWritten");
  EXPECT_EQ(window.findChild<QLabel*>("recoveryConfirmVerifyText")->text(),
            QStringLiteral("Enter your full recovery key to continue."));
  QTest::keyClicks(dialog->field(), QStringLiteral("NP2R"));
  QTest::keyClick(dialog->field(), Qt::Key_Return);
  EXPECT_FALSE(closed) << "the last 4 no longer do";
  EXPECT_EQ(dialog->errorText(), RecoveryKeyConfirmDialog::kMismatch);
  // The mismatch emptied the field, so these sixteen characters stand alone; the field adds the
  // dashes and arrives at the key as shown.
  QTest::keyClicks(dialog->field(), QStringLiteral("abcdefghjklmnp2r"));
  EXPECT_EQ(dialog->field()->text(), key);
  EXPECT_TRUE(dialog->errorText().isEmpty()) << "typing cleared the error";
  clickNamed("recoveryConfirmSubmit");
  // No event loop turn lies between the click and this check, so the overlay has to finish within
  // the click itself.
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace cw::test
