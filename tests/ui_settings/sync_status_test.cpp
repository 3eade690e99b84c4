/*
 * Tests the sync page end to end: export, share, import and the search for a newer copy, on real
 * encrypted database files below a temporary root. The fixture opens a session on the working file
 * and registers services in which the dialogs, phrase and share sheet are scripted, while bundles
 * and imports go through the real code. A test queues the answers first, starts an action, waits
 * for a message, dialog or signal, and then inspects the files, the sync state and the session.
 * Two import tests also follow what becomes of the session itself.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QCheckBox>
#include <QThreadPool>

#include "core/database/daos/sync_state_dao.h"
#include "core/database/db_paths.h"
#include "core/database/fidb_bundle.h"
#include "core/database/file_system_port.h"
#include "core/security/key_manager.h"
#include "core/storage/data_keeper.h"
#include "features/settings/ui/sync_status_screen.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "platform/known_folders.h"
#include "platform/secure_storage.h"
#include "settings_fixture.h"
#include "shared/widgets/form_screen_shell.h"
#include "shared/widgets/share_service.h"
#include "shared/widgets/widget_helpers.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace {

// The session's database is the working file of a data folder under the
// test's root; dialogs, the phrase and the share sheet are scripted.
class SyncTest : public SettingsTest {
 public:
  // Starts with an empty root because the test's directory is known only in SetUp, which assigns
  // the real one before anything takes a path from it.
  RootedKnownFolders folders{QString()};
  std::unique_ptr<DbPaths> paths;
  InMemorySecureStorage store;
  std::unique_ptr<KeyManager> keys;
  std::unique_ptr<DataKeeper> keeper;
  ScriptedFileDialogs dialogs;
  RecordingShareService shares;
  FidbBundle bundle;
  QByteArray masterKey;
  // No value stands for a cancelled phrase dialog. phraseAsks counts the requests, so a test can
  // also prove that none was made.
  std::optional<QString> phraseAnswer = QStringLiteral("Phrase1234");
  int phraseAsks = 0;

  void SetUp() override {
    SettingsTest::SetUp();
    // Ends the session left by the base fixture, so that the one opened below runs on the working
    // file of the data folder.
    AppSession::clear();
    folders = RootedKnownFolders(dir.path() + "/root");
    QDir().mkpath(folders.temporary());
    paths = std::make_unique<DbPaths>(folders);
    keys = std::make_unique<KeyManager>(store);
    // The raw key is kept so that tests can open databases and bundles themselves, even when no
    // session is open.
    masterKey = crypto::randomKey()->toByteArray();
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(masterKey, paths->getWorkingDbPath()),
                                            defaultMigration());
    AppSession::initialize(db, makeKey(masterKey));
    shareService() = &shares;
    SyncStatusServices s;
    s.paths = paths.get();
    s.folders = &folders;
    s.fileDialogs = &dialogs;
    // Answers within the call, so the export is already past the phrase step when exportBundle()
    // returns.
    s.askExportPhrase = [this](QWidget*, std::function<void(std::optional<QString>)> done) {
      ++phraseAsks;
      done(phraseAnswer);
    };
    s.writeBundle = [this](const QString& working, const QString& to) { bundle.checkpoint(working, to, *keys); };
    // The keeper's import and close, as the program wires them.
    keeper = std::make_unique<DataKeeper>(DataKeeper::Services{folders, FileSystemPort::local(), *keys, *paths},
                                          DataKeeper::Options{1, 1});
    s.importFile = [this](const QString& staged) { return QFuture<void>(keeper->importWorkingFile(staged)); };
    s.endSession = [this] { return keeper->closeSession(); };
    registerSyncStatusScreen(s);
    stubPinEntry();
  }
  void TearDown() override {
    // The registered services hold raw pointers and lambdas into this fixture. They are cleared
    // before the keeper they call is destroyed, and the share service is unset so that no pointer
    // to a dead member remains.
    SettingsTest::TearDown();
    AppRouter::unregisterScreen("SyncStatusScreen");
    syncStatusServices() = {};
    keeper.reset();
    shareService() = nullptr;
    AppSession::autoLockSeconds = 0;
  }

  SyncStatusScreen* showScreen(bool inDialog = false, int width = 600, int height = 800) {
    return showOnNavigator(new SyncStatusScreen(inDialog), width, height);
  }
  QString textOf(QWidget* screen, const char* name) { return screen->findChild<QLabel*>(name)->text(); }
  // A database under `key` holding one note, and its bundle.
  QString noteDatabase(const QString& name, const QByteArray& key, const QString& note) {
    // The database is closed before the path is returned, so callers can bundle the file or open
    // it again without a second connection in the way.
    const QString path = dir.file(name);
    AppDatabase db(openEncryptedDatabaseAtPath(key, path), defaultMigration());
    db.customStatement("CREATE TABLE test_note (t TEXT)", {}, {});
    db.customStatement("INSERT INTO test_note (t) VALUES (?)", {note}, {});
    db.close();
    return path;
  }
  // Extracts into a new file on each call, "read1.db", "read2.db" and so on, so that an earlier
  // copy cannot be mistaken for the new one. Opening it with the session's key also proves which
  // key the bundle is under. The result is empty when the table has no row.
  QString noteInBundle(const QString& bundlePath) {
    const QString copy = dir.file("read" + QString::number(++reads) + ".db");
    bundle.extractDb(bundlePath, copy);
    AppDatabase db(openEncryptedDatabaseAtPath(masterKey, copy), defaultMigration());
    const QueryRows rows = db.customSelect("SELECT t FROM test_note");
    db.close();
    return rows.empty() ? QString() : rows.front().text("t");
  }
  int reads = 0;
  // Waits for the named button and not just for any overlay, since the dialog may come up after
  // work in the background. A failed ASSERT here leaves only this helper; the calling test goes
  // on.
  void confirmTop(const char* button) {
    ASSERT_TRUE(waitFor([&] { return overlay() && overlay()->findChild<QPushButton*>(button); })) << button;
    click(overlay()->findChild<QPushButton*>(button));
    pumpEvents();
  }
};

using SyncPage = SyncTest;

TEST_F(SyncPage, TimesAndFileNameOptions) {
  SyncStatusScreen* screen = showScreen();
  EXPECT_EQ(textOf(screen, "lastExported"), "Never");
  EXPECT_EQ(textOf(screen, "lastImported"), "Never");
  // Taken from nowMs() and turned into a local date, to match the date expected in the file names.
  const QString today = QDateTime::fromMSecsSinceEpoch(nowMs()).date().toString("yyyy-MM-dd");
  EXPECT_EQ(screen->sharedFileName(), "coinwren_backup_" + today + ".db");

  screen->showFilenameOptions();
  ModalOverlay* o = overlay();
  auto* field = o->findChild<QLineEdit*>("deviceLabel");
  EXPECT_EQ(field->text(), "Linux") << "the platform name stands in for an empty label";
  o->findChild<QCheckBox*>("includeDevice")->setChecked(true);
  field->setText("My PC#1");
  // The space and the "#" each become an underscore: "My PC#1" gives "_My_PC_1".
  EXPECT_EQ(o->findChild<QLabel*>("filenamePreview")->text(), "coinwren_backup_" + today + "_My_PC_1.db");
  field->clear();
  EXPECT_EQ(o->findChild<QLabel*>("filenamePreview")->text(), "coinwren_backup_" + today + "_Linux.db");
  click(o->findChild<QPushButton*>("filenameSave"));
  pumpEvents();
  // A cleared field stores an empty label: the shared name has none.
  EXPECT_TRUE(config().getIncludeDevice());
  EXPECT_EQ(config().getDeviceId(), "");
  EXPECT_EQ(screen->sharedFileName(), "coinwren_backup_" + today + ".db");

  // A local time is turned into milliseconds and must be shown as the same local time, so the
  // expected text does not depend on the machine's time zone. The screen is built again after the
  // change.
  SyncStateDao(db()).updateLastSaveTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7)).toMSecsSinceEpoch());
  screen = showScreen(true);
  EXPECT_EQ(textOf(screen, "lastExported"), "2026-03-05 14:07");
  EXPECT_NE(screen->findChild<FormDialogHeader*>(), nullptr);
}

TEST_F(SyncPage, ExportAsksThePhraseKeepsTheAutoLockAndCleansUp) {
  // A value other than 0, so a change would be noticed. It is checked after a cancelled, a failed
  // and a completed export, as every way out has to leave it in place.
  AppSession::autoLockSeconds = 120;
  SyncStatusScreen* screen = showScreen();
  phraseAnswer.reset();
  screen->exportBundle();
  pumpEvents();
  EXPECT_EQ(phraseAsks, 1);
  EXPECT_TRUE(dialogs.requests().empty()) << "a cancelled phrase ends the export";
  EXPECT_EQ(AppSession::autoLockSeconds, 120);
  // A cancelled export leaves no sync state at all, so it cannot pass for a save.
  EXPECT_FALSE(SyncStateDao(db()).getState().has_value());

  phraseAnswer = QStringLiteral("Phrase1234");
  // The target's folder does not exist, so the export fails only after the phrase and the dialog.
  // This is the path on which a temporary bundle could be left behind.
  dialogs.answer(dir.file("no/such/folder/backup.fidb"));
  screen->exportBundle();
  ASSERT_TRUE(waitFor([&] { return snackbarText().startsWith("Export failed: "); })) << snackbarText().toStdString();
  EXPECT_EQ(dialogs.requests().back().title, "Save Coinwren Backup");
  EXPECT_TRUE(dialogs.requests().back().suggestedName.startsWith("Coinwren_Backup_"));
  EXPECT_EQ(AppSession::autoLockSeconds, 120);
  EXPECT_TRUE(QDir(folders.temporary()).entryList({"*.fidb"}, QDir::Files).isEmpty()) << "temporary bundle deleted";
  EXPECT_FALSE(screen->busy());

  // From here on the export must go ahead without asking. phraseAsks stays at 2: one request from
  // the cancelled export and one from the failed one.
  config().setValue("master_phrase_set", "1");
  const QString target = dir.file("cloud/backup.fidb");
  QDir().mkpath(dir.file("cloud"));
  dialogs.answer(target);
  screen->exportBundle();
  ASSERT_TRUE(waitFor([&] { return snackbarText() == "Backup saved"; })) << snackbarText().toStdString();
  EXPECT_EQ(phraseAsks, 2) << "no phrase once a master phrase is set";
  EXPECT_TRUE(FidbBundle().isCompleteBundle(target));
  // Both paths are normalised first, so a difference in notation alone does not fail the check.
  EXPECT_EQ(QDir::cleanPath(config().getLastSyncFolder().value_or("")), QDir::cleanPath(dir.file("cloud")));
  EXPECT_TRUE(SyncStateDao(db()).getState()->lastSaveTime.has_value());
  EXPECT_EQ(AppSession::autoLockSeconds, 120);
  EXPECT_TRUE(QDir(folders.temporary()).entryList({"*.fidb"}, QDir::Files).isEmpty());
}

TEST_F(SyncPage, ShareHandsOverTheNamedCopyAndDeletesIt) {
  config().setIncludeDevice(true);
  // The space in the label becomes an underscore, which gives the ending "_Desk_2.db" below.
  config().setDeviceId("Desk 2");
  SyncStatusScreen* screen = showScreen();
  screen->share();
  ASSERT_TRUE(waitFor([&] { return snackbarText() == "Backup shared"; })) << snackbarText().toStdString();
  ASSERT_EQ(shares.files.size(), 1u);
  EXPECT_TRUE(shares.files[0].fileName.endsWith("_Desk_2.db"));
  // The recorder holds the bytes themselves, so they can be checked although the temporary file
  // has been deleted by then.
  EXPECT_FALSE(shares.files[0].bytes.isEmpty());
  EXPECT_TRUE(QDir(folders.temporary()).entryList({"*.db"}, QDir::Files).isEmpty());
  shares.nextFileError = QStringLiteral("no target");
  screen->share();
  ASSERT_TRUE(waitFor([&] { return snackbarText() == "Share failed: no target"; }));
}

TEST_F(SyncPage, ImportRefusesForeignFilesAndTakesThisAccountsBundle) {
  // The "local" row marks the live database. If a refused file replaced it, the row would be
  // missing or hold another text.
  db().customStatement("CREATE TABLE test_note (t TEXT)", {}, {});
  db().customStatement("INSERT INTO test_note (t) VALUES ('local')", {}, {});
  // A sound database, but under another random key, so it is the key that rules it out. The text
  // file is no database at all. Both must end in the same message.
  const QString foreign = noteDatabase("foreign.db", crypto::randomKey()->toByteArray(), "theirs");
  QFile text(dir.file("notes.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("hello\n");
  text.close();
  for (const QString& refused : {foreign, dir.file("notes.txt")}) {
    SyncStatusScreen* screen = showScreen();
    dialogs.answer(refused);
    screen->import();
    confirmTop("importConfirm");
    // Any text ends this wait, so the pass has to start without an old message on screen.
    ASSERT_TRUE(waitFor([&] { return !snackbarText().isEmpty(); }));
    EXPECT_EQ(snackbarText(), "Import failed: This file is not a Coinwren backup of this account.");
    ASSERT_TRUE(AppSession::isUnlocked());
    EXPECT_EQ(db().customSelect("SELECT t FROM test_note").front().text("t"), "local");
    EXPECT_FALSE(QFile::exists(paths->getLocalDbPath())) << "no bundle written";
  }

  const QString ours = noteDatabase("ours.db", masterKey, "imported");
  const QString oursBundle = dir.file("export/Coinwren_Backup.fidb");
  QDir().mkpath(dir.file("export"));
  bundle.checkpoint(ours, oursBundle, *keys);
  SyncStatusScreen* screen = showScreen();
  bool finished = false;
  // Connected before the import starts, so the signal cannot be missed.
  QObject::connect(screen, &SyncStatusScreen::importFinished, [&](bool ok) { finished = ok; });
  dialogs.answer(oursBundle);
  screen->import();
  confirmTop("importConfirm");
  ASSERT_TRUE(waitFor([&] { return finished; }));
  // A completed import ends the session. The result is therefore read from the bundle with the
  // fixture's own key, since db() belongs to an open session. The user reaches the PIN page only
  // after confirming the last dialog.
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_EQ(noteInBundle(paths->getLocalDbPath()), "imported") << "the bundle holds the import at once";
  confirmTop("importDoneOk");
  ASSERT_TRUE(waitFor([&] { return nav->topPage() && nav->topPage()->objectName() == "pinEntryStub"; }));
}

// The picked file is proven on a worker: a screen closed meanwhile, or a
// session that ended meanwhile, replaces nothing.
TEST_F(SyncPage, AnImportWhoseScreenClosedOrWhoseSessionEndedMeanwhileReplacesNothing) {
  db().customStatement("CREATE TABLE test_note (t TEXT)", {}, {});
  db().customStatement("INSERT INTO test_note (t) VALUES ('local')", {}, {});
  const QString ours = noteDatabase("ours.db", masterKey, "imported");
  {
    // Large enough that the proof is still running when the test acts.
    AppDatabase filled(openEncryptedDatabaseAtPath(masterKey, ours), defaultMigration());
    filled.customStatement("CREATE TABLE test_filler (b BLOB)", {}, {});
    // Eight rows of 1048576 random bytes add 8 MiB to the file.
    for (int i = 0; i < 8; ++i) filled.customStatement("INSERT INTO test_filler (b) VALUES (randomblob(1048576))", {}, {});
    filled.close();
  }
  const QString oursBundle = dir.file("Coinwren_Backup.fidb");
  bundle.checkpoint(ours, oursBundle, *keys);
  // Clicks the confirm button directly instead of using confirmTop(), which would run the event
  // loop afterwards. The import is thus still under way when this returns, as busy() confirms. It
  // uses EXPECT because ASSERT cannot be used in a function that returns a value.
  auto startImport = [&] {
    SyncStatusScreen* screen = showScreen();
    dialogs.answer(oursBundle);
    screen->import();
    EXPECT_TRUE(waitFor([&] { return overlay() && overlay()->findChild<QPushButton*>("importConfirm"); }));
    overlay()->findChild<QPushButton*>("importConfirm")->click();
    EXPECT_TRUE(screen->busy());
    return screen;
  };
  // Reads through db(), so a session must be open when this is called. Besides the data, it checks
  // that no safety copy or bundle appeared and that the staging folder goes away, for which it has
  // to wait.
  auto replacedNothing = [&] {
    EXPECT_EQ(db().customSelect("SELECT t FROM test_note").front().text("t"), "local");
    EXPECT_FALSE(QFile::exists(paths->getWorkingDbPath() + ".bak")) << "no safety copy: nothing was replaced";
    EXPECT_FALSE(QFile::exists(paths->getLocalDbPath())) << "no bundle written";
    // Once the answer has been handed on (a turn after it came).
    EXPECT_TRUE(waitFor([&] { return QDir(folders.temporary()).entryList({"cw-import-*"}, QDir::Dirs).isEmpty(); }))
        << "the staged copy went";
  };

  startImport();
  nav.reset();  // the page closes while the file is proven
  // Lets the worker finish, then delivers its result. The screen is gone by now, so an answer that
  // arrives must have no effect. The pointer returned by startImport() is not kept, as it would
  // dangle.
  QThreadPool::globalInstance()->waitForDone();
  pumpEvents();
  ASSERT_TRUE(AppSession::isUnlocked());
  replacedNothing();

  SyncStatusScreen* screen = startImport();
  bool failed = false;
  QObject::connect(screen, &SyncStatusScreen::importFinished, [&](bool ok) { failed = !ok; });
  // Locked and unlocked again meanwhile: the import belonged to the session that ended.
  AppSession::clear();
  // The new session has the same file and the same key, so the app is unlocked again when the
  // proof ends. The import must still be refused: it has to check that its own session is still
  // the current one, not merely that some session is open.
  AppSession::initialize(std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(masterKey, paths->getWorkingDbPath()),
                                                       defaultMigration()),
                         makeKey(masterKey));
  // Allows more time than the other waits, because the large file has to be proven first.
  ASSERT_TRUE(waitFor([&] { return failed; }, 20000));
  EXPECT_EQ(snackbarText(), "Import failed: Please unlock the app first.");
  EXPECT_FALSE(screen->busy());
  replacedNothing();
}

TEST_F(SyncPage, NewerCopyLooksInTheLastFolder) {
  const QString folder = dir.file("sync");
  QDir().mkpath(folder);
  // A bundle in the folder does not count as a newer copy. With nothing else there, the page falls
  // back to asking for a file.
  QFile bundleOnly(folder + "/a.fidb");
  ASSERT_TRUE(bundleOnly.open(QIODevice::WriteOnly));
  bundleOnly.write("x");
  bundleOnly.close();
  config().setLastSyncFolder(folder);
  SyncStatusScreen* screen = showScreen();
  screen->checkForUpdates();
  pumpEvents();
  ASSERT_EQ(dialogs.requests().size(), 1u);
  EXPECT_EQ(dialogs.requests().back().title, "Select your latest backup file");

  const QString copy = folder + "/coinwren_backup.db";
  QFile::copy(paths->getWorkingDbPath(), copy);
  // The load time is set to the file's own modification time. Equal times mean up to date, so no
  // dialog is offered.
  const qint64 stamp = QFileInfo(copy).lastModified().toMSecsSinceEpoch();
  SyncStateDao(db()).updateLastLoadTime(stamp);
  screen = showScreen();
  screen->checkForUpdates();
  ASSERT_TRUE(waitFor([&] { return !snackbarText().isEmpty(); }));
  EXPECT_EQ(snackbarText(), "Your data is already up to date.");

  // 60 * 60'000 ms is one hour. With the last load that much older than the file, the same copy
  // now counts as newer.
  SyncStateDao(db()).updateLastLoadTime(stamp - 60 * 60'000);
  screen = showScreen();
  screen->checkForUpdates();
  ASSERT_TRUE(waitFor([&] { return overlay() != nullptr; }));
  EXPECT_TRUE(overlay()->findChild<QLabel*>("newerBackupText")->text().startsWith("coinwren_backup.db\nModified "));
  click(overlay()->findChild<QPushButton*>("newerNotNow"));
  pumpEvents();
  // Declining starts no import, so the session stays open.
  EXPECT_TRUE(AppSession::isUnlocked());
}

TEST_F(SyncPage, Gallery) {
  SyncStateDao(db()).updateLastSaveTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7)).toMSecsSinceEpoch());
  config().setIncludeDevice(true);
  config().setDeviceId("HomeLaptop");
  // A narrow and a wide window, so that the pictures show both layouts. The width is part of the
  // picture's name, which keeps the second round from overwriting the first.
  for (const int width : {400, 1000}) {
    SyncStatusScreen* screen = showScreen(false, width, 800);
    saveGalleryShot(nav.get(), QStringLiteral("sync_page_%1").arg(width));
    screen->showFilenameOptions();
    pumpEvents();
    saveGalleryShot(nav.get(), QStringLiteral("sync_filename_options_%1").arg(width));
    // The overlay is closed before the next screen is shown, so that it does not end up in the
    // following picture.
    overlay()->finish();
    pumpEvents();
    showScreen(true, width, 800);
    saveGalleryShot(nav.get(), QStringLiteral("sync_dialog_form_%1").arg(width));
  }
  const QString folder = dir.file("sync");
  QDir().mkpath(folder);
  // No load time is recorded in this test, and the copy is still expected to be offered as newer.
  // The folder is stored before the screens below are built and look for it.
  QFile::copy(paths->getWorkingDbPath(), folder + "/coinwren_backup_2026-03-05_HomeLaptop.db");
  config().setLastSyncFolder(folder);
  for (const int width : {400, 1000}) {
    SyncStatusScreen* screen = showScreen(false, width, 800);
    screen->checkForUpdates();
    ASSERT_TRUE(waitFor([&] { return overlay() != nullptr; }));
    saveGalleryShot(nav.get(), QStringLiteral("sync_newer_backup_%1").arg(width));
    overlay()->finish();
    pumpEvents();
  }
}

}  // namespace
}  // namespace cw::test
