/*
 * Drives the backup screen through real key and button presses, with the file dialog scripted, and
 * judges it by its snackbar text, the navigator and the files and rows left behind. A restore test
 * makes a file with backupWithMarker, opens the screen, hands the file over with pick and starts
 * the work with restoreAndConfirm. The marker row then present in the database tells whether the
 * file's data or the current data won. Exports and restores end on a later turn of the event loop,
 * so results are awaited with waitFor. The last test stands apart and checks how the launcher
 * reveals a file.
 */
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "backup_pages_fixture.h"
#include "core/clock.h"
#include "support/file_modes.h"
#include "features/export/backup_jobs.h"
#include "platform/gui/selecting_launcher.h"
#include "shared/widgets/toolkit_file_dialogs.h"

namespace cw::test {
namespace {

// The callbacks given to the screen point back into this fixture, so a test steers the screen by
// setting these fields and reads afterCommits to see what it called.
class BackupScreenTest : public BackupPagesTest {
 public:
  // Paths in the order the screen receives them, newest first.
  QStringList autoFiles;
  // Empty means that no passphrase is stored; the restore then needs a typed password.
  std::optional<QString> storedPassphrase;
  int pops = 0;
  // Grows by one each time the screen's services report a committed restore.
  int afterCommits = 0;
  // Not owned here. It dangles once its page has been popped and deleted, so checks after a
  // finished restore go through nav, snackbarText() or the database instead.
  BackupScreen* screen = nullptr;

  // The lambdas read the fields when they are called, not when the services are built, so a value
  // set after open() still counts for a later call.
  BackupScreenServices services() {
    BackupScreenServices s;
    s.fileDialogs = &dialogs;
    s.folders = &folders;
    s.listAutoBackups = [this] { return autoFiles; };
    s.autoBackupPassphrase = [this](const SecureBytes&) { return storedPassphrase; };
    s.hasWrappedMasterKey = [] { return false; };
    s.keyDerivationIterations = kIterations;
    s.afterRestoreCommit = [this] { ++afterCommits; };
    return s;
  }
  // Sets the developer flag before constructing the screen, so that the page is built under it.
  // Every call pushes a new screen and repoints `screen` to it; the earlier pages are not popped
  // here.
  BackupScreen* open(bool developer = false) {
    config().setDeveloperMode(developer);
    screen = push(new BackupScreen(services()));
    return screen;
  }
  // A missing label gives a null string, which compares equal to empty text. A check against an
  // empty result therefore does not prove that the label exists.
  QString label(const char* name) {
    auto* l = find<QLabel>(name);
    return l ? l->text() : QString();
  }
  // Key clicks add to whatever the fields hold, so a second call on the same page would append to
  // the first passwords rather than replace them.
  void typePasswords(const QString& password, const QString& confirmation) {
    QTest::keyClicks(field("backupPassword"), password);
    QTest::keyClicks(field("backupConfirm"), confirmation);
  }
  // A backup of the current data, with a marker row, under `password`.
  QString backupWithMarker(const QString& name, const QString& password) {
    // inst-kept ends up only in the file and inst-current only in the database. A restore that
    // replaces the data brings back the first and drops the second; one that is refused leaves it
    // the other way round.
    insertMarker(db(), QStringLiteral("inst-kept"));
    const QString path = dir.file(name);
    writeFile(path, service().exportBackup(db(), password));
    // Empties the whole table, so the database keeps no copy of the exported marker.
    db().customStatement(QStringLiteral("DELETE FROM financial_institutions"), {});
    insertMarker(db(), QStringLiteral("inst-current"));
    return path;
  }
  // The answer is queued before the press, since the press is what asks for it. A failed assertion
  // in this helper leaves only the helper, and the calling test runs on.
  void pick(const QString& path) {
    dialogs.answer(path);
    press("backupPickFile");
    ASSERT_TRUE(waitFor([&] { return screen->pickedPath() == path; }));
  }
  // Presses Restore and answers the confirmation.
  void restoreAndConfirm(bool wipe) {
    // The confirmation opens only when a password is typed or stored. Without either, the press
    // ends in a message and the wait below fails.
    press("backupRestore");
    ASSERT_TRUE(waitFor([&] { return find("restoreConfirmWipe") != nullptr; }));
    press(wipe ? "restoreConfirmWipe" : "restoreConfirmCancel");
  }
  // Both parts together show that the backup page was popped and that nothing else was left above
  // the first page.
  bool backOnFirstPage() { return nav->depth() == 1 && nav->topPage() == firstPage; }
};

// The times sit on the edges of the twelve-hour clock: 00:05 is written 12:05 AM, 12:30 stays
// 12:30 PM and 13:07 becomes 1:07 PM. A single file takes the singular "backup", while zero and
// three take the plural.
TEST_F(BackupScreenTest, StatusCountsTheFilesAndWritesTheNewestTime) {
  struct Case {
    int files;
    // Left null when there are no files, as the loop that would use it does not run then.
    QTime newest;
    QString last;
    QString count;
  };
  const QDate day(2026, 3, 7);
  const std::vector<Case> cases = {
      {0, {}, QStringLiteral("Last backup: No auto-backups yet"), QStringLiteral("0 backups stored")},
      {1, QTime(0, 5), QStringLiteral("Last backup: Mar 7, 2026 at 12:05 AM"), QStringLiteral("1 backup stored")},
      {3, QTime(12, 30), QStringLiteral("Last backup: Mar 7, 2026 at 12:30 PM"), QStringLiteral("3 backups stored")},
      {3, QTime(13, 7), QStringLiteral("Last backup: Mar 7, 2026 at 1:07 PM"), QStringLiteral("3 backups stored")},
  };
  for (const Case& c : cases) {
    autoFiles.clear();
    // Each further file is one hour older than the one before: with three files and 12:30 the
    // times are 12:30, 11:30 and 10:30, so only the first may appear in the label.
    for (int i = 0; i < c.files; ++i) {
      const QString path = dir.file(QStringLiteral("auto_%1.cwbackup").arg(i));
      writeFile(path, "x");
      QFile f(path);
      // setFileTime needs an open file. ReadWrite keeps the contents, where WriteOnly alone would
      // truncate them.
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      // Newest first, as the service lists them.
      ASSERT_TRUE(f.setFileTime(QDateTime(day, c.newest).addSecs(-3600 * i), QFileDevice::FileModificationTime));
      autoFiles.append(path);
    }
    // A fresh screen per case, since the file list was changed after the previous one had been
    // built.
    open();
    EXPECT_EQ(label("backupLastTime"), c.last) << c.files;
    EXPECT_EQ(label("backupCount"), c.count) << c.files;
    EXPECT_EQ(screen->autoBackupCount(), c.files);
  }
}

// The absent section has to be checked before the second open(), which puts a page that does have
// it into the same window.
TEST_F(BackupScreenTest, RestoreSectionShowsOnlyInDeveloperMode) {
  open(false);
  EXPECT_EQ(find<QWidget>("backupImportSection"), nullptr);
  EXPECT_NE(find<QWidget>("backupExportSection"), nullptr);
  open(true);
  EXPECT_NE(find<QWidget>("backupImportSection"), nullptr);
  EXPECT_FALSE(find("backupRestore")->isEnabled());  // nothing picked yet
}

// Passwords are compared exactly, with neither trimming nor case folding: "secret" differs from
// "secret " and from "Secret". Three spaces are a password like another and get as far as the file
// dialog.
TEST_F(BackupScreenTest, PasswordsAreCheckedAsTyped) {
  struct Case {
    QString password, confirmation, message;
    bool reachesDialog;
  };
  const std::vector<Case> cases = {
      {QString(), QString(), QStringLiteral("Please enter a password"), false},
      {QStringLiteral("secret"), QStringLiteral("secret "), QStringLiteral("Passwords do not match"), false},
      {QStringLiteral("secret"), QStringLiteral("Secret"), QStringLiteral("Passwords do not match"), false},
      {QStringLiteral("   "), QStringLiteral("   "), QString(), true},
  };
  for (const Case& c : cases) {
    open();
    // Requests pile up over the cases, so each case compares with the count taken here rather than
    // with zero or one.
    const size_t asked = dialogs.requests().size();
    typePasswords(c.password, c.confirmation);
    dialogs.cancelNext();
    press("backupSave");
    if (c.reachesDialog) {
      // Waiting for exporting() to end as well makes sure that the cancel has been handled before
      // the snackbar is found empty.
      ASSERT_TRUE(waitFor([&] { return dialogs.requests().size() == asked + 1 && !screen->exporting(); }));
      EXPECT_EQ(snackbarText(), QString());
    } else {
      EXPECT_EQ(snackbarText(), c.message) << (c.password).toStdString();
      // A dialog asked for on a later turn would appear here, so the unchanged count below also
      // rules out a delayed request.
      pumpEvents();
      EXPECT_EQ(dialogs.requests().size(), asked);
      EXPECT_FALSE(screen->exporting());
    }
  }
}

// One page goes through two saves. The cancelled one must keep the typed password, because the
// second press relies on it without typing again.
TEST_F(BackupScreenTest, SavedBackupRestoresAndCancelWritesNothing) {
  // The suggested file name carries the date, so the clock is pinned: 9:00 on 7 March 2025 gives
  // coinwren_backup_2025-03-07.cwbackup.
  ScopedClockOverride clock(QDateTime(QDate(2025, 3, 7), QTime(9, 0)).toMSecsSinceEpoch());
  insertMarker(db(), QStringLiteral("inst-saved"));
  open();
  typePasswords(QStringLiteral("pw 1"), QStringLiteral("pw 1"));

  dialogs.cancelNext();
  press("backupSave");
  ASSERT_TRUE(waitFor([&] { return !dialogs.requests().empty() && !screen->exporting(); }));
  // This reference is used only up to the next press, which adds another request.
  const ScriptedFileDialogs::Request& asked = dialogs.requests().back();
  EXPECT_EQ(asked.kind, ScriptedFileDialogs::Kind::SaveFile);
  EXPECT_EQ(asked.title, QStringLiteral("Save Coinwren Backup"));
  EXPECT_EQ(asked.suggestedName, QStringLiteral("coinwren_backup_2025-03-07.cwbackup"));
  EXPECT_TRUE(asked.filters.isEmpty());
  EXPECT_EQ(snackbarText(), QString());
  EXPECT_EQ(field("backupPassword")->text(), QStringLiteral("pw 1"));  // kept for another try
  EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.cwbackup")}).isEmpty());

  // The target is created only now, after the check that a cancelled save leaves no .cwbackup file
  // in the folder.
  const QString target = dir.file("chosen.cwbackup");
  // With this mask a new file gets 0666 less 022, that is 0644, readable by others. The save over
  // it must end at 0600, so it cannot simply inherit the mode of the file it replaces.
  ScopedUmask mask(022);
  writeFile(target, "an older file");
  ASSERT_EQ(unixMode(target), 0644);
  dialogs.answer(target);
  press("backupSave");
  ASSERT_TRUE(waitFor([&] { return snackbarText() == QStringLiteral("Backup saved"); }));
  EXPECT_EQ(unixMode(target), 0600) << "the backup is the owner's alone";
  EXPECT_FALSE(screen->exporting());
  EXPECT_TRUE(field("backupPassword")->text().isEmpty());
  EXPECT_TRUE(field("backupConfirm")->text().isEmpty());

  // The written file is a complete backup under the typed password.
  auto other = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(testKey(0x42), dir.file("other.db")),
                                             defaultMigration());
  (void)service().importBackup(*other, readFile(target), QStringLiteral("pw 1"));
  // The marker is looked up in a second database that never held it, so it can only have come out
  // of the saved file.
  EXPECT_EQ(other->customSelect(QStringLiteral("SELECT id FROM financial_institutions WHERE id = 'inst-saved'"), {})
                .size(),
            1u);
}

// The file is sealed under the stored phrase and nothing is typed, so the restore can succeed only
// by asking autoBackupPassphrase.
TEST_F(BackupScreenTest, EmptyRestorePasswordUsesTheStoredPassphrase) {
  const QString backup = backupWithMarker(QStringLiteral("auto.cwbackup"), QStringLiteral("stored-phrase"));
  storedPassphrase = QStringLiteral("stored-phrase");
  open(true);
  pick(backup);
  EXPECT_EQ(find("backupPickFile")->text(), QStringLiteral("auto.cwbackup"));
  EXPECT_NE(find<QWidget>("backupFileChip"), nullptr);
  restoreAndConfirm(true);
  // From here the page is popped, so the checks below leave `screen` alone.
  ASSERT_TRUE(waitFor([&] { return backOnFirstPage(); }));
  EXPECT_TRUE(hasMarker(QStringLiteral("inst-kept")));
  EXPECT_FALSE(hasMarker(QStringLiteral("inst-current")));
  EXPECT_EQ(snackbarText(), QStringLiteral("Restore complete -- log saved as auto_restore_log.txt"));
  EXPECT_TRUE(QFileInfo::exists(dir.file("auto_restore_log.txt")));
  EXPECT_EQ(readFile(backup).left(4), QByteArray("CWB2"));  // the backup itself untouched
}

// The page may close while the worker imports, even in the turn its commit
// lands: the commit's answer (tables announced, the checkpoint started) still
// runs, since it belongs to the app, not to the page.
TEST_F(BackupScreenTest, RestoreWhosePageClosesAfterTheCommitStillStartsTheCheckpoint) {
  // The file's password is typed into the page, so no stored passphrase plays a part in this test.
  const QString backup = backupWithMarker(QStringLiteral("mine.cwbackup"), QStringLiteral("right"));
  open(true);
  pick(backup);
  QTest::keyClicks(field("backupRestorePassword"), QStringLiteral("right"));
  bool announced = false;
  Subscription watching = db().watchChanges({QStringLiteral("financial_institutions")}, [&] { announced = true; });
  // Lets an announcement still queued from the setup's own inserts arrive before the flag is
  // cleared; what sets it afterwards comes from the restore.
  pumpEvents();
  announced = false;
  // Held from here: on a loaded machine the whole restore may end, and the
  // page close itself, within the wait below.
  QPointer<BackupScreen> page(screen);
  restoreAndConfirm(true);
  // The worker's commit: the restored row shows on this connection (a read
  // meeting the worker's write lock counts as not yet).
  auto restored = [&] {
    try {
      return hasMarker(QStringLiteral("inst-kept"));
    } catch (const std::exception&) {
      return false;
    }
  };
  // Latched: a later read may meet the worker's next write and answer no.
  bool committed = false;
  // afterCommits is a second proof of the commit, for the case where the restore went through to
  // its end while the reads were still being turned away by the lock.
  ASSERT_TRUE(waitFor([&] { return committed = committed || restored() || afterCommits > 0; }, 20'000));
  // The page may have closed itself by now; a pop without this check would then act on the first
  // page.
  if (page) nav->pop();
  // Carries out pending deleteLater calls at once, so the page is really destroyed before the next
  // assertion instead of at some later turn.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(page.isNull()) << "the page is gone before the commit's answer";
  screen = nullptr;
  ASSERT_TRUE(waitFor([&] { return afterCommits == 1; }, 20'000)) << "the checkpoint after the commit started";
  pumpEvents();
  EXPECT_TRUE(announced) << "the restored tables were announced to this connection's readers";
  EXPECT_TRUE(restored());
  EXPECT_FALSE(hasMarker(QStringLiteral("inst-current")));
}

// All the refusals run on one page and build on each other: the file picked once stays picked, and
// the restore field carries its text from step to step. That is why the wrong password is put in
// with setText; key clicks would make it "rightwrong".
TEST_F(BackupScreenTest, RefusedRestoresLeaveTheDataAndThePage) {
  const QString backup = backupWithMarker(QStringLiteral("mine.cwbackup"), QStringLiteral("right"));
  open(true);
  pick(backup);

  // No typed password and none stored.
  press("backupRestore");
  EXPECT_EQ(snackbarText(), QStringLiteral("Please enter the backup password"));
  EXPECT_EQ(find("restoreConfirmWipe"), nullptr);

  // Cancel in the confirmation: nothing happens.
  QTest::keyClicks(field("backupRestorePassword"), QStringLiteral("right"));
  // Wipes the message left by the step above, so that the empty snackbar checked below speaks for
  // the cancel alone.
  Snackbar::show(nav.get(), QString());
  restoreAndConfirm(false);
  pumpEvents();
  EXPECT_FALSE(screen->restoring());
  EXPECT_EQ(snackbarText(), QString());
  EXPECT_TRUE(hasMarker(QStringLiteral("inst-current")));

  // A wrong password says so alone; the file stays picked.
  field("backupRestorePassword")->setText(QStringLiteral("wrong"));
  restoreAndConfirm(true);
  ASSERT_TRUE(waitFor([&] { return !screen->restoring(); }));
  EXPECT_EQ(snackbarText(), BackupService::kWrongPassword);
  EXPECT_EQ(screen->pickedPath(), backup);
  EXPECT_EQ(nav->topPage(), screen);
  EXPECT_TRUE(hasMarker(QStringLiteral("inst-current")));

  // A file that is gone is another failure.
  QFile::remove(backup);
  // The field still holds the wrong password, so getting "Restore failed: " rather than the
  // wrong-password text shows that the missing file is met before the password is tried.
  restoreAndConfirm(true);
  ASSERT_TRUE(waitFor([&] { return !screen->restoring(); }));
  EXPECT_TRUE(snackbarText().startsWith(QStringLiteral("Restore failed: "))) << (snackbarText()).toStdString();
}

TEST_F(BackupScreenTest, FailedRowsShowTheDialogThenPopWithTheMessage) {
  // Of the four rows only the first is free of faults. The second repeats the id e1, the third has
  // "abc" as its amount and the last has fewer fields than the header, which makes the 3 in the
  // dialog's text.
  const QByteArray csv =
      "id,merchant,amount,category_id,date,notes,is_split,transfer_id,subscription_id,bank_account_id,cc_payment_id,"
      "cc_payment_batch_id,investment_account_id,currency,created_ts,bank_status,last_modified,is_hidden,hidden_at\n"
      "e1,Shop,1.5,,100,,0,,,,,,,USD,,,5,0,\n"
      "e1,Dup,2.0,,100,,0,,,,,,,USD,,,5,0,\n"
      "e2,Bad,abc,,100,,0,,,,,,,USD,,,5,0,\n"
      "e4,TooShort,3.0,,100,,0,,,,,,,,,\n";
  // Upper-case extension: the log still replaces it.
  const QString backup = dir.file("X.CWBACKUP");
  // Sealed from hand-written bytes rather than exported from the database, which is what lets the
  // broken rows into the file.
  writeFile(backup, service().sealBackup({{QStringLiteral("expenses.csv"), false, csv}}, QStringLiteral("pw")));
  // The log names rows of the user's data: the owner's alone, even over an older one the umask left readable.
  ScopedUmask mask(022);
  writeFile(dir.file("X_restore_log.txt"), "an older log");
  ASSERT_EQ(unixMode(dir.file("X_restore_log.txt")), 0644);
  open(true);
  pick(backup);
  QTest::keyClicks(field("backupRestorePassword"), QStringLiteral("pw"));
  restoreAndConfirm(true);
  ASSERT_TRUE(waitFor([&] { return find<QLabel>("partialRestoreText") != nullptr; }));
  EXPECT_EQ(find<QLabel>("partialRestoreText")->text(),
            QStringLiteral("3 row(s) could not be restored. Check X_restore_log.txt for details."));
  pressOutside(overlay());  // the dialog stays
  ASSERT_NE(find<QLabel>("partialRestoreText"), nullptr);
  // The rows are already restored, but the page waits for OK so that the notice cannot be missed.
  EXPECT_FALSE(backOnFirstPage());
  press("partialRestoreOk");
  ASSERT_TRUE(waitFor([&] { return backOnFirstPage(); }));
  EXPECT_EQ(snackbarText(), QStringLiteral("Restore complete -- log saved as X_restore_log.txt"));
  EXPECT_TRUE(QFileInfo::exists(dir.file("X_restore_log.txt")));
  EXPECT_EQ(unixMode(dir.file("X_restore_log.txt")), 0600);
  EXPECT_TRUE(readFile(dir.file("X_restore_log.txt")).contains("ERROR"));
  // The popped page may or may not be deleted by now, so a missing field counts as cleared.
  EXPECT_TRUE(field("backupRestorePassword") == nullptr || field("backupRestorePassword")->text().isEmpty());
}

// One trailing .cwbackup, in either case, is dropped and _restore_log.txt is then added. So
// a.cwbackup.cwbackup keeps its first extension, and a name without that ending is only added to.
// Merely replacing the extension would hand "/b/plain" back unchanged, and the log would overwrite
// the backup.
TEST_F(BackupScreenTest, LogPathNeverReplacesTheBackup) {
  struct Case {
    QString picked, log;
  };
  for (const Case& c : std::vector<Case>{
           {QStringLiteral("/b/coinwren_backup_2025-03-07.cwbackup"),
            QStringLiteral("/b/coinwren_backup_2025-03-07_restore_log.txt")},
           {QStringLiteral("/b/X.CWBACKUP"), QStringLiteral("/b/X_restore_log.txt")},
           {QStringLiteral("/b/a.cwbackup.cwbackup"), QStringLiteral("/b/a.cwbackup_restore_log.txt")},
           {QStringLiteral("/b/plain"), QStringLiteral("/b/plain_restore_log.txt")},
           {QStringLiteral("/b/x.cwbackup.bak"), QStringLiteral("/b/x.cwbackup.bak_restore_log.txt")},
       })
    EXPECT_EQ(restoreLogPathFor(c.picked), c.log) << (c.picked).toStdString();
}

// Takes the name without an extension through a whole restore; the opening bytes checked at the
// end show that the log did not land on the backup itself.
TEST_F(BackupScreenTest, RestoreOfAFileWithoutTheExtensionLogsBesideIt) {
  const QString backup = backupWithMarker(QStringLiteral("my backup"), QStringLiteral("pw"));
  open(true);
  pick(backup);
  QTest::keyClicks(field("backupRestorePassword"), QStringLiteral("pw"));
  restoreAndConfirm(true);
  ASSERT_TRUE(waitFor([&] { return backOnFirstPage(); }));
  EXPECT_EQ(snackbarText(), QStringLiteral("Restore complete -- log saved as my backup_restore_log.txt"));
  EXPECT_EQ(readFile(backup).left(4), QByteArray("CWB2"));
  EXPECT_TRUE(hasMarker(QStringLiteral("inst-kept")));
}

// The rows are committed before the attachments are put in place. A failure there must therefore
// not read as a failed restore: the page still closes and the message says that the data is in.
TEST_F(BackupScreenTest, LaterStepFailureIsNotShownAsFailed) {
  const QString backup = backupWithMarker(QStringLiteral("late.cwbackup"), QStringLiteral("pw"));
  // The attachments folder cannot be made: a file stands where it goes.
  auto entries = service().decryptArchive(readFile(backup), QStringLiteral("pw"));
  // Added to the decrypted entries and sealed again under the same password, so the database part
  // stays restorable and only the attachment can fail.
  entries.push_back({QStringLiteral("attachments/doc.enc"), false, QByteArray("sealed")});
  writeFile(backup, service().sealBackup(entries, QStringLiteral("pw")));
  // The parent folder has to exist before a file can be written into it.
  QDir().mkpath(folders.applicationSupport());
  writeFile(folders.applicationSupport() + QStringLiteral("/attachments"), "in the way");
  open(true);
  pick(backup);
  QTest::keyClicks(field("backupRestorePassword"), QStringLiteral("pw"));
  restoreAndConfirm(true);
  ASSERT_TRUE(waitFor([&] { return backOnFirstPage(); }));
  EXPECT_TRUE(snackbarText().startsWith(QStringLiteral("Restored, but a later step failed: "))) << (snackbarText()).toStdString();
  EXPECT_TRUE(hasMarker(QStringLiteral("inst-kept")));
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

// The launcher first asks the second callback to select the file and opens the containing folder
// only when that answers false. A path that does not exist is refused with a value before either
// callback is called.
TEST(SelectingLauncherTest, RevealSelectsTheFileWhenTheFileManagerCan) {
  TempDir dir;
  const QString file = dir.file("coinwren_2026_03.pdf");
  {
    // The inner scope closes the file before the launcher sees it. It can stay empty, since only
    // its existence matters here.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  struct Case {
    QString path;
    bool showerAnswers;
    bool opensFolder, asksShower, refused;
  };
  for (const Case& c : std::vector<Case>{{file, true, false, true, false},
                                         {file, false, true, true, false},
                                         {dir.file("gone.pdf"), true, false, false, true}}) {
    std::vector<QUrl> opened;
    std::vector<QString> shown;
    SelectingLauncher launcher(
        [&](const QUrl& url) {
          opened.push_back(url);
          return true;
        },
        [&](const QString& path) {
          shown.push_back(path);
          return c.showerAnswers;
        });
    EXPECT_EQ(launcher.revealFile(c.path).has_value(), c.refused);
    EXPECT_EQ(shown.size(), c.asksShower ? 1u : 0u);
    // Asserted rather than expected, because front() below must not run on an empty vector.
    ASSERT_EQ(opened.size(), c.opensFolder ? 1u : 0u);
    if (c.opensFolder) EXPECT_EQ(opened.front(), QUrl::fromLocalFile(dir.path()));
  }
}

}  // namespace
}  // namespace cw::test
