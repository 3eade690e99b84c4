// The copy of the working file made on a worker: kept only when no write
// transaction ended while it was read.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>

#include "backup/backup_fixture.h"
#include "core/database/database_snapshot.h"
#include "core/database/file_system_port.h"
#include "core/security/secure_bytes.h"
#include "base/errors.h"

namespace cw::test {
namespace {

void snapshotInsertInstitution(AppDatabase& db, const QString& id) {
  db.customStatement(QStringLiteral("INSERT INTO financial_institutions (id, name, primary_color, secondary_color, "
                                    "last_modified) VALUES (?1, ?1, '#111111', '#222222', 1)"),
                     {id});
}

qint64 snapshotInstitutionCount(AppDatabase& db) {
  return db.customSelect(QStringLiteral("SELECT count(*) FROM financial_institutions")).front().at(0).toInteger();
}

TEST_F(BackupTest, CommitPointMovesWithEveryWriteTransactionAndOnlyThen) {
  auto db = openDb("live.db");
  const QString path = db->executor().resolvedPath();
  FileSystemPort& fs = FileSystemPort::local();
  struct Case {
    const char* what;
    std::function<void()> between;
    bool unchanged;
  };
  const std::vector<Case> cases = {
      {"a read", [&] { (void)snapshotInstitutionCount(*db); }, true},
      {"a read inside a transaction", [&] { db->transaction([&] { (void)snapshotInstitutionCount(*db); }); }, true},
      {"one insert", [&] { snapshotInsertInstitution(*db, QStringLiteral("one")); }, false},
      {"a committed transaction",
       [&] { db->transaction([&] { snapshotInsertInstitution(*db, QStringLiteral("tx")); }); }, false},
      {"a rolled-back transaction",
       [&] {
         try {
           db->transaction([&] {
             snapshotInsertInstitution(*db, QStringLiteral("gone"));
             throw std::runtime_error("undo");
           });
         } catch (const std::runtime_error&) {
         }
       },
       false},
      {"another connection's commit",
       [&] {
         AppDatabase other(openEncryptedDatabaseAtPath(testKey(0x11), path), MigrationStrategy{});
         snapshotInsertInstitution(other, QStringLiteral("other"));
         other.close();
       },
       false},
      // Rewrites every page without a commit or rollback hook; last, as it changes the key.
      {"a re-key", [&] { db->executor().rekey(testKey(0x22)); }, false},
  };
  for (const Case& c : cases) {
    const DatabaseSnapshot::CommitPoint point = DatabaseSnapshot::commitPoint(fs, path, db.get());
    c.between();
    EXPECT_EQ(DatabaseSnapshot::unchangedSince(point, fs, path, db.get()), c.unchanged) << c.what;
  }
  // A transaction open when the copy is checked: not a state between transactions.
  const DatabaseSnapshot::CommitPoint point = DatabaseSnapshot::commitPoint(fs, path, db.get());
  db->transaction([&] { EXPECT_FALSE(DatabaseSnapshot::unchangedSince(point, fs, path, db.get())); });
  EXPECT_THROW(db->transaction([&] { (void)DatabaseSnapshot::commitPoint(fs, path, db.get()); }), StateError);
}

// A write that lands while the worker reads the file makes the copy be taken
// again: the answer is a state between transactions that holds the write.
TEST_F(BackupTest, CopyReadOnAWorkerIsTakenAgainWhenAWriteLandsMeanwhile) {
  std::shared_ptr<AppDatabase> db = openDb("live.db");
  for (int i = 0; i < 50; ++i) snapshotInsertInstitution(*db, QStringLiteral("before-%1").arg(i));
  QObject context;
  QFuture<QByteArray> copy =
      DatabaseSnapshot::readCommittedInBackground(FileSystemPort::local(), db->executor().resolvedPath(), db, &context);
  db->transaction([&] {
    for (int i = 0; i < 25; ++i) snapshotInsertInstitution(*db, QStringLiteral("during-%1").arg(i));
  });
  QElapsedTimer t;
  t.start();
  while (!copy.isFinished() && t.elapsed() < 20'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ASSERT_TRUE(copy.isFinished());
  const QByteArray bytes = copy.result();
  QFile file(dir.file("copy.db"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
  file.close();
  AppDatabase opened(openEncryptedDatabaseAtPath(testKey(0x11), dir.file("copy.db")), MigrationStrategy{});
  EXPECT_EQ(snapshotInstitutionCount(opened), snapshotInstitutionCount(*db))
      << "the copy holds the transaction committed while it was read";
}

// Inside a transaction the copy is refused at once, as readCommitted refuses it.
TEST_F(BackupTest, CopyOnAWorkerIsRefusedInsideATransaction) {
  std::shared_ptr<AppDatabase> db = openDb("live.db");
  QObject context;
  db->transaction([&] {
    snapshotInsertInstitution(*db, QStringLiteral("half"));
    EXPECT_THROW((void)DatabaseSnapshot::readCommittedInBackground(FileSystemPort::local(),
                                                                  db->executor().resolvedPath(), db, &context),
                 StateError);
  });
}

// The local file system with a file size that may be wrong (a file that
// grows or shrinks between the size and the read).
class SizeSkewedFileSystem : public FileSystemPort {
 public:
  qint64 skew = 0;
  bool isFile(const QString& p) const override { return base().isFile(p); }
  bool isDir(const QString& p) const override { return base().isDir(p); }
  qint64 fileSize(const QString& p) const override { return std::max<qint64>(0, base().fileSize(p) + skew); }
  qint64 lastModifiedMs(const QString& p) const override { return base().lastModifiedMs(p); }
  QStringList fileNames(const QString& d) const override { return base().fileNames(d); }
  void makeDirs(const QString& d) override { base().makeDirs(d); }
  std::unique_ptr<FileReadStream> openRead(const QString& p) override { return base().openRead(p); }
  std::unique_ptr<FileWriteStream> openWrite(const QString& p) override { return base().openWrite(p); }
  void rename(const QString& from, const QString& to) override { base().rename(from, to); }
  void remove(const QString& p) override { base().remove(p); }

 private:
  static FileSystemPort& base() { return FileSystemPort::local(); }
};

// readAll reads into a buffer of the file's size: every byte comes back
// whatever the size said, for files shorter, equal to and longer than a chunk.
TEST_F(BackupTest, ReadAllReturnsEveryByteWhateverTheSizeSaid) {
  SizeSkewedFileSystem fs;
  const qint64 chunk = 1024;
  for (const qint64 size : {qint64(0), qint64(1), chunk - 1, chunk, chunk + 1, 5 * chunk, 5 * chunk + 17}) {
    const QString name = QStringLiteral("read-%1.bin").arg(size);
    const QByteArray bytes = writePatternedFile(name, size);
    const QString path = dir.file(name);
    for (const qint64 skew : {qint64(0), -size, qint64(-1), qint64(1), 3 * chunk}) {
      fs.skew = skew;
      EXPECT_EQ(fs.readAll(path, chunk), bytes) << "size " << size << " skew " << skew;
    }
  }
}

// A copy that stops part way (its folder takes no more: here a limit on the
// size of the files this process writes) fails with the system's own cause
// and names where it failed: the proof's copy in the temporary folder, and a
// streamed copy of the port. Never "Unknown error".
TEST_F(BackupTest, ACopyCutShortSaysTheFolderAndTheSystemsCause) {
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const QByteArray big = writePatternedFile(QStringLiteral("big.bin"), 3 << 20);
  auto db = openDb("proof.db");
  const QByteArray database = FileSystemPort::local().readAll(db->executor().resolvedPath());
  const QString temporary = folders.temporary();
  struct Case {
    const char* what;
    std::function<void()> copy;
    QString where;
  };
  const Case cases[] = {
      {"the proof's copy in the temporary folder",
       [&] {
         // Larger than the limit whatever the database's own size.
         QByteArray padded = database;
         padded.append(QByteArray(3 << 20, '\0'));
         DatabaseSnapshot::proveOpens(padded, SecureBytes(testKey(0x11)), temporary);
       },
       QDir::toNativeSeparators(temporary)},
      {"a streamed copy",
       [&] {
         FileSystemPort::local().copyFile(dir.file(QStringLiteral("big.bin")), dir.file(QStringLiteral("copy.bin")));
       },
       dir.file(QStringLiteral("copy.bin"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A limit that falls inside a chunk: the write that crosses it is cut short.
    struct rlimit limited = before;
    limited.rlim_cur = (3 << 19) + 4096;
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString message;
    int osError = -1;
    try {
      c.copy();
    } catch (const FileSystemError& e) {
      message = e.message();
      osError = e.osError();
    } catch (const std::exception& e) {
      message = QString::fromUtf8(e.what());
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(osError, EFBIG) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << message.toStdString();
    EXPECT_TRUE(message.contains(c.where)) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("Unknown error"))) << message.toStdString();
  }
  (void)big;
}

}  // namespace
}  // namespace cw::test
