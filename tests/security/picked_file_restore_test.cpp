/*
 * Checks how a database file picked by the user takes the place of the working one, using real
 * files and a file system that can be made to fail. The tests write short marker texts, call
 * restore(), and read back which text ended up under which name. What was in place must survive
 * under a .bak name, and a failed attempt must leave the working file whole.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/database/db_paths.h"
#include "core/database/fidb_bundle.h"
#include "core/storage/data_keeper.h"
#include "platform/known_folders.h"
#include "security_fixtures.h"
#include "support/temp_dir.h"

namespace cw {
namespace {

class PickedFileRestoreTest : public ::testing::Test {
 protected:
  PickedFileRestoreTest() {
    // Comes before the paths are asked for, because the bundle path depends on this static and a
    // folder left by another test would redirect it.
    DbPaths::primaryDbDirectory.reset();
    working = paths.getWorkingDbPath();
    bundlePath = paths.getLocalDbPath();
  }
  ~PickedFileRestoreTest() override { DbPaths::primaryDbDirectory.reset(); }

  // A failed ASSERT leaves only this helper, not the calling test. The file is closed, and so
  // flushed, when f goes out of scope.
  static void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // The marker tells a missing file from an empty one.
  static QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // The keeper's file work of the lock screen's restore from a picked file.
  void restore(const QString& chosen) { DataKeeper::placePickedFile(fs, bundle, working, bundlePath, chosen); }

  test::TempDir dir;
  RootedKnownFolders folders{dir.path()};
  test::FaultyFileSystem fs;
  DbPaths paths{folders, fs};
  FidbBundle bundle{fs};
  QString working;
  QString bundlePath;
};

TEST_F(PickedFileRestoreTest, EveryAttemptKeepsWhatItReplacedUnderANewName) {
  put(working, "original db");
  put(working + "-journal", "original journal");
  const QString first = dir.file("first.db");
  const QString second = dir.file("second.db");
  put(first, "first db");
  put(second, "second db");

  restore(first);
  EXPECT_EQ(bytesOf(working), "first db");
  EXPECT_EQ(bytesOf(working + ".bak"), "original db");
  EXPECT_EQ(bytesOf(working + ".bak-journal"), "original journal");
  EXPECT_FALSE(QFile::exists(working + "-journal")) << "an old journal must not meet the restored file";
  EXPECT_FALSE(QFile::exists(bundlePath + ".bak")) << "a plain database leaves the bundle alone";

  restore(second);
  EXPECT_EQ(bytesOf(working), "second db");
  EXPECT_EQ(bytesOf(working + ".bak"), "original db");
  // The name .bak is already taken by the original, so the second attempt moves on to .bak.2 and
  // the first copy is not overwritten.
  EXPECT_EQ(bytesOf(working + ".bak.2"), "first db");
}

TEST_F(PickedFileRestoreTest, AFailedCopyAsideReplacesNothing) {
  put(working, "original db");
  const QString chosen = dir.file("chosen.db");
  put(chosen, "chosen db");
  // The copy aside cannot be opened, and the working file is unchanged afterwards, so keeping the
  // old file has to come before replacing it.
  fs.faults.openWrite = ".bak";
  EXPECT_THROW(restore(chosen), Error);
  EXPECT_EQ(bytesOf(working), "original db");

  // With the fault gone, the next exception can only come from the missing source file.
  fs.faults.openWrite.clear();
  EXPECT_THROW(restore(dir.file("missing.db")), FileSystemError);
  EXPECT_EQ(bytesOf(working), "original db");
}

TEST_F(PickedFileRestoreTest, ACopyCutShortNeverStandsInForTheFile) {
  put(working, "original db");
  const QString chosen = dir.file("chosen.db");
  put(chosen, QByteArray(4096, 'c'));
  // The copy over the working file fails after some bytes: the file in place
  // stays whole (the old one), never a torn mixture.
  fs.faults.write = QString::fromLatin1(kWorkingDbFileName);
  // The limit lets the 11 bytes of "original db" through to .bak, but stops the 4096-byte copy
  // part way.
  fs.faults.writeAfter = 100;
  EXPECT_THROW(restore(chosen), Error);
  EXPECT_EQ(bytesOf(working), "original db");
  EXPECT_EQ(bytesOf(working + ".bak"), "original db");
}

}  // namespace
}  // namespace cw
