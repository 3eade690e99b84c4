/*
 * Drives LocationMigrator with real files in a temporary folder, a file system that can be told to
 * fail at chosen paths and a credential store in memory. A test arranges the state, calls move(),
 * which gathers the progress events, and then compares the stage order, the files on both sides,
 * the stored pointer and the logged contexts. The working database is the origin of all data:
 * checkpoint() packs it into the bundle, and the migrator copies that bundle to the target folder.
 * DbPaths::primaryDbDirectory and LocationMigrator::moveInProgress are static, so they are part of
 * the state under test and outlive each fixture.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/app_session.h"
#include "core/clock.h"
#include "core/database/db_paths.h"
#include "core/database/fidb_bundle.h"
#include "core/database/location_migrator.h"
#include "core/database/location_pointer.h"
#include "core/security/key_manager.h"
#include "core/storage/data_keeper.h"
#include "platform/known_folders.h"
#include "security_fixtures.h"
#include "support/temp_dir.h"

using namespace cw;

namespace {

// A store whose writes of one key fail (a pointer commit that stops half way).
class PartlyFailingStore : public InMemorySecureStorage {
 public:
  // Matched against the whole key; while it is empty, writes under non-empty keys go through.
  QString failWritesOf;
  void write(const QString& key, const QString& value) override {
    // Throws before the base class is reached, so an earlier value under this key stays as it was.
    if (key == failWritesOf) throw SecureStorageError("The credential store refused the write");
    InMemorySecureStorage::write(key, value);
  }
};

// Declaration order matters here, because members are built from top to bottom: folders needs
// dir's path, paths needs folders and fs, and keeper and migrator take the members above them.
class LocationMigratorTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  RootedKnownFolders folders{dir.path()};
  test::FaultyFileSystem fs;
  DbPaths paths{folders, fs};
  PartlyFailingStore store;
  LocationPointer pointer{store};
  KeyManager keys{store, nullptr, 1000};
  FidbBundle bundle{fs};
  QByteArray key = test::testKey();
  SecureBytes masterKey{key};

  // Stands in for the onboarding checkpoint.
  bool checkpointThrows = false;
  // Makes checkpoint() return false without throwing; the migrator has to treat that like an
  // exception and stop.
  bool checkpointStaysPending = false;
  // Makes checkpoint() claim success without writing, which lets a test reach the migrator's own
  // check for a missing bundle.
  bool checkpointDoesNothing = false;
  // Holds the events of the latest move() only, since each call clears it first.
  std::vector<MoveProgress> events;
  QStringList logged;
  // Runs inside the migrator's progress callback, so a test can change the store or start another
  // move between two stages. An empty function is skipped.
  std::function<void(const MoveProgress&)> onEvent;

  DataKeeper keeper{{folders, fs, keys, paths}, {}};
  // The log callback keeps the context string and drops the exception, so tests compare exact
  // contexts and not error texts.
  LocationMigrator migrator{paths, pointer, [this] { return checkpoint(); }, keeper, fs,
                            [this](const QString& context, const std::exception&) { logged << context; },
                            64 * 1024};

  void SetUp() override {
    // A folder or a flag left over from an earlier test would otherwise change where this one
    // writes or whether its move may start.
    DbPaths::primaryDbDirectory.reset();
    LocationMigrator::moveInProgress = false;
    // The filler makes the bundle larger than the 100'000 bytes that the failing-copy cases let
    // through, so those writes break off in the middle.
    test::createEncryptedDb(paths.getWorkingDbPath(), key, QString(300'000, 'n'));
  }
  void TearDown() override {
    DbPaths::primaryDbDirectory.reset();
    LocationMigrator::moveInProgress = false;
  }

  // Answers whether the bundle then holds the working file, as the keeper's does.
  bool checkpoint() {
    if (checkpointDoesNothing) return true;
    if (checkpointThrows) throw FileSystemError("The bundle is held open by another program");
    if (checkpointStaysPending) return false;  // the keeper swallows its failure
    bundle.checkpoint(paths.getWorkingDbPath(), paths.getLocalDbPath(), keys);
    return true;
  }

  // Without withKey the fixture's own key is used. An event is stored before onEvent sees it, and
  // callers read events right after the return, which relies on migrate() running to its end
  // before it returns.
  void move(const QString& target, bool returnToDefault = false, const SecureBytes* withKey = nullptr) {
    events.clear();
    migrator.migrate(returnToDefault, withKey ? *withKey : masterKey, target, [this](const MoveProgress& p) {
      events.push_back(p);
      if (onEvent) onEvent(p);
    });
  }

  // Folds only neighbouring repeats: copyingFidb, copyingFidb, copyingBackups gives two entries,
  // while a stage that came back later would show up again and break the comparison with
  // kSuccessOrder.
  std::vector<MoveStage> stages() const {
    std::vector<MoveStage> out;
    for (const auto& e : events)
      if (out.empty() || out.back() != e.stage) out.push_back(e.stage);
    return out;
  }
  // Looks at the last event only, so a move that reported anything after its failure counts as not
  // failed. The bracketed texts keep "did not fail" apart from "failed without a message".
  QString failure() const {
    if (events.empty() || events.back().stage != MoveStage::failed) return "<no failure>";
    return events.back().error.value_or("<no message>");
  }
  // Counts raw events, including the repeats that stages() folds.
  int count(MoveStage stage) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](auto& e) { return e.stage == stage; }));
  }
  QString defaultDir() { return paths.getDefaultDbDirectory(); }
  // Makes a user folder the current primary one, holding the bundle.
  QString useCustomPrimary(const QString& name) {
    const QString folder = dir.file(name);
    QDir().mkpath(folder);
    pointer.write(folder, "user_selected");
    // Has to be set before checkpoint(), which asks getLocalDbPath() where to write; otherwise the
    // bundle would land in the default folder.
    DbPaths::primaryDbDirectory = folder;
    checkpoint();
    return folder;
  }
};

// Also the expected order when copying backups or committing the pointer goes partly wrong,
// because neither of these ends the move.
const std::vector<MoveStage> kSuccessOrder = {
    MoveStage::verifyingTarget, MoveStage::checkpointingSource, MoveStage::copyingFidb,
    MoveStage::copyingBackups,  MoveStage::hashVerify,          MoveStage::openVerify,
    MoveStage::committingPointer, MoveStage::notifyingClose,   MoveStage::succeeded};

}  // namespace

TEST_F(LocationMigratorTest, SuccessfulMoveCopiesVerifiesCommitsAndRetires) {
  test::createEncryptedDb(paths.getWorkingDbPath(), key, QString(10'000'000, 'x'));  // about 10 MB
  const QString target = dir.file("Sync/Coinwren");  // does not exist yet
  // Built without the last constructor argument that the fixture's migrator gets, so this large
  // copy runs with the default value.
  LocationMigrator big(paths, pointer, [this] { return checkpoint(); }, keeper, fs,
                       [this](const QString& context, const std::exception&) { logged << context; });
  events.clear();
  big.migrate(false, masterKey, target, [this](const MoveProgress& p) { events.push_back(p); });

  EXPECT_EQ(stages(), kSuccessOrder);
  EXPECT_GE(count(MoveStage::copyingFidb), 2);
  const QString source = defaultDir() + "/coinwren.fidb";
  const qint64 size = QFileInfo(target + "/coinwren.fidb").size();
  EXPECT_GT(size, 10'000'000);
  // Searches from the end: the last copy event must report the full size of the finished file as
  // both done and total.
  auto lastCopy = std::find_if(events.rbegin(), events.rend(), [](auto& e) { return e.stage == MoveStage::copyingFidb; });
  EXPECT_EQ(lastCopy->done, size);
  EXPECT_EQ(lastCopy->total, size);
  EXPECT_TRUE(logged.isEmpty());

  // The pointer holds the path with the platform's separators, so the slash form used by the test
  // has to be converted before comparing.
  EXPECT_EQ(pointer.load(), QDir::toNativeSeparators(target));
  EXPECT_EQ(pointer.source(), "user_selected");
  EXPECT_FALSE(QFile::exists(source));
  // The source is renamed and not deleted. Equal bytes show that the target is an exact copy of
  // what was retired.
  EXPECT_EQ(test::readFile(source + ".moved"), test::readFile(target + "/coinwren.fidb"));
  EXPECT_FALSE(QFile::exists(target + "/coinwren.fidb.partial"));
  EXPECT_FALSE(QFile::exists(target + "/.cw_write_test"));
  // The verifying copy went with its private folder.
  EXPECT_TRUE(QDir(folders.temporary()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_FALSE(LocationMigrator::moveInProgress);

  // Later checkpoints of this run reach the bundle the next start will read.
  test::createEncryptedDb(paths.getWorkingDbPath(), key, "after the move");
  checkpoint();
  EXPECT_FALSE(QFile::exists(source));
  // The retired file keeps the old content, so a difference shows that the checkpoint rewrote the
  // bundle in the target folder.
  EXPECT_NE(test::readFile(source + ".moved"), test::readFile(target + "/coinwren.fidb"));
}

TEST_F(LocationMigratorTest, MovingBackToTheDefaultFolderClearsThePointer) {
  const QString custom = useCustomPrimary("custom");
  // Read before the move, because the bundle loses this name when it is retired.
  const QByteArray original = test::readFile(custom + "/coinwren.fidb");
  // The flag is what admits the default folder as a target; without it the same path is refused as
  // private storage.
  move(defaultDir(), true);
  EXPECT_EQ(stages(), kSuccessOrder);
  // Going back removes both stored entries instead of storing the default path.
  EXPECT_FALSE(pointer.load());
  EXPECT_FALSE(pointer.source());
  EXPECT_TRUE(QFile::exists(defaultDir() + "/coinwren.fidb"));
  // The retired bundle is the one the move's own checkpoint wrote.
  EXPECT_EQ(test::zipEntry(test::readFile(custom + "/coinwren.fidb.moved"), "data.db"),
            test::zipEntry(original, "data.db"));
  EXPECT_EQ(DbPaths::primaryDbDirectory, QDir::toNativeSeparators(defaultDir()));
}

TEST_F(LocationMigratorTest, SameFolderIsRefusedHoweverItIsSpelled) {
  const QString custom = useCustomPrimary("current");
  // The folder x is never created, so the last spelling matches only if the comparison does not
  // depend on x existing.
  for (const QString& spelling : QStringList{custom, custom + "/", custom + "/./", dir.path() + "/x/../current"}) {
    move(spelling);
    EXPECT_EQ(failure(), "Target folder is the same as the current location.") << spelling.toStdString();
    EXPECT_EQ(stages(), (std::vector<MoveStage>{MoveStage::verifyingTarget, MoveStage::failed}));
  }
  // Hidden files are listed too, so a leftover write probe would be noticed.
  EXPECT_EQ(QDir(custom).entryList(QDir::Files | QDir::Hidden), QStringList{"coinwren.fidb"});
  EXPECT_EQ(pointer.load(), custom);
}

TEST_F(LocationMigratorTest, PrivateStorageIsRefusedButANameThatOnlySharesItsStartIsNot) {
  // With a custom folder as the current one, defaultDir() is no longer the source, so the
  // private-storage rule answers and not the same-folder rule.
  useCustomPrimary("current");
  for (const QString& target : QStringList{defaultDir(), defaultDir() + "/inner", defaultDir() + "/inner/",
                                           dir.file("appdata"), dir.path() + "/appdata/"}) {
    move(target);
    EXPECT_EQ(failure(), "Cannot move data into or over the app's private storage.") << target.toStdString();
  }
  // The refusal comes before the target folder is created.
  EXPECT_FALSE(QFileInfo::exists(defaultDir() + "/inner"));

  // A sibling whose name merely begins with the same text. A plain prefix comparison without a
  // separator would refuse it.
  move(defaultDir() + "2");
  EXPECT_EQ(stages(), kSuccessOrder);
  EXPECT_TRUE(QFile::exists(defaultDir() + "2/coinwren.fidb"));
}

TEST_F(LocationMigratorTest, RecentBackupsAreCopiedOldOnesStay) {
  const QString backups = defaultDir() + "/auto_backups";
  QDir().mkpath(backups);
  for (const char* name : {"20240101_000000_open.cwbackup", "20240102_000000_open.cwbackup", "old.cwbackup"})
    test::writeFile(backups + "/" + name, name);
  QFile old(backups + "/old.cwbackup");
  ASSERT_TRUE(old.open(QIODevice::ReadWrite));
  // Qt changes file times only on an open file. Age goes by modification time and not by name: the
  // two files dated 2024 in their names were written just now and are copied, while this one is 31
  // days old and stays.
  ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-31), QFileDevice::FileModificationTime));
  old.close();

  const QString target = dir.file("target");
  move(target);
  EXPECT_EQ(stages(), kSuccessOrder);
  std::vector<std::pair<qint64, qint64>> counts;
  for (const auto& e : events)
    if (e.stage == MoveStage::copyingBackups) counts.emplace_back(e.done, e.total);
  // The total counts all three files in the folder, but the old one is skipped without an event,
  // so progress ends at 2 of 3. The first event, 0 of 0, comes before the files are counted.
  EXPECT_EQ(counts, (std::vector<std::pair<qint64, qint64>>{{0, 0}, {1, 3}, {2, 3}}));
  EXPECT_EQ(QDir(target + "/auto_backups").entryList(QDir::Files).size(), 2);
  EXPECT_FALSE(QFile::exists(target + "/auto_backups/old.cwbackup"));
  EXPECT_TRUE(QFile::exists(backups + "/old.cwbackup"));
}

TEST_F(LocationMigratorTest, BackupFailureIsLoggedAndTheMoveGoesOn) {
  QDir().mkpath(defaultDir() + "/auto_backups");
  test::writeFile(defaultDir() + "/auto_backups/a.cwbackup", "a");
  // Listing the backups folder fails after the bundle has been copied, so the move goes on without
  // backups and leaves one log entry.
  fs.faults.list = "auto_backups";
  move(dir.file("target"));
  EXPECT_EQ(stages(), kSuccessOrder);
  EXPECT_EQ(logged, QStringList{"location_move: copyingBackups partial failure"});
}

TEST_F(LocationMigratorTest, EachFailedStageLeavesNoCopyAndThePointerUnchanged) {
  const QString target = dir.file("target");
  SecureBytes otherKey{QByteArray(32, '\x22')};
  // Each row sets up one obstacle right before the move. Rows in which a check says no (missing
  // bundle, differing copy, wrong key) expect no log entry; rows in which an operation throws or
  // the checkpoint stays pending expect one.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    QString message;
    QString logContext;  // empty: nothing logged
    bool wrongKey = false;
  } cases[] = {
      {"probe refused", [&] { fs.faults.openWrite = ".cw_write_test"; }, "Target folder is not accessible.",
       "location_move: verifyingTarget failed"},
      {"folder cannot be made",
       [&] {
         // Earlier rows may have created the target, and the failure in makeDirs matters only when
         // the folder still has to be made.
         QDir(target).removeRecursively();
         fs.faults.makeDirs = target;
       }, "Target folder is not accessible.",
       "location_move: verifyingTarget failed"},
      {"checkpoint throws", [&] { checkpointThrows = true; }, "Could not finalize current data before moving.",
       "location_move: checkpointingSource failed"},
      {"checkpoint still pending", [&] { checkpointStaysPending = true; },
       "Could not finalize current data before moving.", "location_move: checkpointingSource failed"},
      {"no bundle",
       [&] {
         // Both steps are needed: with a working checkpoint the migrator would write the removed
         // bundle again before looking for it.
         checkpointDoesNothing = true;
         QFile::remove(defaultDir() + "/coinwren.fidb");
       },
       "No data file found to move.", ""},
      {"copy write fails", [&] { fs.faults.write = ".partial", fs.faults.writeAfter = 100'000; },
       "Copy failed. The source is unchanged.", "location_move: copyingFidb failed"},
      {"copy read fails", [&] { fs.faults.read = defaultDir() + "/coinwren.fidb"; },
       "Copy failed. The source is unchanged.", "location_move: copyingFidb failed"},
      {"copy differs", [&] { fs.faults.corruptWrite = ".partial"; },
       "Copied file did not match the original. The source is unchanged.", ""},
      {"hash read fails", [&] { fs.faults.read = ".partial"; }, "Could not verify the copy.",
       "location_move: hashVerify failed"},
      {"rename refused", [&] { fs.faults.rename = ".partial"; }, "Could not finalize the file at the new location.",
       "location_move: rename partial failed"},
      {"wrong key", [] {}, "Verification failed: could not open the copied file. The source is unchanged.", "", true},
      {"open test throws", [&] { fs.faults.makeDirs = folders.temporary(); }, "Could not open the copy to verify it.",
       "location_move: openVerify threw"},
  };
  for (const Case& c : cases) {
    checkpoint();  // a fresh source bundle for every case
    const QString source = defaultDir() + "/coinwren.fidb";
    fs.faults = {};
    checkpointThrows = checkpointStaysPending = checkpointDoesNothing = false;
    logged.clear();
    c.arrange();
    move(target, false, c.wrongKey ? &otherKey : nullptr);
    // Cleared right after the move, because the next round starts with checkpoint(), which writes
    // through the same file system before the faults are reset there.
    fs.faults = {};
    checkpointThrows = checkpointStaysPending = checkpointDoesNothing = false;

    EXPECT_EQ(failure(), c.message) << c.what;
    EXPECT_EQ(logged, c.logContext.isEmpty() ? QStringList() : QStringList{c.logContext}) << c.what;
    EXPECT_FALSE(QFile::exists(target + "/coinwren.fidb.partial")) << c.what;
    // In the last two rows the copy already had its final name when the open test failed, so
    // cleaning up has to cover that name as well as the partial one.
    EXPECT_FALSE(QFile::exists(target + "/coinwren.fidb")) << c.what;
    EXPECT_FALSE(QFile::exists(target + "/.cw_write_test")) << c.what;
    EXPECT_FALSE(pointer.load()) << c.what;
    EXPECT_FALSE(QFile::exists(source + ".moved")) << c.what;
    // The source is absent only in the row that removed it. Elsewhere its database entry must
    // still equal the working file.
    if (QFile::exists(source)) {
      EXPECT_EQ(test::zipEntry(test::readFile(source), "data.db"), test::readFile(paths.getWorkingDbPath())) << c.what;
    }
    EXPECT_FALSE(LocationMigrator::moveInProgress) << c.what;
    // The open test works on a private copy in the temporary folder, which has to be gone after a
    // failure too.
    EXPECT_TRUE(QDir(folders.temporary()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << c.what;
  }
}

// A folder that holds this account's older bundle: a move that fails once
// the keeper set it aside (at the rename, at the open test) puts it back
// under its name; one that fails earlier never touched it.
TEST_F(LocationMigratorTest, AFailedMoveOverThisAccountsOlderBundlePutsItBack) {
  const QString target = dir.file("synced");
  QDir().mkpath(target);
  checkpoint();
  const QString older = target + "/coinwren.fidb";
  ASSERT_TRUE(QFile::copy(paths.getLocalDbPath(), older));
  // Taken before the working database changes, as the reference for what must be back in place
  // after each failure.
  const QByteArray olderBytes = test::readFile(older);
  // Without different data the new bundle could look like the older one, and an overwritten file
  // would pass for a restored one.
  test::createEncryptedDb(paths.getWorkingDbPath(), key, QString(200'000, 'm'));  // newer data since
  struct Case {
    const char* what;
    std::function<void()> arrange;
    QString message;
  } cases[] = {
      {"copy write fails", [&] { fs.faults.write = ".partial", fs.faults.writeAfter = 100'000; },
       "Copy failed. The source is unchanged."},
      {"rename refused", [&] { fs.faults.rename = ".partial"; }, "Could not finalize the file at the new location."},
      {"open test throws", [&] { fs.faults.makeDirs = folders.temporary(); }, "Could not open the copy to verify it."},
  };
  for (const Case& c : cases) {
    checkpoint();
    fs.faults = {};
    c.arrange();
    move(target);
    fs.faults = {};
    EXPECT_EQ(failure(), c.message) << c.what;
    EXPECT_EQ(test::readFile(older), olderBytes) << c.what;
    // One file means that neither a partial copy nor a set-aside bundle is left behind.
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList{"coinwren.fidb"}) << c.what;
    EXPECT_FALSE(pointer.load()) << c.what;
  }
  // The same move once nothing fails: the older bundle stays, set aside whole.
  move(target);
  EXPECT_EQ(stages(), kSuccessOrder);
  const QStringList aside = QDir(target).entryList({"coinwren.fidb.replaced-*"}, QDir::Files);
  // Guards front() below, and also shows that the three failed attempts left no set-aside files of
  // their own.
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(test::readFile(target + "/" + aside.front()), olderBytes);
  EXPECT_NE(test::readFile(older), olderBytes);
}

TEST_F(LocationMigratorTest, SecondMoveWhileOneRunsIsRefusedAndTheFirstCompletes) {
  std::vector<MoveProgress> second;
  onEvent = [&](const MoveProgress& p) {
    // The check for an empty list keeps a later hashVerify event from starting a third move.
    if (p.stage == MoveStage::hashVerify && second.empty())
      migrator.migrate(false, masterKey, dir.file("other"), [&](const MoveProgress& q) { second.push_back(q); });
  };
  move(dir.file("target"));
  // The refusal is the only event: it comes before verifyingTarget and before the other folder is
  // made.
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second.front().stage, MoveStage::failed);
  EXPECT_EQ(second.front().error, "A move is already in progress.");
  EXPECT_EQ(stages(), kSuccessOrder);
  EXPECT_FALSE(QFileInfo::exists(dir.file("other")));
  EXPECT_FALSE(LocationMigrator::moveInProgress);
}

TEST_F(LocationMigratorTest, FailedPointerCommitStillSucceedsAndKeepsTheSource) {
  const QString target = dir.file("target");
  onEvent = [&](const MoveProgress& p) {
    // The store drops out only once the copy has been verified, so nothing but the commit is
    // affected.
    if (p.stage == MoveStage::committingPointer) store.setUnreachable(true);
  };
  move(target);
  // Needed before pointer.load(), which reads from the same store.
  store.setUnreachable(false);
  EXPECT_EQ(stages(), kSuccessOrder);
  EXPECT_EQ(logged, QStringList{"location_move: committingPointer partial failure"});
  EXPECT_FALSE(pointer.load());
  // With no pointer stored, the next start looks in the default folder, so the source must keep
  // its name there.
  EXPECT_TRUE(QFile::exists(defaultDir() + "/coinwren.fidb"));
  EXPECT_TRUE(QFile::exists(target + "/coinwren.fidb"));
  EXPECT_FALSE(DbPaths::primaryDbDirectory);  // checkpoints stay where the next start looks
}

TEST_F(LocationMigratorTest, HalfWrittenPointerMovesLaterCheckpointsWithIt) {
  const QString target = dir.file("target");
  // The folder entry gets stored and only the entry for its origin fails. Unlike in the test
  // above, load() then returns the target, so the static folder has to follow it, while the source
  // is still not retired.
  store.failWritesOf = "custom_db_location_source";
  move(target);
  EXPECT_EQ(stages(), kSuccessOrder);
  EXPECT_EQ(pointer.load(), QDir::toNativeSeparators(target));  // the next start uses the target
  EXPECT_TRUE(QFile::exists(defaultDir() + "/coinwren.fidb"));
  EXPECT_EQ(DbPaths::primaryDbDirectory, QDir::toNativeSeparators(target));
}
