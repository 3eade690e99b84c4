/*
 * Tests moving the data folder, restoring a local backup and the debug tools around them, largely
 * with real encrypted databases in a temporary root. Data sits in two places: the working file
 * that the session has open, and the bundle that a checkpoint writes from it. The fixture wires
 * both to the screens through one set of services, in which single parts such as the migrator can
 * be scripted. Notes written to the database show afterwards which state a bundle holds. Folder
 * choice, fallback and the running move are process-wide state, so they are reset after a test.
 */
#include <QDir>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

#include "core/database/db_paths.h"
#include "core/database/fidb_bundle.h"
#include "core/database/file_system_port.h"
#include "core/database/location_pointer.h"
#include "core/security/key_manager.h"
#include "core/storage/data_keeper.h"
#include "core/sync/sync_service.h"
#include "features/settings/local_backup_restore.h"
#include "features/settings/ui/components/location_move_dialog.h"
#include "features/settings/ui/components/sync_backup_section.h"
#include "features/settings/ui/data_location_screen.h"
#include "features/settings/ui/location_debug_panel.h"
#include "shared/widgets/toolkit_file_dialogs.h"
#include "platform/known_folders.h"
#include "platform/secure_storage.h"
#include "settings_fixture.h"
#include "shared/widgets/widget_helpers.h"
#include "support/file_modes.h"
#include "support/new_york_time.h"

namespace cw::test {
namespace {

// A file that can't be opened reads as empty, so this can't tell a missing file from an empty one.
QByteArray readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this helper, not the
// test that called it.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The session's database is the working file of a data folder under the
// test's own root; the bundle, pointer and dialogs are real or scripted.
class DataLocationTest : public SettingsTest {
 public:
  // The empty root is a placeholder until SetUp() assigns the real one. As the first of these
  // members it is also destroyed last, after the objects built on it.
  RootedKnownFolders folders{QString()};
  std::unique_ptr<DbPaths> paths;
  InMemorySecureStorage store;
  std::unique_ptr<KeyManager> keys;
  std::unique_ptr<DataKeeper> keeper;
  ScriptedFileDialogs dialogs;
  FidbBundle bundle;
  QByteArray masterKey;
  // Counts calls, including those that find no working file to write.
  int checkpoints = 0;
  int starts = 0;
  int closes = 0;
  // Makes the scripted restart report that the new process didn't start.
  bool startFails = false;

  // The order matters: the folders need their root before the paths are built, the keeper takes
  // the keys and paths, and the master key must exist before openWorking() encrypts the database
  // with it. The services come last because they point at all of these.
  void SetUp() override {
    SettingsTest::SetUp();
    AppSession::clear();
    folders = RootedKnownFolders(dir.path() + "/root");
    paths = std::make_unique<DbPaths>(folders);
    keys = std::make_unique<KeyManager>(store);
    keeper = std::make_unique<DataKeeper>(DataKeeper::Services{folders, FileSystemPort::local(), *keys, *paths},
                                          DataKeeper::Options{});
    masterKey = crypto::randomKey()->toByteArray();
    openWorking();
    registerDataLocationScreens(locationServices());
    stubPinEntry();
  }
  // The registered screens, the services and the three static location values outlive the fixture.
  // Left set, they would send the next test to a deleted folder or leave it with pointers to
  // destroyed members.
  void TearDown() override {
    SettingsTest::TearDown();
    AppRouter::unregisterScreen("DataLocationScreen");
    AppRouter::unregisterScreen("LocationDebugPanel");
    dataLocationServices() = {};
    keeper.reset();
    DbPaths::primaryDbDirectory.reset();
    DbPaths::locationFallbackPending = false;
    LocationMigrator::moveInProgress = false;
  }

  // Opens the working file with the test's master key and makes it the current session. Code that
  // reads the session and code that reads the file therefore see the same data.
  void openWorking() {
    auto db = std::make_shared<AppDatabase>(openEncryptedDatabaseAtPath(masterKey, paths->getWorkingDbPath()),
                                            defaultMigration());
    AppSession::initialize(db, makeKey(masterKey));
  }
  // What the app's checkpoint does: the working file (when there is one) into the bundle.
  QFuture<bool> checkpoint() {
    ++checkpoints;
    // Without a working file the bundle stays untouched and the call still reports success. The
    // restore test depends on this: once the session has ended, a later checkpoint must not
    // overwrite the restored bundle.
    if (QFile::exists(paths->getWorkingDbPath()))
      bundle.checkpoint(paths->getWorkingDbPath(), paths->getLocalDbPath(), *keys);
    return QtFuture::makeReadyFuture(true);
  }
  // Builds the full set of services around the fixture's objects. The migrator is the real one,
  // and it gets the same checkpoint function as the screen, so both are counted in one place.
  DataLocationServices locationServices() {
    DataLocationServices s;
    s.paths = paths.get();
    s.secureStorage = &store;
    s.folders = &folders;
    s.fileSystem = &FileSystemPort::local();
    s.fileDialogs = &dialogs;
    s.launcher = &launcher;
    s.migrate = migrateOnWorker(*paths, store, *keeper, [this] { return checkpoint(); });
    // Creates the folder on each request, so a caller can rely on it being there.
    s.backupDir = [this] {
      const QString d = paths->getPrimaryDbDirectory() + "/auto_backups";
      QDir().mkpath(d);
      return d;
    };
    s.checkpoint = [this] { return checkpoint(); };
    s.endSession = [this] {
      AppSession::clear();
      // Removes the SQLite side files together with the database, after the session has let go of
      // it. A leftover working file would be written over the bundle by the next checkpoint, and a
      // leftover journal could be applied to a new database of the same name.
      for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(paths->getWorkingDbPath() + suffix);
      return QtFuture::makeReadyFuture(true);
    };
    // The keeper puts the copy in place of the bundle, as the program wires it.
    s.replaceBundle = [this](const QString& copy, const SecureBytes& key) { return keeper->replaceBundleWith(copy, key); };
    s.setBundleAside = [this](const QString& bundlePath) { (void)keeper->setBundleAside(bundlePath); };
    // Only counts, so that neither a new process nor the end of the test program follows from a
    // restart.
    s.restart = {[this] {
                   ++starts;
                   return !startFails;
                 },
                 [this](QWidget*) { ++closes; }};
    return s;
  }
  // Swaps the migrator alone and leaves the other services real. Call it before showScreen(), as
  // the tests here do, so that the screen starts out with the script.
  void scriptMigrate(DataLocationServices::Migrate m) {
    DataLocationServices s = locationServices();
    s.migrate = std::move(m);
    registerDataLocationScreens(s);
  }

  DataLocationScreen* showScreen(int width = 600, int height = 800) {
    return showOnNavigator(new DataLocationScreen, width, height);
  }
  // Null both when no overlay is open and when its content is of another type. Tests can therefore
  // poll it until the dialog they expect replaces an earlier one.
  template <class T>
  T* overlayContent() {
    ModalOverlay* o = overlay();
    return o ? qobject_cast<T*>(o->content()) : nullptr;
  }
  // Keeps the table at exactly one row, so a bundle holds the last note written before its
  // checkpoint. The note goes to the working file only; a checkpoint has to carry it into the
  // bundle.
  void writeNote(const QString& text) {
    db().customStatement("CREATE TABLE IF NOT EXISTS test_note (t TEXT)", {}, {});
    db().customStatement("DELETE FROM test_note", {}, {});
    db().customStatement("INSERT INTO test_note (t) VALUES (?)", {text}, {});
  }
  // The note held by a bundle, read from an extracted copy.
  QString noteIn(const QString& bundlePath) {
    // The number gives each read a file of its own, so a second read can't meet the copy left by
    // the first.
    const QString copy = dir.file("read_" + QString::number(++reads) + ".db");
    bundle.extractDb(bundlePath, copy);
    AppDatabase probe(openEncryptedDatabaseAtPath(masterKey, copy), defaultMigration());
    const QueryRows rows = probe.customSelect("SELECT t FROM test_note");
    // The rows are already fetched, so the probe can be closed before the text is taken from them.
    probe.close();
    return rows.empty() ? QString() : rows.front().text("t");
  }
  int reads = 0;
};

using LocationScreen = DataLocationTest;

TEST_F(LocationScreen, ModeFollowsThePointerAndTheFallbackBanner) {
  struct Case {
    const char* what;
    bool pointer;
    bool fallback;
    bool custom;
  };
  const QString customDir = dir.path() + "/cloud";
  QDir().mkpath(customDir);
  // With no pointer the private mode shows. A pointer gives the custom mode even when its folder
  // can't be reached, and the banner is then added.
  for (const Case& c : {Case{"no pointer", false, false, false}, Case{"custom folder in use", true, false, true},
                        Case{"unreachable folder", true, true, true}}) {
    // Clears the pointer and the folder of the previous case, since both outlive the screen.
    store.deleteAll();
    DbPaths::primaryDbDirectory.reset();
    // A case sets up what a start of the app would leave behind. For the unreachable folder the
    // pointer names a path that doesn't exist, the primary directory stays unset and the fallback
    // flag is up, so the paths resolve to the default folder.
    if (c.pointer) LocationPointer(store).write(c.fallback ? dir.path() + "/gone" : customDir, "user_selected");
    if (c.pointer && !c.fallback) DbPaths::primaryDbDirectory = customDir;
    DbPaths::locationFallbackPending = c.fallback;
    DataLocationScreen* screen = showScreen();
    ASSERT_TRUE(screen->loaded()) << c.what;
    EXPECT_EQ(screen->fallbackActive(), c.fallback) << c.what;
    EXPECT_EQ(screen->findChild<QWidget*>("fallbackBanner") != nullptr, c.fallback) << c.what;
    EXPECT_EQ(screen->findChild<QWidget*>("customMode") != nullptr, c.custom) << c.what;
    EXPECT_EQ(screen->findChild<QWidget*>("privateMode") != nullptr, !c.custom) << c.what;
    if (c.custom) {
      // Under fallback the folder shown is the one in use: the default one.
      const QString expected = c.fallback ? paths->getDefaultDbDirectory() : customDir;
      EXPECT_EQ(screen->customFolder().value_or(""), expected) << c.what;
      EXPECT_EQ(screen->findChild<ElidedLabel*>("locationPath")->text(), expected) << c.what;
    }
    EXPECT_EQ(screen->findChild<QWidget*>("debugSection"), nullptr) << "developer mode is off";
  }
}

TEST_F(LocationScreen, BackupLabelCountsWholeDays) {
  const qint64 now = QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch();
  struct Case {
    qint64 modified;
    const char* label;
  };
  const qint64 hour = 3'600'000;
  // Days are whole spans of 24 hours, not calendar days. Going back 47 hours from noon on March 10
  // gives 13:00 on March 8, two dates earlier, yet 47 / 24 is 1, so the label says "1 day ago". At
  // 48 hours it becomes 2, with the plural.
  for (const Case& c : {Case{now - hour, "Restore from Backup (2026-03-10, 0 days ago)"},
                        Case{now - 24 * hour, "Restore from Backup (2026-03-09, 1 day ago)"},
                        Case{now - 47 * hour, "Restore from Backup (2026-03-08, 1 day ago)"},
                        Case{now - 48 * hour, "Restore from Backup (2026-03-08, 2 days ago)"},
                        Case{QDateTime(QDate(987, 1, 2), QTime(12, 0)).toMSecsSinceEpoch(), nullptr}})
    if (c.label) {
      EXPECT_EQ(LocalBackupRestore::label(c.modified, now), c.label);
    }
  // Without a modification time the label drops the whole bracket.
  EXPECT_EQ(LocalBackupRestore::label(std::nullopt, now), "Restore from Backup");

  DataLocationScreen* screen = showScreen();
  EXPECT_EQ(screen->hasBackup(), false);
  EXPECT_TRUE(screen->findChild<QWidget*>("noLocalBackup")->isVisible());
  EXPECT_FALSE(screen->backupSection()->restoreButton()->isVisible());
  // These few bytes are no complete bundle. The restore button depends on the file being there;
  // its content is judged only when a restore is tried.
  writeBytes(paths->getLocalDbPath() + ".bak", "PK\x03\x04");
  screen = showScreen();
  EXPECT_EQ(screen->hasBackup(), true);
  EXPECT_TRUE(screen->backupSection()->restoreButton()->isVisible());
  EXPECT_TRUE(screen->backupSection()->restoreButton()->text().startsWith("Restore from Backup ("));
  EXPECT_TRUE(screen->backupSection()->restoreButton()->text().endsWith(", 0 days ago)"));
}

TEST_F(LocationScreen, ScriptedMoveSuccessOpensThePromptFailureDoesNot) {
  for (const bool success : {true, false}) {
    // Stands in for the migrator and just reports stages, so no file is touched. The last event
    // decides the outcome, and the failure text carries the target path to prove that the chosen
    // folder got through.
    scriptMigrate([success](bool, const SecureBytes&, const QString& target, const LocationMigrator::EventSink& on) {
      on({MoveStage::verifyingTarget, 0, 0, {}});
      on({MoveStage::copyingFidb, 50, 100, {}});
      if (success)
        on({MoveStage::succeeded, 0, 0, {}});
      else
        on({MoveStage::failed, 0, 0, "Target folder is not accessible: " + target});
    });
    DataLocationScreen* screen = showScreen();
    // The answer is queued before the move starts, because the folder dialog takes it from there
    // instead of waiting for a user.
    dialogs.answer(dir.path() + "/target");
    screen->startMove();
    ASSERT_TRUE(waitFor([&] { return !dialogs.requests().empty(); })) << success;
    ASSERT_EQ(dialogs.requests().back().title, "Choose new data folder");
    if (success) {
      ASSERT_TRUE(waitFor([&] { return overlayContent<CloseOrRestartPrompt>() != nullptr; }));
      EXPECT_FALSE(screen->moving());
      auto* prompt = overlayContent<CloseOrRestartPrompt>();
      ASSERT_NE(prompt, nullptr);
      EXPECT_TRUE(prompt->counting());
    } else {
      // The overlay exists from the early stages on, so finding it is not enough; the wait also
      // needs the failed stage.
      ASSERT_TRUE(waitFor([&] {
        auto* d = overlayContent<LocationMoveDialog>();
        return d && d->progress().stage == MoveStage::failed;
      }));
      auto* dialog = overlayContent<LocationMoveDialog>();
      EXPECT_EQ(dialog->titleText(), "Move failed");
      EXPECT_EQ(dialog->messageText(), "Target folder is not accessible: " + dir.path() + "/target");
      // Closing the failure dialog must simply end the move. The deferred delete is flushed first
      // so that the prompt check doesn't look at a dialog on its way out.
      click(dialog->okButton());
      pumpEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_EQ(overlayContent<CloseOrRestartPrompt>(), nullptr);
      EXPECT_FALSE(screen->moving());
    }
    // Closes what the pass left open, including a prompt that is still counting down, before the
    // next pass starts.
    for (ModalOverlay* o : ModalOverlay::openOverlays(nav.get())) o->finish();
    pumpEvents();
  }
}

TEST_F(LocationScreen, NoSecondMoveAndNoMoveWithoutASession) {
  // Atomic, so the count holds whichever thread the script is run on.
  std::atomic<int> runs{0};
  scriptMigrate([&runs](bool, const SecureBytes&, const QString&, const LocationMigrator::EventSink& on) {
    ++runs;
    on({MoveStage::failed, 0, 0, {}});
  });
  DataLocationScreen* screen = showScreen();
  // Pretends that a move is already running. Both forms of startMove() must then give up before
  // the folder dialog opens, which is why no request is recorded and the queued answer stays
  // unused.
  LocationMigrator::moveInProgress = true;
  dialogs.answer(dir.path() + "/target");
  screen->startMove();
  screen->startMove(true);
  pumpEvents(6);
  EXPECT_TRUE(dialogs.requests().empty());
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_EQ(runs, 0);
  // Lowered again so that the second half is stopped by the missing session and not by this flag.
  LocationMigrator::moveInProgress = false;

  AppSession::clear();
  screen->startMove();
  ASSERT_TRUE(waitFor([&] { return !snackbarText().isEmpty(); }));
  EXPECT_EQ(snackbarText(), "Please unlock the app first.");
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(screen->moving());
}

// After the move's pointer commit, the checkpoint of the close writes into the
// new folder; the old folder keeps only the retired copy.
TEST_F(LocationScreen, RealMoveThenCloseLeavesOnlyTheRetiredBundleBehind) {
  // This note goes into the old bundle and marks it. The one written after the move can reach only
  // the new bundle, so the two texts tell the folders apart.
  writeNote("before move");
  (void)checkpoint();
  const QString oldBundle = paths->getLocalDbPath();
  const QString target = dir.path() + "/cloud";
  DataLocationScreen* screen = showScreen();
  dialogs.answer(target);
  screen->startMove();
  // A real move copies, hashes and opens the data, so it gets a longer limit than the scripted
  // ones.
  ASSERT_TRUE(waitFor([&] { return overlayContent<CloseOrRestartPrompt>() != nullptr; }, 20000));
  // The pointer stores the cleaned path with the platform's separators, so the expected value is
  // converted in the same way.
  EXPECT_EQ(LocationPointer(store).load().value_or(""), QDir::toNativeSeparators(QDir::cleanPath(target)));
  // One checkpoint came from the test itself, so a second one must have come from the move.
  EXPECT_GE(checkpoints, 2) << "the move's own checkpoint ran on the UI thread";

  writeNote("after move");
  (void)checkpoint();  // the close path
  // The close checkpoint asks for the bundle path again. Had it kept the old one, the bundle would
  // reappear here beside its retired copy.
  EXPECT_FALSE(QFile::exists(oldBundle));
  EXPECT_TRUE(QFile::exists(oldBundle + ".moved"));
  EXPECT_EQ(noteIn(target + "/coinwren.fidb"), "after move");
  EXPECT_EQ(noteIn(oldBundle + ".moved"), "before move");
}

TEST_F(LocationScreen, RestoreRefusesAMissingOrForeignBackupAndKeepsTheBundle) {
  writeNote("current");
  (void)checkpoint();
  const QString bundlePath = paths->getLocalDbPath();
  // Compared byte by byte after each case, so even a rewrite with equal content would show if it
  // changed the file.
  const QByteArray before = readBytes(bundlePath);
  struct Case {
    const char* what;
    std::function<void()> prepare;
    const char* snack;
  };
  const QString bak = bundlePath + ".bak";
  const std::vector<Case> cases = {
      {"missing", [&] { QFile::remove(bak); }, "No backup file found."},
      {"not a bundle", [&] { writeBytes(bak, "PK\x03\x04 garbage"); },
       "Restore failed: The backup file is damaged or belongs to another account."},
      {"another key",
       [&] {
         // A sound database, but encrypted with a random key of its own. It is closed before
         // bundling, and the session's master key can't open what the bundle holds.
         const QString other = dir.file("other.db");
         {
           AppDatabase foreign(openEncryptedDatabaseAtPath(crypto::randomKey()->toByteArray(), other),
                               defaultMigration());
           foreign.customSelect("SELECT 1");
           foreign.close();
         }
         // The previous case left a garbage file at this path, so it is removed before the bundle
         // is written.
         QFile::remove(bak);
         bundle.checkpoint(other, bak, *keys);
       },
       "Restore failed: The backup file is damaged or belongs to another account."},
      {"this account's data with damaged pages",
       [&] {
         // Starts from a consistent copy of the open database, encrypted with the right key.
         // Neither the format nor the key can give this backup away; only reading through its
         // pages can.
         const QString plain = dir.file("damaged.db");
         copyDatabaseFileConsistently(FileSystemPort::local(), AppSession::current()->database(),
                                      paths->getWorkingDbPath(), plain);
         {
           // Enough rows that the last pages hold only them, not the schema.
           AppDatabase copy(openEncryptedDatabaseAtPath(AppSession::current()->key()->toByteArray(), plain));
           // The names alone add 400 * 300 = 120,000 characters, about 29 blocks of 4096 bytes,
           // which pushes the end of the file well away from the schema.
           copy.transaction([&] {
             for (int i = 0; i < 400; ++i)
               copy.customStatement("INSERT INTO tags (id, name, last_modified) VALUES (?, ?, 1)",
                                    {QString("t-%1").arg(i), QString(300, 'x')}, {"tags"});
           });
           copy.close();
         }
         QFile f(plain);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         // Overwrites exactly the last 4096 bytes and leaves the file size as it was, so the
         // length gives no hint of the damage.
         ASSERT_TRUE(f.seek(f.size() - 4096));
         f.write(QByteArray(4096, '\x5a'));
         f.close();
         QFile::remove(bak);
         bundle.checkpoint(plain, bak, *keys);
       },
       "Restore failed: The backup file is damaged or belongs to another account."},
  };
  for (const Case& c : cases) {
    c.prepare();
    DataLocationScreen* screen = showScreen();
    screen->restoreFromBackup();
    // Nothing is restored before the confirmation, so the overlay must be there as soon as the
    // call returns.
    ModalOverlay* confirm = overlay();
    ASSERT_NE(confirm, nullptr) << c.what;
    click(confirm->findChild<QPushButton*>("restoreConfirm"));
    ASSERT_TRUE(waitFor([&] { return !snackbarText().isEmpty(); })) << c.what;
    EXPECT_EQ(snackbarText(), c.snack) << c.what;
    EXPECT_FALSE(screen->moving()) << c.what;
    // A refused restore must be noticed before the session is ended, or the user would be locked
    // out for nothing.
    EXPECT_TRUE(AppSession::isUnlocked()) << c.what;
    EXPECT_EQ(readBytes(bundlePath), before) << c.what;
    // The second backup name is where the current bundle goes when it is set aside, which must not
    // happen on a refusal.
    EXPECT_FALSE(QFile::exists(bundlePath + ".bak.2")) << c.what;
  }
}

TEST_F(LocationScreen, GoodBackupSurvivesTheNextLockAndKeepsTheOldBundleAside) {
  writeNote("from backup");
  (void)checkpoint();
  const QString bundlePath = paths->getLocalDbPath();
  // The backup is taken between the two notes, so it holds the older text.
  QFile::copy(bundlePath, bundlePath + ".bak");
  // The test doesn't checkpoint this note, so it exists only in the working file. The restore has
  // to checkpoint before it sets the bundle aside; otherwise the newest data would be lost with
  // the working file.
  writeNote("newer, replaced by the restore");

  DataLocationScreen* screen = showScreen();
  bool restored = false;
  // Connected before the restore starts, so the signal can't be missed.
  QObject::connect(screen, &DataLocationScreen::restoreFinished, [&](bool ok) { restored = ok; });
  screen->restoreFromBackup();
  click(overlay()->findChild<QPushButton*>("restoreConfirm"));
  ASSERT_TRUE(waitFor([&] { return restored; }));
  EXPECT_FALSE(AppSession::isUnlocked());
  EXPECT_FALSE(QFile::exists(paths->getWorkingDbPath())) << "no working file to be written back";
  ModalOverlay* done = overlay();
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->findChild<QLabel*>("alertTitle")->text(), "Restore complete");
  click(done->findChild<QPushButton*>("restoreDoneOk"));
  ASSERT_TRUE(waitFor([&] { return nav->topPage() && nav->topPage()->objectName() == "pinEntryStub"; }));
  // The PIN page replaces the whole stack, so there is no way back to a screen that needs the
  // ended session.
  EXPECT_EQ(nav->depth(), 1);

  (void)checkpoint();  // the lock or close that follows writes nothing back
  EXPECT_EQ(noteIn(bundlePath), "from backup");
  // The replaced bundle (with the newest data, checkpointed first) is kept.
  EXPECT_EQ(noteIn(bundlePath + ".bak.2"), "newer, replaced by the restore");
}

TEST_F(LocationScreen, DebugCsvExportsWriteIntoTheDataFolder) {
  // The tables in plain text are the owner's alone, under the common umask.
  ScopedUmask mask(022);
  // Set before the screen is built, since the debug section appears only in developer mode.
  config().setDeveloperMode(true);
  DataLocationScreen* screen = showScreen();
  ASSERT_NE(screen->findChild<QWidget*>("debugSection"), nullptr);
  const QString folder = paths->getPrimaryDbDirectory() + "/csv";
  EXPECT_EQ(QDir::cleanPath(screen->csvFolder()), QDir::cleanPath(folder));

  // The reads run on a worker over a copy of the file; the button stays
  // disabled until the outcome arrives.
  QThread* producerThread = nullptr;
  // An empty map keeps this first export to the threading. The producer notes the thread it runs
  // on, and the test reads that only after exporting() has turned false.
  screen->exportCsvFiles([&producerThread](AppDatabase&) {
    producerThread = QThread::currentThread();
    return CsvMap{};
  });
  EXPECT_TRUE(screen->exporting());
  ASSERT_TRUE(waitFor([&] { return !screen->exporting(); }));
  EXPECT_NE(producerThread, nullptr);
  EXPECT_NE(producerThread, QThread::currentThread());
  EXPECT_EQ(snackbarText(), "0 CSV files saved to " + screen->csvFolder());
  EXPECT_TRUE(QFileInfo(folder).isDir());

  // The second name points out of the folder. The export stops there: the first file is already
  // written and stays, nothing appears in the parent folder and the third file is never reached.
  screen->exportCsvFiles([](AppDatabase&) {
    return CsvMap{{"first.csv", "a,b\n\u00e9\n"}, {"../escape.csv", "x\n"}, {"third.csv", "c\n"}};
  });
  ASSERT_TRUE(waitFor([&] { return !screen->exporting(); }));
  EXPECT_TRUE(snackbarText().startsWith("CSV export failed: ")) << snackbarText().toStdString();
  // The accented letter must come out as the two bytes C3 A9, with no byte order mark at the
  // start.
  EXPECT_EQ(readBytes(folder + "/first.csv"), QByteArray("a,b\n\xc3\xa9\n")) << "UTF-8 without a mark";
  EXPECT_FALSE(QFile::exists(paths->getPrimaryDbDirectory() + "/escape.csv"));
  EXPECT_FALSE(QFile::exists(folder + "/third.csv"));
  EXPECT_FALSE(screen->exporting());

  click(screen->findChild<QPushButton*>("exportSnapshotCheck"));
  ASSERT_TRUE(waitFor([&] { return !screen->exporting(); }));
  EXPECT_EQ(snackbarText(), "2 CSV files saved to " + screen->csvFolder());
  EXPECT_TRUE(QFile::exists(folder + "/snapshot_check_summary.csv"));
  click(screen->findChild<QPushButton*>("exportRawCsvs"));
  ASSERT_TRUE(waitFor([&] { return !screen->exporting(); }, 20'000));
  EXPECT_TRUE(snackbarText().endsWith(" CSV files saved to " + screen->csvFolder()));
  // Hidden files are listed too, so a leftover with a leading dot would have to pass the mode
  // check as well.
  const QStringList written = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  EXPECT_GT(written.size(), 2);
  // With this umask a plainly created file would get 0666 less 022, that is 0644 and readable by
  // others. A mode of 0600 therefore shows that the export narrows the rights itself.
  for (const QString& name : written) EXPECT_EQ(unixMode(folder + "/" + name), 0600) << name.toStdString();
}

TEST_F(LocationScreen, OpenFolderRevealsTheBundleThere) {
  const QString customDir = dir.path() + "/cloud";
  QDir().mkpath(customDir);
  LocationPointer(store).write(customDir, "user_selected");
  // The pointer is what is stored and this is the folder in use; a normal start with a reachable
  // folder has both equal.
  DbPaths::primaryDbDirectory = customDir;
  DataLocationScreen* screen = showScreen();
  click(screen->findChild<QPushButton*>("openFolder"));
  EXPECT_TRUE(snackbarText().startsWith("Could not open the folder: ")) << "no bundle there yet";
  writeBytes(joinPath(customDir, "coinwren.fidb"), "PK\x03\x04");
  click(screen->findChild<QPushButton*>("openFolder"));
  // A single entry shows that the failed click before it never reached the launcher.
  ASSERT_EQ(launcher.revealedFiles().size(), 1u);
  EXPECT_EQ(launcher.revealedFiles()[0], joinPath(customDir, "coinwren.fidb"));
}

// Under fallback the app already works from the default folder, so returning there has nothing to
// copy. The pointer is dropped, the screen goes back to private mode, and the migrator must not
// run.
TEST_F(LocationScreen, UnderFallbackReturnForgetsTheUnreachableFolder) {
  LocationPointer(store).write(dir.path() + "/gone", "user_selected");
  DbPaths::locationFallbackPending = true;
  int runs = 0;
  scriptMigrate([&runs](bool, const SecureBytes&, const QString&, const LocationMigrator::EventSink&) { ++runs; });
  DataLocationScreen* screen = showScreen();
  click(screen->findChild<QPushButton*>("returnToDefault"));
  pumpEvents();
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(LocationPointer(store).load().has_value());
  EXPECT_FALSE(screen->customFolder().has_value());
  EXPECT_FALSE(screen->fallbackActive());
  EXPECT_NE(screen->findChild<QWidget*>("privateMode"), nullptr);
}

// Dialog and prompt ---------------------------------------------------------------------

TEST(LocationMoveDialogTest, StageTableBarAndEnd) {
  ensureTheme();
  int succeeded = 0, failed = 0;
  LocationMoveDialog dialog([&] { ++succeeded; }, [&] { ++failed; });
  EXPECT_EQ(dialog.messageText(), "Starting...");
  struct Case {
    MoveStage stage;
    qint64 done, total;
    const char* message;
    int barMax;  // -1: no bar; 0: indeterminate
  };
  // A maximum of 0 makes a QProgressBar show a busy state. Only the data file copy with a known
  // total gets a real range: 250 of 1000 sets the maximum to 1000 and the value to 250. Backups
  // stay busy even at 1 of 3.
  for (const Case& c : std::vector<Case>{{MoveStage::verifyingTarget, 0, 0, "Checking folder...", 0},
                                         {MoveStage::checkpointingSource, 0, 0, "Finalizing current data...", 0},
                                         {MoveStage::copyingFidb, 0, 0, "Copying data file...", 0},
                                         {MoveStage::copyingFidb, 250, 1000, "Copying data file...", 1000},
                                         {MoveStage::copyingBackups, 1, 3, "Copying backups...", 0},
                                         {MoveStage::hashVerify, 0, 0, "Verifying copy...", 0},
                                         {MoveStage::openVerify, 0, 0, "Testing new location...", 0},
                                         {MoveStage::committingPointer, 0, 0, "Committing...", 0},
                                         {MoveStage::notifyingClose, 0, 0, "Done.", 0},
                                         {MoveStage::succeeded, 0, 0, "Done.", -1}}) {
    dialog.showProgress({c.stage, c.done, c.total, {}});
    EXPECT_EQ(dialog.messageText(), c.message);
    EXPECT_EQ(dialog.titleText(), "Moving data...");
    // The dialog is never shown, so isVisible() would be false for all its children. isVisibleTo()
    // tells whether the child itself is hidden.
    EXPECT_EQ(dialog.bar()->isVisibleTo(&dialog), c.barMax >= 0) << c.message;
    if (c.barMax >= 0) {
      EXPECT_EQ(dialog.bar()->maximum(), c.barMax) << c.message;
    }
    if (c.stage == MoveStage::copyingFidb && c.total > 0) {
      EXPECT_EQ(dialog.bar()->value(), 250) << "a quarter of the file";
    }
    EXPECT_EQ(dialog.okButton()->isVisibleTo(&dialog), c.stage == MoveStage::succeeded) << c.message;
  }
  EXPECT_EQ(succeeded, 1);
  EXPECT_EQ(failed, 0);

  // An empty error text falls back to a general message; the next call shows that a given text is
  // used as it is.
  dialog.showProgress({MoveStage::failed, 0, 0, {}});
  EXPECT_EQ(dialog.titleText(), "Move failed");
  EXPECT_EQ(dialog.messageText(), "Move failed.");
  EXPECT_FALSE(dialog.bar()->isVisibleTo(&dialog));
  EXPECT_TRUE(dialog.okButton()->isVisibleTo(&dialog));
  dialog.showProgress({MoveStage::failed, 0, 0, QStringLiteral("Copy failed. The source is unchanged.")});
  EXPECT_EQ(dialog.messageText(), "Copy failed. The source is unchanged.");
  dialog.showStreamError("disk vanished");
  EXPECT_EQ(dialog.messageText(), "Unexpected error: disk vanished");
  EXPECT_EQ(dialog.progress().stage, MoveStage::failed);
  // Two failed stages and one stream error, and each of them calls the callback.
  EXPECT_EQ(failed, 3);
}

// The counters run on through the four blocks, so each expected value includes the calls of the
// blocks before it.
TEST(CloseOrRestartPromptTest, CountsDownThenClosesAndRestartsOnce) {
  ensureTheme();
  int starts = 0, closes = 0;
  bool startWorks = true;
  AppRestart restart{[&] {
                       ++starts;
                       return startWorks;
                     },
                     [&](QWidget*) { ++closes; }};
  {
    CloseOrRestartPrompt prompt(restart);
    // U+202F is a narrow no-break space, which keeps the number and its unit on one line.
    EXPECT_EQ(prompt.countdownText(), QString("Auto-closing in 30") + QChar(0x202F) + "s");
    EXPECT_TRUE(prompt.counting());
    // Ticks by hand instead of waiting for the timer: 30 - 29 leaves 1 second and nothing closed,
    // and the thirtieth tick closes.
    for (int i = 0; i < 29; ++i) prompt.tick();
    EXPECT_EQ(prompt.secondsLeft(), 1);
    EXPECT_EQ(prompt.findChild<QLabel*>("promptCountdown")->text(), QString("Auto-closing in 1") + QChar(0x202F) + "s");
    EXPECT_EQ(closes, 0);
    prompt.tick();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(prompt.counting());
    EXPECT_EQ(starts, 0);
  }
  {
    CloseOrRestartPrompt prompt(restart);
    click(prompt.restartButton());
    EXPECT_EQ(starts, 1);
    // A restart starts the new process and then closes this one, so both counters go up by one.
    EXPECT_EQ(closes, 2);
  }
  {
    CloseOrRestartPrompt prompt(restart);
    click(prompt.closeButton());
    EXPECT_EQ(starts, 1) << "Close now starts nothing";
    EXPECT_EQ(closes, 3);
  }
  {
    startWorks = false;
    CloseOrRestartPrompt prompt(restart);
    // Shown because the last check uses isVisible(), which stays false inside a window that was
    // never shown.
    prompt.show();
    click(prompt.restartButton());
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(closes, 3) << "a failed start leaves the app open";
    // The countdown stops as well, or the app would close by itself after the start had failed.
    EXPECT_FALSE(prompt.counting());
    EXPECT_TRUE(prompt.findChild<QLabel*>("promptFailure")->isVisible());
  }
}

// Debug panel ----------------------------------------------------------------------------

using DebugPanel = DataLocationTest;

TEST_F(DebugPanel, PointerRulesAndCards) {
  {
    LocationDebugPanel panel;
    ASSERT_TRUE(panel.loaded());
    EXPECT_EQ(panel.facts().pointerValue, "(none -- using default)");
    EXPECT_EQ(panel.facts().pointerSource, "--");
    EXPECT_EQ(panel.facts().primary, panel.facts().defaultDir);
    // The rule concerns a custom folder that holds the working file. A primary folder equal to the
    // default one is exempt.
    EXPECT_FALSE(panel.facts().r1Violation) << "primary equal to default";
    EXPECT_TRUE(panel.facts().primarySize.endsWith(" bytes (stat)"));
    EXPECT_EQ(panel.findChild<QWidget*>("r1Card"), nullptr);
    EXPECT_EQ(panel.findChild<QWidget*>("fallbackCard"), nullptr);
  }
  {
    // A custom primary folder that holds the working file.
    const QString base = *folders.appDataBase();
    LocationPointer(store).write(base, "user_selected");
    DbPaths::primaryDbDirectory = base;
    DbPaths::locationFallbackPending = true;
    LocationDebugPanel panel;
    ASSERT_TRUE(panel.loaded());
    EXPECT_EQ(panel.facts().pointerValue, base);
    EXPECT_EQ(panel.facts().pointerSource, "user_selected");
    EXPECT_TRUE(panel.facts().r1Violation);
    EXPECT_NE(panel.findChild<QWidget*>("r1Card"), nullptr);
    EXPECT_NE(panel.findChild<QWidget*>("fallbackCard"), nullptr);
    DbPaths::locationFallbackPending = false;
    // The flag is read again on refresh, not watched. The old cards go through a deferred delete,
    // which is flushed before the lookup.
    click(panel.findChild<QPushButton*>("debugRefresh"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(panel.findChild<QWidget*>("fallbackCard"), nullptr);
  }
  {
    // No such folder exists, so the bundle's size can't be read. The panel must still load and say
    // so.
    DbPaths::primaryDbDirectory = dir.path() + "/missing";
    LocationDebugPanel panel;
    ASSERT_TRUE(panel.loaded());
    EXPECT_EQ(panel.facts().primarySize, "unavailable");
    EXPECT_FALSE(panel.facts().r1Violation);
  }
  {
    dataLocationServices() = {};  // nothing to read: the spinner stays
    LocationDebugPanel panel;
    EXPECT_FALSE(panel.loaded());
  }
}

// Gallery --------------------------------------------------------------------------------

using LocationGallery = DataLocationTest;

// Takes pictures of the screens at a narrow and a wide size, using a long folder path that puts
// the shortening of text to work. Beyond a crash nothing is checked here.
TEST_F(LocationGallery, Screens) {
  config().setDeveloperMode(true);
  writeBytes(paths->getLocalDbPath() + ".bak", "PK\x03\x04");
  const QString customDir = dir.path() + "/Cloud Drive/Finance/Coinwren data folder synced by the cloud app";
  QDir().mkpath(customDir);
  for (const int width : {400, 1000}) {
    // The first width ends with a custom folder set, which would otherwise carry over into the
    // private shot of the second.
    store.deleteAll();
    DbPaths::primaryDbDirectory.reset();
    showScreen(width, 900);
    saveGalleryShot(nav.get(), QStringLiteral("data_location_private_%1").arg(width));
    LocationPointer(store).write(customDir, "user_selected");
    DbPaths::primaryDbDirectory = customDir;
    // Raised for the custom shot so that it includes the fallback banner, then lowered again
    // before the dialogs.
    DbPaths::locationFallbackPending = true;
    showScreen(width, 900);
    saveGalleryShot(nav.get(), QStringLiteral("data_location_custom_%1").arg(width));
    DbPaths::locationFallbackPending = false;

    auto* dialog = new LocationMoveDialog(nullptr, nullptr);
    // Stops at 600 of 1000, which leaves the bar partly filled for the picture.
    dialog->showProgress({MoveStage::copyingFidb, 600, 1000, {}});
    OverlayOptions options;
    options.minWidth = 340;
    options.maxWidth = 440;
    ModalOverlay* o = ModalOverlay::open(nav.get(), dialog, options);
    pumpEvents();
    saveGalleryShot(nav.get(), QStringLiteral("data_location_move_%1").arg(width));
    dialog->showProgress({MoveStage::failed, 0, 0, QStringLiteral("Copied file did not match the original. The source is unchanged.")});
    pumpEvents();
    saveGalleryShot(nav.get(), QStringLiteral("data_location_move_failed_%1").arg(width));
    o->finish();
    pumpEvents();
    options.maxWidth = 480;
    ModalOverlay* p = ModalOverlay::open(nav.get(), new CloseOrRestartPrompt(locationServices().restart), options);
    pumpEvents();
    saveGalleryShot(nav.get(), QStringLiteral("data_location_prompt_%1").arg(width));
    // Finished straight after the shot, long before its 30 seconds could run out.
    p->finish();
    pumpEvents();

    // The debug panel gets a new navigator of its own, so nothing from the settings screen lies
    // beneath it.
    nav = std::make_unique<AppNavigator>();
    nav->resize(width, 900);
    auto* panel = new LocationDebugPanel;
    nav->push(panel);
    nav->show();
    pumpEvents();
    saveGalleryShot(nav.get(), QStringLiteral("location_debug_%1").arg(width));
  }
}

}  // namespace
}  // namespace cw::test
