/*
 * Fills databases with awkward values, writes files of predictable bytes and seals hand-made
 * archives, so that tests can compare exact content and feed the import entries that an export
 * would not produce.
 */
#include "backup_fixture.h"

#include <QFile>

#include "core/security/crypto.h"
#include "core/security/key_derivation.h"

namespace cw::test {

// Adds a row per table and replaces nothing. The seed is part of the text values, so calls with
// different seeds on one database give different ids.
void BackupTest::fillEveryTable(AppDatabase& db, int seed) {
  for (const auto* list : {&financialDumpFiles(), &documentDumpFiles()}) {
    for (const DumpFile& f : *list) {
      QStringList names, slots;
      SqlParams params;
      for (const DumpColumn& c : f.columns) {
        const QString col = c.column->sqlNameStr();
        SqlValue v;
        switch (c.column->type) {
          // The comma, quotes and line break force CSV quoting: column name with seed 1 in
          // tags.csv holds name 1, "q" and, on a second line, tags.csv.
          case SqlType::Text: v = SqlValue(QStringLiteral("%1 %2, \"q\"\n%3").arg(col).arg(seed).arg(f.fileName)); break;
          case SqlType::Integer: v = SqlValue(qint64(1'700'000'000'123) + seed); break;
          case SqlType::Real: v = SqlValue(0.1 + seed * 1e-7); break;
          // The length is given because the bytes start with a zero, which would otherwise end the
          // string at once.
          case SqlType::Blob: v = SqlValue(QByteArray("\x00\x01\xfe", 3) + QByteArray::number(seed)); break;
        }
        if (col == QLatin1String("is_hidden")) v = SqlValue(qint64(1));
        names << u'"' + col + u'"';
        params.push_back(v);
        slots << QStringLiteral("?%1").arg(params.size());
      }
      db.customStatement(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                             .arg(f.table->sqlNameStr(), names.join(u','), slots.join(u',')),
                         params);
    }
  }
}

QByteArray BackupTest::writePatternedFile(const QString& name, qint64 size) {
  QByteArray bytes(size, Qt::Uninitialized);
  // For size 1 the only byte is 1. Neighbouring bytes always differ.
  for (qint64 i = 0; i < size; ++i) bytes[i] = char((i * 31 + size) & 0xff);
  QFile f(dir.file(name));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  EXPECT_EQ(f.write(bytes), size);
  return bytes;
}

QByteArray BackupTest::sealArchive(const std::vector<ArchiveEntry>& entries, const QString& password) {
  const QByteArray zip = BackupService::encodeZip(entries);
  const QByteArray salt(16, 's');
  const QByteArray nonce(12, 'n');
  // The 10 rounds must match those of service(), or the import derives another key and reports a
  // wrong password.
  KeyBytes key = deriveKey(password, salt, 10);
  const QByteArray header = QByteArray("CWB2") + salt + nonce;
  const auto sealed = crypto::aes256GcmEncrypt(*key, nonce, zip.constData(), zip.size(), header);
  return header + sealed.ciphertext + sealed.tag;
}

}  // namespace cw::test
