// What a chosen data folder that holds no bundle is, by its record: away only
// where it was a mount point and is one no more; a bundle awaited there is
// written; anything else (emptied, made again, another drive, no record,
// an earlier build's record) holds no data and is asked about. A folder
// that holds its bundle is usable whatever the record says.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>

#include "core/database/db_paths.h"
#include "core/storage/chosen_folder.h"
#include "support/forwarding_file_system.h"
#include "support/temp_dir.h"

namespace cw::test {
namespace {

// The machine's folders with the device of some of them changed (a drive mounted there).
class MountingFileSystem : public ForwardingFileSystem {
 public:
  std::optional<FolderIdentity> folderIdentity(const QString& d) const override {
    std::optional<FolderIdentity> id = base().folderIdentity(d);
    if (id && devices.contains(QDir::cleanPath(d))) id->device = devices.value(QDir::cleanPath(d));
    return id;
  }
  QMap<QString, quint64> devices;
};

using State = ChosenFolder::State;

TEST(ChosenFolder, AFolderWithoutItsBundleIsAwayOnlyWhereItWasAMountPointAndIsOneNoMore) {
  enum class Record { none, earlierBuild, seen, awaited };
  enum class Now { holdsBundle, sameFolderEmpty, madeAgain, mountPointEmpty, anotherDrive };
  struct Case {
    const char* what;
    Record record;
    bool wasMountPoint;
    Now now;
    State expected;
  };
  const std::vector<Case> cases{
      {"its bundle there", Record::seen, false, Now::holdsBundle, State::usable},
      {"its bundle there, never recorded", Record::none, false, Now::holdsBundle, State::usable},
      {"emptied", Record::seen, false, Now::sameFolderEmpty, State::emptied},
      {"made again at its path", Record::seen, false, Now::madeAgain, State::emptied},
      {"a drive's empty mount point", Record::seen, true, Now::mountPointEmpty, State::away},
      {"another drive mounted there, empty", Record::seen, true, Now::anotherDrive, State::emptied},
      {"the drive there, emptied", Record::seen, true, Now::sameFolderEmpty, State::emptied},
      {"never recorded, empty", Record::none, false, Now::sameFolderEmpty, State::emptied},
      {"never recorded, an empty mount point", Record::none, true, Now::mountPointEmpty, State::emptied},
      {"an earlier build's record, an empty mount point", Record::earlierBuild, true, Now::mountPointEmpty, State::away},
      {"an earlier build's record, emptied", Record::earlierBuild, false, Now::sameFolderEmpty, State::emptied},
      {"awaited, still empty", Record::awaited, false, Now::sameFolderEmpty, State::usable},
      {"awaited, made again", Record::awaited, false, Now::madeAgain, State::usable},
      {"awaited on a drive now away", Record::awaited, true, Now::mountPointEmpty, State::away},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    MountingFileSystem fs;
    const QString defaultFolder = dir.file(QStringLiteral("appdata/.coinwren"));
    const QString folder = dir.file(QStringLiteral("media/drive-%1").arg(++n));
    ASSERT_TRUE(QDir().mkpath(defaultFolder));
    ASSERT_TRUE(QDir().mkpath(folder));
    if (c.wasMountPoint) fs.devices.insert(QDir::cleanPath(folder), 0xD21);
    const QString bundle = joinPath(folder, QLatin1String(kBundleFileName));
    {
      QFile f(bundle);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString recordPath = joinPath(defaultFolder, QLatin1String(ChosenFolder::kRecordFileName));
    switch (c.record) {
      case Record::none: break;
      case Record::seen: ASSERT_TRUE(ChosenFolder::noteBundleSeen(fs, folder, defaultFolder)); break;
      case Record::awaited: ChosenFolder::noteBundleAwaited(fs, folder, defaultFolder); break;
      case Record::earlierBuild: {
        // Two lines: the folder and its device and inode.
        const FolderIdentity id = *fs.folderIdentity(folder);
        QFile f(recordPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((folder + u'\n' + QString::number(id.device) + u':' + QString::number(id.inode) + u'\n').toUtf8());
        break;
      }
    }
    switch (c.now) {
      case Now::holdsBundle: break;
      case Now::sameFolderEmpty: ASSERT_TRUE(QFile::remove(bundle)); break;
      case Now::madeAgain:
      case Now::mountPointEmpty:
        ASSERT_TRUE(QDir(folder).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.now == Now::mountPointEmpty) fs.devices.remove(QDir::cleanPath(folder));
        break;
      case Now::anotherDrive:
        ASSERT_TRUE(QFile::remove(bundle));
        fs.devices.insert(QDir::cleanPath(folder), 0xD22);
        break;
    }
    const ChosenFolder::Look look = ChosenFolder::look(fs, folder, defaultFolder);
    EXPECT_EQ(int(look.state), int(c.expected));
    if (c.expected == State::away) EXPECT_EQ(int(look.problem->kind), int(StorageProblem::Kind::folderGone));
    if (c.expected == State::emptied) EXPECT_EQ(int(look.problem->kind), int(StorageProblem::Kind::folderEmptied));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).contains(
                  QLatin1String(kProbeFileName)),
              false)
        << "looked at, never written to";
  }
}

// The record follows the bundle: a landing where a bundle was awaited, or
// in a folder moved since, records it as seen there; the default folder is
// never recorded.
TEST(ChosenFolder, TheRecordFollowsWhereTheBundleWasSeen) {
  TempDir dir;
  MountingFileSystem fs;
  const QString defaultFolder = dir.file(QStringLiteral("appdata/.coinwren"));
  const QString first = dir.file(QStringLiteral("first"));
  const QString second = dir.file(QStringLiteral("second"));
  for (const QString& f : {defaultFolder, first, second}) ASSERT_TRUE(QDir().mkpath(f));
  const QString recordPath = joinPath(defaultFolder, QLatin1String(ChosenFolder::kRecordFileName));

  EXPECT_TRUE(ChosenFolder::noteBundleSeen(fs, defaultFolder, defaultFolder));
  EXPECT_FALSE(QFile::exists(recordPath)) << "the default folder needs no record";
  ChosenFolder::noteBundleAwaited(fs, first, defaultFolder);
  EXPECT_EQ(int(ChosenFolder::look(fs, first, defaultFolder).state), int(State::usable)) << "awaited";
  EXPECT_TRUE(ChosenFolder::noteBundleSeen(fs, first, defaultFolder));
  EXPECT_EQ(int(ChosenFolder::look(fs, first, defaultFolder).state), int(State::emptied)) << "seen, then no bundle";
  EXPECT_TRUE(ChosenFolder::noteBundleSeen(fs, second, defaultFolder));
  EXPECT_EQ(int(ChosenFolder::look(fs, first, defaultFolder).state), int(State::emptied)) << "no record for it now";
  ChosenFolder::forget(fs, defaultFolder);
  EXPECT_FALSE(QFile::exists(recordPath));
}

}  // namespace
}  // namespace cw::test
