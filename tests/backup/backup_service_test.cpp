/*
 * Exercises the backup format from both ends: exports are taken apart byte by byte, and hand-made
 * or damaged files are given to importBackup. Most tests fill a database, export or seal an
 * archive, import it and compare whole tables as text. A file that cannot be opened raises
 * BackupFormatError, a bad row is counted and logged, and a failure after the tables are committed
 * is returned in laterStepFailure. Export, import and the sealing helpers must use the same low
 * iteration count, since the file does not carry it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <openssl/evp.h>

#include "backup_fixture.h"
#include "core/database/daos/app_config_dao.h"
#include "core/security/attachment_cipher.h"
#include "core/security/crypto.h"
#include "core/security/key_derivation.h"
#include "features/export/backup_csv_importer.h"
#include "features/export/backup_csv_writer.h"

namespace cw::test {
namespace {

std::vector<ArchiveEntry> openArchive(const BackupService& s, const QByteArray& file, const QString& pw) {
  return s.decryptArchive(file, pw);
}

// Gives the error's text, or a marker that matches no expected text if nothing was thrown. An
// exception of another type passes through and fails the test.
QString formatErrorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const BackupFormatError& e) {
    return e.message();
  }
  return QStringLiteral("<no format error>");
}

TEST_F(BackupTest, SizeAndMagicChecksGiveTheirTexts) {
  auto db = openDb("a.db");
  const BackupService s = service();
  struct Case {
    QByteArray file;
    QString message;
  };
  // The first case has no known magic yet is called too small, so size is checked first. A CWB2
  // file needs 32 bytes of header and 16 of tag, so 40 is too short. CWBK has a 36-byte header:
  // the two cases leave 0 and 15 bytes of ciphertext, neither a whole number of 16-byte blocks
  // above zero, and both read as a wrong password.
  const Case cases[] = {
      {QByteArray(35, 'x'), BackupService::kTooSmall},
      {QByteArray("CWB2") + QByteArray(36, 'x'), BackupService::kTooSmall},
      {QByteArray("CWBK") + QByteArray(32, 'x'), BackupService::kWrongPassword},
      {QByteArray("CWBK") + QByteArray(47, 'x'), BackupService::kWrongPassword},
      {QByteArray("ZZZZ") + QByteArray(60, 'x'), BackupService::kNotABackup},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatErrorOf([&] { (void)s.importBackup(*db, c.file, QStringLiteral("pw")); }), c.message)
        << c.file.size();
}

TEST_F(BackupTest, AnyFlippedByteOrWrongPasswordLeavesTheDatabaseUnchanged) {
  auto db = openDb("a.db");
  fillEveryTable(*db, 1);
  const BackupService s = service();
  const QByteArray file = s.exportBackup(*db, QStringLiteral("pw"));
  // The second rows are not in the backup, so a restore that went through by mistake would lose
  // them and show in the comparison.
  fillEveryTable(*db, 2);  // the state a failed restore must keep
  const auto before = allDumped(*db);

  EXPECT_EQ(formatErrorOf([&] { (void)s.importBackup(*db, file, QStringLiteral("PW")); }),
            BackupService::kWrongPassword);
  // salt, nonce, first and last ciphertext byte, tag
  for (qsizetype at : {qsizetype(4), qsizetype(19), qsizetype(20), qsizetype(31), qsizetype(32),
                       file.size() - 17, file.size() - 16, file.size() - 1}) {
    // Starts from a good copy each round, so a single bit is wrong at a time. The salt fills bytes
    // 4 to 19, the nonce 20 to 31, and the tag the last 16.
    QByteArray bad = file;
    bad[at] = static_cast<char>(bad[at] ^ 0x01);
    EXPECT_EQ(formatErrorOf([&] { (void)s.importBackup(*db, bad, QStringLiteral("pw")); }),
              BackupService::kWrongPassword)
        << at;
  }
  // The format is picked by its first four bytes before any decryption, hence a different message
  // from the flips above.
  QByteArray badMagic = file;
  badMagic[0] = 'X';
  EXPECT_EQ(formatErrorOf([&] { (void)s.importBackup(*db, badMagic, QStringLiteral("pw")); }),
            BackupService::kNotABackup);
  // One comparison after all the failed imports covers every one of them.
  EXPECT_EQ(allDumped(*db), before);
}

TEST_F(BackupTest, ExportShapeAndEntryOrder) {
  auto db = openDb("a.db");
  const BackupService s = service();
  const QByteArray a = s.exportBackup(*db, QStringLiteral("pw"));
  const QByteArray b = s.exportBackup(*db, QStringLiteral("pw"));
  EXPECT_TRUE(a.startsWith("CWB2"));
  // Bytes 4 to 31 are salt and nonce, drawn afresh for each export, so the same data and password
  // still give different ciphertext from byte 32 on.
  EXPECT_NE(a.mid(4, 28), b.mid(4, 28));
  EXPECT_NE(a.mid(32, 64), b.mid(32, 64));

  const auto entries = openArchive(s, a, QStringLiteral("pw"));
  QStringList names;
  for (const auto& e : entries) names << e.name;
  QStringList expected{QStringLiteral("manifest.json")};
  for (const DumpFile& f : financialDumpFiles()) expected << f.fileName;
  for (const DumpFile& f : documentDumpFiles()) expected << f.fileName;
  EXPECT_EQ(names, expected);  // no vault key stored, no attachment folder
  EXPECT_EQ(expected[1], QStringLiteral("financial_institutions.csv"));
  // Entry 0 is the manifest, so index 37 is the 37th financial table. A table added before it
  // shifts this number.
  EXPECT_EQ(expected[37], QStringLiteral("financial_dispute_records.csv"));
  EXPECT_TRUE(entries[0].bytes.startsWith("{\"schemaVersion\":24,\"createdAt\":\""));
  // The seeded goal categories follow their header line.
  EXPECT_TRUE(entries[2].bytes.startsWith("id,slug,name,color_hex,is_mandatory,last_modified,is_hidden,hidden_at\n"
                                          "cat-emergency-fund,emergency_fund,Emergency Fund,#E53935,1,"));
  // An empty table is its header line.
  EXPECT_TRUE(entries[3].bytes.startsWith("id,merchant,amount,category_id,date,notes,is_split,transfer_id,"));
  // A single line break at the very end means a header and no rows.
  EXPECT_EQ(entries[3].bytes.count('\n'), 1);
  EXPECT_TRUE(entries[3].bytes.endsWith('\n'));
}

TEST_F(BackupTest, CiphertextIsAsLongAsTheZip) {
  auto db = openDb("a.db");
  fillEveryTable(*db, 3);
  const BackupService s = service();
  const QByteArray file = s.exportBackup(*db, QStringLiteral("pw"));
  // Takes the file apart by hand: salt at 4, nonce at 20, ciphertext from 32 up to the last 16
  // bytes, which are the tag. The 48 taken off the size is header plus tag. The whole 32-byte
  // header is authenticated too, so it must be passed in unchanged.
  KeyBytes key = deriveKey(QStringLiteral("pw"), file.mid(4, 16), 10);
  auto zip = crypto::aes256GcmDecryptBytes(*key, file.mid(20, 12), file.mid(32, file.size() - 48), file.right(16),
                                           file.left(32));
  ASSERT_TRUE(zip);
  EXPECT_TRUE(zip->startsWith("PK\x03\x04"));
  // GCM adds no padding, so the file is exactly 48 bytes longer than the ZIP.
  EXPECT_EQ(file.size(), 32 + zip->size() + 16);
}

TEST_F(BackupTest, RoundTripKeepsEveryColumnOfEveryTable) {
  auto source = openDb("a.db");
  fillEveryTable(*source, 5);
  // A portal's trust is never restored (see the test below).
  source->customStatement(QStringLiteral("UPDATE financial_institutions SET is_portal_trusted = 0"), {},
                          {QStringLiteral("financial_institutions")});
  // Taken after the trust flag is cleared, since the fill sets it to a large number and the
  // restored rows would differ.
  const auto expected = allDumped(*source);
  const QByteArray file = service().exportBackup(*source, QStringLiteral("pw"));

  // The target has another database key: a backup depends on its password alone.
  auto target = openDb("b.db", 0x22);
  fillEveryTable(*target, 9);  // wiped and replaced, not merged
  const RestoreResult r = service().importBackup(*target, file, QStringLiteral("pw"), dir.file("log.txt"));
  EXPECT_EQ(r.errorCount, 0);
  EXPECT_FALSE(r.laterStepFailure);
  const auto actual = allDumped(*target);
  for (auto it = expected.begin(); it != expected.end(); ++it) EXPECT_EQ(actual.value(it.key()), it.value()) << it.key().toStdString();

  QFile log(dir.file("log.txt"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n');
  EXPECT_EQ(lines[0], QStringLiteral("Coinwren Restore Log  [CLEAN RESTORE]"));
  EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Backup schema: v24  (current: v24)")));
  const QStringList overall = lines.filter(QStringLiteral("OVERALL:"));
  ASSERT_EQ(overall.size(), 1);
  // Every row of every dumped table counts as inserted, rows seeded by a new database included, so
  // the sum over the tables must equal the log's total.
  qsizetype rows = 0;
  for (const QStringList& table : expected) rows += table.size();
  EXPECT_EQ(overall[0], QStringLiteral("OVERALL: inserted=%1  errors=0").arg(rows));
  EXPECT_TRUE(lines.contains(QStringLiteral("=== manifest.json (skipped -- unknown table) ===")));
  // The log ends with a heading and two line breaks, which splitting turns into two empty strings.
  EXPECT_EQ(lines.mid(lines.size() - 3),
            (QStringList{QStringLiteral("=== loan payment transactions linked ==="), QString(), QString()}));
}

// A crafted backup cannot pre-trust a look-alike portal.
TEST_F(BackupTest, ARestoreResetsEveryPortalsTrust) {
  auto source = openDb("a.db");
  fillEveryTable(*source, 5);
  source->customStatement(QStringLiteral("UPDATE financial_institutions SET is_portal_trusted = 1"), {},
                          {QStringLiteral("financial_institutions")});
  // The update above does nothing on an empty table, so this makes sure there was trust to reset.
  ASSERT_FALSE(source->customSelect(QStringLiteral("SELECT id FROM financial_institutions")).empty());
  const QByteArray file = service().exportBackup(*source, QStringLiteral("pw"));
  auto target = openDb("b.db", 0x22);
  const RestoreResult r = service().importBackup(*target, file, QStringLiteral("pw"));
  EXPECT_EQ(r.errorCount, 0);
  const QueryRows trusted =
      target->customSelect(QStringLiteral("SELECT count(*) FROM financial_institutions WHERE is_portal_trusted <> 0"));
  EXPECT_EQ(trusted.front().at(0).toInteger(), 0);
  // Without rows the zero count above would prove nothing.
  EXPECT_FALSE(target->customSelect(QStringLiteral("SELECT id FROM financial_institutions")).empty());
}

// Files and entries too big to hold are refused before they are read or inflated.
TEST_F(BackupTest, OversizedFilesAndEntriesAreRefusedBeforeReading) {
  const QString big = dir.file("big.cwbackup");
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(BackupService::kMaxBackupFileBytes + 1));  // sparse: nothing is written
  }
  EXPECT_EQ(formatErrorOf([&] { (void)BackupService::readBackupFile(big); }), BackupService::kFileTooLarge);
  {
    QFile f(big);
    // Cut down to 64 bytes, the same file is read. Its content is no backup, which shows that
    // readBackupFile looks at the size and leaves the format to the import.
    ASSERT_TRUE(f.resize(64));
  }
  EXPECT_EQ(BackupService::readBackupFile(big).size(), 64);
  EXPECT_EQ(BackupService::kMaxEntryBytes, qint64(512) << 20);

  std::vector<ArchiveEntry> entries(2);
  entries[0].name = QStringLiteral("a.csv");
  entries[0].bytes = QByteArray(4000, 'a');
  entries[1].name = QStringLiteral("b.csv");
  entries[1].bytes = QByteArray(100, 'b');
  const QByteArray zip = BackupService::encodeZip(entries);
  // The second argument caps the sum of all entries and the third a single entry. The entries are
  // 4000 and 100 bytes, so a cap of exactly 4000 passes and 3999 fails; for the sum of 4100, 4099
  // is one too few.
  EXPECT_EQ(BackupService::decodeZip(zip, 10'000, 4000).size(), 2u);
  EXPECT_EQ(formatErrorOf([&] { (void)BackupService::decodeZip(zip, 10'000, 3999); }),
            QStringLiteral("The backup archive is too large to restore"));
  EXPECT_EQ(formatErrorOf([&] { (void)BackupService::decodeZip(zip, 4099, 4000); }),
            QStringLiteral("The backup archive is too large to restore"));
}

// The file is read in pieces: every byte comes back, on both sides of a
// piece's edge.
TEST_F(BackupTest, ABackupFileIsReadWholeAcrossItsPieces) {
  const qint64 piece = qint64(1) << 20;
  // Sizes sit on and next to the 1 MiB edge, with the empty file at one end and three full pieces
  // plus a 5-byte tail at the other.
  for (const qint64 size : {qint64(0), qint64(1), piece - 1, piece, piece + 1, 3 * piece + 5}) {
    const QString name = QStringLiteral("pieces-%1.cwbackup").arg(size);
    const QByteArray bytes = writePatternedFile(name, size);
    EXPECT_EQ(BackupService::readBackupFile(dir.file(name)), bytes) << size;
  }
}

TEST_F(BackupTest, NewerSchemaIsRefusedAndTextVersionAccepted) {
  auto db = openDb("a.db");
  const BackupService s = service();
  // 25 is one above the current schema, 24. The archive needs no tables, as the manifest alone
  // decides the refusal.
  const QByteArray newer =
      sealArchive({{QStringLiteral("manifest.json"), false, "{\"schemaVersion\":25}"}}, QStringLiteral("pw"));
  EXPECT_EQ(formatErrorOf([&] { (void)s.importBackup(*db, newer, QStringLiteral("pw")); }),
            BackupService::kNewerVersion);
  // The same number as a JSON string is not taken as a version, so the import goes ahead and, with
  // no tables to read, counts no errors.
  const QByteArray text =
      sealArchive({{QStringLiteral("manifest.json"), false, "{\"schemaVersion\":\"25\"}"}}, QStringLiteral("pw"));
  EXPECT_EQ(s.importBackup(*db, text, QStringLiteral("pw")).errorCount, 0);
}

// Builds an old-format file: "CWBK", salt, IV, AES-256-CBC of the ZIP.
QByteArray legacyFile(const QByteArray& zip, const QString& password) {
  const QByteArray salt(16, 'a');
  const QByteArray iv(16, 'b');
  KeyBytes key = deriveKey(password, salt, 10);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // CBC padding adds 1 to 16 bytes, so 32 spare bytes are enough; the surplus is cut off at the
  // end.
  QByteArray out(zip.size() + 32, '\0');
  int len = 0, total = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key->data(), reinterpret_cast<const unsigned char*>(iv.constData()));
  EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                    reinterpret_cast<const unsigned char*>(zip.constData()), static_cast<int>(zip.size()));
  total = len;
  // Writes the last padded block behind the total bytes already out and sets len to its length, so
  // both are needed for the final size.
  EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + total, &len);
  EVP_CIPHER_CTX_free(ctx);
  out.truncate(total + len);
  return QByteArray("CWBK") + salt + iv + out;
}

TEST_F(BackupTest, LegacyFormatIsRead) {
  auto db = openDb("a.db");
  const QByteArray zip = BackupService::encodeZip(
      {{QStringLiteral("tags.csv"), false, "id,name,color,tag_scope,last_modified,is_hidden,hidden_at\nt1,Trip,,all,5,0,\n"}});
  const QByteArray file = legacyFile(zip, QStringLiteral("old pw"));
  EXPECT_EQ(service().importBackup(*db, file, QStringLiteral("old pw")).errorCount, 0);
  // The empty color and hidden_at cells come back as NULL, not as empty text.
  EXPECT_EQ(tableText(*db, Tag::tableInfo()), QStringList{QStringLiteral("t1|Trip|<null>|all|5|0|<null>")});
  EXPECT_EQ(formatErrorOf([&] { (void)service().importBackup(*db, file, QStringLiteral("other")); }),
            BackupService::kWrongPassword);
}

TEST_F(BackupTest, AFailureAfterHalfTheRowsRollsEverythingBack) {
  auto db = openDb("a.db");
  fillEveryTable(*db, 4);
  const auto before = allDumped(*db);
  // Other rows under another key, so any table that kept even part of the import would differ from
  // the state before.
  auto source = openDb("src.db", 0x33);
  fillEveryTable(*source, 6);
  // A real export is opened and changed as plain entries, then sealed again so that it still
  // decrypts. The bad entry goes in at index 20, behind the manifest and 19 tables that have
  // already been imported by then.
  std::vector<ArchiveEntry> entries = service().decryptArchive(service().exportBackup(*source, QStringLiteral("pw")),
                                                               QStringLiteral("pw"));
  // Half the files import, then an entry that is not UTF-8 ends the restore.
  entries.insert(entries.begin() + 20, ArchiveEntry{QStringLiteral("notes.csv"), false, QByteArray("a\xff\xfe", 3)});
  // A broken entry is not a row error: the exception leaves importBackup, and the transaction
  // takes the imported tables back with it.
  EXPECT_THROW((void)service().importBackup(*db, sealArchive(entries, QStringLiteral("pw")), QStringLiteral("pw")),
               FormatError);
  EXPECT_EQ(allDumped(*db), before);
}

TEST_F(BackupTest, RowErrorsAreLoggedWithRowNumbersAndDoNotAbort) {
  auto db = openDb("a.db");
  // Row numbers count the header as 1 and pass over the blank line, so the second e1 is row 3 and
  // fails on its duplicate id. In row 4 the amount is not a number. Row 5 stops after
  // last_modified, the 17th of 19 columns, and is accepted; row 6 stops one column earlier and
  // lacks that required value.
  const QByteArray csv =
      "id,merchant,amount,category_id,date,notes,is_split,transfer_id,subscription_id,bank_account_id,cc_payment_id,"
      "cc_payment_batch_id,investment_account_id,currency,created_ts,bank_status,last_modified,is_hidden,hidden_at\n"
      "e1,Shop,1.5,,100,,0,,,,,,,USD,,,5,0,\n"
      "\n"
      "e1,Dup,2.0,,100,,0,,,,,,,USD,,,5,0,\n"
      "e2,Bad,abc,,100,,0,,,,,,,USD,,,5,0,\n"
      "e3,Short,3.0,,100,,0,,,,,,,,,,5\n"
      "e4,TooShort,3.0,,100,,0,,,,,,,,,\n"
      "e5,Hidden at abc,4.0,,100,\"a, \"\"b\"\"\r\nc\",0,,,,,,,,,,5,1,abc\n";
  const QByteArray file = sealArchive({{QStringLiteral("expenses.csv"), false, csv}}, QStringLiteral("pw"));
  const RestoreResult r = service().importBackup(*db, file, QStringLiteral("pw"), dir.file("log.txt"));
  EXPECT_EQ(r.errorCount, 3);
  QFile log(dir.file("log.txt"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("=== expenses.csv (6 rows) ===\n"
                                           "  ROW 2  INSERTED\n"
                                           "  ROW 3  ERROR     SqliteException\n"
                                           "  ROW 4  ERROR     FormatException\n"
                                           "  ROW 5  INSERTED\n"
                                           "  ROW 6  ERROR     MissingValueError\n"
                                           "  ROW 7  INSERTED\n"
                                           "  -> inserted=3  errors=3\n\n")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("OVERALL: inserted=3  errors=3\n")));
  // Sorted by id the survivors are e1, e3 and e5, so rows[1] is the short row and rows[2] the one
  // with the quoted notes.
  const auto rows = db->customSelect(QStringLiteral("SELECT id, notes, currency, is_hidden, hidden_at, status FROM expenses ORDER BY id"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].text(QStringLiteral("currency")), QString());  // present but empty
  EXPECT_EQ(rows[1].integer(QStringLiteral("is_hidden")), 0);      // absent: default
  // Inside quotes the comma and the CR LF are kept as they are, and each doubled quote becomes
  // one.
  EXPECT_EQ(rows[2].text(QStringLiteral("notes")), QStringLiteral("a, \"b\"\r\nc"));
  // The text abc in this nullable column becomes NULL, while in amount it fails the row.
  EXPECT_FALSE(rows[2].integerOrNull(QStringLiteral("hidden_at")));
  // The CSV has no status column, so the table's default applies.
  EXPECT_EQ(rows[2].text(QStringLiteral("status")), QStringLiteral("posted"));
}

TEST_F(BackupTest, AttachmentsAreReadableAfterARestoreIntoANewDatabase) {
  auto source = std::shared_ptr<AppDatabase>(openDb("a.db"));
  // AttachmentCipher is given no key, so a session must be open before it can encrypt or decrypt.
  AppSession::initialize(source, std::make_shared<SecureBytes>(testKey(0x11)));
  const EncryptedAttachment enc = AttachmentCipher::encrypt("statement bytes");
  const QString id = QStringLiteral("0f8e4c1a-1111-4222-8333-444455556666");
  QDir().mkpath(folders.applicationSupport() + QStringLiteral("/attachments"));
  {
    QFile f(attachmentFilePath(folders.applicationSupport(), id));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(enc.ciphertext);
  }
  // The ciphertext lies on disk, but its IV and tag are in this row; a restore has to bring back
  // both halves for the file to be readable.
  source->customStatement(QStringLiteral("INSERT INTO document_files (id, file_name, file_extension, file_size_bytes, "
                                         "mime_type, uploaded_at, storage_location, encryption_iv, encryption_tag, "
                                         "last_modified) VALUES (?1, 's.pdf', 'pdf', 15, 'application/pdf', 1, "
                                         "'file', ?2, ?3, 1)"),
                          {SqlValue(id), SqlValue(enc.iv), SqlValue(enc.tag)});
  const QByteArray file = service().exportBackup(*source, QStringLiteral("pw"));
  // Ends the old session and deletes the file, so the backup holds the only copy of the
  // attachment.
  AppSession::clear();
  QFile::remove(attachmentFilePath(folders.applicationSupport(), id));

  auto target = std::shared_ptr<AppDatabase>(openDb("b.db", 0x44));
  AppSession::initialize(target, std::make_shared<SecureBytes>(testKey(0x44)));
  EXPECT_EQ(service().importBackup(*target, file, QStringLiteral("pw")).errorCount, 0);
  // IV and tag are read from the restored row, not taken from enc, so the decryption below tests
  // the database half as well.
  const auto row = target->customSelect(QStringLiteral("SELECT encryption_iv, encryption_tag FROM document_files"));
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(AttachmentCipher::decryptFromFile(attachmentFilePath(folders.applicationSupport(), id),
                                              row[0].blob(QStringLiteral("encryption_iv")),
                                              row[0].blob(QStringLiteral("encryption_tag"))),
            QByteArray("statement bytes"));
}

TEST_F(BackupTest, AttachmentNamesMustBePlainFileNames) {
  auto db = openDb("a.db");
  const QByteArray file = sealArchive({{QStringLiteral("attachments/../escape.enc"), false, "x"},
                                       {QStringLiteral("attachments/sub/inner.enc"), false, "x"},
                                       {QStringLiteral("attachments/ok.enc"), false, "fine"}},
                                      QStringLiteral("pw"));
  // Entries with a path inside the name are passed over without counting as errors, and the plain
  // one beside them is still written.
  EXPECT_EQ(service().importBackup(*db, file, QStringLiteral("pw")).errorCount, 0);
  EXPECT_FALSE(QFile::exists(folders.applicationSupport() + QStringLiteral("/escape.enc")));
  EXPECT_FALSE(QFile::exists(folders.applicationSupport() + QStringLiteral("/attachments/sub/inner.enc")));
  QFile ok(folders.applicationSupport() + QStringLiteral("/attachments/ok.enc"));
  ASSERT_TRUE(ok.open(QIODevice::ReadOnly));
  EXPECT_EQ(ok.readAll(), QByteArray("fine"));
  // One entry of 4096 bytes against a cap of 1000 on the whole archive.
  EXPECT_THROW((void)BackupService::decodeZip(BackupService::encodeZip({{QStringLiteral("big.csv"), false, QByteArray(4096, 'a')}}), 1000),
               BackupFormatError);
}

TEST_F(BackupTest, LaterStepFailureIsReportedAsRestored) {
  auto db = openDb("a.db");
  // A file where the attachment folder should be: the tables land, the attachment step fails.
  QDir().mkpath(folders.applicationSupport());
  QFile blocker(folders.applicationSupport() + QStringLiteral("/attachments"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  // The empty file stays and holds the name, so no folder can be made there.
  blocker.close();
  // The tag row names just three columns; the ones left out take their defaults, so it imports
  // without an error.
  const QByteArray file = sealArchive(
      {{QStringLiteral("tags.csv"), false, "id,name,last_modified\nt1,Trip,5\n"}, {QStringLiteral("attachments/a.enc"), false, "x"}},
      QStringLiteral("pw"));
  const RestoreResult r = service().importBackup(*db, file, QStringLiteral("pw"));
  EXPECT_TRUE(r.laterStepFailure);
  // The tag is still there: the attachment step runs after the commit and cannot undo it.
  EXPECT_EQ(tableText(*db, Tag::tableInfo()).size(), 1);
}

}  // namespace
}  // namespace cw::test
