// The power-cut simulator's rules, and that it catches careless writers: a
// file renamed into place without its fsync, a rename a later step relies
// on without the folder sync, a database commit whose journal deletion never
// reached the disk.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>

#include "core/database/app_database.h"
#include "core/database/database_errors.h"
#include "core/database/sqlcipher_connection.h"
#include "support/power_cut/power_cut_disk.h"
#include "support/power_cut/power_cut_vfs.h"
#include "support/power_cut/recording_file_system.h"
#include "support/temp_dir.h"

namespace cw {
namespace {

using powercut::PowerCutDisk;
using powercut::PowerCutVfs;
using powercut::RecordingFileSystem;
using Faults = RecordingFileSystem::Faults;

constexpr int kSeeds = 64;
constexpr qint64 kSector = PowerCutDisk::kSector;

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray pattern(char c, qint64 size) { return QByteArray(size, c); }

// A fresh folder holding `name` with `bytes`, synced (the disk's start).
struct Scene {
  explicit Scene(const QMap<QString, QByteArray>& files = {}) {
    QDir().mkpath(root());
    for (auto it = files.begin(); it != files.end(); ++it) {
      QFile f(path(it.key()));
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(it.value());
    }
    disk = std::make_unique<PowerCutDisk>(QStringList{root()});
  }
  QString root() const { return dir.path() + QStringLiteral("/data"); }
  QString path(const QString& name) const { return root() + u'/' + name; }
  bool exists(const QString& name) const { return QFileInfo::exists(path(name)); }
  QByteArray bytes(const QString& name) const { return readFile(path(name)); }

  test::TempDir dir;
  std::unique_ptr<PowerCutDisk> disk;
};

TEST(PowerCutSimulator, SyncedDataAndSyncedRenamesSurviveEveryCut) {
  const QByteArray next = pattern('n', 3 * kSector + 100);
  for (int seed = 0; seed < kSeeds; ++seed) {
    Scene scene({{QStringLiteral("bundle"), pattern('o', 2 * kSector)}});
    RecordingFileSystem fs(*scene.disk);
    fs.writeReplacing(scene.path(QStringLiteral("bundle")), next);  // fsync, rename, folder sync
    fs.makeDirs(scene.path(QStringLiteral("sub/deeper")));
    fs.writeReplacing(scene.path(QStringLiteral("sub/deeper/kept")), "kept");
    // Unsynced work afterwards may go, but never takes the synced data along.
    auto loose = fs.openWrite(scene.path(QStringLiteral("loose")));
    loose->write("loose", 5);
    scene.disk->rebuild(static_cast<quint64>(seed));
    EXPECT_EQ(scene.bytes(QStringLiteral("bundle")), next) << "seed " << seed;
    EXPECT_EQ(scene.bytes(QStringLiteral("sub/deeper/kept")), QByteArray("kept")) << "seed " << seed;
    EXPECT_FALSE(scene.exists(QStringLiteral("bundle.tmp"))) << "seed " << seed;
  }
}

TEST(PowerCutSimulator, AnUnsyncedRenameOrCreationMayVanishButIsNeverHalfDone) {
  const QByteArray old = pattern('o', kSector);
  const QByteArray next = pattern('n', 2 * kSector);
  std::set<QString> outcomes;
  for (int seed = 0; seed < kSeeds; ++seed) {
    Scene scene({{QStringLiteral("bundle"), old}});
    RecordingFileSystem fs(*scene.disk, Faults{false, true});
    fs.writeReplacing(scene.path(QStringLiteral("bundle")), next);  // data synced, the folder not
    scene.disk->rebuild(static_cast<quint64>(seed));
    const QByteArray now = scene.bytes(QStringLiteral("bundle"));
    ASSERT_TRUE(now == old || now == next) << "seed " << seed;
    if (now == old) {
      // The rename did not happen: the synced ".tmp" is whole, or its creation went too.
      const bool tmp = scene.exists(QStringLiteral("bundle.tmp"));
      if (tmp) {
        EXPECT_EQ(scene.bytes(QStringLiteral("bundle.tmp")), next) << "seed " << seed;
      }
      outcomes.insert(tmp ? QStringLiteral("old, tmp kept") : QStringLiteral("old, tmp gone"));
    } else {
      EXPECT_FALSE(scene.exists(QStringLiteral("bundle.tmp"))) << "seed " << seed;
      outcomes.insert(QStringLiteral("renamed"));
    }
  }
  EXPECT_EQ(outcomes.size(), 3u);
}

TEST(PowerCutSimulator, AnUnsyncedOverwriteTearsAtSectorEdges) {
  const qint64 size = 8 * kSector;
  const QByteArray old = pattern('o', size);
  const QByteArray next = pattern('n', size);
  bool torn = false;
  for (int seed = 0; seed < kSeeds; ++seed) {
    Scene scene({{QStringLiteral("file"), old}});
    // A page write in place, as the database makes them, never synced.
    const QString path = scene.path(QStringLiteral("file"));
    const int id = scene.disk->open(path, false, [] { return true; });
    scene.disk->write(id, 0, next.constData(), size, [&] {
      QFile f(path);
      return f.open(QIODevice::ReadWrite) && f.write(next) == size;
    });
    scene.disk->rebuild(static_cast<quint64>(seed));
    const QByteArray now = scene.bytes(QStringLiteral("file"));
    ASSERT_EQ(now.size(), size) << "seed " << seed;
    // Each 512-byte sector is wholly the old or the new write: a sector that
    // held synced data never reads as zeros or a mixture.
    int fresh = 0;
    for (qint64 at = 0; at < size; at += kSector) {
      const QByteArray sector = now.mid(at, kSector);
      EXPECT_TRUE(sector == old.mid(at, kSector) || sector == next.mid(at, kSector))
          << "seed " << seed << " sector " << at / kSector;
      fresh += sector == next.mid(at, kSector) ? 1 : 0;
    }
    torn = torn || (fresh > 0 && fresh < 8);
  }
  EXPECT_TRUE(torn);
}

TEST(PowerCutSimulator, AFileRewrittenWithoutItsSyncMayLoseAnyOfIt) {
  const QByteArray old = pattern('o', 4 * kSector);
  const QByteArray next = pattern('n', 4 * kSector);
  bool empty = false, zeroSector = false;
  for (int seed = 0; seed < kSeeds; ++seed) {
    Scene scene({{QStringLiteral("file"), old}});
    RecordingFileSystem fs(*scene.disk, Faults{true, false});
    auto out = fs.openWrite(scene.path(QStringLiteral("file")));  // truncates, then writes
    out->write(next.constData(), next.size());
    out->finish();  // without its fsync
    scene.disk->rebuild(static_cast<quint64>(seed));
    const QByteArray now = scene.bytes(QStringLiteral("file"));
    ASSERT_TRUE(now.isEmpty() || now.size() == next.size()) << "seed " << seed;
    empty = empty || now.isEmpty();
    for (qint64 at = 0; at < now.size(); at += kSector) {
      const QByteArray sector = now.mid(at, kSector);
      const bool zero = sector == QByteArray(kSector, '\0');
      EXPECT_TRUE(zero || sector == old.mid(at, kSector) || sector == next.mid(at, kSector)) << "seed " << seed;
      zeroSector = zeroSector || zero;
    }
  }
  EXPECT_TRUE(empty);
  EXPECT_TRUE(zeroSector);
}

TEST(PowerCutSimulator, SpaceAFileGainedWithoutSyncMayReadAsZeros) {
  const QByteArray head = pattern('h', kSector + 10);  // synced, ends inside a sector
  bool zeros = false, dropped = false;
  for (int seed = 0; seed < kSeeds; ++seed) {
    Scene scene({{QStringLiteral("log"), head}});
    // Appends through the database layer's kind of write: in place, no sync.
    const int id = scene.disk->open(scene.path(QStringLiteral("log")), false, [] { return true; });
    const QByteArray tail = pattern('t', 3 * kSector);
    scene.disk->write(id, head.size(), tail.constData(), tail.size(), [&] {
      QFile f(scene.path(QStringLiteral("log")));
      return f.open(QIODevice::Append) && f.write(tail) == tail.size();
    });
    scene.disk->rebuild(static_cast<quint64>(seed));
    const QByteArray now = scene.bytes(QStringLiteral("log"));
    ASSERT_TRUE(now.startsWith(head)) << "seed " << seed;  // synced bytes stay, even in a shared sector
    for (qint64 i = head.size(); i < now.size(); ++i) ASSERT_TRUE(now[i] == 't' || now[i] == '\0') << "seed " << seed;
    zeros = zeros || now.contains('\0');
    dropped = dropped || now.size() == head.size();
  }
  EXPECT_TRUE(zeros);
  EXPECT_TRUE(dropped);
}

// A sync of the written data alone (syncWritten) keeps what it waited for
// as written, but not the file's size: a cut may still leave the file as
// long as its last full sync (here, empty), and what was written after the
// ranged sync is as unsynced as ever.
TEST(PowerCutSimulator, ARangedSyncKeepsTheDataItWaitedForButNotTheFileSize) {
  const QByteArray synced = pattern('s', 3 * kSector + 40);
  const QByteArray after = pattern('a', 2 * kSector);
  std::set<qint64> sizes;
  bool afterLost = false;
  for (int seed = 0; seed < kSeeds; ++seed) {
    Scene scene;
    RecordingFileSystem fs(*scene.disk);
    auto out = fs.openWrite(scene.path(QStringLiteral("file")));
    out->write(synced.constData(), synced.size());
    out->syncWritten();
    out->write(after.constData(), after.size());
    scene.disk->rebuild(static_cast<quint64>(seed));
    if (!scene.exists(QStringLiteral("file"))) continue;  // its creation was never synced
    const QByteArray now = scene.bytes(QStringLiteral("file"));
    sizes.insert(now.size());
    ASSERT_TRUE(now.isEmpty() || now.size() == synced.size() + after.size()) << "seed " << seed;
    if (now.isEmpty()) continue;
    // The sectors it wrote out and nothing wrote again (the last one the
    // later write shares is as unsynced as that write).
    EXPECT_EQ(now.left(3 * kSector), synced.left(3 * kSector)) << "seed " << seed;
    const QByteArray tail = now.mid(4 * kSector);  // past the sector the ranged sync wrote out
    afterLost = afterLost || tail != after.right(tail.size());
  }
  EXPECT_EQ(sizes, (std::set<qint64>{0, synced.size() + after.size()}));
  EXPECT_TRUE(afterLost);
}

// The negative controls at the file level: a checkpoint-like step (new copy
// renamed over the old, then the only other copy removed) by a writer that
// skips one of its syncs must lose data after some cut.
int lossesOfCarelessWriter(Faults faults) {
  const QByteArray data = pattern('d', 5 * kSector);
  int losses = 0;
  for (int seed = 0; seed < kSeeds; ++seed) {
    Scene scene({{QStringLiteral("bundle"), pattern('o', kSector)}, {QStringLiteral("working"), data}});
    RecordingFileSystem fs(*scene.disk, faults);
    fs.writeReplacing(scene.path(QStringLiteral("bundle")), data);
    fs.remove(scene.path(QStringLiteral("working")));  // relies on the bundle being in place
    scene.disk->rebuild(static_cast<quint64>(seed));
    const bool kept = scene.bytes(QStringLiteral("bundle")) == data || scene.bytes(QStringLiteral("working")) == data;
    losses += kept ? 0 : 1;
  }
  return losses;
}

TEST(PowerCutSimulator, CatchesTheNegativeControls) {
  EXPECT_EQ(lossesOfCarelessWriter({}), 0);
  EXPECT_GT(lossesOfCarelessWriter(Faults{true, false}), 0) << "a writer without the file fsync";
  EXPECT_GT(lossesOfCarelessWriter(Faults{false, true}), 0) << "a writer without the folder sync";
}

// The database through the SQLite file layer: SQLCipher's encrypted pages
// pass through it, the same rules hold for the file and its journal.
struct DbRun {
  int committed = 0;  // commits that returned before the cut
  int found = 0;      // rows found after the cut
  bool integrityOk = false;
  bool opened = false;
};

DbRun cutDuringCommits(qint64 cutAt, quint64 seed, const char* synchronous) {
  test::TempDir dir;
  const QString root = dir.path() + QStringLiteral("/data");
  QDir().mkpath(root);
  const QString path = root + QStringLiteral("/working.db");
  const QByteArray key = test::testKey().toHex();
  {
    auto conn = SqlCipherConnection::open(path, key);
    conn->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"));
  }
  DbRun run;
  {
    PowerCutDisk disk({root});
    PowerCutVfs vfs(disk);
    disk.cutBefore(cutAt, [&] { disk.powerOff(); });
    try {
      auto conn = SqlCipherConnection::open(path, key);
      conn->execute(QStringLiteral("PRAGMA synchronous = ") + QLatin1String(synchronous));
      for (int i = 1; i <= 4; ++i) {
        conn->execute(QStringLiteral("BEGIN"));
        for (int r = 0; r < 50; ++r)
          conn->execute(QStringLiteral("INSERT INTO t (v) VALUES ('%1')").arg(QString(200, QChar(char16_t(u'a' + i)))));
        conn->execute(QStringLiteral("COMMIT"));
        run.committed = i;
      }
    } catch (const DatabaseError&) {
      // The power went: the connection sees write errors.
    }
    disk.rebuild(seed);
  }
  try {
    auto conn = SqlCipherConnection::open(path, key);
    run.opened = true;
    run.integrityOk = conn->query(QStringLiteral("PRAGMA integrity_check")).front().at(0).toText() == u"ok";
    run.found = static_cast<int>(conn->query(QStringLiteral("SELECT count(*) FROM t")).front().at(0).toInteger());
  } catch (const DatabaseError&) {
  }
  return run;
}

qint64 changesOfFourCommits() {
  test::TempDir dir;
  const QString root = dir.path() + QStringLiteral("/data");
  QDir().mkpath(root);
  const QString path = root + QStringLiteral("/working.db");
  {
    auto conn = SqlCipherConnection::open(path, test::testKey().toHex());
    conn->execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)"));
  }
  PowerCutDisk disk({root});
  PowerCutVfs vfs(disk);
  auto conn = SqlCipherConnection::open(path, test::testKey().toHex());
  for (int i = 1; i <= 4; ++i) {
    conn->execute(QStringLiteral("BEGIN"));
    for (int r = 0; r < 50; ++r)
      conn->execute(QStringLiteral("INSERT INTO t (v) VALUES ('%1')").arg(QString(200, u'x')));
    conn->execute(QStringLiteral("COMMIT"));
  }
  return disk.events();
}

TEST(PowerCutSimulator, DatabaseKeepsEveryReturnedCommitWholeAtEveryCut) {
  const qint64 changes = changesOfFourCommits();
  ASSERT_GT(changes, 8);
  for (qint64 cut = 1; cut <= changes + 1; ++cut) {
    const DbRun run = cutDuringCommits(cut, static_cast<quint64>(cut) * 7919u, "EXTRA");
    ASSERT_TRUE(run.opened) << "cut " << cut;
    EXPECT_TRUE(run.integrityOk) << "cut " << cut;
    EXPECT_EQ(run.found % 50, 0) << "cut " << cut << ": half a transaction";
    EXPECT_GE(run.found, run.committed * 50) << "cut " << cut << ": a returned commit is gone";
  }
}

TEST(PowerCutSimulator, CatchesACommitWhoseJournalDeletionNeverReachedTheDisk) {
  // Under FULL the deleted journal may come back after the cut and roll a
  // returned commit away; the app's connections use EXTRA.
  const qint64 changes = changesOfFourCommits();
  int lost = 0;
  for (int seed = 0; seed < kSeeds; ++seed) {
    const DbRun run = cutDuringCommits(changes + 1, static_cast<quint64>(seed), "FULL");
    if (run.found < run.committed * 50) ++lost;
  }
  EXPECT_GT(lost, 0);
}

TEST(FolderSync, TheMachinesPortSyncsFoldersAndRefusesAMissingOne) {
  test::TempDir dir;
  FileSystemPort& fs = FileSystemPort::local();
  const QString nested = dir.file(QStringLiteral("a/b/c"));
  fs.makeDirs(nested);
  fs.writeReplacing(nested + QStringLiteral("/file"), "bytes");
  fs.rename(nested + QStringLiteral("/file"), dir.file(QStringLiteral("a/moved")));
  fs.remove(dir.file(QStringLiteral("a/moved")));
  EXPECT_TRUE(QFileInfo(nested).isDir());
  EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("a/moved"))));
  EXPECT_NO_THROW(syncParentFolder(nested));
  EXPECT_THROW(syncFolder(dir.file(QStringLiteral("missing"))), FileSystemError);
}

TEST(PowerCutSimulator, TheAppsConnectionsSyncTheJournalDeletion) {
  test::TempDir dir;
  auto conn = SqlCipherConnection::open(dir.file(QStringLiteral("a.db")), test::testKey().toHex());
  EXPECT_EQ(conn->query(QStringLiteral("PRAGMA synchronous")).front().at(0).toInteger(), 3);  // EXTRA
}

}  // namespace
}  // namespace cw
