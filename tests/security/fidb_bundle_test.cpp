/*
 * Checks the sync bundle, a ZIP archive holding the database as data.db and the recovery salt in
 * meta.json. A checkpoint writes the working file to a .new file beside the target and renames it
 * into place; extraction goes the other way, through an .extracting file. The tests compare whole
 * contents after a round trip, then feed in damaged, oversized or cut archives and failing writes
 * to see that neither an old bundle nor a working file is harmed. The last ones watch when data is
 * synced and what becomes of the replaced bundle.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <unistd.h>

#include "core/clock.h"
#include "core/database/fidb_bundle.h"
#include "core/security/crypto.h"
#include "core/security/key_manager.h"
#include "security_fixtures.h"
#include "core/utils/hex_utils.h"
#include "support/forwarding_file_system.h"
#include "support/temp_dir.h"

using namespace cw;

namespace {

// A linear congruential generator: the unsigned product wraps modulo 2^32, so a seed gives the
// same bytes on every run and expected content can be made again instead of kept. The byte is
// taken from bits 16 to 23 because the lowest bits of such a generator repeat quickly. Seed 7
// becomes 3429651764, whose first output byte is 108.
QByteArray pseudoRandom(int size, quint32 seed = 7) {
  QByteArray out(size, '\0');
  for (int i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    out[i] = static_cast<char>(seed >> 16);
  }
  return out;
}

class FidbBundleTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  test::FaultyFileSystem fs;
  FidbBundle bundle{fs};
  InMemorySecureStorage store;
  KeyManager keys{store, nullptr, 1000};
  QString working = dir.file("coinwren.fi");
  QString target = dir.file("coinwren.fidb");
  QString out = dir.file("restored.fi");

  // Answers the message of a failure derived from Error, so a test can compare exact texts. An
  // exception of another kind passes through and fails the test. A call that succeeds gives a
  // marker text that matches none of the expected messages.
  QString expectFailure(const std::function<void()>& call) {
    try {
      call();
    } catch (const Error& e) {
      return e.message();
    }
    return QStringLiteral("<no failure>");
  }
  QString extractFailure(const QString& path) {
    return expectFailure([&] { bundle.extractDb(path, out); });
  }
  // Looks for the temporary file as well as the final one, since a refused extraction must leave
  // neither.
  void expectNoOutput() {
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(out + ".extracting"));
  }
};

}  // namespace

TEST_F(FidbBundleTest, CheckpointRoundTripIsByteIdenticalAndCarriesTheSalt) {
  // 3,145,745 bytes make 48 full blocks of 65,535 and a last one of 65 bytes, so the round trip
  // also covers a short tail.
  const QByteArray content = pseudoRandom(3 * 1024 * 1024 + 17);
  test::writeFile(working, content);
  // Creates the salt before the checkpoint, so the value read from the store here is the one the
  // bundle has to carry.
  keys.getOrCreateRecoverySalt();
  const QString salt = *store.read("recovery_salt");
  bundle.checkpoint(working, target, keys);
  EXPECT_FALSE(QFile::exists(target + ".new"));
  EXPECT_TRUE(bundle.isZipBundle(target));

  EXPECT_EQ(bundle.extractDbAndMeta(target, out), salt);
  EXPECT_EQ(test::readFile(out), content);
  EXPECT_EQ(bundle.readRecoverySalt(target), salt);
  EXPECT_TRUE(bundle.isCompleteBundle(target));

  // An empty working file still makes a whole bundle.
  test::writeFile(working, QByteArray());
  bundle.checkpoint(working, target, keys);
  EXPECT_TRUE(bundle.isCompleteBundle(target));
  EXPECT_EQ(test::zipEntry(test::readFile(target), "data.db"), QByteArray());

  // The database goes in as blocks of 65,535 bytes, written sixteen at a
  // time: sizes on and beside those edges come back whole.
  for (int size : {1, 65'535, 65'536, 16 * 65'535, 16 * 65'535 + 1, 17 * 65'535 - 1}) {
    // 65,536 splits into a full block and one byte. 16 * 65,535 is exactly one write of sixteen
    // blocks, one more byte needs a second write, and the last size ends one byte short of a full
    // seventeenth block. Seeding by size makes each content different, so a bundle left from the
    // round before cannot pass.
    SCOPED_TRACE(size);
    const QByteArray bytes = pseudoRandom(size, quint32(size));
    test::writeFile(working, bytes);
    bundle.checkpoint(working, target, keys);
    EXPECT_TRUE(bundle.isCompleteBundle(target));
    EXPECT_EQ(test::zipEntry(test::readFile(target), "data.db"), bytes);
    EXPECT_EQ(bundle.extractDbAndMeta(target, out), salt);
    EXPECT_EQ(test::readFile(out), bytes);
  }
}

TEST_F(FidbBundleTest, EntriesAndMetaJsonForm) {
  // The fixed time is built as local time and the expected text carries no zone offset, so the
  // test reads the same in whatever zone it runs.
  ScopedClockOverride clock(QDateTime(QDate(2024, 11, 3), QTime(1, 30, 15, 250)).toMSecsSinceEpoch());
  test::writeFile(working, "db");
  bundle.checkpoint(working, target, keys);  // no salt stored yet: one is made
  const QString salt = *store.read("recovery_salt");
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(salt).hasMatch());

  const QByteArray zip = test::readFile(target);
  EXPECT_TRUE(zip.startsWith("PK\x03\x04"));
  EXPECT_EQ(test::zipEntryNames(zip), QStringList({"data.db", "meta.json"}));
  EXPECT_EQ(test::zipEntryMethods(zip), QList<int>({8, 8}));  // both deflated
  EXPECT_EQ(test::zipEntry(zip, "data.db"), "db");
  // Comparing the whole text pins the key order and the absence of spaces, as well as the values.
  EXPECT_EQ(test::zipEntry(zip, "meta.json"),
            "{\"schema\":2,\"recovery_salt\":\"" + salt.toLatin1() + "\",\"exported_at\":\"2024-11-03T01:30:15.250\"}");
}

TEST_F(FidbBundleTest, ReaderGuardMessages) {
  // 115 bytes are enough for the size guard, so this content is refused for its signature. In the
  // first case it is the other way round: the signature is right, and 4 + 17 = 21 bytes is one
  // short of the smallest ZIP archive, whose end record alone takes 22.
  const QByteArray db = "SQLite format 3" + QByteArray(100, '\0');
  struct Case {
    const char* what;
    QByteArray file;
    QString message;
  } cases[] = {
      {"21 bytes", QByteArray("PK\x03\x04", 4) + QByteArray(17, 'x'), ".fidb file is too small to be a valid bundle"},
      {"plain database", db, "Not a valid Coinwren sync bundle"},
      {"no data.db", test::makeZip({{"meta.json", "{}"}}), ".fidb bundle is missing data.db"},
  };
  for (const Case& c : cases) {
    test::writeFile(dir.file("case.fidb"), c.file);
    EXPECT_EQ(extractFailure(dir.file("case.fidb")), c.message) << c.what;
    // The salt reader and the completeness check answer "none" and false for the same files that
    // make an extraction throw.
    EXPECT_EQ(bundle.readRecoverySalt(dir.file("case.fidb")), std::nullopt) << c.what;
    EXPECT_FALSE(bundle.isCompleteBundle(dir.file("case.fidb"))) << c.what;
    expectNoOutput();
  }
  // 22 bytes with the signature pass the guards and fail in the decoder.
  test::writeFile(dir.file("short.fidb"), QByteArray("PK\x03\x04", 4) + QByteArray(18, '\0'));
  try {
    bundle.extractDb(dir.file("short.fidb"), out);
    FAIL();
  } catch (const FormatError& e) {
    EXPECT_TRUE(e.message().startsWith("Cannot decode .fidb bundle")) << e.message().toStdString();
  }
  EXPECT_FALSE(bundle.readRecoverySalt(dir.file("missing.fidb")));
  EXPECT_THROW(bundle.extractDb(dir.file("missing.fidb"), out), FileSystemError);
}

TEST_F(FidbBundleTest, IsZipBundleLooksAtTheFirstFourBytes) {
  // Three matching bytes are not enough, and a file shorter than four bytes or not there at all
  // answers false instead of failing.
  const std::pair<QByteArray, bool> table[] = {
      {"", false}, {"PK\x03", false}, {"SQLite format 3", false}, {QByteArray("PK\x03\x04", 4), true}};
  for (const auto& [content, expected] : table) {
    test::writeFile(dir.file("f"), content);
    EXPECT_EQ(bundle.isZipBundle(dir.file("f")), expected) << content.toHex().toStdString();
  }
  EXPECT_FALSE(bundle.isZipBundle(dir.file("absent")));
}

TEST_F(FidbBundleTest, DeclaredSizeGuardAtTheLimit) {
  // The second argument lowers the size limit to 1000 bytes. The limit itself is allowed: 1000
  // passes, 1001 is refused.
  FidbBundle small(fs, 1000);
  test::writeFile(dir.file("at.fidb"), test::makeZip({{"data.db", pseudoRandom(1000)}}));
  small.extractDb(dir.file("at.fidb"), out);
  EXPECT_EQ(test::readFile(out).size(), 1000);
  // Removed so that the later check for no output speaks of the refused extraction alone.
  QFile::remove(out);

  test::writeFile(dir.file("over.fidb"), test::makeZip({{"data.db", pseudoRandom(1001)}}));
  EXPECT_EQ(expectFailure([&] { small.extractDb(dir.file("over.fidb"), out); }),
            ".fidb data.db entry is implausibly large (1001 bytes) -- possible ZIP bomb");
  expectNoOutput();

  // The real limit, refused from the declaration alone.
  QByteArray zip = test::makeZip({{"data.db", "tiny"}});
  // One byte above 512 MiB. Only the declared size is changed and the data stays four bytes long,
  // so the refusal cannot come from counting what was inflated.
  test::patchDeclaredSize(zip, "data.db", 536'870'913);
  test::writeFile(dir.file("bomb.fidb"), zip);
  EXPECT_EQ(extractFailure(dir.file("bomb.fidb")),
            ".fidb data.db entry is implausibly large (536870913 bytes) -- possible ZIP bomb");
  expectNoOutput();
}

TEST_F(FidbBundleTest, EntryLargerThanItsDeclarationIsStoppedAndLeavesNothing) {
  // Highly compressible: 8 MiB that declares 4 KiB.
  QByteArray zip = test::makeZip({{"data.db", QByteArray(8 << 20, 'z')}, {"meta.json", "{}"}});
  // The false size of 4096 is within the limit and passes the check of the declaration, so the
  // excess has to be noticed while inflating. The pattern below accepts any byte count, because
  // the test does not fix how far the decoder gets.
  test::patchDeclaredSize(zip, "data.db", 4096);
  test::writeFile(dir.file("liar.fidb"), zip);
  const QString message = extractFailure(dir.file("liar.fidb"));
  EXPECT_TRUE(QRegularExpression("^\\.fidb data\\.db entry is implausibly large \\(\\d+ bytes\\) -- possible ZIP bomb$")
                  .match(message)
                  .hasMatch())
      << message.toStdString();
  expectNoOutput();
  EXPECT_FALSE(bundle.isCompleteBundle(dir.file("liar.fidb")));

  // A working file already in place is not replaced by a failed extraction.
  test::writeFile(out, "current");
  EXPECT_FALSE(extractFailure(dir.file("liar.fidb")).isEmpty());
  EXPECT_EQ(test::readFile(out), "current");
}

TEST_F(FidbBundleTest, MetadataProblemsAnswerNoSaltButKeepTheDatabase) {
  // The byte 0xff never occurs in valid UTF-8, so this text cannot be decoded even though its JSON
  // frame is intact.
  const QByteArray invalidUtf8("{\"recovery_salt\":\"\xff\xfe\"}");
  const std::pair<const char*, QByteArray> table[] = {
      {"no meta", test::makeZip({{"data.db", "payload"}})},
      {"number", test::makeZip({{"data.db", "payload"}, {"meta.json", "{\"recovery_salt\":12}"}})},
      {"array", test::makeZip({{"data.db", "payload"}, {"meta.json", "[\"recovery_salt\"]"}})},
      {"not json", test::makeZip({{"data.db", "payload"}, {"meta.json", "salt"}})},
      {"bad utf-8", test::makeZip({{"data.db", "payload"}, {"meta.json", invalidUtf8}})},
      {"huge", test::makeZip({{"data.db", "payload"},
                              {"meta.json", "{\"recovery_salt\":\"" + QByteArray(100'000, 'a') + "\"}"}})},
  };
  // Unusable metadata costs the salt but not the data: the extraction still succeeds and writes
  // the payload. In the last row the JSON is well formed and the value is made of hex digits, so
  // its length alone rules it out.
  for (const auto& [what, zip] : table) {
    test::writeFile(dir.file("m.fidb"), zip);
    EXPECT_EQ(bundle.extractDbAndMeta(dir.file("m.fidb"), out), std::nullopt) << what;
    EXPECT_EQ(test::readFile(out), "payload") << what;
    EXPECT_EQ(bundle.readRecoverySalt(dir.file("m.fidb")), std::nullopt) << what;
  }
}

TEST_F(FidbBundleTest, FailedWriteKeepsTheOldBundleAndLeavesNoNewFile) {
  test::writeFile(working, pseudoRandom(2 << 20, 1));
  bundle.checkpoint(working, target, keys);
  const QByteArray before = test::readFile(target);

  // Another seed makes the new content differ from the old, so the check at the end can tell which
  // of them the bundle holds.
  test::writeFile(working, pseudoRandom(2 << 20, 2));
  fs.faults.write = ".fidb.new";
  fs.faults.writeAfter = 4096;
  EXPECT_THROW(bundle.checkpoint(working, target, keys), FileSystemError);
  EXPECT_EQ(test::readFile(target), before);
  EXPECT_FALSE(QFile::exists(target + ".new"));
  // The fault is still set, but it matches the .new file and not the target, so the old bundle can
  // be read.
  bundle.extractDb(target, out);
  EXPECT_EQ(test::readFile(out), pseudoRandom(2 << 20, 1));
}

TEST_F(FidbBundleTest, RefusedRenameLeavesACompleteNewFileBesideTheUnchangedBundle) {
  test::writeFile(working, "old");
  bundle.checkpoint(working, target, keys);
  const QByteArray before = test::readFile(target);
  test::writeFile(working, "new");
  // Here the write succeeds and only the move into place fails. The finished .new file is kept,
  // unlike after a broken write, because it holds the latest database whole.
  fs.faults.rename = ".fidb.new";
  EXPECT_THROW(bundle.checkpoint(working, target, keys), FileSystemError);
  EXPECT_EQ(test::readFile(target), before);
  ASSERT_TRUE(QFile::exists(FidbBundle::newFilePath(target)));
  EXPECT_TRUE(bundle.isCompleteBundle(FidbBundle::newFilePath(target)));
  EXPECT_EQ(test::zipEntry(test::readFile(FidbBundle::newFilePath(target)), "data.db"), "new");
}

TEST_F(FidbBundleTest, CompletenessCheckOfALeftOverNewFile) {
  test::writeFile(working, pseudoRandom(200'000, 3));
  bundle.checkpoint(working, target, keys);
  const QByteArray good = test::readFile(target);

  QByteArray badCrc = good;
  // The CRC sits at offset 14 of the local header and 16 of the central one.
  const qsizetype central = badCrc.indexOf(QByteArray("PK\x01\x02", 4));
  // Both stored copies of the checksum are changed in the same way, so they still agree with each
  // other. The damage shows only when data.db is inflated and its checksum computed.
  badCrc[14] = static_cast<char>(badCrc[14] ^ 0xff);
  badCrc[central + 16] = static_cast<char>(badCrc[central + 16] ^ 0xff);

  // Cutting ten bytes reaches only into the archive's 22-byte end record: the entries are whole,
  // but the directory can no longer be found.
  const std::pair<const char*, QByteArray> table[] = {
      {"complete", good},
      {"truncated", good.left(good.size() / 2)},
      {"cut before the directory end", good.left(good.size() - 10)},
      {"bad crc", badCrc},
      {"no data.db", test::makeZip({{"meta.json", "{}"}})},
      {"empty", QByteArray()},
  };
  for (const auto& [what, bytes] : table) {
    test::writeFile(dir.file("left.fidb.new"), bytes);
    // The expected answer comes from the label: the row named "complete" must be the one that
    // passes.
    EXPECT_EQ(bundle.isCompleteBundle(dir.file("left.fidb.new")), std::string(what) == "complete") << what;
  }
  EXPECT_FALSE(bundle.isCompleteBundle(dir.file("nothing.new")));
}

namespace {

// The machine's file system, noting how far each write had come at every
// sync of the written data and at the flush.
class SyncLog : public test::ForwardingFileSystem {
 public:
  std::vector<qint64> syncedAt;  // bytes written at each syncWritten()
  // Stays -1 until a stream has been finished.
  qint64 finishedAt = -1;

  std::unique_ptr<FileWriteStream> openWrite(const QString& path) override {
    return std::make_unique<Stream>(*this, base().openWrite(path));
  }

 private:
  class Stream : public FileWriteStream {
   public:
    // The stream keeps a reference to the log, so the log must outlive the streams it hands out.
    Stream(SyncLog& log, std::unique_ptr<FileWriteStream> inner) : log_(log), inner_(std::move(inner)) {}
    void write(const char* data, qint64 size) override {
      // The real call comes first here and in the two methods below, so a write, sync or finish
      // that throws is not counted as done.
      inner_->write(data, size);
      written_ += size;
    }
    void syncWritten() override {
      inner_->syncWritten();
      log_.syncedAt.push_back(written_);
    }
    void finish() override {
      inner_->finish();
      log_.finishedAt = written_;
    }

   private:
    SyncLog& log_;
    std::unique_ptr<FileWriteStream> inner_;
    qint64 written_ = 0;
  };
};

}  // namespace

// The database's bytes reach the disk about a megabyte at a time while the
// bundle is written, so the flush before the rename has only its end left
// (the working file's commits wait in the file system's journal for what the
// bundle has written and not synced).
TEST_F(FidbBundleTest, TheBundleReachesTheDiskInStepsAsItIsWritten) {
  const QByteArray data = pseudoRandom(5 << 20, 4);
  SyncLog log;
  FidbBundle(log).writeBundle(data, FidbBundle::metaFor("salt"), target);
  // Pseudo-random data does not shrink when deflated, so the archive is at least as long as the
  // database. The positions below can therefore be compared with the size of the data.
  ASSERT_GE(log.finishedAt, data.size());
  ASSERT_FALSE(log.syncedAt.empty()) << "the bundle was flushed whole at the end";
  qint64 before = 0;
  for (qint64 at : log.syncedAt) {
    // Sixteen blocks come to 1,048,560 bytes. The allowed 2 MiB leaves room for their headers but
    // would catch a skipped step.
    EXPECT_LE(at - before, qint64(1) << 21) << "more than a step unsynced at " << at;
    before = at;
  }
  // After the loop this holds the position of the last sync. What follows it may be at most 4096
  // bytes, enough for the metadata and the directory.
  EXPECT_GE(before, data.size()) << "the database's bytes are all synced before the flush";
  EXPECT_LE(log.finishedAt - before, 4096) << "the flush has only the archive's end left";
  bundle.extractDb(target, out);
  EXPECT_EQ(test::readFile(out), data);
}

// The bundle it replaces gives its space back in steps after the rename,
// but never from under another name of it or a reader that holds it open:
// they read the old copy whole, as after a plain rename.
TEST_F(FidbBundleTest, ThePlacedBundleCutsNoOldCopyThatAnotherNameOrAReaderStillReaches) {
  const QByteArray before = pseudoRandom(9 << 20, 5);
  const QByteArray placed = pseudoRandom(1 << 20, 6);
  // The defaults let a row name only what differs: "the old bundle alone" leaves old true and the
  // other two false.
  const struct {
    const char* what;
    bool old = true;
    bool otherName = false;
    bool reader = false;
  } cases[] = {{"no bundle before", false}, {"the old bundle alone"}, {"another name of it", true, true},
               {"a reader holding it", true, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString fresh = dir.file("coinwren.fidb.new");
    const QString other = dir.file("other-name.fidb");
    QFile::remove(target);
    // The other name from an earlier round must go, because link() refuses a name that already
    // exists.
    QFile::remove(other);
    if (c.old) test::writeFile(target, before);
    test::writeFile(fresh, placed);
    // A hard link gives the same file a second name. Shortening the old copy after the rename
    // would cut the content seen through that name too.
    if (c.otherName) ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()), 0);
    // Opened before the rename, the reader stays on the old file while the path leads to the new
    // one. That is why the two reads below give different contents.
    QFile reader(target);
    if (c.reader) ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    FileSystemPort::local().renameReleasingInSteps(fresh, target);
    EXPECT_EQ(test::readFile(target), placed);
    EXPECT_FALSE(QFile::exists(fresh));
    if (c.otherName) {
      EXPECT_EQ(test::readFile(other), before);
    }
    if (c.reader) {
      EXPECT_EQ(reader.readAll(), before);
    }
  }
}
