/*
 * Checks that opening something other than a database readable with the given key throws at the
 * first statement and leaves the file's bytes as they were. A valid database is built first, and
 * the damaged, shortened and wrong-key cases are derived from it. Each case is written to a file,
 * opened, closed and read back.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

#include "schema_support.h"
#include "support/temp_dir.h"

using namespace cw;
using namespace cw::test;

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QByteArray validDatabaseBytes(const TempDir& dir) {
  const QString path = dir.file(QStringLiteral("valid.db"));
  {
    // The statement makes sure the file is created, and the scope closes the database before its
    // bytes are read.
    auto db = openDatabase(path);
    db->customSelect(QStringLiteral("SELECT 1"));
  }
  return readAll(path);
}

}  // namespace

TEST(Open, ADamagedOrForeignFileFailsAtTheFirstStatementAndStaysUntouched) {
  TempDir dir;
  const QByteArray valid = validDatabaseBytes(dir);
  ASSERT_GT(valid.size(), 4096);
  QByteArray random(8192, Qt::Uninitialized);
  QRandomGenerator gen(42);
  // The generator has a fixed seed, so every run tests the same bytes.
  for (char& c : random) c = static_cast<char>(gen.bounded(256));
  QByteArray firstPageFlipped = valid;
  // XOR with a non-zero value is certain to change the byte.
  firstPageFlipped[100] = static_cast<char>(firstPageFlipped[100] ^ 0x5A);

  struct Case {
    const char* name;
    QByteArray bytes;
    char keyFill;
  };
  const Case cases[] = {
      {"random bytes", random, 0x11},
      {"plain text", QByteArray("name,amount\nrent,1200\n"), 0x11},
      {"shorter than a page", valid.left(100), 0x11},
      {"first page damaged", firstPageFlipped, 0x11},
      {"plain SQLite header", QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0'), 0x11},
      {"right file, wrong key", valid, 0x22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.file(QStringLiteral("case.db"));
    writeAll(path, c.bytes);
    {
      AppDatabase db(openEncryptedDatabaseAtPath(testKey(c.keyFill), path));
      EXPECT_THROW(db.customSelect(QStringLiteral("SELECT 1")), DatabaseError);
      EXPECT_FALSE(db.isOpen());
    }
    EXPECT_EQ(readAll(path), c.bytes);
    QFile::remove(path);
  }
}
