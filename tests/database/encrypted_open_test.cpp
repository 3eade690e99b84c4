/*
 * Tests the encrypted database on real files in temporary directories: opening with right and
 * wrong keys, changing the key, and running creation or upgrade steps. Opening is lazy:
 * constructing AppDatabase neither resolves the path nor checks the key, and the first statement
 * does the work. That is why failures are expected from a query and not from the constructor.
 * Several tests reopen the same file through a new object to see what was really stored.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/database/app_database.h"
#include "support/temp_dir.h"

using namespace cw;

namespace {

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  // An unreadable file gives the same empty result as an empty one, so callers have to rule that
  // out before trusting a comparison.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void makeDatabase(const QString& path, const QByteArray& key) {
  // The insert is what triggers the open and creates the file; the database is closed again so
  // that a later test can open it afresh.
  AppDatabase db(openEncryptedDatabaseAtPath(key, path));
  db.insert(BankAccountsCompanion::insert("a1", "Checking", 1));
  db.close();
}

}  // namespace

TEST(EncryptedOpen, RightKeyOpensWrongKeyFailsAndLeavesFileUntouched) {
  test::TempDir dir;
  const QString path = dir.file("enc.db");
  makeDatabase(path, test::testKey(0x11));
  const QByteArray before = fileBytes(path);
  // Without this check, two failed reads would compare as equal and the test would pass for
  // nothing.
  ASSERT_FALSE(before.isEmpty());

  {
    AppDatabase wrong(openEncryptedDatabaseAtPath(test::testKey(0x22), path));
    // Even a query that reads no table fails, since the key is tested during the open that it
    // triggers.
    EXPECT_THROW(wrong.customSelect("SELECT 1"), DatabaseError);
  }
  EXPECT_EQ(fileBytes(path), before);

  AppDatabase right(openEncryptedDatabaseAtPath(test::testKey(0x11), path));
  EXPECT_EQ(right.select<BankAccount>().size(), 1u);
}

TEST(EncryptedOpen, NonDatabaseFileFailsAndStaysByteIdentical) {
  test::TempDir dir;
  const QString path = dir.file("notes.txt");
  {
    // The inner scope closes the file and flushes its buffer before the bytes are read back.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
  }
  const QByteArray before = fileBytes(path);
  AppDatabase db(openEncryptedDatabaseAtPath(test::testKey(), path));
  EXPECT_THROW(db.customSelect("SELECT 1"), DatabaseError);
  EXPECT_EQ(fileBytes(path), before);
}

TEST(EncryptedOpen, FileIsEncryptedAndCipherAnswers) {
  test::TempDir dir;
  const QString path = dir.file("enc.db");
  AppDatabase db(openEncryptedDatabaseAtPath(test::testKey(), path));
  auto version = db.customSelect("PRAGMA cipher_version");
  ASSERT_FALSE(version.empty()) << "linked SQLite has no encryption";
  EXPECT_FALSE(version.front().at(0).toText().isEmpty());
  db.insert(BankAccountsCompanion::insert("a1", "Checking", 1));
  db.close();
  // A plain SQLite file starts with a fixed 16-byte header text. The size check keeps a failed
  // read from passing the negative checks that follow.
  const QByteArray header = fileBytes(path).left(16);
  EXPECT_EQ(header.size(), 16);
  EXPECT_FALSE(header.startsWith("SQLite format 3"));
  EXPECT_FALSE(fileBytes(path).contains("Checking"));
}

TEST(EncryptedOpen, RekeyInRawForm) {
  test::TempDir dir;
  const QString path = dir.file("enc.db");
  makeDatabase(path, test::testKey(0x11));
  {
    AppDatabase db(openEncryptedDatabaseAtPath(test::testKey(0x11), path));
    // The rekey goes straight to the executor and not through a statement, so the connection has
    // to be opened explicitly first.
    db.ensureOpen();
    db.executor().rekey(test::testKey(0x33));
    // The open connection stays usable after the key change.
    EXPECT_EQ(db.select<BankAccount>().size(), 1u);
  }
  AppDatabase old(openEncryptedDatabaseAtPath(test::testKey(0x11), path));
  EXPECT_THROW(old.customSelect("SELECT 1"), DatabaseError);
  AppDatabase fresh(openEncryptedDatabaseAtPath(test::testKey(0x33), path));
  EXPECT_EQ(fresh.select<BankAccount>().size(), 1u);
}

TEST(EncryptedOpen, ConstructAndCloseWithoutStatementTouchesNothing) {
  test::TempDir dir;
  const QString path = dir.file("never.db");
  bool resolved = false;
  {
    // The path comes from a callback, which lets the test see whether an open was ever attempted.
    AppDatabase db(openEncryptedDatabase(test::testKey(), [&] {
      resolved = true;
      return path;
    }));
    db.close();
  }
  EXPECT_FALSE(resolved);
  EXPECT_FALSE(QFile::exists(path));
}

TEST(EncryptedOpen, KeyPragmaIsTheRawHexForm) {
  // Written as x'...' with 64 hex digits, the value is taken by SQLCipher as the key itself,
  // without deriving one from a passphrase.
  EXPECT_EQ(rawKeyPragma("key", QByteArray(64, 'a')), "PRAGMA key = \"x'" + QByteArray(64, 'a') + "'\";");
}

TEST(EncryptedOpen, SchemaVersionStoredAfterCreationAndUpgradeRunsFromStoredVersion) {
  test::TempDir dir;
  const QString path = dir.file("v.db");
  {
    AppDatabase db(openEncryptedDatabaseAtPath(test::testKey(), path));
    EXPECT_EQ(db.customSelect("PRAGMA user_version").front().at(0).toInteger(), 27);
    // Stores a version other than the 27 that creation wrote, so that the next open finds a
    // mismatch.
    db.customStatement("PRAGMA user_version = 30");
  }
  int seenFrom = -1;
  bool created = false;
  // The first callback is for creation and the second for upgrades. Since -1 is never a stored
  // version here, it marks an upgrade that did not run.
  MigrationStrategy spy{[&](AppDatabase&) { created = true; }, [&](AppDatabase&, int from, int) { seenFrom = from; }};
  {
    AppDatabase db(openEncryptedDatabaseAtPath(test::testKey(), path), spy);
    // The upgrade runs although 30 is higher than 27, and the stored version is 27 again
    // afterwards.
    EXPECT_EQ(db.customSelect("PRAGMA user_version").front().at(0).toInteger(), 27);
  }
  EXPECT_FALSE(created);
  EXPECT_EQ(seenFrom, 30);
  seenFrom = -1;
  AppDatabase again(openEncryptedDatabaseAtPath(test::testKey(), path), spy);
  again.customSelect("SELECT 1");
  EXPECT_EQ(seenFrom, -1);  // at 27 nothing runs
}

TEST(EncryptedOpen, FailedCreationLeavesNoVersionAndRunsAgain) {
  test::TempDir dir;
  const QString path = dir.file("v.db");
  int runs = 0;
  MigrationStrategy failing{[&](AppDatabase& db) {
                              ++runs;
                              db.customStatement(BankAccount::tableInfo().createStatement());
                              // Throws after the table statement has run, so creation is cut off
                              // halfway and not before it starts.
                              if (runs == 1) throw StateError("interrupted");
                            },
                            {}};
  AppDatabase db(openEncryptedDatabaseAtPath(test::testKey(), path), failing);
  EXPECT_THROW(db.customSelect("SELECT 1"), StateError);
  // The same object tries again: its next statement runs creation a second time, and 27 is stored
  // only once that succeeds. Had the failed run left a version behind, the counter would have
  // stayed at 1.
  EXPECT_EQ(db.customSelect("PRAGMA user_version").front().at(0).toInteger(), 27);
  EXPECT_EQ(runs, 2);
}
