/*
 * Checks how the data folder is found, filled from older locations and chosen at start-up, with
 * the known folders rooted in a temporary directory. The fixture joins a file system that fails on
 * request with an in-memory secure store, so a test can break one step and look at what is left on
 * disk. The chosen folder and the fallback flag are static members of DbPaths, shared by the
 * tests, so they are reset around each one. Several tests build on the state their earlier lines
 * leave, so their steps must stay in order.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/database/db_location_boot.h"
#include "core/database/db_paths.h"
#include "core/database/location_pointer.h"
#include "core/storage/chosen_folder.h"
#include "platform/known_folders.h"
#include "security_fixtures.h"
#include "support/temp_dir.h"

using namespace cw;

namespace {

// The members are built in the order they are declared: paths takes folders and fs, and pointer
// takes store, so those must stay above their users.
class DbPathsTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  RootedKnownFolders folders{dir.path()};
  test::FaultyFileSystem fs;
  DbPaths paths{folders, fs};
  InMemorySecureStorage store;
  LocationPointer pointer{store};

  // The default folder is not made here, so a test that finds it knows the code under test created
  // it.
  void SetUp() override {
    DbPaths::primaryDbDirectory.reset();
    DbPaths::locationFallbackPending = false;
    QDir().mkpath(folders.applicationSupport());
    QDir().mkpath(folders.documents());
  }
  void TearDown() override {
    DbPaths::primaryDbDirectory.reset();
    DbPaths::locationFallbackPending = false;
  }
  QString defaultDir() const { return dir.path() + "/appdata/.coinwren"; }
};

}  // namespace

TEST_F(DbPathsTest, DefaultFolderIsCreatedUnderTheDataBase) {
  EXPECT_EQ(paths.getDefaultDbDirectory(), defaultDir());
  EXPECT_TRUE(QFileInfo(defaultDir()).isDir());
  EXPECT_EQ(paths.getWorkingDbPath(), defaultDir() + "/coinwren.fi");
  // With no primary folder set, the primary directory is the default one, so the bundle and the
  // working file share a folder.
  EXPECT_EQ(paths.getPrimaryDbDirectory(), defaultDir());
  EXPECT_EQ(paths.getLocalDbPath(), defaultDir() + "/coinwren.fidb");
}

TEST_F(DbPathsTest, MissingDataBaseFailsEveryPathThatNeedsIt) {
  folders.setNoAppData(true);
  // Each call is wrapped on its own so that one throwing does not keep the others from being
  // tried. The last one shows that the bootstrap lets this error out instead of treating it as a
  // fallback.
  const std::function<void()> calls[] = {
      [&] { paths.getDefaultDbDirectory(); }, [&] { paths.getWorkingDbPath(); },
      [&] { paths.getPrimaryDbDirectory(); }, [&] { paths.getLocalDbPath(); },
      [&] { bootstrapDbLocation(paths, pointer); }};
  for (const auto& call : calls) {
    try {
      call();
      ADD_FAILURE() << "no failure";
    } catch (const StateError& e) {
      EXPECT_EQ(e.message(), "HOME environment variable not set");
    }
  }
}

TEST_F(DbPathsTest, LeftoverWorkingFileIsTakenOverOnlyWhenTheWorkingFileIsMissing) {
  // Asked for its side effect: it creates the folder the leftover is then written into.
  paths.getDefaultDbDirectory();
  test::writeFile(defaultDir() + "/coinwren.db~tmp", "leftover");
  EXPECT_EQ(paths.getWorkingDbPath(), defaultDir() + "/coinwren.fi");
  EXPECT_EQ(test::readFile(defaultDir() + "/coinwren.fi"), "leftover");
  EXPECT_FALSE(QFile::exists(defaultDir() + "/coinwren.db~tmp"));

  // The working file now exists, so a further leftover must neither replace it nor be deleted.
  test::writeFile(defaultDir() + "/coinwren.db~tmp", "second");
  paths.getWorkingDbPath();
  EXPECT_EQ(test::readFile(defaultDir() + "/coinwren.fi"), "leftover");
  EXPECT_EQ(test::readFile(defaultDir() + "/coinwren.db~tmp"), "second");
}

TEST_F(DbPathsTest, FirstLegacyCandidateIsAdoptedWithItsSideFiles) {
  // Both places hold a candidate, and application support wins over documents. The winner moves
  // together with its -wal file, which in SQLite can hold commits not yet in the database itself.
  // The losing candidate stays where it was.
  test::writeFile(folders.applicationSupport() + "/coinwren.fidb", "appsupport-db");
  test::writeFile(folders.applicationSupport() + "/coinwren.fidb-wal", "wal");
  test::writeFile(folders.documents() + "/coinwren.db", "documents-db");

  const QString bundle = paths.getLocalDbPath();
  EXPECT_EQ(test::readFile(bundle), "appsupport-db");
  EXPECT_EQ(test::readFile(bundle + "-wal"), "wal");
  EXPECT_FALSE(QFile::exists(bundle + "-shm"));
  EXPECT_FALSE(QFile::exists(folders.applicationSupport() + "/coinwren.fidb"));
  EXPECT_FALSE(QFile::exists(folders.applicationSupport() + "/coinwren.fidb-wal"));
  EXPECT_EQ(test::readFile(folders.documents() + "/coinwren.db"), "documents-db");
  // Hidden files are listed too, so a temporary copy whose name begins with a dot would also be
  // found.
  EXPECT_TRUE(QDir(defaultDir()).entryList({"*.adopting"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(DbPathsTest, InterruptedAdoptionLeavesNothingAtTheBundlePath) {
  // The file is 3 MiB and writing its .adopting copy fails after 1 MiB, so the adoption breaks off
  // with part of the data already written.
  test::writeFile(folders.documents() + "/coinwren.db", QByteArray(3 << 20, 'd'));
  test::writeFile(folders.documents() + "/coinwren.db-shm", "shm");
  fs.faults.write = ".adopting";
  fs.faults.writeAfter = 1 << 20;
  const QString bundle = paths.getLocalDbPath();  // never fails outwards
  EXPECT_FALSE(QFile::exists(bundle));
  EXPECT_FALSE(QFile::exists(bundle + "-shm"));
  // The folder must be empty, not merely without a bundle: a partial copy left behind would show
  // here. The originals stay, which is what lets the later call start over.
  EXPECT_TRUE(QDir(defaultDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  EXPECT_TRUE(QFile::exists(folders.documents() + "/coinwren.db"));
  EXPECT_TRUE(QFile::exists(folders.documents() + "/coinwren.db-shm"));

  fs.faults = {};  // the next call tries again and succeeds
  paths.getLocalDbPath();
  EXPECT_EQ(test::readFile(bundle).size(), 3 << 20);
  EXPECT_EQ(test::readFile(bundle + "-shm"), "shm");
}

TEST_F(DbPathsTest, CustomPrimaryFolderAdoptsNothing) {
  test::writeFile(folders.documents() + "/coinwren.db", "legacy");
  const QString custom = dir.path() + "/custom";
  QDir().mkpath(custom);
  // Setting the static member directly does what a bootstrap with a usable pointer would do.
  // Adoption from the older places belongs to the default folder, so the path is answered but no
  // file appears there.
  DbPaths::primaryDbDirectory = custom;
  EXPECT_EQ(paths.getLocalDbPath(), custom + "/coinwren.fidb");
  EXPECT_FALSE(QFile::exists(custom + "/coinwren.fidb"));
  EXPECT_TRUE(QFile::exists(folders.documents() + "/coinwren.db"));
}

// One run through successive starts. The pointer entries and the static members carry over from
// step to step.
TEST_F(DbPathsTest, BootstrapPicksTheUsablePointerElseFallsBack) {
  bootstrapDbLocation(paths, pointer);
  EXPECT_EQ(DbPaths::primaryDbDirectory, defaultDir());
  EXPECT_FALSE(DbPaths::locationFallbackPending);

  const QString custom = dir.path() + "/sync";
  QDir().mkpath(custom);
  pointer.write(custom, "user_selected");
  // Chosen empty as the program chooses it: a bundle is awaited there.
  ChosenFolder::noteBundleAwaited(fs, custom, defaultDir());
  bootstrapDbLocation(paths, pointer);
  EXPECT_EQ(DbPaths::primaryDbDirectory, custom);
  EXPECT_FALSE(DbPaths::locationFallbackPending);
  EXPECT_EQ(paths.getLocalDbPath(), custom + "/coinwren.fidb");
  // The probe file that tests whether the folder can be written must be gone afterwards.
  EXPECT_FALSE(QFile::exists(custom + "/.cw_write_test"));

  // A chosen folder that cannot be used stays the data folder: no bundle is
  // written elsewhere in its place.
  fs.faults.openWrite = ".cw_write_test";  // the folder refuses the probe
  bootstrapDbLocation(paths, pointer);
  EXPECT_EQ(DbPaths::primaryDbDirectory, custom);
  EXPECT_TRUE(DbPaths::locationFallbackPending);
  EXPECT_EQ(pointer.load(), custom);

  // Without that record, an empty chosen folder holds no data to open (a
  // drive's empty mount point, a folder emptied): flagged, and still the data folder.
  fs.faults = {};
  // The step before left the flag true. It is cleared so that a true below can come only from the
  // next bootstrap.
  DbPaths::locationFallbackPending = false;
  ChosenFolder::forget(fs, defaultDir());
  bootstrapDbLocation(paths, pointer);
  EXPECT_EQ(DbPaths::primaryDbDirectory, custom);
  EXPECT_TRUE(DbPaths::locationFallbackPending);
  EXPECT_FALSE(QFile::exists(custom + "/.cw_write_test")) << "looked at before any probe is written there";

  DbPaths::locationFallbackPending = false;
  // This folder was never made. Its path is still taken as the data folder, with the flag raised,
  // and the pointer keeps its source.
  pointer.write(dir.path() + "/gone", "user_selected");
  bootstrapDbLocation(paths, pointer);
  EXPECT_EQ(DbPaths::primaryDbDirectory, dir.path() + "/gone");
  EXPECT_EQ(paths.getLocalDbPath(), dir.path() + "/gone/coinwren.fidb");
  EXPECT_TRUE(DbPaths::locationFallbackPending);
  EXPECT_FALSE(QFileInfo::exists(dir.path() + "/gone"));  // never created here
  EXPECT_EQ(*pointer.source(), "user_selected");
}

TEST_F(DbPathsTest, PointerWritesBothEntriesAndClearsBoth) {
  // The path is stored as given, without a check that the folder exists.
  pointer.write("/data/folder", "legacy_import");
  EXPECT_EQ(*store.read("custom_db_location_path"), "/data/folder");
  EXPECT_EQ(*store.read("custom_db_location_source"), "legacy_import");
  pointer.clear();
  EXPECT_FALSE(pointer.load());
  EXPECT_FALSE(pointer.source());
  // An unreachable store must throw, not answer "no pointer" as a cleared one does. Otherwise a
  // start-up could take the default folder in place of the chosen one.
  store.setUnreachable(true);
  EXPECT_THROW(pointer.load(), SecureStorageError);
}

TEST_F(DbPathsTest, CanonicalComparisonIgnoresSpellingDifferences) {
  const QString base = dir.path() + "/a";
  QDir().mkpath(base + "/b");
  QFile::link(base, dir.path() + "/link");
  EXPECT_EQ(canonicalFolderPath(base + "/"), canonicalFolderPath(base));
  EXPECT_EQ(canonicalFolderPath(base + "/b/.."), canonicalFolderPath(base));
  EXPECT_EQ(canonicalFolderPath(dir.path() + "/link/b"), canonicalFolderPath(base + "/b"));
  // The tail new/x does not exist, so the link is resolved in the existing part and the rest is
  // appended without its trailing slash.
  EXPECT_EQ(canonicalFolderPath(dir.path() + "/link/new/x/"), canonicalFolderPath(base) + "/new/x");
  EXPECT_TRUE(isSameOrInside(base + "/b", base));
  EXPECT_TRUE(isSameOrInside(base + "/", base));
  // The folder a2 begins with the same letters as a but is its sibling, so comparing plain text
  // prefixes would be wrong.
  EXPECT_FALSE(isSameOrInside(base + "2", base));
  EXPECT_FALSE(isSameOrInside(base, base + "/b"));
}

TEST_F(DbPathsTest, StartUpKeepsAStoreFailureAndDecidesNothingUntilATryWorks) {
  const QString custom = dir.path() + "/sync";
  QDir().mkpath(custom);
  pointer.write(custom, "user_selected");
  store.setUnreachable(true);
  DbLocationStartup startup(paths, pointer);  // the try before any window
  EXPECT_FALSE(startup.decided());
  EXPECT_FALSE(DbPaths::primaryDbDirectory.has_value()) << "no default folder stands in for the chosen one";
  EXPECT_FALSE(QFileInfo::exists(defaultDir()));

  // Asked first, it reports that try instead of waiting on the store again.
  store.setUnreachable(false);
  // The store works again by now, yet the failure kept from the constructor is handed out first,
  // and nothing is decided by this call.
  const std::exception_ptr first = startup.decide();
  ASSERT_TRUE(first);
  EXPECT_THROW(std::rethrow_exception(first), SecureStorageUnreachable);
  EXPECT_FALSE(DbPaths::primaryDbDirectory.has_value());

  EXPECT_FALSE(startup.decide()) << "the next ask tries again";
  EXPECT_TRUE(startup.decided());
  EXPECT_EQ(DbPaths::primaryDbDirectory, custom);
  // Once decided, asking again reports no failure.
  EXPECT_FALSE(startup.decide());
}
